// --sync against a loopback copy of the services' whole history: every draw
// kept, a second sync adds none, and a sync killed at random moments leaves a
// sound file with every committed draw, which the next sync completes.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "engine/text.h"
#include "tests/support/history_service.h"
#include "tests/support/screen_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunProgram;

std::chrono::sys_days Today() { return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()); }

struct Fixture {
  testing_support::LoopbackSite site;
  testing_support::HistoryService service{Today()};
  fs::path dir;
  std::string path;
  Fixture() {
    service.Mount(site);
    dir = fs::temp_directory_path() / ("lottery-sync-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "draws.sqlite3").string();
  }
  ~Fixture() { fs::remove_all(dir); }
  std::vector<std::string> Args(std::vector<std::string> extra = {}) const {
    std::vector<std::string> a = {"--sync",    "MegaMillionsResults", "Pick3",    "--archive", path, "--ny-data-base",
                                  site.base(), "--florida-api-base",  site.base()};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  }
};

// game|date|time of every kept draw; "integrity" failing is a key of its own.
std::set<std::string> Kept(const std::string& path, bool* sound = nullptr) {
  std::set<std::string> keys;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return keys;
  }
  sqlite3_stmt* s = nullptr;
  if (sound) {
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    *sound = sqlite3_step(s) == SQLITE_ROW &&
             std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
    sqlite3_finalize(s);
  }
  if (sqlite3_prepare_v2(db, "SELECT game || '|' || date || '|' || time FROM draws", -1, &s, nullptr) == SQLITE_OK)
    while (sqlite3_step(s) == SQLITE_ROW) keys.insert(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  sqlite3_close(db);
  return keys;
}

std::set<std::string> Expected(const testing_support::HistoryService& service) {
  std::set<std::string> keys;
  for (const auto& d : service.mega_millions()) keys.insert("MegaMillionsResults|" + d.iso + "|");
  for (const auto& d : service.pick3()) keys.insert("Pick3|" + d.iso + "|" + d.time);
  return keys;
}

TEST(Sync, FillsTheArchiveWithTheWholeHistoryAndASecondSyncAddsNothing) {
  Fixture f;
  const auto first = RunProgram(f.Args());
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(Kept(f.path), Expected(f.service));
  EXPECT_GT(f.service.mega_millions().size(), 2400u);  // pages of a thousand rows: three of them
  // Not a terminal: plain progress lines, one a page or window.
  EXPECT_THAT(first.err, ::testing::HasSubstr("lottery: sync: Mega Millions: "));
  EXPECT_EQ(first.err.find('\r'), std::string::npos);
  const auto second = RunProgram(f.Args());
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_THAT(second.out, ::testing::HasSubstr(": 0 new"));
  EXPECT_EQ(Kept(f.path), Expected(f.service));
  // The draws come back as history, in the model's shape.
  const auto history = RunProgram(
      {"--history", "Mega Millions", "--archive", f.path, "--json", "--from", "2025-04-01", "--to", "2025-04-11"});
  const auto j = nlohmann::json::parse(history.out);
  ASSERT_EQ(j["draws"].size(), 4u);  // Tue 1st, Fri 4th, Tue 8th, Fri 11th, newest first
  EXPECT_EQ(j["draws"][0]["date_iso"], "2025-04-11");
  EXPECT_EQ(j["draws"][0]["source"], "ny-open-data");
  EXPECT_TRUE(j["draws"][2]["multiplier"].is_object());  // the Megaplier up to 2025-04-04
  EXPECT_TRUE(j["draws"][1]["multiplier"].is_null());
}

// What a sync keeps of a draw is what a screen keeps of it: the same
// numbers, extra values and prize rows, in the same form.
TEST(Sync, KeepsADrawAsAScreenReadingTheServiceKeepsIt) {
  Fixture f;
  const std::string screens = (f.dir / "screens.sqlite3").string();
  const std::vector<std::string> games = {"Lotto", "Pick3"};
  std::vector<std::string> sync = {"--sync", "--sample", "--archive", f.path};
  sync.insert(sync.begin() + 1, games.begin(), games.end());
  ASSERT_EQ(RunProgram(sync).status, 0);
  for (const auto& game : games)
    ASSERT_EQ(RunProgram({"--headless", "--screen", game, "--sample", "--source", "live", "--archive", screens}).status,
              0);
  const auto rows = [](const std::string& path) {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT d.game || '|' || d.date || '|' || d.time || '|' || d.variant, v.numbers || '|' || "
                       "ifnull(v.bonus_name, '-') || '|' || ifnull(v.bonus, '-') || '|' || "
                       "ifnull(v.multiplier_name, '-') || '|' || ifnull(v.multiplier, '-') || '|' || v.prizes "
                       "FROM draws d JOIN versions v ON v.draw = d.id",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
      out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = reinterpret_cast<const char*>(
          sqlite3_column_text(s, 1));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
  };
  const auto synced = rows(f.path), shown = rows(screens);
  ASSERT_FALSE(shown.empty());
  for (const auto& [key, version] : shown) {
    const auto it = synced.find(key);
    ASSERT_NE(it, synced.end()) << key;
    // A screen keeps prize rows of its latest draws only.
    if (version.ends_with("|[]"))
      EXPECT_EQ(it->second.substr(0, it->second.rfind('|')), version.substr(0, version.rfind('|'))) << key;
    else EXPECT_EQ(it->second, version) << key;
  }
}

// A screen reading a draw a sync kept finds it the same: one version, no
// dispute (the services write "03", the screens "3").
TEST(Sync, AScreenReadingSyncedDrawsFindsThemTheSame) {
  Fixture f;
  const std::vector<std::string> games = {"MegaMillionsResults", "PowerBall", "Lotto", "Pick3"};
  std::vector<std::string> sync = {"--sync", "--sample", "--archive", f.path};
  sync.insert(sync.begin() + 1, games.begin(), games.end());
  ASSERT_EQ(RunProgram(sync).status, 0);
  for (const auto& game : games)
    ASSERT_EQ(RunProgram({"--headless", "--screen", game, "--sample", "--source", "live", "--archive", f.path}).status,
              0)
        << game;
  sqlite3* db = nullptr;
  sqlite3_open_v2(f.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT (SELECT count(*) FROM draws WHERE disputed), (SELECT count(*) FROM versions), "
                     "(SELECT count(*) FROM draws), (SELECT count(*) FROM versions WHERE numbers GLOB '0[0-9]*' OR "
                     "numbers GLOB '* 0[0-9]*' OR bonus GLOB '0[0-9]*')",
                     -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 0);
  EXPECT_EQ(sqlite3_column_int(s, 1), sqlite3_column_int(s, 2));
  EXPECT_EQ(sqlite3_column_int(s, 3), 0);  // no number with a leading zero
  sqlite3_finalize(s);
  sqlite3_close(db);
}

TEST(Sync, SinceReadsOnlyThoseDays) {
  Fixture f;
  const std::string since = testing_support::HistoryService(Today()).pick3()[40].iso;  // 20 days back
  const auto run = RunProgram(f.Args({"--since", since}));
  ASSERT_EQ(run.status, 0) << run.err;
  for (const auto& key : Kept(f.path)) EXPECT_GE(key.substr(key.find('|') + 1, 10), since) << key;
  EXPECT_GE(Kept(f.path).size(), 40u);
}

TEST(Sync, AFailingServiceIsExitOneAndWhatWasReadIsKept) {
  Fixture f;
  auto args = f.Args();
  args[6] = "http://127.0.0.1:9";  // --ny-data-base: nothing there (a port ignored by every test)
  const auto run = RunProgram(args);
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, ::testing::HasSubstr("lottery: sync: the history of Mega Millions"));
  EXPECT_EQ(Kept(f.path).size(), f.service.pick3().size());
}

