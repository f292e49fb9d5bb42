// The archive's file: whole when no program has it open, readable when it
// may only be read, made by many programs at once, and a draw kept once
// whether a road gives its time of day or not.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "archive/archive.h"
#include "tests/support/archive_reads.h"
#include "tests/support/history_service.h"
#include "tests/support/screen_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::History;
using testing_support::RunProgram;
using testing_support::TempDir;

// Checks the archive's file from outside, by running the lottery program on it, and from inside,
// through archive::Archive and plain SQL. The helpers open their own SQLite connections, or copy
// the file without its -wal, to see what the file holds by itself. The program runs cover normal
// use, a stop by signal, a read-only file, ten programs at once and a file of another program. The
// remaining tests call Keep and History directly to check when two reads count as one draw and
// what the migration makes of older rows. Each test works in its own temporary folder.
const results::Game& G(const char* screen) { return *results::FindGame(screen); }

// One number a query of the file at `path` gives (-1 when it cannot be read).
std::int64_t Ask(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  std::int64_t n = -1;
  // Opened without the create flag, so a missing file gives -1 and is not made by the question.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      n = sqlite3_column_int64(s, 0);
    // A statement left open would make sqlite3_close refuse to close. When prepare failed s is
    // null, which finalize accepts.
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return n;
}

