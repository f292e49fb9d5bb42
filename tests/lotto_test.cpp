// The Lotto screen end to end: a loopback site serving a game page and a
// search answer, the real engine and libcurl.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "games/florida/lotto.h"
#include "tests/support/loopback_site.h"
#include "tests/support/refused_port.h"
#include "tests/support/screen_run.h"

namespace {

using ::testing::Each;
using ::testing::ElementsAreArray;
using testing_support::LoopbackSite;
using testing_support::ReadSourceFile;
using testing_support::RunScreen;

// The tests serve the search answer at this path and the expected log holds the same path in its
// link line, so a change here moves both. The fixture's own row link, spelled out in the last
// test, does not follow it.
constexpr const char* kSearch = "/site/winningNumberSearch";

// Reads the fixture anew on each call and returns its own string, so a test may cut or edit the
// page without touching another case.
std::string Page() { return ReadSourceFile("tests/fixtures/lotto.html"); }
std::string Search() { return ReadSourceFile("tests/fixtures/lotto_search.html"); }

// The game-page part of the log for the fixture page, up to the history link.
std::vector<std::string> GamePageLog(const std::string& base) {
  // Figures that hang together: the multiplier is x3, so each XtraPrizeAmount in dollars is three
  // times its RecentPayouts entry ($4,812.50 gives $14,437.50, $68.00 gives $204.00). The search
  // window ends on 12/18/2026, the day before the draw of December 19, and starts 60 days earlier,
  // on 10/19/2026. The link line is built from `base` because the site's address is known only at
  // run time.
  std::vector<std::string> log = {
      "6",
      "gameJackpot = $2 Million",
      "Recentballsmultiplier = x3",
      "NextOrTopPrize = Next Jackpot:",
      "nextJackpotDate = $3.5 Million",
      "Rollover = Rolled 4 times",
      "XtraPrizeAmount[0] = $0.00",
      "XtraPrizeAmount[1] = $14,437.50",
      "XtraPrizeAmount[2] = $204.00",
      "XtraPrizeAmount[3] = $15.00",
      "XtraPrizeAmount[4] = Free Quick Pick",
      "RecentWinningResults[0] = 0",
      "RecentWinningResults[1] = 12",
      "RecentWinningResults[2] = 612",
      "RecentWinningResults[3] = 11,684",
      "RecentWinningResults[4] = 91,257",
      "RecentPayouts[0] = $0.00",
      "RecentPayouts[1] = $4,812.50",
      "RecentPayouts[2] = $68.00",
      "RecentPayouts[3] = $5.00",
      "RecentPayouts[4] = Free Quick Pick",
      "XtraWinners[0] = 0",
      "XtraWinners[1] = 3",
      "XtraWinners[2] = 149",
      "XtraWinners[3] = 2,876",
      "XtraWinners[4] = 22,410",
      "PrizeLevels[0] = 6-of-6",
      "PrizeLevels[1] = 5-of-6",
      "PrizeLevels[2] = 4-of-6",
      "PrizeLevels[3] = 3-of-6",
      "PrizeLevels[4] = 2-of-6",
      "RecentDates[0] = Saturday, December 19, 2026",
      "Bugün = 12/18/2026",
      "Onbeş Gün öncesi = 10/19/2026",
      "BugünAy = 12",
      "BugünGün = 18",
      "BugünYıl = 2026",
      "OnbesGünOncesiGün = 19",
      "OnbesGünOncesiAy = 10",
      "OnbesGunOncesiYıl = 2026",
      base + kSearch +
          "?searchTypeIn=range&gameNameIn=LOTTO&singleDateIn=&fromDateIn=10%2F19%2F2026&toDateIn="
          "12%2F18%2F2026&n1In=&n2In=&n3In=&n4In=&n5In=&n6In=&pbIn=&mbIn=&lbIn=&pnIn=&cbIn=&n7In=&"
          "n8In=&n9In=&n10In=&n11In=&n12In=&n13In=&n14In=&n15In=&n16In=&n17In=&n18In=&n19In=&n20In=&"
          "n21In=&n22In=&n23In=&n24In=&submitForm=Submit",
      "RecentBalls[0] = 3",
      "RecentBalls[1] = 15",
      "RecentBalls[2] = 20",
      "RecentBalls[3] = 22",
      "RecentBalls[4] = 43",
      "RecentBalls[5] = 46",
      "EzMatchDate = 12/19/2026",
      "EzMatchWinnerNumber = 1,872",
      "EzMatchPrizeAmount = $9,418.00",
  };
  return log;
}

// Compares the whole log in one go, so a line that is missing, added or moved fails the test, and
// then checks the labels against the same values. The expected history lines are computed below
// from the draws, not copied from a run.
TEST(LottoScreen, ShowsEveryLabelAndLogsEveryLineInOrder) {
  LoopbackSite site;
  site.Page("/lotto", Page());
  site.Page(kSearch, Search());
  const auto run = RunScreen("Lotto", {.florida_base = site.base()});
  // Stops here on a failed run and prints its diagnostics, since the long log comparison below
  // would only bury the reason.
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.diagnostics);