std::optional<std::string> SyncState(const std::string& path, const std::string& name) {
  sqlite3* db = nullptr;
  std::optional<std::string> value;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM sync_state WHERE name = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(s) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return value;
}

// New York's pages are asked for ahead; the ones past the end come back
// empty and are dropped. Whether the data set ends inside a page, at the end
// of one or just past it, the offset kept is the count of rows read, and the
// next sync reads exactly the rows the data set gained since.
TEST(Sync, PagesAskedForPastTheEndAreDroppedAndTheOffsetIsTheRowsRead) {
  for (const std::size_t rows : {999u, 1000u, 1001u, 2000u}) {
    Fixture f;
    const std::vector<std::string> args = {"--sync", "MegaMillionsResults", "--archive",
                                           f.path,   "--ny-data-base",      f.site.base()};
    std::set<std::string> expected;
    for (std::size_t i = 0; i < rows; ++i)
      expected.insert("MegaMillionsResults|" + f.service.mega_millions()[i].iso + "|");
    f.service.set_mega_millions_rows(rows);
    const auto first = RunProgram(args);
    ASSERT_EQ(first.status, 0) << rows << ": " << first.err;
    EXPECT_EQ(Kept(f.path), expected) << rows;
    EXPECT_EQ(SyncState(f.path, "ny-open-data/5xaw-6ayf/offset"), std::to_string(rows)) << rows;

    f.service.set_mega_millions_rows(static_cast<std::size_t>(-1));
    const auto second = RunProgram(args);
    ASSERT_EQ(second.status, 0) << rows << ": " << second.err;
    const std::size_t all = f.service.mega_millions().size();
    const std::string read = engine::text::Grouped(static_cast<long long>(all - rows));  // counts are grouped
    EXPECT_THAT(second.out, ::testing::HasSubstr("Read " + read + " draws")) << rows;
    EXPECT_THAT(second.out, ::testing::HasSubstr(read + " new, 0 already kept")) << rows;
    EXPECT_EQ(Kept(f.path).size(), all) << rows;
    EXPECT_EQ(SyncState(f.path, "ny-open-data/5xaw-6ayf/offset"), std::to_string(all)) << rows;
  }
}

