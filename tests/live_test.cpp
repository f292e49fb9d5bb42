// The live road: the Florida draw-games service and New York's open data,
// read by the real program over HTTPS from loopback copies of the services
// (a CA made for the test signs their certificate), into each screen's
// results model; and the readers of their answers on their own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "app/road.h"
#include "app/screens.h"
#include "engine/engine.h"
#include "engine/http.h"
#include "engine/text.h"
#include "live/florida_api.h"
#include "live/json_events.h"
#include "live/lookup.h"
#include "live/ny_open_data.h"
#include "live/service.h"
#include "results/sources.h"
#include "tests/support/loopback_site.h"
#include "tests/support/refused_port.h"
#include "tests/support/sample_services.h"
#include "tests/support/screen_run.h"
#include "tests/support/tls_certs.h"

namespace {

using ::testing::HasSubstr;
using testing_support::LoopbackSite;
using testing_support::LoopbackTlsSite;
using testing_support::ReadSourceFile;
using testing_support::RunProgram;
using testing_support::TestCa;
using Json = nlohmann::json;
using Texts = std::vector<std::string>;

std::string Sample(const std::string& path) { return ReadSourceFile("data/sample-site/" + path); }

using testing_support::SampleServiceAnswer;
const auto& SampleAnswer = SampleServiceAnswer;

// Copies of both services on one HTTPS loopback server, answering with the
// bundled sample answers unless a test sets its own answer for a path. The
// Florida paths answer 401 without "x-partner: web", as the service does.
class FakeServices {
 public:
  struct Answer {
    int status = 200;
    std::string body;
  };

  // One handler takes every path, and the order of its steps matters. The request is recorded
  // first, so refused ones are counted too. The header check comes next and wins over an answer
  // set by the test. Then an answer from answers_ is preferred to the bundled sample, and a path
  // that neither knows gets the 404.
  FakeServices() : site_(ca_.Issue("services")) {
    site_.Handle(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      // The server runs handlers on threads of its own while the test thread may call Set or
      // requests(), so the three of them share this lock.
      std::lock_guard lock(mutex_);
      // The target is the request as it was sent, query included and still percent-encoded, so
      // tests can compare "%20" letter by letter. The path used for the look-ups below has no
      // query.
      requests_.push_back(req.target);
      const bool florida = req.path.starts_with("/drawgamesapp/");
      if (florida && req.get_header_value("x-partner") != "web") {
        res.status = 401;
        res.set_content(R"({"statusCode":401,"message":"Missing header"})", "application/json");
        return;
      }
      Answer a{404, R"({"message":"no such resource"})"};
      // Looked up by path alone: an answer set by a test serves any query on that path. The
      // sample, in contrast, is given the parameters as well and can answer by them.
      if (const auto it = answers_.find(req.path); it != answers_.end()) {
        a = it->second;
      } else if (const auto sample = SampleAnswer(req.path, req.params)) {
        a = {sample->status, sample->body};
      }
      res.status = a.status;
      res.set_content(a.body, "application/json");
    });
  }

  // The path is written without a query, because a search's dates change with the day of the run.
  // A second call for the same path replaces the first answer, and it holds from the next request
  // on.
  void Set(const std::string& path, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
  }
  // Returns a copy made under the lock, so a caller can sort or search it while the server goes on
  // recording.
  Texts requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::string base() const { return site_.base(); }
  const std::string& ca_file() const { return ca_.ca_file(); }

  // The arguments that point the program at these services.
  Texts Args(const std::string& screen, const std::string& source = "live") const {
    // Both services are given the same base, since their paths do not overlap: the Florida ones
    // start with /drawgamesapp/ and New York's with /resource/. The CA file is what lets the
    // program accept the certificate of the loopback server. Tests append further options to this
    // list or replace a value in it.
    return {"--headless",         "--json", "--screen",       screen, "--source",       source, "--ca-file", ca_file(),
            "--florida-api-base", base(),   "--ny-data-base", base(), "--http-timeout", "10"};
  }

 private:
  // The order of these members is needed: they are built from the top down, and the constructor
  // has ca_ issue the certificate that site_ starts with.
  TestCa ca_;
  LoopbackTlsSite site_;
  mutable std::mutex mutex_;
  Texts requests_;
  std::map<std::string, Answer> answers_;
};

struct LiveRun {
  int status;
  Json json;
  std::string err;
  const Json& results() const { return json["results"]; }
};

// Parsing is told not to throw. Output that is not JSON becomes a discarded value, which is no
// object, so the check below reports it with the program's output and errors instead of an
// exception ending the test.
LiveRun Program(const Texts& args, const Texts& env = {}) {
  const auto run = RunProgram(args, env);
  Json json = Json::parse(run.out, nullptr, false);
  EXPECT_TRUE(json.is_object()) << run.out << run.err;
  return {run.status, json, run.err};
}

Texts Numbers(const Json& draw) { return draw["numbers"].get<Texts>(); }

std::string Joined(const Texts& words) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// ---- what the served answers hold, read with the plainest means ----------

// A Florida record as the test reads it: date "yyyy-mm-dd", time, numbers.
struct Expected {
  std::string iso, time;
  Texts numbers;
  std::string extra;  // the bonus ball, "" when none
  // The numbers take no part in the order, so a set treats two records of the same day and time as
  // one draw and keeps the first it was given. The dates are compared with the sides swapped to
  // put later days in front, the times with the sides as they are.
  friend bool operator<(const Expected& a, const Expected& b) {
    return std::tie(b.iso, a.time) < std::tie(a.iso, b.time);  // newest first; "evening" < "midday"
  }
};

// The sample answer of a request target ("/path?a=1&b=2"), its values as they are.
std::string SampleOf(const std::string& target) {
  // A target without a query leaves q at npos. The parameters then stay empty, and substr(0, q)
  // further down takes the whole target as the path.
  const std::size_t q = target.find('?');
  std::multimap<std::string, std::string> params;
  if (q != std::string::npos)
    for (std::istringstream query(target.substr(q + 1)); !query.eof();) {
      std::string pair;
      std::getline(query, pair, '&');
      // A piece without "=" becomes a key with an empty value, because substr(0, npos) is the
      // whole piece. In the values "%20" alone is turned back into a space; any other escape stays
      // as it was sent.
      const std::size_t eq = pair.find('=');
      params.emplace(pair.substr(0, eq),
                     eq == std::string::npos ? "" : engine::text::ReplaceAll(pair.substr(eq + 1), "%20", " "));
    }
  const auto answer = SampleAnswer(target.substr(0, q), params);
  EXPECT_TRUE(answer && answer->status == 200) << target;
  return answer ? answer->body : "";
}

// The draws of the game in the sample answers of the Florida requests the program made.
std::vector<Expected> FloridaDraws(const std::string& game_name, const Texts& requests) {
  // The answers overlap: a recent draw can be in the latest draws and again in one or two
  // searches. The set drops the repeats and, by the order of Expected, leaves the draws newest
  // first, which is the order the screen has to show.
  std::set<Expected> draws;
  for (const std::string& target : requests) {
    // The service can leave a number's value out altogether, which is not JSON, so null is put in
    // before parsing. This is a plain text replacement of the one spelling the samples use and not
    // the program's own Mend, so a mistake in Mend cannot hide itself here.
    const std::string text = engine::text::ReplaceAll(SampleOf(target), R"("NumberPick": ,)", R"("NumberPick": null,)");
    for (const Json& r : Json::parse(text)) {
      if (r["GameName"] != game_name) continue;
      const std::string date = r["DrawDate"];  // "MM/DD/YYYY ..."
      // Cuts the year at 6, the month at 0 and the day at 3: "12/19/2026 ..." becomes
      // "2026-12-19", which sorts as text in the order of the dates.
      Expected e{date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2),
                 r["DrawType"] == "MIDDAY" ? "midday" : "evening",
                 {},
                 ""};
      // The entries are gathered by type first, so their order in the record does not matter. The
      // loop below then asks for wn1, wn2 and so on and stops at the first one missing, which fits
      // games with two numbers as well as games with six.
      std::map<std::string, std::string> byType;
      bool complete = true;
      for (const Json& n : r["DrawNumbers"]) {
        if (n["NumberPick"].is_null()) complete = false;
        else byType[n["NumberType"]] = std::to_string(n["NumberPick"].get<int>());
      }
      // One entry without a value drops the whole record. A draw with a gap in its numbers would
      // otherwise be expected on the screen.
      if (!complete) continue;
      for (int k = 1; byType.count("wn" + std::to_string(k)); ++k)
        e.numbers.push_back(byType["wn" + std::to_string(k)]);
      for (const char* t : {"cb", "fb"})
        if (byType.count(t)) e.extra = byType[t];
      draws.insert(e);
    }
  }
  return {draws.begin(), draws.end()};
}

struct FloridaGame {
  const char* screen;
  const char* name;  // GameName in the answers
  int id;
  const char* bonus;  // the bonus ball's name, "" when none
  bool pick;
};

// The name is compared with GameName when the expected draws are gathered, and the id has to
// appear in the search the program sends. The pick flag marks the screens that show two latest
// draws, midday and evening, where the others show one.
const FloridaGame kFloridaGames[] = {
    {"Lotto", "LOTTO", 3, "", false},           {"Cash4Life", "CASH4LIFE", 138, "Cash Ball", false},
    {"Fantasy5", "FANTASY 5", 113, "", false},  {"JackpotTriplePlay", "JACKPOT TRIPLE PLAY", 23, "", false},
    {"Pick2", "PICK 2", 127, "Fireball", true}, {"Pick3", "PICK 3", 104, "Fireball", true},
    {"Pick4", "PICK 4", 108, "Fireball", true}, {"Pick5", "PICK 5", 128, "Fireball", true},
};

