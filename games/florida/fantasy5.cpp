/*
 * Supplies the prize-table cuts for Fantasy 5; the page parse and both downloads are the shared
 * ones, unchanged.
 */
#include "games/florida/fantasy5.h"

namespace florida {
namespace {

// The order here is the order of cutting and logging, while the fourth value places the column on
// screen. One lead and four rows read marks 2 to 5 of column2.
constexpr PrizeColumn<Fantasy5Results> kColumns[] = {
    {&Fantasy5Results::RecentPayouts,
     "RecentPayouts",
     "PrizeAmountObj",
     2,
     {.row = "columnLast", .advance = 12, .end = "</td></tr>"}},
    {&Fantasy5Results::RecentWinningResults,
     "RecentWinningResults",
     "WinnersObj",
     1,
     {.after = "fantasy5 rollover", .lead = "column2", .leads = 1, .row = "column2"}},
    {&Fantasy5Results::PrizeLevels,
     "PrizeLevels",
     "PrizeLevelObj",
     0,
     {.after = "rollover", .lead = "column1", .leads = 1, .row = "column1"}},
};

}  // namespace

std::span<const PrizeColumn<Fantasy5Results>> Fantasy5Results::PrizeColumns() { return kColumns; }

void Fantasy5Layout(engine::Screen& s, const retrieval::Sites& sites) { Fantasy5Results::Layout(s, sites); }

}  // namespace florida