  std::vector<std::string> log = GamePageLog(site.base());
  // The search rows, as cut, in page order.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"x2", "- 1-2-3-4-5-6 - x2 -"},         {"x3 ", "- 7 - 8 - 9 - 10 - 11 - 12 - x3  -"},
      {"x4", "- 13-14-15-16-17-18 - x4 -"},  // "...-18-x4": the dash before x4 is dropped
      {"x5", "- 19-20-21-22-23-24 - x5 -"},  // "...-24 -x5" likewise
      {"x10", "- 25-26-27-28-29-30 - x10 -"}, {"x2", "- 31-32-33-34-35-36 - x2 -"},
      {"x3", "- 37-38-39-40-41-42 - x3 -"},   {"x4", "- 43-44-45-46-47-48 - x4 -"},
      {"x5", "- 49-50-51-52-53-1 - x5 -"},    {"x2", "- 2-4-6-8-10-12 - x2 -"},
      {"x3", "- 3-15-20-22-43-46 - x3 -"},
  };
  // Twice the eleven rows above.
  log.push_back("Sayac = 22");
  // Each row gives two lines, the multiplier and then the text around it. Spaces are kept as cut:
  // the second row logs "x3 " with its trailing space.
  for (const auto& [x, j] : rows) {
    log.push_back("Indeks2 = " + x);
    log.push_back("Indeks = " + j);
  }
  // Newest first, while `rows` above runs oldest first: the last row there, 3-15-20-22-43-46 with
  // x3, belongs to 12/05/2026 here.
  const std::vector<std::string> dates = {"12/05/2026", "12/02/2026", "11/28/2026", "11/25/2026",
                                          "11/21/2026", "11/18/2026", "11/14/2026", "11/11/2026",
                                          "11/07/2026", "11/04/2026", "10/31/2026"};
  // The multipliers of `rows` in reverse and trimmed, so the "x3 " of the second row is the plain
  // "x3" at index 9.
  const std::vector<std::string> multipliers = {"x3", "x2", "x5", "x4", "x3", "x2", "x10", "x5", "x4", "x3", "x2"};
  // Date and multiplier alternate in the log, draw by draw, for all eleven draws, although the
  // screen shows ten.
  for (int k = 0; k < 11; ++k) {
    log.push_back("Date[" + std::to_string(k) + "] = " + dates[k]);
    log.push_back("BallsMultiplier[" + std::to_string(k) + "] = " + multipliers[k]);
  }
  std::vector<std::string> balls;
  // Builds the ball list from the newest row (10) to the oldest (0), with the numbers inside each
  // row reversed as well. The list therefore starts 46, 43, 22, 20, 15, 3 and ends 6, 5, 4, 3, 2,
  // 1.
  for (int row = 10; row >= 0; --row) {
    static const int first[] = {1, 7, 13, 19, 25, 31, 37, 43, 49, 2, 3};
    std::vector<std::string> n;
    // Rows 8 to 10 are spelled out because they are not six numbers in sequence: row 8 goes from
    // 53 back to 1. The other rows count up from their entry in `first`, so row 4 is 25 to 30.
    if (row == 8) n = {"49", "50", "51", "52", "53", "1"};
    else if (row == 9) n = {"2", "4", "6", "8", "10", "12"};
    else if (row == 10) n = {"3", "15", "20", "22", "43", "46"};
    else
      for (int i = 0; i < 6; ++i) n.push_back(std::to_string(first[row] + i));
    balls.insert(balls.end(), n.rbegin(), n.rend());
  }
  // 66 is eleven draws of six balls.
  for (int k = 0; k < 66; ++k) log.push_back("Balls[" + std::to_string(k) + "] = " + balls[k]);
  EXPECT_THAT(run.log, ElementsAreArray(log));

  EXPECT_EQ(run.Label("GameJackpotObj"), "$2 Million");
  EXPECT_EQ(run.Label("RecentBallRecentballsmultiplierObj"), "x3");
  EXPECT_EQ(run.Label("NextOrTopPrizeObj"), "Next Jackpot:");
  EXPECT_EQ(run.Label("nextJackpotDateObj"), "$3.5 Million");
  EXPECT_EQ(run.Label("RolloverObj"), "Rolled 4 times");
  EXPECT_EQ(run.Label("RecentDateObj"), "Saturday, December 19, 2026");
  // The recent draw's balls are shown lowest first, unlike the history balls in BallsObj, which
  // run highest first within this same draw.
  EXPECT_THAT(run.Labels("RecentBallsObj"), ElementsAreArray({"3", "15", "20", "22", "43", "46"}));
  EXPECT_THAT(run.Labels("PrizeLevelObj"), ElementsAreArray({"6-of-6", "5-of-6", "4-of-6", "3-of-6", "2-of-6"}));
  EXPECT_THAT(run.Labels("LottoWinnersObj"), ElementsAreArray({"0", "12", "612", "11,684", "91,257"}));
  EXPECT_THAT(run.Labels("LottoPrizeAmountObj"),
              ElementsAreArray({"$0.00", "$4,812.50", "$68.00", "$5.00", "Free Quick Pick"}));
  EXPECT_THAT(run.Labels("XtraWinnersObj"), ElementsAreArray({"0", "3", "149", "2,876", "22,410"}));
  EXPECT_THAT(run.Labels("XtraPrizeAmountObj"),
              ElementsAreArray({"$0.00", "$14,437.50", "$204.00", "$15.00", "Free Quick Pick"}));
  EXPECT_EQ(run.Label("EzMatchDateObj"), "12/19/2026");
  EXPECT_EQ(run.Label("EzmatchWinnerNumberObj"), "1,872");
  EXPECT_EQ(run.Label("EzmatchPrizeAmountObj"), "$9,418.00");
  // The screen has room for ten draws, so the eleventh, 10/31/2026, is in the log but in no label.
  // The multipliers stop at ten likewise, and the balls at 60, ten draws of six.
  EXPECT_THAT(run.Labels("DateObj"), ElementsAreArray(std::vector(dates.begin(), dates.begin() + 10)));
  EXPECT_THAT(run.Labels("BallsMultiplierObj"),
              ElementsAreArray(std::vector(multipliers.begin(), multipliers.begin() + 10)));
  EXPECT_THAT(run.Labels("BallsObj"), ElementsAreArray(std::vector(balls.begin(), balls.begin() + 60)));

  // One game page, then one search for the window ending the day before the draw.
  const auto requests = site.requests();
  // An ASSERT, because the lines below index both requests.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], "/lotto");
  // The site records the query decoded, so the slashes are plain here while the log's link line
  // has them as %2F.
  EXPECT_THAT(requests[1], ::testing::HasSubstr("fromDateIn=10/19/2026"));
  EXPECT_THAT(requests[1], ::testing::HasSubstr("toDateIn=12/18/2026"));
}

