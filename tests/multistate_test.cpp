// The Powerball and Mega Millions screens end to end: the sample results pages
// served over HTTPS by a loopback server whose certificate a CA made for the
// test signs, the real engine and libcurl with certificate checks on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "tests/support/loopback_site.h"
#include "tests/support/screen_run.h"
#include "tests/support/tls_certs.h"

namespace {

using ::testing::Each;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using testing_support::LoopbackSite;
using testing_support::LoopbackTlsSite;
using testing_support::ReadSourceFile;
using testing_support::RunScreen;
using testing_support::ScreenRun;
using testing_support::TestCa;

// Expected as the one log line when the page never arrives; a page that arrives but cannot be cut
// ends its log with "Hata" instead.
constexpr const char* kDownloadError = "HATA! Tarih Çekilemedi";

// What one sample page should yield. The vectors run in page order, latest draw first, and index k
// means the same draw in each of them. draw_close and next_draw are one moment in two forms:
// "12/23/2026, 9:59 pm" is logged, and "NEXT DRAW: Wednesday, 23 December 2026" is shown.
struct Game {
  const char* screen;
  const char* path;
  const char* jackpot;
  const char* draw_close;  // as cut from the page
  const char* next_draw;
  std::vector<std::string> days, dates, multipliers;
  std::vector<std::string> lines;  // six balls each, space-separated
};

// Built on the first call and kept for the whole run, so references such as Games().front() stay
// valid. Keep PowerBall first: the single-game tests take the front entry.
const std::vector<Game>& Games() {
  static const std::vector<Game> games = {
      {"PowerBall",
       "/dbg/results/powerball",
       "Jackpot $485 million",
       "12/23/2026, 9:59 pm",
       "NEXT DRAW: Wednesday, 23 December 2026",
       {"Monday", "Saturday", "Wednesday", "Monday", "Saturday", "Wednesday", "Monday", "Saturday", "Wednesday",
        "Monday"},
       {"Dec 21, 2026", "Dec 19, 2026", "Dec 16, 2026", "Dec 14, 2026", "Dec 12, 2026", "Dec 9, 2026", "Dec 7, 2026",
        "Dec 5, 2026", "Dec 2, 2026", "Nov 30, 2026"},
       {"4X", "2X", "2X", "4X", "2X", "3X", "3X", "2X", "3X", "2X"},
       {"24 25 58 60 66 26", "13 24 39 58 61 5", "6 21 51 58 69 20", "5 8 9 25 68 8", "4 26 42 57 60 17",
        "1 11 38 59 64 21", "11 30 33 41 53 17", "4 9 14 38 52 13", "1 3 7 27 28 16", "10 26 35 51 54 11"}},
      {"MegaMillionsResults",
       "/dbg/results/megamillions",
       "Jackpot $112 million",
       "12/25/2026, 10:00 pm",
       "NEXT DRAW: Friday, 25 December 2026",
       {"Tuesday", "Friday", "Tuesday", "Friday", "Tuesday", "Friday", "Tuesday", "Friday", "Tuesday", "Friday"},
       {"Dec 22, 2026", "Dec 18, 2026", "Dec 15, 2026", "Dec 11, 2026", "Dec 8, 2026", "Dec 4, 2026", "Dec 1, 2026",
        "Nov 27, 2026", "Nov 24, 2026", "Nov 20, 2026"},
       {"3X", "2X", "10X", "5X", "4X", "10X", "3X", "5X", "10X", "4X"},
       {"10 12 37 45 66 12", "3 5 14 54 57 21", "11 43 45 64 70 14", "22 26 29 56 58 14", "26 39 55 68 70 9",
        "19 29 53 61 67 10", "13 39 48 51 61 5", "9 20 21 44 51 14", "20 37 42 55 60 24", "2 3 27 36 52 14"}},
  };
  return games;
}

// The files under data/sample-site mirror the served paths, so "/dbg/results/powerball" is read
// from data/sample-site/dbg/results/powerball.html.
std::string SamplePage(const Game& g) { return ReadSourceFile(std::string("data/sample-site") + g.path + ".html"); }

// Flattens the lines to one string per ball, in order: ball i of draw k lands at 6 * k + i, so
// "13", the first ball of PowerBall's second draw, is at index 6.
std::vector<std::string> Balls(const Game& g) {
  std::vector<std::string> balls;
  for (const auto& line : g.lines) {
    std::istringstream in(line);
    for (std::string b; in >> b;) balls.push_back(b);
  }
  return balls;
}

// The log of a complete parse of the game's page.
std::vector<std::string> FullLog(const Game& g) {
  // The order is relied on elsewhere: jackpot at 0, closing time at 1, day and date pairs at 2 to
  // 21, balls at 22 to 81. The fault cases overwrite entry 1 and cut the log at 20 or 22.
  // Multipliers have no log lines.
  std::vector<std::string> log = {std::string("Jackpot = ") + g.jackpot, std::string("DrawClose = ") + g.draw_close};
  for (int k = 0; k < 10; ++k) {
    log.push_back("Day[" + std::to_string(k) + "] = " + g.days[k]);
    log.push_back("Date[" + std::to_string(k) + "] = " + g.dates[k]);
  }
  const auto balls = Balls(g);
  for (int k = 0; k < 60; ++k) log.push_back("Balls[" + std::to_string(k) + "] = " + balls[k]);
  return log;
}

// Every label but the jackpot as ClearTexts leaves it.
void ExpectDrawLabelsBlank(const ScreenRun& run) {
  // The jackpot is left to the caller, since its label depends on how far the run got before it
  // failed.
  EXPECT_EQ(run.Label("DrawCloseObj"), "");
  for (const char* list : {"BallsObj", "DayObj", "DateObj", "MultiplierObj"})
    EXPECT_THAT(run.Labels(list), Each("")) << list;
}

class MultistateScreens : public ::testing::Test {
 protected:
  // One CA serves the whole suite: it is made before the first test and dropped after the last,
  // and each test issues its own server certificates from it.
  static void SetUpTestSuite() { ca_ = std::make_unique<TestCa>(); }
  static void TearDownTestSuite() { ca_.reset(); }
  static std::unique_ptr<TestCa> ca_;
};
std::unique_ptr<TestCa> MultistateScreens::ca_;

TEST_F(MultistateScreens, ShowTheTenDrawsOfAVerifiedHttpsPage) {
  LoopbackTlsSite site(ca_->Issue("results"));
  for (const auto& g : Games()) site.Page(g.path, SamplePage(g));
  for (const auto& g : Games()) {
    SCOPED_TRACE(g.screen);
    // ca_file is what makes the run accept the server, whose certificate was issued by that same
    // CA.
    const auto run = RunScreen(g.screen, {.illinois_base = site.base(), .ca_file = ca_->ca_file()});
    ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.diagnostics);
    EXPECT_THAT(run.log, ElementsAreArray(FullLog(g)));
    EXPECT_EQ(run.Label("JackpotObj"), g.jackpot);
    EXPECT_EQ(run.Label("DrawCloseObj"), g.next_draw);
    EXPECT_THAT(run.Labels("BallsObj"), ElementsAreArray(Balls(g)));
    EXPECT_THAT(run.Labels("DayObj"), ElementsAreArray(g.days));
    EXPECT_THAT(run.Labels("DateObj"), ElementsAreArray(g.dates));
    EXPECT_THAT(run.Labels("MultiplierObj"), ElementsAreArray(g.multipliers));
  }
}

