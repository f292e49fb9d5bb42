// New York's and Texas's own games end to end: the real program against the
// sample world (--sample), on every road and into the archive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "results/games.h"
#include "tests/support/screen_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux.h"

namespace {

using Json = nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::Eventually;
using testing_support::RunProgram;
using testing_support::ShellQuote;
using testing_support::TempDir;
using testing_support::Tmux;

// A day's draws of a game with times of day, latest first as the screen
// shows them: the game's times in reverse.
std::vector<std::string> LatestTimes(const results::Game& g) {
  std::vector<std::string> times;
  for (auto t = g.times.rbegin(); t != g.times.rend(); ++t) times.emplace_back(*t);
  return times;
}

TEST(OtherStates, EveryScreenReadsItsFeedFromTheSample) {
  for (const results::Game& g : results::OtherStatesGames()) {
    SCOPED_TRACE(std::string(g.screen));
    const auto run = RunProgram(
        {"--sample", "--headless", "--json", "--no-archive", "--screen", std::string(g.screen)});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json m = Json::parse(run.out)["results"];
    EXPECT_EQ(m["status"], "ok");
    EXPECT_EQ(m["state"], std::string(g.state));
    EXPECT_EQ(m["source"], g.new_york() ? "ny-open-data" : "texas-files");
    EXPECT_NE(m["note"].get<std::string>().find("no jackpot or prize amounts"), std::string::npos) << m["note"];
    EXPECT_EQ(m["note"].get<std::string>().find("a day or more behind") != std::string::npos, g.new_york());
    EXPECT_EQ(m["jackpot"], nullptr);
    ASSERT_FALSE(m["latest"].empty());
    for (const Json& d : m["latest"]) EXPECT_EQ(d["numbers"].size(), static_cast<std::size_t>(g.numbers));
    if (g.kind == results::Kind::Daily) {
      // The latest day whole, its later draws first.
      std::vector<std::string> times;
      for (const Json& d : m["latest"]) times.push_back(d["time"]);
      EXPECT_EQ(times, LatestTimes(g));
    }
    EXPECT_FALSE(m["past"].empty());
  }
}

TEST(OtherStates, UnderThePagesRoadAScreenSaysItHasNoPages) {
  const auto run = RunProgram(
      {"--sample", "--headless", "--json", "--no-archive", "--source", "pages", "--screen", "take5"});
  EXPECT_EQ(run.status, 1) << run.err;
  const Json m = Json::parse(run.out)["results"];
  EXPECT_EQ(m["status"], "failed");
  EXPECT_EQ(m["failure"]["reason"],
            "Take 5 has no pages: its draws come from New York's open data (--source live or auto)");
}

TEST(OtherStates, ATierWithoutAPublishedPrizeSaysSoOnce) {
  // The sample's Lotto Texas draw of Mon, Dec 21, 2026: 46 40 35 17 15 53.
  const auto run = RunProgram(
      {"--sample", "--no-archive", "--ticket", "46 40 35 17 15 1", "LottoTexas", "--date", "2026-12-21"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr(": 5 of 6, prize not published\n"));
  EXPECT_THAT(run.out, Not(HasSubstr("(prize not published)")));
}

TEST(OtherStates, ASyncKeepsEveryGamesHistory) {
  TempDir dir;
  const std::string path = dir / "draws.sqlite3";
  std::vector<std::string> sync = {"--sample", "--sync", "--archive", path};
  for (const results::Game& g : results::OtherStatesGames()) sync.emplace_back(g.screen);
  const auto synced = RunProgram(sync);
  ASSERT_EQ(synced.status, 0) << synced.err;
  for (const results::Game& g : results::OtherStatesGames()) {
    SCOPED_TRACE(std::string(g.screen));
    // Numbers and Win 4 share a data set: each is read whole.
    const auto run = RunProgram({"--history", std::string(g.screen), "--json", "--archive", path});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json draws = Json::parse(run.out)["draws"];
    ASSERT_GT(draws.size(), 300u);
    EXPECT_EQ(draws.front()["source"], g.new_york() ? "ny-open-data" : "texas-files");
    // The history reaches back to the sample's beginning of the game.
    EXPECT_LT(draws.back()["date_iso"].get<std::string>(), "2024-02-01");
  }
  // A second sync adds nothing: New York goes on from where it stopped,
  // Texas's files are read whole again and found kept.
  const auto again = RunProgram(sync);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find(": 0 new,"), std::string::npos) << again.out;
}

// --check --state: one state's games with the multistate ones, each game with
// no pages on its service's road alone.
TEST(OtherStates, CheckOfOneStateOpensItsGamesAndTheMultistateOnes) {
  const struct {
    const char* state;
    std::vector<std::string> screens;
  } cases[] = {
      {"ny", {"PowerBall", "MegaMillionsResults", "Cash4Life", "NewYorkLotto", "Take5", "Numbers", "Win4", "Pick10"}},
      {"TX", {"PowerBall", "MegaMillionsResults", "Cash4Life", "LottoTexas", "TexasTwoStep", "TexasPick3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    const auto run = RunProgram({"--sample", "--check", "--state", c.state, "--json", "--no-archive"});
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    std::vector<std::string> screens;
    for (const Json& m : Json::parse(run.out)) {
      screens.push_back(m["screen"]);
      EXPECT_EQ(m["status"], "ok") << m["screen"];
    }
    EXPECT_EQ(screens, c.screens);
  }
  const auto bad = RunProgram({"--check", "--state", "CA"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--state must be FL, NY or TX"), std::string::npos) << bad.err;
}

// The terminal's menu stays the main menu's; its key "o" lists the other
// states' games, under each state, and opens one.
TEST(OtherStates, TheTerminalReachesThemFromAKeyOfTheMenu) {
  if (!Tmux::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  const std::string prefs = dir / "prefs.json";
  { std::ofstream(prefs) << "{\"FirstOpen\": 1}\n"; }
  const std::string command = "LC_CTYPE=C.UTF-8 COLUMNS=70 LINES=40 exec " + ShellQuote(LOTTERY_BINARY) +
                              " --sample --no-archive --prefs " + ShellQuote(prefs) + " 2>/dev/null";
  Tmux tmux;
  ASSERT_TRUE(tmux.Start(command));
  const auto shows = [&](const std::string& text) {
    return Eventually([&] { return tmux.Screen().find(text) != std::string::npos; });
  };
  ASSERT_TRUE(shows("Choose a game")) << tmux.Screen();
  EXPECT_TRUE(shows("o states")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("Take 5"), std::string::npos) << tmux.Screen();
  tmux.Keys("o");
  ASSERT_TRUE(shows("Other states' games")) << tmux.Screen();
  EXPECT_TRUE(shows("New York")) << tmux.Screen();
  EXPECT_TRUE(shows("Texas")) << tmux.Screen();
  tmux.Keys("Down");  // Take 5, the second of New York's
  tmux.Keys("Enter");
  ASSERT_TRUE(shows("Past draws")) << tmux.Screen();
  EXPECT_TRUE(shows("New York's open data")) << tmux.Screen();
  // Back on the menu, still on the other states' list; Esc leaves the list.
  tmux.Keys("Escape");
  ASSERT_TRUE(shows("Other states' games")) << tmux.Screen();
  tmux.Keys("Escape");
  ASSERT_TRUE(shows("Choose a game")) << tmux.Screen();
  tmux.Keys("q");
  EXPECT_TRUE(Eventually([&] { return !tmux.Running(); }));
}

}  // namespace
