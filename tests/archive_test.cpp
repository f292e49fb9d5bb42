// The archive of draws: what is kept and read back, disputes, migrations,
// faults that never block results, and the archive commands of the program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "archive/archive.h"
#include "archive/sqlite.h"
#include "archive/stats.h"
#include "tests/support/archive_reads.h"
#include "tests/support/screen_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/web_serve.h"

namespace {

namespace fs = std::filesystem;
using testing_support::History;
using testing_support::KeptJson;
using testing_support::RunProgram;
using Json = nlohmann::ordered_json;

using testing_support::TempDir;

// Builds a draw as a reader would hand it over, with the ISO date as both its shown text and its
// key date. Extras left out stay unset instead of becoming empty strings, and the dispute tests
// depend on that difference. The extra ball is named "Power Ball" whichever game the draw is for,
// so tests that keep another game's draw with a bonus also show how far that name matters.
results::Draw D(const std::string& iso, std::vector<std::string> numbers, std::optional<std::string> time = {},
                std::optional<std::string> bonus = {}, std::optional<std::string> multiplier = {}) {
  results::Draw d;
  d.date = iso;
  d.date_iso = iso;
  d.time = std::move(time);
  d.numbers = std::move(numbers);
  if (bonus) d.bonus = results::Named{"Power Ball", *bonus};
  if (multiplier) d.multiplier = results::Named{"Power Play", *multiplier};
  return d;
}

// Builds a successful results model around the given draws. The screen name must be one FindGame
// knows, because its result is dereferenced unchecked. The order of latest and past is passed on
// untouched, so a test can feed draws out of order or put two of one day in a chosen order.
results::Model M(const std::string& screen, std::vector<results::Draw> latest, std::vector<results::Draw> past,
                 const std::string& source = "pages") {
  results::Model m;
  m.screen = screen;
  m.game = std::string(results::FindGame(screen)->caption);
  m.status = results::Status::Ok;
  m.source = source;
  m.latest = std::move(latest);
  m.past = std::move(past);
  return m;
}

// Turns kept draws into short strings such as "2026-12-22 evening", so one ElementsAre checks both
// which draws came back and in what order. The time comes from the kept row's own key, not from
// draw.time, which is why a draw without a time of day can show as "2026-12-22 #1". Each draw must
// have date_iso set.
std::vector<std::string> Dates(const std::vector<archive::Kept>& kept) {
  std::vector<std::string> out;
  for (const auto& k : kept) out.push_back(*k.draw.date_iso + (k.time.empty() ? "" : " " + k.time));
  return out;
}

const results::Game& G(const char* screen) { return *results::FindGame(screen); }

TEST(Archive, KeepsEveryDrawOfAModelAndGivesThemBackNewestFirstByRange) {
  TempDir dir;
  archive::Archive a(dir / "sub/folder/draws.sqlite3");  // its folders are made
  // The past draws go in oldest first (the 12th before the 16th), so the newest-first order
  // checked below has to come from the archive and not from the order of the input.
  results::Model lotto = M(
      "Lotto", {D("2026-12-19", {"3", "15", "20", "22", "43", "46"})},
      {D("2026-12-12", {"5", "6", "18", "31", "43", "45"}), D("2026-12-16", {"4", "20", "37", "42", "45", "47"})});
  lotto.latest[0].prizes.push_back({"6-of-6", "0", "$2 Million"});
  lotto.jackpot = "$2 Million";
  const auto counts = a.Keep(lotto);
  EXPECT_EQ(counts.added, 3);
  const auto all = History(a, G("Lotto"));
  EXPECT_THAT(Dates(all), ::testing::ElementsAre("2026-12-19", "2026-12-16", "2026-12-12"));
  EXPECT_EQ(all[0].draw.numbers, lotto.latest[0].numbers);
  ASSERT_EQ(all[0].draw.prizes.size(), 1u);
  EXPECT_EQ(all[0].draw.prizes[0].prize, "$2 Million");
  EXPECT_EQ(all[0].jackpot, "$2 Million");
  // The model's jackpot belongs to its latest draw. A past draw kept in the same call gets none,
  // not a copy.
  EXPECT_EQ(all[1].jackpot, std::nullopt);
  // Both ends of a range are included.
  EXPECT_THAT(Dates(History(a, G("Lotto"), {"2026-12-12", "2026-12-16"})),
              ::testing::ElementsAre("2026-12-16", "2026-12-12"));
  // An empty end leaves the range open on that side: from the 17th on, the draw of the 19th is the
  // one left.
  EXPECT_THAT(Dates(History(a, G("Lotto"), {"2026-12-17", ""})), ::testing::ElementsAre("2026-12-19"));
  EXPECT_TRUE(History(a, G("Fantasy5")).empty());

  // Read again: nothing added, when it was seen moves on.
  a.SetClock("2030-01-01T00:00:00Z");
  // The same model again at a later clock. The three draws are matched to their rows, so they
  // count as seen, not added, and Count stays at 3.
  const auto again = a.Keep(lotto);
  EXPECT_EQ(again.added, 0);
  EXPECT_EQ(again.seen, 3);
  const auto after = History(a, G("Lotto"));
  EXPECT_EQ(after[0].last_seen, "2030-01-01T00:00:00Z");
  // The first Keep ran before SetClock, so first_seen holds an earlier moment than 2030. The
  // second Keep must move last_seen and leave first_seen as it was.
  EXPECT_NE(after[0].first_seen, after[0].last_seen);
  EXPECT_EQ(a.Count(), 3);
}

// A run that reads the same draws again on the same day learns nothing and
// writes nothing; what it does learn that day (a jackpot, the prize rows, a
// changed mind about which version is current) is still written.
TEST(Archive, ReadingTheSameDrawsAgainTheSameDayWritesNothing) {
  TempDir dir;
  const fs::path file = dir / "draws.sqlite3";
  archive::Archive a(file);
  a.SetClock("2026-12-20T09:00:00Z");
  results::Model lotto = M("Lotto", {D("2026-12-19", {"3", "15", "20", "22", "43", "46"})},
                           {D("2026-12-16", {"4", "20", "37", "42", "45", "47"})});
  a.Keep(lotto);
  // The size of the write-ahead log beside the database serves as the measure of writing:
  // committed pages are appended to it while the archive is open. The archive must stay open for
  // the whole test, since a clean close of the last connection folds the log into the main file
  // and removes it.
  const auto wal = [&] { return fs::file_size(file.string() + "-wal"); };
  const auto before = wal();

  a.SetClock("2026-12-20T15:30:00Z");
  // Both draws still count as seen, although no row is touched. The counts tell what was
  // recognised, not what was written.
  EXPECT_EQ(a.Keep(lotto).seen, 2);
  EXPECT_EQ(wal(), before);  // not a page written
  // Since nothing was written, last_seen keeps the morning's 09:00 and not the 15:30 of this
  // second read. Within a day it may therefore lag behind the latest read.
  EXPECT_EQ(History(a, G("Lotto"))[0].last_seen, "2026-12-20T09:00:00Z");

  // The numbers are unchanged, but the prize row and the jackpot are new to the archive. That
  // makes this Keep write on the same day, and as the row is written anyway, its last_seen moves
  // to 15:30 as well.
  lotto.latest[0].prizes.push_back({"6-of-6", "0", "$2 Million"});
  lotto.jackpot = "$2 Million";
  a.Keep(lotto);
  EXPECT_GT(wal(), before);
  const auto filled = History(a, G("Lotto"));
  ASSERT_EQ(filled[0].draw.prizes.size(), 1u);
  EXPECT_EQ(filled[0].jackpot, "$2 Million");
  EXPECT_EQ(filled[0].last_seen, "2026-12-20T15:30:00Z");

  a.SetClock("2026-12-21T08:00:00Z");  // the next day: seen again
  a.Keep(lotto);
  // Index 1 is the draw of the 16th, which gained nothing on the 20th. Its last_seen moves here
  // purely because the day has changed, which separates this rule from the one for new values
  // above.
  EXPECT_EQ(History(a, G("Lotto"))[1].last_seen, "2026-12-21T08:00:00Z");
}

// Shows what tells two draws of one date apart: the time of day where the source gives one, else a
// position such as "#1" and "#2" made from the order of the draws in the model. Without such a key
// the second draw would look like the first one read again with other numbers, and be a dispute.
TEST(Archive, TwoDrawsOfADayAreKeptApartByTimeOrByTheirOrderInTheSource) {
  TempDir dir;
  archive::Archive a(dir / "a.sqlite3");
  // Timed (Pick): evening before midday, newest first.
  a.Keep(M("Pick3", {D("2026-12-22", {"4", "0", "7"}, "evening"), D("2026-12-22", {"9", "1", "5"}, "midday")},
           {D("2026-12-21", {"0", "1", "2"}, "midday"), D("2026-12-21", {"7", "0", "7"}, "evening")}));
  EXPECT_THAT(Dates(History(a, G("Pick3"))), ::testing::ElementsAre("2026-12-22 evening", "2026-12-22 midday",
                                                                    "2026-12-21 evening", "2026-12-21 midday"));
  // No time of day given: the source's order keeps them apart, not a dispute.
  const auto counts = a.Keep(
      M("Fantasy5", {D("2026-12-22", {"1", "2", "3", "4", "5"})}, {D("2026-12-22", {"6", "7", "8", "9", "10"})}));
  EXPECT_EQ(counts.added, 2);
  const auto f5 = History(a, G("Fantasy5"));
  EXPECT_THAT(Dates(f5), ::testing::ElementsAre("2026-12-22 #1", "2026-12-22 #2"));
  EXPECT_FALSE(f5[0].disputed || f5[1].disputed);
  // The "#1" belongs to the archive's key alone. Read back, the draw has no time at all, so
  // callers don't mistake the position for a time of day.
  EXPECT_FALSE(f5[0].draw.time.has_value());
  // A once-a-day game's draw is one draw whichever road names a time for it.
  a.Keep(M("Lotto", {D("2026-12-19", {"1", "2", "3", "4", "5", "6"})}, {}));
  // The second road says "evening" where the first gave no time. Were that time made part of the
  // key for Lotto, one draw would be kept as two, so the history must still hold a single row.
  a.Keep(M("Lotto", {D("2026-12-19", {"1", "2", "3", "4", "5", "6"}, "evening")}, {}, "florida-api"));
  EXPECT_EQ(History(a, G("Lotto")).size(), 1u);
}

// A second reading of the PowerBall draw that the test keeps first, and whether the two together
// must count as a dispute.
struct DisputeCase {
  const char* name;
  results::Draw second;
  bool disputed;
};

TEST(Archive, ADrawReadWithOtherNumbersKeepsBothVersionsAndIsDisputed) {
  const results::Draw first = D("2026-12-21", {"24", "25", "58", "60", "66"}, {}, "26", "4X");
  // The rule the cases mark out: a value missing on one side is no contradiction, a value present
  // on both sides and different is. So "4X" against nothing is the same draw, while "4X" against
  // "2X" is disputed. The order of the numbers counts too: 25 24 58 60 66 is another version than
  // 24 25 58 60 66.
  const DisputeCase cases[] = {
      {"same draw", first, false},
      {"no multiplier on the other road", D("2026-12-21", {"24", "25", "58", "60", "66"}, {}, "26"), false},
      {"no extras at all", D("2026-12-21", {"24", "25", "58", "60", "66"}), false},
      {"other numbers", D("2026-12-21", {"24", "25", "58", "60", "67"}, {}, "26", "4X"), true},
      {"numbers in another order", D("2026-12-21", {"25", "24", "58", "60", "66"}, {}, "26", "4X"), true},
      {"other extra ball", D("2026-12-21", {"24", "25", "58", "60", "66"}, {}, "25", "4X"), true},
      {"other multiplier", D("2026-12-21", {"24", "25", "58", "60", "66"}, {}, "26", "2X"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    archive::Archive a(dir / "a.sqlite3");
    a.SetClock("2026-12-22T00:00:00Z");
    a.Keep(M("PowerBall", {first}, {}));
    // The clock moves a day between the two Keeps, so the versions have different last_seen values
    // and their order, latest first, is settled.
    a.SetClock("2026-12-23T00:00:00Z");
    a.Keep(M("PowerBall", {c.second}, {}, "ny-open-data"));
    const auto kept = History(a, G("PowerBall"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].disputed, c.disputed);
    EXPECT_EQ(kept[0].source, "pages");  // the road that first read it
    // An agreeing second read is folded into the version already there, leaving one. A
    // contradicting one is added beside it, leaving two.
    EXPECT_EQ(kept[0].versions.size(), c.disputed ? 2u : 1u);
    if (c.disputed) {
      // --check names it, after its table.
      const auto check = RunProgram({"--sample", "--check", "PowerBall", "--archive", dir / "a.sqlite3"});
      EXPECT_THAT(check.out, ::testing::HasSubstr("1 draw of the archive came back with other numbers"));
      EXPECT_THAT(check.out, ::testing::HasSubstr("Powerball  Mon, Dec 21, 2026: "));
      // The version seen last is the draw's; the first is kept beside it.
      EXPECT_EQ(kept[0].draw.numbers, c.second.numbers);
      // Versions are ordered by when they were last seen, latest first. Index 0 is therefore the
      // reading of the 23rd from the second source, and index 1 the one of the 22nd.
      EXPECT_EQ(kept[0].versions[1].numbers, first.numbers);
      EXPECT_EQ(kept[0].versions[0].source, "ny-open-data");
      const Json j = KeptJson(kept[0]);
      EXPECT_EQ(j["versions"].size(), 2u);
      // The selection for disputed draws must find the same row that the flag marks; prize rows
      // aren't needed for that and are left out of the read.
      EXPECT_EQ(a.ReadKept(archive::Selection(archive::Prizes::None).DisputedOnly()).size(), 1u);
    } else {
      // In the two cases without a multiplier the second read is the later one, yet it must not
      // erase the 4X learned from the first. Folding two readings fills gaps and never blanks a
      // value.
      EXPECT_EQ(kept[0].draw.multiplier->value, "4X");  // a value one road lacked stays
      // The JSON lists versions for a disputed draw alone, so an undisputed one carries no such
      // key at all.
      EXPECT_FALSE(KeptJson(kept[0]).contains("versions"));
    }
  }
}

// The same draw twice in one Keep, the second time with other numbers, is
// as two Keeps: whether it was kept before or is new, both versions are kept
// and it is disputed.
TEST(Archive, TheSameDrawTwiceInOneKeepIsAsTwoKeeps) {
  const results::Draw first = D("2026-12-21", {"24", "25", "58", "60", "66"}, {}, "26");
  const results::Draw other = D("2026-12-21", {"24", "25", "58", "60", "67"}, {}, "26");
  for (const bool kept_before : {false, true}) {
    SCOPED_TRACE(kept_before ? "kept before" : "new");
    TempDir dir;
    archive::Archive a(dir / "a.sqlite3");
    if (kept_before) a.Keep(M("PowerBall", {first}, {}));
    // Keep takes the latest draws before the past ones, so the first numbers are handled first and
    // the other ones after them. When the draw is new this counts as one added and one disputed;
    // when it was kept before, as one seen and one disputed.
    const archive::Counts c = a.Keep(M("PowerBall", {first}, {other}));
    EXPECT_EQ(c.added, kept_before ? 0 : 1);
    EXPECT_EQ(c.seen, kept_before ? 1 : 0);
    EXPECT_EQ(c.disputed, 1);
    const auto kept = History(a, G("PowerBall"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].disputed);
    EXPECT_EQ(kept[0].versions.size(), 2u);
    // The reading handled last within the call is the draw's current version, even though both
    // were read at the same clock time.
    EXPECT_EQ(kept[0].draw.numbers, other.numbers);
  }
  // A kept draw twice with the same other numbers: one version added, then seen.
  TempDir dir;
  archive::Archive a(dir / "a.sqlite3");
  a.Keep(M("PowerBall", {first}, {}));
  // The first of the two readings contradicts what is kept and adds a version (disputed 1). The
  // second finds that version already there (seen 1), so the draw ends with two versions and not
  // three.
  const archive::Counts c = a.Keep(M("PowerBall", {other}, {other}));
  EXPECT_EQ(c.disputed, 1);
  EXPECT_EQ(c.seen, 1);
  EXPECT_EQ(History(a, G("PowerBall"))[0].versions.size(), 2u);
}

// A Keep that fails half-way (here the file may not grow: as a full disk)
// keeps none of its draws, and the statements the archive keeps prepared are
// ready for the next Keep: it adds, sees and disputes as if none had failed.
TEST(Archive, AKeepThatFailsHalfWayKeepsNothingAndTheNextKeepWorks) {
  TempDir dir;
  archive::Archive a(dir / "a.sqlite3");
  const results::Draw kept = D("2020-01-01", {"1", "2", "3", "4", "5"}, {}, "6");
  ASSERT_EQ(a.Keep(M("PowerBall", {kept}, {})).added, 1);
  std::vector<results::Draw> many;
  // Makes 600 different valid dates. Months are cut to 28 days, so no day is missing from any
  // month, and a year is 12 * 28 = 336 steps. Day 0 is 2021-01-01; day 599 gives year 2021 + 1,
  // month 1 + 21 % 12 = 10 and day 1 + 11 = 12, that is 2022-10-12.
  for (int day = 0; day < 600; ++day) {
    char iso[16];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", 2021 + day / 336, 1 + day / 28 % 12, 1 + day % 28);
    many.push_back(D(iso, {"7", "8", "9", "10", "11"}, {}, "12"));
  }
  // The draw already kept goes last in the batch. When the whole batch is kept later on, it is the
  // one that counts as seen beside the 600 added.
  many.push_back(kept);
  // Caps the database at the pages it has now. The first insert that needs a new page fails as on
  // a full disk, after earlier draws of the batch have found room in pages already there, so the
  // failure falls inside the transaction.
  a.db().Exec(("PRAGMA max_page_count = " + std::to_string(a.db().PragmaInt("page_count"))).c_str());
  EXPECT_THROW(a.Keep(G("PowerBall"), many, "ny-open-data"), archive::Fault);
  // Still the one draw from before: the draws inserted ahead of the failure were rolled back with
  // the rest.
  EXPECT_EQ(a.Count(&G("PowerBall")), 1);

  // Lifts the cap again on the same connection. The archive object is deliberately not reopened,
  // because the test is about its prepared statements being usable after an error.
  a.db().Exec("PRAGMA max_page_count = 1073741823");
  results::Draw other = kept;
  other.numbers.back() = "55";
  // One call takes all three paths after the failure. The draw of 2020-01-04 is new (added), the
  // one of 2020-01-01 ending in 55 contradicts the kept one (disputed), and the original numbers
  // then match the version already there (seen).
  const auto counts = a.Keep(M("PowerBall", {D("2020-01-04", {"1", "2", "3", "4", "6"}, {}, "7"), other}, {kept}));
  EXPECT_EQ(counts.added, 1);
  EXPECT_EQ(counts.disputed, 1);
  EXPECT_EQ(counts.seen, 1);
  const auto again = a.Keep(G("PowerBall"), many, "ny-open-data");
  EXPECT_EQ(again.added, 600);
  EXPECT_EQ(again.seen, 1);
  // One draw from the start, one of 2020-01-04 and the 600 of the batch make 602. A remnant of the
  // failed Keep would have shown up as fewer than 600 added above.
  EXPECT_EQ(a.Count(&G("PowerBall")), 602);
  const auto history = History(a, G("PowerBall"), {"2020-01-01", "2020-01-04"});
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[1].versions.size(), 2u);
  EXPECT_TRUE(history[1].disputed);
}

// Reads the schema number through a separate read-only SQLite connection, so the check doesn't
// rest on the archive class it tests and cannot change the file. A query that yields no row gives
// -1, which no expected version equals.
int UserVersion(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
  const int v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
  sqlite3_finalize(s);
  sqlite3_close(db);
  return v;
}

// Runs one or more SQL statements on the file directly, past the archive, to make files as other
// writers leave them. The ASSERTs return from this helper alone: a failing statement fails the
// test, but the caller goes on with its next line.
void Sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// The whole file as bytes, to prove that a file was left untouched. A file that can't be opened
// gives an empty string, so a comparison means something only where the earlier content is known
// not to be empty.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Archive, OlderFilesAreMigratedAndANewerOneIsLeftAlone) {
  TempDir dir;
  {
    const std::string empty = dir / "empty.sqlite3";
    std::ofstream{empty};  // zero bytes: an SQLite file of version 0
    archive::Archive a(empty);
    EXPECT_EQ(a.Keep(M("Lotto", {D("2026-12-19", {"1", "2", "3", "4", "5", "6"})}, {})).added, 1);
  }
  EXPECT_EQ(UserVersion(dir / "empty.sqlite3"), archive::kSchemaVersion);

  // Another program's file (a table of its own, or one named as ours): left
  // byte for byte as it was.
  for (const char* sql :
       {"CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine');",
        "CREATE TABLE draws (x); PRAGMA user_version = 3;", "CREATE TABLE t (x); PRAGMA application_id = 7;"}) {
    SCOPED_TRACE(sql);
    const std::string other = dir / "other.sqlite3";
    // The three cases share one file name, so the previous one is removed first; otherwise its
    // tables would still be there when the next SQL runs.
    fs::remove(other);
    Sql(other, sql);
    const std::string bytes = Bytes(other);
    try {
      archive::Archive a(other);
      ADD_FAILURE() << "taken as an archive";
    } catch (const archive::Fault& f) {
      EXPECT_THAT(f.what(), ::testing::StartsWith("is not a lottery archive"));
    }
    EXPECT_EQ(Bytes(other), bytes);
    // Switching a database to write-ahead logging changes its header and makes this side file. Its
    // absence shows that the refusal came before the archive set up anything of its own.
    EXPECT_FALSE(fs::exists(other + "-wal"));
  }
  // A lottery archive of an older schema, without the mark, is known by its
  // tables: migrated and marked.
  const std::string older = dir / "older.sqlite3";
  { archive::Archive a(older); }
  // Takes a file the archive has just made, clears its mark and sets its schema number back to 5.
  // The tables are then all that identifies it, and the migration steps after 5 have to cope with
  // a file that already has the current tables.
  Sql(older, "PRAGMA application_id = 0; PRAGMA user_version = 5;");
  { archive::Archive a(older); }
  EXPECT_EQ(UserVersion(older), archive::kSchemaVersion);
  // A new archive is marked as ours.
  sqlite3* db = nullptr;
  // This is the file that began with zero bytes at the top of the test. It took the migrating
  // path, not that of a file that did not exist, and must have ended up with the mark as well.
  ASSERT_EQ(sqlite3_open((dir / "empty.sqlite3").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_NE(sqlite3_column_int64(st, 0), 0);
  sqlite3_finalize(st);
  sqlite3_close(db);

  const std::string newer = dir / "newer.sqlite3";
  // Schema 99 stands above kSchemaVersion. Such a file must be refused and left as it is, since a
  // program that doesn't know the newer layout can't write to it without the risk of spoiling it.
  Sql(newer, "CREATE TABLE future (x); PRAGMA user_version = 99;");
  const std::string before = Bytes(newer);
  EXPECT_THROW(
      {
        try {
          archive::Archive a(newer);
        } catch (const archive::Fault& f) {
          // The message is checked inside and the fault thrown on, so that EXPECT_THROW around it
          // still sees the type. Without the rethrow the outer check would fail even for the right
          // fault.
          EXPECT_THAT(f.what(), ::testing::HasSubstr("newer"));
          throw;
        }
      },
      archive::Fault);
  EXPECT_EQ(Bytes(newer), before);
}

// What a file's schema is, as text to compare: each table's columns and
// foreign keys, each index's SQL (its spaces folded), and the file's marks.
std::string Shape(const std::string& path) {
  sqlite3* db = nullptr;
  // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and can't be
  // used in a function that returns a string.
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::string out;
  // Appends a query's rows to the text, each value closed by a bar and each row by a line break.
  // An SQL NULL is written as the word NULL, so a column without a default differs from one whose
  // default is empty text.
  const auto rows = [&](const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
    while (sqlite3_step(s) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        const auto* t = sqlite3_column_text(s, c);
        out += t ? reinterpret_cast<const char*>(t) : "NULL";
        out += '|';
      }
      out += '\n';
    }
    sqlite3_finalize(s);
  };
  // These three come first, in this order, because the test below matches the start of the text
  // against the mark, the schema number and "wal".
  rows("PRAGMA application_id");
  rows("PRAGMA user_version");
  rows("PRAGMA journal_mode");
  std::vector<std::string> tables;
  {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
  }
  for (const std::string& t : tables) {
    out += "table " + t + "\n";
    // Columns are compared through SQLite's own description of the table and not through its
    // CREATE text. A table reached by migration steps may be worded differently from one created
    // at once and still have the same columns, types, defaults and keys.
    rows("SELECT cid, name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo('" + t + "')");
    rows("SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list('" + t + "')");
    // Lists the indexes SQLite made by itself for UNIQUE or PRIMARY KEY too; the origin column
    // tells them from those created by name. A leftover automatic index would show up here.
    rows("SELECT name, \"unique\", origin FROM pragma_index_list('" + t + "') ORDER BY name");
  }
  rows("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name");
  sqlite3_close(db);
  std::string folded;
  // Folds each run of spaces to one, and drops spaces at the start, after an opening bracket and
  // before a line break. "draws ( game,   date)" becomes "draws (game, date)", so two spellings of
  // one index compare equal. Line breaks stay, as they separate the rows.
  for (const char c : out)
    if (c == '\n' && !folded.empty() && folded.back() == ' ') folded.back() = '\n';
    else if (c != ' ' || (!folded.empty() && folded.back() != ' ' && folded.back() != '(')) folded += c;
  return folded;
}

// A new file is made at the current schema at once; a file of schema 1 is
// taken there by the steps. Both end with the same tables, columns, keys and
// indexes, and both are marked as ours.
TEST(Archive, ANewFileHasTheSchemaAnOldOneIsMigratedTo) {
  TempDir dir;
  const std::string made = dir / "made.sqlite3";
  { archive::Archive a(made); }
  const std::string old = dir / "one.sqlite3";
  // A schema 1 file made by hand, with no application_id. It has no tickets or ticket_told table
  // and holds its draw key as a UNIQUE clause, so the steps must add tables and also turn that key
  // into the named index of a new file.
  Sql(old, R"sql(
CREATE TABLE draws (id INTEGER PRIMARY KEY, game TEXT NOT NULL, date TEXT NOT NULL, time TEXT NOT NULL DEFAULT '',
  variant TEXT NOT NULL DEFAULT '', jackpot TEXT, source TEXT NOT NULL, disputed INTEGER NOT NULL DEFAULT 0,
  version INTEGER, first_seen TEXT NOT NULL, last_seen TEXT NOT NULL, UNIQUE (game, date, time, variant));
CREATE TABLE versions (id INTEGER PRIMARY KEY, draw INTEGER NOT NULL REFERENCES draws (id), date_text TEXT NOT NULL,
  numbers TEXT NOT NULL, bonus_name TEXT, bonus TEXT, multiplier_name TEXT, multiplier TEXT,
  prizes TEXT NOT NULL DEFAULT '[]', source TEXT NOT NULL, first_seen TEXT NOT NULL, last_seen TEXT NOT NULL);
CREATE INDEX versions_of_draw ON versions (draw);
CREATE TABLE sync_state (name TEXT PRIMARY KEY, value TEXT NOT NULL);
PRAGMA user_version = 1;
)sql");
  { archive::Archive a(old); }
  // Closed, each is whole: no journal or WAL beside it.
  for (const std::string& p : {made, old}) {
    EXPECT_FALSE(fs::exists(p + "-wal")) << p;
    EXPECT_FALSE(fs::exists(p + "-journal")) << p;
  }
  // The two HasSubstr checks below guard the comparison itself: if Shape came back without tables
  // or indexes for both files, the texts would be equal and prove nothing.
  const std::string shape = Shape(made);
  EXPECT_THAT(shape, ::testing::HasSubstr("table ticket_told"));
  EXPECT_THAT(shape, ::testing::HasSubstr("draws_key"));
  EXPECT_THAT(shape, ::testing::StartsWith("1280267329|\n" + std::to_string(archive::kSchemaVersion) + "|\nwal|\n"));
  // One string comparison covers the mark, schema number, journal mode, tables, foreign keys and
  // indexes. A change to the schema of new files without a matching migration step, or the
  // reverse, fails here.
  EXPECT_EQ(shape, Shape(old));
}

// A file of schema 2 as the released version wrote it: --sync kept the
// services' "03 05" beside the screens' "3 5", two versions and a dispute.
TEST(Archive, ASchemaTwoFileGetsItsNumbersInOneFormAndLosesTheDisputesThatMadeUp) {
  TempDir dir;
  const std::string path = dir / "two.sqlite3";
  // The rows hold one case each: a dispute due to leading zeros alone, a true dispute that has
  // leading zeros as well, a pick draw with zeros as digits, and an extra ball whose name is
  // empty. The ticket and its told row have to survive while the draws table is rebuilt around
  // them.
  Sql(path, R"sql(
CREATE TABLE draws (id INTEGER PRIMARY KEY, game TEXT NOT NULL, date TEXT NOT NULL, time TEXT NOT NULL DEFAULT '',
  variant TEXT NOT NULL DEFAULT '', jackpot TEXT, source TEXT NOT NULL, disputed INTEGER NOT NULL DEFAULT 0,
  version INTEGER, first_seen TEXT NOT NULL, last_seen TEXT NOT NULL, UNIQUE (game, date, time, variant));
CREATE TABLE versions (id INTEGER PRIMARY KEY, draw INTEGER NOT NULL REFERENCES draws (id), date_text TEXT NOT NULL,
  numbers TEXT NOT NULL, bonus_name TEXT, bonus TEXT, multiplier_name TEXT, multiplier TEXT,
  prizes TEXT NOT NULL DEFAULT '[]', source TEXT NOT NULL, first_seen TEXT NOT NULL, last_seen TEXT NOT NULL);
CREATE INDEX versions_of_draw ON versions (draw);
CREATE TABLE sync_state (name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE tickets (id INTEGER PRIMARY KEY, game TEXT NOT NULL, numbers TEXT NOT NULL,
  options TEXT NOT NULL DEFAULT '{}', label TEXT, saved TEXT NOT NULL, from_date TEXT NOT NULL, to_date TEXT,
  draws INTEGER);
CREATE TABLE ticket_told (ticket INTEGER NOT NULL REFERENCES tickets (id), date TEXT NOT NULL,
  time TEXT NOT NULL DEFAULT '', told TEXT NOT NULL, PRIMARY KEY (ticket, date, time));
PRAGMA user_version = 2;
-- Synced first, then read by a screen (which filled in the multiplier): one draw.
INSERT INTO draws VALUES (1, 'MegaMillionsResults', '2026-12-18', '', '', NULL, 'ny-open-data', 1, 2,
  '2026-12-19T01:00:00Z', '2026-12-20T09:00:00Z');
INSERT INTO versions VALUES (1, 1, '2026-12-18', '03 05 14 54 57', 'Mega Ball', '09', NULL, NULL, '[]',
  'ny-open-data', '2026-12-19T01:00:00Z', '2026-12-19T02:00:00Z');
INSERT INTO versions VALUES (2, 1, 'Fri, Dec 18, 2026', '3 5 14 54 57', 'Mega Ball', '9', 'Megaplier', '4X',
  '[{"level":"5 + Mega Ball"}]', 'pages', '2026-12-20T08:00:00Z', '2026-12-20T09:00:00Z');
-- Really disputed: another number.
INSERT INTO draws VALUES (2, 'MegaMillionsResults', '2026-12-15', '', '', NULL, 'ny-open-data', 1, 4,
  '2026-12-16T01:00:00Z', '2026-12-20T09:00:00Z');
INSERT INTO versions VALUES (3, 2, '2026-12-15', '01 02 03 04 05', 'Mega Ball', '06', NULL, '04X', '[]',
  'ny-open-data', '2026-12-16T01:00:00Z', '2026-12-16T01:00:00Z');
INSERT INTO versions VALUES (4, 2, 'Tue, Dec 15, 2026', '1 2 3 4 7', 'Mega Ball', '6', NULL, '4X', '[]',
  'pages', '2026-12-20T09:00:00Z', '2026-12-20T09:00:00Z');
-- Pick digits: a 0 stays a 0.
INSERT INTO draws VALUES (3, 'Pick3', '2026-12-18', 'evening', '', NULL, 'florida-api', 0, 5,
  '2026-12-19T01:00:00Z', '2026-12-19T01:00:00Z');
INSERT INTO versions VALUES (5, 3, '2026-12-18', '0 4 0', NULL, NULL, NULL, NULL, '[]',
  'florida-api', '2026-12-19T01:00:00Z', '2026-12-19T01:00:00Z');
-- Synced from the Florida service: the Fireball without its name.
INSERT INTO draws VALUES (4, 'Pick3', '2026-12-18', 'midday', '', NULL, 'florida-api', 0, 6,
  '2026-12-19T01:00:00Z', '2026-12-19T01:00:00Z');
INSERT INTO versions VALUES (6, 4, '2026-12-18', '5 1 2', '', '8', NULL, NULL, '[]',
  'florida-api', '2026-12-19T01:00:00Z', '2026-12-19T01:00:00Z');
INSERT INTO tickets VALUES (1, 'MegaMillionsResults', '3 5 14 54 57 + 9', '{}', 'mine', '2026-12-17T00:00:00Z',
  '2026-12-18', NULL, NULL);
INSERT INTO ticket_told VALUES (1, '2026-12-18', '', '2026-12-20T09:00:00Z');
)sql");
  // Opening the file is what migrates it, so everything below reads the result of this one line.
  archive::Archive a(path);
  EXPECT_EQ(UserVersion(path), archive::kSchemaVersion);
  const auto mega = History(a, G("MegaMillionsResults"));
  ASSERT_EQ(mega.size(), 2u);
  // The two versions that were one draw are one version: seen from the
  // first's first_seen to the second's last_seen, the values of both.
  EXPECT_FALSE(mega[0].disputed);
  // Both rows become 3 5 14 54 57 with extra ball 9 once the leading zeros are gone. The first had
  // no multiplier and no prizes, so nothing contradicts, and they merge: the 4X and the prize row
  // come from the second.
  ASSERT_EQ(mega[0].versions.size(), 1u);
  EXPECT_THAT(mega[0].draw.numbers, ::testing::ElementsAre("3", "5", "14", "54", "57"));
  EXPECT_EQ(mega[0].draw.bonus->value, "9");
  EXPECT_EQ(mega[0].draw.multiplier->value, "4X");
  EXPECT_EQ(mega[0].draw.prizes.size(), 1u);
  EXPECT_EQ(mega[0].versions[0].first_seen, "2026-12-19T01:00:00Z");
  EXPECT_EQ(mega[0].versions[0].last_seen, "2026-12-20T09:00:00Z");
  // Another number stays a dispute, both versions in the one form.
  EXPECT_TRUE(mega[1].disputed);
  ASSERT_EQ(mega[1].versions.size(), 2u);
  // Index 0 is the reading of 20 December, index 1 the one of the 16th. Bringing "01 02 03 04 05"
  // and "04X" into the common form leaves 5 against 7, a real difference, so the flag and both
  // versions remain.
  EXPECT_THAT(mega[1].versions[0].numbers, ::testing::ElementsAre("1", "2", "3", "4", "7"));
  EXPECT_THAT(mega[1].versions[1].numbers, ::testing::ElementsAre("1", "2", "3", "4", "5"));
  EXPECT_EQ(mega[1].versions[1].bonus->value, "6");
  EXPECT_EQ(mega[1].versions[1].multiplier->value, "4X");
  EXPECT_EQ(a.ReadKept(archive::Selection(archive::Prizes::None).DisputedOnly()).size(), 1u);
  const auto pick = History(a, G("Pick3"));
  ASSERT_EQ(pick.size(), 2u);
  // Evening comes before midday, so this is the draw stored as "0 4 0". Dropping leading zeros
  // must stop at the last digit: "03" becomes "3", but "0" must not become empty text.
  EXPECT_THAT(pick[0].draw.numbers, ::testing::ElementsAre("0", "4", "0"));
  ASSERT_TRUE(pick[1].draw.bonus);
  // The service had stored an empty name for the extra ball. The migration fills it in, so the
  // draw reads like one that came from a screen.
  EXPECT_EQ(pick[1].draw.bonus->name, "Fireball");
  // A screen reading the draw again finds its one version.
  EXPECT_EQ(a.Keep(M("MegaMillionsResults", {D("2026-12-18", {"3", "5", "14", "54", "57"}, {}, "9", "4X")}, {})).seen,
            1);
  // The saved ticket and what was told of it are there; the file is sound.
  Sql(path, "SELECT 1 FROM tickets JOIN ticket_told ON ticket_told.ticket = tickets.id WHERE tickets.label = 'mine'");
  // Looks at the migrated file through SQLite itself while the archive is still open, to check the
  // links between tables, which the history read above doesn't show directly.
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT (SELECT count(*) FROM tickets JOIN ticket_told ON ticket_told.ticket = tickets.id), "
                     "(SELECT count(*) FROM draws d JOIN versions v ON v.id = d.version)",
                     -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  // One row means that the ticket and the note of what was told about it still belong together
  // after the migration.
  EXPECT_EQ(sqlite3_column_int(s, 0), 1);
  EXPECT_EQ(sqlite3_column_int(s, 1), 4);  // every draw's version is one that is kept
  sqlite3_finalize(s);
  // The draws made again with their key in one index, and sound.
  sqlite3_prepare_v2(db, "SELECT group_concat(name, ' ') FROM pragma_index_list('draws')", -1, &s, nullptr);
  // The schema 2 table had an automatic index for its UNIQUE clause. A single name in the list
  // shows that it is gone and that draws_key has replaced it, not been added to it.
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "draws_key");
  sqlite3_finalize(s);
  sqlite3_prepare_v2(db, "SELECT integrity_check FROM pragma_integrity_check", -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
  sqlite3_finalize(s);
  sqlite3_close(db);
}

TEST(Archive, TwoProcessesWritingAtOnceLoseNothing) {
  TempDir dir;
  const std::string path = dir / "a.sqlite3";
  { archive::Archive a(path); }
  // Four processes with 25 runs each use the day numbers 0 to 99. Day 99 becomes month 1 + 3 and
  // day 1 + 15, that is 2020-04-16, so all dates are valid and no two processes write the same
  // draw.
  constexpr int kProcesses = 4, kRuns = 25;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    // The archive that made the file was closed before this point. An open SQLite connection must
    // not be carried across a fork, so each child opens its own, and the parent opens one again
    // after all of them have ended.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failures = 0;
      try {
        archive::Archive a(path);
        for (int r = 0; r < kRuns; ++r) {
          // Each run its own days: process p, run r -> a day of its own.
          const int day = p * kRuns + r;
          char iso[16];
          std::snprintf(iso, sizeof iso, "2020-%02d-%02d", 1 + day / 28, 1 + day % 28);
          a.Keep(M("Pick2", {D(iso, {"1", "2"}, "evening"), D(iso, {"3", "4"}, "midday")}, {}));
        }
      } catch (...) {
        // No exception may leave the child, or it would run on through the test framework as a
        // second copy of the parent. The failure travels as the exit status instead, and _exit
        // skips the destructors, so the child doesn't tidy up the folder that the others are still
        // using.
        failures = 1;
      }
      ::_exit(failures);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Both parts are needed: a child killed by a signal has no exit status to read, and one that
    // caught an exception has a status of 1.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  archive::Archive a(path);
  // Two draws a day, four processes and 25 days each: 200 draws. Fewer would mean that one
  // process's write was lost to another's.
  EXPECT_EQ(a.Count(&G("Pick2")), 2 * kProcesses * kRuns);
}

TEST(Archive, StatsCountLikeACountDoneByHand) {
  TempDir dir;
  archive::Archive a(dir / "a.sqlite3");
  // A fixed seed makes the same draws on each run of the program, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<results::Draw> draws;  // newest first
  for (int day = 28; day >= 1; --day) {
    std::vector<std::string> numbers;
    std::vector<int> pool(69);
    // Shuffling 1..69 and taking the first five gives five different numbers, as in a real draw.
    // Picking five at random one by one could repeat a number.
    std::iota(pool.begin(), pool.end(), 1);
    std::shuffle(pool.begin(), pool.end(), random);
    for (int i = 0; i < 5; ++i) numbers.push_back(std::to_string(pool[static_cast<std::size_t>(i)]));
    char iso[16];
    std::snprintf(iso, sizeof iso, "2026-02-%02d", day);
    draws.push_back(D(iso, numbers, {}, std::to_string(1 + random() % 26)));
  }
  draws.push_back(D("2026-01-31", {"1", "2", "3", "4", "70"}, {}, "30"));  // out of today's range
  a.Keep(G("PowerBall"), draws, "ny-open-data");

  // The end leaves out 21 to 28 February. The 20 draws from the 1st to the 20th and the one of 31
  // January remain, 21 in all, so a count that ignored the range would give itself away.
  const archive::DateRange range{"2026-01-31", "2026-02-20"};
  const auto stats = archive::Count(a, G("PowerBall"), range);
  std::map<int, int> count, since, extra;
  int seen = 0;
  for (const auto& d : draws) {
    // Dates written as YYYY-MM-DD sort as text in calendar order, so plain string comparison is
    // enough here. Both ends belong to the range.
    if (*d.date_iso < range.from || *d.date_iso > range.to) continue;
    for (const auto& n : d.numbers) {
      ++count[std::stoi(n)];
      // The draws run from newest to oldest, and try_emplace keeps the first value it is given. So
      // since[n] is how many draws of the range are newer than the last one with n: 0 if it came
      // in the draw of 20 February, 3 if three draws have passed since.
      since.try_emplace(std::stoi(n), seen);
    }
    ++extra[std::stoi(d.bonus->value)];
    ++seen;
  }
  EXPECT_EQ(stats.draws, seen);
  ASSERT_EQ(stats.numbers.size(), 70u);  // 1..69, and 70 that came up
  for (const auto& c : stats.numbers) {
    // Reading a number that never came up from the map gives 0, so the numbers of 1..69 without a
    // draw are checked too, not skipped.
    EXPECT_EQ(c.count, count[c.number]) << c.number;
    if (c.count) {
      EXPECT_EQ(c.draws_since, since[c.number]) << c.number;
    } else {
      EXPECT_FALSE(c.last_date.has_value());
    }
  }
  EXPECT_EQ(stats.numbers.back().number, 70);
  // The 26 values of 1..26 and the 30 that came up make 27. A value beyond the range gets an entry
  // of its own, without the gap of 27 to 29 being filled.
  EXPECT_EQ(stats.extra.size(), 27u);
  for (const auto& c : stats.extra) EXPECT_EQ(c.count, extra[c.number]) << c.number;
  const Json j = Json::parse(archive::StatsJson(G("PowerBall"), stats));
  EXPECT_EQ(j["from"], "2026-01-31");
  EXPECT_EQ(j["draws"], seen);
  EXPECT_THAT(j["note"].get<std::string>(), ::testing::HasSubstr("do not predict"));
  // Several numbers may share the highest count. Each one listed must reach that maximum, which is
  // worked out here from the count done by hand.
  for (const int n : stats.most)
    EXPECT_EQ(count[n], std::max_element(count.begin(), count.end(), [](auto& x, auto& y) {
                          return x.second < y.second;
                        })->second);
}

// The program, whole.

std::vector<std::string> With(std::vector<std::string> args, const std::string& archive_path) {
  args.insert(args.end(), {"--archive", archive_path});
  return args;
}

TEST(ArchiveProgram, ScreensOpenedOnEitherRoadAreKeptAndComeBackAsHistory) {
  TempDir dir;
  const std::string path = dir / "draws.sqlite3";
  // Both sources write to one archive, so the second round meets draws that the first has already
  // kept. An archive fault would be reported on stderr without changing the exit status, which is
  // why stderr must be empty as well.
  for (const char* source : {"pages", "live"})
    for (const char* screen : {"Lotto", "Pick3", "PowerBall"}) {
      const auto run = RunProgram(With({"--sample", "--source", source, screen}, path));
      EXPECT_EQ(run.status, 0) << screen << " " << source << run.err;
      EXPECT_EQ(run.err, "");
    }
  for (const char* screen : {"Lotto", "Pick3", "PowerBall"}) {
    SCOPED_TRACE(screen);
    const auto run = RunProgram(With({"--history", screen, "--json"}, path));
    ASSERT_EQ(run.status, 0) << run.err;
    const Json j = Json::parse(run.out);
    EXPECT_EQ(j["schema"], 1);
    EXPECT_EQ(j["screen"], screen);
    ASSERT_GE(j["draws"].size(), 10u);
    // The dates may be equal but must not rise: Pick3 has two draws on one day.
    for (std::size_t i = 1; i < j["draws"].size(); ++i)
      EXPECT_GE(j["draws"][i - 1]["date_iso"].get<std::string>(), j["draws"][i]["date_iso"].get<std::string>());
    for (const auto& d : j["draws"]) {
      EXPECT_TRUE(d["numbers"].is_array());
      EXPECT_TRUE(d.contains("source") && d.contains("disputed") && d.contains("prizes"));
    }
    const std::string newest = j["draws"][0]["date_iso"];
    // The same day as both start and end must still find that day's draws, since both ends count
    // as inside the range.
    const auto one_day = RunProgram(With({"--history", screen, "--from", newest, "--to", newest, "--json"}, path));
    EXPECT_GE(Json::parse(one_day.out)["draws"].size(), 1u);
    const auto text = RunProgram(With({"--history", screen}, path));
    EXPECT_THAT(text.out, ::testing::HasSubstr("newest first"));
    const auto stats = RunProgram(With({"--stats", screen, "--json"}, path));
    ASSERT_EQ(stats.status, 0) << stats.err;
    // --stats counts the main draws: the history's without a Double Play draw.
    const auto main_draws = std::count_if(j["draws"].begin(), j["draws"].end(),
                                          [](const Json& d) { return !d.contains("variant"); });
    EXPECT_EQ(Json::parse(stats.out)["draws"], main_draws);
  }
  // --no-archive keeps nothing.
  const std::string none = dir / "none.sqlite3";
  // The path is given together with --no-archive, so the check below can tell that the file was
  // not even created, not just left empty.
  RunProgram(With({"--sample", "Lotto", "--no-archive"}, none));
  EXPECT_FALSE(fs::exists(none));
}

TEST(ArchiveProgram, ServesRunsAreKept) {
  TempDir dir;
  const std::string path = dir / "draws.sqlite3";
  {
    testing_support::ServeProcess serve(With({"--sample"}, path));
    ASSERT_FALSE(serve.base().empty());
    // This curl call succeeds on any HTTP answer, since nothing tells it to fail on an error
    // status. It proves that the server replied; the count read from the file afterwards proves
    // that the draws were kept.
    std::string cmd = "curl -s -o /dev/null --max-time 30 " + serve.base() + "/api/results/Lotto";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    {
      // A second connection to the file while the server is still running. It is closed at the end
      // of the block, before the burst of requests.
      archive::Archive a(path);
      EXPECT_GE(a.Count(&G("Lotto")), 10);
    }
    // Many archive pages asked for at once: each is answered, made or "busy,
    // try again" (never a connection left hanging), and the server serves on.
    {
      std::vector<std::thread> clients;
      // A status of 0 means that no answer arrived, and it fails the check below, as it is neither
      // 200 nor 503. The vectors get their full size beforehand and each thread writes to its own
      // element, so no lock is needed.
      std::vector<int> statuses(48, 0);
      std::vector<std::string> retry(48);
      for (std::size_t i = 0; i < statuses.size(); ++i)
        clients.emplace_back([&, i] {
          httplib::Client c("127.0.0.1", serve.port());
          c.set_read_timeout(60, 0);
          // Each client asks for a different address: odd ones for stats, even ones for history,
          // with pages 1 to 48. No request can therefore be answered with a page made for another
          // one of them.
          if (auto r = c.Get("/Lotto/" + std::string(i % 2 ? "stats" : "history") + "?page=" + std::to_string(i + 1))) {
            statuses[i] = r->status;
            retry[i] = r->get_header_value("Retry-After");
          }
        });
      // The health check goes out while the 48 clients may still be waiting, to show that archive
      // work doesn't block the rest of the server. All threads are joined before the first ASSERT,
      // because leaving the test with a thread still joinable would end the process.
      httplib::Client c("127.0.0.1", serve.port());
      const auto health = c.Get("/healthz");
      for (auto& t : clients) t.join();
      ASSERT_TRUE(health);
      EXPECT_EQ(health->status, 200);
      for (std::size_t i = 0; i < statuses.size(); ++i) {
        EXPECT_TRUE(statuses[i] == 200 || statuses[i] == 503) << i << ": " << statuses[i];
        if (statuses[i] == 503) {
          // A busy answer has to say when to come back, in seconds; a 200 needs no such header.
          EXPECT_EQ(retry[i], "2");
        }
      }
      // A page made is kept for whoever asks again.
      const auto again = c.Get("/Lotto/history?page=1");
      const auto once_more = c.Get("/Lotto/history?page=1");
      ASSERT_TRUE(again && once_more);
      EXPECT_EQ(again->body, once_more->body);
    }
    // The archive's pages, as a browser draws them: the history's rows and
    // the chart's bars, with no script.
    if (testing_support::BrowserPath()) {
      const std::string history = testing_support::DumpDom(serve.base() + "/Lotto/history?from=2026-12-01");
      EXPECT_THAT(history, ::testing::HasSubstr("Sat, Dec 19, 2026"));
      EXPECT_THAT(history, ::testing::HasSubstr("draws kept"));
      const std::string stats = testing_support::DumpDom(serve.base() + "/Lotto/stats");
      EXPECT_THAT(stats, ::testing::HasSubstr("<svg"));
      std::size_t bars = 0;
      // Counts the bars by searching from one character past the last match, so the same rect is
      // not found twice and the loop ends when no further one is left.
      for (std::size_t at = stats.find("<rect"); at != std::string::npos; at = stats.find("<rect", at + 1)) ++bars;
      EXPECT_EQ(bars, 53u);  // one a number of 1..53
      EXPECT_THAT(stats, ::testing::HasSubstr("do not predict"));
      const std::string png = (fs::temp_directory_path() / "lottery-web-screenshots").string();
      fs::create_directories(png);
      EXPECT_TRUE(testing_support::Screenshot(serve.base() + "/Lotto/stats", png + "/lotto-stats.png"));
    }
  }
}

// A fault: what to make of the archive, and what the line must say.
struct FaultCase {
  const char* name;
  std::function<std::string(const TempDir&)> make;  // the --archive path
  const char* says;
};

TEST(ArchiveProgram, AFaultyArchiveIsOneLineOnStderrAndTheResultsAsWithout) {
  // The run without an archive is the yardstick: with any of the faults below, the exit status and
  // the output must be the same as here.
  const auto without = RunProgram({"--sample", "Lotto", "--no-archive"});
  ASSERT_EQ(without.status, 0);
  const bool root = ::geteuid() == 0;
  const FaultCase cases[] = {
      {"a path that cannot be created",
       [](const TempDir& d) {
         // A plain file stands where the path needs a folder, so making the folders fails for any
         // user, root included.
         std::ofstream{d / "file"} << "x";
         return d / "file/draws.sqlite3";
       },
       "cannot be created"},
      {"a folder",
       [](const TempDir& d) {
         fs::create_directories(d / "folder");
         return d / "folder";
       },
       "folder"},
      {"damaged",
       [](const TempDir& d) {
         // The 8192 bytes are one repeated value and carry no SQLite header, so the file is
         // refused when SQLite first reads it and not for a missing table.
         std::ofstream{d / "bad.sqlite3", std::ios::binary} << std::string(8192, '\x5a') << "garbage";
         return d / "bad.sqlite3";
       },
       "is damaged"},
      {"read-only",
       [root](const TempDir& d) {
         // Starts from a sound archive, so that writing is the one thing that fails. The side
         // files are removed, and the folder is closed to writing too, because SQLite needs to
         // create its log and journal files beside the database.
         const std::string p = d / "ro.sqlite3";
         { archive::Archive a(p); }
         fs::remove(p + "-wal"), fs::remove(p + "-shm");
         // root writes any file: an immutable one it cannot.
         if (root) std::system(("chattr +i '" + p + "' '" + d.path.string() + "' 2>/dev/null").c_str());
         else
           fs::permissions(p, fs::perms::owner_read),
               fs::permissions(d.path, fs::perms::owner_read | fs::perms::owner_exec);
         return p;
       },
       "is read-only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = c.make(dir);
    // Taken before the program runs, and empty where the path is not a plain file. The comparison
    // further down is skipped in that case.
    const std::string before = fs::is_regular_file(path) ? Bytes(path) : "";
    const auto run = RunProgram(With({"--sample", "Lotto"}, path));
    // Undoes the write protection before any check, so that the temporary folder can be deleted
    // even if one of them fails.
    if (std::string(c.name) == "read-only") {
      std::system(("chattr -i '" + path + "' '" + dir.path.string() + "' 2>/dev/null").c_str());
      fs::permissions(dir.path, fs::perms::owner_all);
    }
    EXPECT_EQ(run.status, without.status);
    EXPECT_EQ(run.out, without.out);
    EXPECT_THAT(run.err, ::testing::StartsWith("lottery: archive " + path + ": "));
    EXPECT_THAT(run.err, ::testing::HasSubstr(c.says));
    // Exactly one line break: a fault met again at a later step must not be reported a second
    // time.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    if (!before.empty()) {
      EXPECT_EQ(Bytes(path), before);
    }
    if (std::string(c.name) == "damaged") {
      // For a damaged file the line also gives a command that moves it out of the way. The path in
      // it must be the one the user passed.
      EXPECT_THAT(run.err, ::testing::HasSubstr("mv " + path));
    }
  }
}

TEST(ArchiveProgram, ALockedArchiveWaitsTwoSecondsThenTheResultsComeWithout) {
  TempDir dir;
  const std::string path = dir / "draws.sqlite3";
  { archive::Archive a(path); }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once and holds it until the ROLLBACK below. The
  // program's own write can then only wait, and it gives up before this connection lets go.
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto run = RunProgram(With({"--sample", "Lotto", "--json"}, path));
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Json::parse(run.out)["results"]["status"], "ok");
  // The whole of stderr is compared, so there must be one message, with the waiting time in it,
  // and nothing else beside it.
  EXPECT_EQ(run.err, "lottery: archive " + path + ": is locked by another program (waited 2 s)\n");
}

TEST(ArchiveProgram, BadArchiveUsageIsRefused) {
  // Dates are checked as days of the calendar and not just by their pattern: month 13 and 30
  // February have the right shape and are refused with the same hint. A start after the end is
  // refused too, instead of giving an empty list.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--history", "nosuchgame"}, "no game named"},
      {{"--history", "lotto", "--from", "2026-13-01"}, "YYYY-MM-DD"},
      {{"--stats", "lotto", "--from", "2026-02-30"}, "YYYY-MM-DD"},
      {{"--history", "lotto", "--from", "2026-02-02", "--to", "2026-02-01"}, "after"},
      {{"--history", "lotto", "--no-archive"}, "--no-archive cannot be used with --history"},
      {{"--history", "lotto", "--stats", "lotto"}, "cannot be used with --history"},
      {{"lotto", "--from", "2026-01-01"}, "--from needs --history or --stats"},
      {{"--sync", "--json"}, "--json cannot be used with --sync"},
      {{"--sync", "--since", "yesterday"}, "YYYY-MM-DD"},
  };
  for (const auto& [args, says] : cases) {
    const auto run = RunProgram(args);
    // Status 2 stands for wrong usage. An archive fault, by contrast, leaves a screen's exit
    // status as it is.
    EXPECT_EQ(run.status, 2) << args[0] << " " << args[1];
    EXPECT_THAT(run.err, ::testing::HasSubstr(says));
  }
}

}  // namespace

