#include "games/history/past_draws.h"

#include <algorithm>

#include "engine/date.h"
#include "engine/text.h"

namespace history {
namespace {

// The `n` texts of `list` from `from`, in reverse order.
std::vector<std::string> Reversed(const std::vector<std::string>& list, std::size_t from, std::size_t n) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < n && from + k < list.size(); ++k) out.push_back(list[from + n - 1 - k]);
  return out;
}

// The first `keep` of the rows that have a date and their numbers
// (`whole_rows` of them), newest first by date: a stable order, so the rows
// of one day keep theirs; all in list order when a date does not read.
std::vector<std::size_t> NewestRowsFirst(const std::vector<std::string>& Date, std::size_t whole_rows,
                                         std::size_t keep) {
  const std::size_t rows = std::min(Date.size(), whole_rows);
  std::vector<std::pair<long, std::size_t>> keyed;  // (day, row)
  bool dated = true;
  for (std::size_t k = 0; k < rows; ++k) {
    long day = 0;
    try {
      day = engine::ParseDate(Date[k]).day.time_since_epoch().count();
    } catch (const std::exception&) {
      dated = false;
    }
    keyed.emplace_back(day, k);
  }
  if (dated)
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < keyed.size() && i < keep; ++i) order.push_back(keyed[i].second);
  return order;
}

// A new draw at the end of `draws`, on the row's date.
results::Draw& DrawOn(std::vector<results::Draw>& draws, const std::string& date) {
  results::Draw& d = draws.emplace_back();
  d.date = std::string(engine::text::Trim(date));
  d.date_iso = results::IsoDate(d.date);
  return d;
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
  for (const std::size_t k : NewestRowsFirst(rows.Date, rows.Balls.size() / rows.per_row, days)) {
    results::Draw& d = DrawOn(draws, rows.Date[k]);
    d.numbers = Reversed(rows.Balls, k * rows.per_row, rows.per_row);
    if (rows.extras && k < rows.extras->size()) {
      if (auto value = Given((*rows.extras)[k]))
        (rows.extra_is_bonus ? d.bonus : d.multiplier) = results::Named{rows.extra_name, *value};
    }
  }
  return draws;
}

std::vector<results::Draw> PickPastDraws(const std::vector<std::string>& Date, const std::vector<std::string>& Balls,
                                         std::size_t digits, std::size_t days) {
  const std::size_t per_row = 2 * digits;
  std::vector<results::Draw> draws;
  for (const std::size_t k : NewestRowsFirst(Date, Balls.size() / per_row, days)) {
    // The second cell first: the evening draw is the newer one.
    for (const auto& [time, from] : {std::pair{"evening", k * per_row}, std::pair{"midday", k * per_row + digits}}) {
      results::Draw& d = DrawOn(draws, Date[k]);
      d.time = time;
      d.numbers = Reversed(Balls, from, digits);
    }
  }
  return draws;
}

}  // namespace history