// Whether the server answers with an error or not at all, the screen does the same: it logs one
// line after "6", leaves the labels blank and ends with status 1. Only the diagnostic tells the
// cases apart.
TEST(LottoScreen, DownloadErrorsEndTheTaskWithOneLine) {
  struct Case {
    const char* name;
    std::function<void(LoopbackSite&)> serve;
    const char* diagnostic;
  };
  // The 404 case registers no page at all, so what is tested is the site's answer to an unknown
  // path.
  const std::vector<Case> cases = {
      {"HTTP 500", [](LoopbackSite& s) { s.Page("/lotto", "oops", 500); }, "HTTP 500"},
      {"HTTP 404", [](LoopbackSite&) {}, "HTTP 404"},
      {"time-out", [](LoopbackSite& s) { s.Stall("/lotto"); }, "timed out"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackSite site;
    c.serve(site);
    // The short time-out keeps the stalled case to about half a second.
    const auto run = RunScreen("Lotto", {.florida_base = site.base(), .http_timeout_ms = 500});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.log, ElementsAreArray({"6", "HATA! Tarih Çekilemedi"}));
    EXPECT_THAT(run.Labels("BallsObj"), Each(""));
    EXPECT_EQ(site.requests().size(), 1u);  // no history download
    // Must come before front(), which is undefined on an empty list.
    ASSERT_FALSE(run.diagnostics.empty());
    EXPECT_THAT(run.diagnostics.front(), ::testing::HasSubstr(c.diagnostic));
  }
}

