#pragma once
// The archive of one run of the program: opened when first used, on the
// thread that uses it, and closed when the run ends (the session goes out of
// scope, or Close()). Its first fault is written once to `err` as
// "lottery: archive FILE: REASON" and from then on the run goes on without
// it. A disabled session (--no-archive) keeps nothing and says nothing.
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "archive/archive.h"

namespace archive {

class Session {
 public:
  Session(std::optional<std::string> path, std::ostream& err);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The archive, or null when disabled or after a fault.
  Archive* Get();
  // Keeps the model's draws and says what was kept (the draws disputed
  // among them); a fault is reported, ends the session and keeps nothing. A
  // read-only archive is said once and stays open for reading.
  Counts Keep(const results::Model& model);
  // Reports `fault` (once) and ends the session.
  void Failed(const Fault& fault);
  // Closes the archive now (the file whole again when no other program has
  // it open); a later Get() opens it again.
  void Close();
  bool failed() const { return failed_; }
  const std::optional<std::string>& path() const { return path_; }

 private:
  std::optional<std::string> path_;
  std::ostream& err_;
  std::unique_ptr<Archive> archive_;
  bool failed_ = false;
  bool told_read_only_ = false;
};

}  // namespace archive