TEST(Archive, HistoryOfRowsOtherWritersMadeReadsBackAndIsJson) {
  TempDir dir;
  const std::string path = dir / "a.sqlite3";
  {
    archive::Archive a(path);
    a.SetClock("2026-12-20T00:00:00Z");
    results::Draw rich = D("2026-12-19", {"3", "15", "20", "22", "43"}, {}, "26", "4X");
    // The prize rows cover full, partly filled and entirely empty fields, and one with winners
    // listed by multiplier, so each optional field goes through the archive both set and unset.
    rich.prizes = {{"Match 5 + PB", "0", "$2 Million"},
                   {"Match 5", "1", "$1,000,000", "2", std::nullopt},
                   {std::nullopt, std::nullopt, std::nullopt},
                   {"Match 4", "12", "$50", std::nullopt, std::nullopt, {{"2X", "9"}, {"3X", "3"}}}};
    results::Draw odd = D("2026-12-16", {"1", "2", "3", "4", "5"}, {}, "caf\xc3\xa9\t\"x\"\\");
    // A control character and two bytes that are not valid UTF-8. Both must survive being stored
    // and still come out as valid JSON.
    odd.date = "Wed, \"Dec\" 16\x01 \xff\xfe";
    // The euro sign and the 5 are separate literals because a hex escape takes in all hex digits
    // that follow it; written together, \xac5 would be read as one escape. The last field holds
    // bytes that are not valid UTF-8.
    odd.prizes = {{"Straight \"box\"", "1\\2",
                   "\xe2\x82\xac"
                   "5\r",
                   "\b\f", "\xc0\x80"}};
    results::Model m = M("PowerBall", {rich}, {odd, D("2026-12-14", {"9", "8", "7", "6", "5"})});
    m.jackpot = "$1.5 \"Billion\"";
    a.Keep(m);
    // A disputed draw: two versions, the one seen last first.
    a.SetClock("2026-12-21T00:00:00Z");
    // Other numbers for 14 December, read a day later. This makes the disputed draw whose later
    // version must come first in the history.
    a.Keep(M("PowerBall", {D("2026-12-14", {"9", "8", "7", "6", "4"}, {}, "1")}, {}, "ny-open-data"));
  }
  // Rows only another writer made (an older lottery: the file is of schema
  // 5): a Double Play draw, a draw whose version is not marked, prize rows
  // in other JSON and in none.
  Sql(path,
      "PRAGMA user_version = 5;"
      "INSERT INTO draws (id, game, date, time, variant, source, first_seen, last_seen, version) VALUES "
      "(100, 'PowerBall', '2026-12-19', '', 'double-play', 'pages', 'f', 'l', 100), "
      "(101, 'PowerBall', '2026-12-12', '', '', 'pages', 'f', 'l', NULL), "
      "(102, 'PowerBall', '2026-12-09', '', '', 'pages', 'f', 'l', 102), "
      "(103, 'PowerBall', '2026-12-07', '', '', 'pages', 'f', 'l', 103);"
      "INSERT INTO versions (id, draw, date_text, numbers, bonus_name, bonus, prizes, source, first_seen, last_seen) "
      "VALUES (100, 100, '2026-12-19', '1 2  3 4 5', NULL, '7', '[]', 'pages', 'f', 'l'), "
      "(101, 101, '2026-12-12', '11 12 13 14 15', 'Power Ball', '1', '[]', 'pages', 'f', 'l1'), "
      "(104, 101, '2026-12-12', '11 12 13 14 15', 'Power Ball', '1', '[]', 'pages', 'f', 'l2'), "
      "(102, 102, '2026-12-09', '21 22 23 24 25', NULL, NULL, "
      "'[{\"prize\":\"$4\",\"level\":\"a\\u0041\",\"winners\":null,\"extra\":1}]', 'pages', 'f', 'l'), "
      "(103, 103, '2026-12-07', '31 32 33 34 35', NULL, NULL, 'not json', 'pages', 'f', 'l');");
  // --history --json reads as JSON whatever the rows hold, and gives them
  // as the draws read back.
  const auto run = RunProgram({"--history", "PowerBall", "--json", "--archive", path});
  ASSERT_EQ(run.status, 0) << run.err;
  const Json history = Json::parse(run.out);
  EXPECT_EQ(history["screen"], "PowerBall");
  const Json& draws = history["draws"];
  // Three draws from the first Keep and four from the SQL. Newest first they are the 19th, its
  // Double Play draw, the 16th, 14th, 12th, 9th and 7th; the indexes below follow that order.
  ASSERT_EQ(draws.size(), 7u);
  EXPECT_EQ(draws[0]["jackpot"], "$1.5 \"Billion\"");
  EXPECT_EQ(draws[0]["prizes"].size(), 4u);
  EXPECT_EQ(draws[0]["prizes"][3]["winners_by_multiplier"][0]["multiplier"], "2X");
  EXPECT_EQ(draws[1]["variant"], "double-play");
  // Each invalid byte becomes one replacement character, so two bytes give two of them, while the
  // control character comes back unchanged.
  EXPECT_EQ(draws[2]["date"], "Wed, \"Dec\" 16\x01 \xef\xbf\xbd\xef\xbf\xbd");
  EXPECT_EQ(draws[3]["versions"].size(), 2u);
  EXPECT_EQ(draws[3]["numbers"], Json::parse(R"(["9","8","7","6","4"])"));
  // The draw of the 12th has two version rows but is not marked as disputed, so the JSON doesn't
  // list them. The read through the class below does give both.
  EXPECT_FALSE(draws[4].contains("versions"));
  EXPECT_EQ(draws[5]["prizes"][0]["level"], "aA");
  // Prize text that is not JSON at all gives an empty list; the draw itself is still shown.
  EXPECT_EQ(draws[6]["prizes"], Json::array());
  const auto some = RunProgram(
      {"--history", "PowerBall", "--json", "--from", "2026-12-10", "--to", "2026-12-16", "--archive", path});
  // From the 10th to the 16th there are the draws of the 16th, 14th and 12th. The 9th lies just
  // outside.
  EXPECT_EQ(Json::parse(some.out)["draws"].size(), 3u);
  archive::Archive a(path);
  const results::Game& game = G("PowerBall");
  const auto all = History(a, game);
  ASSERT_EQ(all.size(), 7u);
  EXPECT_EQ(all[1].variant, "double-play");
  EXPECT_EQ(all[3].versions.size(), 2u);  // the disputed draw
  EXPECT_EQ(all[4].versions.size(), 2u);  // its version not marked: the one seen last is the draw's
  // With no version marked as current, the last_seen text decides: "l2" sorts after "l1", so that
  // version is the draw's.
  EXPECT_EQ(all[4].versions[0].last_seen, "l2");
  ASSERT_EQ(all[5].draw.prizes.size(), 1u);
  EXPECT_EQ(all[5].draw.prizes[0].level, "aA");
  EXPECT_TRUE(all[6].draw.prizes.empty());
}

