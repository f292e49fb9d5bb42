/*
 * Starts a pthread barred from its maker's current core, then has the thread itself take back the
 * full core set. The body and that set travel in a heap block, which Run owns and frees when the
 * body returns. running_ marks the Thread object that still has to join, and moving hands that
 * duty on.
 */
#include "engine/thread.h"

#include <sched.h>

#include <exception>
#include <memory>
#include <system_error>
#include <utility>

namespace engine {
namespace {

struct Start {
  std::function<void()> body;
  cpu_set_t cores;     // the cores the maker may use
  bool moved = false;  // started on those but the maker's
};

void* Run(void* p) {
  const std::unique_ptr<Start> start(static_cast<Start*>(p));
  // Running now: free to go to any of the maker's cores.
  if (start->moved) pthread_setaffinity_np(pthread_self(), sizeof start->cores, &start->cores);
  try {
    start->body();
  } catch (...) {
    std::terminate();
  }
  return nullptr;
}

}  // namespace

Thread::Thread(std::function<void()> body) {
  auto start = std::make_unique<Start>();
  start->body = std::move(body);
  pthread_attr_t attr;
  if (const int rc = pthread_attr_init(&attr); rc != 0) throw std::system_error(rc, std::generic_category());
  if (sched_getaffinity(0, sizeof start->cores, &start->cores) == 0) {
    cpu_set_t others = start->cores;
    // With cores 0 to 3 and the maker on 2, the thread may start on 0, 1 or 3; a single core
    // leaves none, and moved stays false.
    if (const int here = sched_getcpu(); here >= 0 && here < CPU_SETSIZE) CPU_CLR(here, &others);
    start->moved = CPU_COUNT(&others) > 0 && pthread_attr_setaffinity_np(&attr, sizeof others, &others) == 0;
  }
  const int rc = pthread_create(&id_, &attr, &Run, start.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) throw std::system_error(rc, std::generic_category(), "cannot start a thread");
  // Only forgets the pointer, so it does not matter if the thread has freed the block already.
  start.release();  // the thread's now
  running_ = true;
}

Thread::~Thread() { join(); }

Thread::Thread(Thread&& other) noexcept
    : id_(other.id_), running_(std::exchange(other.running_, false)) {}

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    // Overwriting id_ first would lose the only handle to the old thread.
    join();
    id_ = other.id_;
    running_ = std::exchange(other.running_, false);
  }
  return *this;
}

void Thread::join() {
  if (!running_) return;
  pthread_join(id_, nullptr);
  running_ = false;
}

}  // namespace engine
