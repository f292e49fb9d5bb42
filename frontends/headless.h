#pragma once
// The headless front end: runs frames until the screen is idle (or the time
// runs out), then prints the screen as text or JSON.
//
// Exit status: 0 when every task of the screen finished without a caught
// failure or download error, 1 otherwise, 3 when the time ran out while a task
// was still waiting. A screen that only waits on a timer when the time runs
// out (the launch screen's delayed call) has nothing unfinished: 0 or 1 as
// its tasks ended. A stop signal ends the run with 128 + the signal.
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "frontends/signals.h"
#include "results/model.h"

namespace frontends {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitTimedOut = 3;

// Loads `screen` and runs until idle; `timeout_s` 0 means no limit. With
// `stop`, a stop signal ends the wait at once.
int RunUntilIdle(engine::Engine& engine, const std::string& screen, double timeout_s,
                 const StopSignals* stop = nullptr);

// Seconds as a person writes them: "3", "0.5", "1.25".
std::string SecondsText(double seconds);

// The screen as the JSON contract gives it: screen, labels, visible, log,
// and `results` on a game screen.
nlohmann::ordered_json ScreenJson(const engine::Screen& screen);

// A game screen's results for a person; other screens as their captions.
void PrintScreen(const engine::Screen& screen, bool json, std::ostream& out);
void PrintResults(const results::Model& model, std::ostream& out);

}  // namespace frontends
