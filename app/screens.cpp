#include "app/screens.h"

#include "app/navigation.h"
#include "app/shell.h"
#include "games/florida/cash4life.h"
#include "games/florida/fantasy5.h"
#include "games/florida/jackpot_triple_play.h"
#include "games/florida/lotto.h"
#include "games/florida/pick.h"
#include "games/multistate/results_screen.h"

namespace app {
namespace {

struct GameLayout {
  const char* name;
  void (*layout)(engine::Screen&, const retrieval::Sites&);
};

const GameLayout kGames[] = {
    {"Lotto", florida::LottoLayout},
    {"Pick2", florida::PickLayout<2>},
    {"Pick3", florida::PickLayout<3>},
    {"Pick4", florida::PickLayout<4>},
    {"Pick5", florida::PickLayout<5>},
    {"Cash4Life", florida::Cash4LifeLayout},
    {"Fantasy5", florida::Fantasy5Layout},
    {"JackpotTriplePlay", florida::JackpotTriplePlayLayout},
    {"PowerBall", multistate::PowerBallLayout},
    {"MegaMillionsResults", multistate::MegaMillionsLayout},
};

}  // namespace

void RegisterScreens(engine::ScreenSystem& screens, const retrieval::Sites& sites) {
  screens.Register(std::string(kLaunchScreen), LaunchLayout);
  screens.Register(std::string(kMainMenu), MainMenuLayout);
  for (const auto& game : kGames)
    screens.Register(game.name, GameScreen([sites, layout = game.layout](engine::Screen& s) {
                       layout(s, sites);
                     }));
}

}  // namespace app
