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
    std::vector<std::string> a = {"--sync", "MegaMillionsResults", "Pick3", "--archive", path,
                                  "--ny-data-base", site.base(), "--florida-api-base", site.base()};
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
    *sound = sqlite3_step(s) == SQLITE_ROW && std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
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
  const auto history = RunProgram({"--history", "Mega Millions", "--archive", f.path, "--json", "--from", "2025-04-01",
                                   "--to", "2025-04-11"});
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
    ASSERT_EQ(RunProgram({"--headless", "--screen", game, "--sample", "--source", "live", "--archive", screens}).status, 0);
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
      out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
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
    if (version.ends_with("|[]")) EXPECT_EQ(it->second.substr(0, it->second.rfind('|')), version.substr(0, version.rfind('|'))) << key;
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
    ASSERT_EQ(RunProgram({"--headless", "--screen", game, "--sample", "--source", "live", "--archive", f.path}).status, 0)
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
    const std::vector<std::string> args = {"--sync", "MegaMillionsResults", "--archive", f.path,
                                           "--ny-data-base", f.site.base()};
    std::set<std::string> expected;
    for (std::size_t i = 0; i < rows; ++i) expected.insert("MegaMillionsResults|" + f.service.mega_millions()[i].iso + "|");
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
    EXPECT_THAT(run.err, ::testing::StartsWith("lottery: archive " + file + "/draws.sqlite3: cannot be created")) << game;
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

}  // namespace