namespace {

// Rows of the kinds --history writes apart: a disputed draw with three
// versions, one without its extra ball, an extra ball's name in other letters
// (columns counted in characters), a draw without a time of day, one whose
// version is not marked, numbers ending in a no-break space, a key date that
// is no day, and Double Play draws, one disputed.
constexpr const char* kOddRows =
    "INSERT INTO draws (id, game, date, time, variant, source, disputed, first_seen, last_seen, version) VALUES "
    "(1, 'Pick3', '2026-12-20', 'evening', '', 'pages', 1, 'f', 'l', 2), "
    "(2, 'Pick3', '2026-12-20', 'midday', '', 'florida-api', 0, 'f', 'l', 3), "
    "(3, 'Pick3', '2026-12-19', '#1', '', 'pages', 0, 'f', 'l', 4), "
    "(4, 'Pick3', '2026-12-19', 'evening', '', 'pages', 0, 'f', 'l', NULL), "
    "(5, 'Pick3', '2026-12-18', 'midday', '', 'pages', 0, 'f', 'l', 6), "
    "(6, 'Pick3', '2026-02-30', 'evening', '', 'pages', 0, 'f', 'l', 8), "
    "(10, 'PowerBall', '2026-12-19', '', '', 'pages', 0, 'f', 'l', 10), "
    "(11, 'PowerBall', '2026-12-19', '', 'double-play', 'pages', 1, 'f', 'l', 11), "
    "(12, 'PowerBall', '2026-12-16', '', '', 'ny-open-data', 0, 'f', 'l', 13), "
    "(13, 'PowerBall', '2026-12-16', '', 'double-play', 'pages', 0, 'f', 'l', 14);"
    "INSERT INTO versions (id, draw, date_text, numbers, bonus_name, bonus, multiplier_name, multiplier, source, "
    "first_seen, last_seen) VALUES "
    "(1, 1, '2026-12-20', '4 0 7', 'Fireball', '2', NULL, NULL, 'pages', 'a', '2026-12-20T23:00:00Z'), "
    "(2, 1, '2026-12-20', '4 0 8', 'Fireball', '3', NULL, NULL, 'florida-api', 'b', '2026-12-21T08:00:00Z'), "
    "(5, 1, '2026-12-20', '4 1 7', NULL, NULL, NULL, NULL, 'ny-open-data', 'c', '2026-12-21T07:00:00Z'), "
    "(3, 2, '12/20/2026', '1 1 9', 'Bola de fuego \xc3\xb1', '5', NULL, NULL, 'florida-api', 'a', 'b'), "
    "(4, 3, 'Dec. 19', '2 2 2', NULL, NULL, NULL, NULL, 'pages', 'a', 'b'), "
    "(7, 4, '2026-12-19', '3 3 3', 'Fireball', '1', NULL, NULL, 'pages', 'a', 'b'), "
    "(6, 5, '2026-12-18', '5 6 7\xc2\xa0', NULL, NULL, NULL, NULL, 'pages', 'a', 'b'), "
    "(8, 6, 'Feb 30', '0 0 0', 'Fireball', '0', NULL, NULL, 'pages', 'a', 'b'), "
    "(10, 10, '2026-12-19', '3 15 20 22 43', 'Power Ball', '26', 'Power Play', '4X', 'pages', 'a', 'b'), "
    "(11, 11, '2026-12-19', '1 2 3 40 50', 'Power Ball', '26', NULL, NULL, 'pages', 'a', '2026-12-20T00:00:00Z'), "
    "(12, 11, '2026-12-19', '1 2 3 40 51', 'Power Ball', '7', NULL, NULL, 'ny-open-data', 'a', "
    "'2026-12-20T01:00:00Z'), "
    "(13, 12, '2026-12-16', '10 11 12 13 14', 'Power Ball', '1', NULL, NULL, 'ny-open-data', 'a', 'b'), "
    "(14, 13, '2026-12-16', '5 6 7 8 9', NULL, NULL, NULL, NULL, 'pages', 'a', 'b');";

// Every field of a kept draw, to compare two reads of it.
std::string Everything(const archive::Kept& k) {
  // The replace handler matters: the JSON library throws by default when it meets invalid UTF-8
  // while writing. The versions are added separately below, because the JSON holds them for
  // disputed draws alone.
  std::string s = k.game + "|" + k.time + "|" + k.first_seen + "|" + k.last_seen + "|" +
                  KeptJson(k).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  for (const archive::Version& v : k.versions) {
    s += "|";
    for (const auto& n : v.numbers) s += n + ",";
    s += (v.bonus ? v.bonus->name + "=" + v.bonus->value : "-") + ";" +
         (v.multiplier ? v.multiplier->name + "=" + v.multiplier->value : "-") + ";" + v.source + ";" + v.first_seen +
         ";" + v.last_seen;
  }
  return s;
}

}  // namespace

