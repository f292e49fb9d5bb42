/*
 * Keeps named integers in a map that is filled from a JSON file at construction and written back
 * whole on each set. Saving goes through a temporary file beside the target, named after the
 * process id, which is renamed over it once its bytes are on disk. After a successful save,
 * temporaries left by dead processes are swept away.
 */
#include "engine/prefs.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log.h"

namespace engine {

Prefs::Prefs(std::string path) : path_(std::move(path)) {
  if (!path_.empty()) Load();
}

void Prefs::Load() {
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    // A file that does not exist yet is the normal first run, so it stays silent.
    if (errno != ENOENT) Diagnose("prefs " + path_ + ": cannot read it (" + std::strerror(errno) + "); starting empty");
    return;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  // With exceptions off, a parse error gives a discarded value, which is no object and so falls
  // into the branch below.
  const auto json = nlohmann::json::parse(buffer.str(), nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) {
    Diagnose("prefs " + path_ + ": not a JSON object; starting empty");
    return;
  }
  for (const auto& [key, value] : json.items()) {
    // Entries that are not integers or do not fit an int are skipped, not truncated: 3000000000 is
    // left out, and GetInt then answers `absent` for that key.
    if (value.is_number_integer() && value.get<long long>() >= std::numeric_limits<int>::min() &&
        value.get<long long>() <= std::numeric_limits<int>::max())
      values_[key] = value.get<int>();
  }
}

int Prefs::GetInt(const std::string& key, int absent) const {
  const auto it = values_.find(key);
  return it == values_.end() ? absent : it->second;
}

bool Prefs::SetInt(const std::string& key, int value) {
  values_[key] = value;
  return path_.empty() || Save();
}

namespace {

// Temporary files of writers that were killed before their rename: the ones
// whose process is gone.
void RemoveStaleTemps(const std::filesystem::path& target) {
  namespace fs = std::filesystem;
  const std::string prefix = target.filename().string() + ".tmp.";
  std::error_code ec;
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::string pid = name.substr(prefix.size());
    // At most nine digits keeps the number within an int, so neither stol nor the cast to pid_t
    // can overflow.
    if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    // Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH proves it
    // gone; EPERM means it lives under another user, so its file stays.
    if (::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH) fs::remove(entry.path(), ec);
  }
}

}  // namespace

bool Prefs::Save() const {
  namespace fs = std::filesystem;
  const fs::path target(path_);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // Same directory as the target, because rename replaces a file atomically only within one
  // filesystem.
  const std::string temp = path_ + ".tmp." + std::to_string(::getpid());
  const std::string body = nlohmann::json(values_).dump(2) + "\n";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  // A write may take only part of the body: if 60 of 100 bytes go out, the next round offers the
  // remaining 40.
  for (std::size_t done = 0; ok && done < body.size();) {
    const ssize_t n = ::write(fd, body.data() + done, body.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the real name on an
  // incomplete file.
  ok = ok && ::fsync(fd) == 0;
  // close comes first in the condition so that the descriptor is released even when an earlier
  // step failed.
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path_.c_str()) == 0;
  if (!ok) {
    const bool first = write_error_.empty();
    write_error_ = "prefs " + path_ + ": cannot write it (" + std::strerror(errno) + ")";
    if (first) Diagnose(write_error_);
    ::unlink(temp.c_str());
    return false;
  }
  RemoveStaleTemps(target);
  return true;
}

std::string DefaultPrefsPath() {
  // A variable that is set but empty counts as unset.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
    return std::string(state) + "/lottery/prefs.json";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/state/lottery/prefs.json";
  return "lottery-prefs.json";
}

}  // namespace engine
