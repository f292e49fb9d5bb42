#include "app/navigation.h"

#include <string>

#include "app/screens.h"
#include "engine/engine.h"
#include "engine/text.h"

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

// Lower case without spaces, hyphens and underscores: what two names share
// when a person means the same screen.
std::string Folded(std::string_view name) {
  std::string folded = engine::text::AsciiLower(name);
  std::erase_if(folded, [](char c) { return c == ' ' || c == '-' || c == '_'; });
  return folded;
}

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

std::vector<std::string> ScreenNames() {
  std::vector<std::string> names{std::string(kLaunchScreen), std::string(kMainMenu)};
  for (const auto& e : kMenu) names.emplace_back(e.screen);
  return names;
}

std::optional<std::string> FindScreen(std::string_view name) {
  const std::string wanted = Folded(name);
  if (wanted.empty()) return std::nullopt;
  for (const std::string& screen : ScreenNames())
    if (Folded(screen) == wanted || Folded(Caption(screen)) == wanted) return screen;
  return std::nullopt;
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
