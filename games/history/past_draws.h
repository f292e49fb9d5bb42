#pragma once
// The history lists turned back into draws for the results model. After a
// history parse element 0 of each list belongs to the search page's last row
// and a row's numbers come last number first; these functions undo that and
// give the draws newest first, in draw order, at most `days` days of them.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "results/model.h"

namespace history {

// Jackpot games: `per_row` numbers per row; `extras` (may be null) holds one
// value per row, shown under `extra_name` as a bonus ball or as a multiplier.
struct PastRows {
  const std::vector<std::string>& Date;
  const std::vector<std::string>& Balls;
  const std::vector<std::string>* extras = nullptr;
  std::size_t per_row = 0;
  std::string extra_name;
  bool extra_is_bonus = false;
};
std::vector<results::Draw> JackpotPastDraws(const PastRows& rows, std::size_t days);

// Pick games: 2N digits per day row, the second draw cell first. The first
// cell of a row is the midday draw, the second the evening draw.
std::vector<results::Draw> PickPastDraws(const std::vector<std::string>& Date, const std::vector<std::string>& Balls,
                                         std::size_t digits, std::size_t days);

// A text trimmed, or nothing when it is empty (or, for a list, not there).
std::optional<std::string> Given(const std::string& text);
std::optional<std::string> Given(const std::vector<std::string>& list, std::size_t k);

}  // namespace history
