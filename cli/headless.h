#pragma once
// The headless front end: runs frames until the screen is idle (or the time
// runs out), then prints the screen as text or JSON.
//
// Exit status: 0 when every task of the screen finished without a caught
// failure or download error, 1 otherwise, 3 when the time ran out while a task
// was still waiting. A screen that only waits on a timer when the time runs
// out (the launch screen's delayed call) has nothing unfinished: 0 or 1 as
// its tasks ended. A stop signal ends the run with 128 + the signal.
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/front_end.h"
#include "app/road.h"
#include "archive/stats.h"
#include "engine/engine.h"
#include "engine/signals.h"
#include "engine/text.h"
#include "results/model.h"
#include "tickets/check.h"

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitTimedOut = 3;

// Loads `screen` and runs until idle; `timeout_s` 0 means no limit. With
// `stop`, a stop signal ends the wait at once.
int RunUntilIdle(engine::Engine& engine, const std::string& screen, double timeout_s,
                 const engine::StopSignals* stop = nullptr);

using engine::text::SecondsText;

// How a front end gets its results and, headless, what it prints.
struct Road : app::FrontEnd {
  double timeout_s = 0;  // headless: 0 is no limit
  bool json = false;
  bool quiet = false;
};

// The headless run of `screen`, printed: frames until the screen is idle and
// its road (app::RoadDriver) final, or the time ran out. Under live the game
// screen is idle (registered so by app::RegisterScreens): its labels stay as
// the layout leaves them and the log stays empty.
// The exit status follows the printed model when the road read a data
// service (0 ok, 1 failed), the screen's tasks otherwise; 3 when the time
// ran out while a page or the service was still waiting. stderr gets the
// failure line unless `quiet`. With `stop`, a stop signal ends the run at
// once (128 + the signal, nothing printed).
int RunHeadless(engine::Engine& engine, const std::string& screen, const Road& road, std::ostream& out,
                std::ostream& err, const engine::StopSignals* stop = nullptr);

// The screen as the JSON contract gives it: screen, labels, visible, log,
// and `results` on a game screen (its own model, or `model` when given),
// indented two spaces a step.
std::string ScreenJson(const engine::Screen& screen);
std::string ScreenJson(const engine::Screen& screen, const std::optional<results::Model>& model);

// A game screen's results (`model`) for a person; other screens as their captions.
void PrintScreen(const engine::Screen& screen, const std::optional<results::Model>& model, bool json,
                 std::ostream& out);
void PrintResults(const results::Model& model, std::ostream& out);

// Columns padded to their widest cell (display width counted in code points),
// each line after `indent`; `after[i]`, where given, is a line printed under
// row i, further indented.
void PrintTable(const std::vector<std::vector<std::string>>& rows, std::ostream& out, const std::string& indent = "  ",
                const std::vector<std::string>& after = {});

// PrintTable's table for many rows: the cells kept in one text as they are
// appended, their widths counted on the way.
class TextTable {
 public:
  // Starts a row; its cells follow, each appended to cell() and then ended.
  void AddRow() { rows_.push_back(ends_.size()); }
  std::string& cell() { return text_; }
  void EndCell();
  bool empty() const { return rows_.empty(); }
  // Appends the lines PrintTable prints.
  void AppendTo(std::string& out, std::string_view indent, const std::vector<std::string>& after = {}) const;

 private:
  std::string text_;
  std::vector<std::size_t> ends_;    // where each cell ends in text_
  std::vector<std::size_t> rows_;    // each row's first cell in ends_
  std::vector<std::size_t> widths_;  // each column's widest cell, in code points
};

}  // namespace cli
