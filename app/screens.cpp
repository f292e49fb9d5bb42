#include "app/screens.h"

#include "app/games.h"
#include "app/navigation.h"
#include "app/shell.h"

namespace app {

void RegisterScreens(engine::ScreenSystem& screens, const retrieval::Sites& sites) {
  screens.Register(std::string(kLaunchScreen), LaunchLayout);
  screens.Register(std::string(kMainMenu), MainMenuLayout);
  for (const Game& game : Menu())
    screens.Register(
        std::string(game.screen),
        GameScreen([sites, layout = game.layout](engine::Screen& s) { layout(s, sites); }));
}

}  // namespace app
