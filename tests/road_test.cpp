// The one road every front end takes to a screen's results: the model in one
// form, the live road that asks no page (headless and the terminal, against
// loopback sites whose request logs show it), and --check telling where the
// two roads disagree about a draw.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "app/road.h"
#include "app/screens.h"
#include "engine/engine.h"
#include "results/display.h"
#include "results/games.h"
#include "results/model.h"
#include "results/sources.h"
#include "sample/sample_answers.h"
#include "tests/support/loopback_site.h"
#include "tests/support/screen_run.h"
#include "tests/support/tmux.h"
#include "tests/support/web_serve.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::Eventually;
using testing_support::LoopbackSite;
using testing_support::ReadSourceFile;
using testing_support::RunProgram;
using testing_support::ShellQuote;
using testing_support::Tmux;
using Json = nlohmann::json;
using Texts = std::vector<std::string>;

// The optional parts default to absent, and the tables below write {} for a part they skip to
// reach a later one.
results::Draw MakeDraw(std::string iso, Texts numbers, std::optional<results::Named> bonus = std::nullopt,
                       std::optional<results::Named> multiplier = std::nullopt,
                       std::optional<std::string> time = std::nullopt) {
  results::Draw d;
  // The date is copied before the next line moves iso away; in the other order it would be left in
  // an unspecified state.
  d.date = iso;
  d.date_iso = std::move(iso);
  d.time = std::move(time);
  d.numbers = std::move(numbers);
  d.bonus = std::move(bonus);
  d.multiplier = std::move(multiplier);
  return d;
}

// ---- the model in one form ---------------------------------------------------

