#pragma once
// The command line (flags win over their environment variables): one mode
// chosen once, and the settings each mode needs in a struct of its own. The
// flags themselves are the table of cli/flags.h.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/flags.h"

namespace cli {

// Where the lotteries are read: every mode that reads them.
struct Reading {
  bool sample = false;
  bool verbose = false;
  std::string florida_base;  // empty: the default site
  std::string illinois_base;
  std::string florida_api_base;  // empty: the default service
  std::string ny_data_base;
  std::string texas_base;  // Texas's files
  std::string ca_file;
  std::string source = "auto";  // auto | pages | live
  double http_timeout = 30;
  double timeout = 0;  // headless and --check: 0 waits as long as the tasks take
};

// The archive of draws (see archive/archive.h).
struct ArchiveChoice {
  std::string path;   // --archive / LOTTERY_ARCHIVE; empty: the default path
  bool none = false;  // --no-archive: keep nothing
};

// A screen, interactive or headless.
struct ScreenRun {
  std::optional<std::string> screen;  // the screen to start on
  bool headless = false;
  bool json = false;
  bool quiet = false;  // headless: no failure line on stderr
  std::string prefs;   // empty: the default path
  std::string log;
};

// --check [SCREEN...]
struct CheckRun {
  std::vector<std::string> screens;   // the screens named (none: every game screen), as given
  std::optional<std::string> screen;  // --screen NAME: one more
  std::string state;                  // --state: "FL", "NY" or "TX"; empty: every state
  bool json = false;
  bool quiet = false;
  bool verbose = false;
};

// --serve [ADDR]
struct ServeRun {
  std::string address = "127.0.0.1:8080";
  int cache_seconds = 60;  // how long a finished run is reused
};

// --history GAME and --stats GAME.
struct ArchiveQuery {
  std::string game;      // the game's screen name
  std::string from, to;  // ISO dates, inclusive; empty: no bound
  bool json = false;
};

// --sync [GAME...]
struct SyncRun {
  std::vector<std::string> games;  // the games' screen names (none: every game)
  std::string since;               // ISO date; empty: no bound
};

// The ticket commands: --ticket, --save-ticket, --tickets, --forget-ticket,
// with a ticket's draws and options as the command line gives them (the
// ticket code turns them into its own request).
struct TicketFlags {
  std::optional<std::string> screen;  // the game's screen
  bool json = false;
  bool quiet = false;
  std::optional<std::string> ticket;       // --ticket NUMBERS
  std::optional<std::string> save_ticket;  // --save-ticket NUMBERS
  bool tickets = false;                    // --tickets: the saved tickets
  bool tickets_new = false;                // --tickets --new: prizes not told before
  std::optional<long long> forget_ticket;  // --forget-ticket ID
  std::string label;                       // --save-ticket --label TEXT
  std::string date;                        // --date: one day (ISO)
  std::string from, to;                    // --from/--to (ISO)
  std::optional<int> draws;                // --draws N: the newest N
  std::string time;                        // --time midday|evening
  std::string ticket_multiplier;           // --multiplier N: printed on the ticket
  bool power_play = false, megaplier = false, xtra = false, double_play = false, combo = false, fireball = false;
  std::string play;    // --play KIND (Pick)
  std::string amount;  // --amount DOLLARS (Pick)
};

struct Options {
  Mode mode = kScreenMode;
  Reading reading;
  ArchiveChoice archive;
  // The settings of the mode chosen (the others stay as they are).
  ScreenRun screen;
  CheckRun check;
  ServeRun serve;
  ArchiveQuery query;  // kHistoryMode, kStatsMode
  SyncRun sync;
  TicketFlags ticket;  // the ticket modes
};

struct ParsedOptions {
  Options options;
  std::optional<int> exit_code;  // set when the program should stop (help, version, bad usage)
};

// Reads argv and the LOTTERY_* variables. Writes help to `out` and errors (one
// clear line) to `err`; bad usage gives exit code 2.
ParsedOptions ParseOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// A whole decimal number from `min` to `max` (an optional sign, then digits
// only; a leading zero is no octal), or why not: "needs a whole number" or
// "is out of range". Spaces around it are refused alike.
struct Integer {
  long long value = 0;
  std::string fault;  // empty when `value` holds
};
Integer ParseInteger(const std::string& text, long long min, long long max);

// The text of --help (the table's flags, the screens, the environment, the
// exit statuses of each mode, examples).
std::string HelpText();

}  // namespace cli
