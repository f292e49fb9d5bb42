/*
 * Finds the function that builds a game's screen, and the caption for a screen name. Layout
 * answers games read from a service alone before it searches kLayouts, so they need no row there;
 * a game with pages but no row makes it throw.
 */
#include "app/games.h"

#include <stdexcept>
#include <string>

#include "games/florida/cash4life.h"
#include "games/florida/fantasy5.h"
#include "games/florida/jackpot_triple_play.h"
#include "games/florida/lotto.h"
#include "games/florida/pick.h"
#include "games/multistate/results_screen.h"

namespace app {
namespace {

struct ScreenLayout {
  std::string_view screen;
  GameLayout layout;
};

// Names are compared exactly, case included, so each must equal the screen name in the games
// table.
constexpr ScreenLayout kLayouts[] = {
    {"PowerBall", multistate::PowerBallLayout},
    {"MegaMillionsResults", multistate::MegaMillionsLayout},
    {"Lotto", florida::LottoLayout},
    {"JackpotTriplePlay", florida::JackpotTriplePlayLayout},
    {"Cash4Life", florida::Cash4LifeLayout},
    {"Fantasy5", florida::Fantasy5Layout},
    {"Pick2", florida::PickLayout<2>},
    {"Pick3", florida::PickLayout<3>},
    {"Pick4", florida::PickLayout<4>},
    {"Pick5", florida::PickLayout<5>},
};

// A game read from a data service alone has no page, and its screen no
// labels: every front end draws its model.
void ServiceOnlyLayout(engine::Screen&, const retrieval::Sites&) {}

}  // namespace

GameLayout Layout(const results::Game& game) {
  if (game.service_only()) return ServiceOnlyLayout;
  for (const ScreenLayout& l : kLayouts)
    if (l.screen == game.screen) return l.layout;
  throw std::logic_error("no layout for the game screen " + std::string(game.screen));
}

std::string_view Caption(std::string_view screen) {
  const results::Game* g = results::FindGame(screen);
  // An unknown name comes back as a view of the caller's own characters and is valid only as long
  // as they are.
  return g ? g->caption : screen;
}

}  // namespace app
