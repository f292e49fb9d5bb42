// The web pages in a real browser: Debian's chromium, headless, its DOM
// after the page ran and screenshots at a phone's 390x844.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "app/navigation.h"
#include "results/games.h"
#include "tests/support/web_serve.h"
#include "web/pages.h"

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;
using testing_support::DumpDom;
using testing_support::LoopbackSite;
using testing_support::ReadSourceFile;
using testing_support::ServeProcess;
using testing_support::ServeSamplePages;

#define NEED_BROWSER()                                                         \
  do {                                                                         \
    if (!testing_support::BrowserPath()) {                                     \
      GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)"; \
    }                                                                          \
  } while (false)

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string ScreenshotDir() {
  const std::string dir = std::filesystem::temp_directory_path() / "lottery-web-screenshots";
  std::filesystem::create_directories(dir);
  return dir;
}

nlohmann::json Api(const ServeProcess& server, const std::string& screen) {
  httplib::Client c("127.0.0.1", server.port());
  c.set_read_timeout(30, 0);
  const auto r = c.Get("/api/results/" + screen);
  return r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
}

TEST(WebBrowser, TheMenuListsTheTenGames) {
  NEED_BROWSER();
  ServeProcess server({"--sample"});
  ASSERT_FALSE(server.base().empty());
  const std::string dom = DumpDom(server.base() + "/");
  EXPECT_THAT(dom, HasSubstr("<title>Lottery results</title>"));
  EXPECT_EQ(Count(dom, "<li><a href=\"/"), 10);
  for (const auto& e : results::MainMenuGames())
    EXPECT_THAT(dom, HasSubstr("<a href=\"/" + std::string(e.screen) + "\">" + web::EscapeHtml(e.caption) + "</a>"));
  // Below them, the other states' games under each state.
  EXPECT_EQ(Count(dom, "<li class=\"other\"><a href=\"/"), 8);
  EXPECT_THAT(dom, HasSubstr("<h3>Texas</h3>\n<ul>\n<li class=\"other\"><a href=\"/LottoTexas\">Lotto Texas</a>"));
  // Once, above the games: whose draws these are.
  EXPECT_EQ(Count(dom, "<p class=\"note sample\">These are the bundled sample's draws of December 2026, offline.</p>"),
            1);
  EXPECT_EQ(Count(dom, "bundled sample"), 1);
  EXPECT_TRUE(testing_support::Screenshot(server.base() + "/", ScreenshotDir() + "/menu.png"));
}

class WebBrowserScreen : public testing::TestWithParam<std::string> {};

// Each screen against the bundled sample site: the latest numbers as balls,
// the past draws, nothing left loading.
TEST_P(WebBrowserScreen, ShowsTheLatestNumbersAndPastDraws) {
  NEED_BROWSER();
  const std::string screen = GetParam();
  ServeProcess server({"--sample"});
  ASSERT_FALSE(server.base().empty());
  const auto model = Api(server, screen);
  ASSERT_EQ(model["status"], "ok") << model.dump();
  const std::string dom = DumpDom(server.base() + "/" + screen);
  // The game's archive pages are a tap away.
  EXPECT_THAT(dom, HasSubstr("<a href=\"/" + screen + "/history\">History</a>"));
  EXPECT_THAT(dom, HasSubstr("<a href=\"/" + screen + "/stats\">Statistics</a>"));
  EXPECT_THAT(dom, HasSubstr("data-status=\"ok\""));
  EXPECT_THAT(dom, HasSubstr("<h1>" + web::EscapeHtml(model["game"].get<std::string>()) + "</h1>"));
  EXPECT_THAT(dom, Not(HasSubstr("notice loading")));
  EXPECT_THAT(dom, Not(HasSubstr("notice failed")));
  // The latest draw's numbers, in order, as balls.
  std::string balls;
  for (const auto& n : model["latest"][0]["numbers"])
    balls += "<li class=\"ball\">" + web::EscapeHtml(n.get<std::string>()) + "</li>";
  EXPECT_THAT(dom, HasSubstr("<ul class=\"balls\">" + balls));
  if (!model["latest"][0]["bonus"].is_null()) {
    EXPECT_THAT(dom, HasSubstr("class=\"ball extra\""));
  }
  // Every past draw as a row.
  EXPECT_THAT(dom, HasSubstr("<h2>Past draws</h2>"));
  ASSERT_FALSE(model["past"].empty());
  const bool pick = results::FindGame(screen)->kind == results::Kind::Daily;
  if (pick) {
    EXPECT_THAT(dom, HasSubstr("<th>Midday</th><th>Evening</th>"));
  }
  const std::string past = dom.substr(dom.find("Past draws"));
  EXPECT_EQ(Count(past, "<ul class=\"balls small\">"), static_cast<int>(model["past"].size()));
  EXPECT_TRUE(testing_support::Screenshot(server.base() + "/" + screen, ScreenshotDir() + "/" + screen + ".png"));
}

INSTANTIATE_TEST_SUITE_P(AllGames, WebBrowserScreen,
                         testing::Values("Lotto", "Cash4Life", "Fantasy5", "JackpotTriplePlay", "Pick2", "Pick3",
                                         "Pick4", "Pick5", "PowerBall", "MegaMillionsResults"));

TEST(WebBrowser, AFailedDownloadShowsItsReasonAndAReloadLink) {
  NEED_BROWSER();
  LoopbackSite site;
  site.Page("/lotto", "gone", 503, "text/plain");
  ServeProcess server({"--florida-base", site.base(), "--illinois-base", site.base()});
  ASSERT_FALSE(server.base().empty());
  const auto model = Api(server, "Lotto");
  ASSERT_EQ(model["status"], "failed");
  const std::string reason = model["failure"]["reason"];
  EXPECT_THAT(reason, HasSubstr("503"));
  const std::string dom = DumpDom(server.base() + "/Lotto");
  EXPECT_THAT(dom, HasSubstr("data-status=\"failed\""));
  EXPECT_THAT(dom, HasSubstr("<p class=\"reason\">" + web::EscapeHtml(reason) + "</p>"));
  EXPECT_THAT(dom, HasSubstr("<a class=\"button\" href=\"/Lotto\">Try again</a>"));
  EXPECT_TRUE(testing_support::Screenshot(server.base() + "/Lotto", ScreenshotDir() + "/failed.png"));
}

TEST(WebBrowser, ShowsTheLoadingStateWhileARunGoesThenTheResults) {
  NEED_BROWSER();
  LoopbackSite site;
  ServeSamplePages(site, {"pick3"});
  const std::string page = ReadSourceFile("data/sample-site/pick3.html");
  // The page is held until the loading state was seen (bounded, so a test
  // that fails before cannot hang the site's thread).
  std::promise<void> seen;
  std::shared_future<void> release = seen.get_future().share();
  site.Handle("/pick3", [page, release](const httplib::Request&, httplib::Response& res) {
    release.wait_for(60s);
    res.set_content(page, "text/html");
  });
  struct Release {
    std::promise<void>& p;
    bool done = false;
    void operator()() {
      if (!done) p.set_value(), done = true;
    }
    ~Release() { (*this)(); }
  } let_go{seen};
  ServeProcess server({"--florida-base", site.base(), "--illinois-base", site.base()});
  ASSERT_FALSE(server.base().empty());
  const std::string dom = DumpDom(server.base() + "/Pick3");
  EXPECT_THAT(dom, HasSubstr("data-status=\"loading\""));
  EXPECT_THAT(dom, HasSubstr("Loading the latest results"));
  const std::size_t at = dom.find("data-run=\"");
  ASSERT_NE(at, std::string::npos);
  const std::string run = dom.substr(at + 10, dom.find('"', at + 10) - at - 10);
  ASSERT_FALSE(run.empty());
  EXPECT_TRUE(testing_support::Screenshot(server.base() + "/Pick3", ScreenshotDir() + "/loading.png"));
  let_go();
  // What the page's script asks for (the API waits for that run), then what
  // it opens: the results of that same run.
  EXPECT_EQ(Api(server, "Pick3?run=" + run)["status"], "ok");
  const std::string later = DumpDom(server.base() + "/Pick3?run=" + run);
  EXPECT_THAT(later, HasSubstr("data-status=\"ok\""));
  EXPECT_EQ(testing_support::CountRequests(site, "/pick3"), 1);
}

// A page whose jackpot is markup: the text is shown, nothing of it runs.
class WebBrowserHostile : public testing::TestWithParam<std::string> {};

TEST_P(WebBrowserHostile, ShowsTheTextAndRunsNothing) {
  NEED_BROWSER();
  const std::string payload = GetParam();
  std::string lotto = ReadSourceFile("data/sample-site/lotto.html");
  const std::string jackpot = "<p class=\"gameJackpot\">$2 Million</p>";
  ASSERT_NE(lotto.find(jackpot), std::string::npos);
  lotto.replace(lotto.find(jackpot), jackpot.size(), "<p class=\"gameJackpot\">" + payload + "</p>");
  LoopbackSite site;
  ServeSamplePages(site, {"lotto"});
  site.Page("/lotto", lotto);
  ServeProcess server({"--florida-base", site.base(), "--illinois-base", site.base()});
  ASSERT_FALSE(server.base().empty());
  ASSERT_EQ(Api(server, "Lotto")["jackpot"], payload);
  const std::string dom = DumpDom(server.base() + "/Lotto");
  // Shown as text (a DOM serializes a text node with only &, < and > escaped)...
  std::string text;
  for (const char c : payload) text += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
  EXPECT_THAT(dom, HasSubstr("<strong>" + text + "</strong>"));
  // ...and nothing of it became an element or ran: no img or inline script
  // in the DOM, and the title a script would change is as it was.
  EXPECT_THAT(dom, Not(HasSubstr("<img")));
  EXPECT_THAT(dom, Not(HasSubstr("<svg")));
  EXPECT_EQ(Count(dom, "<script"), 1);  // /assets/app.js
  EXPECT_THAT(dom, HasSubstr("<title>Florida Lotto · Lottery results</title>"));
}

INSTANTIATE_TEST_SUITE_P(Payloads, WebBrowserHostile,
                         testing::Values("<img src=x onerror=alert(1)>",
                                         "<img src=x onerror=\"document.title='pwned'\">",
                                         "<script>document.title='pwned'</script>",
                                         "\"><svg onload=\"document.title='pwned'\">"));

}  // namespace

