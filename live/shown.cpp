/*
 * Splits draws already sorted newest first into the latest and the past ones, moving each out of
 * the list. An empty list throws before the model is touched.
 */
#include "live/shown.h"

#include <string>

#include "live/service.h"
#include "results/sources.h"

namespace live {

void ShowNewest(const results::Game& game, std::vector<results::Draw> draws, std::string_view source,
                results::Model& m) {
  if (draws.empty()) throw AnswerError("no draw of " + std::string(game.caption) + " in the answer");
  m.latest.clear();
  m.past.clear();
  m.double_play.clear();
  std::size_t i = 0;
  if (game.draws_a_day() > 1) {
    // A copy, since the loop moves the front draw away while still comparing dates. With only a
    // midday draw so far, latest holds one.
    const std::optional<std::string> day = draws.front().date_iso;
    while (i < draws.size() && m.latest.size() < game.draws_a_day() && draws[i].date_iso == day)
      m.latest.push_back(std::move(draws[i++]));
  } else {
    m.latest.push_back(std::move(draws[i++]));
  }
  for (; i < draws.size() && m.past.size() < kShownPast; ++i) m.past.push_back(std::move(draws[i]));
  m.status = results::Status::Ok;
  m.failure.reset();
  m.source = std::string(source);
  m.note = results::ServiceNote(source, game.screen);
}

}  // namespace live
