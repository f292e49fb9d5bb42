#pragma once
// The interactive front end: a phone-shaped column in the middle of the
// terminal with a title bar, the current screen's results (or why they could
// not be read; `r` opens the screen again), the main menu's buttons (arrow
// keys and Enter, or the mouse), the first-run notice as a modal panel and
// the banner on the bottom row. Escape is the back key. The layout and the
// views are in frontends/terminal/, the loop in frontends/terminal/loop.cpp.
//
// The loop sleeps until a key, a download, a timer or a signal needs it; only
// while a download is in flight does it tick, for the title bar's spinner.
// The terminal is restored on every way out, SIGINT and SIGTERM included.
#include <string>

#include "engine/engine.h"

namespace frontends {

// Starts on `screen` and runs until the app quits or a signal stops it.
// Returns the exit status.
int RunTerminal(engine::Engine& engine, const std::string& screen);

}  // namespace frontends
