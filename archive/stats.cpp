#include "archive/stats.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace archive {
namespace {

using Json = nlohmann::ordered_json;

std::optional<int> Number(std::string_view text) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// Counts of the numbers `of` gives for each draw, the range `range` first
// and any other number drawn after it.
template <class Of>
std::vector<NumberCount> Tally(const results::Range& range, const std::vector<Kept>& draws, Of of) {
  std::map<int, NumberCount> counts;
  for (int n = range.low; n <= range.high; ++n) counts[n].number = n;
  for (std::size_t i = 0; i < draws.size(); ++i) {
    of(draws[i].draw, [&](std::string_view text) {
      const auto n = Number(text);
      if (!n) return;
      NumberCount& c = counts[*n];
      c.number = *n;
      ++c.count;
      if (!c.last_date) {
        c.last_date = draws[i].draw.date_iso;
        c.draws_since = static_cast<int>(i);
      }
    });
  }
  std::vector<NumberCount> out;
  for (auto& [n, c] : counts)
    if (range.Holds(n)) out.push_back(c);
  for (auto& [n, c] : counts)
    if (!range.Holds(n)) out.push_back(c);
  return out;
}

void Extremes(const results::Range& range, const std::vector<NumberCount>& counts, std::vector<int>& most,
              std::vector<int>& least) {
  int high = -1, low = -1;
  for (const auto& c : counts) {
    if (!range.Holds(c.number)) continue;
    if (high < 0 || c.count > high) high = c.count;
    if (low < 0 || c.count < low) low = c.count;
  }
  for (const auto& c : counts) {
    if (!range.Holds(c.number)) continue;
    if (c.count == high) most.push_back(c.number);
    if (c.count == low) least.push_back(c.number);
  }
}

Json CountsJson(const std::vector<NumberCount>& counts) {
  Json list = Json::array();
  for (const auto& c : counts) {
    Json o = Json::object();
    o["number"] = c.number;
    o["count"] = c.count;
    o["last_date"] = c.last_date ? Json(*c.last_date) : Json(nullptr);
    o["draws_since"] = c.draws_since ? Json(*c.draws_since) : Json(nullptr);
    list.push_back(std::move(o));
  }
  return list;
}

}  // namespace

Stats Count(const results::Game& game, const std::vector<Kept>& draws, const DateRange& range) {
  Stats s;
  s.draws = static_cast<int>(draws.size());
  const auto first = [](const Kept& k) { return k.draw.date_iso; };
  s.from = !range.from.empty() ? std::optional(range.from) : draws.empty() ? std::nullopt : first(draws.back());
  s.to = !range.to.empty() ? std::optional(range.to) : draws.empty() ? std::nullopt : first(draws.front());
  s.numbers = Tally(game.range, draws, [](const results::Draw& d, const auto& count) {
    for (const std::string& n : d.numbers) count(n);
  });
  Extremes(game.range, s.numbers, s.most, s.least);
  if (game.extra) {
    s.extra = Tally(game.extra->range, draws, [](const results::Draw& d, const auto& count) {
      if (d.bonus) count(d.bonus->value);
    });
    Extremes(game.extra->range, s.extra, s.extra_most, s.extra_least);
  }
  return s;
}

Json StatsJson(const results::Game& game, const Stats& s) {
  Json j = Json::object();
  j["schema"] = 1;
  j["screen"] = game.screen;
  j["game"] = game.caption;
  j["from"] = s.from ? Json(*s.from) : Json(nullptr);
  j["to"] = s.to ? Json(*s.to) : Json(nullptr);
  j["draws"] = s.draws;
  j["numbers"] = CountsJson(s.numbers);
  j["extra"] = CountsJson(s.extra);
  j["extra_name"] = game.extra ? Json(std::string(game.extra->name)) : Json(nullptr);
  j["most_frequent"] = s.most;
  j["least_frequent"] = s.least;
  j["extra_most_frequent"] = s.extra_most;
  j["extra_least_frequent"] = s.extra_least;
  j["note"] = kNoPrediction;
  return j;
}

}  // namespace archive
