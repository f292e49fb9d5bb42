/*
 * Turns argv and the LOTTERY_* variables into one ParsedOptions, or into a one-line complaint with
 * exit code 2. Register passes the flag table to CLI11 together with a Registered for CLI11 to
 * write into. ParseOptions then parses, settles the mode, refuses flags foreign to that mode,
 * checks the settings shared between modes, and last fills the struct of the mode chosen. The
 * first fault found ends the work, so the order of the checks decides which message the user sees.
 * The *Problem helpers return the fault as text, with "" for none.
 */
#include "cli/options.h"

#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <span>
#include <sstream>
#include <string_view>
#include <utility>

#include "app/navigation.h"
#include "archive/archive.h"
#include "cli/version.h"
#include "engine/text.h"
#include "results/games.h"
#include "results/sources.h"
#include "retrieval/sites.h"

namespace cli {
namespace {

// An unset variable and an empty one both give "", so the callers cannot tell them apart and take
// either as not set.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Edits (insertions, deletions, changes) between two short texts.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the Levenshtein table is enough. After pass i, row[j] is the distance from the
  // first i letters of `a` to the first j of `b`; the starting row is that of an empty `a`, which
  // needs j insertions.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // The old row[j - 1], needed for a match or a change, is overwritten as the row fills, so it
    // is carried along here.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      // In order: drop a letter of `a`, insert one of `b`, or go on from the diagonal, free when
      // the letters match. "pik3" against "pick3" ends at 1, the missing c.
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
  // One more than the distance allowed, since the test below is a strict less-than. Five letters
  // give max(2, 1) + 1 = 3, so two edits still pass; twelve letters give 5, so four pass. Up to
  // eight letters the limit stays at two.
  std::size_t best_distance = std::max<std::size_t>(2, word.size() / 3) + 1;
  for (const std::string& c : candidates) {
    // From three letters on, a prefix counts as one edit however much is left to type. Shorter
    // words go by distance alone, as one or two letters would begin too many names.
    const std::size_t d = word.size() >= 3 && c.starts_with(word) ? 1 : EditDistance(word, c);
    // On a tie the earlier candidate stays.
    if (d < best_distance) best = c, best_distance = d;
  }
  return best;
}

std::string ScreenHelp() {
  std::string text;
  for (const std::string& name : app::ScreenNames()) {
    const std::string caption(app::Caption(name));
    text += "  " + name + (caption != name ? " (" + caption + ")" : "") + "\n";
  }
  return text;
}

std::string Footer() {
  // The two website defaults are read from a default-constructed Sites, so the help follows them
  // when they change. The other defaults in the text are written out and must be kept in step by
  // hand.
  const retrieval::Sites defaults;
  return "\nScreens (any case; spaces ignored; the menu's captions work too):\n" + ScreenHelp() +
         "\nEnvironment (a flag wins over its variable; --sample wins over all five base\n"
         "variables: both websites, both data services and Texas's files):\n"
         "  LOTTERY_FLORIDA_BASE      Florida website (default " +
         defaults.florida +
         ")\n"
         "  LOTTERY_ILLINOIS_BASE     Illinois website (default " +
         defaults.illinois +
         ")\n"
         "  LOTTERY_CA_FILE           extra CA bundle for HTTPS (default: the system's only)\n"
         "  LOTTERY_PREFS             prefs file (default $XDG_STATE_HOME/lottery/prefs.json,\n"
         "                            else ~/.local/state/lottery/prefs.json)\n"
         "  LOTTERY_SOURCE            auto, pages, live or one service (default auto)\n"
         "  LOTTERY_FLORIDA_API_BASE  Florida draw-games service\n"
         "  LOTTERY_NY_DATA_BASE      New York open data\n"
         "  LOTTERY_TEXAS_BASE        the Texas Lottery's files (default https://www.texaslottery.com)\n"
         "  LOTTERY_ARCHIVE           the archive of draws (default $XDG_DATA_HOME/lottery/draws.sqlite3,\n"
         "                            else ~/.local/share/lottery/draws.sqlite3)\n"
         "  LOTTERY_TODAY             the program's day, YYYY-MM-DD, in place of today's (--sample:\n"
         "                            2026-12-23, the sample world's day, unless it is set)\n"
         "  NO_COLOR                  no colours in the terminal\n"
         "\nWithout a terminal on stdin and stdout (a pipe, a file, cron), or with a TERM that\n"
         "cannot draw screens, lottery runs headless as if --headless were given.\n"
         "\nExit status:\n"
         "  0    every download and parse of the screen finished well\n"
         "  1    one failed (a download error, a page that changed)\n"
         "  2    bad usage (a bad value, or a flag the mode would ignore: --json with --serve)\n"
         "  3    --timeout ran out while a download or parse was still waiting\n"
         "  130  stopped by SIGINT (143: SIGTERM, 129: SIGHUP)\n"
         "  --check: 0 every screen ok, 1 a screen not ok or roads that disagree\n"
         "  --ticket: 0 it won, 1 it did not, 2 a ticket that cannot exist, 3 no checked draw\n"
         "            is known yet\n"
         "  --history, --stats, --sync, --save-ticket, --tickets, --forget-ticket: 0 done,\n"
         "            1 a fault (the archive, a service), 2 bad usage\n"
         "\nExamples:\n"
         "  lottery --sample                        try it offline on the bundled pages\n"
         "  lottery pick3 --json | jq .labels       the Pick 3 screen for a script\n"
         "  lottery \"Mega Millions\" --timeout 20    print a screen, giving up after 20 s\n";
}

// The flags of the table registered with CLI11: every value read as the
// text given (the checks below turn it into its setting), every switch
// counted.
struct Registered {
  // CLI11 keeps references to these entries until it parses. A std::map never moves its nodes, so
  // adding further flags leaves the earlier references valid. The transparent std::less<> allows a
  // lookup by string_view.
  std::map<std::string, std::string, std::less<>> values;
  std::map<std::string, bool, std::less<>> switches;
  std::vector<std::string> screens;  // the positional arguments
};

// Flags of all modes are registered, whatever the mode turns out to be, so that a flag in the
// wrong mode gets FlagModeProblem's message and not "unknown option". `r` must outlive the parse,
// because CLI11 writes into it.
void Register(CLI::App& cli, Registered& r) {
  cli.footer(Footer());
  for (const Flag& f : Flags()) {
    const std::string name(f.name);
    // Help goes in as CLI11's own help flag, which makes the parse throw CallForHelp; it gets no
    // entry in `r`.
    if (name == "--help") {
      cli.set_help_flag("-h,--help", std::string(f.help));
    } else if (f.value.empty()) {
      cli.add_flag(name, r.switches[name], std::string(f.help));
    } else {
      // operator[] creates the entry here, so a value flag that is not given later reads as "".
      CLI::Option* o = cli.add_option(name, r.values[name], std::string(f.help))->type_name(std::string(f.value));
      // A value written in brackets in the table is optional: the flag may stand alone and then
      // leaves its entry empty.
      if (f.value.starts_with('[')) o->expected(0, 1);
    }
  }
  // Takes any number of names; each mode checks for itself how many it allows.
  cli.add_option("SCREEN", r.screens, "the screen to start on (with --check: the screens to check)")->type_name("");
}

// CLI11's complaints in plain words.
std::string PlainMessage(const CLI::ParseError& e, const CLI::App& cli) {
  const std::string what = e.what();
  // CLI11 puts the option's name before the first colon. Without a colon find gives npos and the
  // whole text is taken.
  const std::string option = what.substr(0, what.find(':'));
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    std::vector<std::string> names;
    for (const CLI::Option* o : cli.get_options())
      for (const std::string& l : o->get_lnames()) names.push_back("--" + l);
    // Only the first leftover argument is reported. Without a colon npos + 1 wraps to 0, so the
    // words are read from the start.
    std::istringstream words(what.substr(what.find(':') + 1));
    std::string first;
    words >> first;
    // Cuts off "=value", so that "--jsno=1" is compared as "--jsno".
    const std::string flag = first.substr(0, first.find('='));
    if (!flag.starts_with("-")) return "unexpected argument \"" + first + "\"";
    const std::string near = Closest(engine::text::AsciiLower(flag), names);
    return "unknown option " + flag + (near.empty() ? "" : "; did you mean " + near + "?");
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
    // Told apart by CLI11's own wording, so a change of that text in the library would turn this
    // case into "needs a value".
    if (what.find("At Most") != std::string::npos) return option + " was given twice";
    return option + " needs a value";
  }
  return what;
}

