#pragma once
// The layouts of the app's own screens and the wrapper every game screen's
// layout goes through.
#include "engine/screen.h"

namespace app {

// The launch screen: opens the main menu after a moment.
void LaunchLayout(engine::Screen& screen);
// The main menu: one button per game, the back key quits, the first-run
// notice with its OK button, push topic subscription and the banner.
void MainMenuLayout(engine::Screen& screen);
// A game screen: its own layout, then the back key to the menu and the banner.
engine::Layout GameScreen(engine::Layout game);

}  // namespace app
