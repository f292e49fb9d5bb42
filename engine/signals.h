#pragma once
// SIGINT, SIGTERM and SIGHUP as an event for a front end's loop: while a
// StopSignals lives, such a signal is noted and wakes a pipe the loop waits
// on, instead of killing the program half-way through a screen.
#include <csignal>

namespace engine {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Readable once a signal arrived (or Poke() was called); -1 without a pipe.
  int fd() const;
  // The signal that arrived, 0 while none did.
  int caught() const;
  // The exit status for it (128 + the signal number), 0 while none arrived.
  int exit_status() const { return caught() ? 128 + caught() : 0; }
  // Empties the pipe after a wake-up.
  void Drain() const;
  // Wakes the pipe; async-signal-safe (the terminal's resize handler uses it).
  static void Poke();
};

}  // namespace engine
