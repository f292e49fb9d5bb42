// The interactive front end, driven through tmux: the real program on the
// bundled sample site, keys sent to it, the screen read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "app/navigation.h"
#include "tests/support/tmux.h"

namespace {

using testing_support::Tmux;

// The whole command goes to tmux as one shell line, so paths have to be quoted to stay single
// words.
std::string Quote(const std::string& s) { return testing_support::ShellQuote(s); }

TEST(TerminalEndToEnd, NoticeThenLottoAndBackThenQuit) {
  if (!Tmux::Available()) GTEST_SKIP() << "tmux is not installed";
  const auto dir = std::filesystem::temp_directory_path() / ("lottery-tui-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string prefs = (dir / "prefs.json").string();
  // With no FirstOpen stored, the notice comes up on this start.
  std::ofstream(prefs).close();  // an empty store

  Tmux tmux;
  ASSERT_TRUE(tmux.Start("LC_CTYPE=C.UTF-8 exec " + Quote(LOTTERY_BINARY) + " --sample --prefs " + Quote(prefs) +
                         " 2>" + Quote((dir / "stderr").string())));

  ASSERT_TRUE(tmux.Shows("Before you start")) << tmux.Screen();
  // The menu is already drawn while the notice is still open.
  EXPECT_NE(tmux.Screen().find("Choose a game"), std::string::npos);
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.Hides("Before you start")) << tmux.Screen();

  // The number of Down presses is Lotto's index in MainMenuGames, so the test follows a change in
  // the menu's order: as the third entry it would take two presses from the first.
  int lotto = 0;
  for (const auto& e : results::MainMenuGames()) {
    if (e.screen == "Lotto") break;
    ++lotto;
  }
  for (int i = 0; i < lotto; ++i) tmux.Keys("Down");
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.Shows("$2 Million")) << tmux.Screen();
  ASSERT_TRUE(tmux.Shows("Past draws")) << tmux.Screen();
  ASSERT_TRUE(tmux.Shows("(46)")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("Florida Lotto"), std::string::npos);

  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.Shows("Choose a game")) << tmux.Screen();
  // Once confirmed, the notice stays away when the menu is shown again.
  EXPECT_EQ(tmux.Screen().find("Before you start"), std::string::npos);

  tmux.Keys("Escape");
  // The store is read only after the program has ended, so nothing is still writing to it.
  ASSERT_TRUE(tmux.Ends()) << tmux.Screen();

  std::ifstream in(prefs);
  const auto stored = nlohmann::json::parse(in);
  // Confirming the notice with Enter turned the empty file into a JSON object with this entry.
  EXPECT_EQ(stored["FirstOpen"], 1);
  std::filesystem::remove_all(dir);
}

// Matches do not overlap, as the search goes on behind each one: "aa" is found twice in "aaaa".
// The part must not be empty, or the search would stay where it is.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// On the sample, the menu says once whose draws it shows; a game screen and
// a run on other sites say nothing of it.
TEST(TerminalEndToEnd, TheMenuSaysOnceThatItShowsTheSample) {
  if (!Tmux::Available()) GTEST_SKIP() << "tmux is not installed";
  const auto dir = std::filesystem::temp_directory_path() / ("lottery-tui-sample-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string prefs = (dir / "prefs.json").string();
  std::ofstream(prefs) << R"({"FirstOpen": 1})";
  // Both runs share these flags, so they differ only in the sites they are given.
  const std::string flags = " --screen MainMenu --no-archive --prefs " + Quote(prefs) + " 2>/dev/null";
  {
    Tmux tmux;
    ASSERT_TRUE(tmux.Start("LC_CTYPE=C.UTF-8 exec " + Quote(LOTTERY_BINARY) + " --sample" + flags));
    ASSERT_TRUE(tmux.Shows("December 2026, offline.")) << tmux.Screen();
    // One copy of the screen serves the three checks below, so they all judge the same moment.
    const std::string menu = tmux.Screen();
    EXPECT_EQ(Count(menu, "These are the bundled sample's"), 1u) << menu;
    EXPECT_EQ(Count(menu, "December 2026, offline."), 1u) << menu;
    EXPECT_NE(menu.find("Choose a game"), std::string::npos) << menu;
    tmux.Keys("Enter");  // the first game
    ASSERT_TRUE(tmux.Shows("Past draws")) << tmux.Screen();
    EXPECT_EQ(tmux.Screen().find("bundled sample"), std::string::npos) << tmux.Screen();
    tmux.Keys("Escape");
    // The line belongs to the menu, so it is back once the game is left.
    ASSERT_TRUE(tmux.Shows("December 2026, offline.")) << tmux.Screen();
    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.Ends()) << tmux.Screen();
  }
  {
    Tmux tmux;
    // Without --sample and with loopback addresses as bases, the run leaves the sample and asks
    // nothing of outside sites.
    ASSERT_TRUE(tmux.Start("LC_CTYPE=C.UTF-8 exec " + Quote(LOTTERY_BINARY) +
                           " --florida-base http://127.0.0.1:9 --illinois-base http://127.0.0.1:9" + flags));
    ASSERT_TRUE(tmux.Shows("Choose a game")) << tmux.Screen();
    // The absence is checked only after the menu has appeared, since a screen still blank would
    // pass as well.
    EXPECT_EQ(tmux.Screen().find("bundled sample"), std::string::npos) << tmux.Screen();
    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.Ends()) << tmux.Screen();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
