// New York's and Texas's own games end to end: the real program against the
// sample world (--sample), on every road and into the archive.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "results/games.h"
#include "tests/support/screen_run.h"
#include "tests/support/temp_dir.h"

namespace {

using Json = nlohmann::json;
using testing_support::RunProgram;
using testing_support::TempDir;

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
    const auto run = RunProgram({"--sample", "--headless", "--json", "--no-archive", "--screen", std::string(g.screen)});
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
  const auto run = RunProgram({"--sample", "--headless", "--json", "--no-archive", "--source", "pages", "--screen", "take5"});
  EXPECT_EQ(run.status, 1) << run.err;
  const Json m = Json::parse(run.out)["results"];
  EXPECT_EQ(m["status"], "failed");
  EXPECT_EQ(m["failure"]["reason"], "Take 5 has no pages: its draws come from New York's open data (--source live or auto)");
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

}  // namespace
