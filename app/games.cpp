#include "app/games.h"

#include "games/florida/cash4life.h"
#include "games/florida/fantasy5.h"
#include "games/florida/jackpot_triple_play.h"
#include "games/florida/lotto.h"
#include "games/florida/pick.h"
#include "games/multistate/results_screen.h"

namespace app {
namespace {

constexpr Game kGames[] = {
    {"PowerBall", "Powerball", "GotoPowerBall", multistate::PowerBallLayout, View::Multistate},
    {"MegaMillionsResults", "Mega Millions", "GotoMegaMillions", multistate::MegaMillionsLayout,
     View::Multistate},
    {"Lotto", "Florida Lotto", "GotoLotto", florida::LottoLayout, View::Jackpot},
    {"JackpotTriplePlay", "Jackpot Triple Play", "GotoJackpotTriplePlay",
     florida::JackpotTriplePlayLayout, View::Jackpot},
    {"Cash4Life", "Cash4Life", "GotoCash4Life", florida::Cash4LifeLayout, View::Jackpot},
    {"Fantasy5", "Fantasy 5", "GotoFantasy5", florida::Fantasy5Layout, View::Jackpot},
    {"Pick2", "Pick 2", "GotoPick2", florida::PickLayout<2>, View::Pick},
    {"Pick3", "Pick 3", "GotoPick3", florida::PickLayout<3>, View::Pick},
    {"Pick4", "Pick 4", "GotoPick4", florida::PickLayout<4>, View::Pick},
    {"Pick5", "Pick 5", "GotoPick5", florida::PickLayout<5>, View::Pick},
};

}  // namespace

std::span<const Game> Menu() { return kGames; }

const Game* FindGame(std::string_view screen) {
  for (const Game& g : kGames)
    if (g.screen == screen) return &g;
  return nullptr;
}

std::string_view Caption(std::string_view screen) {
  const Game* g = FindGame(screen);
  return g ? g->caption : screen;
}

}  // namespace app
