// A game read by more than one data service (its results::Game::services()):
// Powerball and Mega Millions from New York's open data and then Texas's
// files, Cash4Life from Florida's service and then New York's rows of it.
// The real program against the sample world, with loopback copies of the
// services where a test changes an answer or takes a service away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/road.h"
#include "live/ny_open_data.h"
#include "live/texas_files.h"
#include "results/display.h"
#include "results/games.h"
#include "results/sources.h"
#include "tests/support/loopback_site.h"
#include "tests/support/refused_port.h"
#include "tests/support/sample_services.h"
#include "tests/support/screen_run.h"
#include "tests/support/temp_dir.h"

namespace {

using Json = nlohmann::ordered_json;
using Texts = std::vector<std::string>;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;
using testing_support::LoopbackSite;
using testing_support::RunProgram;

Texts Lines(const std::string& text) {
  Texts lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

Texts Words(const std::string& text, char separator) {
  Texts out;
  std::istringstream in(text);
  for (std::string w; std::getline(in, w, separator);) out.push_back(w);
  return out;
}

// `numbers` with the first replaced by the lowest number of the game's range
// it does not hold, sorted: another draw.
std::vector<int> Changed(std::vector<int> numbers, const results::Game& g) {
  int n = g.range.low;
  while (std::find(numbers.begin(), numbers.end(), n) != numbers.end()) ++n;
  numbers.front() = n;
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::string Joined(const std::vector<int>& numbers, const char* separator) {
  std::string s;
  for (const int n : numbers) s += (s.empty() ? "" : separator) + std::to_string(n);
  return s;
}

// The sample world's services on a loopback site, one answer changed by
// `change` (path, body) -> body.
struct ChangedServices {
  LoopbackSite site;
  explicit ChangedServices(std::function<std::string(const std::string&, std::string)> change) {
    site.Handle(R"(/.*)", [change](const httplib::Request& req, httplib::Response& res) {
      const auto answer = testing_support::SampleServiceAnswer(req.path, req.params);
      res.status = answer ? answer->status : 404;
      res.set_content(answer ? change(req.path, answer->body) : "{}", "application/json");
    });
  }
};

TEST(MoreRoads, TheGamesTableListsEachGamesServicesInTheOrderTheyAreRead) {
  const auto services = [](std::string_view screen) {
    Texts out;
    for (const std::string_view s : results::GameOf(screen).services()) out.emplace_back(s);
    return out;
  };
  EXPECT_EQ(services("PowerBall"), (Texts{"ny-open-data", "texas-files"}));
  EXPECT_EQ(services("MegaMillionsResults"), (Texts{"ny-open-data", "texas-files"}));
  EXPECT_EQ(services("Cash4Life"), (Texts{"florida-api", "ny-open-data"}));
  EXPECT_EQ(services("Lotto"), (Texts{"florida-api"}));
  EXPECT_EQ(services("Take5"), (Texts{"ny-open-data"}));
  EXPECT_EQ(services("LottoTexas"), (Texts{"texas-files"}));
}

// Texas's real Mega Millions rows (their numbers in the order drawn) and
// New York's rows of the same draws agree: Texas's numbers are read sorted,
// the Megaplier as New York's. The New York rows are written here in its
// data set's shape from those real draws (no real row of those days is in
// hand); one number changed is a disagreement on that draw.
TEST(MoreRoads, TexassRealMegaMillionsRowsAgreeWithNewYorksOfTheSameDraws) {
  const results::Game& mm = results::GameOf("MegaMillionsResults");
  results::Model texas;
  texas.screen = "MegaMillionsResults";
  const std::string file = testing_support::ReadSourceFile("tests/fixtures/states/megamillions.csv");
  live::texas::Describe(mm, {file}, texas);
  ASSERT_EQ(texas.latest.size(), 1u);
  EXPECT_EQ(texas.latest[0].date_iso, "2025-01-03");
  EXPECT_EQ(texas.latest[0].numbers, (Texts{"20", "42", "46", "59", "69"}));  // drawn 20 46 59 42 69
  const auto ny_rows = [](const std::string& first_of_newest) {
    return R"([{"draw_date":"2025-01-03T00:00:00.000","winning_numbers":")" + first_of_newest +
           R"( 42 46 59 69","mega_ball":"19","multiplier":"04"},
{"draw_date":"2024-12-31T00:00:00.000","winning_numbers":"13 22 27 29 35","mega_ball":"01","multiplier":"02"},
{"draw_date":"2024-12-27T00:00:00.000","winning_numbers":"03 07 37 49 55","mega_ball":"06","multiplier":"03"}])";
  };
  results::Model ny;
  ny.screen = "MegaMillionsResults";
  // In the one form the road hands every model on in ("03" is "3").
  texas = app::Finish(std::move(texas));
  live::ny::Describe(mm, ny_rows("20"), ny);
  ny = app::Finish(std::move(ny));
  EXPECT_TRUE(results::Disagreements(ny, texas).empty());
  live::ny::Describe(mm, ny_rows("21"), ny);
  ny = app::Finish(std::move(ny));
  const auto disagree = results::Disagreements(ny, texas);
  ASSERT_EQ(disagree.size(), 1u);
  EXPECT_EQ(disagree[0].pages->date_iso, "2025-01-03");
  EXPECT_EQ(results::DrawLine(*disagree[0].service), "20 42 46 59 69  Mega Ball 19  Megaplier 4X");
}

