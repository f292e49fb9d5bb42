#pragma once
// The main menu's button handlers and the two back-key controllers. The back
// key counts only in the frame its press arrived.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/controller.h"

namespace app {

inline constexpr std::string_view kMainMenu = "MainMenu";

class SceneManagerScript : public engine::Controller {
 public:
  void GotoPowerBall() { Go("PowerBall"); }
  void GotoMegaMillions() { Go("MegaMillionsResults"); }
  void GotoCash4Life() { Go("Cash4Life"); }
  void GotoFantasy5() { Go("Fantasy5"); }
  void GotoJackpotTriplePlay() { Go("JackpotTriplePlay"); }
  void GotoLotto() { Go("Lotto"); }
  void GotoPick2() { Go("Pick2"); }
  void GotoPick3() { Go("Pick3"); }
  void GotoPick4() { Go("Pick4"); }
  void GotoPick5() { Go("Pick5"); }

 private:
  void Go(std::string_view screen);
};

// One main-menu entry: the handler's name (also the button's id), the game's
// caption and screen, and the handler.
struct MenuEntry {
  std::string_view handler;
  std::string_view caption;
  std::string_view screen;
  void (SceneManagerScript::*go)();
};

// The menu in the order it is shown.
std::span<const MenuEntry> Menu();
// The caption of a game screen; the screen's name for anything else.
std::string_view Caption(std::string_view screen);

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