TEST(Archive, APageOfKeptDrawsIsThoseDrawsOfTheWholeRead) {
  TempDir dir;
  const std::string path = dir / "a.sqlite3";
  { archive::Archive a(path); }
  Sql(path, kOddRows);
  archive::Archive a(path);
  for (const char* screen : {"Pick3", "PowerBall"})
    for (const archive::DateRange& range : {archive::DateRange{}, archive::DateRange{"2026-12-19", "2026-12-19"}})
      for (const bool main : {false, true}) {
        SCOPED_TRACE(std::string(screen) + " " + range.from + (main ? " main draws" : ""));
        // The whole read and the paged reads start from the same selection, so any difference
        // between them comes from the paging.
        archive::Selection all(G(screen), range, archive::Prizes::None);
        if (main) all.MainDraws();
        std::vector<std::string> whole, paged;
        for (const archive::Kept& k : a.ReadKept(all)) {
          if (main) {
            EXPECT_EQ(k.variant, "");
          }
          whole.push_back(Everything(k));
        }
        // Goes up to and including the size, so with an even count the last page starts past the
        // end and must be empty. Six Pick3 draws are read at 0, 2, 4 and 6. The first draw has
        // three versions; a page that counted version rows instead of draws would break apart
        // here.
        for (std::size_t at = 0; at <= whole.size(); at += 2) {
          // A copy for each page, because setting the page changes the selection it is called on,
          // and the unpaged one is needed again below.
          archive::Selection page = all;
          for (const archive::Kept& k : a.ReadKept(page.Page(at, 2))) paged.push_back(Everything(k));
        }
        EXPECT_EQ(paged, whole);
        // A read stops when told to.
        int given = 0;
        // The callback returns false on the second draw, which must end the read. With a single
        // draw, as for the main PowerBall draws of 19 December, the read ends by itself after one,
        // hence the minimum.
        a.EachKept(all, [&](const archive::Kept&) { return ++given < 2; });
        EXPECT_EQ(given, std::min<int>(2, static_cast<int>(whole.size())));
      }
}

