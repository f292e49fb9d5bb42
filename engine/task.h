#pragma once
// Cooperative tasks. A task is an explicit state machine: the runner resumes it
// once per frame while it is not finished and its wait condition holds. Tasks
// belong to a screen and end with it.
#include <memory>
#include <vector>

namespace engine {

class Task {
 public:
  virtual ~Task() = default;
  // The wait condition: true while the task is suspended on something that has
  // not happened yet. The runner checks it once per frame.
  virtual bool Waiting() const = 0;
  // Runs the task up to its next suspension or its end.
  virtual void Resume() = 0;
  virtual bool Finished() const = 0;
  // Whether the task ended on a caught failure or a download error.
  virtual bool Failed() const { return false; }
};

class TaskRunner {
 public:
  // Hands the task to the runner and runs its first step at once, so a
  // download it starts is on the wire before the frame ends.
  void Start(std::unique_ptr<Task> task);
  // Resumes every task whose wait condition holds; drops finished ones.
  void RunFrame();
  // Ends every task (the screen is going away).
  void Clear();

  bool Busy() const { return !tasks_.empty(); }
  int failures() const { return failures_; }

 private:
  void Reap();
  std::vector<std::unique_ptr<Task>> tasks_;
  int failures_ = 0;
  int depth_ = 0;
};

}  // namespace engine
