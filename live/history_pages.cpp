/*
 * Builds the requests for a game's whole history and turns each answer into draws. New York is
 * read by row offset: NyPageUrl asks for rows in date order, and NyPage returns the draws with the
 * row count that moves the offset on. Florida is read by date window: FloridaWindow sets the days,
 * FloridaWindowUrl the search, and FloridaDraws filters, shapes and sorts the records. Nothing is
 * kept between calls, so the caller holds the offset or the window.
 */
#include "live/history_pages.h"

#include <algorithm>
#include <iterator>

#include "live/florida_api.h"
#include "live/ny_games.h"
#include "live/ny_open_data.h"
#include "live/service.h"

namespace live::history {
namespace {

// True when the first two characters that are not white space are [ and ], so "[ ]" counts while
// "[{" and a blank text do not.
bool EmptyList(std::string_view answer) {
  const auto first = answer.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || answer[first] != '[') return false;
  const auto next = answer.find_first_not_of(" \t\r\n", first + 1);
  return next != std::string_view::npos && answer[next] == ']';
}

}  // namespace

std::string NyPageUrl(const std::string& base, const results::Game& game, std::size_t offset, std::string_view since,
                      std::size_t rows) {
  std::string url = base + "/resource/" + std::string(game.ny_open_data.dataset) + ".json?$order=draw_date%20ASC";
  // The escapes spell >=' and the closing quote, so the day itself is kept: 2024-01-05 asks for
  // draw_date>='2024-01-05T00:00:00.000'.
  if (!since.empty()) url += "&$where=draw_date%3E%3D%27" + std::string(since) + "T00:00:00.000%27";
  return url + "&$limit=" + std::to_string(rows) + "&$offset=" + std::to_string(offset);
}

NyPageRead NyPage(std::string_view answer, const results::Game& game) {
  NyPageRead page;
  if (EmptyList(answer)) return page;
  if (!game.new_york()) throw AnswerError("New York's open data has no " + std::string(game.caption));
  if (game.kind != results::Kind::Multistate) {
    // A game of New York's own: a row may hold two draws of it, or none.
    ny::GameRows read = ny::ReadGameRows(answer, game, game.ny_open_data.numbers_field);
    page.rows = read.rows;
    page.skipped = read.skipped;
    // ReadGameRows gives the newest first while a page runs oldest first, so the draws are moved
    // out in reverse.
    page.draws.assign(std::make_move_iterator(read.draws.rbegin()), std::make_move_iterator(read.draws.rend()));
    return page;
  }
  page.draws = ny::ReadRows(answer, game, &page.rows);
  const auto main = static_cast<std::size_t>(
      std::count_if(page.draws.begin(), page.draws.end(), [](const results::Draw& x) { return x.variant.empty(); }));
  // Only draws without a variant are counted against the rows: 1000 rows with 998 such draws give
  // 2 skipped. The comparison keeps the unsigned subtraction from wrapping.
  page.skipped = page.rows > main ? page.rows - main : 0;
  return page;
}

// Both ends count, hence days - 1: 7 days ending 10 May start on 4 May.
Window FloridaWindow(const engine::DateTime& end, int days) { return {engine::AddDays(end, -(days - 1)), end}; }

std::string FloridaWindowUrl(const std::string& base, const results::Game& game, const Window& w, bool double_play) {
  return florida::SearchUrl(base, double_play ? game.florida_api.double_play_id : game.florida_api.id, w.from, w.to);
}

std::vector<results::Draw> FloridaDraws(std::string_view answer, const results::Game& game) {
  if (!game.florida()) throw AnswerError("the Florida service has no " + std::string(game.caption));
  std::vector<results::Draw> draws;
  for (auto& r : florida::ParseRecords(answer, &game)) {
    // The sort below dereferences date_iso, so a record without one has to go here.
    if (!r.draw.date_iso) continue;
    const bool double_play = florida::IsDoublePlay(r, game);
    if (!double_play && !florida::Belongs(r, game, game.florida_api.id)) continue;
    florida::Shape(game, r);
    if (double_play) r.draw.variant = std::string(results::kDoublePlay);
    draws.push_back(std::move(r.draw));
  }
  // Newest first (a day's evening draw first), a date's main draw before its
  // Double Play draw, each version of a draw once.
  std::stable_sort(draws.begin(), draws.end(), [](const results::Draw& a, const results::Draw& b) {
    if (a.date_iso != b.date_iso) return *a.date_iso > *b.date_iso;
    if (a.variant != b.variant) return a.variant < b.variant;
    // Times compare as text, and evening comes before midday in the alphabet; a draw without a
    // time sorts before both.
    return a.time < b.time;
  });
  draws.erase(std::unique(draws.begin(), draws.end(),
                          [](const results::Draw& a, const results::Draw& b) {
                            // The key alone does not drop a draw: an evening draw listed twice
                            // alike becomes one, but with a different number both stay.
                            return a.date_iso == b.date_iso && a.time == b.time && a.variant == b.variant &&
                                   SameVersion(a, b);
                          }),
              draws.end());
  return draws;
}

// Prize rows take no part. Two absent extra balls or multipliers are equal, an absent and a
// present one are not.
bool SameVersion(const results::Draw& a, const results::Draw& b) {
  const auto same = [](const std::optional<results::Named>& x, const std::optional<results::Named>& y) {
    return x.has_value() == y.has_value() && (!x || (x->name == y->name && x->value == y->value));
  };
  return a.numbers == b.numbers && same(a.bonus, b.bonus) && same(a.multiplier, b.multiplier);
}

}  // namespace live::history