TEST(LottoScreen, ConnectionRefusedIsADownloadError) {
  const testing_support::RefusedPort refused;  // bound, never listening
  const auto run = RunScreen("Lotto", {.florida_base = refused.base()});
  EXPECT_EQ(run.status, 1);
  // The same two lines as for an HTTP error or a time-out.
  EXPECT_THAT(run.log, ElementsAreArray({"6", "HATA! Tarih Çekilemedi"}));
  ASSERT_FALSE(run.diagnostics.empty());
  EXPECT_THAT(run.diagnostics.front(), ::testing::HasSubstr("cannot connect"));
}

// Removing one marker from the page ends the parse at its step, silently: the
// log stops after the line of the step before, no history is fetched and the
// labels stay blank.
TEST(LottoScreen, ABrokenPageEndsTheParseAtTheFailingStep) {
  struct Case {
    std::string remove;     // every occurrence is replaced by "#"
    std::string last_line;  // the last line logged (its start)
  };
  const std::vector<Case> cases = {
      {"gameJackpot", "6"},
      {"</p>", "6"},
      {"gamePageBalls", "gameJackpot = $2 Million"},
      {"balls multiplier", "gameJackpot = $2 Million"},
      {"regWeight", "Recentballsmultiplier = x3"},
      {"rollover", "nextJackpotDate = $3.5 Million"},
      {"columnLast", "Rollover = Rolled 4 times"},
      {"</td></tr>", "Rollover = Rolled 4 times"},
      {"column2", "XtraPrizeAmount[4] = Free Quick Pick"},
      {"column3", "RecentWinningResults[4] = 91,257"},
      {"column4", "RecentPayouts[4] = Free Quick Pick"},
      {"column1", "XtraWinners[4] = 22,410"},
      {">Winning Numbers:</p>", "PrizeLevels[4] = 2-of-6"},
      {"Saturday, December 19, 2026", "RecentDates[0] = #"},
      {"title", "http://127.0.0.1:"},  // the history link line
      {"EZmatch", "RecentBalls[5] = 46"},
      {"<tbody>", "RecentBalls[5] = 46"},
      {"</td>", "Rollover = Rolled 4 times"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remove);
    std::string page = Page();
    // Searches from the start after each replacement. The loop ends because "#" contains none of
    // the markers, so each pass leaves one occurrence fewer.
    for (std::size_t at; (at = page.find(c.remove)) != std::string::npos;) page.replace(at, c.remove.size(), "#");
    LoopbackSite site;
    site.Page("/lotto", page);
    // The search answer is served although it must not be asked for: the single request counted
    // below then shows that the parse stopped, not that the history was unavailable.
    site.Page(kSearch, Search());
    const auto run = RunScreen("Lotto", {.florida_base = site.base()});
    EXPECT_EQ(run.status, 1);
    ASSERT_FALSE(run.log.empty());
    // Only the start is compared, since the link line goes on with a port that differs from run to
    // run.
    EXPECT_TRUE(run.log.back().starts_with(c.last_line)) << run.log.back();
    EXPECT_EQ(site.requests().size(), 1u);
    EXPECT_EQ(run.Label("GameJackpotObj"), "");
    EXPECT_THAT(run.Labels("DateObj"), Each(""));
  }
}

// Cuts the page every 97 bytes, starting with an empty one, without regard to tags or words. No
// search answer is served, so even a cut that leaves all the needed markers in place has to end
// with status 1.
TEST(LottoScreen, TruncatedAndEmptyPagesNeverCrash) {
  const std::string page = Page();
  for (std::size_t cut = 0; cut < page.size(); cut += 97) {
    LoopbackSite site;
    site.Page("/lotto", page.substr(0, cut));
    const auto run = RunScreen("Lotto", {.florida_base = site.base()});
    EXPECT_EQ(run.status, 1) << cut;
    EXPECT_EQ(run.log.front(), "6");
  }
}

