#pragma once
// The games table: one row per game screen. The menu (its buttons and the
// handlers they call by name), the screen registry, the command line's name
// matching and the front ends (captions, the kind of view) all read it.
#include <span>
#include <string_view>

#include "engine/screen.h"
#include "retrieval/sites.h"

namespace app {

// Builds a game screen's labels and controller for the given websites.
using GameLayout = void (*)(engine::Screen&, const retrieval::Sites&);

// How a front end lays a game screen out.
enum class View {
  Jackpot,     // Florida jackpot games: jackpot, prize table, past draws
  Pick,        // Pick 2..5: the two daily draws, past days
  Multistate,  // Powerball, Mega Millions: jackpot, next draw, past draws
};

struct Game {
  std::string_view screen;   // the registered screen name
  std::string_view caption;  // the menu's caption, the game's name for people
  std::string_view handler;  // the menu's method that opens it, also its button's id
  GameLayout layout;
  View view;
};

// Every game, in the menu's order.
std::span<const Game> Menu();
// The game a screen shows; null for the launch screen, the menu or an unknown name.
const Game* FindGame(std::string_view screen);
// The caption of a game screen; the screen's name for anything else.
std::string_view Caption(std::string_view screen);

}  // namespace app