TEST(ArchiveProgram, HistoryTextOfOddRowsKeepsItsColumns) {
  TempDir dir;
  const std::string path = dir / "a.sqlite3";
  { archive::Archive a(path); }
  Sql(path, kOddRows);
  const auto pick = RunProgram({"--history", "Pick3", "--archive", path});
  EXPECT_EQ(pick.status, 0);
  // The date is written from the key, so 12/20/2026 reads like its neighbours; 30 February is no
  // day, so its own text is shown. The "#1" leaves the time column blank. Other versions follow
  // their draw, last seen first: 07:00 on the 21st before 23:00 on the 20th. The no-break space
  // after "5 6 7" is dropped.
  EXPECT_EQ(pick.out,
            "Pick 3: 6 draws kept, newest first\n"
            "Sun, Dec 20, 2026  Evening  4 0 8   Fireball 3         disputed\n"
            "  also read as              4 1 7                      (ny-open-data, last seen 2026-12-21T07:00:00Z)\n"
            "  also read as              4 0 7   Fireball 2         (pages, last seen 2026-12-20T23:00:00Z)\n"
            "Sun, Dec 20, 2026  Midday   1 1 9   Bola de fuego \xc3\xb1 5\n"
            "Sat, Dec 19, 2026  Evening  3 3 3   Fireball 1\n"
            "Sat, Dec 19, 2026           2 2 2\n"
            "Fri, Dec 18, 2026  Midday   5 6 7\n"
            "Feb 30             Evening  0 0 0   Fireball 0\n");
  const auto power = RunProgram({"--history", "PowerBall", "--archive", path});
  EXPECT_EQ(power.status, 0);
  // Main and Double Play draws are counted and listed apart, though they share their dates.
  // Numbers are right-aligned to two places, so 3 lines up with 10, and a draw without an extra
  // ball leaves that column blank so that the notes after it stay in line.
  EXPECT_EQ(power.out,
            "Powerball: 2 draws kept, newest first\n"
            "Sat, Dec 19, 2026   3 15 20 22 43   Power Ball 26  Power Play 4X\n"
            "Wed, Dec 16, 2026  10 11 12 13 14   Power Ball 1\n"
            "\n"
            "Powerball Double Play: 2 draws kept, newest first\n"
            "Sat, Dec 19, 2026   1  2  3 40 50   Power Ball 26  Double Play, disputed\n"
            "  also read as      1  2  3 40 51   Power Ball 7   (ny-open-data, last seen 2026-12-20T01:00:00Z)\n"
            "Wed, Dec 16, 2026   5  6  7  8  9                  Double Play\n");
  const auto none = RunProgram(
      {"--history", "PowerBall", "--from", "2026-12-17", "--to", "2026-12-18", "--archive", path});
  // The range falls between the draws of the 16th and the 19th. An empty result names the range
  // asked for and says how to fill the archive, instead of printing a bare heading.
  EXPECT_EQ(none.out,
            "Powerball: 0 draws kept from 2026-12-17 to 2026-12-18\n"
            "Open the game's screen, or run lottery --sync PowerBall, to keep its draws.\n");
}
