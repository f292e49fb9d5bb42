/*
 * Turns argv and the environment into one settled Options, or into an exit code whose text is
 * already printed. ParseOptions registers the flags with CLI11, parses, derives a single mode from
 * the flags given and refuses those that kFlagModes does not allow in it. It then fills gaps from
 * the environment, checks the merged values and resolves game and screen names, so the later steps
 * work on values the earlier ones accepted. The first problem found ends the work. The Problem
 * helpers return the reason as text, empty when there is none, and leave the printing to
 * ParseOptions.
 */
#include "frontends/options.h"

#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string_view>
#include <utility>

#include "app/navigation.h"
#include "archive/archive.h"
#include "results/games.h"
#include "engine/text.h"
#include "frontends/version.h"
#include "retrieval/sites.h"

namespace frontends {
namespace {

// An unset variable and an empty one both come back as "", so callers treat them alike. The null
// test is needed because a std::string must not be built from a null pointer.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Edits (insertions, deletions, changes) between two short texts.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the usual edit table is enough: row[j] holds the distance from the part of `a` read
  // so far to the first j letters of `b`. Before any letter of `a` is read that is j insertions,
  // so an empty `a` gives b.size().
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // `diagonal` keeps the previous row's value one column to the left, which the update of row[j
    // - 1] overwrites. It must be read before row[0] changes.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      // The three choices are dropping a letter of `a`, adding one of `b`, or matching or changing
      // the pair. "pik3" against "pick3" comes to 1, the added c.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The candidate closest to `word` when it is a likely slip: a prefix of it, or
// a third of its letters away at most.
std::string Closest(std::string_view word, const std::vector<std::string>& candidates) {
  std::string best;
  // This is one more than the largest distance accepted, since the test below is strict. The floor
  // of 2 covers short words: 4 letters allow 2 edits, 12 letters allow 4. When no candidate is
  // near enough the result stays "".
  std::size_t best_distance = std::max<std::size_t>(2, word.size() / 3) + 1;
  for (const std::string& c : candidates) {
    // An abbreviation counts as one edit however much is missing: "--ill" is 10 letters short of
    // "--illinois-base" yet scores 1. Under three letters the plain distance is used, as so short
    // a beginning says little.
    const std::size_t d = word.size() >= 3 && c.starts_with(word) ? 1 : EditDistance(word, c);
    // With equal distances the earlier candidate stays, so the order of the list settles ties.
    if (d < best_distance) best = c, best_distance = d;
  }
  return best;
}

// A caption is added in brackets only where it differs from the screen's name, so no line says the
// same thing twice.
std::string ScreenHelp() {
  std::string text;
  for (const std::string& name : app::ScreenNames()) {
    const std::string caption(app::Caption(name));
    text += "  " + name + (caption != name ? " (" + caption + ")" : "") + "\n";
  }
  return text;
}

std::string Footer() {
  // The website defaults come from a default-constructed Sites, so the help follows the values set
  // there; the rest of the text below is literal and must be edited by hand when a flag, variable
  // or exit status changes.
  const retrieval::Sites defaults;
  return "\nScreens (any case; spaces ignored; the menu's captions work too):\n" + ScreenHelp() +
         "\nEnvironment (a flag wins over its variable; --sample wins over all four base\n"
         "variables: both websites and both data services):\n"
         "  LOTTERY_FLORIDA_BASE      Florida website (default " + defaults.florida + ")\n"
         "  LOTTERY_ILLINOIS_BASE     Illinois website (default " + defaults.illinois + ")\n"
         "  LOTTERY_CA_FILE           extra CA bundle for HTTPS (default: the system's only)\n"
         "  LOTTERY_PREFS             prefs file (default $XDG_STATE_HOME/lottery/prefs.json,\n"
         "                            else ~/.local/state/lottery/prefs.json)\n"
         "  LOTTERY_SOURCE            auto, pages or live (default auto)\n"
         "  LOTTERY_FLORIDA_API_BASE  Florida draw-games service\n"
         "  LOTTERY_NY_DATA_BASE      New York open data\n"
         "  LOTTERY_ARCHIVE           the archive of draws (default $XDG_DATA_HOME/lottery/draws.sqlite3,\n"
         "                            else ~/.local/share/lottery/draws.sqlite3)\n"
         "  NO_COLOR                  no colours in the terminal\n"
         "\nWithout a terminal on stdin and stdout (a pipe, a file, cron), or with a TERM that\n"
         "cannot draw screens, lottery runs headless as if --headless were given.\n"
         "\nExit status:\n"
         "  0    every download and parse of the screen finished well\n"
         "  1    one failed (a download error, a page that changed)\n"
         "  2    bad usage (a bad value, or a flag the mode would ignore: --json with --serve)\n"
         "  3    --timeout ran out while a download or parse was still waiting\n"
         "  130  stopped by SIGINT (143: SIGTERM, 129: SIGHUP)\n"
         "\nExamples:\n"
         "  lottery --sample                        try it offline on the bundled pages\n"
         "  lottery pick3 --json | jq .labels       the Pick 3 screen for a script\n"
         "  lottery \"Mega Millions\" --timeout 20    print a screen, giving up after 20 s\n";
}

// CLI11's complaints in plain words.
std::string PlainMessage(const CLI::ParseError& e, const CLI::App& cli) {
  // The cases below cut their parts out of CLI11's own message text, so a change of its wording
  // can break them. A message that fits none of them is returned as it is.
  const std::string what = e.what();
  // For messages that begin with the option's name and a colon this is the name alone; without a
  // colon it is the whole message.
  const std::string option = what.substr(0, what.find(':'));
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    std::vector<std::string> names;
    for (const CLI::Option* o : cli.get_options())
      for (const std::string& l : o->get_lnames()) names.push_back("--" + l);
    // The leftover arguments follow the colon, and the first of them is the one reported. For
    // "--jsn=1" the part before "=" is looked up, so the hint is "--json" and the value does not
    // count towards the distance.
    std::istringstream words(what.substr(what.find(':') + 1));
    std::string first;
    words >> first;
    const std::string flag = first.substr(0, first.find('='));
    if (!flag.starts_with("-")) return "unexpected argument \"" + first + "\"";
    const std::string near = Closest(engine::text::AsciiLower(flag), names);
    return "unknown option " + flag + (near.empty() ? "" : "; did you mean " + near + "?");
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
    // CLI11 words a surplus of values as "At Most"; the other mismatches are told as a missing
    // value.
    if (what.find("At Most") != std::string::npos) return option + " was given twice";
    return option + " needs a value";
  }
  if (dynamic_cast<const CLI::ConversionError*>(&e)) {
    // The message has the form "Could not convert: --timeout = abc". The text between ": " and " =
    // " is the option and the rest is the value, giving: --timeout needs a number, not "abc".
    const auto eq = what.find(" = ");
    const auto colon = what.find(": ");
    if (eq != std::string::npos && colon != std::string::npos)
      return what.substr(colon + 2, eq - colon - 2) + " needs a number, not \"" +
             what.substr(eq + 3) + "\"";
  }
  return what;
}

// Why a store file at `path` could not be used, or "" when it can. Its folder
// must be there already (a slip in a folder name creates nothing) and take a
// new file: the store is written to a temporary file beside it, then renamed.
std::string PrefsProblem(const std::string& path) {
  namespace fs = std::filesystem;
  // The error code overloads keep these file system calls from throwing. A failed query answers
  // false, so it ends in one of the messages or in the open below.
  std::error_code ec;
  if (fs::is_directory(path, ec)) return "is a folder, not a file";
  // The path is made absolute first because a bare "prefs.json" has an empty parent; this way its
  // folder is the current one.
  const fs::path dir = fs::absolute(path, ec).parent_path();
  if (!fs::exists(dir, ec)) return "cannot be created: there is no folder " + dir.string();
  if (!fs::is_directory(dir, ec)) return "cannot be created: " + dir.string() + " is not a folder";
  // The probe tests writing in the folder without touching an existing store. With process 42,
  // "prefs.json" is probed as "prefs.json.tmp.42"; O_EXCL makes the open fail rather than reuse a
  // file of that name, and the probe is closed and removed at once.
  const std::string probe = path + ".tmp." + std::to_string(::getpid());
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0)
    return "cannot be created in " + dir.string() + " (" + std::strerror(errno) + ")";
  ::close(fd);
  ::unlink(probe.c_str());
  return "";
}

