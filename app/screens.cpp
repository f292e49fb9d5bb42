/*
 * Fills the screen system with the launch screen, the menu and one screen per game; each game's
 * layout keeps its own copy of the sites, and a service-only game is idle on every road.
 */
#include "app/screens.h"

#include "app/games.h"
#include "app/navigation.h"
#include "app/shell.h"

namespace app {

void RegisterScreens(engine::ScreenSystem& screens, const retrieval::Sites& sites, Road road) {
  screens.Register(std::string(kLaunchScreen), LaunchLayout);
  screens.Register(std::string(kMainMenu), MainMenuLayout);
  for (const results::Game& game : results::Games())
    screens.Register(std::string(game.screen),
                     GameScreen([sites, layout = Layout(game)](engine::Screen& s) { layout(s, sites); },
                                road == Road::Live || game.service_only()));
}

}  // namespace app