// A new archive is made while the first pages are on their way: when it
// cannot be, that is the one line of the archive's fault and exit 1, as for
// an archive that fails before anything is asked for.
TEST(Sync, ANewArchiveThatCannotBeMadeIsOneLineAndExitOne) {
  Fixture f;
  const std::string file = (f.dir / "a-file").string();
  { std::ofstream(file) << "x"; }
  for (const char* game : {"MegaMillionsResults", "Pick3"}) {
    const auto run = RunProgram({"--sync", game, "--archive", file + "/draws.sqlite3", "--ny-data-base", f.site.base(),
                                 "--florida-api-base", f.site.base()});
    EXPECT_EQ(run.status, 1) << game;
    EXPECT_THAT(run.err, ::testing::StartsWith("lottery: archive " + file + "/draws.sqlite3: cannot be created"))
        << game;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << game << ": " << run.err;
    EXPECT_EQ(run.out, "") << game;
  }
}

// An archive that is there is opened beside libcurl's loading; when it is
// damaged, that is the one line of its fault and exit 1 before anything is
// asked for, with --since too, and the file is left as it was.
TEST(Sync, ADamagedArchiveIsOneLineAndExitOneBeforeAnyRequest) {
  Fixture f;
  { std::ofstream(f.path) << std::string(4096, 'x'); }
  for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--since", "2026-01-01"}}) {
    const auto run = RunProgram(f.Args(extra));
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, ::testing::StartsWith("lottery: archive " + f.path + ": is damaged"));
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_THAT(f.site.requests(), ::testing::IsEmpty());
  std::ifstream in(f.path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(4096, 'x'));
}

pid_t Start(const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0), ::dup2(null, 1), ::dup2(null, 2);
    std::vector<char*> argv{const_cast<char*>(LOTTERY_BINARY)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(LOTTERY_BINARY, argv.data());
    ::_exit(127);
  }
  return pid;
}

TEST(Sync, KilledAtRandomMomentsItLosesNothingCommittedAndTheNextSyncCompletesIt) {
  Fixture f;
  f.service.set_delay_ms(15);  // so that a kill lands between pages as well as inside them
  std::mt19937 random(42);
  std::set<std::string> before;
  for (int kill = 0; kill < 25; ++kill) {
    const pid_t pid = Start(f.Args());
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 120));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    bool sound = false;
    const auto now = Kept(f.path, &sound);
    if (!fs::exists(f.path)) continue;  // killed before the file was made
    EXPECT_TRUE(sound) << "kill " << kill;
    EXPECT_TRUE(std::includes(now.begin(), now.end(), before.begin(), before.end())) << "kill " << kill;
    before = now;
  }
  f.service.set_delay_ms(0);
  const auto done = RunProgram(f.Args());
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(Kept(f.path), Expected(f.service));
  EXPECT_THAT(RunProgram(f.Args()).out, ::testing::HasSubstr(": 0 new"));
}

