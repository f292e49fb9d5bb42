#include "app/navigation.h"

#include <string>

#include "engine/engine.h"

namespace app {
namespace {

constexpr MenuEntry kMenu[] = {
    {"GotoPowerBall", "Powerball", "PowerBall", &SceneManagerScript::GotoPowerBall},
    {"GotoMegaMillions", "Mega Millions", "MegaMillionsResults",
     &SceneManagerScript::GotoMegaMillions},
    {"GotoLotto", "Florida Lotto", "Lotto", &SceneManagerScript::GotoLotto},
    {"GotoJackpotTriplePlay", "Jackpot Triple Play", "JackpotTriplePlay",
     &SceneManagerScript::GotoJackpotTriplePlay},
    {"GotoCash4Life", "Cash4Life", "Cash4Life", &SceneManagerScript::GotoCash4Life},
    {"GotoFantasy5", "Fantasy 5", "Fantasy5", &SceneManagerScript::GotoFantasy5},
    {"GotoPick2", "Pick 2", "Pick2", &SceneManagerScript::GotoPick2},
    {"GotoPick3", "Pick 3", "Pick3", &SceneManagerScript::GotoPick3},
    {"GotoPick4", "Pick 4", "Pick4", &SceneManagerScript::GotoPick4},
    {"GotoPick5", "Pick 5", "Pick5", &SceneManagerScript::GotoPick5},
};

bool BackPressed(const engine::Controller& c) {
  return c.engine().input().GetKeyDown(engine::kEscape);
}

}  // namespace

std::span<const MenuEntry> Menu() { return kMenu; }

std::string_view Caption(std::string_view screen) {
  for (const auto& e : kMenu)
    if (e.screen == screen) return e.caption;
  return screen;
}

void SceneManagerScript::Go(std::string_view screen) {
  engine().screens().Load(std::string(screen));
}

void BackToHomeScene::Update() {
  if (BackPressed(*this)) engine().screens().Load(std::string(kMainMenu));
}

void back::Update() {
  if (BackPressed(*this)) engine().Quit();
}

}  // namespace app