// Why a file at `path` cannot be made, when its folder is not there: a slip
// in a folder name creates nothing, not even at the file system's root; or "".
std::string MissingFolder(const std::string& path) {
  namespace fs = std::filesystem;
  // The error_code overloads do not throw. A folder that cannot be looked at therefore counts as
  // missing.
  std::error_code ec;
  // absolute() comes first because a bare file name has an empty parent path; made absolute, its
  // parent is the working directory.
  const fs::path dir = fs::absolute(path, ec).parent_path();
  if (!fs::exists(dir, ec)) return "cannot be created: there is no folder " + dir.string();
  return "";
}

// Why a store file at `path` could not be used, or "" when it can. Its folder
// must be there already and take a new file: the store is written to a
// temporary file beside it, then renamed.
std::string PrefsProblem(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(path, ec)) return "is a folder, not a file";
  if (std::string why = MissingFolder(path); !why.empty()) return why;
  const fs::path dir = fs::absolute(path, ec).parent_path();
  if (!fs::is_directory(dir, ec)) return "cannot be created: " + dir.string() + " is not a folder";
  // Creating a file is the real test of whether the folder takes one. The process ID keeps two
  // runs from using the same probe name, and O_EXCL makes open fail rather than touch a file
  // already there. The store file itself is not opened.
  const std::string probe = path + ".tmp." + std::to_string(::getpid());
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot be created in " + dir.string() + " (" + std::strerror(errno) + ")";
  ::close(fd);
  ::unlink(probe.c_str());
  return "";
}

