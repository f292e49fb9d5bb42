#pragma once
// Hands fuzz input to a Pick screen's task; `selector` picks the game
// (0: Pick 2 .. 3: Pick 5, modulo 4).
#include "fuzz/support/screen_harness.h"
#include "games/florida/pick.h"

namespace fuzz {

template <class MakeTask>
void DeliverPick(std::uint8_t selector, MakeTask make_task, std::string_view bytes) {
  switch (selector % 4) {
    case 0: return DeliverPage<florida::Pick2Results>(florida::PickLayout<2>, make_task, bytes);
    case 1: return DeliverPage<florida::Pick3Results>(florida::PickLayout<3>, make_task, bytes);
    case 2: return DeliverPage<florida::Pick4Results>(florida::PickLayout<4>, make_task, bytes);
    default: return DeliverPage<florida::Pick5Results>(florida::PickLayout<5>, make_task, bytes);
  }
}

}  // namespace fuzz