namespace hostile {

using std::chrono::days;

std::string Iso(std::chrono::sys_days d) {
  const std::chrono::year_month_day ymd{d};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return buf;
}

std::string Row(const std::string& date, const std::string& numbers, const std::string& mega) {
  return "{\"draw_date\":\"" + date + "T00:00:00.000\",\"winning_numbers\":\"" + numbers + "\",\"mega_ball\":\"" +
         mega + "\"}";
}

// The file passes integrity_check and every version kept is a draw its game
// can have drawn: Mega Millions five different numbers of 1-75 and a Mega
// Ball of 1-52, Pick 3 three digits, no date before the game began or after
// tomorrow. Empty when so; else what is wrong.
std::string Unsound(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "does not open";
  std::string wrong;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
  if (sqlite3_step(s) != SQLITE_ROW || std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) != "ok")
    wrong += "integrity_check fails; ";
  sqlite3_finalize(s);
  const std::string tomorrow = Iso(Today() + days(1));
  sqlite3_prepare_v2(
      db, "SELECT d.game, d.date, v.numbers, ifnull(v.bonus, '') FROM draws d JOIN versions v ON v.draw = d.id", -1, &s,
      nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) {
    const std::string game = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    const std::string date = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    const std::string numbers = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
    const std::string bonus = reinterpret_cast<const char*>(sqlite3_column_text(s, 3));
    const bool mm = game == "MegaMillionsResults";
    std::set<int> seen;
    std::size_t count = 0;
    bool in_range = true;
    for (std::size_t at = 0; at < numbers.size();) {
      std::size_t used = 0;
      const int n = std::stoi(numbers.substr(at), &used);
      ++count;
      seen.insert(n);
      in_range = in_range && (mm ? n >= 1 && n <= 75 : n >= 0 && n <= 9);
      at += used;
      while (at < numbers.size() && numbers[at] == ' ') ++at;
    }
    const bool ok = date >= (mm ? "2002-05-17" : "1988-01-12") && date <= tomorrow && in_range &&
                    count == (mm ? 5u : 3u) && (!mm || seen.size() == 5) &&
                    (bonus.empty() || (mm ? std::stoi(bonus) >= 1 && std::stoi(bonus) <= 52 : std::stoi(bonus) <= 9));
    if (!ok) wrong += game + " " + date + " " + numbers + " + " + bonus + "; ";
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return wrong;
}

void SetState(const std::string& path, const std::string& name, const std::string& value) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO sync_state (name, value) VALUES (?1, ?2)", -1, &s, nullptr);
  sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 2, value.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_step(s);
  sqlite3_finalize(s);
  sqlite3_close(db);
}

std::size_t Requests(const testing_support::LoopbackSite& site, const std::string& part) {
  const auto all = site.requests();
  return static_cast<std::size_t>(
      std::count_if(all.begin(), all.end(), [&](const std::string& r) { return r.find(part) != std::string::npos; }));
}

// A service that sends the same rows for every offset ends the sync at the
// second page, and the offset saved is the rows of the one page read.
TEST(SyncHostile, AServiceThatIgnoresTheOffsetEndsTheSyncAndSavesOnlyWhatWasRead) {
  Fixture f;
  f.service.set_ignore_offset(true);
  const auto run = RunProgram({"--sync", "MegaMillionsResults", "--archive", f.path, "--ny-data-base", f.site.base()});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, ::testing::HasSubstr("lottery: sync: the history of Mega Millions from New York's open data "
                                            "stopped at "));
  EXPECT_THAT(run.err, ::testing::HasSubstr("not past the last one read"));
  EXPECT_LE(Requests(f.site, "5xaw-6ayf"), 6u);
  EXPECT_EQ(SyncState(f.path, "ny-open-data/5xaw-6ayf/offset"), "1000");
  EXPECT_EQ(Kept(f.path).size(), 1000u);
  EXPECT_EQ(Unsound(f.path), "");
  // Resumed against the same service: its first page is not past what was kept.
  const auto again = RunProgram(
      {"--sync", "MegaMillionsResults", "--archive", f.path, "--ny-data-base", f.site.base()});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(SyncState(f.path, "ny-open-data/5xaw-6ayf/offset"), "1000");
}

