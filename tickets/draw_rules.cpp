/*
 * Tests whether a draw is one its game could have produced, and strips a model of the draws that
 * fail. RuleBroken goes from the date to the ranges in force on that date, then to the numbers and
 * the extra ball, and returns the reason for the first rule broken. Drawable applies it with one
 * `today` to the model's latest, past and Double Play lists.
 */
#include "tickets/draw_rules.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "engine/date.h"
#include "tickets/prize_rules.h"

namespace tickets {

using results::Draw;
using results::Game;
using results::Range;

namespace {

// The number ranges of the multistate games before the ticket rules' eras
// begin (each from the date of its first draw by those rules).
struct Matrix {
  std::string_view screen, from;
  Range numbers, extra;
};
// Rows of one game must stay in ascending date order, because RuleBroken keeps the last row that
// starts on or before the date. PowerBall on 2006-01-01 matches four rows and ends with the 2005
// one: 1-55 and 1-42.
constexpr Matrix kOlderMatrices[] = {
    {"PowerBall", "1992-04-22", {1, 45}, {1, 45}},           {"PowerBall", "1997-11-05", {1, 49}, {1, 42}},
    {"PowerBall", "2002-10-09", {1, 53}, {1, 42}},           {"PowerBall", "2005-08-31", {1, 55}, {1, 42}},
    {"PowerBall", "2009-01-07", {1, 59}, {1, 39}},           {"PowerBall", "2012-01-18", {1, 59}, {1, 35}},
    {"MegaMillionsResults", "2002-05-17", {1, 52}, {1, 52}}, {"MegaMillionsResults", "2005-06-24", {1, 56}, {1, 46}},
    {"MegaMillionsResults", "2013-10-22", {1, 75}, {1, 15}},
};

std::optional<int> Number(std::string_view text) {
  int n = 0;
  // Three characters at most cannot overflow an int. Leading zeros pass, so "07" reads as 7.
  if (text.empty() || text.size() > 3) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

std::string Of(Range r) { return std::to_string(r.low) + "-" + std::to_string(r.high); }

}  // namespace

std::optional<std::string> RuleBroken(const Game& game, const Draw& draw, std::string_view today) {
  if (!draw.date_iso) return "no date";
  const std::string& date = *draw.date_iso;
  // ISO dates sort correctly as plain strings, so these comparisons need no parsing.
  if (date < game.first_draw) return date + " is before the game's first draw (" + std::string(game.first_draw) + ")";
  if (game.ended() && date > game.last_draw)
    return date + " is after the game's last draw (" + std::string(game.last_draw) + ")";
  // An empty `today` switches this check off.
  if (!today.empty() && date > results::IsoDate(engine::AddDays(engine::ParseDate(today), 1)))
    return date + " is after tomorrow";

  Range numbers = game.range;
  std::optional<Range> extra;
  if (game.extra) extra = game.extra->range;
  // An era can replace only the extra ball's range; the older rows, used when no era covers the
  // date, replace both ranges.
  if (const Era* era = EraOn(game, date); era && era->extra_range) extra = era->extra_range;
  if (!EraOn(game, date))
    for (const Matrix& m : kOlderMatrices)
      if (m.screen == game.screen && m.from <= date) numbers = m.numbers, extra = m.extra;

  if (draw.numbers.size() != static_cast<std::size_t>(game.numbers))
    return std::to_string(draw.numbers.size()) + " numbers, not " + std::to_string(game.numbers);
  // Values are compared, not texts, so "7" and "07" count as the same number twice.
  std::vector<int> seen;
  for (const std::string& text : draw.numbers) {
    const auto n = Number(text);
    if (!n) return "\"" + text + "\" is not a number";
    if (!numbers.Holds(*n)) return text + " is out of " + Of(numbers);
    if (game.distinct && std::find(seen.begin(), seen.end(), *n) != seen.end()) return text + " twice";
    seen.push_back(*n);
  }
  if (draw.bonus) {
    if (!extra) return "an extra ball the game does not draw";
    const auto n = Number(draw.bonus->value);
    if (!n) return "the " + draw.bonus->name + " \"" + draw.bonus->value + "\" is not a number";
    if (!extra->Holds(*n)) return "the " + draw.bonus->name + " " + draw.bonus->value + " is out of " + Of(*extra);
  }
  return std::nullopt;
}

results::Model Drawable(results::Model model, std::string_view today) {
  const Game* game = results::FindGame(model.screen);
  if (!game) return model;
  const auto broken = [&](const Draw& d) { return RuleBroken(*game, d, today).has_value(); };
  // Judged before the lists are pruned: afterwards front() could be an older draw that passes, and
  // a refused draw's jackpot would stay.
  if (!model.latest.empty() && broken(model.latest.front())) model.jackpot.reset();
  for (std::vector<Draw>* list : {&model.latest, &model.past, &model.double_play}) std::erase_if(*list, broken);
  return model;
}

}  // namespace tickets
