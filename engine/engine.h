#pragma once
// The platform: one frame loop over the current screen, with the HTTP client,
// key input, the prefs store and the clock. Frames are event-driven: between
// frames the loop sleeps until input, a download or a timer needs it.
#include <atomic>
#include <memory>
#include <span>
#include <string>

#include "engine/ads.h"
#include "engine/clock.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/push.h"
#include "engine/screen.h"

namespace engine {

struct EngineOptions {
  HttpOptions http;
  std::string prefs_path;  // empty: values kept in memory only
  AdOptions ads;
};

class Engine {
 public:
  // `clock` may be null (a steady clock is used); a given one must outlive the engine.
  explicit Engine(EngineOptions options = {}, const Clock* clock = nullptr);
  ~Engine();

  ScreenSystem& screens() { return screens_; }
  HttpClient& http() { return http_; }
  Input& input() { return input_; }
  Prefs& prefs() { return prefs_; }
  PushClient& push() { return push_; }
  AdClient& ads() { return ads_; }
  const Clock& clock() const { return *clock_; }
  Screen* screen() const { return screens_.current(); }

  // One frame: input, push events, downloads, due calls, Update hooks, tasks, then the
  // screen switch if one was asked for.
  void Frame();

  // Nothing left to do on its own: no screen load pending, no task, no timer,
  // no push event waiting for its handler.
  bool Idle() const;
  // Failed tasks (download errors, caught failures) of the current screen.
  int Failures() const;

  // Sleeps until a frame is needed: a download moved, a timer is due, one of
  // `fds` is readable, Wakeup() was called, or `max_ms` passed.
  void WaitForWork(std::span<const int> fds = {}, int max_ms = 1000 / 60);
  // How long WaitForWork would sleep at most: 0 when a frame is due now,
  // else until the next delayed call, capped at `max_ms`.
  int WaitLimitMs(int max_ms) const;
  void Wakeup() { http_.Wakeup(); }

  void Quit() { quit_ = true; }
  bool quit_requested() const { return quit_; }

 private:
  std::unique_ptr<SteadyClock> own_clock_;
  const Clock* clock_;
  HttpClient http_;
  Input input_;
  Prefs prefs_;
  PushClient push_;
  AdClient ads_;
  ScreenSystem screens_;
  std::atomic<bool> quit_{false};
};

}  // namespace engine
