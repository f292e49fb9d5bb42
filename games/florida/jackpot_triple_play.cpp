/*
 * Supplies the prize-table cuts for Jackpot Triple Play and leaves the page parse and both
 * downloads to the shared steps.
 */
#include "games/florida/jackpot_triple_play.h"

namespace florida {
namespace {

// Winners have no lead, so the eleven rows are marks 1 to 11 of column2 after "rollover";
// PrizeLevels steps over three and reads marks 4 to 14 of column1.
constexpr PrizeColumn<JackpotTriplePlay> kColumns[] = {
    {&JackpotTriplePlay::RecentPayouts,
     "RecentPayouts",
     "PrizeAmountObj",
     2,
     {.row = "columnLast", .advance = 12, .end = "</td></tr>"}},
    {&JackpotTriplePlay::RecentWinningResults,
     "RecentWinningResults",
     "WinnersObj",
     1,
     {.after = "rollover", .row = "column2"}},
    {&JackpotTriplePlay::PrizeLevels,
     "PrizeLevels",
     "PrizeLevelObj",
     0,
     {.after = "rollover", .lead = "column1", .leads = 3, .row = "column1"}},
};

}  // namespace

std::span<const PrizeColumn<JackpotTriplePlay>> JackpotTriplePlay::PrizeColumns() { return kColumns; }

void JackpotTriplePlayLayout(engine::Screen& s, const retrieval::Sites& sites) { JackpotTriplePlay::Layout(s, sites); }

}  // namespace florida
