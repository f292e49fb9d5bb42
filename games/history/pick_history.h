#pragma once
// The history search answer of the Pick games. Each day row holds three
// marked cells ("...</div></a></td>"): the date, the first draw and the second
// draw, a draw's digits standing at character positions 0, 4, 8, ... After the
// parse element 0 of every list belongs to the page's last row; a row's digits
// come second draw first, each draw last digit first.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace history {

// The fields of a screen class the parse reads and fills.
struct PickHistoryTarget {
  std::string_view indexx;  // the whole answer
  std::string_view& indexxnew;
  std::int32_t& IndexxStart;
  std::int32_t& IndexxEnd;
  std::int32_t& sayac;
  std::vector<std::string>& Date;
  std::vector<std::string>& Balls;
};

// Everything up to (not including) the screen's HistoricalBallsWrite call.
// `digits` is the number of digits per draw.
void ParsePickHistory(const PickHistoryTarget& t, int digits);

}  // namespace history