// Pages that go on with new dates past tomorrow: what is past tomorrow is
// left out, and the page of nothing else ends the sync.
TEST(SyncHostile, RowsPastTomorrowAreLeftOutAndEndTheSync) {
  Fixture f;
  f.service.set_endless(true);
  const auto run = RunProgram({"--sync", "MegaMillionsResults", "--archive", f.path, "--ny-data-base", f.site.base()});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, ::testing::HasSubstr("no row of the page is a draw of the game"));
  EXPECT_LE(Requests(f.site, "5xaw-6ayf"), 8u);
  // The real draws, and the endless ones (a day apart) up to tomorrow.
  int y = 0;
  unsigned m = 0, d = 0;
  std::sscanf(f.service.mega_millions().back().iso.c_str(), "%d-%u-%u", &y, &m, &d);
  const auto newest = std::chrono::sys_days(std::chrono::year(y) / std::chrono::month(m) / std::chrono::day(d));
  EXPECT_EQ(Kept(f.path).size(),
            f.service.mega_millions().size() + static_cast<std::size_t>((Today() + days(1) - newest).count()));
  EXPECT_EQ(Unsound(f.path), "");
}

// Rows no game can have drawn are left out, counted in the sync's lines;
// the rest of their page is kept.
TEST(SyncHostile, RowsThatBreakTheGamesRulesAreLeftOutAndCounted) {
  Fixture f;
  const auto& real = f.service.mega_millions();
  const std::string day = real[500].iso;  // a real day, read again with numbers no draw has
  // Where each goes among the rows, in this order (the two before the first
  // row move real[500] to 502).
  constexpr std::size_t kEnd = static_cast<std::size_t>(-1);
  const std::vector<std::pair<std::size_t, std::string>> bad = {
      {0, Row("0001-01-01", "01 02 03 04 05", "06")},
      {1, Row("1970-01-02", "01 02 03 04 05", "06")},
      {503, Row(day, "00 00 00 00 00", "01")},
      {504, Row(day, "99 98 97 96 95", "94")},
      {505, Row(day, "01 01 01 01 01", "01")},
      {506, Row(day, "01 02 03 04", "05")},
      {507, Row(day, "01 02 03 04 05", "0")},
      {kEnd, Row("3000-01-01", "01 02 03 04 05", "06")},
      {kEnd, Row("9999-12-31", "01 02 03 04 05", "06")},
  };
  for (const auto& [at, row] : bad) f.service.insert_mega_millions_row(at, row);
  const auto run = RunProgram({"--sync", "MegaMillionsResults", "--archive", f.path, "--ny-data-base", f.site.base()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, ::testing::HasSubstr(", 9 left out (no draw of the game)"));
  EXPECT_THAT(run.err, ::testing::HasSubstr("left out (no draw of the game)"));
  std::set<std::string> expected;
  for (const auto& d : real) expected.insert("MegaMillionsResults|" + d.iso + "|");
  EXPECT_EQ(Kept(f.path), expected);
  EXPECT_EQ(Unsound(f.path), "");
  // A page of nothing but such rows is a failure.
  Fixture g;
  for (std::size_t i = 0; i < bad.size(); ++i) g.service.insert_mega_millions_row(i, bad[i].second);
  g.service.set_mega_millions_rows(bad.size());
  const auto only = RunProgram({"--sync", "MegaMillionsResults", "--archive", g.path, "--ny-data-base", g.site.base()});
  EXPECT_EQ(only.status, 1);
  EXPECT_THAT(only.err, ::testing::HasSubstr("no row of the page is a draw of the game (9 left out)"));
  EXPECT_THAT(Kept(g.path), ::testing::IsEmpty());
  EXPECT_EQ(SyncState(g.path, "ny-open-data/5xaw-6ayf/offset"), std::nullopt);
}

// A service with a draw in every window however old: the walk back stops at
// the game's first draw, and says so.
TEST(SyncHostile, TheFloridaWalkStopsAtTheGamesFirstDraw) {
  Fixture f;
  f.service.set_every_window(true);
  const std::vector<std::string> args = {"--sync", "Pick3", "--archive", f.path, "--florida-api-base", f.site.base()};
  const auto run = RunProgram(args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, ::testing::HasSubstr("reached the game's first draw (1988-01-12)"));
  EXPECT_LE(Requests(f.site, "searchgames"), 100u);
  EXPECT_EQ(Unsound(f.path), "");
  EXPECT_EQ(SyncState(f.path, "florida-api/Pick3/oldest"), "1988-01-12");
  EXPECT_EQ(Unsound(f.path), "");
  // A second sync reads only the windows since.
  const std::size_t before = Requests(f.site, "searchgames");
  ASSERT_EQ(RunProgram(args).status, 0);
  EXPECT_LE(Requests(f.site, "searchgames") - before, 2u);
}

// A 400 for a window the service holds is no end of its history: exit 1,
// named, and the next sync (the service mended) goes on back from there.
TEST(SyncHostile, A400AwayFromTheFloridaLimitIsAFailure) {
  Fixture f;
  f.service.set_refuse_before(Today() - days(200));
  const std::vector<std::string> args = {"--sync", "Pick3", "--archive", f.path, "--florida-api-base", f.site.base()};
  const auto run = RunProgram(args);
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, ::testing::HasSubstr("lottery: sync: the history of Pick 3 from the Florida Lottery's "
                                            "draw-games service stopped at "));
  EXPECT_THAT(run.err, ::testing::HasSubstr("HTTP 400, for days the service holds"));
  EXPECT_EQ(SyncState(f.path, "florida-api/Pick3/end"), std::nullopt);
  EXPECT_EQ(Unsound(f.path), "");
  f.service.set_refuse_before({});
  const auto mended = RunProgram(args);
  EXPECT_EQ(mended.status, 0) << mended.err;
  EXPECT_EQ(Kept(f.path).size(), f.service.pick3().size());
}

