// The Florida draw-games service's answer read into a screen's model; the
// first byte picks the game. Anything but an AnswerError escaping is a fault.
#include <array>
#include <string_view>

#include "engine/log.h"
#include "fuzz/support/fuzz_target.h"
#include "live/florida_api.h"
#include "live/service.h"
#include "results/games.h"

LOTTERY_FUZZ_TARGET(florida_api_answer) {
  static constexpr std::array<std::string_view, 8> kScreens = {"Lotto", "Cash4Life", "Fantasy5", "JackpotTriplePlay",
                                                               "Pick2", "Pick3",     "Pick4",    "Pick5"};
  if (size == 0) return 0;
  const results::Game& game = *results::FindGame(kScreens[data[0] % kScreens.size()]);
  try {
    auto records = live::florida::ParseRecords(fuzz::AsText(data + 1, size - 1));
    const int id = live::florida::SearchId(records, game);
    std::erase_if(records, [&](const auto& r) { return !live::florida::Belongs(r, game, id); });
    results::Model m;
    live::florida::Describe(game, std::move(records), m);
    if (m.latest.empty() || m.latest.size() > 2 || m.past.size() > 20) __builtin_trap();
    (void)results::ModelJson(m);
  } catch (const live::AnswerError&) {
  }
  engine::Diagnostics().Clear();
  return 0;
}