// A further service's draw that disagrees with the service before it is a
// row of --check of its own, naming the draw and both roads' numbers, and
// the exit status is 1; --json lists it with the sources of both.
TEST(MoreRoads, ADrawTheFurtherServiceGivesOtherwiseIsARowOfCheckAndExitOne) {
  struct Case {
    std::string screen;
    std::string path;            // the answer changed
    std::string earlier, later;  // the sources compared, and their names in the row
    std::string earlier_name, later_says;
  };
  const Case cases[] = {
      {"PowerBall", "/export/sites/lottery/Games/Powerball/Winning_Numbers/powerball.csv", "ny-open-data",
       "texas-files", "New York's open data gives ", ", the Texas Lottery's files give "},
      {"MegaMillionsResults", "/export/sites/lottery/Games/Mega_Millions/Winning_Numbers/megamillions.csv",
       "ny-open-data", "texas-files", "New York's open data gives ", ", the Texas Lottery's files give "},
      {"Cash4Life", "/resource/kwxv-fwze.json", "florida-api", "ny-open-data",
       "the Florida Lottery's draw-games service gives ", ", New York's open data gives "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    const results::Game& g = results::GameOf(c.screen);
    // The newest draw as the changed service gives it, and as changed.
    std::string date;
    std::vector<int> before, after;
    ChangedServices services([&](const std::string& path, std::string body) {
      if (path != c.path) return body;
      if (path.ends_with(".csv")) {
        // Oldest first: its last row is the newest draw.
        Texts rows = Lines(body);
        Texts fields = Words(rows.back(), ',');
        date = fields[3] + "-" + (fields[1].size() < 2 ? "0" : "") + fields[1] + "-" +
               (fields[2].size() < 2 ? "0" : "") + fields[2];
        before.clear();
        for (int i = 0; i < g.numbers; ++i) before.push_back(std::stoi(fields[4 + static_cast<std::size_t>(i)]));
        std::sort(before.begin(), before.end());
        after = Changed(before, g);
        for (int i = 0; i < g.numbers; ++i)
          fields[4 + static_cast<std::size_t>(i)] = std::to_string(after[static_cast<std::size_t>(i)]);
        std::string row;
        for (const auto& f : fields) row += (row.empty() ? "" : ",") + f;
        rows.back() = row;
        std::string out;
        for (const auto& r : rows) out += r + "\n";
        return out;
      }
      // New York's rows, newest first.
      Json rows = Json::parse(body);
      Json& newest = rows.at(0);
      date = newest["draw_date"].get<std::string>().substr(0, 10);
      before.clear();
      for (const auto& n : Words(newest["winning_numbers"].get<std::string>(), ' ')) before.push_back(std::stoi(n));
      after = Changed(before, g);
      std::string numbers;
      for (const int n : after)
        numbers += (numbers.empty() ? "" : " ") + std::string(n < 10 ? "0" : "") + std::to_string(n);
      newest["winning_numbers"] = numbers;
      return rows.dump();
    });
    const Texts args = {"--check",        c.screen,
                        "--sample",       "--no-archive",
                        "--ny-data-base", services.site.base(),
                        "--texas-base",   services.site.base()};
    const auto run = RunProgram(args);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    const Texts lines = Lines(run.out);
    ASSERT_FALSE(date.empty()) << run.out;
    const std::string shown = results::ShowDate(date, date);
    const auto row = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.find("roads disagree") != std::string::npos; });
    ASSERT_NE(row, lines.end()) << run.out;
    EXPECT_THAT(*row, MatchesRegex(" +roads disagree +.*"));
    EXPECT_THAT(*row, HasSubstr(shown + ": " + c.earlier_name + Joined(before, " ")));
    EXPECT_THAT(*row, HasSubstr(c.later_says + Joined(after, " ")));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                              return l.starts_with(" ") && l.find("roads disagree") != std::string::npos;
                            }),
              1)
        << run.out;
    EXPECT_THAT(lines.back(), StartsWith("0 of 1 screen ok; 1 roads disagree"));

    Texts json_args = args;
    json_args.push_back("--json");
    const auto json = RunProgram(json_args);
    EXPECT_EQ(json.status, 1);
    const Json models = Json::parse(json.out);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0]["source"], "pages");  // what the screen shows
    ASSERT_EQ(models[0]["disagreements"].size(), 1u) << json.out;
    const Json& d = models[0]["disagreements"][0];
    EXPECT_FALSE(d.contains("pages"));
    EXPECT_EQ(d["compared_with"]["source"], c.earlier);
    EXPECT_EQ(d["compared_with"]["date_iso"], date);
    EXPECT_EQ(d["service"]["source"], c.later);
    EXPECT_EQ(d["service"]["date_iso"], date);
    EXPECT_EQ(d["service"]["numbers"].size(), static_cast<std::size_t>(g.numbers));
    EXPECT_EQ(d["service"]["numbers"][0], std::to_string(after.front()));
  }
}

