// The Jackpot Triple Play game-page parse on arbitrary page text: no label
// written before the history, the log and the model well formed.
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/screen_harness.h"
#include "games/florida/jackpot_triple_play.h"

LOTTERY_FUZZ_TARGET(jackpot_triple_play_page) {
  fuzz::DeliverPage<florida::JackpotTriplePlay>(florida::JackpotTriplePlayLayout, fuzz::kGetResult,
                                                fuzz::AsText(data, size), 10, fuzz::kNoLabelBeforeHistory);
  return 0;
}
