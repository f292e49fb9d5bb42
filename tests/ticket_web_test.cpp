// The ticket form of the game pages, in Debian's chromium with scripts as
// they run, and the answer's headers: checked against the shown draws, the
// matched balls marked, nothing cached.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>

#include <filesystem>
#include <future>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/support/screen_run.h"
#include "tests/support/web_serve.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testing_support::DumpDom;
using testing_support::ServeProcess;

TEST(TicketWeb, TheGamePageChecksNumbersAgainstItsDraws) {
  ServeProcess server({"--sample", "--source", "pages"});
  ASSERT_FALSE(server.base().empty());
  httplib::Client c("127.0.0.1", server.port());
  c.set_read_timeout(30, 0);
  ASSERT_TRUE(c.Get("/api/results/Lotto"));  // the run done, so the page is not loading

  const auto blank = c.Get("/Lotto");
  ASSERT_TRUE(blank);
  EXPECT_THAT(blank->body, HasSubstr("<form method=\"get\" action=\"/Lotto\">"));
  EXPECT_THAT(blank->body, HasSubstr("name=\"multiplier\""));
  EXPECT_THAT(blank->body, Not(HasSubstr("name=\"power-play\"")));

  const auto checked = c.Get("/Lotto?numbers=3%2015%2020%2022%201%202&multiplier=3");
  ASSERT_TRUE(checked);
  EXPECT_EQ(checked->status, 200);
  EXPECT_EQ(checked->get_header_value("Cache-Control"), "no-store");
  EXPECT_FALSE(checked->has_header("ETag"));
  EXPECT_THAT(checked->get_header_value("Content-Security-Policy"), HasSubstr("default-src 'self'"));
  EXPECT_THAT(checked->body, HasSubstr("<p class=\"payout won\">4-of-6: $150</p>"));
  EXPECT_THAT(checked->body, HasSubstr("<li class=\"ball hit\" title=\"matched\">22</li>"));
  EXPECT_THAT(checked->body, HasSubstr("value=\"3 15 20 22 1 2\""));  // the form keeps the numbers

  const auto bad = c.Get("/Lotto?numbers=3%2015%2020%2022%201%2099");
  ASSERT_TRUE(bad);
  EXPECT_THAT(bad->body, HasSubstr("99 is out of range"));
  const auto escaped = c.Get("/Lotto?numbers=%3Cscript%3E");
  ASSERT_TRUE(escaped);
  EXPECT_THAT(escaped->body, Not(HasSubstr("<script>")));

  if (!testing_support::BrowserPath()) GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
  const std::string dom = DumpDom(server.base() + "/Pick3?numbers=7+4+0&play=box&amount=0.50");
  EXPECT_THAT(dom, HasSubstr("Box 6-way: $40"));
  EXPECT_THAT(dom, HasSubstr("<option value=\"box\" selected=\"\">box</option>"));
}

TEST(TicketWeb, TheFormShowsATicketOfItsGameAndSaysWhatIsNotKnown) {
  ServeProcess server({"--sample", "--source", "pages"});
  ASSERT_FALSE(server.base().empty());
  httplib::Client c("127.0.0.1", server.port());
  c.set_read_timeout(30, 0);
  const auto page = [&](const std::string& path) {
    const auto screen = path.substr(0, path.find('?'));
    EXPECT_TRUE(c.Get("/api/results" + screen));  // the run done, so the page is not loading
    const auto res = c.Get(path);
    return res ? res->body : std::string();
  };
  struct Example {
    const char* screen;
    const char* numbers;
  };
  for (const Example& e : {Example{"/Pick2", "4 0"}, Example{"/Pick5", "4 0 7 1 9"},
                           Example{"/Fantasy5", "4 8 19 27 36"}, Example{"/Cash4Life", "4 8 19 27 36 + 2"}})
    EXPECT_THAT(page(e.screen), HasSubstr(std::string("placeholder=\"") + e.numbers + "\"")) << e.screen;
  // The pages give no Fireball: the form does not offer it, and a check
  // that asks for it says it is not known.
  const std::string pick3 = page("/Pick3?numbers=4%200%207&fireball=1");
  EXPECT_THAT(pick3, Not(HasSubstr("name=\"fireball\"")));
  EXPECT_THAT(pick3, HasSubstr("Fireball: no prize (the draw&#39;s Fireball is not known)"));
  // A fault names the whole character.
  EXPECT_THAT(page("/Pick3?numbers=%EF%BC%94%EF%BC%90%EF%BC%97"), HasSubstr("&quot;\uFF14&quot; is not a number"));
}

