// The plain headless text of a results model: the view of the game's kind,
// the road named under the draws, winners by multiplier under their level,
// one winner or many, the time of day where a game draws twice a day.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <limits>
#include <sstream>

#include "cli/headless.h"
#include "engine/date.h"
#include "engine/text.h"
#include "results/display.h"
#include "tests/support/screen_run.h"

namespace {

using results::Draw;
using results::Model;
using results::PrizeRow;
using testing::HasSubstr;
using testing::Not;

std::string Text(const Model& m) {
  std::ostringstream out;
  cli::PrintResults(m, out);
  return out.str();
}

// Puts the ISO text in both date fields, so an expected line such as "Sat, Dec 19, 2026" proves
// that the printer words the day itself and does not echo d.date.
Draw At(std::string iso, std::vector<std::string> numbers, std::optional<std::string> time = std::nullopt) {
  Draw d;
  d.date = iso;
  d.date_iso = iso;
  d.numbers = std::move(numbers);
  d.time = std::move(time);
  return d;
}

TEST(HeadlessText, AJackpotGameOnTheServiceRoad) {
  Model m;
  m.screen = "Lotto";
  m.game = "Florida Lotto";
  m.status = results::Status::Ok;
  m.source = "florida-api";
  m.note =
      "The Florida Lotto page could not be read (cannot connect to 127.0.0.1:9). "
      "These draws come from the Florida Lottery's draw-games service.";
  Draw d = At("2026-12-19", {"3", "15", "20", "22", "43", "46"}, "evening");
  // The tiers' winners add up to the level's, 9 + 3 + 1 = 13. The second row has no tiers, so no
  // multiplier line belongs under it.
  d.prizes = {PrizeRow{.level = "5-of-6",
                       .winners = "13",
                       .prize = "$3,000 × multiplier",
                       .winners_by_multiplier = {{"2X", "9"}, {"3X", "3"}, {"5X", "1"}}},
              PrizeRow{.level = "2-of-6", .winners = "91,257", .prize = "Free Quick Pick"}};
  m.latest = {d};
  m.past = {At("2026-12-16", {"4", "20", "37", "42", "45", "47"}, "evening")};
  const std::string t = Text(m);
  EXPECT_THAT(t, testing::StartsWith("Florida Lotto\nNote: The Florida Lotto page could not be read"));
  EXPECT_THAT(t, HasSubstr("\nSat, Dec 19, 2026\n   3  15  20  22  43  46\n"));  // no time: drawn once a day
  EXPECT_THAT(t, HasSubstr("  5-of-6       13       $3,000 × multiplier\n    by multiplier: 2X 9 · 3X 3 · 5X 1\n"));
  EXPECT_THAT(t, HasSubstr("\n  Wed, Dec 16, 2026   4  20  37  42  45  47\n"));
  EXPECT_THAT(t, testing::EndsWith("\n\nFrom the Florida Lottery's draw-games service\n"));
  EXPECT_THAT(t, Not(HasSubstr("Source:")));
  EXPECT_THAT(t, Not(HasSubstr("Midday")));
}

TEST(HeadlessText, TwoDrawsADayAndOneWinnerOrMany) {
  Model f5;
  f5.screen = "Fantasy5";
  f5.game = "Fantasy 5";
  f5.status = results::Status::Ok;
  // The two draws share a date, so the word for the time of day is all that tells them apart in
  // the heading and in the past rows.
  f5.latest = {At("2026-12-22", {"1", "3", "4", "5", "30"}, "evening")};
  f5.past = {At("2026-12-22", {"1", "8", "14", "29", "36"}, "midday")};
  f5.ezmatch = results::EzMatch{"2026-12-22", "2026-12-22", "1", "$7,286.00"};
  const std::string t = Text(f5);
  EXPECT_THAT(t, HasSubstr("Tue, Dec 22, 2026  Evening\n"));
  EXPECT_THAT(t, HasSubstr("  Tue, Dec 22, 2026  Midday   1   8  14  29  36\n"));
  EXPECT_THAT(t, HasSubstr(": 1 winner, $7,286.00"));
  EXPECT_THAT(t, HasSubstr("From the Florida Lottery's website\n"));

  Model pick;
  pick.screen = "Pick3";
  pick.game = "Pick 3";
  pick.status = results::Status::Ok;
  // The rows below have no level, so their lines start with the prize. A count of "1" takes the
  // singular and "4,318" the plural.
  for (const char* winners : {"1", "4,318"}) {
    Draw d = At("2026-12-22", {"4", "0", "7"}, "evening");
    d.prizes = {PrizeRow{.winners = winners, .prize = "$500"}};
    pick.latest.push_back(d);
  }
  const std::string p = Text(pick);
  EXPECT_THAT(p, HasSubstr("$500  1 winner\n"));
  EXPECT_THAT(p, HasSubstr("$500  4,318 winners\n"));
  // A failure with nothing shown names no road.
  Model failed = pick;
  failed.latest.clear();
  failed.status = results::Status::Failed;
  // The failure is optional in the model; emplace creates it before its reason is set.
  failed.failure.emplace().reason = "cannot connect to 127.0.0.1:9";
  // The whole output is compared here, not a part of it, so a source line or a leftover draw would
  // fail the test.
  EXPECT_EQ(Text(failed), "Pick 3\nFailed: cannot connect to 127.0.0.1:9\n\n");
}

}  // namespace

