// The archive's pages of the web server, read from an archive file made
// here: the Double Play draws listed apart so the history's count is the
// statistics', a page read as it is shown (past the last: the last), a
// range refused in the command line's words, and those pages served.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "archive/archive.h"
#include "results/games.h"
#include "tests/support/temp_dir.h"
#include "tests/support/web_serve.h"
#include "web/archive_pages.h"
#include "web/shares.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testing_support::TempDir;
using web::ArchiveQuery;
using web::ArchiveView;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// `n` Lotto draws, Wednesdays and Saturdays back from Sat, Dec 19, 2026, as
// `variant`.
std::vector<results::Draw> LottoDraws(int n, std::string_view variant = "") {
  using namespace std::chrono;
  std::vector<results::Draw> draws;
  sys_days day = sys_days(year(2026) / December / 19);
  for (int i = 0; i < n; ++i) {
    const year_month_day ymd(day);
    char iso[16];
    std::snprintf(iso, sizeof iso, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    results::Draw d;
    d.date = iso;
    d.date_iso = iso;
    for (int k = 0; k < 6; ++k) d.numbers.push_back(std::to_string(1 + (i * 7 + k * 8) % 53));
    d.variant = std::string(variant);
    draws.push_back(d);
    day -= days(weekday(day) == Saturday ? 3 : 4);
  }
  return draws;
}

// An archive of 120 Lotto draws and 40 Double Play draws.
std::string LottoArchive(const TempDir& dir) {
  const std::string path = dir / "draws.sqlite3";
  archive::Archive a(path);
  const results::Game& lotto = *results::FindGame("Lotto");
  a.Keep(lotto, LottoDraws(120), "pages");
  a.Keep(lotto, LottoDraws(40, results::kDoublePlay), "pages");
  return path;
}

TEST(WebArchivePages, DoublePlayIsListedApartAndTheHistoryCountsWhatTheStatisticsCount) {
  TempDir dir;
  const std::string path = LottoArchive(dir);
  const auto history = web::ArchivePage(path, ArchiveQuery{ArchiveView::History, "Lotto", "", "", 0});
  const auto stats = web::ArchivePage(path, ArchiveQuery{ArchiveView::Stats, "Lotto", "", "", 0});
  ASSERT_EQ(history.status, 200);
  ASSERT_EQ(stats.status, 200);
  EXPECT_THAT(history.html, HasSubstr("<h2>120 draws kept</h2>"));
  EXPECT_THAT(history.html, HasSubstr("<h2>Florida Lotto Double Play: 40 draws kept</h2>"));
  EXPECT_THAT(stats.html, HasSubstr("<p>120 draws kept from "));
  EXPECT_THAT(history.html, HasSubstr("Page 1 of 3"));
  EXPECT_EQ(Count(history.html, "<tr><td>"), 50 + 40);
  // The chart: one row a number of 1..53, each labelled.
  EXPECT_EQ(Count(stats.html, "<rect"), 53);
  EXPECT_EQ(Count(stats.html, "text-anchor=\"end\""), 53);
}

TEST(WebArchivePages, AHistoryPageShowsItsOwnDrawsAndOnePastTheLastIsTheLast) {
  TempDir dir;
  const std::string path = LottoArchive(dir);
  std::size_t pages = 0;
  const auto last = web::ArchivePage(path, ArchiveQuery{ArchiveView::History, "Lotto", "", "", 2}, &pages);
  EXPECT_EQ(pages, 3u);
  EXPECT_EQ(Count(last.html, "<tr><td>"), 20);  // the main draws' last 20; the Double Play draws all on page 1
  EXPECT_THAT(last.html, HasSubstr("Page 3 of 3"));
  EXPECT_THAT(last.html, Not(HasSubstr("Older")));
  EXPECT_EQ(web::ArchivePage(path, ArchiveQuery{ArchiveView::History, "Lotto", "", "", 99}).html, last.html);
  // A range: the dates' own draws.
  const auto december = web::ArchivePage(path,
                                         ArchiveQuery{ArchiveView::History, "Lotto", "2026-12-01", "2026-12-31", 0});
  EXPECT_THAT(december.html, HasSubstr("<h2>6 draws kept</h2>"));
  EXPECT_THAT(december.html, HasSubstr("Sat, Dec 19, 2026"));
}

TEST(WebArchivePages, APageNumberOrARangeIsReadAsTheCommandLineReadsIt) {
  struct Case {
    const char* from;
    const char* to;
    std::optional<std::string> fault;
  };
  const Case cases[] = {
      {"", "", std::nullopt},
      {"2026-12-01", "", std::nullopt},
      {"2026-12-01", "2026-12-01", std::nullopt},
      {"2026-13-01", "", "--from needs a date as YYYY-MM-DD, not \"2026-13-01\""},
      {"", "yesterday", "--to needs a date as YYYY-MM-DD, not \"yesterday\""},
      {"2026-02-30", "", "--from needs a date as YYYY-MM-DD, not \"2026-02-30\""},
      {"2026-12-10", "2026-12-01", "--from 2026-12-10 is after --to 2026-12-01"},
  };
  for (const auto& c : cases) EXPECT_EQ(web::RangeFault(c.from, c.to), c.fault) << c.from << " " << c.to;
  const std::pair<std::optional<std::string>, std::size_t> pages[] = {
      {std::nullopt, 0}, {"", 0}, {"1", 0}, {"3", 2}, {"0", 0}, {"-2", 0}, {"2x", 0}, {"99999999999999999999", 0}};
  for (const auto& [text, index] : pages) EXPECT_EQ(web::PageIndex(text), index) << text.value_or("(none)");
}

// The pages served: a bad range refused (400, its reason), never queued; a
// page past the last and a page that is no number served as the last and the
// first.
TEST(WebArchivePages, TheServerRefusesABadRangeAndServesEveryPageNumber) {
  TempDir dir;
  const std::string path = LottoArchive(dir);
  testing_support::ServeProcess serve(
      {"--archive", path, "--florida-base", "http://127.0.0.1:9", "--illinois-base", "http://127.0.0.1:9"});
  ASSERT_FALSE(serve.base().empty());
  httplib::Client c("127.0.0.1", serve.port());
  c.set_read_timeout(30, 0);
  const auto bad = c.Get("/Lotto/history?from=2026-13-01");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  EXPECT_THAT(bad->body, HasSubstr("--from needs a date as YYYY-MM-DD, not &quot;2026-13-01&quot;"));
  const auto after = c.Get("/Lotto/stats?from=2026-12-10&to=2026-12-01");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 400);
  EXPECT_THAT(after->body, HasSubstr("--from 2026-12-10 is after --to 2026-12-01"));
  // The range form sends empty fields: no bound.
  const auto empty = c.Get("/Lotto/history?from=&to=");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->status, 200);
  EXPECT_THAT(empty->body, HasSubstr("<h2>120 draws kept</h2>"));
  const auto third = c.Get("/Lotto/history?page=3"), far = c.Get("/Lotto/history?page=4000");
  const auto first = c.Get("/Lotto/history?page=x%27");
  ASSERT_TRUE(third && far && first);
  EXPECT_EQ(far->body, third->body);
  EXPECT_EQ(first->body, empty->body);
  // Garbage ranges from one client, many at once: each refused, none busy.
  std::vector<std::thread> clients;
  std::vector<int> statuses(40, 0);
  for (std::size_t i = 0; i < statuses.size(); ++i)
    clients.emplace_back([&, i] {
      httplib::Client one("127.0.0.1", serve.port());
      one.set_read_timeout(30, 0);
      if (auto r = one.Get("/Lotto/stats?from=x" + std::to_string(i))) statuses[i] = r->status;
    });
  for (auto& t : clients) t.join();
  EXPECT_THAT(statuses, testing::Each(400));
}