std::string CaFileProblem(const std::string& path) {
  std::error_code ec;
  // A folder, or a path that cannot be looked at, gets the same answer as a missing file.
  if (!std::filesystem::is_regular_file(path, ec)) return "no such file";
  if (::access(path.c_str(), R_OK) != 0) return "cannot be read";
  return "";
}

// The one line refusing `flag` in `mode`, or "" when the flag is used there:
// a flag given in a mode that would ignore it is refused with one line naming
// it and the mode's flag ("--json cannot be used with --serve",
// "--cache-seconds needs --serve"), since a dropped flag is a silent surprise.
std::string FlagModeProblem(const Flag& f, Mode mode) {
  // `modes` is a set of bits, one or more per flag, so a single AND tells whether the mode is
  // among them.
  if (f.modes & mode) return "";
  if (mode != kScreenMode) return std::string(f.name) + " cannot be used with " + std::string(ModeFlag(mode));
  // No mode flag was given, so the message names the flags that choose a mode taking this one,
  // joined by " or " when there are several.
  std::string needs;
  for (const Flag& m : Flags())
    if (m.chooses_mode && (f.modes & m.modes)) needs += (needs.empty() ? "" : " or ") + std::string(m.name);
  return std::string(f.name) + " needs " + needs;
}

// A number of seconds as written ("0.5", "20"), or nothing.
std::optional<double> Seconds(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no leading space or plus sign and ignores the locale. In the fixed format
  // "1e3" stops at the e, so `at` falls short of the end and the text is refused. A minus sign,
  // "inf" and "nan" do get through; the caller's range checks deal with them.
  const auto [at, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (ec != std::errc() || at != end) return std::nullopt;
  return value;
}

// The game a --history, --stats or --sync name means, or nothing.
const results::Game* GameNamed(const std::string& name) { return results::MatchGame(name); }

std::string GameList() {
  std::string list;
  for (const auto& game : results::Games()) list += (list.empty() ? "" : ", ") + std::string(game.screen);
  return list;
}

}  // namespace

