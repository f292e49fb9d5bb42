// The Powerball and Mega Millions results-page parse; the first byte picks
// the game.
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/screen_harness.h"
#include "games/multistate/results_screen.h"

LOTTERY_FUZZ_TARGET(multistate_page) {
  if (size == 0) return 0;
  const auto page = fuzz::AsText(data + 1, size - 1);
  if (data[0] % 2 == 0)
    fuzz::DeliverPage<multistate::PowerBallResults>(multistate::PowerBallLayout, fuzz::kGetResult, page);
  else
    fuzz::DeliverPage<multistate::MegaMillionsResults>(multistate::MegaMillionsLayout,
                                                       fuzz::kGetResult, page);
  return 0;
}
