// Whether a draw is one its game can have drawn: the count, range and
// distinctness of its numbers and extra ball in the matrix of its date, and
// a date inside the game's life.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tickets/draw_rules.h"

namespace {

// One row of the table: a draw of `screen` on `date`, and whether the rules accept it. `what` is
// only printed in the trace of a failing row.
struct Case {
  const char* screen;
  const char* date;
  std::vector<std::string> numbers;
  // An empty string leaves the draw's bonus unset, which is different from a bonus that is out of
  // range. The pointer must not be null, since the loop dereferences it.
  const char* extra;  // "" for none
  bool passes;
  const char* what;
};

// Many rows sit in pairs on either side of a limit, so an off-by-one shows up. For example, Lotto
// passes on 1988-05-07 and fails on 1988-05-06, and a 2015 Mega Ball passes at 15 and fails at 16.
TEST(DrawRules, EachGameOnEachDateAsItsMatrixThen) {
  const Case cases[] = {
      {"PowerBall", "1992-04-22", {"1", "2", "3", "44", "45"}, "45", true, "the first matrix: 45 and 45"},
      {"PowerBall", "2020-01-01", {"1", "2", "3", "44", "45"}, "45", false, "today's Powerball is 1-26"},
      {"PowerBall", "2020-01-01", {"1", "2", "3", "44", "69"}, "26", true, "today's matrix"},
      {"PowerBall", "1992-04-21", {"1", "2", "3", "4", "5"}, "6", false, "before its first draw"},
      {"MegaMillionsResults", "2010-03-02", {"1", "2", "3", "4", "56"}, "46", true, "5/56 + 1/46"},
      {"MegaMillionsResults", "2015-03-03", {"1", "2", "3", "4", "75"}, "15", true, "5/75 + 1/15"},
      {"MegaMillionsResults", "2015-03-03", {"1", "2", "3", "4", "75"}, "16", false, "a Mega Ball past 15"},
      {"MegaMillionsResults", "2024-03-01", {"1", "2", "3", "4", "70"}, "25", true, "the 2017 era's 1-25"},
      {"MegaMillionsResults", "2025-04-11", {"1", "2", "3", "4", "70"}, "25", false, "1-24 since April 2025"},
      {"MegaMillionsResults", "2024-03-01", {"1", "1", "3", "4", "70"}, "5", false, "a number twice"},
      {"MegaMillionsResults", "2024-03-01", {"0", "2", "3", "4", "70"}, "5", false, "0 is out of range"},
      {"MegaMillionsResults", "2024-03-01", {"1", "2", "3", "4"}, "5", false, "four numbers"},
      {"Lotto", "1988-05-07", {"1", "2", "3", "4", "5", "49"}, "", true, "its first draw"},
      {"Lotto", "1988-05-06", {"1", "2", "3", "4", "5", "49"}, "", false, "the day before"},
      {"Lotto", "2026-12-19", {"1", "2", "3", "4", "5", "54"}, "", false, "54 is past 53"},
      {"Cash4Life", "2026-02-21", {"1", "2", "3", "4", "60"}, "4", true, "its last draw"},
      {"Cash4Life", "2026-02-24", {"1", "2", "3", "4", "60"}, "4", false, "after its last draw"},
      {"Pick3", "2026-12-19", {"1", "1", "1"}, "9", true, "Pick repeats digits"},
      {"Pick3", "2026-12-19", {"1", "10", "1"}, "", false, "10 is no digit"},
      {"Pick3", "2026-12-19", {"1", "x", "1"}, "", false, "not a number"},
      {"Pick3", "2027-01-05", {"1", "2", "3"}, "", true, "tomorrow"},
      {"Pick3", "2027-01-06", {"1", "2", "3"}, "", false, "after tomorrow"},
      {"Fantasy5", "2026-12-19", {"1", "2", "3", "4", "5"}, "1", false, "an extra ball the game does not draw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " " + c.date + ": " + c.what);
    const results::Game* game = results::FindGame(c.screen);
    // Stops the whole test, not just this row, because `*game` is dereferenced below.
    ASSERT_NE(game, nullptr);
    results::Draw d;
    d.date_iso = c.date;
    d.numbers = c.numbers;
    if (*c.extra) d.bonus = results::Named{"Extra", c.extra};
    // The last argument stands for today, fixed so that the result does not depend on the clock.
    // With 2027-01-04, a draw dated 2027-01-05 passes and one dated 2027-01-06 fails. An empty
    // result means no rule is broken; otherwise it holds the text printed on failure.
    const auto broken = tickets::RuleBroken(*game, d, "2027-01-04");
    EXPECT_EQ(!broken.has_value(), c.passes) << broken.value_or("passes");
  }
}

TEST(DrawRules, AScreensModelIsKeptWithOnlyTheDrawsItsGameCanHaveDrawn) {
  const auto draw = [](const char* date, std::vector<std::string> numbers) {
    results::Draw d;
    d.date_iso = date;
    d.numbers = std::move(numbers);
    return d;
  };
  results::Model m;
  m.screen = "Fantasy5";
  m.jackpot = "$200,000";
  m.latest = {draw("3000-01-01", {"1", "2", "3", "4", "5"})};
  // The good draw sits between two bad ones, all zeros (out of range) and all ones (repeated), so
  // filtering must drop entries on both sides of it.
  m.past = {draw("2026-12-18", {"0", "0", "0", "0", "0"}), draw("2026-12-17", {"3", "9", "14", "27", "36"}),
            draw("2026-12-16", {"1", "1", "1", "1", "1"})};
  const results::Model kept = tickets::Drawable(m, "2027-01-04");
  EXPECT_TRUE(kept.latest.empty());
  EXPECT_FALSE(kept.jackpot.has_value()) << "the jackpot of a draw that is not kept";
  ASSERT_EQ(kept.past.size(), 1u);
  EXPECT_EQ(*kept.past[0].date_iso, "2026-12-17");

  // `m` still has its jackpot, as the first call returned its result separately. With a drawable
  // latest draw the jackpot stays, even though `past` still holds bad draws.
  m.latest = {draw("2026-12-19", {"2", "11", "17", "29", "33"})};
  EXPECT_EQ(tickets::Drawable(m, "2027-01-04").jackpot, "$200,000");
  // A model without draws, under a screen name not used above, must come back with that name
  // intact.
  results::Model other;
  other.screen = "MainMenu";
  EXPECT_EQ(tickets::Drawable(other, "2027-01-04").screen, "MainMenu");
}

}  // namespace
