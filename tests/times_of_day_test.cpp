// A day of several draws, in its order everywhere: the archive lists a day's
// draws latest first whatever the game's times of day (Texas's Pick 3 has
// four), a ticket names any of its game's times, and a screen of a game
// drawn twice a day shows both of its latest day's draws.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "tests/support/archive_reads.h"
#include "tests/support/screen_run.h"
#include "tests/support/temp_dir.h"

namespace {

using Json = nlohmann::json;
using Texts = std::vector<std::string>;
using testing_support::RunProgram;
using testing_support::TempDir;

const results::Game& G(const char* screen) { return *results::FindGame(screen); }

// The first column of the first row a query of the file gives ("" when none).
std::string Ask(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
        sqlite3_column_text(s, 0))
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return out;
}

bool Exec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  const bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// The times of the kept draws of `game`, newest first, as "date time".
Texts KeptTimes(archive::Archive& a, const char* game) {
  Texts out;
  for (const auto& k : testing_support::History(a, G(game)))
    out.push_back(k.draw.date_iso.value_or("?") + " " + k.time);
  return out;
}

// A file of schema 6, whose index ranked only the evening draw before the
// midday draw, is migrated: its draws then come latest first on every game.
TEST(TimesOfDay, AnArchiveOfSchemaSixListsADaysFourDrawsInTheirOrderOnceMigrated) {
  TempDir dir;
  const std::string path = dir / "old.sqlite3";
  { archive::Archive a(path); }
  std::string sql =
      "DROP INDEX draws_key; "
      "CREATE UNIQUE INDEX draws_key ON draws (game, date DESC, CASE time WHEN 'evening' THEN 0 WHEN 'midday' "
      "THEN 1 ELSE 2 END, time, variant); "
      "PRAGMA user_version = 6; ";
  const std::vector<std::pair<std::string, std::string>> draws = {
      {"TexasPick3", "morning"}, {"TexasPick3", "night"}, {"TexasPick3", "day"},
      {"TexasPick3", "evening"}, {"Pick3", "midday"},     {"Pick3", "evening"},
  };
  int id = 0;
  for (const char* date : {"2026-12-21", "2026-12-22"})
    for (const auto& [game, time] : draws) {
      ++id;
      const std::string n = std::to_string(id);
      sql += "INSERT INTO draws (id, game, date, time, source, first_seen, last_seen, version) VALUES (" + n + ", '" +
             game + "', '" + date + "', '" + time + "', 'texas', 't', 't', " + n + "); ";
      sql += "INSERT INTO versions (id, draw, date_text, numbers, source, first_seen, last_seen) VALUES (" + n + ", " +
             n + ", '" + date + "', '1 2 3', 'texas', 't', 't'); ";
    }
  ASSERT_TRUE(Exec(path, sql));
  {
    archive::Archive a(path);
    EXPECT_EQ(KeptTimes(a, "TexasPick3"),
              (Texts{"2026-12-22 night", "2026-12-22 evening", "2026-12-22 day", "2026-12-22 morning",
                     "2026-12-21 night", "2026-12-21 evening", "2026-12-21 day", "2026-12-21 morning"}));
    EXPECT_EQ(KeptTimes(a, "Pick3"),
              (Texts{"2026-12-22 evening", "2026-12-22 midday", "2026-12-21 evening", "2026-12-21 midday"}));
  }
  EXPECT_EQ(Ask(path, "PRAGMA user_version"), std::to_string(archive::kSchemaVersion));
  // One index holds the key and the order; a history is read without a sort.
  const std::string index = Ask(path, "SELECT sql FROM sqlite_master WHERE name = 'draws_key'");
  EXPECT_THAT(index, testing::HasSubstr("WHEN 'night' THEN 0"));
  EXPECT_EQ(Ask(path, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'draws'"), "1");
  // And every draw is still there, each once.
  EXPECT_EQ(Ask(path, "SELECT count(*) FROM draws"), "12");
}

// The program end to end on the sample: a screen keeps Texas's Pick 3, and
// --history lists each day's four draws latest first.
TEST(TimesOfDay, HistoryListsTexasPick3sDrawsOfADayLatestFirst) {
  TempDir dir;
  const std::string archive = dir / "draws.sqlite3";
  const auto screen = RunProgram({"--sample", "--archive", archive, "--screen", "TexasPick3"});
  ASSERT_EQ(screen.status, 0) << screen.err;
  const auto history = RunProgram({"--history", "TexasPick3", "--archive", archive});
  ASSERT_EQ(history.status, 0) << history.err;
  EXPECT_THAT(history.out, testing::HasSubstr("\nTue, Dec 22, 2026  Night    3 6 2   Fireball 4\n"
                                              "Tue, Dec 22, 2026  Evening  7 0 1   Fireball 9\n"
                                              "Tue, Dec 22, 2026  Day      5 5 8   Fireball 0\n"
                                              "Tue, Dec 22, 2026  Morning  2 4 6   Fireball 1\n"
                                              "Mon, Dec 21, 2026  Night "));
  const auto json = RunProgram({"--history", "TexasPick3", "--archive", archive, "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  Texts times;
  const Json doc = Json::parse(json.out);
  for (const Json& d : doc["draws"])
    if (d["date_iso"] == "2026-12-21") times.push_back(d["time"]);
  EXPECT_EQ(times, (Texts{"night", "evening", "day", "morning"})) << json.out.substr(0, 300);
}

// --time names one of the game's own times of day; any other is refused in
// the words of the game's times.
TEST(TimesOfDay, ATicketsTimeIsOneOfItsGamesTimesOfDay) {
  struct Case {
    const char* game;
    const char* time;
    int status;
    std::string said;  // the draw's line, or the refusal on stderr
  };
  const std::vector<Case> cases = {
      {"TexasPick3", "night", 0, "\nTue, Dec 22, 2026 Night: 3 6 2  Fireball 4\n"},
      {"TexasPick3", "morning", 1, "\nTue, Dec 22, 2026 Morning: 2 4 6  Fireball 1\n"},
      {"TexasPick3", "day", 1, "\nTue, Dec 22, 2026 Day: 5 5 8  Fireball 0\n"},
      {"TexasPick3", "evening", 1, "\nTue, Dec 22, 2026 Evening: 7 0 1  Fireball 9\n"},
      {"TexasPick3", "midday", 2, "lottery: --time must be morning, day, evening or night, not \"midday\"\n"},
      {"Pick3", "evening", 1, "\nTue, Dec 22, 2026 Evening: 4 0 7\n"},
      {"Pick3", "night", 2, "lottery: --time must be midday or evening, not \"night\"\n"},
      {"Numbers", "noon", 2, "lottery: --time must be midday or evening, not \"noon\"\n"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.game) + " " + c.time);
    const auto run = RunProgram({"--sample", "--archive", dir / "draws.sqlite3", "--ticket", "3 6 2", c.game, "--date",
                                 "2026-12-22", "--time", c.time});
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status == 2) {
      EXPECT_EQ(run.err, c.said);
      EXPECT_EQ(run.out, "");
    } else {
      EXPECT_THAT(run.out, testing::HasSubstr(c.said));
      EXPECT_EQ(std::count(run.out.begin(), run.out.end(), ':'), 2) << run.out;  // that draw alone
    }
  }
  // A saved ticket takes the same times.
  const auto saved = RunProgram({"--archive", dir / "draws.sqlite3", "--save-ticket", "3 6 2", "TexasPick3", "--time",
                                 "night", "--from", "2026-12-22"});
  EXPECT_EQ(saved.status, 0) << saved.err;
}

// Take 5 is drawn at midday and in the evening: its screen's latest draws are
// the newest day's two, as the other games drawn twice a day show them.
TEST(TimesOfDay, TakeFivesLatestDrawsAreItsNewestDaysTwo) {
  const auto run = RunProgram({"--sample", "--no-archive", "--screen", "Take5", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Json r = Json::parse(run.out)["results"];
  ASSERT_EQ(r["latest"].size(), 2u);
  EXPECT_EQ(r["latest"][0]["date_iso"], "2026-12-22");
  EXPECT_EQ(r["latest"][0]["time"], "evening");
  EXPECT_EQ(r["latest"][1]["date_iso"], "2026-12-22");
  EXPECT_EQ(r["latest"][1]["time"], "midday");
  ASSERT_FALSE(r["past"].empty());
  EXPECT_EQ(r["past"][0]["date_iso"], "2026-12-21");  // past never repeats them
  EXPECT_EQ(r["past"][0]["time"], "evening");
  const auto text = RunProgram({"--sample", "--no-archive", "--screen", "Take5"});
  EXPECT_THAT(text.out, testing::HasSubstr("\nTue, Dec 22, 2026  Evening\n   5  14  23  30  37\n"
                                           "Tue, Dec 22, 2026  Midday\n   1   9  18  26  33\n\nPast draws\n"));
}

}  // namespace
