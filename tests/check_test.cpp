// lottery --check through the real program, against loopback servers serving
// copies of the sample pages with one fault or another.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <sstream>

#include "engine/text.h"
#include "tests/support/loopback_site.h"
#include "tests/support/raw_server.h"
#include "tests/support/refused_port.h"
#include "tests/support/screen_run.h"
#include "tests/support/temp_dir.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing_support::LoopbackSite;
using testing_support::RawServer;
using testing_support::ReadSourceFile;
using testing_support::RunProgram;
using testing_support::ServeSamplePages;
using Json = nlohmann::ordered_json;

// The order matters: the JSON test compares the models with this list index by index. Parse also
// takes a printed line as a screen's row only if its first word is in here. Some summaries spell
// the count out ("10 of 10", "9 of 10"), so a change in the list's length has to reach those
// strings too.
const std::vector<std::string> kGames = {"PowerBall", "MegaMillionsResults",
                                         "Lotto",     "JackpotTriplePlay",
                                         "Cash4Life", "Fantasy5",
                                         "Pick2",     "Pick3",
                                         "Pick4",     "Pick5"};

// A closing newline adds no empty last line: "a\nb\n" gives two lines. Empty text gives an empty
// vector, on which front() and back() are not allowed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The printed table: screen -> its row, and the lines in order.
struct Table {
  // Keyed by the name exactly as kGames spells it. The heading, the summary and indented lines
  // stay out of here and are found only in lines.
  std::map<std::string, std::string> rows;
  std::vector<std::string> lines;
  // Returns the second word of the row only, so "page changed" comes back as "page" and "cannot
  // connect" as "cannot". A screen without a row makes at() throw, which is why tests check the
  // rows before they ask.
  std::string status(const std::string& screen) const {
    std::istringstream in(rows.at(screen));
    std::string name, word;
    in >> name >> word;
    return word;
  }
};

Table Parse(const std::string& out) {
  Table t;
  t.lines = Lines(out);
  for (const auto& l : t.lines) {
    // Without a space, find gives npos and substr takes the whole line. An indented line gives an
    // empty word, which matches no game.
    const std::string first = l.substr(0, l.find(' '));
    // The comparison is exact in case. A second line that starts with the same name would replace
    // the first in rows, while lines keeps both.
    if (std::find(kGames.begin(), kGames.end(), first) != kGames.end()) t.rows[first] = l;
  }
  return t;
}

// Sends both bases to one loopback server, which is enough while no screen needs a server of its
// own. Tests that want one base to fail spell the flags out instead.
std::vector<std::string> SiteFlags(const std::string& base) {
  return {"--florida-base", base, "--illinois-base", base, "--http-timeout", "5"};
}

