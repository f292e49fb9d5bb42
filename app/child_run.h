#pragma once
// Child processes, one helper for every use: the screen runs of --check and
// of the web server (a child process of this same program, headless, JSON, so
// that screens run side by side, each with the class-wide state of its own
// screen classes), the sample site's server, lottery-web itself and the tests'
// program runner.
//
// Every child dies with the thread that started it (PR_SET_PDEATHSIG), starts
// with no signal blocked, and has its output read through pipes that are
// polled, never waited on without a bound.
#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "results/model.h"

namespace app {

struct ChildResult {
  int status = -1;       // exit status, 128 + signal when killed
  std::string out, err;  // everything the child printed
  double seconds = 0;    // wall-clock time from start to exit
  long max_rss_kb = 0;   // the child's peak resident memory
  bool killed = false;   // the limit ran out (or it printed over 8 MiB) and it was killed
};

// A started child process with its pipes; stopped (stdin closed, then
// SIGKILL after a grace time) when destroyed.
class Child {
 public:
  struct Setup {
    std::vector<std::string> env;  // "NAME=VALUE", replacing an inherited NAME
    bool stdin_pipe = false;       // a pipe to its stdin (else /dev/null)
    bool stderr_pipe = true;       // a pipe from its stderr (else inherited)
    int death_signal = SIGKILL;    // sent to it when the starting thread ends
  };
  Child() = default;
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // False with `error` set when it could not be started.
  bool Start(const std::string& program, const std::vector<std::string>& args, const Setup& setup, std::string& error);
  pid_t pid() const { return pid_; }
  int in() const { return in_; }    // its stdin, -1 without a pipe
  int out() const { return out_; }  // its stdout
  int err() const { return err_; }  // its stderr, -1 without a pipe

  // Its first line on stdout (without the newline) within `timeout_ms`.
  bool ReadLine(std::string& line, int timeout_ms);
  // Closes its stdin, waits up to `grace_ms` for it to end, then kills it;
  // its exit status (128 + signal when killed). Idempotent.
  int Stop(int grace_ms);

 private:
  friend ChildResult RunChild(const std::string&, const std::vector<std::string>&, double,
                              const std::vector<std::string>&);
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  int status_ = -1;
};

// Runs `program` with `args` (stdin from /dev/null, `env` entries replacing
// inherited ones), waiting at most `limit_s` seconds (0: no limit) before
// killing it. Safe to call from several threads at once.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args, double limit_s,
                     const std::vector<std::string>& env = {});

// Kills every child RunChild is running and makes later calls fail at once:
// for a server that is stopping. Async-signal-safe it is not; call it from a
// thread.
void StopAllChildren();
// The same with this program (/proc/self/exe).
ChildResult RunSelf(const std::vector<std::string>& args, double limit_s);

// What a child needs to open `screen` the way this process would: the
// effective sites and settings, as flags (which win over the environment).
struct ChildSettings {
  std::string florida_base, illinois_base, florida_api_base, ny_data_base, texas_base;
  std::string ca_file, source;
  double timeout = 0, http_timeout = 30;
  bool verbose = false;  // the child's diagnostics on its stderr
  std::string archive;   // the archive the child keeps its draws in
  bool no_archive = false;
  // The sites are the bundled sample's (--sample): a front end says so. The
  // children are given the sample's addresses, not the flag.
  bool sample = false;
};
// The command line of a child that opens `screen` headless, its results
// model as JSON on stdout, with these settings; the one place a screen run's
// command line is made.
std::vector<std::string> ScreenArgs(const ChildSettings& settings, const std::string& screen);
// The same with the settings already as flags (SettingsArgs), as lottery-web
// is given them.
std::vector<std::string> ScreenArgs(const std::vector<std::string>& settings_args, const std::string& screen);
// The settings part of ScreenArgs alone (the flags after the screen).
std::vector<std::string> SettingsArgs(const ChildSettings& settings);

// What a screen run gave, read back into the results model: the one reader
// of a child's output (the `results` object of its JSON, read by
// results::FromJson). When the output is not that, a failed model with the
// game's caption naming what went wrong: "timed out" when the child was
// killed at its limit, "no results" when it ended without them (a crash, a
// bad flag).
results::Model ScreenRunModel(const ChildResult& run, const std::string& screen);

}  // namespace app
