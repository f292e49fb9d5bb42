// A Texas file of winning numbers read as a game's; the first byte picks the
// game. Anything but an AnswerError escaping is a fault, and so is a draw
// that is not whole or out of order.
#include "engine/log.h"
#include "fuzz/support/fuzz_target.h"
#include "live/service.h"
#include "live/texas_files.h"
#include "results/games.h"
#include "results/json_writer.h"
#include "results/model.h"

namespace {

constexpr std::string_view kTimes[] = {"morning", "day", "evening", "night"};
// The rows the games table will have for them.
constexpr results::Game kGames[] = {
    {.screen = "LottoTexas",
     .caption = "Lotto Texas",
     .handler = "GotoLottoTexas",
     .state = "TX",
     .kind = results::Kind::Jackpot,
     .numbers = 6,
     .range = {1, 54},
     .distinct = true},
    {.screen = "TexasTwoStep",
     .caption = "Texas Two Step",
     .handler = "GotoTexasTwoStep",
     .state = "TX",
     .kind = results::Kind::Jackpot,
     .numbers = 4,
     .range = {1, 35},
     .distinct = true,
     .extra = results::ExtraBall{"Bonus Ball", {1, 35}}},
    {.screen = "TexasPick3",
     .caption = "Pick 3 (Texas)",
     .handler = "GotoTexasPick3",
     .state = "TX",
     .kind = results::Kind::Daily,
     .numbers = 3,
     .range = {0, 9},
     .distinct = false,
     .extra = results::ExtraBall{"Fireball", {0, 9}},
     .times = kTimes},
    {.screen = "MegaMillionsResults",
     .caption = "Mega Millions",
     .handler = "GotoMegaMillions",
     .state = "US",
     .kind = results::Kind::Multistate,
     .numbers = 5,
     .range = {1, 70},
     .distinct = true,
     .extra = results::ExtraBall{"Mega Ball", {1, 24}},
     .multiplier = "Megaplier"},
};

}  // namespace

LOTTERY_FUZZ_TARGET(texas_file) {
  if (size == 0) return 0;
  const results::Game& game = kGames[data[0] % std::size(kGames)];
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
