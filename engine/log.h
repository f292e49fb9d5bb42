#pragma once
// A line-oriented log with memory, file and stderr sinks. Thread-safe: push
// events may write from another thread. Two channels exist: the debug log
// (the program's own lines, nothing else) and diagnostics (why a task ended,
// shown with --verbose).
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LogChannel {
 public:
  explicit LogChannel(std::string stderr_prefix = {});
  ~LogChannel();
  LogChannel(const LogChannel&) = delete;
  LogChannel& operator=(const LogChannel&) = delete;

  void Write(std::string_view line);

  void KeepInMemory(bool on);
  // Appends to `path`; returns false (and keeps going without it) when it
  // cannot be opened.
  bool AppendToFile(const std::string& path);
  void EchoToStderr(bool on);

  std::vector<std::string> Lines() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::string stderr_prefix_;
  bool memory_ = true;
  bool echo_ = false;
  std::FILE* file_ = nullptr;
  std::vector<std::string> lines_;
};

LogChannel& DebugLog();
LogChannel& Diagnostics();

// Debug.Log: one line in the debug log.
inline void Log(std::string_view line) { DebugLog().Write(line); }
// One line of diagnostics.
inline void Diagnose(std::string_view line) { Diagnostics().Write(line); }

}  // namespace engine