// A server told to keep no archive says so on the archive's pages.
TEST(WebArchivePages, AServerWithoutAnArchiveSaysSo) {
  testing_support::ServeProcess serve(
      {"--no-archive", "--florida-base", "http://127.0.0.1:9", "--illinois-base", "http://127.0.0.1:9"});
  ASSERT_FALSE(serve.base().empty());
  httplib::Client c("127.0.0.1", serve.port());
  c.set_read_timeout(30, 0);
  for (const char* page : {"/Lotto/history", "/Lotto/stats"}) {
    const auto r = c.Get(page);
    ASSERT_TRUE(r) << page;
    EXPECT_EQ(r->status, 404) << page;
    EXPECT_THAT(r->body, HasSubstr("This server keeps no archive of draws.")) << page;
  }
}

}  // namespace

namespace {

// What the archive pages' waiting slots and the connections are counted
// with: one client address holds at most its share, the others keep theirs.
TEST(WebShares, OneAddressHoldsAtMostItsShareAndLeavesTheRestToOthers) {
  web::Shares s(5, 2);
  EXPECT_TRUE(s.Take("10.0.0.1"));
  EXPECT_TRUE(s.Take("10.0.0.1"));
  EXPECT_FALSE(s.Take("10.0.0.1"));  // its share is taken
  EXPECT_TRUE(s.Take("10.0.0.2"));
  EXPECT_TRUE(s.Take("10.0.0.2"));
  EXPECT_TRUE(s.Take("10.0.0.3"));
  EXPECT_FALSE(s.Take("10.0.0.3"));  // all five are taken
  s.Give("10.0.0.1");
  EXPECT_TRUE(s.Take("10.0.0.3"));
  EXPECT_FALSE(s.Take("10.0.0.1"));
}

}  // namespace
