/*
 * Holds the program's command-line flags as one constant table and derives from it the text that
 * other outputs need. Flags exposes the rows as they stand and ModeFlag finds one by the mode it
 * creates. ManOptions writes them as roff, while CompletionCases and CompletionFlags write them as
 * bash text, all in table order. Nothing here changes the table or keeps other state, so the
 * functions can be called in any order. A new row reaches every output without further edits,
 * provided its strings keep the form that roff and bash expect.
 */
#include "cli/flags.h"

namespace cli {
namespace {

// Used by the --quiet row alone, so widening this set changes nothing but where --quiet is
// accepted. Modes such as kServeMode and kSyncMode are left out, and --quiet does not belong to
// them.
constexpr unsigned kScreenRuns = kScreenMode | kCheckMode | kTicketMode | kTicketsMode;  // they open screens
// CompletionCases puts this list between double quotes in a bash line, so a play must hold no
// space, double quote, dollar sign or backquote. The same seven plays are written out again in
// --play's help and man text, which do not read this constant and must be kept in step by hand.
constexpr const char* kPickPlays = "straight box straight-box combo front-pair mid-pair back-pair";

// In the order --help and the man page list them. A flag used in every mode
// that reads the lotteries lists kReadingModes; a mode's own flag, its mode.
constexpr Flag kFlags[] = {
    {"--help",
     "",
     "Print this help message and exit",
     "Print the options, screens, environment, exit statuses and examples.",
     kHelpMode,
     Completes::kNothing,
     {},
     true},
    {"--version",
     "",
     "print the version and exit",
     "Print the version (and the git commit of the build) and exit.",
     kVersionMode,
     Completes::kNothing,
     {},
     true},
    {"--screen", "NAME", "start on this screen (see Screens below; default Launch)",
     "Start on this screen (default Launch, which opens the menu after 1.5 s).\n"
     "A screen name given as the one argument does the same.",
     kScreenMode | kCheckMode | kTicketMode | kSaveTicketMode, Completes::kScreens},
    {"--headless", "", "no terminal UI: run until idle, then print the screen",
     "No terminal screens: run until the screen is idle, then print it.", kEveryMode},
    {"--json", "", "headless output as one JSON object (implies --headless)",
     "Print the screen as one JSON object; implies \\fB\\-\\-headless\\fR.\n"
     "With \\fB\\-\\-check\\fR, \\fB\\-\\-history\\fR, \\fB\\-\\-stats\\fR and the ticket commands, their\n"
     "output as JSON.",
     kScreenMode | kCheckMode | kHistoryMode | kStatsMode | kTicketModes},  // --serve answers JSON at /api/results/
    {"--sample", "",
     "serve the bundled sample pages and services on 127.0.0.1 and read both websites, both data services and "
     "Texas's files from there",
     "Serve the bundled sample pages and sample answers of the data services on\n"
     "127.0.0.1 and read both websites, both data services and Texas's files from\n"
     "there; works offline. It wins over all five base variables:\n"
     "\\fBLOTTERY_FLORIDA_BASE\\fR, \\fBLOTTERY_ILLINOIS_BASE\\fR, \\fBLOTTERY_FLORIDA_API_BASE\\fR,\n"
     "\\fBLOTTERY_NY_DATA_BASE\\fR and \\fBLOTTERY_TEXAS_BASE\\fR (a base flag still wins over it).\n"
     "The run stands on the sample world's day, 2026\\-12\\-23 (unless \\fBLOTTERY_TODAY\\fR\n"
     "is set), so its draws are not called old; the terminal's menu and the web\n"
     "server's menu say once that these are the bundled sample's draws of\n"
     "December 2026, offline.",
     kEveryMode},
    {"--florida-base", "URL", "scheme and host of the Florida website",
     "Scheme and host of the Florida website (default http://www.flalottery.com).", kEveryMode},
    {"--illinois-base", "URL", "scheme and host of the Illinois website",
     "Scheme and host of the Illinois website (default https://www.illinoislottery.com).", kEveryMode},
    {"--ca-file", "PATH", "extra CA bundle for HTTPS",
     "An extra CA bundle for HTTPS, beside the system's certificates.", kEveryMode, Completes::kFiles},
    {"--prefs", "PATH", "the persistent store file",
     "The persistent store file (default\n"
     "\\fI$XDG_STATE_HOME/lottery/prefs.json\\fR, else\n"
     "\\fI~/.local/state/lottery/prefs.json\\fR). Its folder must exist.",
     kScreenMode, Completes::kFiles},  // --check's and --serve's runs keep no store
    {"--log", "PATH", "also append debug-log lines to this file", "Also append the debug-log lines to \\fIPATH\\fR.",
     kScreenMode, Completes::kFiles},  // nor a log
    {"--verbose", "", "diagnostics on stderr: why a download or parse ended",
     "Diagnostics on standard error: why a download or a parse ended.",
     kScreenMode | kCheckMode | kSyncMode | kTicketMode | kTicketsMode},
    {"--timeout", "SECONDS",
     "headless and --check (per screen): give up waiting after this many seconds (default 0: no limit)",
     "Headless: give up waiting after this long (default 0: wait as long as the\n"
     "downloads take). With \\fB\\-\\-check\\fR, for each screen.",
     kEveryMode},
    {"--http-timeout", "SECONDS", "total seconds allowed for one download (default 30, at least 0.001)",
     "Total time allowed for one download (default 30, at least 0.001).", kEveryMode},
    {"--quiet", "",
     "for scripts and cron: headless, no failure line on stderr; --check, only the screens not ok (rows or "
     "JSON; nothing when all are)",
     "For scripts and cron. Headless: no failure or time-out line on standard\n"
     "error (the exit status tells). With \\fB\\-\\-check\\fR: only the screens that\n"
     "are not ok, as rows or with \\fB\\-\\-json\\fR as JSON, and nothing at all when\n"
     "every screen is ok.",
     kScreenRuns},
    {"--check",
     "",
     "open every game screen of the main menu (or those named) at once and report",
     "Open every game screen (or those named) at once and print one row per screen\n"
     "and road. Where the pages and the data service both answer, a draw they give\n"
     "with other numbers or extra balls is a row of its own, \\fBroads disagree\\fR,\n"
     "naming the draw and both sets of numbers; with \\fB\\-\\-json\\fR that screen's\n"
     "model has a \\fBdisagreements\\fR list.",
     kCheckMode,
     Completes::kNothing,
     {},
     true},
    {"--state", "STATE", "with --check: the games of one state (FL, NY or TX) and the multistate ones",
     "With \\fB\\-\\-check\\fR: only the game screens of \\fISTATE\\fR (FL, NY or TX, in any\n"
     "case) and the multistate games.",
     kCheckMode, Completes::kWords, "FL NY TX"},
    {"--serve",
     "[ADDR]",
     "serve the app as web pages (default 127.0.0.1:8080)",
     "Serve the app as web pages (default 127.0.0.1:8080).",
     kServeMode,
     Completes::kNothing,
     {},
     true},
    {"--cache-seconds", "SECONDS", "serve: reuse a finished screen run this many seconds (default 60)",
     "With \\fB\\-\\-serve\\fR: reuse a finished screen run this long (default 60).", kServeMode},
    {"--source", "SOURCE", "where results come from: auto, pages, live or one service (default auto)",
     "Where results come from: \\fBauto\\fR, \\fBpages\\fR, \\fBlive\\fR or one data service (default auto).\n"
     ".B pages\n"
     "reads the lotteries' web pages alone;\n"
     ".B live\n"
     "reads only their data services (the Florida Lottery's draw-games service for\n"
     "the Florida games, New York's open data for Powerball and Mega Millions), each\n"
     "next service of a game standing in when one fails (New York's open data for\n"
     "Cash4Life, Texas's files for Powerball and Mega Millions), leaving the\n"
     "screen's labels and log unfilled;\n"
     ".B auto\n"
     "opens the screen from the pages and, when it fails, reads its draws from the\n"
     "services, with the pages' failure as the results' note;\n"
     ".BR florida-api ,\n"
     ".B ny-open-data\n"
     "or\n"
     ".B texas-files\n"
     "reads that service alone.",
     kEveryMode, Completes::kWords, "auto pages live florida-api ny-open-data texas-files"},
    {"--florida-api-base", "URL",
     "base URL of the Florida draw-games service (default https://apim-website-prod-eastus.azure-api.net)",
     "The base of the Florida draw-games service (default\n"
     "https://apim-website-prod-eastus.azure-api.net).",
     kEveryMode},
    {"--ny-data-base", "URL", "base URL of New York's open data (default https://data.ny.gov)",
     "The base of New York's open data (default https://data.ny.gov).", kEveryMode},
    {"--texas-base", "URL", "scheme and host of the Texas Lottery's files (default https://www.texaslottery.com)",
     "Scheme and host of the Texas Lottery's files of winning numbers (default\n"
     "https://www.texaslottery.com; also \\fBLOTTERY_TEXAS_BASE\\fR, which \\fB\\-\\-sample\\fR wins over).",
     kEveryMode},
    {"--history",
     "SCREEN",
     "print the draws of SCREEN kept in the archive, newest first",
     "Print the draws of the game \\fISCREEN\\fR kept in the archive, newest first\n"
     "(\\fB\\-\\-from\\fR and \\fB\\-\\-to\\fR bound them).",
     kHistoryMode,
     Completes::kScreens,
     {},
     true},
    {"--stats",
     "SCREEN",
     "how often each number of SCREEN came up in the kept draws (past frequencies do not predict draws)",
     "How often each number of the game \\fISCREEN\\fR came up in the kept draws\n"
     "(\\fB\\-\\-from\\fR and \\fB\\-\\-to\\fR bound them). Past frequencies do not predict draws.",
     kStatsMode,
     Completes::kScreens,
     {},
     true},
    {"--sync",
     "",
     "fill the archive with the data services' whole history (of the SCREENs named)",
     "Fill the archive with the data services' whole history of every game, or of\n"
     "the \\fISCREEN\\fRs named; a later sync reads only what is new.",
     kSyncMode,
     Completes::kNothing,
     {},
     true},
    {"--from", "DATE", "--history, --stats, --ticket, --save-ticket: from this day on (YYYY-MM-DD, included)",
     "With \\fB\\-\\-history\\fR, \\fB\\-\\-stats\\fR, \\fB\\-\\-ticket\\fR and \\fB\\-\\-save\\-ticket\\fR:\n"
     "from this day on (YYYY-MM-DD, included).",
     kHistoryMode | kStatsMode | kTicketMode | kSaveTicketMode},
    {"--to", "DATE", "--history, --stats, --ticket, --save-ticket: up to this day (YYYY-MM-DD, included)",
     "With \\fB\\-\\-history\\fR, \\fB\\-\\-stats\\fR, \\fB\\-\\-ticket\\fR and \\fB\\-\\-save\\-ticket\\fR:\n"
     "up to this day (YYYY-MM-DD, included).",
     kHistoryMode | kStatsMode | kTicketMode | kSaveTicketMode},
    {"--since", "DATE", "--sync: only the draws from this day on (YYYY-MM-DD)",
     "With \\fB\\-\\-sync\\fR: only the draws from this day on (YYYY-MM-DD).", kSyncMode},
    {"--archive", "PATH", "the archive of draws (default $XDG_DATA_HOME/lottery/draws.sqlite3)",
     "The archive of draws, an SQLite file (default\n"
     "\\fI$XDG_DATA_HOME/lottery/draws.sqlite3\\fR, else\n"
     "\\fI~/.local/share/lottery/draws.sqlite3\\fR). Its folder must exist.",
     kEveryMode, Completes::kFiles},
    {"--no-archive", "", "keep no draws in the archive",
     "Keep no draws in the archive (not with the archive's own commands).",
     kScreenMode | kCheckMode | kServeMode | kTicketModes},  // the archive's commands need it
    {"--ticket",
     "NUMBERS",
     "check a ticket's numbers against the game's draws (SCREEN)",
     "Check a ticket against the game's latest draw (or those of \\fB\\-\\-date\\fR,\n"
     "\\fB\\-\\-from\\fR and \\fB\\-\\-to\\fR, \\fB\\-\\-draws\\fR \\fIN\\fR; \\fB\\-\\-time\\fR\n"
     "midday or evening): the numbers matched, the prize tier and the prize, from the\n"
     "draw's own prize row or the game's set prize, never guessed. NUMBERS are\n"
     "separated by spaces, commas or dashes, the extra ball after \"+\", Jackpot\n"
     "Triple Play's lines by \"/\", Pick digits as \"4 0 7\" or \"407\". Exit status 0\n"
     "when it won, 1 when not, 2 for a ticket that cannot exist, 3 when no checked\n"
     "draw is known yet.",
     kTicketMode,
     Completes::kNothing,
     {},
     true},
    {"--save-ticket",
     "NUMBERS",
     "keep a ticket's numbers; every run of its game checks them",
     "Keep a ticket in the archive (\\fB\\-\\-label\\fR, and the draws it covers:\n"
     "from today, or \\fB\\-\\-from\\fR, \\fB\\-\\-to\\fR, \\fB\\-\\-draws\\fR \\fIN\\fR); every\n"
     "run of its game checks it against the draws shown.",
     kSaveTicketMode,
     Completes::kNothing,
     {},
     true},
    {"--tickets",
     "",
     "the saved tickets and how each did",
     "List the saved tickets and how each did.",
     kTicketsMode,
     Completes::kNothing,
     {},
     true},
    {"--new", "", "--tickets: only prizes not told before (silent when none)",
     "With \\fB\\-\\-tickets\\fR: print only prizes not told before (nothing when none).", kTicketsMode},
    {"--forget-ticket",
     "ID",
     "drop a saved ticket",
     "Drop the saved ticket \\fIID\\fR.",
     kForgetTicketMode,
     Completes::kNothing,
     {},
     true},
    {"--label", "TEXT", "--save-ticket: a name for the ticket",
     "With \\fB\\-\\-save\\-ticket\\fR: a name for the ticket.", kSaveTicketMode},
    {"--date", "DATE", "ticket: the draws of this day (yyyy-mm-dd)", "A ticket's draws of this day (YYYY-MM-DD).",
     kTicketMode | kSaveTicketMode},
    {"--draws", "N", "ticket: the newest N draws", "A ticket's newest \\fIN\\fR draws.", kTicketMode | kSaveTicketMode},
    {"--time", "TIME", "ticket: midday or evening (two-draw games; Texas's Pick 3: morning, day, evening or night)",
     "A ticket's draw of the day: midday or evening (the games drawn twice a day);\n"
     "morning, day, evening or night for Texas's Pick 3.",
     kTicketMode | kSaveTicketMode, Completes::kWords, "midday evening morning day night"},
    {"--multiplier", "N", "ticket: the multiplier printed on it (2, 3, 4, 5, 10)",
     "The multiplier printed on the ticket (Florida Lotto since 8 Oct 2020, Mega\n"
     "Millions since 8 Apr 2025).",
     kTicketMode | kSaveTicketMode, Completes::kWords, "2 3 4 5 10"},
    {"--power-play", "", "ticket: Powerball's Power Play", "A ticket with Powerball's Power Play.",
     kTicketMode | kSaveTicketMode},
    {"--megaplier", "", "ticket: Mega Millions' Megaplier (before 8 Apr 2025)",
     "A ticket with Mega Millions' Megaplier (before 8 Apr 2025).", kTicketMode | kSaveTicketMode},
    {"--xtra", "", "ticket: Florida Lotto's XTRA (before 8 Oct 2020)",
     "A ticket with Florida Lotto's XTRA (before 8 Oct 2020).", kTicketMode | kSaveTicketMode},
    {"--double-play", "", "ticket: the Double Play drawing too",
     "A ticket in the Double Play drawing too (the kept Double Play draw of the\n"
     "date, by its own chart).",
     kTicketMode | kSaveTicketMode},
    {"--combo", "", "ticket: Jackpot Triple Play's Combo", "A ticket with Jackpot Triple Play's Combo.",
     kTicketMode | kSaveTicketMode},
    {"--play", "KIND", "ticket, Pick: straight, box, straight-box, combo, front-pair, mid-pair, back-pair",
     "A Pick ticket's play: straight, box, straight\\-box, combo, front\\-pair,\n"
     "mid\\-pair or back\\-pair.",
     kTicketMode | kSaveTicketMode, Completes::kWords, kPickPlays},
    {"--amount", "DOLLARS", "ticket, Pick: the amount played, 0.50 or 1 (default 1)",
     "A Pick ticket's amount played: 0.50 or 1 (default 1).", kTicketMode | kSaveTicketMode, Completes::kWords,
     "0.50 1"},
    {"--fireball", "", "ticket, Pick: the Fireball was played", "A Pick ticket with the Fireball played.",
     kTicketMode | kSaveTicketMode},
};

// `text` with every "-" written as roff's "\-".
std::string RoffDashes(std::string_view text) {
  // Each dash grows to two characters, so "--ca-file" comes out as "\-\-ca\-file". Only plain text
  // such as a flag's name or value may pass through: the man strings are roff already, and a "\-"
  // in them would turn into "\\-", an escaped backslash and a bare dash.
  std::string out;
  for (char c : text) {
    // Roff may set a bare dash as a typographic hyphen, and a flag copied from the page would then
    // not be the one the program knows.
    if (c == '-') out += "\\-";
    else out += c;
  }
  return out;
}

}  // namespace

// The span views the static table and copies nothing, so it and the string_views in its rows stay
// valid for the whole run.
std::span<const Flag> Flags() { return kFlags; }

std::string_view ModeFlag(Mode mode) {
  // Both tests matter. The whole of `modes` is compared, not one bit, so a mode's own flag must
  // list exactly that mode or it is not found. chooses_mode keeps out flags that merely belong to
  // a single mode: without it kScreenMode would give "--prefs", the first row whose modes are
  // kScreenMode alone.
  for (const Flag& f : kFlags)
    if (f.chooses_mode && f.modes == mode) return f.name;
  // Reached for kScreenMode, which no row chooses. The caller gets an empty view and has to allow
  // for it before putting the name into a message.
  return {};
}

// Each row becomes a tag line, with the name in bold and the value in italics, followed by its
// paragraph. No section heading is written, so the page that takes this text must supply it.
std::string ManOptions() {
  std::string text;
  for (const Flag& f : kFlags) {
    // Roff takes the line right after .TP as the tag and the rest as the indented body, so name
    // and value have to stay on one line. The closing \fR stops the bold from running on into the
    // value.
    text += ".TP\n\\fB" + RoffDashes(f.name) + "\\fR";
    // An opening bracket marks a value that may be left out. For "[ADDR]", six characters long,
    // substr(1, 4) gives ADDR, and the brackets are written again outside the italics. The closing
    // bracket is assumed, not tested, so a value that starts with one must end with one. A switch
    // has an empty value and adds nothing.
    if (f.value.starts_with('[')) text += " [\\fI" + RoffDashes(f.value.substr(1, f.value.size() - 2)) + "\\fR]";
    else if (!f.value.empty()) text += " \\fI" + RoffDashes(f.value) + "\\fR";
    // The paragraph skips RoffDashes because it is roff already and may hold macros, as --source's
    // does with .B. The newline after it puts the next row's .TP at the start of a line, the place
    // where roff recognises a request.
    text += "\n" + std::string(f.man) + "\n";
  }
  return text;
}

// Writes the branches that complete the word after a flag. Flags that behave alike share one
// branch, so their names are gathered first and written after the loop; word lists differ from
// flag to flag, so those get a branch each. The script around these lines must define
// _lottery_words, $screens and $cur.
std::string CompletionCases() {
  std::string screens, files, nothing, words;
  // Joins names with the "|" that separates alternatives in a bash case pattern: --screen,
  // --history and --stats become "--screen|--history|--stats". The first name gets no bar, since
  // bash rejects an empty alternative.
  const auto add = [](std::string& list, std::string_view name) {
    list += (list.empty() ? "" : "|") + std::string(name);
  };
  for (const Flag& f : kFlags) {
    // The word after a switch is not its argument, so a switch must not get a branch: one that
    // returned an empty COMPREPLY would stop completion right after --json. --serve stays in,
    // because "[ADDR]" counts as a value.
    if (f.value.empty()) continue;
    // There is no default, so a new Completes value needs a case of its own; without one its flags
    // would get no branch.
    switch (f.completes) {
      case Completes::kScreens: add(screens, f.name); break;
      case Completes::kFiles: add(files, f.name); break;
      case Completes::kNothing: add(nothing, f.name); break;
      case Completes::kWords:
        // For --state this writes: --state) _lottery_words "FL NY TX" "$cur"; return ;; The quotes
        // pass the whole list as one argument.
        words += "    " + std::string(f.name) + ") _lottery_words \"" + std::string(f.words) +
                 "\" \"$cur\"; return ;;\n";
        break;
    }
  }
  // The guards below drop a branch whose list stayed empty, because a case branch with no pattern
  // before its ")" is a syntax error in bash and would break the whole script.
  std::string text;
  if (!screens.empty()) text += "    " + screens + ") _lottery_words \"$screens\" \"$cur\"; return ;;\n";
  // Needs no guard, since an empty string adds nothing. Each row went into just one list, so the
  // order of the branches does not affect which one matches.
  text += words;
  // The "--" ends compgen's options, so a half-typed name that starts with a dash is still taken
  // as a prefix to complete.
  if (!files.empty()) text += "    " + files + ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
  // Covers values the person has to type, such as --timeout's seconds. The empty COMPREPLY offers
  // nothing, and the return keeps completion from going on as if the flag took no value.
  if (!nothing.empty()) text += "    " + nothing + ") COMPREPLY=(); return ;;\n";
  return text;
}

// Gives the names on one line with single spaces between them: "--help --version --screen" and so
// on. Unlike CompletionCases it keeps the switches, because here the flag itself is the word being
// completed. A name must hold no space.
std::string CompletionFlags() {
  std::string text;
  for (const Flag& f : kFlags) text += (text.empty() ? "" : " ") + std::string(f.name);
  return text;
}

}  // namespace cli