// --since reads every window back to its day, whatever a sync saved: a
// stretch lost from the archive comes back.
TEST(SyncHostile, SinceReadsEveryWindowBackToItsDay) {
  Fixture f;
  const std::vector<std::string> args = {"--sync", "Pick3", "--archive", f.path, "--florida-api-base", f.site.base()};
  ASSERT_EQ(RunProgram(args).status, 0);
  const std::string from = Iso(Today() - days(400)), to = Iso(Today() - days(300));
  sqlite3* db = nullptr;
  sqlite3_open(f.path.c_str(), &db);
  const std::string sql = "DELETE FROM versions WHERE draw IN (SELECT id FROM draws WHERE date BETWEEN '" + from +
                          "' AND '" + to + "'); DELETE FROM draws WHERE date BETWEEN '" + from + "' AND '" + to + "';";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  ASSERT_LT(Kept(f.path).size(), f.service.pick3().size());
  ASSERT_EQ(RunProgram(args).status, 0);
  EXPECT_LT(Kept(f.path).size(), f.service.pick3().size());  // a plain sync trusts what it saved
  auto since = args;
  since.insert(since.end(), {"--since", Iso(Today() - days(450))});
  const auto run = RunProgram(since);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Kept(f.path).size(), f.service.pick3().size());
}

