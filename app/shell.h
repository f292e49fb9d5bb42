#pragma once
// The layouts of the app's own screens and the wrapper every game screen's
// layout goes through.
#include <memory>

#include "engine/controller.h"
#include "engine/screen.h"

namespace app {

// The launch screen: opens the main menu after a moment.
void LaunchLayout(engine::Screen& screen);
// The main menu: one button per game, the back key quits, the first-run
// notice with its OK button, push topic subscription and the banner.
void MainMenuLayout(engine::Screen& screen);
// A game screen: its own layout, then the back key to the menu and the banner.
// An idle game screen (the live road) builds its own layout on a screen of
// its own that is never started (see IdleGame), so it fetches no page.
engine::Layout GameScreen(engine::Layout game, bool idle = false);

// Holds an idle game screen's layout: its labels and objects as the layout
// leaves them; no hook of its controllers runs, no task starts.
class IdleGame : public engine::Controller {
 public:
  explicit IdleGame(std::unique_ptr<engine::Screen> layout) : layout_(std::move(layout)) {}
  const engine::Screen& layout() const { return *layout_; }

 private:
  std::unique_ptr<engine::Screen> layout_;
};

}  // namespace app
