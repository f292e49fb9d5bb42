// Starting the program: names, values checked at the start, messages, the
// environment, signals and the exit statuses, through the real binary.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "app/navigation.h"
#include "cli/flags.h"
#include "cli/options.h"
#include "results/games.h"
#include "tests/support/loopback_site.h"
#include "tests/support/refused_port.h"
#include "tests/support/screen_run.h"

// POSIX leaves the declaration of environ to the program. StopWhileDownloading passes it to
// posix_spawn, so the child inherits this process's environment.
extern char** environ;

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::RunProgram;

// A name may match a screen's own name or its caption, whatever the case, and hyphens or missing
// spaces do not matter: "jackpot-triple-play" and "megamillions" are both found.
TEST(ScreenNames, MatchWithoutCaseAndByCaption) {
  const std::vector<std::pair<std::string, std::string>> found = {
      {"pick3", "Pick3"},
      {"Pick 3", "Pick3"},
      {"powerball", "PowerBall"},
      {"Mega Millions", "MegaMillionsResults"},
      {"megamillions", "MegaMillionsResults"},
      {"MEGAMILLIONSRESULTS", "MegaMillionsResults"},
      {"florida lotto", "Lotto"},
      {"lotto", "Lotto"},
      {"mainmenu", "MainMenu"},
      {"launch", "Launch"},
      {"jackpot-triple-play", "JackpotTriplePlay"},
  };
  for (const auto& [name, screen] : found) EXPECT_EQ(app::FindScreen(name), screen) << name;
  // The whole name has to match. "florida lotto" is found above, but "Florida" alone is not, nor
  // is "Lotto!" with a stray mark, and a blank name finds nothing.
  for (const char* name : {"", " ", "Pick6", "Lotto!", "Florida"})
    EXPECT_EQ(app::FindScreen(name), std::nullopt) << name;
}

TEST(CommandLine, ValuesThatWouldFailLaterAreRefusedAtTheStart) {
  const std::string dir = ::testing::TempDir() + "/lottery-cli-values";
  std::filesystem::create_directories(dir);
  // This makes an empty ordinary file, so that dir + "/file/prefs.json" has a parent that exists
  // but is no folder.
  std::ofstream(dir + "/file").close();
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--screen", ""}, "--screen needs a screen name"},
      {{"--florida-base", "http://127.0.0.1:0"}, "--florida-base"},
      {{"--illinois-base", "https://example.org:65536"}, "--illinois-base"},
      {{"--ca-file", dir + "/no-such.pem"}, "--ca-file"},
      {{"--ca-file", dir}, "--ca-file"},
      {{"--prefs", dir}, "is a folder"},
      {{"--prefs", dir + "/file/prefs.json"}, "cannot be created"},
      {{"--http-timeout", "0.0004"}, "--http-timeout"},
      {{"lottto"}, "did you mean Lotto?"},
      {{"pick3", "pick4"}, "one screen name at most"},
      {{"--screen", "Lotto", "pick3"}, "disagree"},
  };
  for (const auto& [args, message] : cases) {
    // The table's entry is const, so the flag is added to a copy. It goes last, which keeps each
    // value of the case next to its own flag.
    auto run_args = args;
    run_args.push_back("--headless");
    const auto run = RunProgram(run_args);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
    EXPECT_THAT(run.err, HasSubstr(message)) << ::testing::PrintToString(args);
    // One newline in stderr means the whole refusal is a single line, with no usage text after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
  }
  std::filesystem::remove_all(dir);
}

TEST(CommandLine, ParseErrorsInPlainWordsWithASuggestion) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--samp"}, "unknown option --samp; did you mean --sample?"},
      {{"--sampel"}, "unknown option --sampel; did you mean --sample?"},
      {{"--screen", "Lotto", "--screen", "Pick3"}, "--screen was given twice"},
      {{"--timeout", "soon"}, "--timeout needs a number, not \"soon\""},
      {{"--zzzzzz"}, "unknown option --zzzzzz (see --help)"},
  };
  for (const auto& [args, message] : cases) {
    const auto run = RunProgram(args);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
    // The program's prefix is joined to the message here, so the message has to follow "lottery: "
    // directly and not merely appear somewhere in stderr.
    EXPECT_THAT(run.err, HasSubstr("lottery: " + message)) << ::testing::PrintToString(args);
  }
}