TEST_F(MultistateScreens, RefuseACertificateThatDoesNotVerify) {
  // A second CA that the run is never told about: only the file of ca_ is passed below, so what
  // this one signs has no known issuer.
  TestCa stranger;
  struct Case {
    const char* name;
    testing_support::ServerCertificate certificate;
    const char* problem;
  };
  const std::vector<Case> cases = {
      {"signed by another CA", stranger.Issue("stranger"), "unable to get local issuer certificate"},
      {"expired", ca_->Issue("expired", {.days = -1}), "certificate has expired"},
      {"for another host", ca_->Issue("elsewhere", {.names = {"DNS:results.example.org"}}),
       "no alternative certificate subject name matches target host name '127.0.0.1'"},
  };
  const Game& g = Games().front();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackTlsSite site(c.certificate);
    site.Page(g.path, SamplePage(g));
    const auto run = RunScreen(g.screen, {.illinois_base = site.base(), .ca_file = ca_->ca_file()});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.log, ElementsAreArray({kDownloadError}));
    // The page is served in full, so a jackpot here would mean that content was used despite the
    // failed check.
    EXPECT_EQ(run.Label("JackpotObj"), "Loading...");
    ExpectDrawLabelsBlank(run);
    ASSERT_FALSE(run.diagnostics.empty());
    EXPECT_THAT(run.diagnostics.front(), HasSubstr("TLS failure"));
    EXPECT_THAT(run.diagnostics.front(), HasSubstr(c.problem));
  }
}

