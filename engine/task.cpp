#include "engine/task.h"

#include <algorithm>

namespace engine {

void TaskRunner::Start(std::unique_ptr<Task> task) {
  Task& t = *task;
  tasks_.push_back(std::move(task));
  ++depth_;
  if (!t.Waiting()) t.Resume();
  --depth_;
  Reap();
}

void TaskRunner::RunFrame() {
  ++depth_;
  // By index: a task may start another one while it runs.
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    Task& t = *tasks_[i];
    if (!t.Finished() && !t.Waiting()) t.Resume();
  }
  --depth_;
  Reap();
}

void TaskRunner::Reap() {
  // Never while a task is on the stack: it may be the one that finished.
  if (depth_ > 0) return;
  std::erase_if(tasks_, [this](const std::unique_ptr<Task>& t) {
    if (!t->Finished()) return false;
    failures_ += t->Failed();
    return true;
  });
}

void TaskRunner::Clear() {
  tasks_.clear();
  failures_ = 0;
}

}  // namespace engine
