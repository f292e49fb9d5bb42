/*
 * Reads open-data rows of New York's own games into draws and shows the newest. ReadGameRows hands
 * each row to a GameReader, whose Read finds the fields that hold draws and either adds the draws
 * to out_ or counts the row as skipped. Done then logs the notes, sorts, drops repeats and moves
 * the result out, so a reader serves one answer: Read for each row, then Done once. DescribeGame
 * uses the same reading for a screen.
 */
#include "live/ny_games.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/log.h"
#include "live/ny_rows.h"
#include "live/service.h"
#include "live/shown.h"
#include "results/sources.h"

namespace live::ny {
namespace {

// Empty text fails, as do signs, dots and blanks; `most` is the greatest length let through.
bool Digits(std::string_view s, std::size_t most) {
  return !s.empty() && s.size() <= most && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A run of blanks parts two words once, and blanks at either end give no empty word.
std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    if (j > i) out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// Told by the range alone: 0 to 9 is a digit game, 1 to 10 is not.
bool DigitGame(const Game& g) { return g.range.low >= 0 && g.range.high <= 9; }

// The numbers of a draw from its field's text: the game's count of numbers
// ("08 13 26 35 45 51"), or for a digit game its digits in one word, padded
// with the zeros the data set may have lost ("19" is 0 1 9). Empty when they
// do not read.
std::vector<std::string> NumbersOf(std::string_view text, const Game& g) {
  const auto count = static_cast<std::size_t>(g.numbers);
  if (DigitGame(g)) {
    // Text longer than the count fails here, so the subtraction below cannot wrap; "19" for three
    // numbers gets one zero.
    if (!Digits(text, count)) return {};
    const std::string padded = std::string(count - text.size(), '0') + std::string(text);
    std::vector<std::string> digits;
    for (const char c : padded) digits.emplace_back(1, c);
    return digits;
  }
  std::vector<std::string> words = Words(text);
  if (words.size() != count ||
      !std::all_of(words.begin(), words.end(), [](const std::string& w) { return Digits(w, 2); }))
    return {};
  return words;
}

// Where a row keeps the game's draws: a field and the time of day of its draw
// (empty for a game drawn once a day).
struct Place {
  std::string field;
  std::string_view time;
};

// A time "evening" and a field "numbers" give "evening_numbers". A game without times gets no
// places, and Read falls back to the plain field.
std::vector<Place> PlacesOf(const Game& g, std::string_view numbers_field) {
  std::vector<Place> places;
  for (const std::string_view time : g.times)
    places.push_back({std::string(time) + "_" + std::string(numbers_field), time});
  return places;
}

class GameReader {
 public:
  GameReader(const Game& g, std::string_view numbers_field) : g_(g), numbers_field_(numbers_field) {
    places_ = PlacesOf(g, numbers_field);
  }

  void Read(const Row& row, std::size_t index) {
    std::vector<Place> found;
    // A field with no value is as good as absent: no draw at that time.
    for (const Place& p : places_)
      if (row.Text(p.field)) found.push_back(p);
    // The plain field counts only when no timed field has a value; its draw is then taken as the
    // day's last time.
    if (found.empty() && row.Text(numbers_field_))
      found.push_back({std::string(numbers_field_), g_.times.empty() ? std::string_view{} : g_.times.back()});
    // Has to come before the next test, or a row that is not an object would pass silently as a
    // day without a draw.
    if (!row.object) return Skip(index, "not an object");
    if (found.empty()) return;  // no draw of this game that day
    const auto date = row.Text("draw_date");
    if (!date) return Skip(index, "no draw_date");
    results::Draw d;
    // "2024-05-01T00:00:00.000" becomes "2024-05-01"; without a T the whole text stays.
    d.date = date->substr(0, date->find('T'));
    d.date_iso = results::IsoDate(d.date);
    if (!d.date_iso) return Skip(index, "draw_date \"" + *date + "\" does not read");
    if (g_.extra && !g_.ny_open_data.extra_field.empty()) {
      const auto extra = row.Text(g_.ny_open_data.extra_field);
      if (!extra || !Digits(*extra, 2))
        return Skip(index, "no " + std::string(g_.extra->name) + " in " + std::string(g_.ny_open_data.extra_field));
      d.bonus = results::Named{std::string(g_.extra->name), *extra};
    }
    // Draws wait here until every field of the row has read, so one bad field leaves out the row's
    // other draw too.
    std::vector<results::Draw> read;
    for (const Place& p : found) {
      const std::string text = *row.Text(p.field);
      std::vector<std::string> numbers = NumbersOf(text, g_);
      if (numbers.empty())
        return Skip(index, p.field + " \"" + text + "\" are not " + std::to_string(g_.numbers) +
                               (DigitGame(g_) ? " digits" : " numbers"));
      results::Draw timed = d;
      if (!p.time.empty()) timed.time = std::string(p.time);
      timed.numbers = std::move(numbers);
      results::OneForm(timed);
      read.push_back(std::move(timed));
    }
    for (auto& r : read) out_.draws.push_back(std::move(r));
  }

  GameRows Done(std::size_t rows) {
    out_.rows = rows;
    for (const auto& note : notes_) engine::Diagnose(note);
    // Rows without a draw of this game are not skipped rows, so an answer of only those, or of
    // none, gives an empty result and no error.
    if (out_.draws.empty() && out_.skipped > 0) throw AnswerError("no row of the answer reads");
    // Newest first, a date's later time first; one draw a date and time.
    const auto rank = [&](const results::Draw& d) {
      // The place in the game's list of times, so a later time ranks higher; a time not in the
      // list ranks past the last and sorts first.
      const auto at = std::find(g_.times.begin(), g_.times.end(), d.time.value_or(""));
      return at - g_.times.begin();
    };
    std::stable_sort(out_.draws.begin(), out_.draws.end(), [&](const results::Draw& a, const results::Draw& b) {
      if (*a.date_iso != *b.date_iso) return *a.date_iso > *b.date_iso;
      return rank(a) > rank(b);
    });
    const auto same = [](const results::Draw& a, const results::Draw& b) {
      return a.date_iso == b.date_iso && a.time == b.time;
    };
    // The sort is stable, so of two draws for one date and time the one earlier in the answer
    // stays.
    out_.draws.erase(std::unique(out_.draws.begin(), out_.draws.end(), same), out_.draws.end());
    return std::move(out_);
  }

 private:
  void Skip(std::size_t index, const std::string& why) {
    ++out_.skipped;
    notes_.push_back("open-data row " + std::to_string(index) + " of " + std::string(g_.caption) + " left out: " + why);
  }

  // Held by reference, and numbers_field_ as a view, so both must outlive the reader, as they do
  // in ReadGameRows.
  const Game& g_;
  std::string_view numbers_field_;
  std::vector<Place> places_;
  std::vector<std::string> notes_;
  GameRows out_;
};

}  // namespace

GameRows ReadGameRows(std::string_view answer, const Game& game, std::string_view numbers_field) {
  GameReader reader(game, numbers_field);
  const std::size_t rows = EachRow(answer, [&](const Row& row, std::size_t index) { reader.Read(row, index); });
  return reader.Done(rows);
}

void DescribeGame(const Game& game, std::string_view answer, results::Model& m) {
  ShowNewest(game, ReadGameRows(answer, game, game.ny_open_data.numbers_field).draws, results::kNyOpenData, m);
}

}  // namespace live::ny