// One run for each row of the table above; the instantiation below names the runs after their
// screens, so a failure says which screen it was.
class FloridaLive : public ::testing::TestWithParam<FloridaGame> {};

// The expected draws are worked out from the sample answers to the very requests the program made,
// by separate and simpler code. Both lists are then compared place by place, so a draw that is
// missing, repeated or out of order shifts the ones after it and fails the test.
TEST_P(FloridaLive, EveryScreenShowsTheServiceDrawsNewestFirstWithoutRepeats) {
  const FloridaGame& g = GetParam();
  FakeServices services;
  const LiveRun run = Program(services.Args(g.screen));
  ASSERT_EQ(run.status, 0) << run.err;
  const Json& r = run.results();
  EXPECT_EQ(r["status"], "ok");
  EXPECT_EQ(r["source"], "florida-api");
  EXPECT_TRUE(r["failure"].is_null());
  // The pages were not read: the labels stay as the layout made them.
  EXPECT_EQ(run.json["log"], Json::array());

  const auto expected = FloridaDraws(g.name, services.requests());
  const std::size_t latest = g.pick ? 2 : 1;
  ASSERT_EQ(r["latest"].size(), latest);
  // The latest draws and the past ones are joined into one list, so a draw shown in both parts
  // would stand twice in it and no longer match.
  std::vector<Json> shown(r["latest"].begin(), r["latest"].end());
  shown.insert(shown.end(), r["past"].begin(), r["past"].end());
  // The service may hold more draws than a screen shows. The shown ones have to be the front of
  // the expected list, that is the newest without a gap. This also keeps expected[i] in range in
  // the loop.
  ASSERT_GE(expected.size(), shown.size());
  // A lower bound on what is shown, because the comparison below would also pass on a list cut
  // short after a few draws.
  EXPECT_GE(shown.size(), g.pick ? 12u : 8u);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shown[i]["date_iso"], expected[i].iso);
    EXPECT_EQ(Numbers(shown[i]), expected[i].numbers);
    // Reads the first character of the name, which is zero for "", so games without a bonus ball
    // take the other branch and must have null there.
    if (*g.bonus) {
      EXPECT_EQ(shown[i]["bonus"]["name"], g.bonus);
      EXPECT_EQ(shown[i]["bonus"]["value"], expected[i].extra);
    } else {
      EXPECT_TRUE(shown[i]["bonus"].is_null());
    }
    if (g.pick) {
      EXPECT_EQ(shown[i]["time"], expected[i].time);
    }
    // The drawn multiplier is not known for certain: it is left out.
    EXPECT_TRUE(shown[i]["multiplier"].is_null());
  }
  EXPECT_FALSE(r["latest"][0]["prizes"].empty());

  // The latest draws of every game and one search of this game, sent
  // together, so in either order; when the newest draw is old and that
  // search does not hold every draw shown (the sample's Pick draws end in
  // December 2026), a second search back from the newest draw.
  Texts requests = services.requests();
  ASSERT_GE(requests.size(), 2u);
  ASSERT_LE(requests.size(), 3u);
  // Only the first two are sorted, since they may arrive in either order. The third can be sent
  // only after the newest draw is known from the answers to those two, so it stays last. Sorted as
  // text, getLatestDrawGames comes before searchgames, which the next check relies on.
  std::sort(requests.begin(), requests.begin() + 2);
  EXPECT_EQ(requests[0], "/drawgamesapp/getLatestDrawGames");
  for (std::size_t i = 1; i < requests.size(); ++i)
    EXPECT_THAT(requests[i],
                ::testing::MatchesRegex("/drawgamesapp/searchgames\\?id=" + std::to_string(g.id) +
                                        "&startDate=[0-9]+-[A-Z]{3}-20[0-9]{2}&endDate=[0-9]+-[A-Z]{3}-20[0-9]{2}"));
  // The second search has to end on the day of the newest draw shown, not on the day of the run,
  // or an old sample would leave its window empty.
  if (requests.size() == 3) {
    EXPECT_THAT(
        requests[2],
        HasSubstr("&endDate=" + live::florida::SearchDate(engine::ParseDate(shown[0]["date_iso"].get<std::string>()))));
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, FloridaLive, ::testing::ValuesIn(kFloridaGames),
                         [](const auto& param_info) { return std::string(param_info.param.screen); });

TEST(FloridaLive, LottoCarriesItsPrizeRowsJackpotAndTheSearchWindow) {
  FakeServices services;
  const LiveRun run = Program(services.Args("Lotto"));
  ASSERT_EQ(run.status, 0) << run.err;
  const Json& r = run.results();
  EXPECT_EQ(r["next_draw"], Json({{"date", "12/23/2026"}, {"date_iso", "2026-12-23"}, {"jackpot", "$3.5 Million"}}));
  const Json& prizes = r["latest"][0]["prizes"];
  // The tiers of a level are folded into one row, which leaves five rows. In the row checked next
  // the winners add up, 6 + 3 + 2 + 1 + 0 = 12, and the 10X tier stays in the list although nobody
  // won in it.
  ASSERT_EQ(prizes.size(), 5u);
  // Levels 5 to 3 come as multiplier tiers only: one row each, its winners
  // in total and by the multiplier on the tickets, its prize the fixed
  // amount times that multiplier.
  EXPECT_EQ(prizes[1], Json::parse(R"({"level":"5-of-6","winners":"12","prize":"$3,000 \u00d7 multiplier",
    "winners_by_multiplier":[{"multiplier":"2X","winners":"6"},{"multiplier":"3X","winners":"3"},
    {"multiplier":"4X","winners":"2"},{"multiplier":"5X","winners":"1"},{"multiplier":"10X","winners":"0"}]})"));
  EXPECT_EQ(prizes[3]["winners"], "11,684");
  EXPECT_EQ(prizes[4]["prize"], "Free Quick Pick");
  EXPECT_TRUE(r["note"].is_null());
  // The search went out beside the latest draws, its window the games
  // table's 60 days back from today.
  const engine::DateTime today{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()), {}};
  // Exactly two requests: here the first search already holds every past draw the screen shows, so
  // no second one goes out. They are compared in any order because they are sent together.
  EXPECT_THAT(services.requests(),
              testing::UnorderedElementsAre(
                  "/drawgamesapp/getLatestDrawGames",
                  "/drawgamesapp/searchgames?id=3&startDate=" + live::florida::SearchDate(engine::AddDays(today, -60)) +
                      "&endDate=" + live::florida::SearchDate(today)));
}

TEST(FloridaLive, Cash4LifeSaysTheGameEnded) {
  FakeServices services;
  const LiveRun run = Program(services.Args("Cash4Life"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.results()["latest"][0]["date_iso"], "2026-02-21");
  EXPECT_THAT(run.results()["note"].get<std::string>(), HasSubstr("Cash4Life has ended"));
}

// ---- New York --------------------------------------------------------------

TEST(NyOpenDataLive, PowerballAndMegaMillionsShowTheRowsNewestFirstWithTheExtraBallApart) {
  struct Case {
    const char* screen;
    const char* dataset;
    const char* bonus;
    const char* multiplier;
  };
  // The two datasets differ in shape, which is why both are run: a Mega Millions row has its extra
  // ball in a field of its own, while a Powerball row has it as the last of the winning numbers.
  for (const Case c : {Case{"PowerBall", "d6yy-54nr", "Power Ball", "Power Play"},
                       Case{"MegaMillionsResults", "5xaw-6ayf", "Mega Ball", "Megaplier"}}) {
    SCOPED_TRACE(c.screen);
    FakeServices services;
    const LiveRun run = Program(services.Args(c.screen));
    ASSERT_EQ(run.status, 0) << run.err;
    const Json& r = run.results();
    EXPECT_EQ(r["source"], "ny-open-data");
    EXPECT_TRUE(r["jackpot"].is_null());
    const Json rows = Json::parse(
        SampleOf(std::string("/resource/") + c.dataset + ".json?$order=draw_date DESC&$limit=10"));
    // The newest row is the latest draw; the past draws are the others.
    ASSERT_EQ(r["latest"].size(), 1u);
    // Each row of the answer is shown once, one as the latest draw and the rest as past ones: ten
    // rows make one and nine.
    ASSERT_EQ(r["past"].size() + 1, rows.size());
    // Numbers in one form: no leading zeros ("07" is 7).
    const auto plain = [](const std::string& n) { return std::to_string(std::stoi(n)); };
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(i);
      const Json& row = rows[i];
      // Row 0 is the latest draw and row i is past[i - 1], because the newest row is not repeated
      // among the past draws.
      const Json& d = i == 0 ? r["latest"][0] : r["past"][i - 1];
      EXPECT_EQ(d["date_iso"], row["draw_date"].get<std::string>().substr(0, 10));
      std::istringstream words(row["winning_numbers"].get<std::string>());
      Texts numbers;
      for (std::string w; words >> w;) numbers.push_back(plain(w));
      // Without a mega_ball field the last word is the extra ball. "01 02 03 04 05 06" is first
      // read as six numbers; the 6 becomes the bonus and the next line takes it off, so 1 to 5
      // remain. The bonus has to be read before it is removed.
      std::string bonus = row.contains("mega_ball") ? plain(row["mega_ball"].get<std::string>()) : numbers.back();
      if (!row.contains("mega_ball")) numbers.pop_back();
      EXPECT_EQ(Numbers(d), numbers);
      EXPECT_EQ(d["bonus"], Json({{"name", c.bonus}, {"value", bonus}}));
      if (row.contains("multiplier"))
        EXPECT_EQ(d["multiplier"],
                  Json({{"name", c.multiplier},
                        {"value", std::to_string(std::stoi(row["multiplier"].get<std::string>())) + "X"}}));
      else EXPECT_TRUE(d["multiplier"].is_null());  // Mega Millions throughout; one Powerball row
    }
    // One request is enough for the whole screen. The order is part of it, so the service's limit
    // of ten rows keeps the newest and not just any ten.
    EXPECT_EQ(services.requests(),
              Texts{std::string("/resource/") + c.dataset + ".json?$order=draw_date%20DESC&$limit=10"});
  }
}