// The services stand in one after another: under auto for the pages, under
// live for the first service, the note saying each that failed.
TEST(MoreRoads, WhenTheFirstServiceFailsTooTheNextStandsIn) {
  const testing_support::RefusedPort refused;
  const std::string where = "cannot connect to 127.0.0.1:" + std::to_string(refused.port());
  const auto model = [&](const Texts& more) {
    Texts args = {"--sample", "--no-archive", "--headless",     "--json",
                  "--screen", "PowerBall",    "--ny-data-base", refused.base()};
    args.insert(args.end(), more.begin(), more.end());
    const auto run = RunProgram(args);
    return std::pair{run.status, Json::parse(run.out)["results"]};
  };
  const auto texas_alone = model({"--source", "texas-files"});
  ASSERT_EQ(texas_alone.first, 0);
  EXPECT_EQ(texas_alone.second["note"], "These draws come from the Texas Lottery's files, which have no jackpot.");

  const auto [auto_status, auto_model] = model({"--illinois-base", refused.base()});
  EXPECT_EQ(auto_status, 0);
  EXPECT_EQ(auto_model["status"], "ok");
  EXPECT_EQ(auto_model["source"], "texas-files");
  EXPECT_EQ(auto_model["note"], "The Powerball page could not be read (" + where +
                                    "). New York's open data could not be read either (" + where +
                                    "). These draws come from the Texas Lottery's files, which have no jackpot.");
  EXPECT_EQ(auto_model["latest"], texas_alone.second["latest"]);
  EXPECT_EQ(auto_model["past"], texas_alone.second["past"]);

  const auto [live_status, live_model] = model({"--source", "live"});
  EXPECT_EQ(live_status, 0);
  EXPECT_EQ(live_model["source"], "texas-files");
  EXPECT_EQ(live_model["note"], "New York's open data could not be read (" + where +
                                    "). These draws come from the Texas Lottery's files, which have no jackpot.");

  // None answers: the pages' failure stays, the note says what each said.
  const auto [none_status, none_model] = model({"--illinois-base", refused.base(), "--texas-base", refused.base()});
  EXPECT_EQ(none_status, 1);
  EXPECT_EQ(none_model["status"], "failed");
  EXPECT_EQ(none_model["source"], "pages");
  EXPECT_THAT(none_model["note"].get<std::string>(),
              MatchesRegex("The Powerball page could not be read \\(.*\\)\\. New York's open data could not be read "
                           "either \\(.*\\)\\. Nothing stands in for it: cannot connect to the Texas Lottery's files "
                           "at .*"));
}

