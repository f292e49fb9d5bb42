#pragma once
// The interactive front end: a phone-shaped column in the middle of the
// terminal with a title bar, the current screen's results (or why they could
// not be read), the main menu's buttons (arrow keys and Enter, or the mouse),
// the first-run notice as a modal panel, a hint line with the keys and the
// banner on the bottom row. Escape (alone, not as part of an Alt chord or a
// longer sequence), Backspace, Left and q are the back key; r opens a game
// screen anew; Enter, Escape or a click skip the launch screen. Keys of one
// burst all count, those after a key that leaves the screen on the next
// screen. The text layout is in text.h, the views in views.h, archive_view.h
// and tickets_view.h, the loop in loop.cpp.
//
// The loop sleeps until a key, a download, a timer or a signal needs it; only
// while a download is in flight does it tick, for the title bar's spinner.
// The terminal is restored on every way out, SIGINT and SIGTERM included.
#include <string>

#include "app/front_end.h"
#include "engine/engine.h"

namespace terminal {

// Whether the terminal TERM names can draw the screens; `why` says what is
// missing when it cannot (TERM unset, "dumb", unknown to terminfo).
bool Usable(std::string& why);

// Starts on `screen` and runs until the app quits or a signal stops it; each
// frame shows the model app::RoadDriver gives for the screen on show by
// `front_end.road` (pages, live or auto), loading and then final. Returns the
// exit status: 0, 1 when the terminal failed, 128 + the signal that stopped it.
int Run(engine::Engine& engine, const std::string& screen, const app::FrontEnd& front_end);

}  // namespace terminal