// ---- the record shapes the real Florida service sends ----------------------

// A Florida record: `numbers` as DrawNumbers entries, `rest` the fields after them.
std::string Rec(const std::string& game, const std::string& date, const std::string& type, const std::string& numbers,
                const std::string& rest = R"("Tiers":[])") {
  // Joined as text and not built with a JSON library, so that a test can put in what the service
  // sends but no library would write, such as a NumberPick with no value. The fields in rest
  // follow a comma that is already there, so rest must not be empty.
  return R"({"GameName":")" + game + R"(","DrawDate":")" + date + R"( 12:00:00 AM","DrawType":")" + type +
         R"(","DrawNumbers":[)" + numbers + "]," + rest + "}";
}
// Types the numbers by their place: Wn({4, 0, 7}) gives 4 as wn1, 0 as wn2 and 7 as wn3. The
// counter k is 0 for the first entry alone, which gets no comma before it, and it is raised before
// it is written, so the types start at 1.
std::string Wn(std::initializer_list<int> picks) {
  std::string out;
  int k = 0;
  for (const int p : picks) {
    out += std::string(k ? "," : "") + R"({"NumberPick":)" + std::to_string(p) + R"(,"NumberType":"wn)";
    out += std::to_string(++k) + "\"}";
  }
  return out;
}

// Each case replaces both Florida answers, runs the program and compares the draws, the prizes of
// the latest draw and the next jackpot with what is written in the case. An empty text in a case
// stands for a value that has to be null or left out.
TEST(FloridaRecordShapes, EveryDrawAndEveryTierOfTheAnswerIsShownWithPrizesInDollars) {
  struct Draw {
    const char* iso;
    const char* time;  // "" for none
    const char* numbers;
  };
  struct Prize {
    const char* level;
    const char* winners;
    const char* prize;
    const char* by_multiplier;  // "2X:6 3X:3", "" for none
  };
  struct Case {
    const char* name;
    const char* screen;
    std::string latest, search;
    std::vector<Draw> draws;  // latest, then past
    std::vector<Prize> prizes;
    const char* jackpot;  // next_draw's, "" for none
  };
  const std::string six = Wn({1, 2, 3, 4, 5, 6});
  // The amounts come as numbers, as text and with a dollar sign, and the tiers in no order. Each
  // level still has one base prize: for 5-of-6 it is 30000 / 10 = 6000 / 2 = 9000 / 3 = 3000, with
  // 1 + 6 + 3 = 10 winners. For 3-of-6 it is 10 / 2 = 25 / 5 = 5, with 4,044 + 1,348 = 5,392
  // winners.
  const std::string lotto_tiers = R"("NextJackpotAmount":"$3.5 Million","NextJackpotDate":"12/23/2026 12:00:00 AM",
    "Tiers":[{"PrizeLevel":"3-of-6_2x","Winners":4044,"PrizeAmount":10},{"PrizeLevel":"5-of-6_10x","Winners":1,"PrizeAmount":30000},
             {"PrizeLevel":"2-of-6","Winners":91257,"PrizeAmount":"Free Ticket"},{"PrizeLevel":"5-of-6_2x","Winners":6,"PrizeAmount":6000.0},
             {"PrizeLevel":"4-of-6_3x","Winners":"188","PrizeAmount":"150"},{"PrizeLevel":"6-of-6","Winners":0,"PrizeAmount":0},
             {"PrizeLevel":"5-of-6_3x","Winners":3,"PrizeAmount":"$9,000.00"},{"PrizeLevel":"3-of-6_5x","Winners":1348,"PrizeAmount":25}])";
  // The cases also pin how rows and amounts are written. Lotto and Fantasy 5 list the highest
  // level first, whatever the order of the answer, and Fantasy 5 keeps its cents even in
  // "$117.00". Pick 3 keeps its answer's order and writes "$80". In its search the draw of
  // 01/17/2021 is dropped because a drawn number has no value, while the one of 01/16 stays, since
  // it lacks just its fb value.
  const Case cases[] = {
      {"Lotto's levels 5, 4 and 3 only as multiplier tiers, in no order",
       "Lotto",
       "[" + Rec("LOTTO", "12/19/2026", "EVENING", six, lotto_tiers) + "]",
       "[]",
       {{"2026-12-19", "", "1 2 3 4 5 6"}},
       {{"6-of-6", "0", "$0.00", ""},
        {"5-of-6", "10", "$3,000 \u00d7 multiplier", "2X:6 3X:3 10X:1"},
        {"4-of-6", "188", "$50 \u00d7 multiplier", "3X:188"},
        {"3-of-6", "5,392", "$5 \u00d7 multiplier", "2X:4,044 5X:1,348"},
        {"2-of-6", "91,257", "Free Ticket", ""}},
       "$3.5 Million"},
      {"Fantasy 5's amounts as number strings and numbers, in another order, no jackpot available",
       "Fantasy5",
       "[" +
           Rec("FANTASY 5", "12/22/2026", "EVENING", Wn({2, 11, 17, 29, 34}),
               R"("NextJackpotAmount":"Not Available","Tiers":[{"PrizeLevel":"2-of-5","Winners":95870,"PrizeAmount":"Free Quick Pick"},
                    {"PrizeLevel":"3-of-5","Winners":9114,"PrizeAmount":"10.5"},{"PrizeLevel":"5-of-5","Winners":1,"PrizeAmount":"54516.6"},
                    {"PrizeLevel":"4-of-5","Winners":298,"PrizeAmount":117}])") +
           "," + Rec("FANTASY 5", "12/22/2026", "MIDDAY", Wn({3, 8, 13, 33, 34})) + "]",
       "[" + Rec("FANTASY 5", "12/21/2026", "MIDDAY", Wn({5, 6, 11, 18, 19})) + "," +
           Rec("FANTASY 5", "12/21/2026", "EVENING", Wn({1, 3, 14, 19, 31})) + "]",
       {{"2026-12-22", "evening", "2 11 17 29 34"},
        {"2026-12-22", "midday", "3 8 13 33 34"},
        {"2026-12-21", "evening", "1 3 14 19 31"},
        {"2026-12-21", "midday", "5 6 11 18 19"}},
       {{"5-of-5", "1", "$54,516.60", ""},
        {"4-of-5", "298", "$117.00", ""},
        {"3-of-5", "9,114", "$10.50", ""},
        {"2-of-5", "95,870", "Free Quick Pick", ""}},
       ""},
      {"three Pick 3 records not newest first, an old record without a value, Cash Pop beside",
       "Pick3",
       "[" + Rec("PICK 3", "12/21/2026", "EVENING", Wn({7, 0, 7})) + "," +
           Rec("PICK 3", "12/22/2026", "MIDDAY", Wn({9, 1, 5}) + R"(,{"NumberPick":3,"NumberType":"fb"})") + "," +
           Rec("CASH POP", "12/22/2026", "MOR", R"({"NumberPick":7,"NumberType":"wn"})") + "," +
           Rec("CASH POP", "12/22/2026", "LAT", R"({"NumberPick":11,"NumberType":"wn"})") + "," +
           Rec("PICK 3", "12/22/2026", "EVENING", Wn({4, 0, 7}),
               R"("Tiers":[{"PrizeLevel":"Box","Winners":514,"PrizeAmount":80},{"PrizeLevel":"Straight","Winners":4318,"PrizeAmount":500}])") +
           "]",
       "[" +
           Rec("PICK 3", "01/17/2021", "EVENING",
               R"({"NumberPick":1,"NumberType":"wn1"},{"NumberPick": ,"NumberType":"wn2"},{"NumberPick":2,"NumberType":"wn3"})") +
           "," + Rec("PICK 3", "01/16/2021", "EVENING", Wn({1, 2, 3}) + R"(,{"NumberPick": ,"NumberType":"fb"})") + "]",
       {{"2026-12-22", "evening", "4 0 7"},
        {"2026-12-22", "midday", "9 1 5"},
        {"2026-12-21", "evening", "7 0 7"},
        {"2021-01-16", "evening", "1 2 3"}},
       {{"Box", "514", "$80", ""}, {"Straight", "4,318", "$500", ""}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServices services;
    // Both paths are set even when one answer is an empty list. A path left out would be answered
    // from the bundled sample, and its draws would mix with those of the case.
    services.Set("/drawgamesapp/getLatestDrawGames", {200, c.latest});
    services.Set("/drawgamesapp/searchgames", {200, c.search});
    const LiveRun run = Program(services.Args(c.screen));
    ASSERT_EQ(run.status, 0) << run.err;
    const Json& r = run.results();
    std::vector<Json> shown(r["latest"].begin(), r["latest"].end());
    shown.insert(shown.end(), r["past"].begin(), r["past"].end());
    ASSERT_EQ(shown.size(), c.draws.size()) << r.dump();
    for (std::size_t i = 0; i < shown.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(shown[i]["date_iso"], c.draws[i].iso);
      // An empty time in the case is compared with null, so a screen that is not to tell the time
      // of day fails if it gives one.
      EXPECT_EQ(shown[i]["time"], *c.draws[i].time ? Json(c.draws[i].time) : Json());
      EXPECT_EQ(Joined(Numbers(shown[i])), c.draws[i].numbers);
    }
    const Json& prizes = r["latest"][0]["prizes"];
    ASSERT_EQ(prizes.size(), c.prizes.size()) << prizes.dump();
    for (std::size_t i = 0; i < prizes.size(); ++i) {
      SCOPED_TRACE(c.prizes[i].level);
      EXPECT_EQ(prizes[i]["level"], c.prizes[i].level);
      EXPECT_EQ(prizes[i]["winners"], c.prizes[i].winners);
      EXPECT_EQ(prizes[i]["prize"], c.prizes[i].prize);
      // Writes the breakdown back as "2X:6 3X:3" to compare it in one go. A row without the field
      // yields an empty array and so an empty text, which is what the plain rows expect.
      std::string by;
      for (const Json& m : prizes[i].value("winners_by_multiplier", Json::array()))
        by += (by.empty() ? "" : " ") + m["multiplier"].get<std::string>() + ":" + m["winners"].get<std::string>();
      EXPECT_EQ(by, c.prizes[i].by_multiplier);
    }
    // Null stands for both ways of having no jackpot: no next draw at all, or a next draw whose
    // jackpot is null.
    EXPECT_EQ(r["next_draw"].is_object() ? r["next_draw"]["jackpot"] : Json(), *c.jackpot ? Json(c.jackpot) : Json());
    EXPECT_TRUE(r["note"].is_null()) << r["note"];
  }
}