namespace {

using testing_support::CountRequests;

// The jackpot games in their own layout whatever road their draws came by:
// the prize table, no Midday/Evening columns, no prize row taken for a
// payout; Fantasy 5's draws named by their time of day.
TEST(WebBrowser, JackpotGamesKeepTheirLayoutOnTheServiceRoad) {
  NEED_BROWSER();
  ServeProcess server({"--sample", "--source", "live"});
  ASSERT_FALSE(server.base().empty());
  for (const char* screen : {"Lotto", "Cash4Life", "Fantasy5", "JackpotTriplePlay"}) {
    SCOPED_TRACE(screen);
    const auto model = Api(server, screen);
    ASSERT_EQ(model["status"], "ok") << model.dump();
    ASSERT_NE(model["source"], "pages");
    const std::string dom = DumpDom(server.base() + "/" + screen);
    EXPECT_THAT(dom, HasSubstr("<h2>Latest draw</h2>"));
    EXPECT_THAT(dom, HasSubstr("<h3>Prizes</h3>"));
    EXPECT_THAT(dom, Not(HasSubstr("<th>Midday</th>")));
    EXPECT_THAT(dom, Not(HasSubstr("class=\"payout\"")));
    EXPECT_THAT(dom, HasSubstr("From the Florida Lottery's draw-games service"));
    EXPECT_THAT(dom, Not(HasSubstr("florida-api ")));
    EXPECT_THAT(dom, HasSubstr("official results decide"));
    const bool twice_a_day = std::string(screen) == "Fantasy5";
    EXPECT_EQ(dom.find("class=\"time ") != std::string::npos, twice_a_day) << dom;
  }
}

TEST(WebBrowser, TheMenuShowsWhatCachedRunsHoldAndStartsNone) {
  NEED_BROWSER();
  LoopbackSite site;
  ServeSamplePages(site);
  ServeProcess server({"--florida-base", site.base(), "--illinois-base", site.base(), "--source", "pages"});
  ASSERT_FALSE(server.base().empty());
  ASSERT_EQ(Api(server, "Lotto")["status"], "ok");
  const std::size_t before = site.requests().size();
  const std::string dom = DumpDom(server.base() + "/");
  EXPECT_EQ(site.requests().size(), before);  // the menu opened no screen
  EXPECT_THAT(dom, HasSubstr("<a href=\"/Lotto\">Florida Lotto</a><p class=\"latest\"><span class=\"when\">"
                             "Sat, Dec 19, 2026</span> <span class=\"next\">Next jackpot $3.5 Million</span></p>"));
  EXPECT_EQ(Count(dom, "<p class=\"latest\">"), 1);
  EXPECT_THAT(dom, HasSubstr("official results decide"));
  EXPECT_EQ(Count(dom, "bundled sample"), 0);  // other sites than the sample's
  EXPECT_EQ(CountRequests(site, "/pick"), 0);
  EXPECT_TRUE(testing_support::Screenshot(server.base() + "/", ScreenshotDir() + "/menu-cached.png", 360, 800));
}

// The page at `path` shown `width` px wide, with `measure` (a script's body)
// run in it once it has loaded: what `measure` leaves in `result` (a
// string). "no page" and the like when it could not be measured.
std::string Measured(const ServeProcess& server, const std::string& path, int width, const std::string& measure) {
  std::string why;
  testing_support::BrowserTab* tab = testing_support::CaseTab(width, 3000, why);
  if (!tab) return "no browser: " + why;
  if (!tab->Load(server.base() + path)) return "no page: " + tab->error();
  const auto result = tab->Evaluate("(function () {\n  var result = \"\";\n" + measure + "\n  return result;\n})()");
  if (!result || !result->is_string()) return "not measured: " + tab->error();
  return result->get<std::string>();
}

// What wrapped on a screen's page `width` px wide: a draw whose balls are not
// all on one line, a word of a prize level broken over two lines, a page
// wider than the frame. Empty when nothing did.
std::string Wrapped(const ServeProcess& server, const std::string& screen, int width) {
  return Measured(server, "/" + screen, width, R"js(
  var bad = [];
  document.querySelectorAll("ul.balls").forEach(function (ul) {
    var tops = {};
    ul.querySelectorAll("li.ball").forEach(function (li) { tops[Math.round(li.getBoundingClientRect().top)] = 1; });
    if (Object.keys(tops).length > 1) bad.push("draw " + ul.textContent);
  });
  document.querySelectorAll(".w").forEach(function (w) {
    if (w.getClientRects().length > 1) bad.push("word " + w.textContent);
  });
  if (document.documentElement.scrollWidth > window.innerWidth) bad.push("page wider than " + window.innerWidth);
  result = bad.join(" | ");)js");
}

// The statistics chart of a game with many numbers on a phone 360 px wide:
// one row a number, every label as high as small text (9 px or more) and
// the rows apart, the page no wider than the phone.
TEST(WebBrowser, TheStatisticsChartReadsOnAPhone) {
  NEED_BROWSER();
  ServeProcess server({"--sample"});
  ASSERT_FALSE(server.base().empty());
  for (const char* screen : {"Lotto", "PowerBall", "MegaMillionsResults", "Cash4Life"}) {
    SCOPED_TRACE(screen);
    ASSERT_EQ(Api(server, screen)["status"], "ok");
    const std::string got = Measured(server, "/" + std::string(screen) + "/stats", 360, R"js(
  var labels = document.querySelectorAll("svg.chart text[text-anchor=end]");
  var low = 1000, tops = {};
  labels.forEach(function (t) {
    var r = t.getBoundingClientRect();
    low = Math.min(low, r.height);
    tops[Math.round(r.top)] = 1;
  });
  var wide = document.documentElement.scrollWidth > window.innerWidth;
  result = labels.length + " labels, " + Object.keys(tops).length + " rows, " + (low >= 9 ? "readable" : "small " + low) +
           (wide ? ", wider than the phone" : "");)js");
    const results::Game& game = *results::FindGame(screen);
    const int numbers = game.range.high - game.range.low + 1;
    const int extra = game.extra ? game.extra->range.high - game.extra->range.low + 1 : 0;
    EXPECT_EQ(got, std::to_string(numbers + extra) + " labels, " + std::to_string(numbers + extra) + " rows, readable");
  }
}

class WebBrowserPhone : public testing::TestWithParam<std::string> {};

// On a phone 360 or 390 px wide, on both roads, a draw's numbers stay on one
// line and a prize level breaks only between its words.
TEST_P(WebBrowserPhone, NumbersNeverWrapInsideADraw) {
  NEED_BROWSER();
  const std::string screen = GetParam();
  for (const char* source : {"pages", "live"}) {
    SCOPED_TRACE(source);
    ServeProcess server({"--sample", "--source", source});
    ASSERT_FALSE(server.base().empty());
    ASSERT_EQ(Api(server, screen)["status"], "ok");
    for (int width : {360, 390}) {
      EXPECT_EQ(Wrapped(server, screen, width), "") << width << " px";
      EXPECT_TRUE(testing_support::Screenshot(
          server.base() + "/" + screen,
          ScreenshotDir() + "/" + screen + "-" + source + "-" + std::to_string(width) + ".png", width, 1600));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllGames, WebBrowserPhone,
                         testing::Values("Lotto", "Cash4Life", "Fantasy5", "JackpotTriplePlay", "Pick2", "Pick3",
                                         "Pick4", "Pick5", "PowerBall", "MegaMillionsResults"));

}  // namespace
