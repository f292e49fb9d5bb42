// The Fantasy 5 game-page parse on arbitrary page text: no label
// written before the history, the log and the model well formed.
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/screen_harness.h"
#include "games/florida/fantasy5.h"

LOTTERY_FUZZ_TARGET(fantasy5_page) {
  fuzz::DeliverPage<florida::Fantasy5Results>(florida::Fantasy5Layout, fuzz::kGetResult, fuzz::AsText(data, size), 10,
                                              fuzz::kNoLabelBeforeHistory);
  return 0;
}