Integer ParseInteger(const std::string& text, long long min, long long max) {
  Integer n;
  // Only a minus sign is skipped. The size test below then catches both "" (0 == 0) and "-" (1 ==
  // 1), which have no digits for all_of to refuse.
  const std::size_t sign = text.starts_with('-') ? 1 : 0;
  if (text.size() == sign || !std::all_of(text.begin() + static_cast<std::ptrdiff_t>(sign), text.end(),
                                          [](char c) { return c >= '0' && c <= '9'; })) {
    // `value` stays 0 here, so a caller that looks at it after a fault must allow for text that
    // was no number at all.
    n.fault = "needs a whole number, not \"" + text + "\"";
    return n;
  }
  const auto [at, ec] = std::from_chars(text.data(), text.data() + text.size(), n.value, 10);
  if (ec != std::errc() || at != text.data() + text.size()) {
    // On overflow from_chars leaves the value untouched, so it is set to the limit on the side of
    // the sign. Callers choose their wording by it: "-99999999999999999999" for --cache-seconds
    // still counts as below 0 and gives "must be 0 or more".
    n.value = sign ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    n.fault = text + " is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")";
  } else if (n.value < min || n.value > max) {
    n.fault = text + " is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")";
  }
  return n;
}

std::string HelpText() {
  CLI::App cli{"lottery: draw results of the Florida games, Powerball and Mega Millions", "lottery"};
  Registered r;
  Register(cli, r);
  return cli.help();
}