TEST(FloridaRecordShapes, AnEndedGameIsFoundBackFromItsEndAndPastTheServicesLimitIsTheEndOfItsHistory) {
  {
    FakeServices services;  // the sample: Cash4Life is no longer in the latest answer
    const LiveRun run = Program(services.Args("Cash4Life"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.results()["latest"][0]["date_iso"], "2026-02-21");
    EXPECT_THAT(run.results()["note"].get<std::string>(),
                HasSubstr("Cash4Life has ended: its last draw was on Sat, Feb 21, 2026"));
    EXPECT_TRUE(run.results()["next_draw"].is_null());
    // The window is counted back from the game's last draw and not from today: 60 days before 21
    // February 2026 is 23 December 2025. A window ending today would move further from the last
    // draw with each day.
    EXPECT_THAT(services.requests(),
                testing::Contains("/drawgamesapp/searchgames?id=138&startDate=23-DEC-2025&endDate=21-FEB-2026"));
  }
  {
    // Years later the service answers 400 for that window: no failure of the
    // search, only no draw left to show.
    FakeServices services;
    services.Set("/drawgamesapp/searchgames",
                 {400, R"({"statusCode":400,"message":"endDate cannot be before 2 years"})"});
    // Naming florida-api allows this one service only, so its failure stands. The run further down
    // uses "live", which may go on to New York's data for a game that is in both.
    const LiveRun run = Program(services.Args("Cash4Life", "florida-api"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.results()["failure"]["kind"], "unexpected answer");
    EXPECT_THAT(run.results()["failure"]["reason"].get<std::string>(), HasSubstr("no draw of the game"));
    // New York's rows, which keep its whole history, stand in for it.
    const LiveRun live = Program(services.Args("Cash4Life"));
    EXPECT_EQ(live.status, 0) << live.err;
    EXPECT_EQ(live.results()["source"], "ny-open-data");
    EXPECT_EQ(live.results()["latest"][0]["date_iso"], "2026-02-21");
    // The rows come from the second service, so the note has to begin with the failure of the
    // first; without it a reader could not tell why the source changed.
    EXPECT_THAT(live.results()["note"].get<std::string>(),
                ::testing::StartsWith("The Florida Lottery's draw-games service could not be read ("));
  }
}

// ---- failures ----------------------------------------------------------------

TEST(LiveFailures, EachFailureIsAFailedModelWithAReasonAndExitStatus1) {
  // The path decides which request fails. For a Florida game a failure of the latest draws is
  // reported as the step "page" and one of the search as "history"; New York's data has the one
  // request, reported as "page".
  struct Case {
    const char* name;
    const char* screen;
    const char* path;
    FakeServices::Answer answer;
    const char* step;
    const char* kind;
    const char* reason;
  };
  // Two kinds of failure are told apart. A status other than 200 is an "HTTP error status", and a
  // message found in a JSON error body is quoted in the reason. An answer with status 200 that
  // cannot be used is an "unexpected answer", whether it is broken JSON, JSON of another shape or
  // a list in which no row reads.
  const Case cases[] = {
      {"missing header",
       "Lotto",
       "/drawgamesapp/getLatestDrawGames",
       {401, R"({"statusCode":401,"message":"Missing header"})"},
       "page",
       "HTTP error status",
       "the Florida Lottery's draw-games service answered HTTP 401 for the latest draws (\"Missing header\")"},
      {"search 400",
       "Pick3",
       "/drawgamesapp/searchgames",
       {400, R"({"statusCode":400,"message":"endDate cannot be before 2 years"})"},
       "history",
       "HTTP error status",
       "answered HTTP 400 for the game's past draws (\"endDate cannot be before 2 years\")"},
      {"search 500",
       "Fantasy5",
       "/drawgamesapp/searchgames",
       {500, "<html>Internal error</html>"},
       "history",
       "HTTP error status",
       "answered HTTP 500 for the game's past draws"},
      {"broken JSON",
       "Lotto",
       "/drawgamesapp/getLatestDrawGames",
       {200, R"([{"GameName": "LOTTO", )"},
       "page",
       "unexpected answer",
       "does not read: not JSON: "},
      {"an object",
       "JackpotTriplePlay",
       "/drawgamesapp/searchgames",
       {200, R"({"records": []})"},
       "history",
       "unexpected answer",
       "does not read: not a list of draws but a JSON object"},
      {"open data broken",
       "PowerBall",
       "/resource/d6yy-54nr.json",
       {200, "[{\"draw_date\": "},
       "page",
       "unexpected answer",
       "the answer of New York's open data does not read: not JSON"},
      {"open data shape",
       "MegaMillionsResults",
       "/resource/5xaw-6ayf.json",
       {200, R"([{"draw_date": "2026-12-22T00:00:00.000", "winning_numbers": "1 2 x"}])"},
       "page",
       "unexpected answer",
       "no row of the answer reads"},
      {"open data 503",
       "PowerBall",
       "/resource/d6yy-54nr.json",
       {503, "busy"},
       "page",
       "HTTP error status",
       "New York's open data answered HTTP 503 for the latest draws"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServices services;
    // The one path is replaced and the others go on answering from the sample, so the failure can
    // come from nowhere else.
    services.Set(c.path, c.answer);
    const LiveRun run = Program(services.Args(c.screen));
    EXPECT_EQ(run.status, 1);
    const Json& r = run.results();
    EXPECT_EQ(r["status"], "failed");
    EXPECT_EQ(r["failure"]["step"], c.step);
    EXPECT_EQ(r["failure"]["kind"], c.kind);
    EXPECT_THAT(r["failure"]["reason"].get<std::string>(), HasSubstr(c.reason));
    // Nothing is shown from the half that worked: when the search fails, the latest draws that
    // were read are left out as well.
    EXPECT_EQ(r["latest"], Json::array());
    // The errors have to be this one line and no more, with the same reason as in the JSON.
    EXPECT_EQ(run.err, "lottery: " + std::string(c.screen) + ": " + r["failure"]["reason"].get<std::string>() + "\n");
  }
}

TEST(LiveFailures, AServiceThatCannotBeReachedIsNamed) {
  FakeServices services;
  Texts args = services.Args("Lotto");
  const testing_support::RefusedPort refused;
  // The value that follows the option is overwritten in place, so the list keeps its length. Lotto
  // is not in New York's data, so no other service can stand in and hide the failure to connect.
  const std::string address = "127.0.0.1:" + std::to_string(refused.port());
  *(std::find(args.begin(), args.end(), "--florida-api-base") + 1) = "https://" + address;
  const LiveRun run = Program(args);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.results()["failure"]["kind"], "cannot connect");
  EXPECT_THAT(run.results()["failure"]["reason"].get<std::string>(),
              HasSubstr("cannot connect to the Florida Lottery's draw-games service at " + address));
}

TEST(LiveFailures, AnUnsignedServiceIsATlsFailure) {
  FakeServices services;
  Texts args = services.Args("PowerBall");
  const TestCa stranger;  // a CA that did not sign the services' certificate
  // Swaps the file by its value, wherever it stands in the arguments. The services still answer,
  // so what fails is the check of their certificate and nothing else.
  std::replace(args.begin(), args.end(), services.ca_file(), stranger.ca_file());
  const LiveRun run = Program(args);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.results()["failure"]["kind"], "TLS failure");
}

// ---- auto ------------------------------------------------------------------

// The labels and log of a pages-only run against `site`.
Json PagesOnly(const std::string& screen, const std::string& site) {
  // Both page bases are the same site, because the screens passed in belong to different websites
  // and a base left out would send the program to another address.
  const LiveRun run = Program({"--headless", "--json", "--screen", screen, "--source", "pages", "--florida-base", site,
                               "--illinois-base", site});
  // Meant for a site whose page for the screen fails. With --source pages nothing stands in for
  // it, so the exit status has to be 1.
  EXPECT_EQ(run.status, 1);
  return run.json;
}

TEST(AutoSource, AChangedPageFallsBackToTheServiceAndKeepsItsLabelsAndLog) {
  LoopbackSite pages;
  // The redesigned site: a page without a single marker of the old one.
  pages.Page("/lotto", "<html><body><div id=\"root\"></div><script src=\"/app.js\"></script></body></html>");
  pages.Page("/dbg/results/megamillions", "<html><body>Mega Millions, redesigned</body></html>");
  // One screen from each website, so that each of the two services has to stand in once.
  for (const char* screen : {"Lotto", "MegaMillionsResults"}) {
    SCOPED_TRACE(screen);
    FakeServices services;
    Texts args = services.Args(screen, "auto");
    args.insert(args.end(), {"--florida-base", pages.base(), "--illinois-base", pages.base()});
    const LiveRun run = Program(args);
    EXPECT_EQ(run.status, 0) << run.err;
    // A page failure that a service makes good is no error of the run: the status is 0, nothing
    // goes to the errors, and the note alone tells of it.
    EXPECT_EQ(run.err, "");
    const Json& r = run.results();
    EXPECT_EQ(r["status"], "ok");
    EXPECT_TRUE(r["failure"].is_null());
    EXPECT_EQ(r["source"], std::string(screen) == "Lotto" ? "florida-api" : "ny-open-data");
    EXPECT_THAT(r["note"].get<std::string>(),
                ::testing::MatchesRegex(
                    "The .* page could not be read \\(it no longer has \".*\"\\)\\. These draws come from .*\\..*"));
    EXPECT_FALSE(r["latest"].empty());
    // Falling back may change the results and nothing else. The screen's own state has to be the
    // same as in a run that stopped at the failed page, so the later reading of the service must
    // not touch the labels or the log.
    const Json pages_only = PagesOnly(screen, pages.base());
    for (const char* key : {"screen", "labels", "visible", "log"}) EXPECT_EQ(run.json[key], pages_only[key]) << key;
  }
}

// The road driver, frame by frame as the interactive front end drives it,
// reads the service once the pages failed, starts anew with the screen, and
// hands every final model to its hook once per opening.
TEST(AutoSource, TheRoadDriverReadsTheServiceFrameByFrameOnceThePagesFailed) {
  LoopbackSite pages;
  pages.Page("/dbg/results/powerball", "<html><body>Powerball, redesigned</body></html>");
  FakeServices services;
  engine::EngineOptions options;
  // The services are read through the engine's HTTP client, which has to know the test's CA before
  // the engine is made from these options.
  options.http.ca_file = services.ca_file();
  engine::Engine e(options);
  app::RegisterScreens(e.screens(), {pages.base(), pages.base()});
  app::RoadOptions road;
  road.road = app::Road::Auto;
  road.bases.florida_api = road.bases.ny_data = services.base();
  std::vector<results::Model> finished;
  // Keeps a copy of each model handed over, so the number of calls can be checked after each
  // opening.
  road.finished = [&](const results::Model& m) { finished.push_back(m); };
  // The one driver serves both openings below. That is what tests its start from new: the second
  // opening loads the same screen again on a driver that already holds a final model.
  app::RoadDriver driver(e, road);
  const auto open = [&] {
    e.screens().Load("PowerBall");
    std::optional<results::Model> m;
    bool loading_seen = false;
    // The number of frames is bounded, so a driver that never reaches a final model fails the
    // checks after the loop instead of hanging the suite.
    for (int frame = 0; frame < 400; ++frame) {
      e.Frame();
      m = driver.Update();
      if (m && driver.final()) break;
      // Reached only on frames before the final one, so a loading model has to have been given out
      // while the service was still being read.
      loading_seen = loading_seen || (m && m->status == results::Status::Loading);
      e.WaitForWork({}, 50);
    }
    EXPECT_TRUE(loading_seen);
    return m;
  };
  const auto m = open();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->status, results::Status::Ok);
  EXPECT_EQ(m->source, "ny-open-data");
  EXPECT_THAT(m->note.value_or(""), ::testing::StartsWith("The Powerball page could not be read (it no longer has "));
  ASSERT_EQ(m->latest.size(), 1u);
  EXPECT_EQ(m->past.size(), 9u);  // the answer's ten rows, the latest not repeated
  EXPECT_NE(m->past.front().date_iso, m->latest.front().date_iso);
  EXPECT_EQ(services.requests().size(), 1u);
  // Further frames after the final model must neither call the hook again nor change the count
  // checked next.
  for (int frame = 0; frame < 3; ++frame) driver.Update();
  EXPECT_EQ(finished.size(), 1u);
  EXPECT_EQ(open()->status, results::Status::Ok);  // opened again: asked again
  EXPECT_EQ(services.requests().size(), 2u);
  EXPECT_EQ(finished.size(), 2u);
}