// --source names one service: it alone is read; a game it does not carry
// fails with a reason that names the game's services.
TEST(MoreRoads, OneServiceAloneAndAGameItDoesNotCarry) {
  for (const char* screen : {"PowerBall", "MegaMillionsResults"}) {
    SCOPED_TRACE(screen);
    const auto run = RunProgram(
        {"--sample", "--no-archive", "--headless", "--json", "--screen", screen, "--source", "texas-files"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json out = Json::parse(run.out);
    EXPECT_EQ(out["results"]["source"], "texas-files");
    EXPECT_EQ(out["log"], Json::array());  // no page asked for
    EXPECT_FALSE(out["results"]["latest"][0]["multiplier"].is_null());
  }
  const auto cash = RunProgram({"--sample", "--no-archive", "--screen", "Cash4Life", "--source", "ny-open-data"});
  ASSERT_EQ(cash.status, 0) << cash.err;
  EXPECT_THAT(cash.out, HasSubstr("Note: Cash4Life has ended: its last draw was on Sat, Feb 21, 2026. These draws "
                                  "come from New York's open data, which has no jackpot.\nSat, Feb 21, 2026\n"));
  EXPECT_THAT(cash.out, HasSubstr("From New York's open data\n"));

  const auto lotto = RunProgram({"--sample", "--no-archive", "--screen", "Lotto", "--source", "texas-files"});
  EXPECT_EQ(lotto.status, 1);
  EXPECT_EQ(lotto.err,
            "lottery: Lotto: Florida Lotto is not in the Texas Lottery's files (its services: florida-api)\n");
  // --check with one service and no names: the main menu's games it carries.
  const auto check = RunProgram({"--sample", "--no-archive", "--check", "--source", "texas-files"});
  EXPECT_EQ(check.status, 0) << check.out;
  const Texts lines = Lines(check.out);
  ASSERT_EQ(lines.size(), 4u) << check.out;
  EXPECT_THAT(lines[1], MatchesRegex("PowerBall +ok .* texas-files"));
  EXPECT_THAT(lines[2], MatchesRegex("MegaMillionsResults +ok .* texas-files"));
  EXPECT_THAT(lines[3], StartsWith("2 of 2 screens ok ("));

  const auto bad = RunProgram({"--sample", "--screen", "Lotto", "--source", "ohio-files"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_THAT(bad.err, HasSubstr("--source must be auto, pages or live, not \"ohio-files\" (or one service alone: "
                                 "florida-api, ny-open-data or texas-files)"));
}

// --sync reads every service of a game into the archive, each as a source:
// the draws both give are one version (Texas's numbers sorted as New
// York's), so nothing is disputed; a further service that fails is said and
// the sync, which has the history from the first, is done (exit 0).
TEST(MoreRoads, SyncReadsEveryServiceOfAGame) {
  testing_support::TempDir dir;
  const std::string archive = (dir.path / "draws.sqlite3").string();
  const auto sync = RunProgram({"--sample", "--sync", "PowerBall", "Cash4Life", "--archive", archive});
  ASSERT_EQ(sync.status, 0) << sync.err;
  EXPECT_THAT(sync.out, Not(HasSubstr("disputed")));
  for (const char* game : {"PowerBall", "Cash4Life"}) {
    SCOPED_TRACE(game);
    const auto history = RunProgram({"--history", game, "--archive", archive, "--json"});
    ASSERT_EQ(history.status, 0) << history.err;
    const Json draws = Json::parse(history.out)["draws"];
    ASSERT_FALSE(draws.empty());
    for (const Json& d : draws) ASSERT_FALSE(d["disputed"].get<bool>()) << d;
  }
  // Cash4Life's history reaches past the two years Florida's service keeps:
  // New York's rows go back to the sample's first made-up draws.
  const auto old = RunProgram({"--history", "Cash4Life", "--archive", archive, "--json", "--to", "2024-06-30"});
  const Json old_draws = Json::parse(old.out)["draws"];
  ASSERT_FALSE(old_draws.empty());
  EXPECT_EQ(old_draws[0]["source"], "ny-open-data");

  const testing_support::RefusedPort refused;
  const std::string other = (dir.path / "other.sqlite3").string();
  const auto without_texas = RunProgram(
      {"--sample", "--sync", "MegaMillionsResults", "--archive", other, "--texas-base", refused.base()});
  EXPECT_EQ(without_texas.status, 0) << without_texas.err;
  EXPECT_THAT(without_texas.err,
              HasSubstr("lottery: sync: the history of Mega Millions from the Texas Lottery's files stopped at " +
                        refused.base() + "/export/sites/lottery/Games/Mega_Millions/Winning_Numbers/megamillions.csv"));
  EXPECT_THAT(without_texas.err, HasSubstr("(the game's history came from New York's open data)\n"));
}

}  // namespace
