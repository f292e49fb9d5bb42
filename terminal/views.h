#pragma once
// What the terminal shows of each kind of screen, as lines of the text
// layout: a game screen from its results model (jackpot games, Pick games,
// the multi-state games), the main menu from the menu's entries, the launch
// screen. Every view takes the width it may fill and wraps to it; nothing in
// here reads a label.
#include <vector>

#include "results/model.h"
#include "terminal/text.h"

namespace terminal {

// The widest the phone-shaped column grows, and the room its content gets
// (a column of frame on each side) in a window `window_cols` wide.
inline constexpr int kMaxWidth = 48;
int ContentWidth(int window_cols);

// Glyphs for terminals with and without UTF-8.
struct Look {
  bool utf8 = true;
  const char* Pick(const char* utf8_text, const char* ascii) const { return utf8 ? utf8_text : ascii; }
};

std::vector<Line> JackpotView(const results::Model& m, int cols, Look look = {});
std::vector<Line> PickView(const results::Model& m, int cols, Look look = {});
std::vector<Line> MultiStateView(const results::Model& m, int cols, Look look = {});

// A game screen: what state it is in (loading; failed, with the reason and
// how to reload), the model's note, the view of its game's kind (from the
// games table, never from the data) for whatever the model holds, and
// under the draws the line saying where they came from.
std::vector<Line> GameView(const results::Model& m, int cols, Look look = {});

// `draws` (of the model's game) in the rows of its "Past draws" section,
// without the heading: a line a draw, or for a Pick game a row a day (a row a
// draw where a day with its Fireballs does not fit).
std::vector<Line> DrawRows(const results::Model& m, const std::vector<results::Draw>& draws, int cols, Look look = {});

// The main menu: a heading, a blank line, then one line per entry of
// results::MainMenuGames(), the selected one marked while `focused`.
inline constexpr int kMenuFirstEntry = 2;
std::vector<Line> MenuView(int selected, bool focused, int cols, Look look = {});
// The other states' own games (results::OtherStatesGames), under each
// state's name, the selected one marked; the menu's key "o" shows it.
std::vector<Line> OtherStatesView(int selected, int cols, Look look = {});
// The line of OtherStatesView that shows the game `selected`.
int OtherStatesLine(int selected);

// The launch screen, its two lines in the middle of `rows` rows.
std::vector<Line> LaunchView(int rows, int cols);

}  // namespace terminal