TEST(CommandLine, VersionAndHelp) {
  const auto version = RunProgram({"--version"});
  EXPECT_EQ(version.status, 0);
  // LOTTERY_VERSION is a string literal from the build; the compiler joins it to "lottery "
  // because the two stand side by side.
  EXPECT_THAT(version.out, ::testing::StartsWith("lottery " LOTTERY_VERSION));
  // The commit is expected only when the source folder is a git checkout. A copy of the sources
  // without .git has none to show, and the version alone is enough there.
  if (std::filesystem::exists(LOTTERY_SOURCE_DIR "/.git")) {
    EXPECT_THAT(version.out, ::testing::ContainsRegex("\\(commit [0-9a-f]{12}"));
  }

  const auto help = RunProgram({"--help"});
  EXPECT_EQ(help.status, 0);
  // The list comes from ScreenNames, so a newly added screen must turn up in the help text without
  // a change to this test.
  for (const std::string& screen : app::ScreenNames()) EXPECT_THAT(help.out, HasSubstr(screen));
  for (const char* text : {"LOTTERY_FLORIDA_BASE", "LOTTERY_ILLINOIS_BASE", "LOTTERY_CA_FILE", "LOTTERY_PREFS",
                           "http://www.flalottery.com", "https://www.illinoislottery.com",
                           "Exit status:", "Examples:", "130", "--timeout"})
    EXPECT_THAT(help.out, HasSubstr(text));
}

TEST(CommandLine, AScreenNameAsTheArgumentInAnyCase) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"pick3"}, {"PICK 3"}, {"--screen", "pick3", "Pick3"}}) {
    // The third case names the screen twice, as "pick3" by flag and "Pick3" by argument. They
    // agree once case is ignored, so the run is accepted, whereas "--screen Lotto pick3" is
    // refused as a disagreement.
    auto run_args = args;
    run_args.insert(run_args.end(), {"--sample", "--json"});
    const auto run = RunProgram(run_args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["screen"], "Pick3");
  }
}

TEST(CommandLine, SampleWinsOverTheBaseVariables) {
  const testing_support::RefusedPort refused;
  // Every variable points at a port that refuses connections, so a download from any of them would
  // fail. Getting the sample's jackpot shows that --sample put its own bases in their place.
  const auto run = RunProgram({"--sample", "--screen", "Lotto", "--json"},
                              {"LOTTERY_FLORIDA_BASE=" + refused.base(), "LOTTERY_ILLINOIS_BASE=" + refused.base(),
                               "LOTTERY_FLORIDA_API_BASE=" + refused.base(), "LOTTERY_NY_DATA_BASE=" + refused.base()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out)["labels"]["GameJackpotObj"], "$2 Million");
  // The same is checked for a multistate game, with the Illinois base as the one that would fail.
  const auto multistate = RunProgram({"--sample", "--screen", "PowerBall"},
                                     {"LOTTERY_ILLINOIS_BASE=" + refused.base()});
  EXPECT_EQ(multistate.status, 0) << multistate.err;

  // A bad value of a variable names the variable.
  const auto bad = RunProgram({"--screen", "Lotto"}, {"LOTTERY_ILLINOIS_BASE=nonsense"});
  EXPECT_EQ(bad.status, 2);
  // The message has to name the variable, since the person typed no flag that could be looked for
  // in the command.
  EXPECT_THAT(bad.err, HasSubstr("LOTTERY_ILLINOIS_BASE"));
}

TEST(CommandLine, TheSchemeOfABaseInAnyCase) {
  testing_support::LoopbackSite site;  // every page a 404: the request arrived
  // The address is put together by hand because the scheme must be in capitals, which site.base()
  // does not give.
  const std::string upper = "HTTP://127.0.0.1:" + std::to_string(site.port());
  const auto run = RunProgram({"--screen", "Lotto", "--verbose", "--florida-base", upper});
  EXPECT_EQ(run.status, 1);
  // The failure is reported under site.base(), not under the capitals that were passed in. An HTTP
  // status in it also proves that the request reached the server and was answered.
  EXPECT_THAT(run.err, HasSubstr(site.base() + "/lotto: HTTP error status"));
}