TEST(AutoSource, ARedirectToTheNewSiteFallsBackAndTheNoteSaysWhereItLed) {
  LoopbackSite pages;
  // The redirect itself succeeds and leads to a page that reads as HTML but has none of the old
  // markers. The failure is therefore a changed page, and the note has to add where the address
  // led.
  pages.Handle("/pick4", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/new/pick-4"); });
  pages.Page("/new/pick-4", "<html><body><div id=\"app\"></div></body></html>");
  FakeServices services;
  Texts args = services.Args("Pick4", "auto");
  args.insert(args.end(), {"--florida-base", pages.base()});
  const LiveRun run = Program(args);
  EXPECT_EQ(run.status, 0) << run.err;
  const Json& r = run.results();
  EXPECT_EQ(r["source"], "florida-api");
  EXPECT_THAT(r["note"].get<std::string>(),
              HasSubstr("; the address now leads to " + pages.base() + "/new/pick-4). These draws come from"));
  EXPECT_EQ(r["latest"].size(), 2u);
  // The redirect and the fallback leave the screen's log as a run of the pages alone writes it.
  EXPECT_EQ(run.json["log"], PagesOnly("Pick4", pages.base())["log"]);
}

TEST(AutoSource, WhenTheServiceFailsTooThePagesFailureStaysAndTheNoteSaysWhy) {
  LoopbackSite pages;  // answers 404 for every page
  FakeServices services;
  // Only the latest draws fail. The search would still answer from the sample, yet that is not
  // enough for the service to stand in.
  services.Set("/drawgamesapp/getLatestDrawGames", {500, "{}"});
  Texts args = services.Args("Fantasy5", "auto");
  args.insert(args.end(), {"--florida-base", pages.base()});
  const LiveRun run = Program(args);
  EXPECT_EQ(run.status, 1);
  const Json& r = run.results();
  EXPECT_EQ(r["status"], "failed");
  EXPECT_EQ(r["source"], "pages");
  // With both roads down the model stays that of the pages: its source, its 404 and its reason.
  // What the service answered is found in the note alone.
  EXPECT_EQ(r["failure"]["http_status"], 404);
  EXPECT_THAT(
      r["note"].get<std::string>(),
      HasSubstr(
          "page could not be read (127.0.0.1:" + std::to_string(pages.port()) +
          " answered HTTP 404). Nothing stands in for it: the Florida Lottery's draw-games service answered HTTP 500"));
  // The errors carry the reason of the page's failure, not the longer note.
  EXPECT_EQ(run.err, "lottery: Fantasy5: " + r["failure"]["reason"].get<std::string>() + "\n");
}

TEST(AutoSource, WorkingPagesAndThePagesSourceNeverAskTheServices) {
  LoopbackSite pages;
  pages.Page("/lotto", Sample("lotto.html"));
  pages.Page("/site/winningNumberSearch", Sample("search/LOTTO.html"));
  // With "auto" the services are there to be asked but must not be as long as the pages read; with
  // "pages" they must not be asked at all. An empty list of requests shows both.
  for (const char* source : {"auto", "pages"}) {
    SCOPED_TRACE(source);
    FakeServices services;
    Texts args = services.Args("Lotto", source);
    args.insert(args.end(), {"--florida-base", pages.base()});
    const LiveRun run = Program(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.results()["source"], "pages");
    EXPECT_TRUE(run.results()["note"].is_null());
    EXPECT_EQ(services.requests(), Texts{});
  }
  // A failed page with --source pages stays failed and asks no service.
  FakeServices services;
  // The site above has no page for Pick 2, so this run meets a failed page, the one case in which
  // a service could be tempted in.
  Texts args = services.Args("Pick2", "pages");
  args.insert(args.end(), {"--florida-base", pages.base()});
  EXPECT_EQ(Program(args).status, 1);
  EXPECT_EQ(services.requests(), Texts{});
}

// The service bases the tests are given (see CMakeLists.txt) cleared, so
// that --sample points them at its own answers.
const Texts kNoServiceBases = {"LOTTERY_FLORIDA_API_BASE=", "LOTTERY_NY_DATA_BASE="};

TEST(AutoSource, SampleServesBothServicesOffline) {
  // One screen for each service: Pick 5 is read from Florida's and Powerball from New York's.
  for (const char* screen : {"Pick5", "PowerBall"}) {
    SCOPED_TRACE(screen);
    const LiveRun run = Program({"--sample", "--headless", "--json", "--screen", screen, "--source", "live"},
                                kNoServiceBases);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.results()["status"], "ok");
    EXPECT_NE(run.results()["source"], "pages");
  }
  const auto text = RunProgram({"--sample", "--headless", "--screen", "Lotto", "--source", "live"}, kNoServiceBases);
  EXPECT_EQ(text.status, 0);
  EXPECT_THAT(text.out, HasSubstr("From the Florida Lottery's draw-games service\n"));
}

