#pragma once
// What app adds to the games table (results/games.h):
// the layout that builds each game screen. Every other fact of a game (its
// screen name, caption, menu handler, kind of view) is the table's.
#include <string_view>

#include "engine/screen.h"
#include "results/games.h"
#include "retrieval/sites.h"

namespace app {

// Builds a game screen's labels and controller for the given websites.
using GameLayout = void (*)(engine::Screen&, const retrieval::Sites&);

// The layout of a game screen (an empty one for a game with no pages).
GameLayout Layout(const results::Game& game);
// The caption of a game screen; the screen's name for anything else.
std::string_view Caption(std::string_view screen);

}  // namespace app
