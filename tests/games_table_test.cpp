#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/games.h"
#include "results/games.h"

namespace {

TEST(GamesTable, EveryGameHasOneRowWithFactsThatFitItsKind) {
  std::set<std::string_view> screens, captions;
  std::set<int> florida_ids;
  for (const results::Game& g : results::Games()) {
    SCOPED_TRACE(std::string(g.screen));
    EXPECT_TRUE(screens.insert(g.screen).second);
    EXPECT_TRUE(captions.insert(g.caption).second);
    EXPECT_GT(g.numbers, 0);
    EXPECT_LE(g.range.low, g.range.high);
    if (g.distinct) EXPECT_GE(g.range.high - g.range.low + 1, g.numbers);
    EXPECT_NE(g.florida(), g.new_york()) << "one data service carries each game";
    if (g.florida()) EXPECT_TRUE(florida_ids.insert(g.florida_id).second);
    EXPECT_EQ(g.kind == results::Kind::Daily, !g.distinct);
    if (g.kind == results::Kind::Daily) EXPECT_EQ(g.draws_a_day(), 2u);
  }
}

TEST(GamesTable, TheMenuListsTheTablesGamesInItsOrder) {
  const auto table = results::Games();
  const auto menu = app::Menu();
  ASSERT_EQ(menu.size(), table.size());
  for (std::size_t i = 0; i < menu.size(); ++i) EXPECT_EQ(menu[i].screen, table[i].screen);
}

TEST(GamesTable, APersonsNameForAGameFindsIt) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"pick3", "Pick3"},         {"Mega Millions", "MegaMillionsResults"}, {"POWERBALL", "PowerBall"},
      {"florida lotto", "Lotto"}, {"jackpot triple play", "JackpotTriplePlay"}, {" Fantasy 5 ", "Fantasy5"},
  };
  for (const auto& [name, screen] : cases) {
    const results::Game* g = results::MatchGame(name);
    ASSERT_NE(g, nullptr) << name;
    EXPECT_EQ(g->screen, screen) << name;
  }
  for (std::string_view bad : {"", "  ", "pick", "MainMenu", "Launch", "pick33"})
    EXPECT_EQ(results::MatchGame(bad), nullptr) << bad;
}

}  // namespace
