#pragma once
// Hands fuzz input to a Pick screen's task; `selector` picks the game
// (0: Pick 2 .. 3: Pick 5, modulo 4).
#include "fuzz/support/screen_harness.h"
#include "games/florida/pick.h"

namespace fuzz {

// Both days' draws of the history, at most.
inline constexpr std::size_t kPickPast = 2 * 10;

template <class MakeTask, class Check = decltype(kNoCheck)>
void DeliverPick(std::uint8_t selector, MakeTask make_task, std::string_view bytes, Check check = kNoCheck) {
  switch (selector % 4) {
    case 0: return DeliverPage<florida::Pick2Results>(florida::PickLayout<2>, make_task, bytes, kPickPast, check);
    case 1: return DeliverPage<florida::Pick3Results>(florida::PickLayout<3>, make_task, bytes, kPickPast, check);
    case 2: return DeliverPage<florida::Pick4Results>(florida::PickLayout<4>, make_task, bytes, kPickPast, check);
    default: return DeliverPage<florida::Pick5Results>(florida::PickLayout<5>, make_task, bytes, kPickPast, check);
  }
}

}  // namespace fuzz
