#pragma once
// The screen runs behind the web pages: at most one run of a screen at a
// time, shared by every request that arrives while it goes, and its outcome
// reused for a while after it finished.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "results/model.h"

namespace web {

// What a finished run gives: whatever the caller renders from it, built once
// per run and then only copied out.
struct Outcome {
  results::Model model;         // what the run gave
  std::string json, json_etag;  // the results model as the API's answer
  std::string html, html_etag;  // the screen's page
  std::string saved_tickets;    // the page's section of the saved tickets
  bool failed = false;
};

class Runs {
 public:
  using Clock = std::chrono::steady_clock;
  using Runner = std::function<Outcome(const std::string& screen, std::uint64_t run)>;

  // `reuse`: how long an outcome is served after its run finished (0: only to
  // the requests that waited for that run). A failed outcome is served only
  // until `retry_every` after its run started: the next request then starts
  // a fresh run (so "Try again" reaches the lottery site again, at most one
  // run per `retry_every` for everyone asking).
  Runs(Runner runner, std::chrono::milliseconds reuse, std::chrono::milliseconds retry_every);
  ~Runs();  // waits for the runs still going
  Runs(const Runs&) = delete;
  Runs& operator=(const Runs&) = delete;

  struct View {
    std::shared_ptr<const Outcome> outcome;  // null: the run is still going
    std::uint64_t run = 0;                   // the run the outcome (or the wait) is of
    long max_age = 0;                        // whole seconds of reuse left
  };

  // The outcome for `screen`: a reusable one at once, else that of the run
  // going (started now when none is), waiting at most `wait` for it. A page
  // that showed the loading state asks again with its run's number, and gets
  // that run's outcome even when it is no longer reused for others.
  View Get(const std::string& screen, std::chrono::milliseconds wait, std::optional<std::uint64_t> run = std::nullopt);

  // Calls `done` once run `run` of `screen` (as Get named it) finished: at
  // once when it did, else from the run's thread. Get(screen, 0ms, run)
  // then gives its outcome.
  void Await(const std::string& screen, std::uint64_t run, std::function<void()> done);

  // The last finished outcome of `screen`, however old, without starting a
  // run; null when none finished yet. For pages that show what is cached
  // (the menu's latest draw dates and jackpots).
  std::shared_ptr<const Outcome> Peek(const std::string& screen) const;

  // How many runs were started, for tests and the health check.
  std::uint64_t started() const;

 private:
  struct Slot {
    std::shared_ptr<const Outcome> last;
    std::uint64_t last_run = 0;
    Clock::time_point last_done{}, last_start{};
    bool running = false;
    std::uint64_t running_run = 0;
    Clock::time_point running_start{};
    std::thread thread;
    std::vector<std::function<void()>> waiters;  // for the run going
  };
  long Left(const Slot& slot, Clock::time_point now) const;
  Clock::time_point ReuseUntil(const Slot& slot) const;
  void Finish(const std::string& screen, std::uint64_t run, Outcome outcome);

  Runner runner_;
  std::chrono::milliseconds reuse_, retry_every_;
  mutable std::mutex mutex_;
  std::condition_variable done_;
  std::map<std::string, Slot> slots_;
  std::uint64_t next_run_ = 0;
};

}  // namespace web
