/*
 * Checks the games table against its own rules and against the functions built on it. The first
 * test walks the rows of results::Games() and holds each row's kind, range, dates and sources to
 * one another; the second checks that the main menu and the other states' games are that same
 * table cut in two. The rest look up a game by a typed name, word the source of a model and carry
 * prize rows through JSON and back. The tests share no state, but a new game has to fit the first
 * two, which pin counts and names.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "results/games.h"
#include "results/model.h"
#include "results/sources.h"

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
    if (g.distinct) {
      // Numbers drawn without repeats need at least as many values as there are numbers: six out
      // of 1 to 6 just fits, six out of 1 to 5 does not.
      EXPECT_GE(g.range.high - g.range.low + 1, g.numbers);
    }
    EXPECT_EQ(g.kind == results::Kind::Daily, !g.distinct);
    EXPECT_NE(g.draw_days.mask, 0);
    EXPECT_LE(g.ticket_numbers(), g.numbers);
    if (g.on_main_menu) {
      EXPECT_TRUE(g.florida() || g.new_york()) << "Florida's service or New York's data carries each game";
      // Of the Florida service's games Cash4Life (a multistate game) alone
      // is in New York's data too.
      EXPECT_EQ(g.florida() && g.new_york(), g.screen == "Cash4Life");
      if (g.florida()) {
        EXPECT_TRUE(florida_ids.insert(g.florida_api.id).second);
      }
      if (g.kind == results::Kind::Daily) {
        EXPECT_EQ(g.draws_a_day(), 2u);
      }
      EXPECT_TRUE(g.state == "FL" || g.state == "US");
      EXPECT_TRUE(g.pages.path.starts_with("/"));
      // A Florida game's past draws come from the website's search; a
      // multistate page carries its own.
      EXPECT_EQ(g.pages.search_name.empty(), g.kind == results::Kind::Multistate);
      EXPECT_EQ(g.pages.history_days > 0, !g.pages.search_name.empty());
      // Texas's files carry the multistate games as a further road.
      EXPECT_EQ(g.in_texas_files(), g.kind == results::Kind::Multistate);
    } else {
      // Another state's own game: no pages, one feed, the state's own.
      EXPECT_TRUE(g.service_only());
      EXPECT_FALSE(g.florida());
      // One feed and one feed alone may be set, so the state expected on the next line follows
      // from which one it is.
      EXPECT_NE(g.new_york(), g.in_texas_files());
      EXPECT_EQ(g.state, g.new_york() ? "NY" : "TX");
      EXPECT_NE(g.kind, results::Kind::Multistate);
      EXPECT_FALSE(g.ny_open_data.numbers_field.empty());
    }
    for (const std::string_view date : {g.first_draw, g.last_draw})
      if (!date.empty()) {
        // A date has to survive parsing and rewriting unchanged, which holds the table to the
        // year-first form. The check of first_draw against last_draw below compares text, and text
        // order is date order in that form.
        EXPECT_EQ(results::IsoDate(engine::ParseDate(std::string(date))), date);
      }
    if (!g.first_draw.empty() && g.ended()) {
      EXPECT_LT(g.first_draw, g.last_draw);
    }
  }
  ASSERT_NE(results::FindGame("Cash4Life"), nullptr);
  EXPECT_EQ(results::FindGame("Cash4Life")->last_draw, "2026-02-21");
}

TEST(GamesTable, TheMenuListsTheMainMenusGamesInTheTablesOrderAndTheOtherStatesFollow) {
  const auto table = results::Games();
  const auto menu = results::MainMenuGames();
  const auto others = results::OtherStatesGames();
  ASSERT_EQ(menu.size(), 10u);
  ASSERT_EQ(menu.size() + others.size(), table.size());
  // Both lists are read at the same index, so the main menu's games have to be the first ten rows
  // of the table.
  for (std::size_t i = 0; i < menu.size(); ++i) {
    EXPECT_EQ(menu[i].screen, table[i].screen);
    EXPECT_TRUE(menu[i].on_main_menu);
  }
  std::string names;
  for (const results::Game& g : others) {
    EXPECT_FALSE(g.on_main_menu);
    names += std::string(g.screen) + " ";
  }
  EXPECT_EQ(names, "NewYorkLotto Take5 Numbers Win4 Pick10 LottoTexas TexasTwoStep TexasPick3 ");
}

TEST(GamesTable, APersonsNameForAGameFindsIt) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"pick3", "Pick3"},         {"Mega Millions", "MegaMillionsResults"},     {"POWERBALL", "PowerBall"},
      {"florida lotto", "Lotto"}, {"jackpot triple play", "JackpotTriplePlay"}, {" Fantasy 5 ", "Fantasy5"},
  };
  for (const auto& [name, screen] : cases) {
    const results::Game* g = results::MatchGame(name);
    ASSERT_NE(g, nullptr) << name;
    EXPECT_EQ(g->screen, screen) << name;
  }
  // A name has to fit one game whole: "pick" begins several of them and "pick33" runs past one.
  for (std::string_view bad : {"", "  ", "pick", "MainMenu", "Launch", "pick33"})
    EXPECT_EQ(results::MatchGame(bad), nullptr) << bad;
}

TEST(GamesTable, EveryRoadIsNamedInWords) {
  const std::tuple<std::string_view, std::string_view, std::string_view> cases[] = {
      {"pages", "Lotto", "From the Florida Lottery's website"},
      {"pages", "Pick3", "From the Florida Lottery's website"},
      {"pages", "PowerBall", "From the Illinois Lottery's website"},
      {"florida-api", "Lotto", "From the Florida Lottery's draw-games service"},
      {"ny-open-data", "MegaMillionsResults", "From New York's open data"},
  };
  for (const auto& [source, screen, line] : cases) {
    results::Model m;
    m.source = source;
    m.screen = screen;
    EXPECT_EQ(results::FromLine(m), line);
  }
}

TEST(GamesTable, PrizeRowsKeepTheirWinnersByMultiplierThroughJson) {
  results::Model m;
  results::Draw d;
  d.date = "Sat, Dec 19, 2026";
  d.numbers = {"3", "15"};
  d.prizes.push_back({"5-of-6", "13", "$3,000"});
  d.prizes.back().winners_by_multiplier = {{"2X", "9"}, {"3X", "4"}};
  d.prizes.push_back({"6-of-6", "0", "$2 Million"});
  m.latest.push_back(d);
  const auto back = results::FromJson(nlohmann::ordered_json::parse(results::ModelJson(m)));
  ASSERT_EQ(back.latest.size(), 1u);
  ASSERT_EQ(back.latest[0].prizes.size(), 2u);
  const auto& by = back.latest[0].prizes[0].winners_by_multiplier;
  ASSERT_EQ(by.size(), 2u);
  EXPECT_EQ(by[1].name, "3X");
  EXPECT_EQ(by[1].value, "4");
  // A row without a breakdown comes back with an empty list, and its JSON leaves the key out
  // instead of writing an empty array.
  EXPECT_TRUE(back.latest[0].prizes[1].winners_by_multiplier.empty());
  EXPECT_FALSE(
      nlohmann::ordered_json::parse(results::ModelJson(m))["latest"][0]["prizes"][1].contains("winners_by_multiplier"));
}

}  // namespace
