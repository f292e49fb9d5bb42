// The Pick game-page parse; the first byte picks Pick 2 to Pick 5.
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/pick_games.h"

LOTTERY_FUZZ_TARGET(pick_page) {
  if (size > 0) fuzz::DeliverPick(data[0], fuzz::kGetResult, fuzz::AsText(data + 1, size - 1));
  return 0;
}
