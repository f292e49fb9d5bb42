#include "app/navigation.h"

#include <string>

#include "engine/engine.h"

namespace app {
namespace {

bool BackPressed(const engine::Controller& c) {
  return c.engine().input().GetKeyDown(engine::kEscape);
}

}  // namespace

SceneManagerScript::SceneManagerScript() {
  for (const Game& g : Menu())
    RegisterMethod(std::string(g.handler),
                   [this, screen = std::string(g.screen)] { engine().screens().Load(screen); });
}

void BackToHomeScene::Update() {
  if (BackPressed(*this)) engine().screens().Load(std::string(kMainMenu));
}

void back::Update() {
  if (BackPressed(*this)) engine().Quit();
}

}  // namespace app