// The modes of the program: a screen (interactive or headless), --check,
// --serve, the archive's commands, and the tickets (--ticket, --save-ticket,
// --tickets, --forget-ticket).
enum Mode : unsigned {
  // Each mode is a bit of its own, so a row of kFlagModes can join several with |. A run has
  // exactly one of them.
  kScreenMode = 1u << 0,
  kCheckMode = 1u << 1,
  kServeMode = 1u << 2,
  kHistoryMode = 1u << 3,  // the archive's commands
  kStatsMode = 1u << 4,
  kSyncMode = 1u << 5,
  kTicketMode = 1u << 6,
};
// The flag that names each mode in messages. kScreenMode has no entry because no flag selects it,
// and FlagModeProblem relies on that to choose its wording. The order here is the order of the
// names in a "needs" message.
constexpr std::pair<Mode, std::string_view> kModeFlags[] = {{kCheckMode, "--check"},
                                                            {kServeMode, "--serve"},
                                                            {kHistoryMode, "--history"},
                                                            {kStatsMode, "--stats"},
                                                            {kSyncMode, "--sync"},
                                                            {kTicketMode, "--ticket or --save-ticket"}};

// The flags that mean something in some of the modes only. A flag given in a
// mode that would ignore it is refused with one line naming it and the
// mode's flag ("--json cannot be used with --serve", "--cache-seconds needs
// --serve"), since a dropped flag is a silent surprise. A flag not listed is
// used in every mode; a new flag that is not adds its row here (and the
// table-driven test of command lines a case).
struct FlagModes {
  // Must be spelt exactly as the option is registered in ParseOptions: CLI11's count throws for a
  // name it does not know, and the loop there runs outside the try block.
  std::string_view flag;
  unsigned modes;
};
// A command's own row lists just its own mode, and that is what makes two commands clash: "--check
// --serve" is serve mode, where the --check row does not apply.
constexpr FlagModes kFlagModes[] = {
    {"--check", kCheckMode},
    {"--serve", kServeMode},
    {"--history", kHistoryMode},
    {"--stats", kStatsMode},
    {"--sync", kSyncMode},
    {"--screen", kScreenMode | kCheckMode | kTicketMode},
    {"--json", kScreenMode | kCheckMode | kHistoryMode | kStatsMode | kTicketMode},  // --serve answers JSON at /api/results/
    {"--quiet", kScreenMode | kCheckMode | kTicketMode},
    {"--verbose", kScreenMode | kCheckMode | kSyncMode | kTicketMode},
    {"--log", kScreenMode},                   // --check's and --serve's runs keep no log
    {"--prefs", kScreenMode},                 // nor a store
    {"--cache-seconds", kServeMode},
    {"--from", kHistoryMode | kStatsMode | kTicketMode},
    {"--to", kHistoryMode | kStatsMode | kTicketMode},
    {"--since", kSyncMode},
    {"--no-archive", kScreenMode | kCheckMode | kServeMode | kTicketMode},  // the archive's commands need it
    // A ticket's draws and options.
    {"--ticket", kTicketMode},      {"--save-ticket", kTicketMode}, {"--tickets", kTicketMode},
    {"--forget-ticket", kTicketMode}, {"--new", kTicketMode},       {"--label", kTicketMode},
    {"--date", kTicketMode},
    {"--draws", kTicketMode},       {"--time", kTicketMode},        {"--multiplier", kTicketMode},
    {"--power-play", kTicketMode},  {"--megaplier", kTicketMode},   {"--xtra", kTicketMode},
    {"--double-play", kTicketMode}, {"--combo", kTicketMode},       {"--play", kTicketMode},
    {"--amount", kTicketMode},      {"--fireball", kTicketMode},
};