// The service road counts the Pick screens' days back from the newest draw,
// as the pages road does: the same ten past days on both roads, however old
// the newest draw.
TEST(FloridaLive, PickScreensShowTheSameTenPastDaysAsThePages) {
  for (const char* screen : {"Pick2", "Pick3", "Pick4", "Pick5"}) {
    SCOPED_TRACE(screen);
    // The dates go into sets because a Pick game has two draws a day. Twenty past draws on ten
    // days count as ten, so the test compares days and not draws.
    std::map<std::string, std::set<std::string>> days;  // road -> its past days
    for (const char* road : {"pages", "live"}) {
      const LiveRun run = Program({"--sample", "--headless", "--json", "--screen", screen, "--source", road},
                                  kNoServiceBases);
      ASSERT_EQ(run.status, 0) << run.err;
      for (const Json& d : run.results()["past"]) days[road].insert(d["date_iso"].get<std::string>());
    }
    EXPECT_EQ(days["live"].size(), 10u);
    EXPECT_EQ(days["live"], days["pages"]);
  }
}

// New York's data has no jackpot: its draws say so on the live road as on
// the auto road standing in for a page.
TEST(AutoSource, NewYorksDrawsSayTheyHaveNoJackpotUnderLive) {
  for (const char* screen : {"PowerBall", "MegaMillionsResults"}) {
    SCOPED_TRACE(screen);
    const LiveRun run = Program({"--sample", "--headless", "--json", "--screen", screen, "--source", "live"},
                                kNoServiceBases);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.results()["note"], "These draws come from New York's open data, which has no jackpot.");
  }
}

// A set prize is written alike on both roads ("$500", as the pages write it);
// a shared one keeps its cents on both.
TEST(AutoSource, TheSamePrizeIsWrittenAlikeOnBothRoads) {
  for (const char* screen : {"Pick3", "Cash4Life", "Fantasy5"}) {
    SCOPED_TRACE(screen);
    // The texts are compared as sets, so the order and the number of rows do not matter, only how
    // an amount is written.
    std::map<std::string, std::set<std::string>> prizes;  // road -> its prize texts
    for (const char* road : {"pages", "live"}) {
      const LiveRun run = Program({"--sample", "--headless", "--json", "--screen", screen, "--source", road},
                                  kNoServiceBases);
      ASSERT_EQ(run.status, 0) << run.err;
      for (const Json& p : run.results()["latest"][0]["prizes"])
        if (p["prize"].is_string()) prizes[road].insert(p["prize"].get<std::string>());
    }
    // An empty set is contained in any other, so without this check the comparison below would
    // pass on a page that gave no prize at all.
    ASSERT_FALSE(prizes["pages"].empty());
    // The check goes one way: each text of the pages has to be among the service's, while the
    // service may have more.
    EXPECT_TRUE(
        std::includes(prizes["live"].begin(), prizes["live"].end(), prizes["pages"].begin(), prizes["pages"].end()))
        << ::testing::PrintToString(prizes);
  }
}

TEST(CheckRoads, EachScreenShowsThePagesAndItsServiceAndIsOkWhenOneWorks) {
  LoopbackSite pages;
  pages.Page("/lotto", "<html><body><div id=\"root\"></div></body></html>");
  pages.Page("/pick2", Sample("pick2.html"));
  pages.Page("/site/winningNumberSearch", Sample("search/PICK2.html"));
  FakeServices services;
  // Shared by the three kinds of runs below. Each run puts its own --check options in front and
  // appends these, so no road leads anywhere but to the loopback servers.
  const Texts bases = {"--florida-base",   pages.base(),         "--illinois-base", pages.base(),     "--ca-file",
                       services.ca_file(), "--florida-api-base", services.base(),   "--ny-data-base", services.base()};
  Texts args = {"--check", "Lotto", "Pick2"};
  args.insert(args.end(), bases.begin(), bases.end());
  const auto run = RunProgram(args);
  // Lotto's page has changed, and still the run succeeds, because a screen counts as ok when one
  // of its two roads works.
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // One line above the rows, two rows for each of the two screens, and the count at the end: 1 + 4
  // + 1 = 6. The second row of a screen has blanks in place of the name.
  ASSERT_EQ(lines.size(), 6u) << run.out;
  EXPECT_THAT(lines[1],
              ::testing::MatchesRegex("Lotto +page changed +[0-9.]+ +pages +the Florida Lotto page no longer has .*"));
  EXPECT_THAT(lines[2], ::testing::MatchesRegex(" +ok +[0-9.]+ +florida-api.*"));
  EXPECT_THAT(lines[3], ::testing::MatchesRegex("Pick2 +ok +[0-9.]+ +pages"));
  EXPECT_THAT(lines[4], ::testing::MatchesRegex(" +ok +[0-9.]+ +florida-api"));
  EXPECT_THAT(lines[5], ::testing::StartsWith("2 of 2 screens ok"));

  // --json: one model a screen, the one --source auto gives.
  args.push_back("--json");
  const auto json = RunProgram(args);
  EXPECT_EQ(json.status, 0);
  const Json models = Json::parse(json.out);
  // Four rows in the text become two models: with --json the roads of a screen are combined as
  // --source auto does it.
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(models[0]["source"], "florida-api");
  EXPECT_THAT(models[0]["note"].get<std::string>(),
              HasSubstr("). These draws come from the Florida Lottery's draw-games service."));
  EXPECT_EQ(models[1]["source"], "pages");

  // One road only when --source names it.
  for (const char* source : {"pages", "live"}) {
    Texts one = {"--check", "Lotto", "--source", source};
    one.insert(one.end(), bases.begin(), bases.end());
    const auto r = RunProgram(one);
    // On its own the changed page makes the check fail, while the service alone passes; it was the
    // other road that made Lotto ok above.
    EXPECT_EQ(r.status, std::string(source) == "pages" ? 1 : 0) << r.out;
    // Three lines now, the one above the rows, a single row and the count, since one road was
    // asked for.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << r.out;
  }
}

TEST(LiveOptions, ServiceBasesAreCheckedLikeTheSiteBases) {
  // The first base has a scheme that is not accepted. The second has a good scheme but a path
  // after the host, and the program adds the path itself, so it is refused too. Both stop the
  // program with status 2 before it reads a screen.
  for (const Texts& args : {Texts{"--headless", "--florida-api-base", "ftp://example.org"},
                            Texts{"--headless", "--ny-data-base", "https://data.ny.gov/resource"}}) {
    const auto run = RunProgram(args);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
    EXPECT_THAT(run.err, HasSubstr(args[1] + ": not an http:// or https:// base URL"));
  }
  // A base given through the environment is checked in the same way, even though no option names
  // it.
  EXPECT_EQ(RunProgram({"--headless"}, {"LOTTERY_NY_DATA_BASE=nonsense"}).status, 2);
}

// ---- the readers on their own --------------------------------------------

TEST(FloridaAnswers, MendTurnsOnlyAnEmptyNumberPickIntoNull) {
  // A NumberPick followed by nothing but blanks and then a comma or a closing brace gets a null,
  // and the blanks around it are kept. The last four texts must come back unchanged: one has a
  // value, one has the key inside a string, one has a longer key, and one ends before it is clear
  // that the value is missing.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"NumberPick": ,"NumberType":"wn1"})", R"({"NumberPick": null,"NumberType":"wn1"})"},
      {R"({"NumberType":"wn1","NumberPick":})", R"({"NumberType":"wn1","NumberPick":null})"},
      {"{\"NumberPick\"\n :\t ,\"x\":1}", "{\"NumberPick\"\n :\t null,\"x\":1}"},
      {R"({"NumberPick": 7,"NumberType":"wn1"})", R"({"NumberPick": 7,"NumberType":"wn1"})"},
      {R"({"GameName":"\"NumberPick\": ,"})", R"({"GameName":"\"NumberPick\": ,"})"},
      {R"({"NumberPicks": ,})", R"({"NumberPicks": ,})"},
      {R"("NumberPick": )", R"("NumberPick": )"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(live::florida::Mend(in), out) << in;
}

