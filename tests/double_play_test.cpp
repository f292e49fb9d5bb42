// Double Play draws: read beside the main draws by both services, kept in the
// archive under their own variant (never disputed against the main draw,
// never counted by the statistics, never shown among a screen's draws), and
// checked by a --double-play ticket through the real program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "archive/archive.h"
#include "live/florida_api.h"
#include "live/history_pages.h"
#include "live/ny_open_data.h"
#include "results/games.h"
#include "results/model.h"
#include "terminal/archive_view.h"
#include "tests/support/archive_reads.h"
#include "tests/support/screen_run.h"
#include "tests/support/temp_dir.h"

namespace {

using Json = nlohmann::json;
using testing_support::History;
using testing_support::KeptJson;
using testing_support::RunProgram;
using testing_support::TempDir;
using Texts = std::vector<std::string>;

const results::Game& G(const char* screen) { return *results::FindGame(screen); }

// Every key of every object in `j`, at any depth.
void Keys(const nlohmann::ordered_json& j, std::vector<std::string>& out) {
  if (j.is_object())
    for (const auto& [k, v] : j.items()) {
      out.push_back(k);
      Keys(v, out);
    }
  else if (j.is_array())
    for (const auto& v : j) Keys(v, out);
}

TEST(DoublePlay, NewYorkRowsGiveTheDoublePlayDrawApartAndTheModelJsonWithoutIt) {
  const std::string answer = R"([
    {"draw_date":"2026-12-21T00:00:00.000","winning_numbers":"24 25 58 60 66 26","multiplier":"4",
     "double_play_winning_numbers":"13 25 29 39 56 21"},
    {"draw_date":"2026-12-19T00:00:00.000","winning_numbers":"13 24 39 58 61 05",
     "double_play_winning_numbers":"04 07 49 50"},
    {"draw_date":"2021-08-21T00:00:00.000","winning_numbers":"01 02 03 04 05 06"}])";
  results::Model m;
  m.screen = "PowerBall";
  live::ny::Describe(G("PowerBall"), answer, m);
  ASSERT_EQ(m.past.size(), 3u);
  for (const auto& d : m.past) EXPECT_EQ(d.variant, "");
  // The row whose Double Play numbers do not read keeps its main draw.
  ASSERT_EQ(m.double_play.size(), 1u);
  const results::Draw& dp = m.double_play[0];
  EXPECT_EQ(dp.date_iso, "2026-12-21");
  EXPECT_EQ(dp.variant, results::kDoublePlay);
  EXPECT_EQ(dp.numbers, (Texts{"13", "25", "29", "39", "56"}));
  ASSERT_TRUE(dp.bonus.has_value());
  EXPECT_EQ(dp.bonus->name, "Power Ball");
  EXPECT_EQ(dp.bonus->value, "21");
  EXPECT_FALSE(dp.multiplier.has_value());  // Power Play never applies to Double Play
  // The results JSON is today's: no key for the Double Play draws or a variant.
  std::vector<std::string> keys;
  Keys(nlohmann::ordered_json::parse(results::ModelJson(m)), keys);
  EXPECT_THAT(keys, ::testing::Not(::testing::Contains(::testing::AnyOf("double_play", "variant"))));
}

