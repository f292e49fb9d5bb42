// The readers of New York's and Texas's own feeds: Texas's CSV files of a
// game's whole history and New York's open-data rows of its own games, on
// real rows (tests/fixtures/states/README.md says where each came from) and
// on rows in the documented shape.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "live/ny_games.h"
#include "live/service.h"
#include "live/texas_files.h"
#include "results/games.h"
#include "tests/support/loopback_site.h"

namespace {

using results::ExtraBall;
using results::Game;
using results::Kind;
using testing_support::ReadSourceFile;
using Texts = std::vector<std::string>;

std::string Fixture(const std::string& name) { return ReadSourceFile("tests/fixtures/states/" + name); }

// A draw in one line: "2001-10-03 evening 3 8 13 21 33 41 Bonus=9 Megaplier=4X".
std::string Line(const results::Draw& d) {
  std::string s = d.date;
  if (d.date_iso != d.date) s += " (iso " + d.date_iso.value_or("none") + ")";
  if (d.time) s += " " + *d.time;
  for (const auto& n : d.numbers) s += " " + n;
  if (d.bonus) s += " " + d.bonus->name + "=" + d.bonus->value;
  if (d.multiplier) s += " " + d.multiplier->name + "=" + d.multiplier->value;
  return s;
}
Texts Lines(const std::vector<results::Draw>& draws) {
  Texts out;
  for (const auto& d : draws) out.push_back(Line(d));
  return out;
}

// The games' rows in the games table.
const Game& kLottoTexas = results::GameOf("LottoTexas");
const Game& kTexasTwoStep = results::GameOf("TexasTwoStep");
const Game& kTexasPick3 = results::GameOf("TexasPick3");
const Game& kPowerball = results::GameOf("PowerBall");
const Game& kMegaMillions = results::GameOf("MegaMillionsResults");

const Game& kNewYorkLotto = results::GameOf("NewYorkLotto");
const Game& kTake5 = results::GameOf("Take5");
const Game& kNumbers = results::GameOf("Numbers");
const Game& kWin4 = results::GameOf("Win4");
const Game& kPick10 = results::GameOf("Pick10");
// Cash4Life's second service: New York's data set of it.
const Game& kCash4Life = results::GameOf("Cash4Life");

// ---- Texas ----

TEST(TexasFiles, AGamesFileIsUnderItsFolder) {
  using live::texas::Url;
  EXPECT_EQ(Url(live::texas::kDefaultBase, results::GameOf("LottoTexas").texas),
            "https://www.texaslottery.com/export/sites/lottery/Games/Lotto_Texas/Winning_Numbers/lottotexas.csv");
  EXPECT_EQ(Url("http://127.0.0.1:8080", results::GameOf("TexasPick3").texas, "morning"),
            "http://127.0.0.1:8080/export/sites/lottery/Games/Pick_3/Winning_Numbers/pick3morning.csv");
  EXPECT_EQ(Url("http://h", results::GameOf("MegaMillionsResults").texas),
            "http://h/export/sites/lottery/Games/Mega_Millions/Winning_Numbers/megamillions.csv");
}

TEST(TexasFiles, ARowOfEachGameIsItsDraw) {
  struct Case {
    const Game& game;
    std::string_view time;
    std::string row;
    std::string draw;
  };
  const Case cases[] = {
      // Real rows, numbers in the order drawn.
      {kLottoTexas, "", "Lotto Texas,11,14,1992,13,16,22,29,32,36", "1992-11-14 13 16 22 29 32 36"},
      {kLottoTexas, "", "Lotto Texas,1,4,2025,46,40,35,17,15,53", "2025-01-04 46 40 35 17 15 53"},
      {kTexasTwoStep, "", "Texas Two Step,5,18,2001,9,10,22,13,1", "2001-05-18 9 10 22 13 Bonus Ball=1"},
      // Powerball's and Mega Millions' sorted, as their other roads give them.
      {kPowerball, "", "Powerball,2,3,2010,37,52,22,36,17,24,2",
       "2010-02-03 17 22 36 37 52 Power Ball=24 Power Play=2X"},
      // Beyond today's ranges: the matrix of 2003 was another.
      {kMegaMillions, "", "Mega Millions,12,5,2003,12,44,15,18,1,42,4",
       "2003-12-05 1 12 15 18 44 Mega Ball=42 Megaplier=4X"},
      {kTexasPick3, "evening", "Pick 3 Evening,9,9,2013,3,6,2,11,", "2013-09-09 evening 3 6 2"},
      // In the documented shape: a Fireball, digits of 0, no multiplier or
      // Fireball field at all, zeros before numbers, a Windows line end.
      {kTexasPick3, "night", "Pick 3 Night,1,2,2025,0,4,0,4,7", "2025-01-02 night 0 4 0 Fireball=7"},
      {kTexasPick3, "day", "Pick 3 Day,1,2,2025,0,0,0,0", "2025-01-02 day 0 0 0"},
      {kMegaMillions, "", "Mega Millions,4,8,2025,7,12,33,41,56,09", "2025-04-08 7 12 33 41 56 Mega Ball=9"},
      {kMegaMillions, "", "Mega Millions,4,11,2025,07,12,33,41,56,9,", "2025-04-11 7 12 33 41 56 Mega Ball=9"},
      {kLottoTexas, "", "Lotto Texas,12,30,2024,25,38,28,21,8,35\r", "2024-12-30 25 38 28 21 8 35"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const auto read = live::texas::ReadFile(c.row, c.game, c.time);
    EXPECT_EQ(Lines(read.draws), Texts{c.draw});
    EXPECT_EQ(read.rows, 1u);
    EXPECT_EQ(read.skipped, 0u);
    EXPECT_FALSE(read.header);
  }
}

TEST(TexasFiles, AHeaderRowIsNoDrawAndTheFileComesNewestFirst) {
  const auto read = live::texas::ReadFile(Fixture("texastwostep.csv"), kTexasTwoStep);
  EXPECT_TRUE(read.header);
  EXPECT_EQ(read.rows, 6u);
  EXPECT_EQ(read.skipped, 0u);
  EXPECT_EQ(Lines(read.draws), (Texts{"2025-01-02 25 10 4 27 Bonus Ball=33", "2024-12-30 23 5 18 31 Bonus Ball=35",
                                      "2001-05-25 3 29 18 33 Bonus Ball=17", "2001-05-22 30 34 23 4 Bonus Ball=13",
                                      "2001-05-18 9 10 22 13 Bonus Ball=1"}));
  const auto pick3 = live::texas::ReadFile(Fixture("pick3evening.csv"), kTexasPick3, "evening");
  EXPECT_EQ(Lines(pick3.draws), (Texts{"2025-01-03 evening 9 9 1 Fireball=0", "2025-01-02 evening 0 4 9 Fireball=7",
                                       "2013-09-10 evening 0 0 7", "2013-09-09 evening 3 6 2"}));
}

TEST(TexasFiles, ARowThatDoesNotReadIsLeftOutAndCounted) {
  engine::Diagnostics().Clear();
  const std::string file =
      "Texas Two Step,5,18,2001,9,10,22,13,1\n"
      "Game Name,Month,Day,Year,Num1,Num2,Num3,Num4,Bonus Ball\n"  // a header not at the top
      "Texas Two Step,2,30,2021,9,10,22,13,1\n"                    // no such day
      "Texas Two Step,5,22,01,30,34,23,4,13\n"                     // a two-digit year
      "Texas Two Step,5,25,2001,3,29,18,33\n"                      // no Bonus Ball
      "Texas Two Step,5,29,2001,3,29,18,33,17,4\n"                 // a field too many
      "Texas Two Step,6,1,2001,3,x9,18,33,17\n"                    // not a number
      "Texas Two Step,6,5,2001,3,129,18,33,17\n"                   // three digits
      "\n"
      "Texas Two Step,6,8,2001,1,2,3,4,5\n"
      "Texas Two Step,6,8,2001,6,7,8,9,10\n";  // the same date again: the later row stays
  const auto read = live::texas::ReadFile(file, kTexasTwoStep);
  EXPECT_EQ(Lines(read.draws), (Texts{"2001-06-08 6 7 8 9 Bonus Ball=10", "2001-05-18 9 10 22 13 Bonus Ball=1"}));
  EXPECT_EQ(read.rows, 10u);
  EXPECT_EQ(read.skipped, 8u);
  EXPECT_FALSE(read.header);
  EXPECT_THAT(engine::Diagnostics().Lines(),
              testing::Contains("Texas's Texas Two Step file: row 3 left out: the date 2/30/2021 does not read"));

  // Pick 3's sum tells its layout from a row whose fields moved.
  const auto pick3 = live::texas::ReadFile("Pick 3 Day,1,2,2025,1,2,3,6,4\nPick 3 Day,1,3,2025,1,2,3,4,6\n",
                                           kTexasPick3, "day");
  EXPECT_EQ(Lines(pick3.draws), Texts{"2025-01-02 day 1 2 3 Fireball=4"});
  EXPECT_EQ(pick3.skipped, 1u);

  // No draw at all is an answer that is no such file.
  for (const std::string_view answer :
       {"", "Game Name,Month,Day,Year\n", "<!DOCTYPE html>\n<html><body>Not found</body></html>\n",
        "Lotto Texas,11,14,1992,13,16,22,29,32,36\n"}) {
    SCOPED_TRACE(answer);
    EXPECT_THROW(live::texas::ReadFile(answer, kTexasTwoStep), live::AnswerError);
  }
}

TEST(TexasFiles, TheWholeLottoTexasFileReads) {
  const auto read = live::texas::ReadFile(Fixture("lottotexas.csv"), kLottoTexas);
  ASSERT_EQ(read.draws.size(), 3531u);
  EXPECT_EQ(read.rows, 3531u);
  EXPECT_EQ(read.skipped, 0u);
  EXPECT_FALSE(read.header);
  EXPECT_EQ(Line(read.draws.front()), "2025-01-04 46 40 35 17 15 53");
  EXPECT_EQ(Line(read.draws.back()), "1992-11-14 13 16 22 29 32 36");
  for (std::size_t i = 1; i < read.draws.size(); ++i) ASSERT_GT(read.draws[i - 1].date, read.draws[i].date);
  const auto mega = live::texas::ReadFile(Fixture("megamillions.csv"), kMegaMillions);
  EXPECT_EQ(Line(mega.draws.front()), "2025-01-03 20 42 46 59 69 Mega Ball=19 Megaplier=4X");
  EXPECT_EQ(mega.draws.size(), 6u);
}

// ---- New York ----

TEST(NyGames, TheRowsOfEachDataSetAreItsDraws) {
  struct Case {
    const Game& game;
    std::string_view numbers_field;
    std::string fixture;
    Texts draws;
  };
  const Case cases[] = {
      {kNewYorkLotto,
       live::ny::kWinningNumbers,
       "6nbc-h7bj.json",
       {"2001-10-03 3 8 13 21 33 41 Bonus=9", "2001-09-29 21 25 27 39 44 56 Bonus=45",
        "2001-09-26 15 19 32 38 47 50 Bonus=14", "2001-09-12 8 13 26 35 45 51 Bonus=39"}},
      // Both layouts: the evening draw of a day before the midday one began
      // is the day's one draw.
      {kTake5,
       live::ny::kWinningNumbers,
       "dg63-4siq.json",
       {"2021-07-27 evening 5 9 21 30 34", "2021-07-27 midday 2 11 17 26 38", "2021-07-26 evening 4 12 19 27 31",
        "2019-09-29 evening 12 21 36 37 39", "2019-09-28 evening 13 16 27 32 34", "1992-01-17 evening 12 15 20 36 39"}},
      // One data set, two games; zeros lost before the digits put back.
      {kNumbers,
       live::ny::kNumbersDigits,
       "hsys-3def.json",
       {"2026-10-28 evening 5 0 3", "2026-10-28 midday 0 1 9", "1980-09-06 evening 0 0 2", "1980-09-03 evening 9 0 5",
        "1980-09-02 evening 2 5 5"}},
      {kWin4, live::ny::kWin4Digits, "hsys-3def.json", {"2026-10-28 evening 0 0 0 7", "2026-10-28 midday 5 9 5 4"}},
      {kPick10,
       live::ny::kWinningNumbers,
       "bycu-cw7c.json",
       {"1987-01-13 4 11 14 19 22 23 26 34 40 42 43 45 58 60 63 64 72 74 77 79",
        "1987-01-12 5 12 15 18 20 25 26 33 34 35 48 49 52 54 57 62 65 69 71 76"}},
      {kCash4Life,
       live::ny::kWinningNumbers,
       "kwxv-fwze.json",
       {"2014-06-19 8 13 43 56 60 Cash Ball=2", "2014-06-16 9 36 44 53 59 Cash Ball=3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture + " as " + std::string(c.game.caption));
    const auto read = live::ny::ReadGameRows(Fixture(c.fixture), c.game, c.numbers_field);
    EXPECT_EQ(Lines(read.draws), c.draws);
    EXPECT_EQ(read.skipped, 0u);
  }
  // Win 4's data set rows of days with Numbers drawn alone are no fault.
  EXPECT_EQ(live::ny::ReadGameRows(Fixture("hsys-3def.json"), kWin4, live::ny::kWin4Digits).rows, 4u);
}

TEST(NyGames, ARowThatDoesNotReadIsLeftOutAndCounted) {
  engine::Diagnostics().Clear();
  const std::string answer = R"([
    {"draw_date":"2026-10-28T00:00:00.000","midday_daily":"1234","evening_daily":"503"},
    {"draw_date":"2026-10-27T00:00:00.000","midday_daily":"5 0 3"},
    {"draw_date":"2026-10-26","evening_daily":"7"},
    {"draw_date":"26-10-2026","evening_daily":"8"},
    {"evening_daily":"9"},
    {"draw_date":"2026-10-24T00:00:00.000","evening_daily":""},
    {"draw_date":"2026-10-23T00:00:00.000","evening_win_4":"1234"},
    "2026-10-22",
    {"draw_date":"2026-10-21T00:00:00.000","evening_daily":11},
    {"draw_date":"2026-10-21T00:00:00.000","evening_daily":"999"}])";
  const auto read = live::ny::ReadGameRows(answer, kNumbers, live::ny::kNumbersDigits);
  // A row with one draw that does not read is left out whole; a field with
  // no value is no draw; the same date and time twice keeps the first.
  EXPECT_EQ(Lines(read.draws), (Texts{"2026-10-26 evening 0 0 7", "2026-10-21 evening 0 1 1"}));
  EXPECT_EQ(read.rows, 10u);
  EXPECT_EQ(read.skipped, 5u);
  EXPECT_THAT(engine::Diagnostics().Lines(),
              testing::Contains("open-data row 0 of Numbers left out: midday_daily \"1234\" are not 3 digits"));

  const auto lotto = live::ny::ReadGameRows(
      R"([{"draw_date":"2001-10-03T00:00:00.000","winning_numbers":"03 08 13 21 33 41"},
          {"draw_date":"2001-10-06T00:00:00.000","winning_numbers":"03 08 13 21 33","bonus":"9"},
          {"draw_date":"2001-10-10T00:00:00.000","winning_numbers":"03 08 13 21 33 41","bonus":"9"}])",
      kNewYorkLotto);
  EXPECT_EQ(Lines(lotto.draws), Texts{"2001-10-10 3 8 13 21 33 41 Bonus=9"});
  EXPECT_EQ(lotto.skipped, 2u);

  for (const std::string_view bad :
       {R"({"error":true})", "not json", R"([{"draw_date":"2001-10-03T00:00:00.000","winning_numbers":"1 2"}])"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(live::ny::ReadGameRows(bad, kNewYorkLotto), live::AnswerError);
  }
  // No draw and no fault: the page past the end, rows from before the game.
  for (const std::string_view none : {"[]", R"([{"draw_date":"1980-09-02T00:00:00.000","evening_daily":"255"}])"}) {
    SCOPED_TRACE(none);
    const auto rows = live::ny::ReadGameRows(none, kWin4, live::ny::kWin4Digits);
    EXPECT_TRUE(rows.draws.empty());
    EXPECT_EQ(rows.skipped, 0u);
  }
}

}  // namespace
