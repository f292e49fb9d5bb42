#pragma once
// The persistent integer store: a small JSON object of integers in one file.
// Every set is written at once, atomically (temporary file, fsync, rename), so
// an interrupted write never leaves a broken file. A missing, unreadable or
// corrupt file reads as empty (every key 0), with one diagnostic.
#include <map>
#include <string>

namespace engine {

class Prefs {
 public:
  // An empty path keeps the values in memory only.
  explicit Prefs(std::string path = {});

  int GetInt(const std::string& key, int absent = 0) const;
  // Returns false (with a diagnostic) when the file could not be written; the
  // value is kept in memory either way.
  bool SetInt(const std::string& key, int value);
  bool Has(const std::string& key) const { return values_.count(key) > 0; }

  const std::string& path() const { return path_; }
  // Why the file could not be written (with its path), empty while every
  // write went well. Only the first failure is diagnosed.
  const std::string& write_error() const { return write_error_; }

 private:
  void Load();
  bool Save() const;

  std::string path_;
  std::map<std::string, int> values_;
  mutable std::string write_error_;
};

// Where the store lives when nothing says otherwise:
// $XDG_STATE_HOME/lottery/prefs.json, else ~/.local/state/lottery/prefs.json.
std::string DefaultPrefsPath();

}  // namespace engine
