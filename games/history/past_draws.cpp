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
  // Rows are ordered by date first; only the draws kept are built.
  struct Row {
    std::size_t k;
    std::optional<std::string> iso;
  };
  std::vector<Row> order;
  for (std::size_t k = 0; k < rows.Date.size() && (k + 1) * rows.per_row <= rows.Balls.size(); ++k)
    order.push_back({k, results::IsoDate(engine::text::Trim(rows.Date[k]))});
  if (std::all_of(order.begin(), order.end(), [](const Row& r) { return r.iso.has_value(); }))
    std::stable_sort(order.begin(), order.end(), [](const Row& a, const Row& b) { return *a.iso > *b.iso; });
  std::vector<results::Draw> draws;
  for (std::size_t i = 0; i < order.size() && i < days; ++i) {
    const std::size_t k = order[i].k;
    results::Draw& d = draws.emplace_back();
    d.date = std::string(engine::text::Trim(rows.Date[k]));
    d.date_iso = std::move(order[i].iso);
    d.numbers = Reversed(rows.Balls, k * rows.per_row, rows.per_row);
    if (rows.extras && k < rows.extras->size()) {
      if (auto value = Given((*rows.extras)[k]))
        (rows.extra_is_bonus ? d.bonus : d.multiplier) = results::Named{rows.extra_name, *value};
    }
  }
  return draws;
}

std::vector<results::Draw> PickPastDraws(const std::vector<std::string>& Date,
                                         const std::vector<std::string>& Balls, std::size_t digits,
                                         std::size_t days) {
  const std::size_t per_row = 2 * digits;
  std::vector<std::size_t> rows;
  for (std::size_t k = 0; k < Date.size() && (k + 1) * per_row <= Balls.size(); ++k) rows.push_back(k);
  std::vector<std::optional<std::string>> iso(rows.size());
  for (std::size_t k : rows) iso[k] = results::IsoDate(engine::text::Trim(Date[k]));
  if (std::all_of(iso.begin(), iso.end(), [](const auto& d) { return d.has_value(); }))
    std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) { return *iso[a] > *iso[b]; });
  std::vector<results::Draw> draws;
  for (std::size_t i = 0; i < rows.size() && i < days; ++i) {
    const std::size_t k = rows[i];
    // The second cell first: the evening draw is the newer one.
    for (const auto& [time, from] : {std::pair{"evening", k * per_row}, std::pair{"midday", k * per_row + digits}}) {
      results::Draw& d = draws.emplace_back();
      d.date = std::string(engine::text::Trim(Date[k]));
      d.date_iso = iso[k];
      d.time = time;
      d.numbers = Reversed(Balls, from, digits);
    }
  }
  return draws;
}

}  // namespace history
