#pragma once
// A thread that starts on a core other than its maker's. A new thread is
// queued on the core its maker runs on, and while the maker stays busy the
// scheduler may leave it waiting there for milliseconds: work handed to a
// thread so that it is done beside the maker's would then be done after it.
// Started elsewhere it runs at once; from then on it may go to any core the
// process may use. Where the process has one core it starts as any thread.
#include <functional>

#include <pthread.h>

namespace engine {

class Thread {
 public:
  Thread() = default;
  // Runs `body` (which must not throw) on the new thread. Throws
  // std::system_error when no thread can be made.
  explicit Thread(std::function<void()> body);
  // Joins a thread still running.
  ~Thread();
  Thread(Thread&& other) noexcept;
  Thread& operator=(Thread&& other) noexcept;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  bool joinable() const { return running_; }
  void join();

 private:
  pthread_t id_{};
  bool running_ = false;
};

}  // namespace engine
