// The Cash4Life game-page parse on arbitrary page text: no label
// written before the history, the log and the model well formed.
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/screen_harness.h"
#include "games/florida/cash4life.h"

LOTTERY_FUZZ_TARGET(cash4life_page) {
  fuzz::DeliverPage<florida::Cash4life>(florida::Cash4LifeLayout, fuzz::kGetResult, fuzz::AsText(data, size), 10,
                                        fuzz::kNoLabelBeforeHistory);
  return 0;
}