// The one line refusing `flag` in `mode`, or "" when the flag is used there.
std::string FlagModeProblem(std::string_view flag, Mode mode) {
  for (const FlagModes& f : kFlagModes) {
    // A row for another flag, or one that allows the mode, is passed over, so an unlisted flag
    // falls through to "".
    if (f.flag != flag || (f.modes & mode)) continue;
    // A mode with a flag of its own is named as the conflict: --json under --serve gives "--json
    // cannot be used with --serve".
    for (const auto& [m, name] : kModeFlags)
      if (m == mode) return std::string(flag) + " cannot be used with " + std::string(name);
    // Reached in the screen mode, which has no name to blame, so the message lists the modes that
    // would accept the flag: --from alone gives "--from needs --history or --stats or --ticket or
    // --save-ticket". The list cannot be empty, as a row without kScreenMode has some other mode.
    std::string needs;
    for (const auto& [m, name] : kModeFlags)
      if (f.modes & m) needs += (needs.empty() ? "" : " or ") + std::string(name);
    return std::string(flag) + " needs " + needs;
  }
  return "";
}

std::string CaFileProblem(const std::string& path) {
  std::error_code ec;
  // Anything but a regular file gets this answer, a folder included; symbolic links are followed.
  if (!std::filesystem::is_regular_file(path, ec)) return "no such file";
  if (::access(path.c_str(), R_OK) != 0) return "cannot be read";
  return "";
}

}  // namespace

