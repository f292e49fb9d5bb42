#pragma once
// The command line (flags win over their environment variables).
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace frontends {

struct Options {
  std::optional<std::string> screen;
  bool headless = false;
  bool json = false;
  bool sample = false;
  bool verbose = false;
  std::string florida_base;   // empty: the default site
  std::string illinois_base;
  std::string ca_file;
  std::string prefs;          // empty: the default path
  std::string log;
  double timeout = 0;         // headless: 0 waits as long as the tasks take
  double http_timeout = 30;
};

struct ParsedOptions {
  Options options;
  std::optional<int> exit_code;  // set when the program should stop (help, bad usage)
};

// Reads argv and the LOTTERY_* variables. Writes help to `out` and errors (one
// clear line) to `err`; bad usage gives exit code 2.
ParsedOptions ParseOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace frontends