// Numbers sent while the page's run is still loading are checked once it
// has finished: the loading page asks again with the ticket on, whether its
// script or its refresh does the asking.
TEST(TicketWeb, NumbersSentWhileThePageLoadsAreCheckedWhenItHasLoaded) {
  testing_support::LoopbackSite site;
  testing_support::ServeSamplePages(site, {"pick3"});
  const std::string page = testing_support::ReadSourceFile("data/sample-site/pick3.html");
  std::promise<void> seen;
  std::shared_future<void> release = seen.get_future().share();
  site.Handle("/pick3", [page, release](const httplib::Request&, httplib::Response& res) {
    release.wait_for(std::chrono::seconds(60));  // bounded: a failing test cannot hang the site
    res.set_content(page, "text/html");
  });
  std::once_flag once;
  const auto let_go = [&] { std::call_once(once, [&] { seen.set_value(); }); };
  struct LetGo {
    std::function<void()> f;
    ~LetGo() { f(); }
  } at_end{let_go};
  ServeProcess server({"--florida-base", site.base(), "--illinois-base", site.base()});
  ASSERT_FALSE(server.base().empty());
  httplib::Client c("127.0.0.1", server.port());
  c.set_read_timeout(30, 0);
  const auto loading = c.Get("/Pick3?numbers=7%204%200&play=box&amount=0.50&other=%3Cx%3E");
  ASSERT_TRUE(loading);
  EXPECT_THAT(loading->body, HasSubstr("data-status=\"loading\""));
  EXPECT_EQ(loading->get_header_value("Cache-Control"), "no-store");
  const std::size_t at = loading->body.find("data-run=\"");
  ASSERT_NE(at, std::string::npos);
  const std::string run = loading->body.substr(at + 10, loading->body.find('"', at + 10) - at - 10);
  // Only the ticket's fields go on, in the refresh, the link and the script's target.
  const std::string again = "/Pick3?numbers=7%204%200&amp;play=box&amp;amount=0.50&amp;run=" + run;
  EXPECT_THAT(loading->body, HasSubstr("content=\"2;url=" + again + "\""));
  EXPECT_THAT(loading->body, HasSubstr("<a href=\"" + again + "\">Check again</a>"));
  EXPECT_THAT(loading->body, HasSubstr("data-again=\"" + again + "\""));
  EXPECT_THAT(loading->body, Not(HasSubstr("other")));

  if (!testing_support::BrowserPath()) GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
  // The browser opens the loading page; the run finishes while its script
  // waits, and the page it then opens shows the ticket checked.
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    let_go();
  });
  const std::string dom = DumpDom(server.base() + "/Pick3?numbers=7+4+0&play=box&amount=0.50",
                                  "document.readyState == 'complete' && document.body.dataset.status != 'loading'",
                                  30'000);
  later.join();
  EXPECT_THAT(dom, HasSubstr("data-status=\"ok\""));
  EXPECT_THAT(dom, HasSubstr("Box 6-way: $40"));
}

// A ticket saved in the server's archive is checked on its game's page; a
// server without an archive shows none.
TEST(TicketWeb, TheGamePageChecksTheTicketsSavedInTheServersArchive) {
  const auto dir = std::filesystem::temp_directory_path() / ("lottery-web-saved-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "saved.sqlite3").string();
  std::filesystem::remove(file);
  const auto saved = testing_support::RunProgram(
      {"--save-ticket", "3 15 20 22 1 2", "lotto", "--multiplier", "3", "--from", "2026-12-01", "--archive", file});
  ASSERT_EQ(saved.status, 0) << saved.err;

  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "with the archive" : "--no-archive");
    std::vector<std::string> args = {"--sample", "--source", "pages"};
    if (kept) args.insert(args.end(), {"--archive", file});
    else args.push_back("--no-archive");
    ServeProcess server(args);
    ASSERT_FALSE(server.base().empty());
    httplib::Client c("127.0.0.1", server.port());
    c.set_read_timeout(30, 0);
    ASSERT_TRUE(c.Get("/api/results/Lotto"));  // the run done, so the page is not loading
    const auto page = c.Get("/Lotto");
    ASSERT_TRUE(page);
    if (kept) {
      EXPECT_THAT(page->body, HasSubstr("<h2>My numbers</h2>"));
      EXPECT_THAT(page->body, HasSubstr("My numbers 3 15 20 22 1 2: 4 of 6 on Sat, Dec 19, 2026: $150"));
    } else {
      EXPECT_THAT(page->body, Not(HasSubstr("My numbers")));
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
