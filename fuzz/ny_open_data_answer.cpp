// New York's open-data answer read into a screen's model; the first byte
// picks Powerball or Mega Millions. Anything but an AnswerError escaping is a
// fault.
#include "engine/log.h"
#include "fuzz/support/fuzz_target.h"
#include "live/ny_open_data.h"
#include "live/service.h"
#include "results/games.h"

LOTTERY_FUZZ_TARGET(ny_open_data_answer) {
  if (size == 0) return 0;
  const results::Game& game = *results::FindGame(data[0] % 2 ? "MegaMillionsResults" : "PowerBall");
  try {
    results::Model m;
    live::ny::Describe(game, fuzz::AsText(data + 1, size - 1), m);
    if (m.latest.size() != 1 || m.past.empty() || m.past.size() > 10) __builtin_trap();
    for (const auto& d : m.past)
      if (d.numbers.size() != 5 || !d.bonus || !d.date_iso) __builtin_trap();
    (void)results::ModelJson(m);
  } catch (const live::AnswerError&) {
  }
  engine::Diagnostics().Clear();
  return 0;
}
