/*
 * Walks the kept main draws of one game once, tallies how often each number came up, and renders
 * the result as JSON. Count feeds each draw to one Tally for the main numbers and, where the game
 * has one, another for the extra ball, then Extremes picks the most and least frequent from the
 * finished lists. The tallies rely on draws arriving newest first. StatsJson only formats a
 * finished Stats.
 */
#include "archive/stats.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "results/json_writer.h"

namespace archive {
namespace {

// The whole text has to be a number: "07" gives 7 and so shares a count with "7", while "7a", an
// empty text or a value too large for int gives nothing.
std::optional<int> Number(std::string_view text) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// Counts of numbers drawn, a draw at a time (newest first): the range
// `range` first and any other number drawn after it.
class Tally {
 public:
  // Seeding the range lets a number that was never drawn appear with count 0 and no date.
  explicit Tally(const results::Range& range) : range_(range) {
    for (int n = range.low; n <= range.high; ++n) counts_[n].number = n;
  }
  void Add(std::string_view text, const std::optional<std::string>& date, int draw) {
    const auto n = Number(text);
    if (!n) return;
    NumberCount& c = counts_[*n];
    c.number = *n;
    ++c.count;
    // The first dated sighting is the latest one, so older draws only raise the count.
    if (!c.last_date) {
      c.last_date = date;
      c.draws_since = draw;
    }
  }
  std::vector<NumberCount> Counts() const {
    // The map is sorted, so both groups ascend: range 1 to 5 with a 9 drawn gives 1, 2, 3, 4, 5,
    // 9.
    std::vector<NumberCount> out;
    for (const auto& [n, c] : counts_)
      if (range_.Holds(n)) out.push_back(c);
    for (const auto& [n, c] : counts_)
      if (!range_.Holds(n)) out.push_back(c);
    return out;
  }

 private:
  results::Range range_;
  std::map<int, NumberCount> counts_;
};

void Extremes(const results::Range& range, const std::vector<NumberCount>& counts, std::vector<int>& most,
              std::vector<int>& least) {
  // -1 means no number seen yet, as real counts start at 0. Ties are all listed: counts 3, 0, 3
  // for numbers 1, 2, 3 give most 1 and 3, least 2.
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

void WriteCounts(results::JsonWriter& w, const std::vector<NumberCount>& counts) {
  w.Array();
  for (const auto& c : counts) {
    w.Object().Key("number").Int(c.number).Key("count").Int(c.count).Key("last_date").StringOrNull(c.last_date);
    w.Key("draws_since");
    // Null marks a number without a dated draw, since 0 already means the latest draw.
    if (c.draws_since) w.Int(*c.draws_since);
    else w.Null();
    w.End();
  }
  w.End();
}

void WriteInts(results::JsonWriter& w, const std::vector<int>& numbers) {
  w.Array();
  for (const int n : numbers) w.Int(n);
  w.End();
}

}  // namespace

Stats Count(Archive& archive, const results::Game& game, const DateRange& range) {
  Stats s;
  Tally numbers(game.range);
  std::optional<Tally> extra;
  if (game.extra) extra.emplace(game.extra->range);
  std::optional<std::string> newest, oldest;
  archive.EachKept(Selection(game, range, Prizes::None).MainDraws(), [&](const Kept& k) {
    const results::Draw& d = k.draw;
    if (!newest) newest = d.date_iso;
    oldest = d.date_iso;
    // s.draws is raised only after the tallies, so here it equals the number of newer draws: 0 for
    // the newest, 1 for the next.
    for (const std::string& n : d.numbers) numbers.Add(n, d.date_iso, s.draws);
    if (extra && d.bonus) extra->Add(d.bonus->value, d.date_iso, s.draws);
    ++s.draws;
    return true;
  });
  // A bound the caller left empty falls back to the draws' own dates, and stays absent when there
  // are no draws.
  s.from = !range.from.empty() ? std::optional(range.from) : oldest;
  s.to = !range.to.empty() ? std::optional(range.to) : newest;
  s.numbers = numbers.Counts();
  Extremes(game.range, s.numbers, s.most, s.least);
  if (extra) {
    s.extra = extra->Counts();
    Extremes(game.extra->range, s.extra, s.extra_most, s.extra_least);
  }
  return s;
}

std::string StatsJson(const results::Game& game, const Stats& s) {
  std::string out;
  results::JsonWriter w(out);
  w.Object().Key("schema").Int(1).Key("screen").String(game.screen).Key("game").String(game.caption);
  w.Key("from").StringOrNull(s.from).Key("to").StringOrNull(s.to).Key("draws").Int(s.draws);
  WriteCounts(w.Key("numbers"), s.numbers);
  // Without an extra ball this is an empty array and the name below is null, so the keys stay the
  // same for every game.
  WriteCounts(w.Key("extra"), s.extra);
  if (game.extra) w.Key("extra_name").String(game.extra->name);
  else w.Key("extra_name").Null();
  WriteInts(w.Key("most_frequent"), s.most);
  WriteInts(w.Key("least_frequent"), s.least);
  WriteInts(w.Key("extra_most_frequent"), s.extra_most);
  WriteInts(w.Key("extra_least_frequent"), s.extra_least);
  w.Key("note").String(kNoPrediction).End();
  return out;
}

}  // namespace archive
