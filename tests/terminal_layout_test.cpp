// How the interactive front end lays a screen out in windows 30, 40 and 60
// columns wide, read back from tmux: tables one line per row in a phone
// column, the scroll marks in a column of their own, the hint only naming
// keys that do something, the banner wrapped (and in ASCII without UTF-8),
// the terminal's own colours, the menu's cursor kept after backing out.

// g++ 12 warns inside <regex> when built with the sanitizers (a false
// positive about std::function members of its matcher states).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/text.h"
#include "tests/support/refused_port.h"
#include "tests/support/screen_run.h"
#include "tests/support/tmux.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::ShellQuote;
using testing_support::Tmux;

std::vector<std::string> Lines(const std::string& screen) {
  std::vector<std::string> out;
  std::istringstream in(screen);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

bool AnyLineMatches(const std::string& screen, const std::string& pattern) {
  const std::regex re(pattern);
  for (const auto& l : Lines(screen))
    if (std::regex_search(l, re)) return true;
  return false;
}

// The program on the sample site in a window `cols` x `rows` (ncurses takes
// the size from COLUMNS and LINES), with a confirmed store of its own.
class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Tmux::Available()) GTEST_SKIP() << "tmux is not installed";
    dir_ = fs::temp_directory_path() / ("lottery-layout-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    std::ofstream(dir_ / "prefs.json") << "{\"FirstOpen\": 1}\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  bool Start(Tmux& tmux, int cols, int rows, const std::string& args, const std::string& locale = "LC_CTYPE=C.UTF-8") {
    return tmux.Start(locale + " COLUMNS=" + std::to_string(cols) + " LINES=" + std::to_string(rows) + " exec " +
                          ShellQuote(LOTTERY_BINARY) + " --sample --prefs " +
                          ShellQuote((dir_ / "prefs.json").string()) + " " + args + " 2>/dev/null",
                      std::max(cols, 60), std::max(rows, 40));
  }

  fs::path dir_;
};

TEST_F(Layout, TablesKeepOneLinePerRowAndTheSunAndMoonAt30To60Columns) {
  for (int cols : {30, 40, 60}) {
    SCOPED_TRACE(std::to_string(cols) + " columns");
    Tmux pick;
    ASSERT_TRUE(Start(pick, cols, 40, "--screen Pick5"));
    ASSERT_TRUE(pick.Shows("Past draws")) << pick.Screen();
    const std::string screen = pick.Screen();
    EXPECT_THAT(screen, HasSubstr("☾"));
    EXPECT_THAT(screen, HasSubstr("☀"));
    // Each past day on one line, both draws' digits spaced.
    EXPECT_TRUE(AnyLineMatches(screen, "Dec 21(, 2026)? +1 3 5 8 2 +7 1 3 4 1")) << screen;
    EXPECT_TRUE(AnyLineMatches(screen, "Date +Midday +Evening")) << screen;
    if (cols >= 40) {
      EXPECT_TRUE(AnyLineMatches(screen, "Draw +Numbers +Prize +Winners")) << screen;
      EXPECT_TRUE(AnyLineMatches(screen, "☾ (Evening +)?1 6 9 4 2 +\\$50,000 +37")) << screen;
    } else {
      EXPECT_TRUE(AnyLineMatches(screen, "\\$50,000 +37 winners")) << screen;
    }

    Tmux jtp;
    ASSERT_TRUE(Start(jtp, cols, 40, "--screen JackpotTriplePlay"));
    ASSERT_TRUE(jtp.Shows("Prizes")) << jtp.Screen();
    const std::string prizes = jtp.Screen();
    EXPECT_THAT(prizes, Not(HasSubstr("of-6 3-")));
    if (cols >= 40) {
      EXPECT_TRUE(AnyLineMatches(prizes, "5-of-6 \\+ 4-of-6 +1 +\\$2,150\\.00")) << prizes;
      EXPECT_TRUE(AnyLineMatches(prizes, "3-of-6 +11,348 +\\$5\\.00")) << prizes;
    }
  }
}

