/*
 * Cuts the Cash4Life game page without a jackpot step, so gameJackpot is never filled. The shared
 * page task runs ParseGamePage, whose last step starts the history download that ends in writing
 * the labels.
 */
#include "games/florida/cash4life.h"

namespace florida {
namespace {

// With 3 leads and nine prize rows, column2 is read from its 4th to its 12th mark after
// "rollover".
constexpr ColumnCut AfterRollover(std::string_view column, int leads, std::string_view end) {
  return {.after = "rollover", .lead = column, .leads = leads, .row = column, .end = end};
}

constexpr PrizeColumn<Cash4life> kColumns[] = {
    {&Cash4life::RecentWinningResults, "RecentWinningResults", "WinnersObj", 1,
     AfterRollover("column2", 3, "</td><td")},
    {&Cash4life::RecentPayouts, "RecentPayouts", "PrizeAmountObj", 2, AfterRollover("column3", 1, "<")},
    {&Cash4life::PrizeLevels, "PrizeLevels", "PrizeLevelObj", 0, AfterRollover("column1", 3, "</td><td")},
};

}  // namespace

std::span<const PrizeColumn<Cash4life>> Cash4life::PrizeColumns() { return kColumns; }

void Cash4life::ParseGamePage() {
  CutCaption();
  CutNextDate("Next Drawing:");
  try {  // an unreadable rollover line is left empty
    CutRollover("<");
  } catch (...) {
    // Rollover is static, so without the clear it could still hold the text of an earlier page.
    Rollover.clear();
  }
  CutPrizeTable();
  CutDrawAndStartHistory();
}

void Cash4LifeLayout(engine::Screen& s, const retrieval::Sites& sites) { Cash4life::Layout(s, sites); }

}  // namespace florida
