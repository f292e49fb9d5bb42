/*
 * Ties the clock, HTTP client, push events and screens into one frame loop. Frame does its steps
 * in a fixed order and applies a screen switch last, after the current screen's own frame has
 * returned. Between frames WaitForWork sleeps inside the HTTP client, and the wakeup given to the
 * push client can cut that sleep short.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cmath>

namespace engine {

Engine::Engine(EngineOptions options, const Clock* clock)
    : own_clock_(clock ? nullptr : std::make_unique<SteadyClock>()),
      clock_(clock ? clock : own_clock_.get()),
      http_(std::move(options.http)),
      prefs_(std::move(options.prefs_path)),
      ads_(std::move(options.ads)),
      screens_(*this) {
  push_.SetWakeup([this] { http_.Wakeup(); });
  push_.IssueToken();
}

Engine::~Engine() {
  // Screens (with their tasks and downloads) go before the HTTP client.
  screens_.Unload();
  push_.SetWakeup(nullptr);
}

void Engine::Frame() {
  input_.BeginFrame();
  push_.Dispatch();
  http_.Poll();
  if (Screen* s = screens_.current()) s->Frame(clock_->Now());
  screens_.ApplyPending();
}

bool Engine::Idle() const {
  if (screens_.Pending() || push_.Deliverable()) return false;
  const Screen* s = screens_.current();
  return !s || (!s->tasks().Busy() && !s->HasTimers());
}

int Engine::Failures() const {
  const Screen* s = screens_.current();
  return s ? s->tasks().failures() : 0;
}

int Engine::WaitLimitMs(int max_ms) const {
  if (screens_.Pending() || push_.Deliverable()) return 0;
  int timeout = std::max(0, max_ms);
  if (const Screen* s = screens_.current(); s && s->HasTimers()) {
    // Rounded up so that a timer due in 0.2 ms sleeps 1 ms; rounding down would give 0 and spin
    // through frames until it was due.
    const double wait = std::ceil((s->NextDue() - clock_->Now()) * 1000.0);
    if (wait < timeout) timeout = wait > 0 ? static_cast<int>(wait) : 0;
  }
  return timeout;
}

void Engine::WaitForWork(std::span<const int> fds, int max_ms) {
  if (screens_.Pending() || push_.Deliverable()) return;
  http_.Wait(WaitLimitMs(max_ms), fds);
}

}  // namespace engine