TEST_F(Layout, TheServiceRoadKeepsAPickDayAndAPrizeRowOnOneLineAt30To100Columns) {
  struct Pick {
    std::string screen, midday, evening;  // Dec 21's draws in the sample
  };
  const std::vector<Pick> picks{
      {"Pick3", "0 1 2", "7 0 7"}, {"Pick4", "4 7 2 8", "8 0 7 5"}, {"Pick5", "1 3 5 8 2", "7 1 3 4 1"}};
  struct Window {
    int cols;
    std::optional<Pick> pick;  // none: Jackpot Triple Play
    std::unique_ptr<Tmux> tmux = std::make_unique<Tmux>();
  };
  // Every window at once; each then waits for its own screen.
  std::vector<Window> windows;
  for (int cols : {30, 40, 100}) {
    for (const Pick& p : picks) windows.push_back({cols, p});
    windows.push_back({cols, std::nullopt});
  }
  for (Window& w : windows)
    ASSERT_TRUE(Start(*w.tmux, w.cols, 40,
                      "--source live --screen " + (w.pick ? w.pick->screen : std::string("JackpotTriplePlay"))));
  for (Window& w : windows) {
    SCOPED_TRACE((w.pick ? w.pick->screen : "JackpotTriplePlay") + " at " + std::to_string(w.cols) + " columns");
    ASSERT_TRUE(w.tmux->Shows(w.pick ? "From the Florida Lottery's" : "Past draws")) << w.tmux->Screen();
    const std::string screen = engine::text::ReplaceAll(w.tmux->Screen(), "│", " ");
    if (!w.pick) {
      if (w.cols >= 40) {
        EXPECT_TRUE(AnyLineMatches(screen, "3-of-6 \\+ 3-of-6 \\+ 3-of-6 +18 +\\$15\\.00")) << screen;
      }
      continue;
    }
    // No digits, Fireball or time of day left on a line of their own.
    EXPECT_FALSE(AnyLineMatches(screen, "^ *(Evening|Fireball|[0-9]) *$")) << screen;
    const std::string fireball = " +(Fireball |F)[0-9]";
    if (w.pick->screen == "Pick3" || w.cols >= 40) {
      EXPECT_TRUE(AnyLineMatches(screen, "Date +Midday +Evening *$")) << screen;
      EXPECT_TRUE(AnyLineMatches(
          screen, "Dec 21(, 2026)? +" + w.pick->midday + fireball + " +" + w.pick->evening + fireball + " *$"))
          << screen;
    } else {
      EXPECT_TRUE(AnyLineMatches(screen, "Date +Draw +Numbers *$")) << screen;
      EXPECT_TRUE(AnyLineMatches(screen, "Dec 21 +☾ +" + w.pick->evening + " F[0-9] *$")) << screen;
      EXPECT_TRUE(AnyLineMatches(screen, "^ +☀ +" + w.pick->midday + " F[0-9] *$")) << screen;
    }
    if (screen.find(" F8") != std::string::npos) {
      EXPECT_THAT(screen, HasSubstr("F = Fireball"));
    }
  }
}

TEST_F(Layout, MyNumbersRowsLineUpTheNumbersOfEachDraw) {
  const std::string archive = (dir_ / "draws.sqlite3").string();
  ASSERT_EQ(testing_support::RunProgram(
                {"--sample", "--save-ticket", "3 15 20 22 1 2", "lotto", "--from", "2026-12-01", "--archive", archive})
                .status,
            0);
  Tmux tmux;
  ASSERT_TRUE(Start(tmux, 40, 40, "--source pages --archive " + ShellQuote(archive) + " --screen Lotto"));
  ASSERT_TRUE(tmux.Shows("Past draws")) << tmux.Screen();
  tmux.Keys("End");
  ASSERT_TRUE(tmux.Shows("My numbers 3 15 20 22 1 2")) << tmux.Screen();
  // The draws' rows: a date of 16 or 17 columns, then the numbers, the
  // first of them ending in the same column in every row.
  const std::regex row("^ (Sat|Wed), Dec [0-9]+, 2026 +[0-9]+");
  std::vector<std::string> rows;
  std::vector<std::size_t> ends;
  bool mine = false;
  for (const auto& l : Lines(tmux.Screen())) {
    mine = mine || l.find("My numbers") != std::string::npos;
    if (std::smatch m; mine && std::regex_search(l, m, row)) {
      rows.push_back(l);
      ends.push_back(static_cast<std::size_t>(m.length(0)));
    }
  }
  ASSERT_EQ(rows.size(), 6u) << tmux.Screen();  // Dec 2 to Dec 19
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(ends[i], ends[0]) << rows[i] << "\n" << rows[0];
}

