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

std::string Quote(const std::string& s) { return testing_support::ShellQuote(s); }

TEST(TerminalEndToEnd, NoticeThenLottoAndBackThenQuit) {
  if (!Tmux::Available()) GTEST_SKIP() << "tmux is not installed";
  const auto dir = std::filesystem::temp_directory_path() / ("lottery-tui-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string prefs = (dir / "prefs.json").string();
  std::ofstream(prefs).close();  // an empty store

  Tmux tmux;
  ASSERT_TRUE(tmux.Start("LC_CTYPE=C.UTF-8 exec " + Quote(LOTTERY_BINARY) + " --sample --prefs " + Quote(prefs) +
                         " 2>" + Quote((dir / "stderr").string())));

  ASSERT_TRUE(tmux.Shows("Before you start")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("Choose a game"), std::string::npos);
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.Hides("Before you start")) << tmux.Screen();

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
  EXPECT_EQ(tmux.Screen().find("Before you start"), std::string::npos);

  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.Ends()) << tmux.Screen();

  std::ifstream in(prefs);
  const auto stored = nlohmann::json::parse(in);
  EXPECT_EQ(stored["FirstOpen"], 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
