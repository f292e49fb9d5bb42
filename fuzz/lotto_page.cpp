// The Lotto game-page parse on arbitrary page text: no label
// written before the history, the log and the model well formed.
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/screen_harness.h"
#include "games/florida/lotto.h"

LOTTERY_FUZZ_TARGET(lotto_page) {
  fuzz::DeliverPage<florida::FloridaLotto>(florida::LottoLayout, fuzz::kGetResult, fuzz::AsText(data, size), 10,
                                           fuzz::kNoLabelBeforeHistory);
  return 0;
}
