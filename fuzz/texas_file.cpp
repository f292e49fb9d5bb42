// A Texas file of winning numbers read as a game's; the first byte picks the
// game. Anything but an AnswerError escaping is a fault, and so is a draw
// that is not whole or out of order.
#include <vector>

#include "engine/log.h"
#include "fuzz/support/fuzz_target.h"
#include "live/service.h"
#include "live/texas_files.h"
#include "results/games.h"
#include "results/json_writer.h"
#include "results/model.h"

namespace {

// Every game of the games table that Texas's files carry.
std::vector<const results::Game*> TexasGames() {
  std::vector<const results::Game*> games;
  for (const results::Game& g : results::Games())
    if (g.in_texas_files()) games.push_back(&g);
  return games;
}

}  // namespace

LOTTERY_FUZZ_TARGET(texas_file) {
  if (size == 0) return 0;
  static const std::vector<const results::Game*> games = TexasGames();
  const results::Game& game = *games[data[0] % games.size()];
  const std::string_view time = game.times.empty() ? std::string_view{} : game.times[data[0] / 4 % game.times.size()];
  try {
    const auto read = live::texas::ReadFile(fuzz::AsText(data + 1, size - 1), game, time);
    if (read.draws.empty() || read.draws.size() + read.skipped + (read.header ? 1 : 0) != read.rows) __builtin_trap();
    for (std::size_t i = 0; i < read.draws.size(); ++i) {
      const auto& d = read.draws[i];
      if (d.numbers.size() != static_cast<std::size_t>(game.numbers) || d.date_iso != d.date) __builtin_trap();
      if (i > 0 && !(read.draws[i - 1].date > d.date)) __builtin_trap();
      if (game.extra && game.range.high > 9 && !d.bonus) __builtin_trap();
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
