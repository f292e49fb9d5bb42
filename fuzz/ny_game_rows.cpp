// New York's open-data rows read as one of its own games'; the first byte
// picks the game. Anything but an AnswerError escaping is a fault, and so is
// a draw that is not whole, out of order or there twice.
#include "engine/log.h"
#include "fuzz/support/fuzz_target.h"
#include "live/ny_games.h"
#include "live/service.h"
#include "results/games.h"
#include "results/json_writer.h"
#include "results/model.h"

namespace {

constexpr std::string_view kTwoDraws[] = {results::kMidday, results::kEvening};
// The rows the games table will have for them, with their numbers' fields.
struct Entry {
  results::Game game;
  std::string_view numbers_field;
};
constexpr Entry kGames[] = {
    {{.screen = "NewYorkLotto",
      .caption = "New York Lotto",
      .handler = "GotoNewYorkLotto",
      .state = "NY",
      .kind = results::Kind::Jackpot,
      .numbers = 6,
      .range = {1, 59},
      .distinct = true,
      .extra = results::ExtraBall{"Bonus", {1, 59}},
      .ny_open_data = {.dataset = "6nbc-h7bj", .extra_field = "bonus"}},
     live::ny::kWinningNumbers},
    {{.screen = "Take5",
      .caption = "Take 5",
      .handler = "GotoTake5",
      .state = "NY",
      .kind = results::Kind::Jackpot,
      .numbers = 5,
      .range = {1, 39},
      .distinct = true,
      .times = kTwoDraws,
      .ny_open_data = {.dataset = "dg63-4siq"}},
     live::ny::kWinningNumbers},
    {{.screen = "Numbers",
      .caption = "Numbers",
      .handler = "GotoNumbers",
      .state = "NY",
      .kind = results::Kind::Daily,
      .numbers = 3,
      .range = {0, 9},
      .distinct = false,
      .times = kTwoDraws,
      .ny_open_data = {.dataset = "hsys-3def"}},
     live::ny::kNumbersDigits},
    {{.screen = "Win4",
      .caption = "Win 4",
      .handler = "GotoWin4",
      .state = "NY",
      .kind = results::Kind::Daily,
      .numbers = 4,
      .range = {0, 9},
      .distinct = false,
      .times = kTwoDraws,
      .ny_open_data = {.dataset = "hsys-3def"}},
     live::ny::kWin4Digits},
};

}  // namespace

LOTTERY_FUZZ_TARGET(ny_game_rows) {
  if (size == 0) return 0;
  const Entry& e = kGames[data[0] % std::size(kGames)];
  try {
    const auto read = live::ny::ReadGameRows(fuzz::AsText(data + 1, size - 1), e.game, e.numbers_field);
    if (read.skipped > read.rows || read.draws.size() > read.rows * e.game.draws_a_day()) __builtin_trap();
    for (std::size_t i = 0; i < read.draws.size(); ++i) {
      const auto& d = read.draws[i];
      if (d.numbers.size() != static_cast<std::size_t>(e.game.numbers) || !d.date_iso) __builtin_trap();
      if (d.time.has_value() == e.game.times.empty()) __builtin_trap();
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
