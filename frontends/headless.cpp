/*
 * Drives one screen through the engine and reports how it ended. RunUntilIdle loads the screen,
 * then alternates a frame with a bounded wait until the engine is idle, a quit or stop signal
 * arrives, or the deadline passes, and turns that into an exit status. ScreenJson and PrintScreen
 * walk the same label and object fields, and only read the screen.
 */
#include "frontends/headless.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <sstream>

#include "engine/log.h"

namespace frontends {

// The stream's default format drops trailing zeros, where std::to_string would give "3.000000".
std::string SecondsText(double seconds) {
  std::ostringstream text;
  text << seconds;
  return text.str();
}

int RunUntilIdle(engine::Engine& engine, const std::string& screen, double timeout_s,
                 const StopSignals* stop) {
  const double deadline = timeout_s > 0 ? engine.clock().Now() + timeout_s
                                        : std::numeric_limits<double>::infinity();
  const std::array<int, 1> stop_fd{stop ? stop->fd() : -1};
  // Without a usable descriptor the span is empty, so the -1 placeholder is never waited on.
  const std::span<const int> wait_on(stop_fd.data(), stop_fd[0] >= 0 ? 1 : 0);
  engine.screens().Load(screen);
  engine.Frame();
  while (!engine.Idle() && !engine.quit_requested()) {
    if (stop && stop->caught()) return stop->exit_status();
    const double left = deadline - engine.clock().Now();
    if (left <= 0) {
      const engine::Screen* s = engine.screen();
      if (s && !s->tasks().Busy()) break;  // only a timer left: nothing unfinished
      engine::Diagnose("gave up waiting after " + SecondsText(timeout_s) + " s");
      return kExitTimedOut;
    }
    // Rounding up keeps a wait of under a millisecond from becoming 0 and spinning: 0.0004 s left
    // gives 1 ms. The cap of 1000 also makes the infinite "no limit" deadline fit an int.
    engine.WaitForWork(wait_on, static_cast<int>(std::min(1000.0, std::ceil(left * 1000))));
    engine.Frame();
  }
  // A signal caught during the last frame ends the loop unseen, so it is checked once more before
  // the tasks' own result.
  if (stop && stop->caught()) return stop->exit_status();
  return engine.Failures() > 0 ? kExitFailed : kExitOk;
}

nlohmann::ordered_json ScreenJson(const engine::Screen& screen) {
  nlohmann::ordered_json out;
  out["screen"] = screen.name();
  // An ordered_json object keeps its members in a vector, so adding a member can move the others.
  // This reference must not be used once "visible" has been added below.
  auto& labels = out["labels"] = nlohmann::ordered_json::object();
  for (const auto& f : screen.label_fields()) {
    if (!f.list) {
      labels[f.name] = f.labels.front()->text();
      continue;
    }
    auto& list = labels[f.name] = nlohmann::ordered_json::array();
    for (const engine::Label* l : f.labels) list.push_back(l->text());
  }
  auto& visible = out["visible"] = nlohmann::ordered_json::object();
  for (const auto& f : screen.object_fields()) {
    if (!f.list) {
      visible[f.name] = f.objects.front()->active();
      continue;
    }
    auto& list = visible[f.name] = nlohmann::ordered_json::array();
    for (const engine::ScreenObject* o : f.objects) list.push_back(o->active());
  }
  out["log"] = engine::DebugLog().Lines();
  return out;
}

void PrintScreen(const engine::Screen& screen, bool json, std::ostream& out) {
  if (json) {
    // Label text that is not valid UTF-8 is written with replacement characters; the default
    // handler would throw here.
    out << ScreenJson(screen).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return;
  }
  out << screen.name() << "\n";
  for (const auto& f : screen.label_fields()) {
    out << "  " << f.name << ": ";
    if (!f.list) {
      out << f.labels.front()->text() << "\n";
      continue;
    }
    out << "[";
    for (std::size_t i = 0; i < f.labels.size(); ++i) out << (i ? ", " : "") << f.labels[i]->text();
    out << "]\n";
  }
  for (const auto& f : screen.object_fields()) {
    out << "  " << f.name << ":";
    for (const engine::ScreenObject* o : f.objects) out << (o->active() ? " shown" : " hidden");
    out << "\n";
  }
}

}  // namespace frontends