TEST_F(Layout, TheScrollMarkHasAColumnOfItsOwn) {
  Tmux tmux;
  ASSERT_TRUE(Start(tmux, 40, 16, "--screen PowerBall"));
  ASSERT_TRUE(tmux.Shows("Power Play")) << tmux.Screen();
  tmux.Keys("Down");
  ASSERT_TRUE(tmux.Shows("↑")) << tmux.Screen();
  for (const auto& l : Lines(tmux.Screen())) {
    if (l.find("scroll") != std::string::npos) continue;  // the hint line names the keys
    for (const char* mark : {"↑", "↓"}) {
      const std::size_t at = l.find(mark);
      if (at == std::string::npos) continue;
      ASSERT_GE(at, 2u) << l;
      EXPECT_EQ(l[at - 1], ' ') << l;  // a blank column between the text and the mark
    }
  }
  EXPECT_THAT(tmux.Screen(), HasSubstr("↑↓ scroll"));
}

TEST_F(Layout, AScreenThatCannotScrollOffersNoScrollKeys) {
  testing_support::RefusedPort dead;
  Tmux tmux;
  ASSERT_TRUE(Start(tmux, 60, 30, "--screen Lotto --source pages --florida-base " + dead.base()));
  ASSERT_TRUE(tmux.Shows("r reload")) << tmux.Screen();
  ASSERT_TRUE(tmux.Shows("Esc back · r reload")) << tmux.Screen();
  EXPECT_THAT(tmux.Screen(), Not(HasSubstr("scroll")));
  EXPECT_THAT(tmux.Screen(), Not(HasSubstr("↓")));
}

TEST_F(Layout, TheBannerWrapsInANarrowWindowAndFallsBackToAscii) {
  Tmux narrow;
  ASSERT_TRUE(Start(narrow, 30, 20, "--screen MainMenu"));
  ASSERT_TRUE(narrow.Shows("Choose a game")) << narrow.Screen();
  ASSERT_TRUE(narrow.Shows("responsibly")) << narrow.Screen();
  EXPECT_THAT(narrow.Screen(), HasSubstr("Play for fun"));

  Tmux ascii;
  ASSERT_TRUE(Start(ascii, 40, 20, "--screen MainMenu", "LC_ALL=C"));
  ASSERT_TRUE(ascii.Shows("Choose a game")) << ascii.Screen();
  ASSERT_TRUE(ascii.Shows("Play for fun - play responsibly")) << ascii.Screen();
  EXPECT_THAT(ascii.Screen(), Not(HasSubstr("?")));
}

TEST_F(Layout, TheTerminalsOwnColoursWithBoldDimAndReverse) {
  Tmux tmux;
  ASSERT_TRUE(Start(tmux, 40, 40, "--screen Pick3"));
  ASSERT_TRUE(tmux.Shows("Past draws")) << tmux.Screen();
  const std::string styled = tmux.StyledScreen();
  // No foreground or background colour but red (the extra ball, alerts):
  // white, yellow, blue, cyan, green and magenta read badly on one theme or
  // the other.
  const std::regex colour("\x1b\\[[0-9;]*\\b(3[02-7]|4[0-7])\\b[0-9;]*m");
  EXPECT_FALSE(std::regex_search(styled, colour)) << styled;
  EXPECT_THAT(styled, HasSubstr("\x1b[1m"));  // bold
  EXPECT_TRUE(styled.find("\x1b[7m") != std::string::npos || styled.find(";7m") != std::string::npos)
      << styled;  // the title bar in reverse
}

TEST_F(Layout, TheMenuKeepsItsCursorOnTheGameJustLeft) {
  Tmux tmux;
  ASSERT_TRUE(Start(tmux, 40, 30, "--screen MainMenu"));
  ASSERT_TRUE(tmux.Shows("> Powerball")) << tmux.Screen();
  tmux.Keys("Down");
  ASSERT_TRUE(tmux.Shows("> Mega Millions")) << tmux.Screen();
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.Shows("‹ Mega Millions")) << tmux.Screen();
  ASSERT_TRUE(tmux.Shows("Past draws")) << tmux.Screen();
  tmux.Keys("End");  // scrolling a game screen leaves the menu's cursor alone
  tmux.Keys("Home");
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.Shows("Choose a game")) << tmux.Screen();
  EXPECT_TRUE(tmux.Shows("> Mega Millions")) << tmux.Screen();
  tmux.Keys("Down");
  EXPECT_TRUE(tmux.Shows("> Florida Lotto")) << tmux.Screen();
}

}  // namespace
