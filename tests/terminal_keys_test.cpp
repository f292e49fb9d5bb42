// How the interactive front end is started and driven: keys in bursts, Alt
// chords and unknown sequences, the back keys, reloading, the hint line, and
// the ways out to headless output (no terminal on stdin, an unusable TERM).
// The real program in tmux on the bundled sample site.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/tmux.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing_support::Eventually;
using testing_support::ShellQuote;
using testing_support::Tmux;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class TerminalKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Tmux::Available()) GTEST_SKIP() << "tmux is not installed";
    dir_ = fs::temp_directory_path() / ("lottery-keys-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    std::ofstream(Prefs()) << "{\"FirstOpen\": 1}\n";  // the notice was confirmed
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Prefs() const { return (dir_ / "prefs.json").string(); }
  std::string Err() const { return (dir_ / "stderr").string(); }
  std::string Program(const std::string& args) const { return ShellQuote(LOTTERY_BINARY) + " --sample " + args; }
  // The program interactive, its stderr to a file.
  bool Start(const std::string& args) {
    return tmux_.Start("LC_CTYPE=C.UTF-8 exec " + Program("--prefs " + ShellQuote(Prefs()) + " " + args) + " 2>" +
                       ShellQuote(Err()));
  }
  // A shell line in the terminal that keeps the window open after the program.
  bool StartShell(const std::string& line) { return tmux_.Start(line + "; echo \"exit status $?\"; sleep 60"); }

  fs::path dir_;
  Tmux tmux_;
};

TEST_F(TerminalKeys, AltChordsAndUnknownSequencesAreNotTheBackKey) {
  ASSERT_TRUE(Start("--screen MainMenu"));
  ASSERT_TRUE(tmux_.Shows("> Powerball")) << tmux_.Screen();
  tmux_.Keys("M-x");
  tmux_.Keys("-H 1b 5b 39 39 7e");  // ESC [ 9 9 ~: no key ncurses knows
  tmux_.Keys("Down");
  ASSERT_TRUE(tmux_.Shows("> Mega Millions")) << tmux_.Screen();
  EXPECT_TRUE(tmux_.Running());
  tmux_.Keys("Escape");
  EXPECT_TRUE(tmux_.Ends()) << tmux_.Screen();
}

TEST_F(TerminalKeys, EveryKeyOfABurstCounts) {
  ASSERT_TRUE(Start("--screen MainMenu"));
  ASSERT_TRUE(tmux_.Shows("> Powerball")) << tmux_.Screen();
  tmux_.Keys("End Up Enter");                              // one write: the keys reach the program together
  ASSERT_TRUE(tmux_.Shows("‹ Pick 4")) << tmux_.Screen();  // the game's title bar
  tmux_.Keys("Escape End Enter");
  ASSERT_TRUE(tmux_.Shows("‹ Pick 5")) << tmux_.Screen();
}

TEST_F(TerminalKeys, BackspaceLeftAndQGoBackAndRReloads) {
  const std::string log = (dir_ / "log").string();
  ASSERT_TRUE(Start("--screen Lotto --log " + ShellQuote(log)));
  ASSERT_TRUE(tmux_.Shows("$2 Million")) << tmux_.Screen();
  EXPECT_THAT(tmux_.Screen(), HasSubstr("r reload"));
  tmux_.Keys("r");  // the screen opens anew: its log lines come again
  ASSERT_TRUE(Eventually([&] { return Occurrences(Slurp(log), "gameJackpot = $2 Million") == 2; })) << Slurp(log);
  tmux_.Keys("BSpace");
  ASSERT_TRUE(tmux_.Shows("Choose a game")) << tmux_.Screen();
  EXPECT_THAT(tmux_.Screen(), HasSubstr("Enter open"));
  tmux_.Keys("Enter");
  ASSERT_TRUE(tmux_.Shows("Past draws")) << tmux_.Screen();
  tmux_.Keys("Left");
  ASSERT_TRUE(tmux_.Shows("Choose a game")) << tmux_.Screen();
  tmux_.Keys("q");
  EXPECT_TRUE(tmux_.Ends()) << tmux_.Screen();
}

TEST_F(TerminalKeys, EnterSkipsTheLaunchScreen) {
  ASSERT_TRUE(Start(""));
  ASSERT_TRUE(tmux_.Shows("skip to the menu")) << tmux_.Screen();
  tmux_.Keys("Enter");
  ASSERT_TRUE(tmux_.Shows("Choose a game")) << tmux_.Screen();
  EXPECT_TRUE(tmux_.Running());  // the Enter did not reach the menu as well
}

TEST_F(TerminalKeys, WithoutATerminalOnStdinItRunsHeadless) {
  ASSERT_TRUE(StartShell(Program("--prefs " + ShellQuote(Prefs()) + " --screen MainMenu </dev/null")));
  ASSERT_TRUE(tmux_.Shows("exit status 0")) << tmux_.Screen();
  EXPECT_THAT(tmux_.Screen(), HasSubstr("Mega Millions"));
}

TEST_F(TerminalKeys, AnUnusableTermFallsBackToHeadlessWithOneLine) {
  for (const std::string term : {"dumb", "no-such-terminal"}) {
    Tmux tmux;
    ASSERT_TRUE(
        tmux.Start("TERM=" + term + " " + Program("--screen Pick3") + " 2>&1" + "; echo \"exit status $?\"; sleep 60"));
    ASSERT_TRUE(tmux.Shows("exit status 0")) << tmux.Screen();
    const std::string screen = tmux.Screen();
    EXPECT_EQ(Occurrences(screen, "lottery: TERM=" + term), 1u) << screen;
    EXPECT_THAT(screen, HasSubstr("printing the screen instead"));
    EXPECT_THAT(screen, HasSubstr("4,318 winners"));
    EXPECT_THAT(screen, ::testing::Not(HasSubstr("Error opening terminal")));
  }
}

TEST_F(TerminalKeys, ADamagedPrefsFileIsReportedOnce) {
  std::ofstream(Prefs()) << "{damaged";
  ASSERT_TRUE(Start("--screen MainMenu --verbose"));
  ASSERT_TRUE(tmux_.Shows("Before you start")) << tmux_.Screen();
  tmux_.Keys("Escape");
  ASSERT_TRUE(tmux_.Ends()) << tmux_.Screen();
  EXPECT_EQ(Occurrences(Slurp(Err()), "not a JSON object"), 1u) << Slurp(Err());
}

TEST_F(TerminalKeys, APrefsFileThatCannotBeWrittenIsReportedOnceWithItsPath) {
  const fs::path folder = dir_ / "state";
  fs::create_directories(folder);
  const std::string prefs = (folder / "prefs.json").string();
  ASSERT_TRUE(
      tmux_.Start("exec " + Program("--screen MainMenu --prefs " + ShellQuote(prefs)) + " 2>" + ShellQuote(Err())));
  ASSERT_TRUE(tmux_.Shows("Before you start")) << tmux_.Screen();
  fs::remove_all(folder);
  std::ofstream(folder.string()) << "a file where the folder was";
  tmux_.Keys("Enter");  // OK: the confirmation cannot be stored
  ASSERT_TRUE(tmux_.Hides("Before you start")) << tmux_.Screen();
  tmux_.Keys("Enter");  // opens a game; nothing more to store
  ASSERT_TRUE(tmux_.Shows("Past draws")) << tmux_.Screen();
  tmux_.Keys("Escape");
  ASSERT_TRUE(tmux_.Shows("Choose a game")) << tmux_.Screen();
  tmux_.Keys("Escape");
  ASSERT_TRUE(tmux_.Ends()) << tmux_.Screen();
  const std::string err = Slurp(Err());
  EXPECT_EQ(Occurrences(err, "cannot write it"), 1u) << err;
  EXPECT_THAT(err, HasSubstr(prefs));
}

}  // namespace