ParsedOptions ParseOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  CLI::App cli{"lottery: draw results of the Florida games, Powerball and Mega Millions", "lottery"};
  Registered r;
  Register(cli, r);
  // CLI11 reports help and mistakes alike by throwing. CallForHelp derives from ParseError, so its
  // handler has to come first, or --help would end as bad usage.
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
  // Asks CLI11 and not the stored text, since a flag given with an empty value (--prefs "") must
  // be told from one left out.
  const auto given = [&](std::string_view flag) { return cli.count(std::string(flag)) > 0; };
  // Only for flags of the table that take a value. Switches and --help have no entry in `values`,
  // and the result of find is not checked.
  const auto value = [&](std::string_view flag) -> const std::string& { return r.values.find(flag)->second; };
  // Comes before the mode checks, so --version answers whatever other valid flags stand beside it.
  if (given("--version")) {
    out << VersionText() << "\n";
    parsed.exit_code = 0;
    return parsed;
  }
  // Returns a copy of `parsed`, so that a check can report and leave in one statement.
  const auto refuse = [&](const std::string& why) {
    err << "lottery: " << why << "\n";
    parsed.exit_code = 2;
    return parsed;
  };

  // The mode: the first of the modes' flags given, in this order, so that
  // "--check cannot be used with --serve" whichever comes first.
  for (const Mode m : {kServeMode, kCheckMode, kHistoryMode, kStatsMode, kSyncMode, kTicketMode, kSaveTicketMode,
                       kTicketsMode, kForgetTicketMode})
    if (given(ModeFlag(m))) {
      o.mode = m;
      break;
    }
  const Mode mode = o.mode;
  // A second mode flag is caught here too, unless the table allows it in the mode chosen. With
  // several misplaced flags, the first in table order is named.
  for (const Flag& f : Flags())
    if (given(f.name))
      if (const std::string why = FlagModeProblem(f, mode); !why.empty()) return refuse(why);
  // A value that is one of the flags: the flag's value was left out
  // (`--history --json`).
  for (const Flag& f : Flags()) {
    if (f.value.empty() || !given(f.name)) continue;
    // Only the exact name of a table flag, with or without "=value", counts as a slip. Other text
    // that begins with two dashes is kept as the value.
    const std::string& v = value(f.name);
    const std::string flag = v.substr(0, v.find('='));
    if (!v.starts_with("--") ||
        std::none_of(Flags().begin(), Flags().end(), [&](const Flag& g) { return g.name == flag; }))
      continue;
    if (f.name == "--screen") return refuse("--screen needs a screen name");
    if (f.completes == Completes::kScreens)
      return refuse(std::string(f.name) + " needs a game's screen name: lottery " + std::string(f.name) + " lotto");
    return refuse(std::string(f.name) + " needs a value");
  }

  // Where each value came from, for the error that names it.
  Reading& reading = o.reading;
  reading.sample = r.switches["--sample"];
  reading.verbose = r.switches["--verbose"];
  // Keyed by the address of the setting, so the settings must stay where they are until the last
  // error that names one.
  std::map<const std::string*, std::string> origin;
  const auto from_env = [&](std::string& setting, const char* flag, const char* variable) {
    origin[&setting] = flag;
    // A flag wins even when its value is empty: --florida-base "" goes back to the default site
    // although the variable is set.
    if (given(flag)) {
      setting = value(flag);
      return;
    }
    setting = Env(variable);
    // Replaces the flag's name noted above, so that the message names the variable the user has to
    // mend.
    origin[&setting] = variable;
  };
  // --sample points both websites and both data services at the sample
  // site: their variables do not count.
  if (!reading.sample) {
    from_env(reading.florida_api_base, "--florida-api-base", "LOTTERY_FLORIDA_API_BASE");
    from_env(reading.ny_data_base, "--ny-data-base", "LOTTERY_NY_DATA_BASE");
    from_env(reading.texas_base, "--texas-base", "LOTTERY_TEXAS_BASE");
    from_env(reading.florida_base, "--florida-base", "LOTTERY_FLORIDA_BASE");
    from_env(reading.illinois_base, "--illinois-base", "LOTTERY_ILLINOIS_BASE");
  } else {
    // A base flag given along with --sample still counts; the bases without one stay empty here.
    for (const auto& [setting, flag] : {std::pair{&reading.florida_api_base, "--florida-api-base"},
                                        {&reading.ny_data_base, "--ny-data-base"},
                                        {&reading.texas_base, "--texas-base"},
                                        {&reading.florida_base, "--florida-base"},
                                        {&reading.illinois_base, "--illinois-base"}}) {
      origin[setting] = flag;
      if (given(flag)) *setting = value(flag);
    }
  }
  // Unlike the bases, these three settings heed their variables under --sample as well.
  from_env(reading.ca_file, "--ca-file", "LOTTERY_CA_FILE");
  std::string prefs;
  from_env(prefs, "--prefs", "LOTTERY_PREFS");
  from_env(o.archive.path, "--archive", "LOTTERY_ARCHIVE");
  o.archive.none = r.switches["--no-archive"];
  const auto named = [&](const std::string& setting) {
    const auto it = origin.find(&setting);
    return it == origin.end() ? std::string() : it->second;
  };
  std::string source_from = "--source";
  // An empty LOTTERY_SOURCE leaves "auto", while an empty --source is kept and refused below.
  // `source` holds the user's spelling for that message; the lower-case copy is the one compared
  // and used.
  std::string source = "auto";
  if (given("--source")) source = value("--source");
  else if (const std::string v = Env("LOTTERY_SOURCE"); !v.empty()) source = v, source_from = "LOTTERY_SOURCE";
  reading.source = engine::text::AsciiLower(source);

  // NormalizeBase serves only as a test here; the setting keeps the text as it was written.
  for (auto* base : {&reading.florida_base, &reading.illinois_base, &reading.florida_api_base, &reading.ny_data_base,
                     &reading.texas_base})
    if (!base->empty() && !retrieval::NormalizeBase(*base))
      return refuse(named(*base) +
                    ": not an http:// or https:// base URL (scheme, host and a port 1-65535 "
                    "only): " +
                    *base);
  // Empty means no extra bundle, so --ca-file "" is accepted and cancels LOTTERY_CA_FILE for this
  // run.
  if (!reading.ca_file.empty())
    if (const std::string why = CaFileProblem(reading.ca_file); !why.empty())
      return refuse(named(reading.ca_file) + ": " + reading.ca_file + ": " + why);
  // An empty LOTTERY_PREFS means the default path, but an empty value typed after the flag is
  // taken for a mistake. --archive follows the same rule.
  if (given("--prefs") && prefs.empty()) return refuse("--prefs needs a file name");
  if (!prefs.empty())
    if (const std::string why = PrefsProblem(prefs); !why.empty())
      return refuse(named(prefs) + ": " + prefs + " " + why);
  for (const auto& [flag, setting] :
       {std::pair{"--timeout", &reading.timeout}, {"--http-timeout", &reading.http_timeout}}) {
    if (!given(flag)) continue;
    const auto seconds = Seconds(value(flag));
    if (!seconds) return refuse(std::string(flag) + " needs a number, not \"" + value(flag) + "\" (see --help)");
    *setting = *seconds;
  }
  // Written as !(x >= 0) so that NaN fails too, as every comparison with it is false. isfinite
  // then stops "inf", which Seconds lets through.
  if (!(reading.timeout >= 0) || !std::isfinite(reading.timeout))
    return refuse("--timeout must be a number of seconds, 0 or more");
  if (!(reading.http_timeout >= 0.001) || !std::isfinite(reading.http_timeout) || reading.http_timeout > 86400)
    return refuse("--http-timeout must be a number of seconds from 0.001 (1 ms) to 86400");
  if (reading.source != "auto" && reading.source != "pages" && reading.source != "live" &&
      std::find(std::begin(results::kServices), std::end(results::kServices), reading.source) ==
          std::end(results::kServices))
    return refuse(source_from + " must be auto, pages or live, not \"" + source +
                  "\" (or one service alone: florida-api, ny-open-data or texas-files)");
  if (given("--archive") && o.archive.path.empty()) return refuse("--archive needs a file name");
  // Only the flag clashes. With LOTTERY_ARCHIVE set, --no-archive simply wins and the path is not
  // looked at.
  if (o.archive.none && given("--archive")) return refuse("--no-archive and --archive: give one");
  // (An archive whose folder is something else is the archive's own fault
  // line, and the run goes on without it.)
  if (!o.archive.none && !o.archive.path.empty())
    if (const std::string why = MissingFolder(o.archive.path); !why.empty())
      return refuse(named(o.archive.path) + ": " + o.archive.path + " " + why);
  std::string from, to;
  for (const auto& [flag, date] : {std::pair{"--from", &from}, {"--to", &to}, {"--since", &o.sync.since}}) {
    if (!given(flag)) continue;
    *date = value(flag);
    if (!archive::IsIsoDate(*date))
      return refuse(std::string(flag) + " needs a date as YYYY-MM-DD, not \"" + *date + "\"");
  }
  // ISO dates have fixed widths and put the year first, so comparing the text compares the days:
  // "2026-09-30" < "2026-10-01". Equal dates pass and mean a single day.
  if (!from.empty() && !to.empty() && from > to) return refuse("--from " + from + " is after --to " + to);
  const bool json = r.switches["--json"], quiet = r.switches["--quiet"];

  // A screen name: any screen, with a suggestion when it is near one.
  const auto resolve = [&](const std::string& name, std::string& why) -> std::optional<std::string> {
    if (auto found = app::FindScreen(name)) return found;
    // The names are lowered for the comparison, so the match is looked up again below to show it
    // in its usual spelling.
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
  // The screen of --screen NAME and a screen name given as the argument, which
  // must agree; one at most.
  const auto one_screen = [&](std::optional<std::string>& screen) -> std::string {
    // Returns the fault, or "" when all is well. `screen` stays empty when no name was given, and
    // the caller decides whether that is allowed.
    std::string why;
    if (given("--screen")) {
      if (value("--screen").empty()) return "--screen needs a screen name";
      screen = resolve(value("--screen"), why);
      if (!screen) return why;
    }
    if (r.screens.size() > 1)
      return "one screen name at most (or --check with several), not " + std::to_string(r.screens.size());
    if (r.screens.size() == 1) {
      const auto found = resolve(r.screens.front(), why);
      if (!found) return why;
      // Both sides are resolved names, so two spellings of the same screen agree.
      if (screen && *screen != *found)
        return "--screen " + *screen + " and the screen name " + r.screens.front() + " disagree: give one";
      screen = found;
    }
    return "";
  };

  switch (mode) {
    case kScreenMode: {
      ScreenRun& s = o.screen;
      if (const std::string why = one_screen(s.screen); !why.empty()) return refuse(why);
      s.json = json;
      // JSON output only exists without a terminal screen, so --json alone is enough to run
      // headless.
      s.headless = r.switches["--headless"] || json;
      s.quiet = quiet;
      s.prefs = prefs;
      s.log = given("--log") ? value("--log") : "";
      return parsed;
    }
    case kCheckMode: {
      CheckRun& c = o.check;
      // Passed on as typed and not resolved here, unlike the name after --screen below.
      c.screens = r.screens;  // --check names its screens itself: game screens only
      if (given("--screen")) {
        std::string why;
        if (value("--screen").empty()) return refuse("--screen needs a screen name");
        c.screen = resolve(value("--screen"), why);
        if (!c.screen) return refuse(why);
      }
      if (given("--state")) {
        std::string state = value("--state");
        // Raises ASCII letters only, so "fl" becomes "FL" in any locale. The refusal below quotes
        // the user's own spelling.
        for (char& ch : state) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
        if (state != "FL" && state != "NY" && state != "TX")
          return refuse("--state must be FL, NY or TX, not \"" + engine::text::ToValidUtf8(value("--state")) + "\"");
        c.state = state;
      }
      c.json = json;
      c.quiet = quiet;
      c.verbose = reading.verbose;
      return parsed;
    }
    case kServeMode: {
      if (!r.screens.empty())
        return refuse("a screen name (\"" + r.screens.front() +
                      "\") cannot be used with --serve: it serves every screen");
      // --serve without a value leaves "", which keeps the default address of ServeRun.
      if (!value("--serve").empty()) o.serve.address = value("--serve");
      if (given("--cache-seconds")) {
        // At most a year of seconds, 31,536,000, which fits the int it is stored in.
        const Integer n = ParseInteger(value("--cache-seconds"), 0, 86400 * 365);
        // "-5" gets the plain sentence. "abc" leaves the value at 0 and so gets ParseInteger's own
        // reason.
        if (!n.fault.empty())
          return refuse(n.value < 0 ? "--cache-seconds must be 0 or more" : "--cache-seconds " + n.fault);
        o.serve.cache_seconds = static_cast<int>(n.value);
      }
      return parsed;
    }
    case kHistoryMode:
    case kStatsMode: {
      const std::string& name = value(ModeFlag(mode));
      if (name.empty())
        return refuse(std::string(ModeFlag(mode)) + " needs a game's screen name: lottery " +
                      std::string(ModeFlag(mode)) + " lotto");
      const results::Game* g = GameNamed(name);
      if (!g) return refuse("no game named \"" + name + "\" (games: " + GameList() + ")");
      // The game is the value of the mode's flag, so a name standing alone has no meaning here.
      if (!r.screens.empty()) return refuse("unexpected argument \"" + r.screens.front() + "\"");
      o.query = {std::string(g->screen), from, to, json};
      return parsed;
    }
    case kSyncMode: {
      // No names leaves the list empty, which stands for every game. One unknown name refuses the
      // whole command.
      for (const std::string& name : r.screens) {
        const results::Game* g = GameNamed(name);
        if (!g) return refuse("no game named \"" + name + "\" to sync");
        o.sync.games.push_back(std::string(g->screen));
      }
      return parsed;
    }
    // The ticket modes leave the switch and go on below; the other modes have returned by now.
    default: break;
  }

  // The ticket commands.
  TicketFlags& t = o.ticket;
  // Numbers mean nothing without their game, so these two modes insist on a screen. The other two
  // ticket modes take no name at all.
  if (mode == kTicketMode || mode == kSaveTicketMode) {
    if (const std::string why = one_screen(t.screen); !why.empty()) return refuse(why);
    if (!t.screen)
      return refuse(std::string(ModeFlag(mode)) +
                    " needs the game's screen: lottery --ticket \"4 8 19 27 64 + 21\" powerball");
  } else if (!r.screens.empty()) {
    return refuse("unexpected argument \"" + r.screens.front() + "\"");
  }
  if (mode == kTicketMode) t.ticket = value("--ticket");
  if (mode == kSaveTicketMode) t.save_ticket = value("--save-ticket");
  t.tickets = mode == kTicketsMode;
  t.tickets_new = r.switches["--new"];
  if (mode == kForgetTicketMode) {
    const Integer n = ParseInteger(value("--forget-ticket"), 1, std::numeric_limits<long long>::max());
    if (!n.fault.empty()) return refuse("--forget-ticket " + n.fault);
    t.forget_ticket = n.value;
  }
  if (given("--draws")) {
    const Integer n = ParseInteger(value("--draws"), 1, 1'000'000);
    // "0" gives "--draws must be 1 or more". "abc" also leaves a value below 1, so the fault's
    // text is looked at too, and the answer is that a whole number is needed. "2000000" gets the
    // range, 1 to 1000000.
    if (!n.fault.empty())
      return refuse(n.value < 1 && n.fault.find("range") != std::string::npos ? "--draws must be 1 or more"
                                                                              : "--draws " + n.fault);
    t.draws = static_cast<int>(n.value);
  }
  t.json = json;
  t.quiet = quiet;
  t.from = from;
  t.to = to;
  t.label = given("--label") ? value("--label") : "";
  t.date = given("--date") ? value("--date") : "";
  t.time = given("--time") ? value("--time") : "";
  t.ticket_multiplier = given("--multiplier") ? value("--multiplier") : "";
  t.play = given("--play") ? value("--play") : "";
  t.amount = given("--amount") ? value("--amount") : "";
  t.power_play = r.switches["--power-play"];
  t.megaplier = r.switches["--megaplier"];
  t.xtra = r.switches["--xtra"];
  t.double_play = r.switches["--double-play"];
  t.combo = r.switches["--combo"];
  t.fireball = r.switches["--fireball"];
  // Tests given() and not the text, so that an empty --date goes through the date check as well.
  if (given("--date") && !archive::IsIsoDate(t.date))
    return refuse("--date needs a date as YYYY-MM-DD, not \"" + t.date + "\"");
  // A day, a span and a count are different ways to choose draws. The day excludes the other two;
  // a span together with --draws is let through here.
  if (!t.date.empty() && (!t.from.empty() || !t.to.empty())) return refuse("--date and --from/--to: give one");
  if (!t.date.empty() && t.draws) return refuse("--date and --draws: give one");
  if (!t.time.empty()) {
    // The game's own times of day (midday and evening where it has none).
    static constexpr std::string_view kTwoDraws[] = {results::kMidday, results::kEvening};
    // Null without a screen, or when FindGame knows no game by that name; the two usual times then
    // apply, as they do for a game that lists none.
    const results::Game* g = t.screen ? results::FindGame(*t.screen) : nullptr;
    const std::span<const std::string_view> times = g && !g->times.empty() ? g->times : kTwoDraws;
    if (std::find(times.begin(), times.end(), t.time) == times.end()) {
      std::string words;
      // Commas between the words and " or " before the last: three times read as "a, b or c", two
      // as "a or b".
      for (std::size_t i = 0; i < times.size(); ++i)
        words.append(i == 0 ? "" : i + 1 == times.size() ? " or " : ", ").append(times[i]);
      return refuse("--time must be " + words + ", not \"" + t.time + "\"");
    }
  }
  return parsed;
}

}  // namespace cli