TEST(DoublePlay, FloridaLottoDoublePlayRecordsByNameOrIdAreApartFromTheShownDraws) {
  const auto record = [](const std::string& head, const std::string& date, int first) {
    std::string numbers;
    for (int i = 0; i < 6; ++i)
      numbers += std::string(i ? "," : "") + R"({"NumberPick":)" + std::to_string(first + i) + R"(,"NumberType":"wn)" +
                 std::to_string(i + 1) + "\"}";
    return "{" + head + R"(,"DrawDate":")" + date + R"( 12:00:00 AM","DrawType":"EVENING","DrawNumbers":[)" + numbers +
           R"(],"Tiers":[]})";
  };
  const std::string answer = "[" + record(R"("GameName":"LOTTO","Id":3)", "12/19/2026", 1) + "," +
                             record(R"("GameName":"LOTTO DP","Id":5)", "12/19/2026", 11) + "," +
                             record(R"("GameName":"LOTTO","Id":3)", "12/16/2026", 21) + "," +
                             record(R"("Id":5)", "12/16/2026", 31) + "," +
                             record(R"("GameName":"FANTASY 5","Id":113)", "12/16/2026", 1) + "]";
  const auto& lotto = G("Lotto");
  auto records = live::florida::ParseRecords(answer, &lotto);
  ASSERT_EQ(records.size(), 4u);  // Fantasy 5's record is left out, the Double Play's stay
  EXPECT_FALSE(live::florida::Belongs(records[1], lotto, 3));
  EXPECT_TRUE(live::florida::IsDoublePlay(records[1], lotto));
  EXPECT_TRUE(live::florida::IsDoublePlay(records[3], lotto));  // no name: by its id
  EXPECT_FALSE(live::florida::IsDoublePlay(records[0], lotto));
  EXPECT_FALSE(live::florida::IsDoublePlay(records[1], G("Fantasy5")));

  results::Model m;
  live::florida::Describe(lotto, records, m);
  ASSERT_EQ(m.latest.size(), 1u);
  EXPECT_EQ(m.latest[0].numbers, (Texts{"1", "2", "3", "4", "5", "6"}));
  ASSERT_EQ(m.past.size(), 1u);
  EXPECT_EQ(m.past[0].numbers, (Texts{"21", "22", "23", "24", "25", "26"}));
  ASSERT_EQ(m.double_play.size(), 2u);
  EXPECT_EQ(m.double_play[0].date_iso, "2026-12-19");
  EXPECT_EQ(m.double_play[0].numbers, (Texts{"11", "12", "13", "14", "15", "16"}));
  EXPECT_EQ(m.double_play[1].numbers, (Texts{"31", "32", "33", "34", "35", "36"}));
  for (const auto& d : m.double_play) {
    EXPECT_EQ(d.variant, results::kDoublePlay);
    EXPECT_FALSE(d.time.has_value());
  }

  // A sync window's answer gives both, a date's main draw first.
  const auto draws = live::history::FloridaDraws(answer, lotto);
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_EQ(draws[0].variant, "");
  EXPECT_EQ(draws[1].variant, results::kDoublePlay);
  EXPECT_EQ(draws[1].date_iso, "2026-12-19");
  EXPECT_THAT(live::history::FloridaWindowUrl("http://x", lotto,
                                              {engine::ParseDate("2026-12-01"), engine::ParseDate("2026-12-19")}, true),
              ::testing::HasSubstr("id=5&"));
}

TEST(DoublePlay, TheArchiveKeepsItApartFromTheMainDrawAndNeverDisputesOrCountsIt) {
  TempDir dir;
  archive::Archive a(dir / "draws.sqlite3");
  results::Model m;
  m.screen = "PowerBall";
  m.game = "Powerball";
  m.status = results::Status::Ok;
  m.source = "ny-open-data";
  results::Draw main;
  main.date = main.date_iso.emplace("2026-12-21");
  main.numbers = {"24", "25", "58", "60", "66"};
  main.bonus = results::Named{"Power Ball", "26"};
  results::Draw dp = main;
  dp.numbers = {"13", "25", "29", "39", "56"};
  dp.bonus->value = "21";
  dp.variant = std::string(results::kDoublePlay);
  m.latest = {main};
  m.double_play = {dp};
  EXPECT_EQ(a.Keep(m).added, 2);
  const auto again = a.Keep(m);
  EXPECT_EQ(again.added, 0);
  EXPECT_EQ(again.seen, 2);
  EXPECT_EQ(again.disputed, 0);
  const auto kept = History(a, G("PowerBall"));
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].variant, "");
  EXPECT_EQ(kept[0].draw.numbers, main.numbers);
  EXPECT_EQ(kept[1].variant, results::kDoublePlay);
  EXPECT_EQ(kept[1].draw.numbers, dp.numbers);
  EXPECT_FALSE(kept[0].disputed || kept[1].disputed);
  EXPECT_EQ(KeptJson(kept[1])["variant"], "double-play");
  EXPECT_FALSE(KeptJson(kept[0]).contains("variant"));
  // Statistics rest on the main draw alone.
  const auto drawn = a.ReadKept(archive::Selection(G("PowerBall")).MainDraws());
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].draw.numbers, main.numbers);
}

