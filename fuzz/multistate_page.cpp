// The Powerball and Mega Millions results-page parse; the first byte picks
// the game.
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/screen_harness.h"
#include "games/multistate/results_screen.h"

LOTTERY_FUZZ_TARGET(multistate_page) {
  if (size == 0) return 0;
  const auto page = fuzz::AsText(data + 1, size - 1);
  // The draws' labels are all written, or none of them is.
  const auto check = [](const engine::Screen& s, const results::Model& m) {
    if (fuzz::PageFailed(m))
      fuzz::Require(fuzz::LabelsBlank(s, {"DrawCloseObj", "BallsObj", "DayObj", "DateObj", "MultiplierObj"}),
                    "no draw label written by a failed parse");
    else
      fuzz::Require(s.Labels("DrawCloseObj").labels[0]->text().starts_with("NEXT DRAW: "),
                    "the next draw shown by a finished parse");
  };
  if (data[0] % 2 == 0)
    fuzz::DeliverPage<multistate::PowerBallResults>(multistate::PowerBallLayout, fuzz::kGetResult, page, 10, check);
  else
    fuzz::DeliverPage<multistate::MegaMillionsResults>(multistate::MegaMillionsLayout, fuzz::kGetResult, page, 10,
                                                       check);
  return 0;
}
