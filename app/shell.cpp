/*
 * Builds the launch screen and the main menu, and wraps a game's layout so that the back key and
 * banner are added after it, whether it runs or is only held idle.
 */
#include "app/shell.h"

#include <string>

#include "app/banner.h"
#include "app/first_run.h"
#include "app/navigation.h"
#include "app/push_notifications.h"

namespace app {

void LaunchLayout(engine::Screen& s) { s.AddController<FirstFirebaseController>(); }

void MainMenuLayout(engine::Screen& s) {
  // The button callbacks hold this controller by reference, so it must live as long as they do;
  // the handler name is copied into each.
  auto& menu = s.AddController<SceneManagerScript>();
  for (const results::Game& g : results::MainMenuGames())
    s.AddButton(std::string(g.handler), std::string(g.caption),
                [&menu, handler = std::string(g.handler)] { menu.CallMethod(handler); });
  s.AddController<back>();

  auto& notice = s.AddController<FirstOpenPanel>();
  notice.FirstOpenPanelObj = &s.AddObject("FirstOpenPanelObj");
  s.AddLabel("FirstOpenPanelText").SetText(FirstOpenPanel::kText);
  s.AddButton("OKbutton", "OK", [&notice] { notice.OKbutton(); });

  s.AddController<services::FirebaseNotificationController>();
  s.AddController<Quorvane_Tamblerow::Banner>();
}

engine::Layout GameScreen(engine::Layout game, bool idle) {
  return [game = std::move(game), idle](engine::Screen& s) {
    if (idle) {
      // The game's controllers go on this inner screen, which IdleGame then owns; the outer screen
      // gets only that holder, the back key and the banner.
      auto layout = std::make_unique<engine::Screen>(s.engine(), s.name());
      game(*layout);
      s.AddController<IdleGame>(std::move(layout));
    } else {
      game(s);
    }
    s.AddController<BackToHomeScene>();
    s.AddController<Quorvane_Tamblerow::Banner>();
  };
}

}  // namespace app
