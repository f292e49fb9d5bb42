/*
 * Sends each written line to as many as three sinks: memory, an append-mode file and stderr. One
 * mutex guards the lines, the switches and the file handle, so a line goes to its sinks whole
 * before another thread's line.
 */
#include "engine/log.h"

namespace engine {

LogChannel::LogChannel(std::string stderr_prefix) : stderr_prefix_(std::move(stderr_prefix)) {}

LogChannel::~LogChannel() {
  if (file_) std::fclose(file_);
}

void LogChannel::Write(std::string_view line) {
  std::lock_guard lock(mutex_);
  if (memory_) lines_.emplace_back(line);
  if (file_) {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
  }
  // A string_view need not end in a null byte, so its length is passed as the precision.
  if (echo_) std::fprintf(stderr, "%s%.*s\n", stderr_prefix_.c_str(), static_cast<int>(line.size()), line.data());
}

void LogChannel::KeepInMemory(bool on) {
  std::lock_guard lock(mutex_);
  memory_ = on;
}

bool LogChannel::AppendToFile(const std::string& path) {
  std::lock_guard lock(mutex_);
  // The former file is closed first; if the open then fails, file_ is null and Write skips that
  // sink.
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "a");
  return file_ != nullptr;
}

void LogChannel::EchoToStderr(bool on) {
  std::lock_guard lock(mutex_);
  echo_ = on;
}

std::vector<std::string> LogChannel::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

void LogChannel::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

LogChannel& DebugLog() {
  static LogChannel channel;
  return channel;
}

LogChannel& Diagnostics() {
  static LogChannel channel("lottery: ");
  return channel;
}

}  // namespace engine
