// The bundled sample is one world: with --sample every screen shows the same
// latest and past draws by the pages and by the data services, and the
// sample services carry the deep history a full sync pages through.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "sample/sample_answers.h"
#include "tests/support/screen_run.h"
#include "tests/support/temp_dir.h"

namespace {

using Json = nlohmann::json;
using Texts = std::vector<std::string>;
using testing_support::RunProgram;

const Texts kNoServiceBases = {"LOTTERY_FLORIDA_API_BASE=", "LOTTERY_NY_DATA_BASE="};

// A draw as both roads must tell it: numbers and extra ball without leading
// zeros (the roads write them in one form; this test does not depend on
// where that happens).
struct Shown {
  std::string iso;
  Json time;
  std::vector<int> numbers;
  Json extra, multiplier;
  std::string Text() const { return iso + " " + time.dump() + " " + Json(numbers).dump(); }
};

int Number(const Json& text) { return std::stoi(text.get<std::string>()); }

// latest then past, past's repeat of the latest left out.
std::vector<Shown> Draws(const std::string& screen, const std::string& source) {
  const auto run = RunProgram({"--sample", "--json", "--screen", screen, "--source", source}, kNoServiceBases);
  EXPECT_EQ(run.status, 0) << screen << " " << source << ": " << run.err;
  const Json r = Json::parse(run.out, nullptr, false)["results"];
  EXPECT_EQ(r["status"], "ok") << screen << " " << source;
  std::vector<Shown> out;
  for (const char* part : {"latest", "past"})
    for (const Json& d : r[part]) {
      Shown s{d["date_iso"].get<std::string>(), d["time"], {}, Json(), Json()};
      for (const Json& n : d["numbers"]) s.numbers.push_back(Number(n));
      if (d["bonus"].is_object()) s.extra = Number(d["bonus"]["value"]);
      if (d["multiplier"].is_object()) s.multiplier = d["multiplier"]["value"];
      if (std::string(part) == "past" && !out.empty() && out.front().Text() == s.Text()) continue;
      out.push_back(std::move(s));
    }
  return out;
}

TEST(SampleWorld, EveryScreenShowsTheSameDrawsByThePagesAndByTheServices) {
  for (const char* screen : {"Lotto", "Cash4Life", "Fantasy5", "JackpotTriplePlay", "Pick2", "Pick3", "Pick4", "Pick5",
                             "PowerBall", "MegaMillionsResults"}) {
    SCOPED_TRACE(screen);
    const auto pages = Draws(screen, "pages");
    auto live = Draws(screen, "live");
    ASSERT_GE(pages.size(), 10u);
    if (std::string(screen) == "Fantasy5") {
      // The service also has the latest day's midday draw, which no page shows.
      ASSERT_GE(live.size(), 2u);
      EXPECT_EQ(live[1].iso, pages[0].iso);
      EXPECT_EQ(live[1].time, "midday");
      live.erase(live.begin() + 1);
    }
    // Both roads show as many draws as the screen's layout holds (the
    // service's midday above takes one place of Fantasy 5's).
    const std::size_t shown = std::min(pages.size(), live.size());
    ASSERT_GE(shown, 10u);
    for (std::size_t i = 0; i < shown; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(live[i].iso, pages[i].iso);
      EXPECT_EQ(live[i].numbers, pages[i].numbers);
      // A time of day, an extra ball and a multiplier where both roads give one.
      if (!pages[i].time.is_null() && !live[i].time.is_null()) {
        EXPECT_EQ(live[i].time, pages[i].time);
      }
      if (!pages[i].extra.is_null() && !live[i].extra.is_null()) {
        EXPECT_EQ(live[i].extra, pages[i].extra);
      }
      if (!pages[i].multiplier.is_null() && !live[i].multiplier.is_null()) {
        EXPECT_EQ(live[i].multiplier, pages[i].multiplier);
      }
    }
  }
}

TEST(SampleWorld, AGameThatHasEndedIsShownAsEndedOnEveryRoad) {
  for (const char* source : {"pages", "live", "auto"}) {
    SCOPED_TRACE(source);
    const auto run = RunProgram({"--sample", "--json", "--screen", "Cash4Life", "--source", source, "--no-archive"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json r = Json::parse(run.out)["results"];
    EXPECT_EQ(r["latest"][0]["date_iso"], "2026-02-21");
    for (const Json& d : r["past"]) EXPECT_LT(d["date_iso"].get<std::string>(), "2026-02-21");
    EXPECT_TRUE(r["next_draw"].is_null());
    EXPECT_EQ(r["note"], "Cash4Life has ended: its last draw was on Sat, Feb 21, 2026.");
  }
}

TEST(SampleWorld, TheLottoPageShowsTheRulesOfItsDrawsDate) {
  // Since Oct 2020 every Lotto ticket carries its own multiplier: the draw
  // has no XTRA, and its prizes are the set amounts a ticket is paid.
  const auto run = RunProgram({"--sample", "--json", "--screen", "Lotto", "--source", "pages", "--no-archive"});
  const Json latest = Json::parse(run.out)["results"]["latest"][0];
  EXPECT_EQ(latest["date_iso"], "2026-12-19");
  EXPECT_TRUE(latest["multiplier"].is_null());
  std::map<std::string, std::string> prizes;
  for (const Json& p : latest["prizes"]) {
    EXPECT_FALSE(p.contains("xtra_winners") || p.contains("xtra_prize")) << p.dump();
    prizes[p["level"]] = p["prize"];
  }
  EXPECT_EQ(prizes["5-of-6"], "$3,000.00");
  EXPECT_EQ(prizes["4-of-6"], "$50.00");
  EXPECT_EQ(prizes["3-of-6"], "$5.00");
  const auto text = RunProgram({"--sample", "--screen", "Lotto", "--source", "pages", "--no-archive"});
  // (The past draws come from the website's search, whose rows of these
  // draws carry no multiplier either; the latest draw and its prizes are the
  // page's.)
  EXPECT_THAT(text.out.substr(0, text.out.find("Past draws")), testing::Not(testing::HasSubstr("XTRA")));

  // A ticket of that draw is told the same prize, and no XTRA.
  const auto ticket = RunProgram({"--sample", "--ticket", "3 15 20 22 1 2", "lotto", "--date", "2026-12-19", "--json"});
  EXPECT_EQ(ticket.status, 0) << ticket.err;
  const Json checked = Json::parse(ticket.out)["draws"][0];
  EXPECT_EQ(checked["tier"], "4-of-6");
  EXPECT_THAT(checked["prize"].get<std::string>(), testing::StartsWith("$50 "));
  EXPECT_EQ(RunProgram({"--sample", "--ticket", "3 15 20 22 1 2", "lotto", "--date", "2026-12-19", "--xtra"}).status,
            2);
}

// A Lotto draw of December 2026 has no XTRA (every ticket carries its own
// multiplier), and the screen, the archive's history and a ticket say so
// alike: the same numbers, no multiplier, on every command.
TEST(SampleWorld, TheScreenTheHistoryAndATicketAgreeOnALottoDrawOfDecember2026) {
  const testing_support::TempDir dir;
  const std::string archive = dir / "draws.sqlite3";
  struct Case {
    Texts args;
    std::string line;  // the draw's line in the text
  };
  const std::vector<Case> cases = {
      {{"--screen", "Lotto", "--source", "pages"}, "  Wed, Dec 16, 2026   4  20  37  42  45  47\n"},
      {{"--screen", "Lotto", "--source", "auto"}, "  Wed, Dec 16, 2026   4  20  37  42  45  47\n"},
      {{"--history", "Lotto"}, "\nWed, Dec 16, 2026   4 20 37 42 45 47\n"},
      {{"--ticket", "4 20 37 1 2 3", "Lotto", "--date", "2026-12-16"}, "\nWed, Dec 16, 2026: 4 20 37 42 45 47\n"},
  };
  for (const Case& c : cases) {
    Texts args = {"--sample", "--archive", archive};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(testing::PrintToString(args));
    const auto text = RunProgram(args);
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_THAT(text.out, testing::HasSubstr(c.line));
    EXPECT_THAT(text.out, testing::Not(testing::HasSubstr("XTRA")));
    args.push_back("--json");
    const auto json = RunProgram(args);
    const Json doc = Json::parse(json.out, nullptr, false);
    // The draw of Dec 16 wherever the document has it.
    const Json& draws = doc.contains("results") ? doc["results"]["past"] : doc["draws"];
    bool found = false;
    for (const Json& d : draws) {
      // (A ticket's draw has its ISO date as `date`, and a multiplier only
      // where the draw has one.)
      if (d.value("date_iso", d.value("date", "")) != "2026-12-16") continue;
      found = true;
      EXPECT_TRUE(!d.contains("multiplier") || d["multiplier"].is_null()) << d.dump();
      EXPECT_EQ(d["numbers"].dump(), R"(["4","20","37","42","45","47"])");
    }
    EXPECT_TRUE(found) << json.out.substr(0, 400);
  }
  // The sample's services give that draw without one too.
  const auto live = RunProgram({"--sample", "--json", "--screen", "Lotto", "--source", "live", "--no-archive"},
                               kNoServiceBases);
  const Json past = Json::parse(live.out)["results"]["past"];
  ASSERT_FALSE(past.empty());
  for (const Json& d : past) EXPECT_TRUE(d["multiplier"].is_null()) << d.dump();
}

std::string Ask(const std::string& path, const std::map<std::string, std::string>& params, int want = 200) {
  const auto answer = sample_server::AnswerService(
      path,
      [&](const std::string& name) {
        const auto it = params.find(name);
        return it == params.end() ? std::string() : it->second;
      },
      "web");
  EXPECT_TRUE(answer.has_value()) << path;
  if (!answer) return "";
  EXPECT_EQ(answer->status, want) << path << " " << answer->body;
  return answer->body;
}

TEST(SampleWorld, TheFloridaSearchAnswersEveryWindowOfItsTwoYearsAndRefusesOlderOnes) {
  // Lotto (Wednesday and Saturday) in a window of a year ago: every draw of it, oldest first.
  const Json year_ago = Json::parse(
      Ask("/drawgamesapp/searchgames", {{"id", "3"}, {"startDate", "1-DEC-2025"}, {"endDate", "31-DEC-2025"}}));
  ASSERT_EQ(year_ago.size(), 9u);
  EXPECT_EQ(year_ago.front()["DrawDate"], "12/03/2025 12:00:00 AM");
  EXPECT_EQ(year_ago.back()["DrawDate"], "12/31/2025 12:00:00 AM");
  // The same window twice: the same draws (the history is made up the same way every time).
  EXPECT_EQ(year_ago, Json::parse(Ask("/drawgamesapp/searchgames",
                                      {{"id", "3"}, {"startDate", "1-DEC-2025"}, {"endDate", "31-DEC-2025"}})));
  // Past two years before the newest draw (2026-12-22): 400, the end of the history.
  Ask("/drawgamesapp/searchgames", {{"id", "3"}, {"startDate", "1-NOV-2024"}, {"endDate", "30-NOV-2024"}}, 400);
  Ask("/drawgamesapp/searchgames", {{"id", "3"}, {"startDate", "nonsense"}, {"endDate", "30-NOV-2026"}}, 400);
}

TEST(SampleWorld, NewYorksRowsPageThroughTheWholeHistoryInAStableOrder) {
  const std::string path = "/resource/d6yy-54nr.json";
  const Json first = Json::parse(Ask(path, {{"$order", "draw_date DESC"}, {"$limit", "10"}}));
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(first[0]["draw_date"], "2026-12-21T00:00:00.000");
  EXPECT_EQ(first[0]["winning_numbers"], "24 25 58 60 66 26");
  EXPECT_TRUE(first[0].contains("double_play_winning_numbers"));
  // Pages of 500 from the oldest: every row once, dates rising, back to 2020.
  std::vector<std::string> dates;
  for (int offset = 0;; offset += 500) {
    const Json page = Json::parse(
        Ask(path, {{"$order", "draw_date ASC"}, {"$limit", "500"}, {"$offset", std::to_string(offset)}}));
    for (const Json& row : page) dates.push_back(row["draw_date"]);
    if (page.size() < 500) break;
    ASSERT_LT(offset, 10000);
  }
  ASSERT_GT(dates.size(), 900u);
  EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
  EXPECT_EQ(std::adjacent_find(dates.begin(), dates.end()), dates.end());
  EXPECT_LT(dates.front(), "2020-01-08");
  EXPECT_EQ(dates.back(), "2026-12-21T00:00:00.000");
  // Mega Millions: a Megaplier with its leading zero up to 2025-04-04, then none.
  const Json mm = Json::parse(
      Ask("/resource/5xaw-6ayf.json",
          {{"$where", "draw_date > '2025-03-25T00:00:00'"}, {"$order", "draw_date ASC"}, {"$limit", "4"}}));
  ASSERT_EQ(mm.size(), 4u);
  EXPECT_EQ(mm[0]["draw_date"], "2025-03-28T00:00:00.000");
  EXPECT_EQ(mm[0]["multiplier"].get<std::string>().size(), 2u);
  EXPECT_TRUE(mm[1].contains("multiplier"));   // 2025-04-01
  EXPECT_FALSE(mm[3].contains("multiplier"));  // 2025-04-08
}

}  // namespace
