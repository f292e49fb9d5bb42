#pragma once
// The main menu's controller and the two back-key controllers. The back key
// counts only in the frame its press arrived.
#include <string_view>

#include "app/games.h"
#include "engine/controller.h"

namespace app {

inline constexpr std::string_view kMainMenu = "MainMenu";

// Has one method per game of the games table, under the game's handler name
// ("GotoLotto", ...), which opens the game's screen.
class SceneManagerScript : public engine::Controller {
 public:
  SceneManagerScript();
};

class BackToHomeScene : public engine::Controller {
 public:
  void Update() override;
};

class back : public engine::Controller {
 public:
  void Update() override;
};

}  // namespace app