TEST(DoublePlay, TheTerminalsOlderDrawsFromTheArchiveLeaveItOut) {
  TempDir dir;
  const std::string path = dir / "draws.sqlite3";
  std::ostringstream err;
  archive::Session session(path, err);
  results::Draw old;
  old.date = old.date_iso.emplace("2026-12-01");
  old.numbers = {"1", "2", "3", "4", "5"};
  old.bonus = results::Named{"Power Ball", "6"};
  results::Draw dp = old;
  dp.numbers = {"7", "8", "9", "10", "11"};
  dp.variant = std::string(results::kDoublePlay);
  results::Model kept;
  kept.screen = "PowerBall";
  kept.status = results::Status::Ok;
  kept.latest = {old};
  kept.double_play = {dp};
  session.Keep(kept);
  results::Model shown = kept;
  shown.latest[0].date = shown.latest[0].date_iso.emplace("2026-12-21");
  shown.double_play.clear();
  const auto older = terminal::OlderDraws(session, shown);
  ASSERT_EQ(older.size(), 1u);
  EXPECT_EQ(older[0].numbers, old.numbers);
  EXPECT_EQ(err.str(), "");
}

// The sample's Double Play draw of the game's latest date, from --history --json.
Json LatestDoublePlay(const std::string& screen, const std::string& path) {
  const auto run = RunProgram({"--history", screen, "--json", "--archive", path});
  EXPECT_EQ(run.status, 0) << run.err;
  const Json j = Json::parse(run.out);
  std::string newest;
  for (const auto& d : j["draws"])
    if (!d.contains("variant")) newest = std::max(newest, d["date_iso"].get<std::string>());
  for (const auto& d : j["draws"])
    if (d.value("variant", "") == "double-play" && d["date_iso"] == newest) return d;
  return Json();
}

struct Case {
  const char* screen;
  int matched;          // of the Double Play draw's numbers, the first ones
  bool extra;           // and its extra ball
  const char* options;  // more arguments
  Json tier, prize, amount, source;
};

