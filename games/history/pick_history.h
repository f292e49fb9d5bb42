#pragma once
// The history search answer of the Pick games. Each day row holds three
// marked cells ("...</div></a></td>"): the date, the first draw and the second
// draw, a draw's digits standing at character positions 0, 4, 8, ... After the
// parse element 0 of every list belongs to the page's last row; a row's digits
// come second draw first, each draw last digit first.
#include "games/history/search_rows.h"

namespace history {

// Everything up to (not including) the screen's HistoricalBallsWrite call.
// `digits` is the number of digits per draw.
void ParsePickHistory(const HistoryTarget& t, int digits);

}  // namespace history
