#pragma once
// The results model of the screen on show, for every front end.
#include <optional>

#include "engine/screen.h"
#include "results/model.h"

namespace app {

// The model of a game screen, with its name, its game's caption and the
// reason of a failure in words; nothing for a screen that shows no results
// (the launch screen, the menu).
std::optional<results::Model> Results(const engine::Screen& screen);

}  // namespace app