TEST(RoadFinish, NumbersAndExtrasComeInOneFormWithoutLeadingZeros) {
  struct Case {
    Texts numbers, want_numbers;
    std::string bonus, want_bonus;
    std::string multiplier, want_multiplier;
  };
  const Case cases[] = {
      {{"06", "20", "30", "45", "63"}, {"6", "20", "30", "45", "63"}, "01", "1", "04X", "4X"},  // New York's rows
      {{"3", "15", "20"}, {"3", "15", "20"}, "3", "3", "4X", "4X"},                             // already plain
      {{"0", "00", "7"}, {"0", "0", "7"}, "0", "0", "04", "4X"},  // Pick digits keep their 0
      {{"1", "2"}, {"1", "2"}, "10", "10", "x3", "x3"},           // the Lotto page's XTRA
      {{"a1", ""}, {"a1", ""}, "-", "-", "2x", "2X"},             // what is not a number stays
      {{"007"}, {"7"}, "026", "26", "X10", "x10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.numbers));
    results::Model m;
    m.latest.push_back(MakeDraw("2026-12-19", c.numbers, results::Named{"Power Ball", c.bonus},
                                results::Named{"Power Play", c.multiplier}));
    m.past.push_back(m.latest.front());
    m.past.front().date_iso = "2026-12-16";
    const results::Model out = app::Finish(m);
    for (const results::Draw* d : {&out.latest.at(0), &out.past.at(0)}) {
      EXPECT_EQ(d->numbers, c.want_numbers);
      EXPECT_EQ(d->bonus->value, c.want_bonus);
      EXPECT_EQ(d->multiplier->value, c.want_multiplier);
    }
  }
}

TEST(RoadFinish, PastNeverRepeatsTheLatestDrawsAndTheNoteIsASentence) {
  results::Model m;
  m.latest = {MakeDraw("2026-12-22", {"1", "2"}, {}, {}, "evening"),
              MakeDraw("2026-12-22", {"3", "4"}, {}, {}, "midday")};
  m.past = {MakeDraw("2026-12-22", {"1", "2"}, {}, {}, "evening"), MakeDraw("2026-12-22", {"3", "4"}, {}, {}, "midday"),
            MakeDraw("2026-12-21", {"5", "6"}, {}, {}, "evening"),
            MakeDraw("2026-12-21", {"7", "8"}, {}, {}, "midday")};
  const results::Model out = app::Finish(m);
  ASSERT_EQ(out.past.size(), 2u);
  EXPECT_EQ(out.past[0].date_iso, "2026-12-21");
  EXPECT_EQ(out.past[1].time, "midday");
  EXPECT_EQ(out.latest.size(), 2u);

  // The note is a sentence, as the auto road's notes are.
  results::Model noted;
  noted.note = "the XTRA prizes are left out: the service lists them for every multiplier";
  EXPECT_EQ(app::Finish(noted).note, "The XTRA prizes are left out: the service lists them for every multiplier.");
  noted.note = "Gave up waiting.";
  EXPECT_EQ(app::Finish(noted).note, "Gave up waiting.");

  // A day's other draw is not the latest one.
  results::Model one;
  one.latest = {MakeDraw("2026-12-22", {"1"}, {}, {}, "evening")};
  one.past = {MakeDraw("2026-12-22", {"2"}, {}, {}, "midday")};
  EXPECT_EQ(app::Finish(one).past.size(), 1u);
}

TEST(RoadFinish, AGameThatHasEndedShowsNoDrawAfterItsLastAndNoNextDraw) {
  // A page that went on showing draws after the game's end (2026-02-21).
  results::Model m;
  m.screen = "Cash4Life";
  m.status = results::Status::Ok;
  m.next_draw = results::NextDraw{"12/23/2026", "2026-12-23", std::nullopt};
  m.latest = {MakeDraw("2026-12-22", {"4", "19"})};
  m.past = {MakeDraw("2026-12-21", {"1", "2"}), MakeDraw("2026-02-21", {"3", "4"}), MakeDraw("2026-02-20", {"5", "6"})};
  const results::Model out = app::Finish(m);
  ASSERT_EQ(out.latest.size(), 1u);
  EXPECT_EQ(out.latest[0].date_iso, "2026-02-21");
  ASSERT_EQ(out.past.size(), 1u);
  EXPECT_EQ(out.past[0].date_iso, "2026-02-20");
  EXPECT_FALSE(out.next_draw.has_value());
  EXPECT_EQ(out.note, "Cash4Life has ended: its last draw was on Sat, Feb 21, 2026.");
  EXPECT_FALSE(results::OldNote(out, "2027-01-04").has_value()) << "an ended game has no next draw to wait for";

  // A game that runs keeps its draws and its next draw.
  m.screen = "Lotto";
  const results::Model lotto = app::Finish(m);
  EXPECT_EQ(lotto.latest[0].date_iso, "2026-12-22");
  EXPECT_TRUE(lotto.next_draw.has_value());
  EXPECT_FALSE(lotto.note.has_value());
}

TEST(OldResults, TheNextDrawPastTheGamesLagMakesTheResultsOld) {
  const auto model = [](std::string screen, std::string latest, std::optional<std::string> next) {
    results::Model m;
    m.screen = std::move(screen);
    m.status = results::Status::Ok;
    m.latest = {MakeDraw(std::move(latest), {"1"})};
    if (next) m.next_draw = results::NextDraw{*next, *next, std::nullopt};
    return m;
  };
  struct Case {
    results::Model m;
    std::string today;
    std::optional<std::string> old;
  };
  const Case cases[] = {
      // Lotto's next draw shown, Wed Dec 23: its results are out by the 24th.
      {model("Lotto", "2026-12-19", "2026-12-23"), "2026-12-23", std::nullopt},
      {model("Lotto", "2026-12-19", "2026-12-23"), "2026-12-24", std::nullopt},
      {model("Lotto", "2026-12-19", "2026-12-23"), "2027-01-04",
       "These results are old: the latest draw shown is of Sat, Dec 19, 2026, and the next draw, Wed, Dec 23, "
       "2026, was 12 days ago."},
      // No next draw shown: the game's next draw day after the latest
      // (Powerball draws Mon, Wed and Sat).
      {model("PowerBall", "2026-12-21", std::nullopt), "2026-12-24", std::nullopt},
      {model("PowerBall", "2026-12-21", std::nullopt), "2026-12-25",
       "These results are old: the latest draw shown is of Mon, Dec 21, 2026, and the next draw, Wed, Dec 23, "
       "2026, was 2 days ago."},
      {model("Pick3", "2026-12-22", std::nullopt), "2026-12-26",
       "These results are old: the latest draw shown is of Tue, Dec 22, 2026, and the next draw, Wed, Dec 23, "
       "2026, was 3 days ago."},
      // New York's open data is often days behind: a normal day of it is
      // not old, one past its lag is.
      {model("Numbers", "2026-12-22", std::nullopt), "2026-12-26", std::nullopt},
      {model("Numbers", "2026-12-22", std::nullopt), "2026-12-27",
       "These results are old: the latest draw shown is of Tue, Dec 22, 2026, and the next draw, Wed, Dec 23, "
       "2026, was 4 days ago."},
      {model("NewYorkLotto", "2026-12-19", std::nullopt), "2026-12-25", std::nullopt},
      {model("Take5", "2026-12-22", std::nullopt), "2026-12-24", std::nullopt},
      // A game that ended, a day that does not read.
      {model("Cash4Life", "2026-02-21", std::nullopt), "2027-01-04", std::nullopt},
      {model("Lotto", "2026-12-19", "2026-12-23"), "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m.screen + " on " + c.today);
    EXPECT_EQ(results::OldNote(c.m, c.today), c.old);
  }
  // Nothing is old about results that failed or are still loading.
  Case failed = cases[2];
  failed.m.status = results::Status::Failed;
  EXPECT_FALSE(results::OldNote(failed.m, failed.today).has_value());
}

TEST(OldResults, EveryFrontEndSaysTheyAreOldAndTheJsonCarriesIt) {
  // The sample's world stands on Dec 23, 2026; on Jan 4, 2027 its next draws are long past.
  const std::vector<std::string> later = {"LOTTERY_TODAY=2027-01-04"};
  const std::string said =
      "These results are old: the latest draw shown is of Tue, Dec 22, 2026, and the next "
      "draw, Wed, Dec 23, 2026, was 12 days ago.";
  const auto json = RunProgram({"--sample", "--json", "--screen", "Pick3", "--no-archive"}, later);
  EXPECT_EQ(Json::parse(json.out)["results"]["old"], said);
  EXPECT_THAT(RunProgram({"--sample", "--screen", "Pick3", "--no-archive"}, later).out, HasSubstr(said));
  const auto check = RunProgram({"--check", "--sample", "--source", "pages", "Pick3", "--no-archive"}, later);
  EXPECT_EQ(check.status, 0) << "old results are still results";
  EXPECT_THAT(check.out, HasSubstr(said));
  // The sample run on its own day, and today's results, say nothing.
  const auto own_day = RunProgram({"--sample", "--json", "--screen", "Pick3", "--no-archive"}, {"LOTTERY_TODAY="});
  EXPECT_TRUE(Json::parse(own_day.out)["results"]["old"].is_null());
}

TEST(HostilePage, AnAnswerLargerThanAnyRealPageIsRefusedWithItsReason) {
  // A Lotto page whose jackpot text is 5 MB: refused before it is read whole.
  LoopbackSite site;
  std::string page = ReadSourceFile("tests/fixtures/lotto.html");
  page.replace(page.find("$2 Million"), 10, "$" + std::string(5'000'000, '9'));
  site.Page("/lotto", page);
  const auto run = RunProgram(
      {"--screen", "Lotto", "--florida-base", site.base(), "--source", "pages", "--json", "--no-archive"});
  EXPECT_EQ(run.status, 1);
  const Json failure = Json::parse(run.out)["results"]["failure"];
  EXPECT_EQ(failure["kind"], "body over the size limit");
  EXPECT_THAT(failure["reason"].get<std::string>(), HasSubstr("larger than 4194304 bytes"));
}

// ---- where the roads disagree --------------------------------------------------

TEST(RoadDisagreements, OnlyTheSameDrawWithOtherNumbersOrExtrasDisagrees) {
  const results::Named pb7{"Power Ball", "7"}, pb8{"Power Ball", "8"};
  const results::Named x3{"Power Play", "3X"}, x3b{"Power Play", "x3"}, x4{"Power Play", "4X"};
  struct Case {
    const char* name;
    results::Draw pages, service;
    bool disagree;
  };
  const Case cases[] = {
      {"the same draw", MakeDraw("2026-12-19", {"1", "2"}, pb7, x3), MakeDraw("2026-12-19", {"1", "2"}, pb7, x3),
       false},
      {"another number", MakeDraw("2026-12-19", {"1", "2"}), MakeDraw("2026-12-19", {"1", "3"}), true},
      {"another order", MakeDraw("2026-12-19", {"1", "2"}), MakeDraw("2026-12-19", {"2", "1"}), true},
      {"another extra ball", MakeDraw("2026-12-19", {"1"}, pb7), MakeDraw("2026-12-19", {"1"}, pb8), true},
      {"an extra ball on one road only", MakeDraw("2026-12-19", {"1"}), MakeDraw("2026-12-19", {"1"}, pb8), false},
      {"another multiplier", MakeDraw("2026-12-19", {"1"}, {}, x3), MakeDraw("2026-12-19", {"1"}, {}, x4), true},
      {"a multiplier written otherwise", MakeDraw("2026-12-19", {"1"}, {}, x3b), MakeDraw("2026-12-19", {"1"}, {}, x3),
       false},
      {"a multiplier on one road only", MakeDraw("2026-12-19", {"1"}, {}, x3), MakeDraw("2026-12-19", {"1"}), false},
      {"another day", MakeDraw("2026-12-19", {"1"}), MakeDraw("2026-12-16", {"2"}), false},
      {"another time of day", MakeDraw("2026-12-19", {"1"}, {}, {}, "midday"),
       MakeDraw("2026-12-19", {"2"}, {}, {}, "evening"), false},
      {"the same time of day", MakeDraw("2026-12-19", {"1"}, {}, {}, "midday"),
       MakeDraw("2026-12-19", {"2"}, {}, {}, "midday"), true},
      {"a time on one road only", MakeDraw("2026-12-19", {"1"}), MakeDraw("2026-12-19", {"2"}, {}, {}, "evening"),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    results::Model pages, service;
    pages.status = service.status = results::Status::Ok;
    service.source = "ny-open-data";
    pages.past = {c.pages};
    service.latest = {c.service};
    const auto found = results::Disagreements(pages, service);
    ASSERT_EQ(found.size(), c.disagree ? 1u : 0u);
    if (c.disagree) {
      EXPECT_EQ(found[0].pages, &pages.past[0]);
      EXPECT_EQ(found[0].service, &service.latest[0]);
    }
    service.status = results::Status::Failed;  // a road that did not answer agrees with anything
    EXPECT_TRUE(results::Disagreements(pages, service).empty());
  }
  // A game of two draws a day, one road giving no time of day: a draw agrees
  // with either of the day's, and disagrees only with both of them.
  results::Model pages, service;
  pages.screen = service.screen = "Fantasy5";
  pages.status = service.status = results::Status::Ok;
  pages.past = {MakeDraw("2026-12-19", {"5", "6"})};
  service.past = {MakeDraw("2026-12-19", {"1", "2"}, {}, {}, "evening"),
                  MakeDraw("2026-12-19", {"5", "6"}, {}, {}, "midday")};
  EXPECT_TRUE(results::Disagreements(pages, service).empty());
  pages.past = {MakeDraw("2026-12-19", {"7", "8"})};
  EXPECT_EQ(results::Disagreements(pages, service).size(), 1u);
  service.past.pop_back();  // the day's other draw not given (the edge of the window)
  EXPECT_TRUE(results::Disagreements(pages, service).empty());
}

// ---- loopback sites -------------------------------------------------------------

// Both data services over plain HTTP with the sample world's answers, or
// the New York answers a test gives; the requests logged.
struct Services {
  std::mutex mutex;
  std::map<std::string, std::string> ny;  // data set -> answer
  LoopbackSite site;                      // last: it stops before the answers go

  Services() {
    // The pattern takes all paths, so both services share one server and one request log.
    site.Handle(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      {
        // The inner block releases the lock before the sample answer is made.
        std::lock_guard lock(mutex);
        const std::string prefix = "/resource/";
        // The key is cut out by length: for /resource/d6yy-54nr.json that is 24 characters less 10
        // for the prefix and 5 for the ending, which leaves the 9 of the name. Checking both ends
        // first keeps the subtraction from going below zero.
        if (req.path.starts_with(prefix) && req.path.ends_with(".json"))
          if (const auto it = ny.find(req.path.substr(prefix.size(), req.path.size() - prefix.size() - 5));
              it != ny.end())
            return res.set_content(it->second, "application/json");
      }
      // The sample code takes lookups instead of a request object, so it needs no knowledge of the
      // HTTP library. A missing parameter reads as "".
      const auto answer = sample_server::AnswerService(
          req.path, [&](const std::string& name) { return req.has_param(name) ? req.get_param_value(name) : ""; },
          req.get_header_value("x-partner"));
      // A path the sample services do not know becomes a 404 with an empty JSON object.
      res.status = answer ? answer->status : 404;
      res.set_content(answer ? answer->body : "{}", "application/json");
    });
  }
};

// Every flag that points the program at `pages` and `services`.
Texts Bases(const LoopbackSite& pages, const LoopbackSite& services) {
  return {"--florida-base", pages.base(),     "--illinois-base", pages.base(),   "--florida-api-base",
          services.base(),  "--ny-data-base", services.base(),   "--texas-base", services.base()};
}

TEST(LiveRoad, HeadlessAsksNoPageOnAnyScreen) {
  LoopbackSite pages;
  testing_support::ServeSamplePages(pages);
  Services services;
  for (const results::Game& g : results::Games()) {
    SCOPED_TRACE(std::string(g.screen));
    Texts args = {"--headless", "--json", "--screen", std::string(g.screen), "--source", "live"};
    const Texts bases = Bases(pages, services.site);
    args.insert(args.end(), bases.begin(), bases.end());
    const auto before = services.site.requests().size();
    const auto run = RunProgram(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const Json out = Json::parse(run.out);
    EXPECT_EQ(out["log"], Json::array());
    EXPECT_EQ(out["results"]["status"], "ok");
    EXPECT_NE(out["results"]["source"], "pages");
    // The layout's labels, as it made them; a game with no pages has none.
    EXPECT_EQ(out["labels"].empty(), !g.on_main_menu);
    EXPECT_GT(services.site.requests().size(), before);
  }
  EXPECT_EQ(pages.requests(), Texts{});
}

TEST(LiveRoad, TheTerminalAsksNoPageAndReadsTheServiceAgainOnReload) {
  // Without tmux there is no terminal to drive, so the test is skipped and not failed.
  if (!Tmux::Available()) GTEST_SKIP() << "tmux is not installed";
  LoopbackSite pages;
  testing_support::ServeSamplePages(pages);
  Services services;
  // The process id in the name keeps test processes running at the same time out of each other's
  // files.
  const auto dir = std::filesystem::temp_directory_path() / ("lottery-road-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string prefs = (dir / "prefs.json").string();
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before the program starts and reads it.
  std::ofstream(prefs) << "{\"FirstOpen\": 1}\n";
  // The fixed size and UTF-8 locale keep the screen's text the same on any machine. With exec the
  // program replaces the shell that starts it.
  std::string command = "LC_CTYPE=C.UTF-8 COLUMNS=60 LINES=40 exec " + ShellQuote(LOTTERY_BINARY) +
                        " --screen PowerBall --source live --prefs " + ShellQuote(prefs);
  for (const std::string& a : Bases(pages, services.site)) command += " " + ShellQuote(a);
  // Error output goes to a file, where it cannot be mixed into the screen that the test reads.
  command += " 2>" + ShellQuote((dir / "stderr").string());
  Tmux tmux;
  ASSERT_TRUE(tmux.Start(command));
  // The program draws in its own time, so the screen is read repeatedly until the text appears or
  // Eventually gives up.
  const auto shows = [&](const std::string& text) {
    return Eventually([&] { return tmux.Screen().find(text) != std::string::npos; });
  };
  ASSERT_TRUE(shows("Past draws")) << tmux.Screen();
  EXPECT_TRUE(shows("New York's open data")) << tmux.Screen();
  // Exactly one request for the first showing. This is the base for the reload, which must bring
  // the count to two and not be answered from memory.
  ASSERT_EQ(services.site.requests().size(), 1u);
  tmux.Keys("r");
  ASSERT_TRUE(Eventually([&] { return services.site.requests().size() == 2; })) << tmux.Screen();
  // To the menu and into a Florida game: still no page.
  tmux.Keys("Escape");
  ASSERT_TRUE(shows("Choose a game")) << tmux.Screen();
  // Lotto's place is counted from the games list instead of being written as a number. The key
  // presses below work as long as the menu shows the games in that order and starts at the first.
  int lotto = 0;
  for (const results::Game& g : results::Games()) {
    if (g.screen == "Lotto") break;
    ++lotto;
  }
  for (int i = 0; i < lotto; ++i) tmux.Keys("Down");
  tmux.Keys("Enter");
  ASSERT_TRUE(shows("Past draws")) << tmux.Screen();
  EXPECT_TRUE(shows("draw-games service")) << tmux.Screen();
  // Covers both screens visited, the one given on the command line and the one chosen from the
  // menu.
  EXPECT_EQ(pages.requests(), Texts{});
  tmux.Keys("q");
  tmux.Keys("q");
  EXPECT_TRUE(Eventually([&] { return !tmux.Running(); }));
  std::filesystem::remove_all(dir);
}

// The web pages' runs are headless children on the same road: under live
// they ask no page either.
TEST(LiveRoad, TheWebPagesAskNoPage) {
  LoopbackSite pages;
  testing_support::ServeSamplePages(pages);
  Services services;
  Texts args = {"--source", "live"};
  const Texts bases = Bases(pages, services.site);
  args.insert(args.end(), bases.begin(), bases.end());
  testing_support::ServeProcess server(args);
  ASSERT_FALSE(server.base().empty());
  httplib::Client client("127.0.0.1", server.port());
  // A generous limit, since the answer may have to wait for a whole run of the program.
  client.set_read_timeout(30, 0);
  for (const char* screen : {"Lotto", "Pick3", "PowerBall"}) {
    SCOPED_TRACE(screen);
    // The model stays null, and so without a status, until an answer other than loading arrives.
    // If none does, the status check after the loop fails.
    Json model;
    // A run that is still going answers with its loading state: ask again.
    for (int i = 0; i < 100 && !model.contains("status"); ++i) {
      const auto res = client.Get(std::string("/api/results/") + screen);
      ASSERT_TRUE(res);
      // With false as its last argument, parse returns a discarded value on bad JSON instead of
      // throwing. That value is not an object, so the loop simply asks again.
      const Json got = Json::parse(res->body, nullptr, false);
      if (got.is_object() && got.value("status", "") != "loading") model = got;
      else std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(model["status"], "ok");
    EXPECT_NE(model["source"], "pages");
  }
  EXPECT_EQ(pages.requests(), Texts{});
}

// The time running out ends the road: the model stays as it stands, final
// from then on, and the hook sees it once.
TEST(RoadDriver, GivingUpIsFinalAndTheHookSeesTheModelOnce) {
  LoopbackSite pages;
  pages.Stall("/pick3");  // still waiting when the test gives up
  engine::Engine e;
  app::RegisterScreens(e.screens(), {.florida = pages.base()});
  app::RoadOptions road;
  road.road = app::Road::Auto;
  int finished = 0;
  road.finished = [&](const results::Model& m) {
    ++finished;
    EXPECT_EQ(m.status, results::Status::Loading);
  };
  app::RoadDriver driver(e, road);
  e.screens().Load("Pick3");
  e.Frame();
  ASSERT_TRUE(driver.Update());
  EXPECT_FALSE(driver.final());
  driver.GiveUp();
  for (int frame = 0; frame < 3; ++frame) {
    e.Frame();
    const auto m = driver.Update();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->status, results::Status::Loading);
    EXPECT_TRUE(driver.final());
  }
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(driver.read_service());
}

// ---- --check compares the roads ---------------------------------------------

// New York rows for the draws of a Powerball model, the numbers written with
// leading zeros as New York writes them; `change` may alter a row.
std::string NyRows(const Json& model, const std::function<void(std::size_t, Json&)>& change) {
  Json rows = Json::array();
  std::vector<Json> draws(model["latest"].begin(), model["latest"].end());
  draws.insert(draws.end(), model["past"].begin(), model["past"].end());
  for (std::size_t i = 0; i < draws.size(); ++i) {
    const Json& d = draws[i];
    std::string numbers;
    for (const auto& n : d["numbers"])
      numbers += (n.get<std::string>().size() < 2 ? "0" : "") + n.get<std::string>() + " ";
    const std::string pb = d["bonus"]["value"];
    Json row = {{"draw_date", d["date_iso"].get<std::string>() + "T00:00:00.000"},
                {"winning_numbers", numbers + (pb.size() < 2 ? "0" : "") + pb}};
    if (d["multiplier"].is_object()) {
      const std::string x = d["multiplier"]["value"];  // "4X"
      row["multiplier"] = "0" + x.substr(0, x.size() - 1);
    }
    change(i, row);
    rows.push_back(row);
  }
  return rows.dump();
}

TEST(CheckRoads, APageAndAServiceThatDisagreeAboutADrawAreARowOfTheirOwn) {
  LoopbackSite pages;
  testing_support::ServeSamplePages(pages);
  const auto page_run = RunProgram(
      {"--headless", "--json", "--screen", "PowerBall", "--source", "pages", "--illinois-base", pages.base()});
  ASSERT_EQ(page_run.status, 0) << page_run.err;
  const Json model = Json::parse(page_run.out)["results"];
  ASSERT_GE(model["past"].size(), 3u);
  const Json& third = model["past"][1];
  Texts changed_numbers = third["numbers"].get<Texts>();
  changed_numbers[1] = changed_numbers[1] == "1" ? "2" : "1";
  std::string changed;
  for (const auto& n : changed_numbers) changed += (changed.empty() ? "" : " ") + n;

  struct Case {
    const char* name;
    std::function<void(std::size_t, Json&)> change;
    std::string reason;  // "" when the roads agree
  };
  const std::string date = third["date_iso"];
  const Case cases[] = {
      {"every draw the same", [](std::size_t, Json&) {}, ""},
      {"a multiplier left out",
       [](std::size_t i, Json& r) {
         if (i == 2) r.erase("multiplier");
       },
       ""},
      // The page's newest draw is then one only the pages give, the moved
      // row one only the service gives: nothing to compare.
      {"a draw only one road gives",
       [](std::size_t i, Json& r) {
         if (i == 0) r["draw_date"] = "2026-01-03T00:00:00.000";
       },
       ""},
      {"one number of one draw",
       [&](std::size_t i, Json& r) {
         if (i != 2) return;
         std::string pb = r["winning_numbers"].get<std::string>().substr(15);
         std::string numbers;
         for (const auto& n : changed_numbers) numbers += (n.size() < 2 ? "0" : "") + n + " ";
         r["winning_numbers"] = numbers + pb;
       },
       "the Illinois Lottery's website gives " + results::DrawLine(results::FromJson(model).past[1]) +
           ", New York's open data gives " + changed},
      {"the multiplier of one draw",
       [](std::size_t i, Json& r) {
         if (i == 2) r["multiplier"] = "10";
       },
       "Power Play 10X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Services services;
    services.ny["d6yy-54nr"] = NyRows(model, c.change);
    Texts args = {"--check", "PowerBall"};
    const Texts bases = Bases(pages, services.site);
    args.insert(args.end(), bases.begin(), bases.end());
    const auto run = RunProgram(args);
    const auto json = RunProgram([&] {
      Texts a = args;
      a.push_back("--json");
      return a;
    }());
    const Json models = Json::parse(json.out);
    ASSERT_EQ(models.size(), 1u);
    if (c.reason.empty()) {
      EXPECT_EQ(run.status, 0) << run.out;
      EXPECT_THAT(run.out, Not(HasSubstr("roads disagree")));
      EXPECT_FALSE(models[0].contains("disagreements"));
      EXPECT_EQ(json.status, 0);
      continue;
    }
    EXPECT_EQ(run.status, 1) << run.out;
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Texas's files (the sample's, as the pages) are a third road, compared
    // with New York's data: that row says the same draw's other side.
    ASSERT_EQ(lines.size(), 7u) << run.out;
    EXPECT_THAT(lines[1], ::testing::MatchesRegex("PowerBall +ok .*pages"));
    EXPECT_THAT(lines[2], ::testing::MatchesRegex(" +ok .*ny-open-data"));
    EXPECT_THAT(lines[3], ::testing::MatchesRegex(" +ok .*texas-files"));
    EXPECT_THAT(lines[4], ::testing::MatchesRegex(" +roads disagree +[A-Z].*"));
    EXPECT_THAT(lines[4], HasSubstr(results::ShowDate(third["date"].get<std::string>(), date) + ": "));
    EXPECT_THAT(lines[4], HasSubstr(c.reason));
    EXPECT_THAT(lines[5], ::testing::MatchesRegex(" +roads disagree +[A-Z].*: New York's open data gives .*, the "
                                                  "Texas Lottery's files give .*"));
    EXPECT_THAT(lines[6], ::testing::StartsWith("0 of 1 screen ok; 1 roads disagree"));
    // For scripts: the model --source auto gives, with the draws the roads
    // disagree on, as each road gave them.
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(models[0]["source"], "pages");
    ASSERT_EQ(models[0]["disagreements"].size(), 2u);
    const Json& d = models[0]["disagreements"][0];
    EXPECT_EQ(d["pages"]["date_iso"], date);
    EXPECT_EQ(d["pages"]["numbers"], third["numbers"]);
    EXPECT_EQ(d["service"]["date_iso"], date);
    EXPECT_EQ(d["service"]["source"], "ny-open-data");
    EXPECT_EQ(d["service"]["bonus"], third["bonus"]);
    const Json& texas = models[0]["disagreements"][1];
    EXPECT_FALSE(texas.contains("pages"));
    EXPECT_EQ(texas["compared_with"]["source"], "ny-open-data");
    EXPECT_EQ(texas["compared_with"]["date_iso"], date);
    EXPECT_EQ(texas["service"]["source"], "texas-files");
    EXPECT_EQ(texas["service"]["numbers"], third["numbers"]);
    // --quiet: one row.
    args.push_back("--quiet");
    const auto quiet = RunProgram(args);
    EXPECT_EQ(quiet.status, 1);
    EXPECT_THAT(quiet.out, HasSubstr("roads disagree"));
    EXPECT_EQ(std::count(quiet.out.begin(), quiet.out.end(), '\n'), 1) << quiet.out;
  }
}

}  // namespace
