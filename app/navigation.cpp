/*
 * Resolves typed names to screens and moves between screens on menu choices and the back key.
 * FindScreen asks the games table first, then compares folded names; the menu's handlers come from
 * the games table too. On the back key one controller loads the menu and the other quits.
 */
#include "app/navigation.h"

#include <string>

#include "app/screens.h"
#include "engine/engine.h"
#include "engine/text.h"

namespace app {
namespace {

// Lower case without spaces, hyphens and underscores: what two names share
// when a person means the same screen.
std::string Folded(std::string_view name) {
  std::string folded = engine::text::AsciiLower(name);
  // "Main-Menu" and "main menu" both end up as "mainmenu".
  std::erase_if(folded, [](char c) { return c == ' ' || c == '-' || c == '_'; });
  return folded;
}

bool BackPressed(const engine::Controller& c) { return c.engine().input().GetKeyDown(engine::kEscape); }

}  // namespace

std::vector<std::string> ScreenNames() {
  std::vector<std::string> names{std::string(kLaunchScreen), std::string(kMainMenu)};
  for (const results::Game& g : results::Games()) names.emplace_back(g.screen);
  return names;
}

std::optional<std::string> FindScreen(std::string_view name) {
  if (const results::Game* g = results::MatchGame(name)) return std::string(g->screen);
  const std::string wanted = Folded(name);
  // A name made only of separators, such as "- _", folds to nothing.
  if (wanted.empty()) return std::nullopt;
  for (const std::string_view screen : {kLaunchScreen, kMainMenu})
    if (Folded(screen) == wanted) return std::string(screen);
  return std::nullopt;
}

SceneManagerScript::SceneManagerScript() {
  // Each handler owns a copy of its screen name but uses `this`, so it must not run after the
  // controller is gone.
  for (const results::Game& g : results::MainMenuGames())
    RegisterMethod(std::string(g.handler), [this, screen = std::string(g.screen)] { engine().screens().Load(screen); });
}

void BackToHomeScene::Update() {
  if (BackPressed(*this)) engine().screens().Load(std::string(kMainMenu));
}

void back::Update() {
  if (BackPressed(*this)) engine().Quit();
}

}  // namespace app
