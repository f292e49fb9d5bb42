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
  bool quiet = false;         // headless: no failure line on stderr

  // Positional arguments: screen names (one to start on, or those to check).
  std::vector<std::string> screens;

  bool check = false;                    // --check: every game screen at once
  std::optional<std::string> serve;      // --serve [ADDR]: the address to bind
  int cache_seconds = 60;                // --serve: how long a finished run is reused

  std::string source = "auto";           // auto | pages | live
  std::string florida_api_base;          // empty: the default service
  std::string ny_data_base;

  // Tickets (see frontends/tickets.h).
  std::optional<std::string> ticket;       // --ticket NUMBERS
  std::optional<std::string> save_ticket;  // --save-ticket NUMBERS
  bool tickets = false;                    // --tickets: the saved tickets
  bool tickets_new = false;                // --tickets --new: prizes not told before
  std::optional<long long> forget_ticket;  // --forget-ticket ID
  std::string label;                       // --save-ticket --label TEXT
  std::string date;                        // --date: one day (ISO)
  std::optional<int> draws;                // --draws N: the newest N
  std::string time;                        // --time midday|evening
  std::string ticket_multiplier;           // --multiplier N: printed on the ticket
  bool power_play = false, megaplier = false, xtra = false, double_play = false, combo = false,
       fireball = false;
  std::string play;                        // --play KIND (Pick)
  std::string amount;                      // --amount DOLLARS (Pick)

  // The archive of draws (see archive/archive.h).
  std::string archive;                   // --archive / LOTTERY_ARCHIVE; empty: the default path
  bool no_archive = false;               // --no-archive: keep nothing
  std::optional<std::string> history;    // --history SCREEN
  std::optional<std::string> stats;      // --stats SCREEN
  bool sync = false;                     // --sync [SCREEN...]
  std::string from, to, since;           // ISO dates, inclusive; empty: no bound
};

struct ParsedOptions {
  Options options;
  std::optional<int> exit_code;  // set when the program should stop (help, bad usage)
};

// Reads argv and the LOTTERY_* variables. Writes help to `out` and errors (one
// clear line) to `err`; bad usage gives exit code 2.
ParsedOptions ParseOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace frontends
