#pragma once
// The main menu's controller, the two back-key controllers, and the screen a
// person means by a name. The back key counts only in the frame its press
// arrived.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The screen a person means by `name`: a screen name or a menu caption, in any
// case, spaces, hyphens and underscores ignored ("pick3", "Mega Millions",
// "powerball"). Nothing when no screen answers to it.
std::optional<std::string> FindScreen(std::string_view name);
// Every screen a person can name, the launch screen and the menu first.
std::vector<std::string> ScreenNames();

class BackToHomeScene : public engine::Controller {
 public:
  void Update() override;
};

class back : public engine::Controller {
 public:
  void Update() override;
};

}  // namespace app
