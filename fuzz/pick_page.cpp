// The Pick game-page parse; the first byte picks Pick 2 to Pick 5.
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/pick_games.h"

LOTTERY_FUZZ_TARGET(pick_page) {
  // The latest draws' labels are all written, or none of them is.
  const auto check = [](const engine::Screen& s, const results::Model& m) {
    if (fuzz::PageFailed(m)) {
      fuzz::Require(fuzz::LabelsBlank(s), "no label written by a failed parse");
    } else {
      for (const engine::Label* l : s.Labels("RecentNumberOfWinners").labels)
        fuzz::Require(l->text().starts_with("Number of Winners: "), "both draws shown by a finished parse");
      const auto& sun = s.Objects("Sun").objects;
      const auto& moon = s.Objects("Moon").objects;
      for (std::size_t i = 0; i < sun.size(); ++i)
        fuzz::Require(sun[i]->active() != moon[i]->active(), "a sun or a moon for each draw");
    }
  };
  if (size > 0) fuzz::DeliverPick(data[0], fuzz::kGetResult, fuzz::AsText(data + 1, size - 1), check);
  return 0;
}
