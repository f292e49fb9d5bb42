#pragma once
// The program's flags, one row each: the command line registers them from
// this table, and the build writes --help's options, the man page's OPTIONS
// and the bash completion from it (tools/fill_templates), so no flag can be
// missing from one of them.
#include <span>
#include <string>
#include <string_view>

namespace cli {

// What a run of the program does, chosen once from the flags given: a screen
// (interactive or headless), or one of the commands below. The values are
// bits, so that a flag's row can name the modes it is used in.
enum Mode : unsigned {
  kScreenMode = 1u << 0,
  kCheckMode = 1u << 1,
  kServeMode = 1u << 2,
  kHistoryMode = 1u << 3,
  kStatsMode = 1u << 4,
  kSyncMode = 1u << 5,
  kTicketMode = 1u << 6,        // --ticket: check one
  kSaveTicketMode = 1u << 7,    // --save-ticket
  kTicketsMode = 1u << 8,       // --tickets: the saved ones
  kForgetTicketMode = 1u << 9,  // --forget-ticket
  kVersionMode = 1u << 10,
  kHelpMode = 1u << 11,
};
constexpr unsigned kEveryMode = (1u << 12) - 1;
// The modes that read the lotteries' pages and services.
constexpr unsigned kReadingModes = kScreenMode | kCheckMode | kServeMode | kSyncMode | kTicketMode | kSaveTicketMode |
                                   kTicketsMode;
constexpr unsigned kTicketModes = kTicketMode | kSaveTicketMode | kTicketsMode | kForgetTicketMode;

// What the bash completion offers after the flag.
enum class Completes {
  kNothing,  // a value the person types (or no value)
  kFiles,
  kScreens,
  kWords,  // the row's `words`
};

struct Flag {
  std::string_view name;   // "--timeout"
  std::string_view value;  // "SECONDS"; "" for a switch; "[ADDR]" for a value that may be left out
  std::string_view help;   // its line in --help
  std::string_view man;    // its paragraph in the man page (roff)
  unsigned modes;          // the modes it is used in (refused in the others); the mode it chooses, for a mode's flag
  Completes completes = Completes::kNothing;
  std::string_view words = {};
  bool chooses_mode = false;  // --check, --serve, --history, ...: the flag that makes the mode
};

std::span<const Flag> Flags();

// The flag that chooses `mode` ("--check"; "--ticket" for kTicketMode).
std::string_view ModeFlag(Mode mode);

// The man page's entry of each flag of the table, in the table's order.
std::string ManOptions();
// The completion's `case $prev in` lines and its list of flags.
std::string CompletionCases();
std::string CompletionFlags();

}  // namespace cli
