#pragma once
// Runs one screen in a child process of this same program (headless, JSON),
// so that screens can run side by side, each with the class-wide state of its
// own screen classes. Used by --check and --serve.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace frontends {

struct ChildResult {
  int status = -1;         // exit status, 128 + signal when killed
  std::string out, err;    // everything the child printed
  double seconds = 0;      // wall-clock time from start to exit
  long max_rss_kb = 0;     // the child's peak resident memory
  bool killed = false;     // the limit ran out and the child was killed
};

// Runs `program` with `args` (stdin from /dev/null), waiting at most
// `limit_s` seconds (0: no limit) before killing it. Safe to call from
// several threads at once.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     double limit_s);
// The same with this program (/proc/self/exe).
ChildResult RunSelf(const std::vector<std::string>& args, double limit_s);

// What a child needs to open `screen` the way this process would: the
// effective sites and settings, as flags (which win over the environment).
struct ChildSettings {
  std::string florida_base, illinois_base, florida_api_base, ny_data_base;
  std::string ca_file, source;
  double timeout = 0, http_timeout = 30;
  bool verbose = false;  // the child's diagnostics on its stderr
  std::string archive;   // the archive the child keeps its draws in
  bool no_archive = false;
};
std::vector<std::string> ScreenArgs(const ChildSettings& settings, const std::string& screen);
// The settings part of ScreenArgs alone (the flags after the screen).
std::vector<std::string> SettingsArgs(const ChildSettings& settings);

// The `results` object of a child's JSON output; a failed model (the whole
// schema, with the game's caption) naming what went wrong when the output is
// not that: "timed out" when the child was killed at its limit, "no results"
// when it ended without them (a crash, a bad flag).
nlohmann::ordered_json ChildResults(const ChildResult& run, const std::string& screen);

}  // namespace frontends