TEST(FloridaAnswers, UnorderedRepeatedAndOldRecordsReadAsOneListNewestFirst) {
  // Seven records, two of which do not read. The draw of 04/29 comes twice, once with its numbers
  // out of order and an extra ball and once without that ball. The last record has a number given
  // as text and a type in capitals, and is still to be read.
  const std::string answer = R"([
    {"GameName":"PICK 2","DrawDate":"04/28/2026 12:00:00 AM","DrawType":"MIDDAY",
     "DrawNumbers":[{"NumberPick":1,"NumberType":"wn1"},{"NumberPick":2,"NumberType":"wn2"}]},
    {"GameName":"PICK 2","DrawDate":"04/29/2026 12:00:00 AM","DrawType":"MIDDAY",
     "DrawNumbers":[{"NumberPick":5,"NumberType":"wn2"},{"NumberPick":3,"NumberType":"wn1"},{"NumberPick":4,"NumberType":"fb"}]},
    {"GameName":"PICK 2","DrawDate":"04/28/2026 12:00:00 AM","DrawType":"EVENING",
     "DrawNumbers":[{"NumberPick":7,"NumberType":"wn1"},{"NumberPick":8,"NumberType":"wn2"}]},
    {"GameName":"PICK 2","DrawDate":"04/29/2026 12:00:00 AM","DrawType":"MIDDAY",
     "DrawNumbers":[{"NumberPick":3,"NumberType":"wn1"},{"NumberPick":5,"NumberType":"wn2"}]},
    {"GameName":"PICK 2","DrawDate":"04/27/2026 12:00:00 AM","DrawType":"EVENING",
     "DrawNumbers":[{"NumberPick": ,"NumberType":"wn1"},{"NumberPick":0,"NumberType":"wn2"}]},
    {"GameName":"PICK 2","DrawDate":"someday","DrawType":"EVENING",
     "DrawNumbers":[{"NumberPick":1,"NumberType":"wn1"},{"NumberPick":0,"NumberType":"wn2"}]},
    {"GameName":"PICK 2","DrawDate":"04/26/2026 12:00:00 AM","DrawType":"EVENING",
     "DrawNumbers":[{"NumberPick":"9","NumberType":"WN1"},{"NumberPick":6,"NumberType":"wn2"}]}
  ])";
  const auto* game = results::FindGame("Pick2");
  ASSERT_NE(game, nullptr);
  auto records = live::florida::ParseRecords(answer);
  // Left out: the date that does not read, and the old record whose number has no value.
  EXPECT_EQ(records.size(), 5u);
  results::Model m;
  live::florida::Describe(*game, records, m);
  // Four different draws are left of the five records. The two newest are the midday draw of 04/29
  // and the evening draw of 04/28, which comes before that day's midday draw because it was drawn
  // later.
  ASSERT_EQ(m.latest.size(), 2u);
  EXPECT_EQ(m.latest[0].date_iso, "2026-04-29");
  EXPECT_EQ(m.latest[0].numbers, (Texts{"3", "5"}));
  // The second record of this draw has no extra ball, so taking the one for the other must not
  // lose the Fireball.
  EXPECT_EQ(m.latest[0].bonus->name, "Fireball");
  EXPECT_EQ(m.latest[1].time, "evening");
  EXPECT_EQ(m.latest[1].numbers, (Texts{"7", "8"}));
  // 04/28 midday, then 04/26 evening: 04/27 has a number without a value.
  ASSERT_EQ(m.past.size(), 2u);
  EXPECT_EQ(m.past[0].numbers, (Texts{"1", "2"}));
  EXPECT_EQ(m.past[1].date_iso, "2026-04-26");
  EXPECT_EQ(m.past[1].numbers, (Texts{"9", "6"}));
}

TEST(FloridaAnswers, TheSearchIdComesFromTheGameNameWithTheKnownIdAsFallback) {
  // The table's own id for the game is 3. The first answer has the game under id 7, written as
  // text, and the name in another case; that id has to win, and "LOTTO DP" must not be taken for
  // the game although its name begins alike.
  const auto* lotto = results::FindGame("Lotto");
  const auto with_name = live::florida::ParseRecords(
      R"([{"Id":31,"GameName":"LOTTO DP","DrawDate":"1/2/2026","DrawNumbers":[]},
          {"Id":"7","GameName":"Lotto","DrawDate":"1/2/2026","DrawNumbers":[]}])");
  EXPECT_EQ(live::florida::SearchId(with_name, *lotto), 7);
  EXPECT_FALSE(live::florida::Belongs(with_name[0], *lotto, 7));  // Double Play is another game
  const auto renamed = live::florida::ParseRecords(
      R"([{"Id":3,"GameName":"FLORIDA LOTTO","DrawDate":"1/2/2026","DrawNumbers":[]}])");
  // No record has the game's known name any more, so the table's id 3 is used, and a record with
  // that id still belongs to the game under its new name.
  EXPECT_EQ(live::florida::SearchId(renamed, *lotto), 3);
  EXPECT_TRUE(live::florida::Belongs(renamed[0], *lotto, 3));
  // The date is read month first, and the day is written without a leading zero, so 3 November
  // gives "3-NOV-2026" and not "03-NOV-2026".
  EXPECT_EQ(live::florida::SearchDate(engine::ParseDate("11/3/2026")), "3-NOV-2026");
}

TEST(FloridaAnswers, XtraPrizesOfOneMultiplierFillTheXtraColumns) {
  const std::string answer = R"([{"GameName":"LOTTO","DrawDate":"04/29/2026 12:00:00 AM",
    "DrawNumbers":[{"NumberPick":1,"NumberType":"wn1"},{"NumberPick":2,"NumberType":"wn2"},
                   {"NumberPick":3,"NumberType":"wn3"},{"NumberPick":4,"NumberType":"wn4"},
                   {"NumberPick":5,"NumberType":"wn5"},{"NumberPick":6,"NumberType":"wn6"}],
    "NextJackpotAmount":"Not Available",
    "Tiers":[{"PrizeLevel":"5-of-6","Winners":3,"PrizeAmount":"$5,000.00"},
             {"PrizeLevel":"5-of-6_3x","Winners":1,"PrizeAmount":15000}]}])";
  results::Model m;
  live::florida::Describe(*results::FindGame("Lotto"), live::florida::ParseRecords(answer), m);
  // Two tier records make one row. The level has a plain tier and a single multiplier tier, so the
  // plain one gives the winners and the other fills the xtra columns, with 15000 written as
  // "$15,000.00". Levels with multiplier tiers alone take the other form, with a breakdown.
  ASSERT_EQ(m.latest.at(0).prizes.size(), 1u);
  const auto& p = m.latest[0].prizes[0];
  EXPECT_EQ(p.winners, "3");
  EXPECT_EQ(p.xtra_winners, "1");
  EXPECT_EQ(p.xtra_prize, "$15,000.00");
  // The jackpot is "Not Available" and no date is given, so nothing is known of the next draw and
  // it is left out altogether.
  EXPECT_FALSE(m.next_draw.has_value());
  EXPECT_FALSE(m.note.has_value());
}

TEST(AnswerReaders, BrokenOrStrangeAnswersRaiseAnAnswerErrorNeverACrash) {
  const auto* pb = results::FindGame("PowerBall");
  // From no text at all, through JSON of the wrong shape, to a number whose exponent is far beyond
  // what a double can hold. Both readers get the whole list, and each has to answer with the same
  // kind of exception.
  const char* answers[] = {
      "", "null", "[", "{\"a\":1}", "[1,2,3]", "[[]]", "\"text\"", "[{\"draw_date\": 5}]", "[{\"draw_date\": 4E4444}]"};
  for (const char* a : answers) {
    EXPECT_THROW(live::ny::ParseRows(a, *pb), live::AnswerError) << a;
    results::Model m;
    // Reading and describing stand in one check because either may throw: an answer can be a
    // proper list of objects and still hold no draw of the game.
    EXPECT_THROW(live::florida::Describe(*results::FindGame("Lotto"), live::florida::ParseRecords(a), m),
                 live::AnswerError)
        << a;
  }
  // A reader that calls itself for each bracket would run out of stack at this depth. It has to
  // come to the end of the text and report that as a plain error.
  const std::string deep(100000, '[');
  EXPECT_THROW(live::ny::ParseRows(deep, *pb), live::AnswerError);
  EXPECT_THROW(live::florida::ParseRecords(deep), live::AnswerError);
}

// The events of a reading, as one line.
class Transcript final : public live::JsonEvents {
 public:
  std::string out;
  bool Null() override { return Add("null"); }
  bool Bool(bool v) override { return Add(v ? "true" : "false"); }
  bool Whole(long long v) override { return Add("i" + std::to_string(v)); }
  bool Fraction(double v) override {
    std::ostringstream s;
    s << "d" << v;
    return Add(s.str());
  }
  bool Text(std::string&& v) override { return Add("s:" + v); }
  bool Key(std::string&& k) override { return Add("k:" + k); }
  bool BeginObject() override { return Add("{"); }
  bool EndObject() override { return Add("}"); }
  bool BeginArray() override { return Add("["); }
  bool EndArray() override { return Add("]"); }

 private:
  // Each event adds one word, and the marks in front keep like values apart: [1, "1"] is written
  // as "[ i1 s:1 ]", and a key "a" as "k:a" where a text would be "s:a". Add returns true for
  // every event, and the tests expect ReadJson to return true as well.
  bool Add(const std::string& e) {
    out += (out.empty() ? "" : " ") + e;
    return true;
  }
};

