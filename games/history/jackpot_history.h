#pragma once
// The history search answer of the jackpot games (Lotto, Cash4Life, Fantasy 5,
// Jackpot Triple Play). Each row holds two marked cells: the date
// ("...</div></a></td>") and the numbers ("...</div></a>"), the numbers
// separated by "-" and, for some games, followed by an extra value. After the
// parse element 0 of every list belongs to the page's last row and a row's
// numbers come last number first.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "games/history/search_rows.h"

namespace history {

// The one place that says whether a game's rows carry an extra value.
struct JackpotRowShape {
  enum class Extra { None, Multiplier, CashBall };
  int numbers;  // dash-separated numbers per row
  Extra extra;  // what follows them
  // The last day (yyyy-mm-dd) whose rows all carry the extra value; a row of
  // a later day may come without it (a draw without one). Empty: every row.
  std::string_view extra_until = {};

  constexpr bool has_extra() const { return extra != Extra::None; }
  // The extra value's name for people.
  constexpr const char* extra_name() const { return extra == Extra::Multiplier ? "XTRA" : "Cash Ball"; }
};

// Lotto's XTRA was drawn until the game changed on 2020-10-08; since then
// every ticket carries its own multiplier and the draws have none.
inline constexpr JackpotRowShape kLottoRows{6, JackpotRowShape::Extra::Multiplier, "2020-10-07"};
inline constexpr JackpotRowShape kCash4LifeRows{5, JackpotRowShape::Extra::CashBall};
inline constexpr JackpotRowShape kFantasy5Rows{5, JackpotRowShape::Extra::None};
inline constexpr JackpotRowShape kJackpotTriplePlayRows{6, JackpotRowShape::Extra::None};

// Everything up to (not including) the screen's WriteObj call. The extra
// values, where the shape has them, go into `BallsMultiplier`.
void ParseJackpotHistory(const HistoryTarget& t, std::vector<std::string>& BallsMultiplier,
                         const JackpotRowShape& shape);

// Moves past the next "-" of the row text `j` and returns the trimmed text up
// to the following one.
std::string NextDashField(std::string_view& j, std::int32_t& start, std::int32_t& end);

}  // namespace history