// Runs SQL text on the file; false when it fails.
bool Exec(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  // Unlike Ask, this makes the file when it is missing. sqlite3_exec runs the statements in turn
  // and stops at the first that fails.
  const bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                  sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// The draws a copy of the file alone holds (no -wal beside it).
std::int64_t DrawsOfTheFileAlone(const std::string& path) {
  // In a new folder the copy has no -wal next to it, so draws that had reached only the -wal are
  // missing from the count.
  TempDir copy;
  const std::string alone = copy / "draws.sqlite3";
  fs::copy_file(path, alone);
  return Ask(alone, "SELECT count(*) FROM draws");
}

// The ISO date serves as both the shown date and the sortable one. Leaving out the time makes the
// draw one read without a time of day.
results::Draw D(const std::string& iso, std::vector<std::string> numbers, std::optional<std::string> time = {}) {
  results::Draw d;
  d.date = iso;
  d.date_iso = iso;
  d.time = std::move(time);
  d.numbers = std::move(numbers);
  return d;
}

TEST(ArchiveFile, AfterEveryRunTheFileAloneHoldsEveryDraw) {
  const std::vector<std::vector<std::string>> runs = {
      {"--sample", "Lotto"},
      {"--sample", "--headless", "--screen", "Pick3", "--json"},
      {"--sample", "--sync", "Fantasy5"},
      {"--sample", "--ticket", "1 2 3 4 5 6", "Lotto"},
  };
  TempDir dir;
  const std::string path = dir / "draws.sqlite3";
  // The runs share one path: the first makes the archive, and the others open what earlier runs
  // left.
  for (const auto& args : runs) {
    SCOPED_TRACE(args[1] + " " + args.back());
    auto with = args;
    with.insert(with.end(), {"--archive", path});
    const auto run = RunProgram(with);
    // Looks only for the archive's own complaint, so other output on stderr does not fail the
    // test.
    EXPECT_EQ(run.err.find("lottery: archive"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(path + "-wal"));
    // The temporary Archive is destroyed at the end of this statement, so this connection is
    // closed before the file is copied below.
    const std::int64_t kept = archive::Archive(path).Count();
    EXPECT_GT(kept, 0);
    EXPECT_EQ(DrawsOfTheFileAlone(path), kept);
  }
}

TEST(ArchiveFile, ASyncStoppedBySignalKeepsWhatItReadInTheFileAlone) {
  testing_support::LoopbackSite site;
  testing_support::HistoryService service(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
  service.Mount(site);
  // The delay keeps the sync busy long enough for the signal to arrive in the middle of it; the
  // check that fewer draws were kept than the service has depends on that.
  service.set_delay_ms(40);
  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    const std::string path = dir / "draws.sqlite3";
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0), ::dup2(null, 1), ::dup2(null, 2);
      // execl returns only on failure. _exit then ends the child without running the destructors
      // it shares with the parent, which include the temporary folder's, and 127 fails the exit
      // status check.
      const std::string base = site.base();
      ::execl(LOTTERY_BINARY, LOTTERY_BINARY, "--sync", "Pick3", "--archive", path.c_str(), "--florida-api-base",
              base.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Stopped once it kept a window of draws (the first commit after the
    // file was made is written to the -wal).
    const auto committed = [&] {
      std::error_code ec;
      return fs::exists(path + "-wal", ec) && fs::file_size(path + "-wal", ec) > 0;
    };
    // Waits at most 2000 times 5 ms, about ten seconds, then sends the signal either way.
    for (int i = 0; i < 2000 && !committed(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(pid, sig);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The program has to catch the signal and exit by itself; a death by the signal's default
    // action fails here.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    // The shell's convention: SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143.
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
    EXPECT_FALSE(fs::exists(path + "-wal"));
    const std::int64_t kept = archive::Archive(path).Count();
    EXPECT_GT(kept, 0);
    // Fewer draws than the service holds shows the sync was really cut short and had not finished
    // before the signal.
    EXPECT_LT(kept, static_cast<std::int64_t>(service.pick3().size()));
    EXPECT_EQ(DrawsOfTheFileAlone(path), kept);
  }
}

TEST(ArchiveFile, AReadOnlyArchiveIsReadAndAWritingRunSaysSoOnce) {
  // Permission bits do not stop root, so under root the test needs chattr and is skipped without
  // it.
  if (::geteuid() == 0 && std::system("command -v chattr >/dev/null") != 0) GTEST_SKIP() << "no chattr";
  TempDir dir;
  const std::string path = dir / "ro.sqlite3";
  ASSERT_EQ(RunProgram({"--sample", "Lotto", "--archive", path}).status, 0);
  ASSERT_EQ(RunProgram({"--save-ticket", "3 15 20 22 1 2", "lotto", "--from", "2026-12-01", "--archive", path}).status,
            0);
  // The reference runs, made while the archive can still be written. The read-only runs further
  // down must print the same.
  const auto history = RunProgram({"--history", "Lotto", "--archive", path});
  const auto tickets = RunProgram({"--sample", "--tickets", "--archive", path});
  const auto stats = RunProgram({"--stats", "Lotto", "--archive", path, "--json"});
  const auto screen = RunProgram({"--sample", "Lotto", "--archive", path});
  // Root writes any file: an immutable one it cannot.
  const bool root = ::geteuid() == 0;
  // The folder is closed along with the file, because SQLite creates its -wal and -journal files
  // there. Without root the folder keeps its execute bit, or the file in it could not be opened at
  // all.
  if (root) std::system(("chattr +i '" + path + "' '" + dir.path.string() + "'").c_str());
  else
    fs::permissions(path, fs::perms::owner_read),
        fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
  const auto ro_history = RunProgram({"--history", "Lotto", "--archive", path});
  const auto ro_stats = RunProgram({"--stats", "Lotto", "--archive", path, "--json"});
  const auto ro_screen = RunProgram({"--sample", "Lotto", "--archive", path});
  const auto ro_tickets = RunProgram({"--sample", "--tickets", "--archive", path});
  // Access is restored before anything is checked, so the folder can be removed whatever the
  // results. The immutable flag goes first, since permissions cannot be changed on an immutable
  // file.
  if (root) std::system(("chattr -i '" + path + "' '" + dir.path.string() + "'").c_str());
  fs::permissions(dir.path, fs::perms::owner_all);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ro_history.status, 0) << ro_history.err;
  EXPECT_EQ(ro_history.out, history.out);
  // Showing the history writes nothing, so there is nothing to report. The screen run below has
  // draws to keep and prints the one line, on stderr, with its normal output and status unchanged.
  EXPECT_EQ(ro_history.err, "");
  EXPECT_EQ(ro_stats.status, 0) << ro_stats.err;
  EXPECT_EQ(ro_stats.out, stats.out);
  EXPECT_EQ(ro_screen.status, screen.status);
  EXPECT_EQ(ro_screen.out, screen.out);
  const std::string read_only = "lottery: archive " + path + ": is read-only (it or its folder cannot be written)\n";
  EXPECT_EQ(ro_screen.err, read_only);
  // The saved tickets are read and checked; the draws the screen read are
  // not kept, and that is said once.
  EXPECT_EQ(ro_tickets.status, tickets.status);
  EXPECT_EQ(ro_tickets.out, tickets.out);
  EXPECT_THAT(tickets.out, ::testing::HasSubstr("3 15 20 22 1 2"));
  EXPECT_EQ(ro_tickets.err, read_only);
}

TEST(ArchiveFile, TenProgramsMakingANewArchiveAtOnceAllKeepTheirDraws) {
  TempDir dir;
  const std::string path = dir / "new.sqlite3";
  constexpr int kRuns = 10;
  std::vector<pid_t> pids;
  for (int i = 0; i < kRuns; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0), ::dup2(null, 1);
      const std::string err = dir / ("err" + std::to_string(i));
      // A file per child keeps the messages of the ten programs apart, and they can be read once
      // all have ended.
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(e, 2);
      // Screens and syncs, each the first to find the file missing.
      if (i % 2)
        ::execl(LOTTERY_BINARY, LOTTERY_BINARY, "--sample", "--sync", "Pick2", "--archive", path.c_str(),
                static_cast<char*>(nullptr));
      else
        ::execl(LOTTERY_BINARY, LOTTERY_BINARY, "--sample", "Lotto", "--archive", path.c_str(),
                static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Reached by the parent alone, as a child either becomes the program or exits. Waiting starts
    // after the last fork, so the programs overlap.
    pids.push_back(pid);
  }
  for (const pid_t pid : pids) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // An EXPECT and not an ASSERT, so the loop goes on and waits for the remaining children after
    // a failure.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int i = 0; i < kRuns; ++i) {
    std::ifstream in(dir / ("err" + std::to_string(i)));
    const std::string err{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(err.find("lottery: archive"), std::string::npos) << "run " << i << ": " << err;
  }
  archive::Archive a(path);
  const auto lotto = History(a, G("Lotto"), {}, false).size(), pick = History(a, G("Pick2"), {}, false).size();
  EXPECT_GT(lotto, 0u);
  EXPECT_GT(pick, 0u);
  // Even runs read Lotto and odd ones Pick2, so these two histories must add up to the whole
  // archive: no draw was lost from the count or filed under another game.
  EXPECT_EQ(a.Count(), static_cast<std::int64_t>(lotto + pick));
}

// A page gives no time of day, a service gives midday or evening: a draw of
// the same game, day and numbers is one draw, whichever came first.
TEST(ArchiveFile, ADrawWithoutATimeOfDayIsTheTimedDrawWithItsNumbers) {
  // Two draws on one day without a time: their numbers are all that tells them apart, and all that
  // can match them to the timed ones.
  const std::vector<results::Draw> untimed = {D("2026-12-22", {"1", "2", "3", "4", "5"}),
                                              D("2026-12-22", {"6", "7", "8", "9", "10"})};
  const std::vector<results::Draw> timed = {D("2026-12-22", {"1", "2", "3", "4", "5"}, "evening"),
                                            D("2026-12-22", {"6", "7", "8", "9", "10"}, "midday")};
  for (const bool pages_first : {true, false}) {
    SCOPED_TRACE(pages_first ? "pages first" : "service first");
    TempDir dir;
    archive::Archive a(dir / "a.sqlite3");
    const auto first = a.Keep(G("Fantasy5"), pages_first ? untimed : timed, pages_first ? "pages" : "florida-api");
    const auto second = a.Keep(G("Fantasy5"), pages_first ? timed : untimed, pages_first ? "florida-api" : "pages");
    EXPECT_EQ(first.added, 2);
    // The second source adds nothing in either order; both of its draws are recognised as seen.
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.seen, 2);
    const auto kept = History(a, G("Fantasy5"));
    ASSERT_EQ(kept.size(), 2u);
    // The evening draw comes first, so within a day the later draw leads.
    EXPECT_EQ(kept[0].time, "evening");  // the time a timed read gave it
    EXPECT_EQ(kept[1].time, "midday");
    EXPECT_FALSE(kept[0].disputed || kept[1].disputed);
  }
  // Only what really differs is disputed, and the Keep says which.
  TempDir dir;
  archive::Archive a(dir / "a.sqlite3");
  a.Keep(G("Fantasy5"), timed, "florida-api");
  // The first draw matches the evening one by its numbers. The second ends in 11 where the midday
  // draw has 10, so it matches neither.
  const std::vector<results::Draw> other = {D("2026-12-22", {"1", "2", "3", "4", "5"}),
                                            D("2026-12-22", {"6", "7", "8", "9", "11"})};
  const auto c = a.Keep(G("Fantasy5"), other, "pages");
  EXPECT_EQ(c.seen, 1);
  // The odd draw may be counted as a dispute or as a new draw; either is accepted, but exactly one
  // of them.
  EXPECT_EQ(c.disputed + c.added, 1);
  // Follows from that choice: as a dispute it stays under a known draw and 3 - 1 = 2 remain, as a
  // new draw there are 3.
  EXPECT_EQ(History(a, G("Fantasy5")).size(), 3u - static_cast<std::size_t>(c.disputed));
  // A draw read with other numbers under its key is disputed, and the Keep
  // names it with the numbers it read.
  const std::vector<results::Draw> again = {D("2026-12-22", {"1", "2", "3", "4", "6"}, "evening")};
  // The evening draw again, from the same source, with a last number of 6 in place of 5. The time
  // gives it the same key, so it cannot pass for a new draw.
  const auto d = a.Keep(G("Fantasy5"), again, "florida-api");
  EXPECT_EQ(d.disputed, 1);
  // Asserted before the first dispute is read below.
  ASSERT_EQ(d.disputes.size(), 1u);
  EXPECT_EQ(d.disputes[0].date, "2026-12-22");
  EXPECT_EQ(d.disputes[0].time, "evening");
  EXPECT_EQ(d.disputes[0].read.numbers, again[0].numbers);
  EXPECT_TRUE(History(a, G("Fantasy5"))[0].disputed);
}

// A file whose pages and service kept each draw twice: the migration folds
// them, the versions that differ kept as a dispute.
TEST(ArchiveFile, TheMigrationFoldsDrawsKeptTwice) {
  TempDir dir;
  const std::string path = dir / "old.sqlite3";
  { archive::Archive a(path); }
  // The archive opened and closed above has made the tables. Setting user_version back to 5 makes
  // the next open migrate these rows. Numbers decide the pairs, not the order: '#1' holds 1 2 3 4
  // 5 like the midday draw, and '#2' holds 6 7 8 9 10 like the evening one.
  ASSERT_TRUE(
      Exec(path,
           "PRAGMA user_version = 5; "
           "INSERT INTO draws (id, game, date, time, variant, source, first_seen, last_seen, version) VALUES "
           "(1, 'Fantasy5', '2026-12-22', '#1', '', 'pages', '2026-12-22T01:00:00Z', '2026-12-23T01:00:00Z', 1), "
           "(2, 'Fantasy5', '2026-12-22', '#2', '', 'pages', '2026-12-22T01:00:00Z', '2026-12-23T01:00:00Z', 2), "
           "(3, 'Fantasy5', '2026-12-22', 'evening', '', 'florida-api', '2026-12-24T00:00:00Z', 'l', 3), "
           "(4, 'Fantasy5', '2026-12-22', 'midday', '', 'florida-api', '2026-12-24T00:00:00Z', 'l', 5); "
           "INSERT INTO versions (id, draw, date_text, numbers, source, first_seen, last_seen) VALUES "
           "(1, 1, 'Tue', '1 2 3 4 5', 'pages', '2026-12-22T01:00:00Z', '2026-12-23T01:00:00Z'), "
           "(2, 2, 'Tue', '6 7 8 9 10', 'pages', '2026-12-22T01:00:00Z', '2026-12-23T01:00:00Z'), "
           "(4, 2, 'Tue', '6 7 8 9 12', 'pages', '2026-12-22T02:00:00Z', '2026-12-23T02:00:00Z'), "
           "(3, 4, '2026-12-22', '1 2 3 4 5', 'florida-api', '2026-12-24T00:00:00Z', 'l'), "
           "(5, 3, '2026-12-22', '6 7 8 9 10', 'florida-api', '2026-12-24T00:00:00Z', 'l');"));
  archive::Archive a(path);
  const auto kept = History(a, G("Fantasy5"));
  // Four rows fold into two draws, and the ones that stay are known by their time of day, not by
  // '#1' or '#2'.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].time, "evening");
  EXPECT_EQ(kept[0].draw.numbers, (std::vector<std::string>{"6", "7", "8", "9", "10"}));
  EXPECT_TRUE(kept[0].disputed);  // the page also read it with a 12
  // Page and service both read 6 7 8 9 10, which is kept once; the page's reading with a 12 is the
  // second version.
  ASSERT_EQ(kept[0].versions.size(), 2u);
  // The page saw the draw before the service did, and the folded draw keeps the earlier time.
  EXPECT_EQ(kept[0].first_seen, "2026-12-22T01:00:00Z");
  EXPECT_EQ(kept[1].time, "midday");
  EXPECT_FALSE(kept[1].disputed);
  EXPECT_EQ(kept[1].versions.size(), 1u);
  // The same holds for a version: the one reading left of the midday draw carries the page's
  // earlier time.
  EXPECT_EQ(kept[1].versions[0].first_seen, "2026-12-22T01:00:00Z");
}

}  // namespace

namespace {

// Reads in binary mode, so that comparing two results compares the file byte for byte.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ArchiveFile, AnotherProgramsFileIsLeftAsItWasWithOneLine) {
  TempDir dir;
  const std::string path = dir / "notes.sqlite3";
  // The other program's table is also called draws, so the name of a table is not enough to take
  // the file for an archive.
  ASSERT_TRUE(Exec(path, "CREATE TABLE draws (note TEXT); INSERT INTO draws VALUES ('mine');"));
  const std::string before = Bytes(path);
  // A run without an archive is the measure: the foreign file may add a line on stderr but must
  // not change the status or the normal output.
  const auto without = RunProgram({"--sample", "Lotto", "--no-archive"});
  const auto run = RunProgram({"--sample", "Lotto", "--archive", path});
  EXPECT_EQ(run.status, without.status);
  EXPECT_EQ(run.out, without.out);
  EXPECT_EQ(run.err, "lottery: archive " + path +
                         ": is not a lottery archive (another program's SQLite file); it is left as it is\n");
  EXPECT_EQ(Bytes(path), before);
  // Nothing may be left beside the file either: a -wal or -journal would mean that a write to it
  // had been started.
  EXPECT_FALSE(fs::exists(path + "-wal"));
  EXPECT_FALSE(fs::exists(path + "-journal"));
}

}  // namespace