// Sync or a screen read from the live road keeps the Double Play draws; the
// ticket check then reports the Double Play draw's tier and prize by its own
// chart: never a multiplier Power Play would apply, and no amount where the
// chart's is not published.
TEST(DoublePlay, TicketsAreCheckedAgainstTheKeptDoublePlayDrawThroughTheProgram) {
  const std::vector<Case> cases = {
      {"PowerBall", 4, true, "--power-play", "4 + Powerball", "$50,000", 50000, "rules"},
      {"PowerBall", 5, false, "", "5", "$500,000", 500000, "rules"},
      {"PowerBall", 0, true, "", "Powerball", Json(), Json(), Json()},  // $7 or $10: not published
      {"Lotto", 5, false, "--multiplier=2", "5-of-6", "$7,000", 7000, "rules"},
      {"Lotto", 4, false, "--multiplier=2", "4-of-6", Json(), Json(), Json()},        // not published
      {"Lotto", 6, false, "--multiplier=10", "6-of-6", "$250,000", 250000, "rules"},  // not multiplied
  };
  for (const char* road : {"sync", "live screen"}) {
    TempDir dir;
    const std::string path = dir / "draws.sqlite3";
    if (std::string(road) == "sync") {
      const auto sync = RunProgram({"--sample", "--sync", "PowerBall", "Lotto", "--archive", path});
      ASSERT_EQ(sync.status, 0) << sync.err;
    } else {
      for (const char* screen : {"PowerBall", "Lotto"}) {
        const auto open = RunProgram({"--sample", "--source", "live", "--json", screen, "--archive", path});
        ASSERT_EQ(open.status, 0) << open.err;
        // The screen shows no Double Play draw and its JSON is today's.
        std::vector<std::string> keys;
        Keys(nlohmann::ordered_json::parse(open.out), keys);
        EXPECT_THAT(keys, ::testing::Not(::testing::Contains(::testing::AnyOf("double_play", "variant"))));
      }
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(road) + " " + c.screen + " " + std::to_string(c.matched) + (c.extra ? "+" : ""));
      const Json dp = LatestDoublePlay(c.screen, path);
      ASSERT_TRUE(dp.is_object()) << "no Double Play draw kept";
      const auto& g = G(c.screen);
      // The ticket: the first `matched` numbers of the Double Play draw, the
      // rest numbers it does not hold (nor does the main draw hold them all).
      std::vector<int> drawn;
      for (const auto& n : dp["numbers"]) drawn.push_back(std::stoi(n.get<std::string>()));
      std::vector<int> ticket(drawn.begin(), drawn.begin() + c.matched);
      for (int n = g.range.low; static_cast<int>(ticket.size()) < g.numbers; ++n)
        if (std::find(drawn.begin(), drawn.end(), n) == drawn.end()) ticket.push_back(n);
      std::string text;
      for (const int n : ticket) text += (text.empty() ? "" : " ") + std::to_string(n);
      if (g.extra) {
        const int ball = std::stoi(dp["bonus"]["value"].get<std::string>());
        text += " + " + std::to_string(c.extra ? ball : ball % g.extra->range.high + 1);
      }
      std::vector<std::string> args = {"--ticket",      text,        c.screen,
                                       "--double-play", "--date",    dp["date_iso"].get<std::string>(),
                                       "--json",        "--archive", path};
      if (*c.options) args.emplace_back(c.options);
      const auto run = RunProgram(args);
      ASSERT_TRUE(run.status == 0 || run.status == 1) << run.err;
      const Json j = Json::parse(run.out);
      ASSERT_EQ(j["draws"].size(), 1u);
      const Json* part = nullptr;
      for (const auto& p : j["draws"][0]["parts"])
        if (p["part"] == "Double Play") part = &p;
      ASSERT_NE(part, nullptr) << run.out;
      EXPECT_EQ((*part)["matched"].size(), static_cast<std::size_t>(c.matched));
      EXPECT_EQ((*part)["tier"], c.tier);
      EXPECT_EQ((*part)["prize"], c.prize);
      EXPECT_EQ((*part)["amount"], c.amount);
      EXPECT_EQ((*part)["prize_source"], c.source);
      EXPECT_FALSE(part->contains("note") && (*part)["note"] == "the Double Play draw of that date is not known");
    }
    // --history shows them apart, marked; --stats counts the main draws only.
    const auto text = RunProgram({"--history", "Lotto", "--archive", path});
    EXPECT_THAT(text.out, ::testing::HasSubstr("\nFlorida Lotto Double Play: "));
    EXPECT_THAT(text.out, ::testing::HasSubstr("Double Play\n"));
    const Json history = Json::parse(RunProgram({"--history", "PowerBall", "--json", "--archive", path}).out);
    const auto main_draws = std::count_if(history["draws"].begin(), history["draws"].end(),
                                          [](const Json& d) { return !d.contains("variant"); });
    EXPECT_LT(main_draws, static_cast<long>(history["draws"].size()));
    const Json stats = Json::parse(RunProgram({"--stats", "PowerBall", "--json", "--archive", path}).out);
    EXPECT_EQ(stats["draws"], main_draws);
  }
}

}  // namespace
