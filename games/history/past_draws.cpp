#include "games/history/past_draws.h"

#include <algorithm>

#include "engine/text.h"

namespace history {
namespace {

// The `n` texts of `list` from `from`, in reverse order.
std::vector<std::string> Reversed(const std::vector<std::string>& list, std::size_t from,
                                  std::size_t n) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < n && from + k < list.size(); ++k)
    out.push_back(list[from + n - 1 - k]);
  return out;
}

results::Draw DrawOn(const std::string& date) {
  results::Draw d;
  d.date = std::string(engine::text::Trim(date));
  d.date_iso = results::IsoDate(d.date);
  return d;
}

// Keeps the draws of the `days` newest dates.
void KeepDays(std::vector<results::Draw>& draws, std::size_t days) {
  std::size_t seen = 0;
  for (std::size_t k = 0; k < draws.size(); ++k) {
    if (k == 0 || draws[k].date != draws[k - 1].date) ++seen;
    if (seen > days) {
      draws.resize(k);
      return;
    }
  }
}

}  // namespace

std::optional<std::string> Given(const std::string& text) {
  const std::string_view t = engine::text::Trim(text);
  if (t.empty()) return std::nullopt;
  return std::string(t);
}

std::optional<std::string> Given(const std::vector<std::string>& list, std::size_t k) {
  return k < list.size() ? Given(list[k]) : std::nullopt;
}

std::vector<results::Draw> JackpotPastDraws(const PastRows& rows, std::size_t days) {
  std::vector<results::Draw> draws;
  for (std::size_t k = 0; k < rows.Date.size() && (k + 1) * rows.per_row <= rows.Balls.size(); ++k) {
    results::Draw d = DrawOn(rows.Date[k]);
    d.numbers = Reversed(rows.Balls, k * rows.per_row, rows.per_row);
    if (rows.extras && k < rows.extras->size()) {
      if (auto value = Given((*rows.extras)[k])) {
        (rows.extra_is_bonus ? d.bonus : d.multiplier) = results::Named{rows.extra_name, *value};
      }
    }
    draws.push_back(std::move(d));
  }
  results::NewestFirst(draws);
  if (draws.size() > days) draws.resize(days);
  return draws;
}

std::vector<results::Draw> PickPastDraws(const std::vector<std::string>& Date,
                                         const std::vector<std::string>& Balls, std::size_t digits,
                                         std::size_t days) {
  std::vector<results::Draw> draws;
  const std::size_t per_row = 2 * digits;
  for (std::size_t k = 0; k < Date.size() && (k + 1) * per_row <= Balls.size(); ++k) {
    results::Draw evening = DrawOn(Date[k]);
    evening.time = "evening";
    evening.numbers = Reversed(Balls, k * per_row, digits);
    results::Draw midday = DrawOn(Date[k]);
    midday.time = "midday";
    midday.numbers = Reversed(Balls, k * per_row + digits, digits);
    draws.push_back(std::move(evening));
    draws.push_back(std::move(midday));
  }
  results::NewestFirst(draws);
  KeepDays(draws, days);
  return draws;
}

}  // namespace history