TEST(CommandLine, TimeOutWithOnlyATimerLeftIsNoFailure) {
  // The launch screen waits on its delayed call alone: nothing was unfinished.
  const auto run = RunProgram({"--screen", "Launch", "--timeout", "0.2", "--sample", "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out)["screen"], "Launch");
}

TEST(CommandLine, TimeOutMessageGivesTheSecondsAsWritten) {
  testing_support::LoopbackSite site;
  std::atomic<bool> release{false};
  site.Handle("/lotto", [&](const httplib::Request&, httplib::Response& res) {
    // The reply is held for at most 200 x 10 ms = 2 s, well past the 0.5 s limit, so the program
    // gives up first. Setting release ends the wait early, which lets the server finish soon after
    // the run.
    for (int i = 0; i < 200 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.set_content("late", "text/html");
  });
  const auto run = RunProgram({"--screen", "Lotto", "--timeout", "0.5", "--verbose", "--florida-base", site.base()});
  release = true;
  EXPECT_EQ(run.status, 3);
  // The number has to read 0.5, as it was typed, and the newline after it pins the end of the
  // message.
  EXPECT_THAT(run.err, HasSubstr("gave up waiting after 0.5 s\n"));
}

// Flags that mean nothing together, or in the mode given, are refused with
// one line naming both; so are values a run would trip over later. Each
// case: the arguments, the environment, the line's text.
TEST(CommandLine, CombinationsThatCannotMeanAnythingAreRefused) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--serve", "--json", "lotto"}, {}, "--json cannot be used with --serve"},
      {{"--serve", "127.0.0.1:0", "lotto"}, {}, "a screen name (\"lotto\") cannot be used with --serve"},
      {{"--serve", "--screen", "Lotto"}, {}, "--screen cannot be used with --serve"},
      {{"--serve", "--check"}, {}, "--check cannot be used with --serve"},
      {{"--check", "--serve"}, {}, "--check cannot be used with --serve"},
      {{"--serve", "--quiet"}, {}, "--quiet cannot be used with --serve"},
      {{"--serve", "--verbose"}, {}, "--verbose cannot be used with --serve"},
      {{"--serve", "--prefs", "/tmp/p.json"}, {}, "--prefs cannot be used with --serve"},
      {{"--cache-seconds", "5", "lotto"}, {}, "--cache-seconds needs --serve"},
      {{"--check", "--cache-seconds", "5"}, {}, "--cache-seconds cannot be used with --check"},
      {{"--check", "--log", "/tmp/log.txt"}, {}, "--log cannot be used with --check"},
      {{"--check", "--prefs", "/tmp/p.json"}, {}, "--prefs cannot be used with --check"},
      {{"--source", "bogus", "lotto"}, {}, "--source must be auto, pages or live, not \"bogus\""},
      {{"lotto"}, {"LOTTERY_SOURCE=Bogus"}, "LOTTERY_SOURCE must be auto, pages or live, not \"Bogus\""},
      {{"--prefs", "", "lotto"}, {}, "--prefs needs a file name"},
      {{"--prefs", "/nonexistent-dir/sub/prefs.json", "lotto"},
       {},
       "--prefs: /nonexistent-dir/sub/prefs.json cannot be created: there is no folder /nonexistent-dir/sub"},
      {{"--prefs", "/proc/nope/prefs.json", "lotto"}, {}, "there is no folder /proc/nope"},
      {{"--prefs", "/proc/prefs.json", "lotto"}, {}, "/proc/prefs.json cannot be created in /proc ("},
      {{"lotto"}, {"LOTTERY_PREFS=/nonexistent-dir/prefs.json"}, "LOTTERY_PREFS: /nonexistent-dir/prefs.json"},
      // The archive's folder is there already, as the prefs' must be.
      {{"--archive", "/nonexistent-dir/sub/draws.sqlite3", "lotto"},
       {},
       "--archive: /nonexistent-dir/sub/draws.sqlite3 cannot be created: there is no folder /nonexistent-dir/sub"},
      {{"--history", "lotto"},
       {"LOTTERY_ARCHIVE=/nonexistent-dir/draws.sqlite3"},
       "LOTTERY_ARCHIVE: /nonexistent-dir/draws.sqlite3 cannot be created"},
      {{"--archive", "/nonexistent-dir/draws.sqlite3", "--sync"}, {}, "there is no folder /nonexistent-dir"},
      {{"--no-archive", "--archive", "/tmp/draws.sqlite3", "lotto"}, {}, "--no-archive and --archive: give one"},
      {{"--history", "--json"}, {}, "--history needs a game's screen name"},
      {{"--stats", "--from", "2026-01-01"}, {}, "--stats needs a game's screen name"},
      // Whole numbers: decimal digits only, the whole value, in range.
      {{"--forget-ticket", "0x0a"}, {}, "--forget-ticket needs a whole number, not \"0x0a\""},
      {{"--forget-ticket", " 2"}, {}, "--forget-ticket needs a whole number, not \" 2\""},
      {{"--forget-ticket", "2 "}, {}, "--forget-ticket needs a whole number, not \"2 \""},
      {{"--forget-ticket", "99999999999999999999"},
       {},
       "--forget-ticket 99999999999999999999 is out of range (1 to 9223372036854775807)"},
      {{"--forget-ticket", "0"}, {}, "--forget-ticket 0 is out of range"},
      {{"--ticket", "4 0 7", "pick3", "--draws", "1e3"}, {}, "--draws needs a whole number, not \"1e3\""},
      {{"--ticket", "4 0 7", "pick3", "--draws", "0"}, {}, "--draws must be 1 or more"},
      {{"--serve", "--cache-seconds", "5.5"}, {}, "--cache-seconds needs a whole number, not \"5.5\""},
      {{"--serve", "--cache-seconds", "-1"}, {}, "--cache-seconds must be 0 or more"},
      {{"lotto", "--timeout", "0x10"}, {}, "--timeout needs a number, not \"0x10\""},
      // A flag of one ticket command with another.
      {{"--ticket", "4 0 7", "pick3", "--label", "mine"}, {}, "--label cannot be used with --ticket"},
      {{"--tickets", "--from", "2026-01-01"}, {}, "--from cannot be used with --tickets"},
  };
  // Each case runs the real program once. The label holds both the arguments and the environment,
  // since some cases differ from a valid command only by a variable.
  for (const auto& c : cases) {
    const auto run = RunProgram(c.args, c.env);
    const std::string what = ::testing::PrintToString(c.args) + " " + ::testing::PrintToString(c.env);
    EXPECT_EQ(run.status, 2) << what;
    EXPECT_THAT(run.err, ::testing::StartsWith("lottery: ")) << what;
    // This is a substring match because some cases give just part of the line, such as "there is
    // no folder /proc/nope". The check before it pins the start of the line.
    EXPECT_THAT(run.err, HasSubstr(c.message)) << what;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << what << ": " << run.err;
    EXPECT_EQ(run.out, "") << what;
  }
  // Several cases name a file below this folder. A refusal must leave the disk as it was, so the
  // folder may not have been created along the way.
  EXPECT_FALSE(std::filesystem::exists("/nonexistent-dir"));
}

TEST(CommandLine, HelpSaysSampleWinsOverEveryBase) {
  const auto help = RunProgram({"--help"});
  EXPECT_EQ(help.status, 0);
  // The expected text holds a line break, so it depends on where the help wraps. Rewording or
  // refilling that paragraph means changing it here too.
  EXPECT_THAT(
      help.out,
      HasSubstr("--sample wins over all five base\nvariables: both websites, both data services and Texas's files"));
  EXPECT_THAT(help.out, HasSubstr("a flag the mode would ignore"));
}

// The program's day is named among the variables, and --sample says on which
// day it stands and that its front ends say whose draws they show.
TEST(CommandLine, HelpNamesTheProgramsDayAndWhatTheSampleShows) {
  const auto help = RunProgram({"--help"});
  EXPECT_EQ(help.status, 0);
  // The leading newline and the run of spaces tie this to the variable's own entry in the table,
  // at its column, and not to a mention elsewhere.
  EXPECT_THAT(help.out, HasSubstr("\n  LOTTERY_TODAY             the program's day, YYYY-MM-DD, in place of today's"));
  std::ifstream man_in(LOTTERY_MAN_PAGE);
  ASSERT_TRUE(man_in);
  std::string man((std::istreambuf_iterator<char>(man_in)), {});
  // A man page writes a hyphen as a backslash and a hyphen. Erasing the backslash turns \-\-sample
  // into --sample, so the searches below can use the flags as they are typed. After each erase the
  // search goes on from the same place, where the hyphen now stands.
  for (auto at = man.find("\\-"); at != std::string::npos; at = man.find("\\-", at)) man.erase(at, 1);
  // The newline and the bold mark in front match the flag's own entry in the page, not a mention
  // of --sample in running text.
  const auto sample = man.find("\n\\fB--sample");
  ASSERT_NE(sample, std::string::npos);
  // The entry runs to the next .TP, which starts another one. With none left, find gives npos, the
  // length comes out larger than what remains, and substr simply stops at the end of the page.
  const std::string paragraph = man.substr(sample, man.find("\n.TP", sample) - sample);
  EXPECT_THAT(paragraph, HasSubstr("sample world's day, 2026-12-23"));
  EXPECT_THAT(paragraph, HasSubstr("bundled sample's draws of\nDecember 2026, offline."));
  EXPECT_THAT(man, HasSubstr(".B LOTTERY_TODAY"));
}

TEST(CommandLine, SourceValuesInAnyCase) {
  for (const std::vector<std::string>& source : {std::vector<std::string>{"--source", "LIVE"}, {"--source", "Live"}}) {
    auto args = source;
    args.insert(args.end(), {"--sample", "--screen", "Pick3", "--json"});
    const auto run = RunProgram(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // The value in capitals has to choose the live source and not merely be accepted, so the test
    // reads which source the results came from.
    EXPECT_EQ(nlohmann::json::parse(run.out)["results"]["source"], "florida-api");
  }
  const auto env = RunProgram({"--sample", "--screen", "Pick3", "--json"}, {"LOTTERY_SOURCE=LIVE"});
  ASSERT_EQ(env.status, 0) << env.err;
  EXPECT_EQ(nlohmann::json::parse(env.out)["results"]["source"], "florida-api");
}

// --quiet means one thing wherever it is accepted: only what is wrong is
// printed beside the output asked for, nothing when all is well.
TEST(CommandLine, QuietCheckWithJsonPrintsOnlyTheScreensNotOk) {
  const testing_support::RefusedPort refused;
  const auto all_ok = RunProgram({"--check", "--json", "--quiet", "--sample", "Lotto", "PowerBall"});
  EXPECT_EQ(all_ok.status, 0) << all_ok.err;
  // With every screen ok the output is completely empty, not even an empty JSON array. A script
  // has to allow for that before it parses.
  EXPECT_EQ(all_ok.out, "");
  // A base given as a flag holds even beside --sample, unlike a base variable. With --source
  // pages, Lotto must read from the refusing port and fails, while PowerBall still gets the sample
  // and stays ok.
  const auto one_bad = RunProgram({"--check", "--json", "--quiet", "--sample", "--source", "pages", "--florida-base",
                                   refused.base(), "Lotto", "PowerBall"});
  EXPECT_EQ(one_bad.status, 1) << one_bad.err;
  const auto json = nlohmann::json::parse(one_bad.out);
  // The count must be an ASSERT because json[0] is read next. One entry means that PowerBall,
  // which was ok, was left out.
  ASSERT_EQ(json.size(), 1u) << one_bad.out;
  EXPECT_EQ(json[0]["screen"], "Lotto");
  EXPECT_EQ(json[0]["status"], "failed");
}

TEST(CommandLine, ATimeOutSaysOnStderrWhatWasStillWaitingAndForHowLong) {
  testing_support::LoopbackSite site;
  std::atomic<bool> release{false};
  site.Handle("/lotto", [&](const httplib::Request&, httplib::Response& res) {
    // The reply is held for up to 300 x 10 ms = 3 s, ten times the 0.3 s limit of the runs below.
    for (int i = 0; i < 300 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.set_content("late", "text/html");
  });
  const std::vector<std::string> args = {"--screen", "Lotto", "--timeout",      "0.3",
                                         "--source", "pages", "--florida-base", site.base()};
  const auto run = RunProgram(args);
  EXPECT_EQ(run.status, 3);
  // The whole of stderr is compared, so the message must be one line that gives the limit, the
  // flag that set it and the address still being waited for.
  EXPECT_EQ(run.err, "lottery: Lotto: gave up after 0.3 s (--timeout), still waiting for " + site.base() + "/lotto\n");
  auto quiet_args = args;
  quiet_args.push_back("--quiet");
  const auto quiet = RunProgram(quiet_args);
  // The handler is released only after the second run. Released any earlier, that run would get
  // its page at once and would not time out.
  release = true;
  EXPECT_EQ(quiet.status, 3);
  EXPECT_EQ(quiet.err, "");

  // Only the launch screen's timer left: no failure, but a word on what the
  // printed screen is and how to get the one it opens.
  const auto launch = RunProgram({"--screen", "Launch", "--timeout", "0.2", "--sample"});
  EXPECT_EQ(launch.status, 0) << launch.err;
  // MatchesRegex has to match all of stderr. Only the time left on the timer is a pattern, since
  // it depends on how long the program took to start.
  EXPECT_THAT(launch.err,
              ::testing::MatchesRegex("lottery: Launch: printed as it stood after 0.2 s \\(--timeout\\) with "
                                      "its timer still to come, due [0-9.]+ s later; without --timeout the run "
                                      "waits for it and prints the screen it opens\n"));
}

// A number with leading zeros is decimal: ticket 10, not 8.
TEST(CommandLine, ALeadingZeroIsNoOctal) {
  const auto run = RunProgram({"--forget-ticket", "010"});
  EXPECT_EQ(run.status, 2);
  // Read as octal, 010 would be 8, so the number in the message shows how it was parsed. The test
  // counts on there being no saved ticket 10.
  EXPECT_EQ(run.err, "lottery: no saved ticket 10 (lottery --tickets lists them)\n");
}

TEST(CommandLine, WholeNumbersAreDecimalDigitsOnly) {
  const std::vector<std::pair<std::string, std::optional<long long>>> cases = {
      {"010", 10},
      {"7", 7},
      {"9223372036854775807", 9223372036854775807LL},
      {"0x0a", std::nullopt},
      {" 2", std::nullopt},
      {"2 ", std::nullopt},
      {"", std::nullopt},
      {"+2", std::nullopt},
      {"-", std::nullopt},
      {"1_000", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"0", std::nullopt},
      {"-3", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    // The range starts at 1, so "0" and "-3" are refused although they are well formed. The upper
    // end is the largest long long, which the third case must reach exactly without overflowing.
    const cli::Integer n = cli::ParseInteger(text, 1, std::numeric_limits<long long>::max());
    // An empty fault is the sign of success, and only then is the value looked at. Every refusal
    // becomes nullopt, whatever its reason.
    EXPECT_EQ(n.fault.empty() ? std::optional(n.value) : std::nullopt, expected) << '"' << text << '"';
  }
  // A number too big for long long is reported as out of range, with the caller's limits and the
  // digits as typed, not as something that is no number.
  EXPECT_EQ(cli::ParseInteger("99999999999999999999", 1, 5).fault, "99999999999999999999 is out of range (1 to 5)");
  EXPECT_EQ(cli::ParseInteger("0x0a", 1, 5).fault, "needs a whole number, not \"0x0a\"");
}

// --help, the man page and the bash completion are written from the table of
// flags: each of them has every flag, and the completion knows what follows
// each flag that takes a value.
bool HasFlag(const std::string& text, std::string_view flag) {
  // A hit inside a longer flag does not count, so the search goes on one character further.
  // Looking for --ticket, it passes over --tickets because an "s" follows, and keeps looking for a
  // place where the flag stands alone.
  for (auto at = text.find(flag); at != std::string::npos; at = text.find(flag, at + 1)) {
    // The end of the text counts as a space, so a flag that is the very last word is still found.
    const char next = at + flag.size() < text.size() ? text[at + flag.size()] : ' ';
    // isalnum is undefined for negative values, which a plain char can have in non-ASCII text;
    // hence the cast.
    if (!std::isalnum(static_cast<unsigned char>(next)) && next != '-') return true;
  }
  return false;
}

TEST(Flags, EveryFlagIsInHelpTheManPageAndTheCompletion) {
  const auto help = RunProgram({"--help"});
  ASSERT_EQ(help.status, 0);
  std::ifstream man_in(LOTTERY_MAN_PAGE), completion_in(LOTTERY_COMPLETION);
  ASSERT_TRUE(man_in && completion_in);
  std::string man((std::istreambuf_iterator<char>(man_in)), {});
  for (auto at = man.find("\\-"); at != std::string::npos; at = man.find("\\-", at)) man.erase(at, 1);
  const std::string completion((std::istreambuf_iterator<char>(completion_in)), {});
  // The flags offered, and the flags of the `case $prev in` lines.
  const auto words_at = completion.find("compgen -W \"");
  ASSERT_NE(words_at, std::string::npos);
  // The mark is 12 characters long, its opening quote included, so words_at + 12 is the first
  // character of the list. The list ends before the next quote.
  std::istringstream offered(completion.substr(words_at + 12, completion.find('"', words_at + 12) - words_at - 12));
  const std::set<std::string> words{std::istream_iterator<std::string>(offered), {}};
  std::set<std::string> cased;
  // If the completion has no such line, find gives npos and substr throws, which fails the test.
  const auto cases = completion.substr(completion.find("case $prev in"));
  std::istringstream lines(cases.substr(0, cases.find("esac")));
  for (std::string line; std::getline(lines, line);) {
    // Only lines with a closing parenthesis can hold a pattern; the others are skipped.
    if (line.find(')') == std::string::npos) continue;
    std::istringstream names(line.substr(0, line.find(')')));
    // A pattern may list several flags. From a line such as "  --log|--prefs)" this takes the text
    // before the parenthesis, splits it at the bar and drops the leading spaces, giving --log and
    // --prefs.
    for (std::string name; std::getline(names, name, '|');) cased.insert(name.substr(name.find_first_not_of(' ')));
  }
  std::size_t count = 0;
  for (const cli::Flag& f : cli::Flags()) {
    ++count;
    EXPECT_TRUE(HasFlag(help.out, f.name)) << f.name << " not in --help";
    // The newline and bold mark require an entry of the flag's own, so a mention inside another
    // flag's description is not enough.
    EXPECT_TRUE(HasFlag(man, "\n\\fB" + std::string(f.name))) << f.name << " not in the man page's OPTIONS";
    EXPECT_TRUE(words.count(std::string(f.name))) << f.name << " not offered by the completion";
    // This works both ways: a flag that takes a value must have a case, and one that takes none
    // must not have one.
    EXPECT_EQ(cased.count(std::string(f.name)), f.value.empty() ? 0u : 1u) << f.name << " in the completion's cases";
  }
  // The loop has already shown that each flag of the table is among the words. Equal sizes then
  // mean that the completion offers no word beyond them.
  EXPECT_EQ(words.size(), count);
  // The ones the man page and the completion once lacked.
  for (const char* flag : {"--history", "--stats", "--sync", "--since", "--archive", "--no-archive"})
    EXPECT_TRUE(words.count(flag)) << flag;
  // --help gives the exit statuses of every mode, not a screen's alone.
  for (const char* text : {"--check: 0 every screen ok", "--ticket: 0 it won", "--history, --stats, --sync"})
    EXPECT_THAT(help.out, HasSubstr(text));
}

// The bash completion's screens are written in by the build from the games
// table: every screen a person can name, no other.
TEST(Completion, OffersTheScreensOfTheGamesTable) {
  std::ifstream in(LOTTERY_COMPLETION);
  ASSERT_TRUE(in) << LOTTERY_COMPLETION;
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  const std::string mark = "local screens=\"";
  const auto at = text.find(mark);
  ASSERT_NE(at, std::string::npos) << text;
  const auto start = at + mark.size();
  // The names are joined with single spaces in the order of ScreenNames, and the comparison below
  // is exact, so order and spacing count as well as the names.
  std::string expected;
  for (const std::string& name : app::ScreenNames()) expected += (expected.empty() ? "" : " ") + name;
  EXPECT_EQ(text.substr(start, text.find('"', start) - start), expected);
  // This ties the list to the games table too: a game whose screen is absent from ScreenNames
  // fails here.
  for (const results::Game& g : results::Games()) EXPECT_THAT(expected, HasSubstr(std::string(g.screen)));
}

// The program started with stdout to a file, stopped by `sig` once its first
// download reached the server.
struct StoppedRun {
  bool exited = false;
  // Stays -1 if the program could not be started. For a program ended by a signal it is the
  // signal's number, negated.
  int status = -1;
  std::string out;
};

// Starts the program against a server that holds its reply, waits for the request, sends the
// signal, and collects the exit status and whatever was written to stdout.
StoppedRun StopWhileDownloading(int sig) {
  testing_support::LoopbackSite site;
  // Both are shared with the server's thread, so they are atomic: arrived tells this function that
  // the download is under way, and release lets the handler finish.
  std::atomic<bool> arrived{false}, release{false};
  site.Handle("/lotto", [&](const httplib::Request&, httplib::Response& res) {
    arrived = true;
    // The wait ends by itself after 500 x 10 ms = 5 s, so the handler cannot hold its thread for
    // good if release is never set.
    for (int i = 0; i < 500 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.set_content("late", "text/html");
  });
  // The signal's number is part of the name, so the runs for SIGINT and SIGTERM do not share a
  // file.
  const std::string out_path = ::testing::TempDir() + "/lottery-stop-" + std::to_string(sig);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Stdin reads as empty, so the child cannot wait on the terminal of the test. Stderr is not
  // redirected and goes where the test's own goes.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // argv needs pointers to writable characters, so the arguments are kept in named strings that
  // stay alive through the spawn.
  std::string binary = LOTTERY_BINARY, screen = "--screen=Lotto", base = "--florida-base=" + site.base();
  char* argv[] = {binary.data(), screen.data(), base.data(), nullptr};
  pid_t pid = 0;
  StoppedRun run;
  // posix_spawn returns the error number itself and does not report it through errno. On failure
  // the run goes back with exited still false, which the caller's first check catches.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) return run;
  posix_spawn_file_actions_destroy(&actions);
  // Waits up to 1000 x 10 ms = 10 s for the request. The signal is sent after that in either case,
  // so a program that never asks for the page does not hang the test.
  for (int i = 0; i < 1000 && !arrived; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ::kill(pid, sig);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The handler is released only once the child is gone. Until then the page is held back, so the
  // child has to end because of the signal and not because its download finished.
  release = true;
  run.exited = WIFEXITED(status);
  // WEXITSTATUS has a meaning only after a normal exit, and WTERMSIG only after a death by signal.
  // The minus sign keeps the two apart: 9 is an exit status, -9 is SIGKILL.
  run.status = run.exited ? WEXITSTATUS(status) : -WTERMSIG(status);
  std::ifstream in(out_path);
  run.out.assign(std::istreambuf_iterator<char>(in), {});
  std::filesystem::remove(out_path);
  return run;
}

TEST(CommandLine, StopSignalsExit130And143WithoutAHalfScreen) {
  // The statuses are 128 plus the signal's number, as a shell gives them: SIGINT is 2, giving 130,
  // and SIGTERM is 15, giving 143.
  for (const auto& [sig, expected] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
    const StoppedRun run = StopWhileDownloading(sig);
    // The program has to handle the signal and exit by itself. Left to the default action it would
    // die by the signal, and exited would be false.
    EXPECT_TRUE(run.exited) << "killed by signal " << -run.status;
    EXPECT_EQ(run.status, expected);
    // The screen was still waiting for its page, so nothing at all may be in the file, not even
    // the part already known.
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
