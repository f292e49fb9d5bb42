/*
 * Starts at most one run of a screen at a time and shares its outcome among the requests that want
 * it. Get answers from the slot's last outcome or starts a thread, which calls the runner and
 * hands the result to Finish. Finish stores it, then wakes the Get calls blocked on done_ and
 * calls the functions left by Await. The slots and the run counter are guarded by mutex_, which is
 * not held while the runner works.
 */
#include "web/runs.h"

#include <algorithm>

namespace web {

Runs::Runs(Runner runner, std::chrono::milliseconds reuse, std::chrono::milliseconds retry_every)
    : runner_(std::move(runner)), reuse_(reuse), retry_every_(retry_every) {}

Runs::~Runs() {
  std::unique_lock lock(mutex_);
  for (auto& [screen, slot] : slots_) {
    if (!slot.thread.joinable()) continue;
    std::thread t = std::move(slot.thread);
    // Finish needs mutex_ to store its outcome, so joining with the lock held would wait forever.
    lock.unlock();
    t.join();
    lock.lock();
  }
}

// Needs a finished outcome in slot.last. With reuse 60 s and retry 30 s, a failed run that started
// at 0 and ended at 10 is served until 30, a good one until 70.
Runs::Clock::time_point Runs::ReuseUntil(const Slot& slot) const {
  if (slot.last->failed) return std::min(slot.last_start + retry_every_, slot.last_done + reuse_);
  return slot.last_done + reuse_;
}

long Runs::Left(const Slot& slot, Clock::time_point now) const {
  if (!slot.last || slot.last->failed) return 0;
  const auto left = slot.last_done + reuse_ - now;
  return left <= Clock::duration::zero()
             ? 0
             : static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(left).count());
}

Runs::View Runs::Get(const std::string& screen, std::chrono::milliseconds wait, std::optional<std::uint64_t> run) {
  std::unique_lock lock(mutex_);
  Slot& slot = slots_[screen];
  const auto now = Clock::now();
  if (slot.last && ((run && *run == slot.last_run) || now < ReuseUntil(slot)))
    return {slot.last, slot.last_run, Left(slot, now)};
  if (!slot.running) {
    if (slot.thread.joinable()) slot.thread.join();  // finished: it set running = false
    slot.running = true;
    // Numbers start at 1 and are shared by the screens, so a slot's last_run of 0 means none
    // finished.
    slot.running_run = ++next_run_;
    slot.running_start = now;
    try {
      slot.thread = std::thread([this, screen, id = slot.running_run] { Finish(screen, id, runner_(screen, id)); });
    } catch (...) {
      slot.running = false;  // no thread to run it: the next request tries again
      throw;
    }
  }
  const std::uint64_t id = slot.running_run;
  if (wait <= std::chrono::milliseconds::zero()) return {nullptr, id, 0};
  done_.wait_for(lock, wait, [&] { return slot.last_run >= id; });
  if (slot.last_run >= id) return {slot.last, slot.last_run, Left(slot, Clock::now())};
  return {nullptr, id, 0};
}

void Runs::Finish(const std::string& screen, std::uint64_t run, Outcome outcome) {
  auto shared = std::make_shared<const Outcome>(std::move(outcome));
  std::vector<std::function<void()>> waiters;
  {
    std::lock_guard lock(mutex_);
    Slot& slot = slots_[screen];
    slot.last = std::move(shared);
    slot.last_run = run;
    slot.last_done = Clock::now();
    slot.last_start = slot.running_start;
    slot.running = false;
    waiters.swap(slot.waiters);
  }
  done_.notify_all();
  for (auto& w : waiters) w();
}

void Runs::Await(const std::string& screen, std::uint64_t run, std::function<void()> done) {
  {
    std::lock_guard lock(mutex_);
    Slot& slot = slots_[screen];
    // Tested under the lock Finish takes to swap the waiters out: `done` is either in the list
    // before the swap or sees the run finished.
    if (slot.last_run < run) {
      slot.waiters.push_back(std::move(done));
      return;
    }
  }
  done();
}

std::shared_ptr<const Outcome> Runs::Peek(const std::string& screen) const {
  std::lock_guard lock(mutex_);
  const auto it = slots_.find(screen);
  return it == slots_.end() ? nullptr : it->second.last;
}

std::uint64_t Runs::started() const {
  std::lock_guard lock(mutex_);
  return next_run_;
}

}  // namespace web
