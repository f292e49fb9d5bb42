#include "live/ny_open_data.h"

#include <algorithm>
#include <optional>

#include "engine/log.h"
#include "live/ny_rows.h"
#include "live/service.h"
#include "results/sources.h"

namespace live::ny {
namespace {

// Both the limit in the request and the cut in Describe.
constexpr int kRows = 10;

bool Digits(std::string_view s) {
  // The three-digit limit also keeps std::stoi in ReadRow within range.
  return !s.empty() && s.size() <= 3 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    // After trailing blanks j equals i, and no empty word is added.
    if (j > i) out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// The numbers of `field` ("17 21 29 42 49 07") as a draw's numbers and extra
// ball: the game's count of numbers, then its extra ball unless the row has
// a field of its own for that (`extra_field`). Nothing when they do not read;
// `why` says how.
bool ReadNumbers(const Row& row, const Game& g, std::string_view field, std::string_view extra_field, results::Draw& d,
                 std::string& why) {
  const auto numbers = row.Text(field);
  if (!numbers) return why = "no " + std::string(field), false;
  std::vector<std::string> words = Words(*numbers);
  if (!std::all_of(words.begin(), words.end(), [](const std::string& w) { return Digits(w); }))
    return why = std::string(field) + " \"" + *numbers + "\" are not numbers", false;
  const auto count = static_cast<std::size_t>(g.numbers);
  const std::string extra_name(g.extra ? g.extra->name : "");
  std::optional<std::string> bonus;
  if (!extra_field.empty()) bonus = row.Text(extra_field);
  if (!bonus && extra_field.empty() && words.size() == count + 1) {
    bonus = words.back();
    words.pop_back();
  }
  if (words.size() != count || !bonus || !Digits(*bonus))
    return why = std::string(field) + " \"" + *numbers + "\" are not " + std::to_string(count) + " numbers and a " +
                 extra_name,
           false;
  d.numbers = std::move(words);
  d.bonus = results::Named{extra_name, *bonus};
  return true;
}

// A row's draw, and its Double Play draw where the game has one and the row
// carries it (no multiplier: Power Play never applies to Double Play). A
// row that does not read adds a line to `notes` instead.
void ReadRow(const Row& row, const Game& g, std::size_t index, std::vector<results::Draw>& out,
             std::vector<std::string>& notes) {
  const auto skip = [&](const std::string& why) {
    notes.push_back("open-data row " + std::to_string(index) + " left out: " + why);
  };
  if (!row.object) return skip("not an object");
  const auto date = row.Text("draw_date");
  if (!date) return skip("no draw_date");
  results::Draw d;
  d.date = date->substr(0, date->find('T'));
  d.date_iso = results::IsoDate(d.date);
  if (!d.date_iso) return skip("draw_date \"" + *date + "\" does not read");
  results::Draw double_play;
  double_play.date = d.date;
  double_play.date_iso = d.date_iso;
  double_play.variant = std::string(results::kDoublePlay);
  std::string why;
  if (!ReadNumbers(row, g, "winning_numbers", g.ny_open_data.extra_field, d, why)) return skip(why);
  // "4" or "04" reads "4X", as the results pages write it.
  if (const auto m = row.Text("multiplier"); m && Digits(*m) && !g.multiplier.empty()) {
    const auto n = std::stoi(*m);
    if (n > 0) d.multiplier = results::Named{std::string(g.multiplier), std::to_string(n) + "X"};
  }
  out.push_back(std::move(d));
  if (!g.ny_open_data.double_play_field.empty() && row.Has(g.ny_open_data.double_play_field)) {
    if (ReadNumbers(row, g, g.ny_open_data.double_play_field, {}, double_play, why))
      out.push_back(std::move(double_play));
    else notes.push_back("open-data row " + std::to_string(index) + ": its Double Play draw left out: " + why);
  }
}

}  // namespace

std::string Url(const std::string& base, const Game& g) {
  return base + "/resource/" + std::string(g.ny_open_data.dataset) +
         ".json?$order=draw_date%20DESC&$limit=" + std::to_string(kRows);
}

std::vector<results::Draw> ReadRows(std::string_view answer, const Game& g, std::size_t* rows) {
  std::vector<results::Draw> draws;
  std::vector<std::string> notes;
  const std::size_t read = EachRow(answer,
                                   [&](const Row& row, std::size_t index) { ReadRow(row, g, index, draws, notes); });
  if (rows) *rows = read;
  for (const auto& note : notes) engine::Diagnose(note);
  if (draws.empty()) throw AnswerError(read == 0 ? "no draws in the answer" : "no row of the answer reads");
  return draws;
}

std::vector<results::Draw> ParseRows(std::string_view answer, const Game& g, std::size_t* rows) {
  std::vector<results::Draw> draws = ReadRows(answer, g, rows);
  // Newest first, each main draw before its Double Play draw, one of each a
  // date (sorted by position, each draw then moved once).
  std::vector<std::size_t> order(draws.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (draws[a].date_iso != draws[b].date_iso) return *draws[a].date_iso > *draws[b].date_iso;
    return draws[a].variant < draws[b].variant;
  });
  std::vector<results::Draw> sorted;
  sorted.reserve(draws.size());
  for (const std::size_t i : order)
    if (sorted.empty() || sorted.back().date_iso != draws[i].date_iso || sorted.back().variant != draws[i].variant)
      sorted.push_back(std::move(draws[i]));
  return sorted;
}

void Describe(const Game& g, std::string_view answer, results::Model& m) {
  m.past.clear();
  m.double_play.clear();
  for (auto& d : ParseRows(answer, g)) (d.variant.empty() ? m.past : m.double_play).push_back(std::move(d));
  if (m.past.size() > static_cast<std::size_t>(kRows)) m.past.resize(kRows);
  if (m.double_play.size() > static_cast<std::size_t>(kRows)) m.double_play.resize(kRows);
  m.latest = {m.past.front()};
  m.status = results::Status::Ok;
  m.failure.reset();
  m.source = std::string(kNyOpenData);
  m.note = results::ServiceNote(kNyOpenData, g.screen);
}

}  // namespace live::ny