TEST(AnswerReaders, TheEventReaderReadsStrictJson) {
  // Whether a number is whole depends on how it is written: -2.5e1 has a fraction and an exponent
  // and comes as d-25. A whole number beyond the largest long long, 9223372036854775807, comes as
  // a fraction instead of wrapping round or failing. A tiny negative number ends as -0 and is no
  // error.
  const std::pair<std::string, std::string> good[] = {
      {R"( {"a" : [1, -2.5e1, 0, "x\u00e9\ud83d\ude00\n", true, null, {}, []]} )",
       "{ k:a [ i1 d-25 i0 s:x\u00e9\U0001F600\n true null { } [ ] ] }"},
      {"12345678901234567890", "d1.23457e+19"},
      {"[1.5e300, -0.0e-999]", "[ d1.5e+300 d-0 ]"},
  };
  for (const auto& [in, events] : good) {
    Transcript t;
    EXPECT_TRUE(live::ReadJson(in, t)) << in;
    // The expected texts spell non-ASCII characters as escapes.
    std::string expected = events;
    expected = engine::text::ReplaceAll(expected, "\\u00e9", "\xc3\xa9");
    expected = engine::text::ReplaceAll(expected, "\\U0001F600", "\xf0\x9f\x98\x80");
    expected = engine::text::ReplaceAll(expected, "\\uFFFD", "\xef\xbf\xbd");
    expected = engine::text::ReplaceAll(expected, "\\n", "\n");
    EXPECT_EQ(t.out, expected) << in;
  }
  // Each text breaks one rule of JSON: commas and brackets out of place, numbers with a leading
  // zero or without digits where they are needed, words cut short, keys that are not strings,
  // unknown escapes, half of a surrogate pair, a raw control character, a byte that is not UTF-8,
  // or text left over after the value.
  const char* bad[] = {"",
                       "[1,]",
                       "{\"a\" 1}",
                       "{\"a\":1,}",
                       "01",
                       "[1 2]",
                       "\"\x01\"",
                       "{\"a\":1}}",
                       "[",
                       "tru",
                       "\"\\q\"",
                       "1.",
                       "-",
                       "1e",
                       "[] x",
                       "{1:2}",
                       "\"\\u12g4\"",
                       "\"open",
                       "\"\\ud800 lone\"",
                       "\"\xff\""};
  for (const char* in : bad) {
    Transcript t;
    EXPECT_THROW(live::ReadJson(in, t), live::AnswerError) << in;
  }
  // As deep as the unclosed brackets above but properly closed, so it has to be accepted: the
  // depth alone is no error.
  Transcript deep;
  EXPECT_TRUE(live::ReadJson(std::string(100000, '[') + std::string(100000, ']'), deep));
}

TEST(AnswerReaders, APowerballRowWithoutMultiplierHasNone) {
  const auto draws = live::ny::ParseRows(
      R"([{"draw_date":"2026-09-26T00:00:00.000","winning_numbers":"01 02 03 04 05 06","multiplier":"3"},
          {"draw_date":"2026-09-28T00:00:00.000","winning_numbers":"17 21 29 42 49 07"}])",
      *results::FindGame("PowerBall"));
  ASSERT_EQ(draws.size(), 2u);
  // The rows come oldest first in this answer, and the reader still gives the newest first without
  // relying on the order asked for in the request.
  EXPECT_EQ(draws[0].date_iso, "2026-09-28");
  EXPECT_EQ(draws[0].numbers, (Texts{"17", "21", "29", "42", "49"}));
  // The reader keeps the zero in "07"; the program's own output writes 7. Numbers are brought to
  // one form only after this step.
  EXPECT_EQ(draws[0].bonus->value, "07");
  EXPECT_FALSE(draws[0].multiplier.has_value());
  EXPECT_EQ(draws[1].multiplier->value, "3X");
}

TEST(HttpHeaders, ExtraHeadersAreSentAndLineBreaksRefused) {
  LoopbackSite site;
  // The handler writes seen on a thread of the server and the test reads it on its own, so both
  // take the lock.
  std::mutex mutex;
  std::string seen;
  site.Handle("/h", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    seen = req.get_header_value("x-partner") + "|" + req.get_header_value("X-Other");
    res.set_content("ok", "text/plain");
  });
  engine::HttpClient http;
  auto d = http.Get(site.base() + "/h", {{"x-partner", "web"}, {"X-Other", "a b"}});
  // Get only starts the request. Wait and Poll have to be called in turn until it is done, or the
  // answer would never be taken in.
  while (!d->done()) {
    http.Wait(100);
    http.Poll();
  }
  EXPECT_FALSE(d->error()) << *d->error();
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(seen, "web|a b");
  }
  // These are refused by Get itself, before anything is sent. A line break in a value would start
  // a header of its own, and a name that is empty or has a blank or a colon in it cannot be told
  // from the rest of its line.
  for (const engine::HttpHeader& bad :
       {engine::HttpHeader{"x-partner", "web\r\nX-Injected: 1"}, engine::HttpHeader{"bad name", "v"},
        engine::HttpHeader{"", "v"}, engine::HttpHeader{"x:y", "v"}})
    EXPECT_THROW(http.Get(site.base() + "/h", {bad}), std::invalid_argument) << bad.name;
}

// The note of the auto road says what failed first, then what stands in.
TEST(LiveCombine, TheNoteSaysWhatFailedFirstThenWhatStandsIn) {
  // Makes the failed model of the pages road. No source is set, which is why the cases also show
  // that Combine names "pages" when the failure stays.
  const auto pages = [](const char* screen, const char* game, results::Failure f) {
    results::Model m;
    m.screen = screen;
    m.game = game;
    m.status = results::Status::Failed;
    m.failure = std::move(f);
    return m;
  };
  // Three failures that the note words in different ways: the first by its kind and address, the
  // second by the marker that is gone, the third by the HTTP status.
  results::Failure refused;
  refused.url = "http://127.0.0.1:9/lotto";
  refused.kind = "cannot connect";
  refused.summary = "Couldn't connect to server";
  results::Failure changed;
  changed.url = "http://www.flalottery.com/cash4life";
  changed.kind = "page changed";
  changed.marker = "gamePageBalls";
  // Differs from the address that was asked for, so the note has to add where that address now
  // leads. The other two failures set no final address and get no such words.
  changed.final_url = "https://floridalottery.com/games/draw-games/cash4life";
  results::Failure missing;
  // Makes the note speak of the history search, where the other failures speak of the page.
  missing.step = results::Step::History;
  missing.url = "http://www.flalottery.com/site/winningNumberSearch?x=1";
  missing.kind = "HTTP error status";
  missing.http_status = 404;

  const auto service = [](const char* source, results::Status status, std::optional<std::string> note,
                          std::optional<std::string> reason = std::nullopt) {
    results::Model m;
    m.source = source;
    m.status = status;
    m.note = std::move(note);
    // A failure is created only when a reason is given, so the model of a service still being read
    // has a note and no failure.
    if (reason) {
      m.failure.emplace();
      m.failure->reason = *reason;
    }
    return m;
  };
  struct Case {
    results::Model pages, service;
    results::Status status;
    const char* source;
    std::string note;
  };
  // A note of the service is added after the sentence about the source and closed with a full
  // stop. In the last case the service is still loading when the wait is given up: that counts as
  // failed, and its note becomes a sentence of its own with a capital letter.
  const Case cases[] = {
      {pages("Lotto", "Florida Lotto", refused), service("florida-api", results::Status::Ok, std::nullopt),
       results::Status::Ok, "florida-api",
       "The Florida Lotto page could not be read (cannot connect to 127.0.0.1:9). These draws come from the "
       "Florida Lottery's draw-games service."},
      {pages("Cash4Life", "Cash4Life", changed),
       service("florida-api", results::Status::Ok,
               "Cash4Life has ended: Florida's last Cash4Life draw was on 21 February 2026"),
       results::Status::Ok, "florida-api",
       "The Cash4Life page could not be read (it no longer has \"gamePageBalls\"; the address now leads to "
       "https://floridalottery.com/games/draw-games/cash4life). These draws come from the Florida Lottery's "
       "draw-games service. Cash4Life has ended: Florida's last Cash4Life draw was on 21 February 2026."},
      {pages("PowerBall", "Powerball", refused), service("ny-open-data", results::Status::Ok, std::nullopt),
       results::Status::Ok, "ny-open-data",
       "The Powerball page could not be read (cannot connect to 127.0.0.1:9). These draws come from New York's "
       "open data, which has no jackpot."},
      {pages("Pick3", "Pick 3", missing),
       service("florida-api", results::Status::Failed, std::nullopt,
               "the Florida Lottery's draw-games service answered HTTP 500 for the latest draws"),
       results::Status::Failed, "pages",
       "The Pick 3 history search could not be read (www.flalottery.com answered HTTP 404). Nothing stands in "
       "for it: the Florida Lottery's draw-games service answered HTTP 500 for the latest draws."},
      {pages("Lotto", "Florida Lotto", refused),
       service("florida-api", results::Status::Loading, "gave up waiting for the Florida Lottery's draw-games service"),
       results::Status::Failed, "pages",
       "The Florida Lotto page could not be read (cannot connect to 127.0.0.1:9). Gave up waiting for the Florida "
       "Lottery's draw-games service."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    const results::Model m = app::Combine(c.pages, c.service);
    EXPECT_EQ(m.status, c.status);
    EXPECT_EQ(m.source, c.source);
    // The screen is taken from the pages model even when the draws are the service's; the service
    // models here have none set.
    EXPECT_EQ(m.screen, c.pages.screen);
    EXPECT_EQ(m.note.value_or(""), c.note);
    // Once a service stands in, the failure of the page is gone from the model and lives on in the
    // note alone, so a failure and the status Failed go together.
    EXPECT_EQ(m.failure.has_value(), c.status == results::Status::Failed);
  }
  // While the service is still read, the note says so.
  EXPECT_EQ(results::StandInNote(cases[0].pages, service("florida-api", results::Status::Loading, std::nullopt)),
            "The Florida Lotto page could not be read (cannot connect to 127.0.0.1:9). Reading the Florida "
            "Lottery's draw-games service instead...");
  // Pages that did not fail are the model as they are.
  results::Model fine = cases[0].pages;
  // Status and failure are both put right, since a model that is ok but still carries a failure
  // would contradict itself. The service's model is then ignored: no note is made and the source
  // is "pages".
  fine.status = results::Status::Ok;
  fine.failure.reset();
  EXPECT_FALSE(app::Combine(fine, cases[0].service).note.has_value());
  EXPECT_EQ(app::Combine(fine, cases[0].service).source, "pages");
}

}  // namespace
