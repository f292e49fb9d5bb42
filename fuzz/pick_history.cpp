// The Pick games' history search parse, as the screen's history task runs it;
// the first byte picks Pick 2 to Pick 5.
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/pick_games.h"

LOTTERY_FUZZ_TARGET(pick_history) {
  if (size > 0) fuzz::DeliverPick(data[0], fuzz::kHistoryResult, fuzz::AsText(data + 1, size - 1));
  return 0;
}