// The first list is taken by value, so a caller can keep its own and extend it again for the next
// run.
std::vector<std::string> Args(std::vector<std::string> a, const std::vector<std::string>& more) {
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

TEST(Check, EverySampleScreenIsOkAtOnce) {
  const auto run = RunProgram({"--sample", "--check"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const Table t = Parse(run.out);
  // Stops the test here if a row is missing, since the loop below looks up each game with at().
  ASSERT_EQ(t.rows.size(), kGames.size()) << run.out;
  for (const auto& g : kGames) EXPECT_EQ(t.status(g), "ok") << t.rows.at(g);
  EXPECT_THAT(t.lines.front(), StartsWith("screen"));
  EXPECT_THAT(t.lines.back(), StartsWith("10 of 10 screens ok"));
  EXPECT_EQ(run.err, "");

  const auto json = RunProgram({"--sample", "--check", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const Json models = Json::parse(json.out);
  ASSERT_TRUE(models.is_array());
  ASSERT_EQ(models.size(), kGames.size());
  for (std::size_t i = 0; i < kGames.size(); ++i) {
    EXPECT_EQ(models[i]["schema"], 1);
    EXPECT_EQ(models[i]["screen"], kGames[i]);  // the menu's order
    EXPECT_EQ(models[i]["status"], "ok");
    EXPECT_FALSE(models[i]["latest"].empty());
  }

  const auto quiet = RunProgram({"--sample", "--check", "--quiet"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, "");
}

TEST(Check, APageWithoutAMarkerFailsAloneAndNamesIt) {
  LoopbackSite site;
  ServeSamplePages(site, {"fantasy5"});
  // Only the marker's text differs from the sample page, so the failure has to come from the
  // missing marker and not from a failed download.
  site.Page("/fantasy5", engine::text::ReplaceAll(ReadSourceFile("data/sample-site/fantasy5.html"), "gamePageBalls",
                                                  "ballsRedesigned"));
  const auto run = RunProgram(Args({"--check"}, SiteFlags(site.base())));
  EXPECT_EQ(run.status, 1) << run.err;
  const Table t = Parse(run.out);
  ASSERT_EQ(t.rows.size(), kGames.size()) << run.out;
  for (const auto& g : kGames) {
    if (g == "Fantasy5") continue;
    EXPECT_EQ(t.status(g), "ok") << t.rows.at(g);
  }
  EXPECT_THAT(t.rows.at("Fantasy5"), HasSubstr(" page changed "));
  EXPECT_THAT(t.rows.at("Fantasy5"), HasSubstr("the Fantasy 5 page no longer has \"gamePageBalls\""));
  // Cuts the summary at " (" and compares the rest as a whole. A prefix match would let a second
  // kind of failure, added after "1 page changed", slip through.
  EXPECT_EQ(t.lines.back().substr(0, t.lines.back().find(" (")), "9 of 10 screens ok; 1 page changed");

  // The models follow the order of the names on the command line, not the menu's: Lotto stands
  // before Fantasy5 in kGames, yet here Fantasy5 comes first.
  const auto json = RunProgram(Args({"--check", "--json", "fantasy5", "lotto"}, SiteFlags(site.base())));
  EXPECT_EQ(json.status, 1);
  const Json models = Json::parse(json.out);
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(models[0]["status"], "failed");
  EXPECT_EQ(models[0]["failure"]["kind"], "page changed");
  EXPECT_EQ(models[0]["failure"]["marker"], "gamePageBalls");
  EXPECT_EQ(models[1]["status"], "ok");

  // Quiet: the rows of the screens that are not ok, nothing else.
  const auto quiet = RunProgram(Args({"--check", "--quiet"}, SiteFlags(site.base())));
  EXPECT_EQ(quiet.status, 1);
  ASSERT_EQ(Lines(quiet.out).size(), 1u) << quiet.out;
  EXPECT_THAT(quiet.out, StartsWith("Fantasy5 "));

  // Verbose: the screen's own diagnostics under its row, and the memory line.
  const auto verbose = RunProgram(Args({"--check", "--verbose", "Fantasy5", "Pick2"}, SiteFlags(site.base())));
  const auto lines = Lines(verbose.out);
  const auto row = std::find_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.starts_with("Fantasy5 "); });
  // Both assertions come before row[1] is read: the first makes row + 1 valid, the second makes
  // sure there is a line under the row.
  ASSERT_NE(row, lines.end()) << verbose.out;
  ASSERT_NE(row + 1, lines.end());
  EXPECT_THAT(row[1], StartsWith("    lottery: "));
  EXPECT_THAT(verbose.out, HasSubstr("gamePageBalls"));
  EXPECT_THAT(verbose.err, HasSubstr("lottery: check: 2 screens in "));
  EXPECT_THAT(verbose.err, HasSubstr("peak memory"));
}

TEST(Check, DownloadFaultsGetTheirWordAndARedirectShowsWhereItLed) {
  // Declared at the top so that it lives through the run below, which counts on this port refusing
  // connections.
  const testing_support::RefusedPort refused;
  const int dead_port = refused.port();
  LoopbackSite site;
  ServeSamplePages(site, {"lotto", "pick2", "cash4Life"});
  // A redesigned site: the old address moves to a page with none of the markers.
  site.Handle("/lotto", [](const httplib::Request&, httplib::Response& res) {
    res.status = 301;
    res.set_header("Location", "/games/draw-games/lotto");
  });
  site.Page("/games/draw-games/lotto", "<html><body><div id=app></div></body></html>");
  // Unlike Lotto's, the target of this redirect gets no page in this test, so the run is expected
  // to end in a 404 and still name the address it was led to.
  site.Handle("/pick2", [](const httplib::Request&, httplib::Response& res) {
    res.status = 301;
    res.set_header("Location", "/retired/pick2");
  });
  site.Page("/cash4Life", "gone", 404);

  // The bases differ here: Florida's screens go to the site, while PowerBall, read from the
  // Illinois base, meets the refused port.
  const auto run = RunProgram({"--check", "--florida-base", site.base(), "--illinois-base",
                               "http://127.0.0.1:" + std::to_string(dead_port), "Lotto", "Pick2", "Cash4Life",
                               "PowerBall", "Pick3"});
  EXPECT_EQ(run.status, 1);
  const Table t = Parse(run.out);
  struct Case {
    // The status field holds just the first word of the printed status, because that is what
    // Table::status returns. The full wording is checked after the loop.
    std::string screen, status, reason;
  };
  for (const Case& c : std::vector<Case>{
           {"Lotto", "page", "now leads to " + site.base() + "/games/draw-games/lotto"},
           {"Pick2", "HTTP", "now leads to " + site.base() + "/retired/pick2"},
           {"Cash4Life", "HTTP", "answered HTTP 404 for the Cash4Life page"},
           {"PowerBall", "cannot", "cannot connect to 127.0.0.1:" + std::to_string(dead_port)},
           {"Pick3", "ok", ""},
       }) {
    ASSERT_TRUE(t.rows.contains(c.screen)) << run.out;
    EXPECT_EQ(t.status(c.screen), c.status) << t.rows.at(c.screen);
    EXPECT_THAT(t.rows.at(c.screen), HasSubstr(c.reason));
  }
  EXPECT_THAT(t.rows.at("Lotto"), HasSubstr(" page changed "));
  EXPECT_THAT(t.rows.at("Pick2"), HasSubstr(" HTTP 404 "));
  EXPECT_THAT(t.rows.at("Cash4Life"), HasSubstr(" HTTP 404 "));
  EXPECT_THAT(t.rows.at("PowerBall"), HasSubstr(" cannot connect "));
  // Failures are grouped by their status: Pick2, after its redirect, and Cash4Life, answered
  // directly, together make "2 HTTP 404". With one ok, one changed and one refused that adds up to
  // the five screens named.
  EXPECT_THAT(t.lines.back(), StartsWith("1 of 5 screens ok; 1 page changed, 2 HTTP 404, 1 cannot connect"));
}

TEST(Check, AStalledServerIsEndedByTheTimeOut) {
  // The handler does nothing but wait for the hang-up, so it is the program's own limit that has
  // to end each run below.
  RawServer stalled(
      [](int fd, const std::string&, const std::atomic<bool>& stopping) { RawServer::WaitForHangUp(fd, stopping); });
  LoopbackSite site;
  ServeSamplePages(site);
  {  // the screen's --timeout runs out while it still waits
    // Only the Florida base stalls. PowerBall comes from the working site and has to stay ok, so
    // one stuck screen must not spoil another's result.
    const auto run = RunProgram({"--check", "--timeout", "1", "--florida-base", stalled.base(), "--illinois-base",
                                 site.base(), "Lotto", "PowerBall"});
    EXPECT_EQ(run.status, 1);
    const Table t = Parse(run.out);
    ASSERT_EQ(t.rows.size(), 2u) << run.out;
    EXPECT_THAT(t.rows.at("Lotto"), HasSubstr(" timed out "));
    EXPECT_THAT(t.rows.at("Lotto"), HasSubstr("the Florida Lotto screen was still loading after 1.00 s"));
    EXPECT_EQ(t.status("PowerBall"), "ok");
  }
  {  // the download's own limit
    // No --timeout is given, so the limit under test is the half second for the download. The kind
    // is the same "timed out" as for the screen's limit.
    const auto run = RunProgram(
        {"--check", "--http-timeout", "0.5", "--florida-base", stalled.base(), "--json", "Pick4"});
    EXPECT_EQ(run.status, 1);
    const Json models = Json::parse(run.out);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0]["failure"]["kind"], "timed out");
  }
}

TEST(Check, NamesPickScreensInAnyCaseAndUnknownNamesAreRefused) {
  // Four names but three screens: "pick3" and "PICK3" are the same one and must be checked once.
  // "Mega Millions" shows that the spaced title finds MegaMillionsResults.
  const auto run = RunProgram({"--sample", "--check", "pick3", "Mega Millions", "PICK3", "powerball"});
  EXPECT_EQ(run.status, 0) << run.err;
  const Table t = Parse(run.out);
  EXPECT_EQ(t.rows.size(), 3u) << run.out;
  EXPECT_TRUE(t.rows.contains("Pick3") && t.rows.contains("MegaMillionsResults") && t.rows.contains("PowerBall"));
  EXPECT_THAT(t.lines.back(), StartsWith("3 of 3 screens ok"));

  // Pick2 is a valid name whose download would fail. Status 2, with the name error first on
  // stderr, shows that one unknown name refuses the whole run instead of yielding a failed check
  // with status 1.
  const testing_support::RefusedPort refused;
  for (const std::string name : {"Lottery", "MainMenu", ""}) {
    const auto bad = RunProgram({"--check", "--florida-base", refused.base(), "Pick2", name});
    EXPECT_EQ(bad.status, 2) << name;
    EXPECT_EQ(bad.out, "");
    EXPECT_THAT(bad.err, StartsWith("lottery: no game screen named \"" + name + "\""));
  }
}

}  // namespace

namespace {

// Under auto, a screen whose pages fail while the service stands in is
// served (exit 0), and the check says so: in the table, in the summary and
// with --quiet, which a cron job watching the pages reads.
TEST(Check, PagesThatFailWhileTheServiceStandsInAreTold) {
  const testing_support::RefusedPort refused;
  // The refused Florida base is given along with --sample, so Lotto's pages fail while its service
  // can still answer, and PowerBall is left untouched.
  const std::vector<std::string> args = {"--check", "--sample", "--florida-base", refused.base(), "Lotto", "PowerBall"};
  const auto run = RunProgram(args);
  EXPECT_EQ(run.status, 0) << run.err;
  const auto lines = Lines(run.out);
  // Lotto's pages and service; Powerball's pages, New York's data and Texas's files.
  ASSERT_EQ(lines.size(), 7u) << run.out;
  // Of the seven lines, index 0 is the heading, 1 and 2 are Lotto's, 3 to 5 Powerball's, and 6 is
  // the summary.
  EXPECT_THAT(lines[1], StartsWith("Lotto ")) << run.out;
  EXPECT_THAT(lines[1], HasSubstr(" cannot connect "));
  EXPECT_THAT(lines[2], HasSubstr(" florida-api   the service stood in for the pages"));
  EXPECT_THAT(lines[6], StartsWith("2 of 2 screens ok, 1 of them by the service standing in for the pages ("));

  // The exit status is 0, yet Lotto's row is still printed. PowerBall, with nothing to tell, is
  // left out, and the note about the service moves to the end of Lotto's line.
  const auto quiet = RunProgram(Args(args, {"--quiet"}));
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  ASSERT_EQ(Lines(quiet.out).size(), 1u) << quiet.out;
  EXPECT_THAT(quiet.out, StartsWith("Lotto "));
  EXPECT_THAT(quiet.out, HasSubstr("cannot connect to 127.0.0.1:" + std::to_string(refused.port())));
  EXPECT_THAT(quiet.out, HasSubstr("; the service stood in for the pages\n"));

  const auto json = RunProgram(Args(args, {"--quiet", "--json"}));
  EXPECT_EQ(json.status, 0) << json.err;
  const Json models = Json::parse(json.out);
  ASSERT_EQ(models.size(), 1u);
  EXPECT_EQ(models[0]["screen"], "Lotto");
  EXPECT_EQ(models[0]["source"], "florida-api");
}

// A draw this check reads with other numbers than the archive holds (the
// lottery published it again) is a row of this check, and the exit status
// is 1, as for roads that disagree; the next check lists it under the table.
TEST(Check, ADrawReadWithOtherNumbersThanTheArchiveHoldsIsToldInThatCheck) {
  testing_support::TempDir dir;
  // All the runs in this test share this one archive, and each builds on what the ones before it
  // stored, so their order can't be changed.
  const std::string archive = (dir.path / "draws.sqlite3").string();
  LoopbackSite site;
  ServeSamplePages(site, {"lotto"});
  const std::string page = ReadSourceFile("data/sample-site/lotto.html");
  // The page as published, changed between the checks.
  std::mutex lock;
  // Read by the server's handler and rewritten by the test between runs, hence the lock on both
  // sides.
  std::string published = page;
  const auto publish = [&](const std::string& sixth) {
    const std::lock_guard hold(lock);
    // Starts from the untouched page each time, not from what was published last. After
    // publish("47") the text with 46 would be gone, and publish("48") would change nothing.
    published = engine::text::ReplaceAll(page, "title=\"Number 6\">46<", "title=\"Number 6\">" + sixth + "<");
  };
  site.Handle("/lotto", [&](const httplib::Request&, httplib::Response& res) {
    const std::lock_guard hold(lock);
    res.set_content(published, "text/html");
  });
  const std::vector<std::string> args = Args({"--check", "Lotto", "--source", "pages", "--archive", archive},
                                             SiteFlags(site.base()));
  // Fills the archive with the draw as first published, sixth number 46. Without this run the next
  // one would have nothing to disagree with.
  const auto first = RunProgram(args);
  ASSERT_EQ(first.status, 0) << first.out << first.err;

  publish("47");
  const auto again = RunProgram(args);
  EXPECT_EQ(again.status, 1) << again.out << again.err;
  const auto lines = Lines(again.out);
  ASSERT_GE(lines.size(), 4u) << again.out;
  // The screen's own row still says ok, as the page was read without trouble. The dispute has a
  // row of its own, and the summary counts the screen as not ok: "0 of 1".
  EXPECT_THAT(lines[1], testing::MatchesRegex("Lotto +ok .*"));
  EXPECT_THAT(lines[2],
              testing::MatchesRegex(" +disputed +Sat, Dec 19, 2026: the archive holds 3 15 20 22 43 46 .*\\(pages\\), "
                                    "this check read 3 15 20 22 43 47 .*\\(pages\\)"));
  EXPECT_THAT(lines[3], StartsWith("0 of 1 screen ok; 1 disputed ("));
  // No longer new: listed under the table of the next check.
  const auto later = RunProgram(args);
  // The page still shows 47, which the archive now holds beside 46, so this run reads nothing new
  // and ends with 0.
  EXPECT_EQ(later.status, 0);
  EXPECT_THAT(later.out, HasSubstr("came back with other numbers (disputed"));

  // With --json, the screen's model lists it; --quiet shows that screen.
  publish("48");
  const auto json = RunProgram(Args(args, {"--json", "--quiet"}));
  EXPECT_EQ(json.status, 1) << json.out;
  const Json models = Json::parse(json.out);
  ASSERT_EQ(models.size(), 1u);
  const Json& disputed = models[0]["disputed"];
  ASSERT_EQ(disputed.size(), 1u) << json.out;
  EXPECT_EQ(disputed[0]["read"]["date_iso"], "2026-12-19");
  EXPECT_EQ(disputed[0]["read"]["numbers"].back(), "48");
  // The earlier runs left two versions in the archive, ending in 46 and 47. The 48 just read is
  // listed apart, under "read".
  EXPECT_EQ(disputed[0]["archive"].size(), 2u);
}

}  // namespace