TEST(LottoScreen, HistoryFailuresWriteHata) {
  struct Case {
    const char* name;
    std::string search;
    // How many DateObj labels are filled, counted from index 0, before the run gives up.
    int dates_written;
    bool top_written;
  };
  // Spoils the first " x2" in the answer. If the fixture had none, replace() would throw on the
  // npos position instead of testing an unchanged page.
  std::string capital_x = Search();
  capital_x.replace(capital_x.find(" x2"), 3, " X2");
  std::string nine_rows = Search();
  // Drops the first two rows, leaving nine of eleven, one short of the ten the screen shows. The 5
  // is the length of "</tr>", so the closing tag goes too.
  for (int i = 0; i < 2; ++i)
    nine_rows.erase(nine_rows.find("<tr>"), nine_rows.find("</tr>") + 5 - nine_rows.find("<tr>"));
  // A refused row stops the run before any label is written. Too few rows stop it later: with nine
  // draws the top labels and nine dates are in place, but no balls.
  const std::vector<Case> cases = {
      {"no rows", "<html><body>No results</body></html>", 0, true},
      {"capital X multiplier", capital_x, 0, false},
      {"nine draws", nine_rows, 9, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackSite site;
    site.Page("/lotto", Page());
    site.Page(kSearch, c.search);
    const auto run = RunScreen("Lotto", {.florida_base = site.base()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.log.back(), "hata");
    const auto dates = run.Labels("DateObj");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(dates[i].empty(), i >= c.dates_written) << i;
    EXPECT_THAT(run.Labels("BallsObj"), Each(""));
    // The top labels are written before the history labels.
    EXPECT_EQ(run.Label("GameJackpotObj"), c.top_written ? "$2 Million" : "");
  }
}

// Since the game changed on 2020-10-08 the draws carry no XTRA, and a search
// row of such a draw is its numbers alone; a row of an older draw without
// its multiplier is refused as before. The page's newest row, as given.
TEST(LottoScreen, ASearchRowWithoutAMultiplierIsADrawWithoutOneSinceTheGameChanged) {
  struct Case {
    std::string date, numbers;
    int status;
    std::string multiplier;  // the newest row's BallsMultiplierObj
  };
  // The first and fifth cases differ only in the date, and 10/10/2020 and 10/07/2020 lie on either
  // side of the change. Text that is there but is no multiplier, such as " X3", is refused even
  // for a new draw, and so is a row whose date cannot be read.
  const std::vector<Case> cases = {
      {"12/05/2026", "3-15-20-22-43-46", 0, ""},
      {"12/05/2026", " 3 - 15 - 20 - 22 - 43 - 46 ", 0, ""},
      {"10/10/2020", "3-15-20-22-43-46", 0, ""},  // the new game's first draw
      {"12/05/2026", "3-15-20-22-43-46 x3", 0, "x3"},
      {"10/07/2020", "3-15-20-22-43-46", 1, ""},  // the old game's last draw had one
      {"01/02/2019", "3-15-20-22-43-46", 1, ""},
      {"12/05/2026", "3-15-20-22-43-46 X3", 1, ""},  // not a multiplier
      {"not a date", "3-15-20-22-43-46", 1, ""},
  };
  // Has to match the fixture byte for byte, date, link and numbers together. The ASSERT below
  // catches a fixture that has changed.
  const std::string row =
      "<div>12/05/2026</div></a></td><td><a href='/site/winningNumberSearch?gameNameIn=LOTTO&"
      "submitForm=Submit'><div>3-15-20-22-43-46 x3</div>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date + " " + c.numbers);
    std::string search = Search();
    const std::size_t at = search.find(row);
    ASSERT_NE(at, std::string::npos);
    search.replace(at, row.size(),
                   "<div>" + c.date +
                       "</div></a></td><td><a href='/site/winningNumberSearch?gameNameIn=LOTTO&"
                       "submitForm=Submit'><div>" +
                       c.numbers + "</div>");
    LoopbackSite site;
    site.Page("/lotto", Page());
    site.Page(kSearch, search);
    const auto run = RunScreen("Lotto", {.florida_base = site.base()});
    EXPECT_EQ(run.status, c.status);
    if (c.status != 0) {
      EXPECT_EQ(run.log.back(), "hata");
      EXPECT_THAT(run.Labels("BallsObj"), Each(""));
      continue;
    }
    EXPECT_EQ(run.Labels("DateObj")[0], c.date);
    EXPECT_EQ(run.Labels("BallsMultiplierObj")[0], c.multiplier);
    // An empty multiplier keeps its place, so the older draws do not move up by one.
    EXPECT_EQ(run.Labels("BallsMultiplierObj")[1], "x2");  // the row before, as it was
    const auto balls = run.Labels("BallsObj");
    EXPECT_THAT(std::vector(balls.begin(), balls.begin() + 6), ElementsAreArray({"46", "43", "22", "20", "15", "3"}));
    // For a draw without a multiplier the line is still logged, with nothing after the equals
    // sign.
    EXPECT_THAT(run.log, ::testing::Contains("BallsMultiplier[0] = " + c.multiplier));
  }
}

}  // namespace
