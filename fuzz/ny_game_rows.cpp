// New York's open-data rows read as one of its own games'; the first byte
// picks the game. Anything but an AnswerError escaping is a fault, and so is
// a draw that is not whole, out of order or there twice.
#include <vector>

#include "engine/log.h"
#include "fuzz/support/fuzz_target.h"
#include "live/ny_games.h"
#include "live/service.h"
#include "results/games.h"
#include "results/json_writer.h"
#include "results/model.h"

namespace {

// New York's own games of the games table (the multistate ones have a reader
// of their own).
std::vector<const results::Game*> NewYorkGames() {
  std::vector<const results::Game*> games;
  for (const results::Game& g : results::OtherStatesGames())
    if (g.new_york()) games.push_back(&g);
  return games;
}

}  // namespace

LOTTERY_FUZZ_TARGET(ny_game_rows) {
  if (size == 0) return 0;
  static const std::vector<const results::Game*> games = NewYorkGames();
  const results::Game& game = *games[data[0] % games.size()];
  try {
    const auto read = live::ny::ReadGameRows(fuzz::AsText(data + 1, size - 1), game, game.ny_open_data.numbers_field);
    if (read.skipped > read.rows || read.draws.size() > read.rows * game.draws_a_day()) __builtin_trap();
    for (std::size_t i = 0; i < read.draws.size(); ++i) {
      const auto& d = read.draws[i];
      if (d.numbers.size() != static_cast<std::size_t>(game.numbers) || !d.date_iso) __builtin_trap();
      if (d.time.has_value() == game.times.empty()) __builtin_trap();
      if (i > 0) {
        const auto& before = read.draws[i - 1];
        if (*before.date_iso < *d.date_iso || (before.date_iso == d.date_iso && before.time == d.time))
          __builtin_trap();
      }
      std::string json;
      results::JsonWriter w(json);
      w.Object();
      results::WriteDrawFields(w, d);
      w.End();
    }
  } catch (const live::AnswerError&) {
  }
  engine::Diagnostics().Clear();
  return 0;
}