namespace {

// Counts, money and dates are written one way wherever they are printed.
TEST(Words, CountsMoneyAndDatesInOneForm) {
  // The smallest long long has no positive counterpart, so turning the sign before writing the
  // digits would overflow on the last row.
  const std::pair<long long, const char*> grouped[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {12825, "12,825"},
      {-1234567, "-1,234,567"},
      {std::numeric_limits<long long>::min(), "-9,223,372,036,854,775,808"}};
  for (const auto& [n, text] : grouped) EXPECT_EQ(engine::text::Grouped(n), text);
  // Amounts are in cents. 50000 is a whole $500 and drops its cents, 481250 keeps them as
  // $4,812.50, and 5 is filled up to $0.05. A minus sign stands before the dollar sign.
  const std::pair<long long, const char*> money[] = {
      {50000, "$500"}, {481250, "$4,812.50"}, {5, "$0.05"}, {-105, "-$1.05"}, {100000000000, "$1,000,000,000"}};
  for (const auto& [cents, text] : money) EXPECT_EQ(engine::text::Money(cents), text);
  EXPECT_EQ(engine::FormatShortDate(engine::ParseDate("2026-12-19")), "Sat, Dec 19, 2026");
  EXPECT_EQ(results::ShowDate("12/19/2026", std::string("2026-12-19")), "Sat, Dec 19, 2026");
}

// --stats writes the span of its draws as its rows write dates.
TEST(Words, StatsHeadingWritesDatesAsTheRows) {
  // The process id keeps suites that run at the same time from sharing one archive.
  const std::string archive = ::testing::TempDir() + "/lottery-words-" + std::to_string(::getpid()) + ".sqlite3";
  ASSERT_EQ(testing_support::RunProgram({"--sample", "Pick3", "--archive", archive}).status, 0);
  // This run has no --sample: it reads the draws that the run before it left in the archive, which
  // is why that one must succeed first.
  const auto stats = testing_support::RunProgram({"--stats", "Pick3", "--archive", archive});
  EXPECT_EQ(stats.status, 0) << stats.err;
  // MatchesRegex has to fit the whole heading, so nothing may stand around the two dates but what
  // is spelled out here.
  const std::string day = "(Sun|Mon|Tue|Wed|Thu|Fri|Sat), [A-Z][a-z][a-z] [0-9]+, 20[0-9][0-9]";
  EXPECT_THAT(
      stats.out.substr(0, stats.out.find('\n')),
      testing::MatchesRegex("Pick 3: how often each number came up in [0-9,]+ kept draws from " + day + " to " + day));
  // SQLite can leave -wal and -shm files beside a database in write-ahead mode; removing one that
  // does not exist does no harm.
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((archive + suffix).c_str());
}

}  // namespace