// When exit_code is set the options may be only partly filled, so callers must look at it first.
// Without it, the names that were resolved are in their canonical spelling and the merged values
// have passed the checks below.
ParsedOptions ParseOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  ParsedOptions parsed;
  // CLI11 keeps references to these fields and to the locals below and writes through them in
  // parse, so they have to live at least until that call returns.
  Options& o = parsed.options;
  CLI::App cli{"lottery: draw results of the Florida games, Powerball and Mega Millions", "lottery"};
  cli.footer(Footer());
  // This and the other locals bound below stand in for optional fields of Options. They are copied
  // over only when count shows that the flag was given, which keeps "not given" apart from an
  // empty or zero value.
  std::string screen;
  bool version = false;
  cli.add_flag("--version", version, "print the version and exit");
  cli.add_option("--screen", screen, "start on this screen (see Screens below; default Launch)")
      ->type_name("NAME");
  cli.add_flag("--headless", o.headless, "no terminal UI: run until idle, then print the screen");
  cli.add_flag("--json", o.json, "headless output as one JSON object (implies --headless)");
  cli.add_flag("--sample", o.sample,
               "serve the bundled sample pages and services on 127.0.0.1 and read both websites "
               "and both data services from there");
  cli.add_option("--florida-base", o.florida_base, "scheme and host of the Florida website")
      ->type_name("URL");
  cli.add_option("--illinois-base", o.illinois_base, "scheme and host of the Illinois website")
      ->type_name("URL");
  cli.add_option("--ca-file", o.ca_file, "extra CA bundle for HTTPS")->type_name("PATH");
  cli.add_option("--prefs", o.prefs, "the persistent store file")->type_name("PATH");
  cli.add_option("--log", o.log, "also append debug-log lines to this file")->type_name("PATH");
  cli.add_flag("--verbose", o.verbose, "diagnostics on stderr: why a download or parse ended");
  cli.add_option("--timeout", o.timeout,
                 "headless and --check (per screen): give up waiting after this many seconds "
                 "(default 0: no limit)")
      ->type_name("SECONDS");
  cli.add_option("--http-timeout", o.http_timeout,
                 "total seconds allowed for one download (default 30, at least 0.001)")
      ->type_name("SECONDS");
  cli.add_flag("--quiet", o.quiet,
               "for scripts and cron: headless, no failure line on stderr; --check, only the "
               "screens not ok (rows or JSON; nothing when all are)");
  cli.add_flag("--check", o.check, "open every game screen (or those named) at once and report");
  // The address may be left out, so an empty string here does not tell whether --serve was given;
  // the count does.
  std::string serve;
  cli.add_option("--serve", serve, "serve the app as web pages (default 127.0.0.1:8080)")
      ->expected(0, 1)
      ->type_name("[ADDR]");
  cli.add_option("--cache-seconds", o.cache_seconds,
                 "serve: reuse a finished screen run this many seconds (default 60)")
      ->type_name("SECONDS");
  cli.add_option("--source", o.source, "where results come from: auto, pages or live (default auto)")
      ->type_name("SOURCE");
  cli.add_option("--florida-api-base", o.florida_api_base, "base URL of the Florida draw-games service (default https://apim-website-prod-eastus.azure-api.net)")
      ->type_name("URL");
  cli.add_option("--ny-data-base", o.ny_data_base, "base URL of New York's open data (default https://data.ny.gov)")
      ->type_name("URL");
  std::string history, stats;
  cli.add_option("--history", history, "print the draws of SCREEN kept in the archive, newest first")
      ->type_name("SCREEN");
  cli.add_option("--stats", stats,
                 "how often each number of SCREEN came up in the kept draws (past frequencies do not "
                 "predict draws)")
      ->type_name("SCREEN");
  cli.add_flag("--sync", o.sync, "fill the archive with the data services' whole history (of the SCREENs named)");
  cli.add_option("--from", o.from, "--history, --stats, --ticket: from this day on (YYYY-MM-DD, included)")->type_name("DATE");
  cli.add_option("--to", o.to, "--history, --stats, --ticket: up to this day (YYYY-MM-DD, included)")->type_name("DATE");
  cli.add_option("--since", o.since, "--sync: only the draws from this day on (YYYY-MM-DD)")->type_name("DATE");
  cli.add_option("--archive", o.archive, "the archive of draws (default $XDG_DATA_HOME/lottery/draws.sqlite3)")
      ->type_name("PATH");
  cli.add_flag("--no-archive", o.no_archive, "keep no draws in the archive");
  // Tickets.
  std::string ticket, save_ticket;
  long long forget_ticket = 0;
  int draws = 0;
  cli.add_option("--ticket", ticket, "check a ticket's numbers against the game's draws (SCREEN)")
      ->type_name("NUMBERS");
  cli.add_option("--save-ticket", save_ticket, "keep a ticket's numbers; every run of its game checks them")
      ->type_name("NUMBERS");
  cli.add_flag("--tickets", o.tickets, "the saved tickets and how each did");
  cli.add_flag("--new", o.tickets_new, "--tickets: only prizes not told before (silent when none)");
  cli.add_option("--forget-ticket", forget_ticket, "drop a saved ticket")->type_name("ID");
  cli.add_option("--label", o.label, "--save-ticket: a name for the ticket")->type_name("TEXT");
  cli.add_option("--date", o.date, "ticket: the draws of this day (yyyy-mm-dd)")->type_name("DATE");
  cli.add_option("--draws", draws, "ticket: the newest N draws")->type_name("N");
  cli.add_option("--time", o.time, "ticket: midday or evening (two-draw games)")->type_name("TIME");
  // Kept as text, like --play and --amount: this function passes the three on as typed and checks
  // only that the mode allows them.
  cli.add_option("--multiplier", o.ticket_multiplier, "ticket: the multiplier printed on it (2, 3, 4, 5, 10)")
      ->type_name("N");
  cli.add_flag("--power-play", o.power_play, "ticket: Powerball's Power Play");
  cli.add_flag("--megaplier", o.megaplier, "ticket: Mega Millions' Megaplier (before 8 Apr 2025)");
  cli.add_flag("--xtra", o.xtra, "ticket: Florida Lotto's XTRA (before 8 Oct 2020)");
  cli.add_flag("--double-play", o.double_play, "ticket: the Double Play drawing too");
  cli.add_flag("--combo", o.combo, "ticket: Jackpot Triple Play's Combo");
  cli.add_option("--play", o.play,
                 "ticket, Pick: straight, box, straight-box, combo, front-pair, mid-pair, back-pair")
      ->type_name("KIND");
  cli.add_option("--amount", o.amount, "ticket, Pick: the amount played, 0.50 or 1 (default 1)")
      ->type_name("DOLLARS");
  cli.add_flag("--fireball", o.fireball, "ticket, Pick: the Fireball was played");
  // Bound to a vector, it takes the plain words that no option claimed. How many are allowed and
  // what they may name depends on the mode, so both are settled after the parse.
  cli.add_option("SCREEN", o.screens, "the screen to start on (with --check: the screens to check)")
      ->type_name("");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << cli.help();
    parsed.exit_code = 0;
    return parsed;
  } catch (const CLI::ParseError& e) {
    err << "lottery: " << PlainMessage(e, cli) << " (see --help)\n";
    parsed.exit_code = 2;
    return parsed;
  }
  // This comes before the checks on modes and values, so --version answers even beside flags that
  // do not go together. A command line that fails to parse has already ended above.
  if (version) {
    out << VersionText() << "\n";
    parsed.exit_code = 0;
    return parsed;
  }

  // Prints the reason, sets exit code 2 and returns a copy of `parsed`, so a check can refuse and
  // leave in one statement.
  const auto refuse = [&](const std::string& why) {
    err << "lottery: " << why << "\n";
    parsed.exit_code = 2;
    return parsed;
  };
  const bool tickets = cli.count("--ticket") || cli.count("--save-ticket") || o.tickets || cli.count("--forget-ticket");
  // The first match wins, so a command line with several commands still gets one mode, and the
  // loop below refuses the others by their rows in kFlagModes.
  const Mode mode = cli.count("--serve")     ? kServeMode
                    : o.check               ? kCheckMode
                    : cli.count("--history") ? kHistoryMode
                    : cli.count("--stats")   ? kStatsMode
                    : o.sync                ? kSyncMode
                    : tickets               ? kTicketMode
                                            : kScreenMode;
  // Flags are tried in table order, not in the order typed, so with several misplaced flags the
  // one listed first is reported.
  for (const FlagModes& f : kFlagModes)
    if (cli.count(std::string(f.flag)))
      if (const std::string why = FlagModeProblem(f.flag, mode); !why.empty()) return refuse(why);
  if (mode == kServeMode && !o.screens.empty())
    return refuse("a screen name (\"" + o.screens.front() +
                  "\") cannot be used with --serve: it serves every screen");
  // Where each value came from, for the error that names it.
  std::map<const std::string*, std::string> origin{{&o.florida_base, "--florida-base"},
                                                   {&o.illinois_base, "--illinois-base"},
                                                   {&o.florida_api_base, "--florida-api-base"},
                                                   {&o.ny_data_base, "--ny-data-base"}};
  // The flag wins even when given as an empty text, because count is tested as well as the value.
  // `origin` is keyed by the field's address, so two fields with equal text stay apart. The four
  // base URLs are entered beforehand because --sample skips this call for them, yet a bad
  // --florida-base must still be named.
  const auto from_env = [&](std::string& value, const char* flag, const char* variable) {
    origin[&value] = flag;
    if (!value.empty() || cli.count(flag)) return;
    value = Env(variable);
    origin[&value] = variable;
  };
  if (cli.count("--serve")) o.serve = serve.empty() ? std::string("127.0.0.1:8080") : serve;
  std::string source_from = "--source";
  // The source starts as "auto" rather than empty, so from_env, which fills empty values, cannot
  // serve here. An empty variable leaves the default.
  if (!cli.count("--source")) {
    if (const std::string v = Env("LOTTERY_SOURCE"); !v.empty()) o.source = v, source_from = "LOTTERY_SOURCE";
  }
  // The spelling as typed is kept for the error message, while the comparison further down works
  // on lower case: "LIVE" is accepted as "live".
  const std::string source_given = o.source;
  o.source = engine::text::AsciiLower(o.source);
  // --sample points both websites and both data services at the sample
  // site: their variables do not count.
  if (!o.sample) {
    from_env(o.florida_api_base, "--florida-api-base", "LOTTERY_FLORIDA_API_BASE");
    from_env(o.ny_data_base, "--ny-data-base", "LOTTERY_NY_DATA_BASE");
    from_env(o.florida_base, "--florida-base", "LOTTERY_FLORIDA_BASE");
    from_env(o.illinois_base, "--illinois-base", "LOTTERY_ILLINOIS_BASE");
  }
  // These three are read under --sample too, since the sample site replaces only the websites and
  // data services.
  from_env(o.ca_file, "--ca-file", "LOTTERY_CA_FILE");
  from_env(o.prefs, "--prefs", "LOTTERY_PREFS");
  from_env(o.archive, "--archive", "LOTTERY_ARCHIVE");
  const auto named = [&](const std::string& value) {
    const auto it = origin.find(&value);
    return it == origin.end() ? std::string() : it->second;
  };

  // This runs after the environment is merged, so a bad variable is refused like a bad flag.
  // NormalizeBase is only tested for a result here; an empty value means the default and is
  // skipped.
  for (auto* base : {&o.florida_base, &o.illinois_base, &o.florida_api_base, &o.ny_data_base})
    if (!base->empty() && !retrieval::NormalizeBase(*base))
      return refuse(named(*base) +
                    ": not an http:// or https:// base URL (scheme, host and a port 1-65535 "
                    "only): " + *base);
  if (!o.ca_file.empty())
    if (const std::string why = CaFileProblem(o.ca_file); !why.empty())
      return refuse(named(o.ca_file) + ": " + o.ca_file + ": " + why);
  // An empty name given by flag is refused, while an empty variable simply leaves the default
  // path. After from_env the two look the same, so count has to tell them apart.
  if (cli.count("--prefs") && o.prefs.empty()) return refuse("--prefs needs a file name");
  if (!o.prefs.empty())
    if (const std::string why = PrefsProblem(o.prefs); !why.empty())
      return refuse(named(o.prefs) + ": " + o.prefs + " " + why);
  // Written as a negated comparison because comparisons with NaN are false: `timeout < 0` would
  // let NaN through. The isfinite test then rules out infinity; no limit is written as 0.
  if (!(o.timeout >= 0) || !std::isfinite(o.timeout))
    return refuse("--timeout must be a number of seconds, 0 or more");
  if (!(o.http_timeout >= 0.001) || !std::isfinite(o.http_timeout) || o.http_timeout > 86400)
    return refuse("--http-timeout must be a number of seconds from 0.001 (1 ms) to 86400");
  if (o.source != "auto" && o.source != "pages" && o.source != "live")
    return refuse(source_from + " must be auto, pages or live, not \"" + source_given + "\"");
  if (o.cache_seconds < 0) return refuse("--cache-seconds must be 0 or more");
  for (const auto& [flag, value] : {std::pair{"--from", &o.from}, {"--to", &o.to}, {"--since", &o.since}})
    if (cli.count(flag) && !archive::IsIsoDate(*value))
      return refuse(std::string(flag) + " needs a date as YYYY-MM-DD, not \"" + *value + "\"");
  // Comparing text is enough because the fields of YYYY-MM-DD have fixed widths and run from year
  // to day: "2024-02-01" sorts before "2024-10-01". Equal dates pass and mean a single day.
  if (!o.from.empty() && !o.to.empty() && o.from > o.to)
    return refuse("--from " + o.from + " is after --to " + o.to);
  if (cli.count("--archive") && o.archive.empty()) return refuse("--archive needs a file name");
  if (cli.count("--history")) o.history = history;
  if (cli.count("--stats")) o.stats = stats;
  {
    const bool ticket_command = cli.count("--ticket") || cli.count("--save-ticket") || o.tickets ||
                                cli.count("--forget-ticket");
    const int commands = (o.history ? 1 : 0) + (o.stats ? 1 : 0) + (o.sync ? 1 : 0) + (o.check ? 1 : 0) +
                         (o.serve ? 1 : 0) + (ticket_command ? 1 : 0);
    if ((o.history || o.stats || o.sync) && commands > 1)
      return refuse("--history, --stats, --sync, --check, --serve and the ticket commands go one at a time");
    if ((o.history || o.stats || o.sync) && o.no_archive)
      return refuse(std::string(o.sync ? "--sync" : o.history ? "--history" : "--stats") +
                    " works on the archive: leave out --no-archive");
    // The mode table cannot make this distinction, since all ticket commands share one mode:
    // "--tickets --from 2024-01-01" passes it and is refused here.
    if ((cli.count("--from") || cli.count("--to")) && !o.history && !o.stats && !cli.count("--ticket") &&
        !cli.count("--save-ticket"))
      return refuse("--from and --to go with --history, --stats, --ticket or --save-ticket");
    if (cli.count("--since") && !o.sync) return refuse("--since goes with --sync");
    // The name is replaced in place by the game's own screen name, so later code need not match it
    // again. As the game is the flag's value, a further plain word is refused.
    for (auto* named_game : {&o.history, &o.stats}) {
      if (!*named_game) continue;
      const results::Game* g = results::MatchGame(**named_game);
      if (!g) {
        std::string list;
        for (const auto& game : results::Games()) list += (list.empty() ? "" : ", ") + std::string(game.screen);
        return refuse("no game named \"" + **named_game + "\" (games: " + list + ")");
      }
      **named_game = std::string(g->screen);
      if (!o.screens.empty()) return refuse("unexpected argument \"" + o.screens.front() + "\"");
    }
    // Here the plain words are games, any number of them or none, and each is rewritten to its
    // screen name. Returning at once keeps them from the rule of one screen name below.
    if (o.sync) {
      for (auto& name : o.screens) {
        const results::Game* g = results::MatchGame(name);
        if (!g) return refuse("no game named \"" + name + "\" to sync");
        name = std::string(g->screen);
      }
      return parsed;
    }
  }

  // Returns the canonical screen name, or nullopt with `why` filled in. Both sides of the search
  // for a near name are in lower case, so case does not count as an edit; the match is then traced
  // back to the name's proper spelling for the hint.
  const auto resolve = [&](const std::string& name, std::string& why) -> std::optional<std::string> {
    if (auto found = app::FindScreen(name)) return found;
    std::vector<std::string> names;
    for (const std::string& n : app::ScreenNames()) names.push_back(engine::text::AsciiLower(n));
    const std::string near = Closest(engine::text::AsciiLower(name), names);
    std::string list;
    for (const std::string& n : app::ScreenNames()) list += (list.empty() ? "" : ", ") + n;
    why = "no screen named \"" + name + "\"";
    if (!near.empty())
      for (const std::string& n : app::ScreenNames())
        if (engine::text::AsciiLower(n) == near) why += "; did you mean " + n + "?";
    why += " (screens: " + list + ")";
    return std::nullopt;
  };
  std::string why;
  if (cli.count("--screen")) {
    // A value that starts with "--" can arrive through "--screen=--json"; it is answered as a
    // missing name, not looked up as a screen.
    if (screen.empty() || screen.starts_with("--")) return refuse("--screen needs a screen name");
    o.screen = resolve(screen, why);
    if (!o.screen) return refuse(why);
  }
  // The plain words stay as typed in o.screens here, while a name given by --screen has been
  // resolved above.
  if (o.check) {
    // --check names its screens itself: game screens only.
  } else if (o.screens.size() > 1) {
    return refuse("one screen name at most (or --check with several), not " +
                  std::to_string(o.screens.size()));
  } else if (o.screens.size() == 1) {
    const auto found = resolve(o.screens.front(), why);
    if (!found) return refuse(why);
    // The comparison uses resolved names, so two spellings of one screen agree; only different
    // screens are refused.
    if (o.screen && *o.screen != *found)
      return refuse("--screen " + *o.screen + " and the screen name " + o.screens.front() +
                    " disagree: give one");
    o.screen = found;
  }
  // Tickets.
  if (cli.count("--ticket")) o.ticket = ticket;
  if (cli.count("--save-ticket")) o.save_ticket = save_ticket;
  if (cli.count("--forget-ticket")) o.forget_ticket = forget_ticket;
  // The count decides, not the value: the local starts at 0, which is also what an explicit
  // "--draws 0" gives, and only the latter is an error.
  if (cli.count("--draws")) {
    if (draws < 1) return refuse("--draws must be 1 or more");
    o.draws = draws;
  }
  // The numbers alone do not say which game they belong to, so a screen is required, by --screen
  // or as a plain word. This must come after both have been resolved.
  if ((o.ticket || o.save_ticket) && !o.screen)
    return refuse(std::string(o.ticket ? "--ticket" : "--save-ticket") +
                  " needs the game's screen: lottery --ticket \"4 8 19 27 64 + 21\" powerball");
  if (o.ticket && o.save_ticket) return refuse("--ticket and --save-ticket: give one");
  // The mode table lets --new pass with any ticket command, so "--new" beside --ticket is caught
  // here.
  if (o.tickets_new && !o.tickets) return refuse("--new goes with --tickets");
  if (cli.count("--date") && !archive::IsIsoDate(o.date))
    return refuse("--date needs a date as YYYY-MM-DD, not \"" + o.date + "\"");
  // A single day excludes both a range and a number of draws. A range together with --draws is let
  // through.
  if (!o.date.empty() && (!o.from.empty() || !o.to.empty())) return refuse("--date and --from/--to: give one");
  if (!o.date.empty() && o.draws) return refuse("--date and --draws: give one");
  // An exact comparison, unlike the one for --source: "Midday" is refused. An empty text means no
  // choice.
  if (!o.time.empty() && o.time != "midday" && o.time != "evening")
    return refuse("--time must be midday or evening, not \"" + o.time + "\"");
  // `forget_ticket` is an optional, so this asks whether an ID was given, and an ID of 0 counts
  // too. The ticket commands and --json print their result, so both turn off the terminal UI
  // without --headless.
  if (o.ticket || o.save_ticket || o.tickets || o.forget_ticket) o.headless = true;

  if (o.json && !o.serve) o.headless = true;
  return parsed;
}

}  // namespace frontends