// Rows of one draw that differ inside one answer are versions of a dispute.
TEST(SyncHostile, RowsOfOneDrawThatDifferInOneAnswerAreADispute) {
  Fixture f;
  const auto& real = f.service.mega_millions();
  f.service.insert_mega_millions_row(101, Row(real[100].iso, "01 02 03 04 05", "06"));
  f.service.insert_mega_millions_row(101, Row(real[100].iso, "07 08 09 10 11", "12"));
  const auto yesterday = Today() - days(1);
  f.service.add_pick3_record(yesterday,
                             "{\"Id\":104,\"GameName\":\"PICK 3\",\"DrawDate\":\"" + Iso(yesterday).substr(5, 2) + "/" +
                                 Iso(yesterday).substr(8, 2) + "/" + Iso(yesterday).substr(0, 4) +
                                 " 12:00:00 AM\",\"DrawType\":\"MIDDAY\","
                                 "\"DrawNumbers\":[{\"NumberPick\":9,\"NumberType\":\"wn1\"},{\"NumberPick\":9,"
                                 "\"NumberType\":\"wn2\"},{\"NumberPick\":9,\"NumberType\":\"wn3\"}]}");
  const auto run = RunProgram(f.Args());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Kept(f.path), Expected(f.service));
  sqlite3* db = nullptr;
  sqlite3_open_v2(f.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT d.game || '|' || d.date || '|' || d.time, count(*) FROM draws d JOIN versions v ON "
                     "v.draw = d.id WHERE d.disputed GROUP BY d.id ORDER BY d.game",
                     -1, &s, nullptr);
  std::vector<std::string> disputed;
  while (sqlite3_step(s) == SQLITE_ROW)
    disputed.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + " " +
                       std::to_string(sqlite3_column_int(s, 1)));
  sqlite3_finalize(s);
  sqlite3_close(db);
  EXPECT_EQ(Unsound(f.path), "");
  EXPECT_EQ(disputed, (std::vector<std::string>{"MegaMillionsResults|" + real[100].iso + "| 3",
                                                "Pick3|" + Iso(yesterday) + "|midday 2"}));
}

// A saved position that does not read is no position: a note, and the
// history read from the start (the draws kept already seen again).
TEST(SyncHostile, ASavedPositionThatDoesNotReadIsNone) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ny-open-data/5xaw-6ayf/offset", "abc"},
      {"ny-open-data/5xaw-6ayf/offset", ""},
      {"ny-open-data/5xaw-6ayf/offset", "99999999999999999999"},
      {"ny-open-data/5xaw-6ayf/offset", "8017000"},
      {"ny-open-data/5xaw-6ayf/newest", "9999-12-31"},
      {"florida-api/Pick3/newest", "0000-00-00"},
      {"florida-api/Pick3/oldest", "2026-02-30"},
      {"florida-api/Pick3/newest", "abc"},
  };
  Fixture f;
  ASSERT_EQ(RunProgram(f.Args()).status, 0);
  for (const auto& [name, value] : cases) {
    hostile::SetState(f.path, name, value);
    const auto run = RunProgram(f.Args());
    EXPECT_EQ(run.status, 0) << name << "=" << value << ": " << run.err;
    EXPECT_THAT(run.err, ::testing::HasSubstr("\"" + value + "\") does not read")) << name << "=" << value;
    EXPECT_THAT(run.out, ::testing::HasSubstr(" 0 new")) << name << "=" << value;
    EXPECT_EQ(Kept(f.path), Expected(f.service)) << name << "=" << value;
    EXPECT_NE(SyncState(f.path, name), value) << name;
  }
  EXPECT_EQ(Unsound(f.path), "");
}

}  // namespace hostile

// Each game's progress lines count its own draws.
TEST(Sync, ProgressLinesCountEachGamesOwnDraws) {
  Fixture f;
  const auto run = RunProgram(f.Args());
  ASSERT_EQ(run.status, 0) << run.err;
  const auto last = [&](const std::string& game) {
    const auto at = run.err.rfind("lottery: sync: " + game + ": ");
    return at == std::string::npos ? "" : run.err.substr(at, run.err.find('\n', at) - at);
  };
  const auto grouped = [](std::size_t n) {
    std::string s = std::to_string(n);
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<std::size_t>(i), ",");
    return s;
  };
  EXPECT_THAT(last("Mega Millions"),
              ::testing::HasSubstr(": " + grouped(f.service.mega_millions().size()) + " draws read"));
  EXPECT_THAT(last("Pick 3"), ::testing::HasSubstr(": " + grouped(f.service.pick3().size()) + " draws read"));
}

TEST(Sync, ASinceAfterTodayHasNothingToReadYet) {
  Fixture f;
  const auto run = RunProgram(f.Args({"--since", hostile::Iso(Today() + std::chrono::days(30))}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, ::testing::HasSubstr("is after today: there is nothing to read yet"));
  EXPECT_THAT(f.site.requests(), ::testing::IsEmpty());
}

}  // namespace
