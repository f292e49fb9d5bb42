// The Lotto game-page parse on arbitrary page text.
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/screen_harness.h"
#include "games/florida/lotto.h"

LOTTERY_FUZZ_TARGET(lotto_page) {
  fuzz::DeliverPage<florida::FloridaLotto>(florida::LottoLayout, fuzz::kGetResult,
                                           fuzz::AsText(data, size));
  return 0;
}