std::string Replaced(std::string s, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty: it would be found at every
  // position and the loop would not end.
  for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// The page without its last draw's block.
std::string NineDraws(std::string page) {
  // Searches backwards from the tenth draw's marker to the "<li" that opens its item.
  const auto begin = page.rfind("<li", page.find("draw-result-10"));
  // The 5 is the length of "</li>", so the closing tag goes too. The first "</li>" is taken, which
  // needs an item with no list nested in it.
  const auto end = page.find("</li>", begin) + 5;
  return page.erase(begin, end - begin);
}

// Takes the log by value, so the caller's copy stays whole. Asking for more lines than there are
// would pad with empty strings; the callers ask for 20 and 22 of 82.
std::vector<std::string> Head(std::vector<std::string> log, std::size_t lines) {
  log.resize(lines);
  return log;
}

TEST(MultistateNextDraw, ReadsTheTextBeforeTheLastComma) {
  const Game& g = Games().front();
  // The first text has three commas, and only a cut at the last one leaves the whole date. The
  // second leaves "1/4/2027 " with a trailing space, which must still parse, and its one-digit day
  // is shown as "04".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Wednesday, December 23, 2026, 9:59 pm", "NEXT DRAW: Wednesday, 23 December 2026"},
      {"1/4/2027 , 10:59 pm", "NEXT DRAW: Monday, 04 January 2027"},
  };
  for (const auto& [close, label] : cases) {
    SCOPED_TRACE(close);
    LoopbackSite site;
    site.Page(g.path, Replaced(SamplePage(g), g.draw_close, close));
    const auto run = RunScreen(g.screen, {.illinois_base = site.base()});
    EXPECT_EQ(run.status, 0) << ::testing::PrintToString(run.diagnostics);
    EXPECT_EQ(run.Label("DrawCloseObj"), label);
  }
}

TEST(MultistateScreenFaults, APageThatDoesNotCutEndsWithHata) {
  const Game& g = Games().front();
  const std::string page = SamplePage(g);
  // The full log, with the closing time the page was given instead.
  const auto log_with_close = [&](const std::string& close) {
    auto log = FullLog(g);
    // Entry 1 is the closing time in the order FullLog builds.
    log[1] = "DrawClose = " + close;
    return log;
  };
  const auto with_close = [&](const std::string& close) { return Replaced(page, g.draw_close, close); };
  struct Case {
    const char* name;
    std::string page;
    std::vector<std::string> log;  // before the final "Hata"
    const char* jackpot_label;
    const char* diagnostic;
  };
  // The expected log shows how far each parse gets. Without any </div> the 2 + 20 lines before the
  // balls remain; with nine draws it is 2 + 9 * 2 = 20, and the tenth marker is missing. A bad
  // closing time fails only after all 82 lines are logged, with the jackpot already on its label;
  // the earlier failures leave "Loading...".
  const std::vector<Case> cases = {
      {"jackpot without its </span>",
       "<p>$<span class=\"dbg-jackpot__jackpot-result\">485 Million</p>",
       {},
       "Loading...",
       "\"</span>\""},
      {"balls without their </div>", Replaced(page, "</div>", "</section>"), Head(FullLog(g), 22), "Loading...",
       "\"</div>\""},
      {"closing time without a comma", with_close("12/23/2026 9:59 pm"), log_with_close("12/23/2026 9:59 pm"),
       g.jackpot, "\",\""},
      {"closing time that is no date", with_close("Wednesday night, 9:59 pm"),
       log_with_close("Wednesday night, 9:59 pm"), g.jackpot, "\"Wednesday night\" is not a date"},
      {"nine draws", NineDraws(page), Head(FullLog(g), 20), "Loading...", "\"draw-result-10\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackSite site;
    site.Page(g.path, c.page);
    const auto run = RunScreen(g.screen, {.illinois_base = site.base()});
    EXPECT_EQ(run.status, 1);
    auto log = c.log;
    log.push_back("Hata");
    EXPECT_THAT(run.log, ElementsAreArray(log));
    EXPECT_EQ(run.Label("JackpotObj"), c.jackpot_label);
    ExpectDrawLabelsBlank(run);
    ASSERT_FALSE(run.diagnostics.empty());
    // The failure that ended the run is expected as the last diagnostic.
    EXPECT_THAT(run.diagnostics.back(), HasSubstr(c.diagnostic));
  }
}

}  // namespace
