// The results model: what each screen reports beside its labels. The draws
// expected here are read from the served pages themselves with regular
// expressions, independently of the screens' cuts and labels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
// g++ 12 warns inside <regex> when built with the sanitizers (a false
// positive about std::function members of its matcher states).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>

#include "engine/text.h"
#include "results/display.h"
#include "results/json_writer.h"
#include "results/model.h"
#include "tests/support/loopback_site.h"
#include "tests/support/refused_port.h"
#include "tests/support/screen_run.h"

namespace {

using testing_support::LoopbackSite;
using testing_support::ReadSourceFile;
using testing_support::RunProgram;
using testing_support::RunScreen;
using Json = nlohmann::ordered_json;
using Texts = std::vector<std::string>;

// Every match of `re` in `text`: its groups as texts (group 0 the whole match;
// an unmatched group is "").
std::vector<Texts> Matches(const std::string& text, const std::regex& re) {
  std::vector<Texts> out;
  // The default-constructed iterator marks the end. The iterator refers into `text` and `re`, but
  // the groups are copied out as strings, so a caller may pass a temporary regex and still loop
  // over the result.
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
    Texts groups;
    for (const auto& g : *it) groups.push_back(g.str());
    out.push_back(groups);
  }
  return out;
}

std::string Trimmed(const std::string& s) { return std::string(engine::text::Trim(s)); }

// "mm/dd/yyyy" as "yyyy-mm-dd", so that dates sort.
std::string Iso(const std::string& mdy) {
  std::smatch m;
  // The search finds a date anywhere in the text, so words around it do not matter; a text without
  // one comes back unchanged.
  const std::regex re(R"((\d+)/(\d+)/(\d{4}))");
  if (!std::regex_search(mdy, m, re)) return mdy;
  // Zero-padding is what makes text order equal date order: unpadded, "2026-9-1" would sort after
  // "2026-12-1". For example "3/1/2020" becomes "2020-03-01".
  const auto two = [](const std::string& s) { return s.size() == 1 ? "0" + s : s; };
  return m[3].str() + "-" + two(m[1]) + "-" + two(m[2]);
}

// A draw as the tests compare it.
struct Seen {
  std::string date_iso, time;
  Texts numbers;
  std::string extra;  // bonus or multiplier value
  // Compares member by member, and the numbers in order, so the same balls in another order are a
  // different draw.
  friend bool operator==(const Seen&, const Seen&) = default;
  // GoogleTest prints values through this operator, so a failed comparison of draw lists shows
  // readable draws.
  friend std::ostream& operator<<(std::ostream& o, const Seen& s) {
    o << s.date_iso << " " << s.time << " [";
    for (const auto& n : s.numbers) o << n << " ";
    return o << "] " << s.extra;
  }
};

// A null date or time becomes "", the same value JackpotRows gives the time of its rows, so that
// both sides compare equal. The keys themselves must be present: indexing a const JSON object with
// a missing key is not allowed.
Seen FromModel(const Json& d) {
  Seen s{d["date_iso"].is_string() ? d["date_iso"].get<std::string>() : "",
         d["time"].is_string() ? d["time"].get<std::string>() : "", d["numbers"].get<Texts>(), ""};
  if (d["bonus"].is_object()) s.extra = d["bonus"]["value"];
  // Appended to a bonus rather than replacing it. A draw with both, say "1" and "x3", gives "1x3",
  // which matches no row of JackpotRows, since a row there carries one extra at most.
  if (d["multiplier"].is_object()) s.extra += d["multiplier"]["value"].get<std::string>();
  return s;
}

std::vector<Seen> AllFromModel(const Json& draws) {
  std::vector<Seen> out;
  for (const auto& d : draws) out.push_back(FromModel(d));
  return out;
}

// The search page's cells in page order.
Texts Cells(const std::string& page) {
  Texts cells;
  // The pattern keys on the end of each cell's search link. The result is one flat list;
  // JackpotRows regroups it by two and PickRows by three, so a cell missed here would shift all
  // the rows after it.
  for (const auto& m : Matches(page, std::regex(R"(submitForm=Submit'><div>([^<]*)</div>)"))) cells.push_back(m[1]);
  return cells;
}

// Jackpot games: rows of (date, "n-n-n-n-n[-] [x3|CB 01]"), newest first.
std::vector<Seen> JackpotRows(const std::string& page, std::size_t days) {
  const Texts cells = Cells(page);
  std::vector<Seen> rows;
  // Two cells make a row; a last cell without its partner is left out.
  for (std::size_t i = 0; i + 1 < cells.size(); i += 2) {
    Seen s{Iso(cells[i]), "", {}, ""};
    std::smatch extra;
    std::string numbers = cells[i + 1];
    // Anchored to the end of the cell, so an extra is taken only when it trails the numbers. Group
    // 2 matches in the cash ball branch alone: "4-8-15-16-23 CB 01" gives the extra "1" and leaves
    // "4-8-15-16-23 " as numbers.
    if (std::regex_search(numbers, extra, std::regex(R"((x\d+|CB\s*(\d+))\s*$)"))) {
      // The model writes the cash ball without its leading zero ("CB 01" is 1).
      s.extra = extra[2].matched ? std::to_string(std::stoi(extra[2].str())) : extra[1].str();
      // Cutting the extra off keeps its digits from being counted as another number below. It has
      // to come after the extra is read, because the match refers into `numbers`, which this
      // assignment overwrites.
      numbers = extra.prefix();
    }
    for (const auto& m : Matches(numbers, std::regex(R"(\d+)"))) s.numbers.push_back(m[0]);
    rows.push_back(s);
  }
  std::reverse(rows.begin(), rows.end());  // the pages list oldest first
  // ISO dates compare correctly as text. The sort is stable, so rows with the same date keep the
  // reversed page order, the later-listed one first.
  std::stable_sort(rows.begin(), rows.end(), [](const Seen& a, const Seen& b) { return a.date_iso > b.date_iso; });
  // `days` counts rows here, not calendar days. Taking the minimum matters because resize would
  // otherwise pad a short page with empty draws.
  rows.resize(std::min(rows.size(), days));
  return rows;
}

// Pick games: rows of (date, midday cell, evening cell), newest first, the
// evening draw before the midday draw of a day.
std::vector<Seen> PickRows(const std::string& page, std::size_t days) {
  const Texts cells = Cells(page);
  std::vector<Seen> rows;
  for (std::size_t i = 0; i + 2 < cells.size(); i += 3) {
    // Takes each digit as a number of its own, so "1-2-3" becomes "1", "2", "3"; separators are
    // ignored, and a cell without digits gives an empty list.
    const auto digits = [](const std::string& cell) {
      Texts d;
      for (const auto& m : Matches(cell, std::regex(R"(\d)"))) d.push_back(m[0]);
      return d;
    };
    // The evening draw goes in first although its cell comes last, so page row n ends up at
    // indexes 2n (evening) and 2n + 1 (midday).
    rows.push_back({Iso(cells[i]), "evening", digits(cells[i + 2]), ""});
    rows.push_back({Iso(cells[i]), "midday", digits(cells[i + 1]), ""});
  }
  std::vector<Seen> out;
  // Walks the days from last to first, which puts the newest first because the page lists the
  // oldest first; unlike JackpotRows there is no sort. Three page rows give six entries and the
  // days 2, 1, 0. The decrement inside the condition lets an unsigned index reach 0 and stop.
  for (std::size_t day = rows.size() / 2; day-- > 0 && out.size() < 2 * days;) {
    out.push_back(rows[2 * day]);
    out.push_back(rows[2 * day + 1]);
  }
  return out;
}

// The balls of a Florida game page: one list per "gamePageBalls" block.
std::vector<Texts> PageBalls(const std::string& page, std::string* extra_class_value = nullptr) {
  std::vector<Texts> blocks;
  // `[\s\S]` is used because a dot does not match line breaks in this regex grammar, and the lazy
  // repeat ends the block at the first closing div.
  const std::regex block(R"(gamePageBalls">([\s\S]*?)</div>)");
  const std::regex ball(R"re(<span class="balls( [a-zA-Z]+)?"[^>]*>([^<]*)</span>)re");
  for (const auto& b : Matches(page, block)) {
    Texts balls;
    const std::string inner = b[1];
    for (const auto& m : Matches(inner, ball)) {
      // A span whose class is just "balls" is a drawn number. One with a second class is an extra
      // and stays out of the list; its value goes to the caller, the last one found on the page
      // winning, and a fireball is passed over. The captured class keeps its leading space, hence
      // " fireball".
      if (m[1].empty()) balls.push_back(m[2]);
      else if (extra_class_value && m[1] != " fireball") *extra_class_value = m[2];
    }
    // Pushed even when no ball was found, so an index into the result is the position of the block
    // on the page.
    blocks.push_back(balls);
  }
  return blocks;
}

// `page` is a file of the sample site and `search` one in its search folder. `pick` marks the
// games with a midday and an evening draw, which changes how many draws are expected and which row
// reader is used.
struct FloridaGame {
  std::string screen, page, search;
  bool pick;
};

class SampleSiteResults : public ::testing::TestWithParam<FloridaGame> {};

// Runs the program once per game on the sample site and compares its JSON with draws read straight
// from the same HTML: the latest from the game page, the past ones from the search page.
TEST_P(SampleSiteResults, LatestAndPastDrawsAreTheServedPagesDraws) {
  const FloridaGame& g = GetParam();
  const auto run = RunProgram({"--sample", "--json", "--screen", g.screen});
  ASSERT_EQ(run.status, 0) << run.err;
  const Json results = Json::parse(run.out)["results"];
  EXPECT_EQ(results["schema"], 1);
  EXPECT_EQ(results["status"], "ok");
  EXPECT_TRUE(results["failure"].is_null());
  EXPECT_EQ(results["source"], "pages");

  const std::string page = ReadSourceFile("data/sample-site/" + g.page);
  std::string extra;
  const auto balls = PageBalls(page, &extra);
  // An ASSERT, because the lines below index into `latest`.
  ASSERT_EQ(results["latest"].size(), g.pick ? 2u : 1u);
  if (g.pick) {
    // The page shows the evening draw first, then the midday draw.
    EXPECT_EQ(results["latest"][0]["time"], "evening");
    EXPECT_EQ(results["latest"][0]["numbers"].get<Texts>(), balls.at(0));
    EXPECT_EQ(results["latest"][1]["time"], "midday");
    EXPECT_EQ(results["latest"][1]["numbers"].get<Texts>(), balls.at(1));
  } else {
    EXPECT_EQ(results["latest"][0]["numbers"].get<Texts>(), balls.at(0));
    const Json& d = results["latest"][0];
    // Falls back to "" when the draw has neither extra, matching `extra`, which stays empty when
    // the page shows none. The fallback is wrapped in Json so that the branches of the conditional
    // share a type.
    const std::string model_extra = d["bonus"].is_object()        ? d["bonus"]["value"]
                                    : d["multiplier"].is_object() ? d["multiplier"]["value"]
                                                                  : Json("");
    EXPECT_EQ(model_extra, extra);
  }

  const std::string search = ReadSourceFile("data/sample-site/search/" + g.search);
  // Ten days are twenty draws for a pick game and ten rows for a jackpot game. The size check
  // below keeps two equally short lists from passing as equal.
  const auto expected = g.pick ? PickRows(search, 10) : JackpotRows(search, 10);
  EXPECT_EQ(AllFromModel(results["past"]), expected);
  EXPECT_EQ(results["past"].size(), g.pick ? 20u : 10u);
}

// The last argument names each instance after its screen, so a failure shows the game instead of
// an index. GoogleTest needs these names to be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(Florida, SampleSiteResults,
                         ::testing::Values(FloridaGame{"Lotto", "lotto.html", "LOTTO.html", false},
                                           FloridaGame{"Cash4Life", "cash4Life.html", "Cash4Life.html", false},
                                           FloridaGame{"Fantasy5", "fantasy5.html", "FANTASY5.html", false},
                                           FloridaGame{"JackpotTriplePlay", "jackpotTriplePlay.html",
                                                       "JACKPOTTRIPLEPLAY.html", false},
                                           FloridaGame{"Pick2", "pick2.html", "PICK2.html", true},
                                           FloridaGame{"Pick3", "pick3.html", "PICK3.html", true},
                                           FloridaGame{"Pick4", "pick4.html", "PICK4.html", true},
                                           FloridaGame{"Pick5", "pick5.html", "PICK5.html", true}),
                         [](const auto& p) { return p.param.screen; });

TEST(SampleSiteResults, MultiStateDrawsAreThePagesDrawsWithTheirNamedExtras) {
  for (const auto& [screen, file, bonus, multiplier] :
       {std::tuple{"PowerBall", "powerball.html", "Power Ball", "Power Play"},
        std::tuple{"MegaMillionsResults", "megamillions.html", "Mega Ball", "Megaplier"}}) {
    const auto run = RunProgram({"--sample", "--json", "--screen", screen});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json results = Json::parse(run.out)["results"];
    EXPECT_EQ(results["status"], "ok");
    const std::string page = ReadSourceFile(std::string("data/sample-site/dbg/results/") + file);
    const auto dates = Matches(page, std::regex(R"(dbg-results__date-info">([^<]*)<)"));
    // Each match runs from a numbered result line to the first multiplier after it, so it holds
    // the balls of one draw.
    const auto lines = Matches(page, std::regex(R"(game-result-line-\d+">([\s\S]*?)dbg-results__multiplier")"));
    const auto mults = Matches(page, std::regex(R"(aria-label="Game line multiplier">([^<]*)<)"));
    // `lines` and `mults` have no size check of their own; they are read with at(), which throws
    // and so fails the test if they are shorter than the dates.
    ASSERT_EQ(dates.size(), 10u);
    // The page's first draw is the latest; the past draws are the other nine
    // (past never repeats latest).
    ASSERT_EQ(results["latest"].size(), 1u);
    ASSERT_EQ(results["past"].size(), 9u);
    for (std::size_t i = 0; i < 10; ++i) {
      // Page entry 0 is the latest draw and entry i is past[i - 1], so the last one, 9, reads
      // past[8].
      const Json& d = i == 0 ? results["latest"][0] : results["past"][i - 1];
      Texts balls;
      for (const auto& m : Matches(lines.at(i)[1], std::regex(R"(as a ball">\s*(\d+)\s*<)"))) balls.push_back(m[1]);
      // The first five balls are the numbers and the sixth is the bonus, which the model reports
      // apart from them.
      ASSERT_EQ(balls.size(), 6u);
      EXPECT_EQ(d["date"], Trimmed(dates[i][1])) << screen << " " << i;
      EXPECT_EQ(d["numbers"].get<Texts>(), Texts(balls.begin(), balls.begin() + 5));
      // A list of pairs that start with a text becomes a JSON object. An ordered_json object
      // compares its keys in order too, so "name" has to be written before "value".
      EXPECT_EQ(d["bonus"], Json({{"name", bonus}, {"value", balls[5]}}));
      EXPECT_EQ(d["multiplier"], Json({{"name", multiplier}, {"value", Trimmed(mults.at(i)[1])}}));
    }
    EXPECT_TRUE(results["next_draw"]["date_iso"].is_string());
  }
}

// ------------------------------------------------------------ failures

struct Sites {
  // A loopback server and a configuration pointing at it. Both base addresses name this one
  // server, so a test can serve or break a path of either site through `site`.
  LoopbackSite site;
  testing_support::RunConfig config;
  Sites() {
    config.florida_base = config.illinois_base = site.base();
    config.http_timeout_ms = 2'000;
  }
  // `skip` names a sample page to leave out, so that the test can then answer that path itself
  // with a stall or an altered page.
  void ServeSample(const std::string& skip = {}) { testing_support::ServeSamplePages(site, {skip}); }
};

// Checks what the failures here have in common: draws may already be present only when the history
// step failed, since the game page was read by then. The result is a copy, so it outlives the
// temporary run that callers pass in.
Json Failure(const testing_support::ScreenRun& run) {
  const Json& r = run.json["results"];
  EXPECT_EQ(r["status"], "failed");
  EXPECT_TRUE(r["latest"].empty() || r["failure"]["step"] == "history");
  return r["failure"];
}

// Each block has its own server and configuration, so one kind of failure cannot affect the next.
TEST(ResultsFailures, DownloadFailuresNameTheirKind) {
  {  // refused: a port bound but never listening
    const testing_support::RefusedPort refused;
    testing_support::RunConfig c;
    c.florida_base = refused.base();
    const Json f = Failure(RunScreen("Lotto", c));
    EXPECT_EQ(f["step"], "page");
    EXPECT_EQ(f["kind"], "cannot connect");
    // Just the start is compared, because the port differs from run to run.
    EXPECT_THAT(f["reason"].get<std::string>(), ::testing::StartsWith("cannot connect to 127.0.0.1:"));
  }
  {
    Sites s;
    s.site.Page("/pick3", "oops", 500);
    const Json f = Failure(RunScreen("Pick3", s.config));
    EXPECT_EQ(f["kind"], "HTTP error status");
    EXPECT_EQ(f["http_status"], 500);
    EXPECT_THAT(f["reason"].get<std::string>(), ::testing::HasSubstr("answered HTTP 500 for the Pick 3 page"));
  }
  {
    Sites s;
    s.ServeSample("dbg/results/powerball");
    s.site.Stall("/dbg/results/powerball");
    // Shorter than the two seconds set by Sites, so the stalled download reaches its limit
    // quickly.
    s.config.http_timeout_ms = 300;
    const Json f = Failure(RunScreen("PowerBall", s.config));
    EXPECT_EQ(f["kind"], "timed out");
    EXPECT_THAT(f["reason"].get<std::string>(), ::testing::StartsWith("timed out waiting for 127.0.0.1"));
  }
  {  // the game page is fine, the history search is not there
    LoopbackSite site;
    // This is the one path served, so the history search gets a 404 after the game page has been
    // read.
    site.Page("/fantasy5", ReadSourceFile("data/sample-site/fantasy5.html"));
    testing_support::RunConfig c;
    c.florida_base = site.base();
    const auto run = RunScreen("Fantasy5", c);
    const Json f = Failure(run);
    EXPECT_EQ(f["step"], "history");
    EXPECT_EQ(f["http_status"], 404);
    EXPECT_EQ(run.json["results"]["latest"][0]["numbers"].size(), 5u);  // the page was read
    EXPECT_TRUE(run.json["results"]["past"].empty());
  }
}

TEST(ResultsModel, AScreenStillWaitingIsLoadingWithWhatItHasRead) {
  Sites s;
  s.site.Page("/lotto", ReadSourceFile("data/sample-site/lotto.html"));
  s.site.Stall("/site/winningNumberSearch");
  // The 0.3 seconds for the whole screen end well before the 2,000 ms allowed for a download. The
  // run therefore stops while the search is still pending, which is reported as "loading" with
  // exit status 3 and not as a failed download.
  s.config.timeout_s = 0.3;
  const auto run = RunScreen("Lotto", s.config);
  EXPECT_EQ(run.status, 3);
  const Json& r = run.json["results"];
  EXPECT_EQ(r["status"], "loading");
  EXPECT_TRUE(r["failure"].is_null());
  EXPECT_EQ(r["latest"][0]["numbers"], Json({"3", "15", "20", "22", "43", "46"}));
  EXPECT_EQ(r["jackpot"], "$2 Million");
  EXPECT_TRUE(r["past"].empty());
  EXPECT_EQ(run.Label("GameJackpotObj"), "");  // the labels wait for the history
}

TEST(ResultsFailures, APageWithoutAMarkerIsAPageChangeNamingIt) {
  struct Case {
    // `path` has no leading slash because it serves three uses: the sample file's name, the page
    // to skip and, with a slash added, the served address.
    std::string screen, path;
    Texts markers;
  };
  const std::vector<Case> cases = {
      {"Lotto",
       "lotto",
       {"gameJackpot", "gamePageBalls", "balls multiplier", "regWeight", "rollover", "columnLast", "column2",
        ">Winning Numbers:</p>", "EZmatch", "<tbody>"}},
      {"Cash4Life", "cash4Life", {"regWeight", "column3", "gamePageBalls"}},
      {"Pick4",
       "pick4",
       {"gameJackpot", "Number of Winners:</em></span>", ">Winning Numbers:</p>", "gamePageBalls", "paddingTop3"}},
      {"MegaMillionsResults",
       "dbg/results/megamillions",
       {"jackpot-result", "drawDate-container__time", "draw-result-3", "dbg-results__date-info", "Game line multiplier",
        "game-result-line-7"}},
  };
  for (const auto& c : cases) {
    const std::string page = ReadSourceFile("data/sample-site/" + c.path + ".html");
    for (const auto& marker : c.markers) {
      // A fresh server for each marker, so exactly one marker is missing in a run.
      Sites s;
      s.ServeSample(c.path);
      // All occurrences are replaced, since one left over could still satisfy a cut. A marker that
      // the sample page does not contain would leave the page whole, and the run would then not
      // fail as expected.
      s.site.Page("/" + c.path, engine::text::ReplaceAll(page, marker, "(gone)"));
      const auto run = RunScreen(c.screen, s.config);
      const Json f = Failure(run);
      EXPECT_EQ(f["step"], "page") << c.screen << " " << marker;
      EXPECT_EQ(f["kind"], "page changed") << c.screen << " " << marker;
      EXPECT_EQ(f["marker"], marker) << c.screen;
      EXPECT_THAT(f["reason"].get<std::string>(), ::testing::HasSubstr("page no longer has \"" + marker + "\""));
      EXPECT_EQ(run.json["results"]["past"].size(), 0u);
    }
  }
}

TEST(ResultsFailures, ARedirectToAnotherPageIsNamedInTheReason) {
  Sites s;
  // The redirect itself succeeds and its target answers normally but holds none of the markers.
  // The failure is therefore a changed page, not an HTTP error, and the final address is what
  // tells the reader why.
  s.site.Handle("/lotto", [](const httplib::Request&, httplib::Response& res) {
    res.status = 301;
    res.set_header("Location", "/games/draw-games/lotto");
  });
  s.site.Page("/games/draw-games/lotto", "<html><body><div id=app></div></body></html>");
  const Json f = Failure(RunScreen("Lotto", s.config));
  EXPECT_EQ(f["kind"], "page changed");
  EXPECT_EQ(f["final_url"], s.site.base() + "/games/draw-games/lotto");
  EXPECT_THAT(f["reason"].get<std::string>(),
              ::testing::HasSubstr("now leads to " + s.site.base() + "/games/draw-games/lotto"));
}

TEST(ResultsModel, DatesShowInOneStyleAndExtrasUnderTheirNames) {
  EXPECT_EQ(results::ShowDate("Saturday, December 19, 2026", results::IsoDate("Saturday, December 19, 2026")),
            "Sat, Dec 19, 2026");
  // The weekday is worked out from the date, as this text has none; a text that is no date, as in
  // the next check, is shown as it stands.
  EXPECT_EQ(results::ShowDate("Dec 9, 2026", results::IsoDate("Dec 9, 2026")), "Wed, Dec 9, 2026");
  EXPECT_EQ(results::ShowDate("sometime", results::IsoDate("sometime")), "sometime");
  results::Draw d;
  d.bonus = results::Named{"Power Ball", "26"};
  d.multiplier = results::Named{"Power Play", "4X"};
  EXPECT_EQ(results::Extras(d), "Power Ball 26  Power Play 4X");
}

TEST(ResultsModel, NewestFirstPutsTheEveningDrawBeforeTheMiddayDraw) {
  std::vector<results::Draw> draws(3);
  // The draws start in exactly the opposite of the expected order, so leaving them alone would
  // fail.
  draws[0].date_iso = "2026-12-20", draws[0].time = "midday";
  draws[1].date_iso = "2026-12-21", draws[1].time = "midday";
  draws[2].date_iso = "2026-12-21", draws[2].time = "evening";
  results::NewestFirst(draws);
  // Joining time and date checks both in one comparison.
  EXPECT_EQ(*draws[0].time + *draws[0].date_iso, "evening2026-12-21");
  EXPECT_EQ(*draws[1].time + *draws[1].date_iso, "midday2026-12-21");
  EXPECT_EQ(*draws[2].date_iso, "2026-12-20");
}

TEST(ResultsModel, HeadlessTextShowsTheDrawsForAPerson) {
  const auto run = RunProgram({"--sample", "--screen", "Lotto"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Pins the head of the output: the game's title, then the latest draw's date in the short style.
  EXPECT_THAT(run.out, ::testing::StartsWith("Florida Lotto\nSat, Dec 19, 2026\n"));
  EXPECT_THAT(run.out, ::testing::HasSubstr("\nPast draws\n  Wed, Dec 16, 2026   4  20  37  42  45  47\n"));
  EXPECT_THAT(run.out, ::testing::Not(::testing::HasSubstr("XTRA")));  // the draws of 2026 have none
  EXPECT_THAT(run.out, ::testing::HasSubstr("Next jackpot: $3.5 Million"));
  EXPECT_THAT(run.out, ::testing::HasSubstr("Past draws\n"));
  EXPECT_THAT(run.out, ::testing::Not(::testing::HasSubstr("Obj")));  // no field names
  const auto pick = RunProgram({"--sample", "--screen", "Pick3"});
  EXPECT_THAT(pick.out, ::testing::HasSubstr("Date               Midday  Evening"));
}

}  // namespace

TEST(ResultsModel, TheJsonWriterWritesTheBytesOfADump) {
  // Every kind of value, empty and nested containers, texts to escape and
  // not UTF-8, whole and broken doubles, written at the top and two deep,
  // indented and compact.
  const auto write = [](results::JsonWriter& w) {
    w.Object();
    // The spaces after \x01 and \xff are needed: a hex escape takes in all the hex digits that
    // follow, so the letters of "caf" and "bad" would otherwise become part of it.
    w.Key("text").String("Sat, Dec 19 \"quoted\" \\ \t\x01 caf\xc3\xa9 \xff bad");
    w.Key("none").StringOrNull(std::nullopt).Key("some").StringOrNull(std::string("x"));
    w.Key("numbers").Strings(std::vector<std::string>{"3", "15"}).Key("empty").Strings(std::vector<std::string>{});
    w.Key("ints").Array().Int(0).Int(-7).Int(2000000).End();
    w.Key("doubles").Array().Double(0.5).Double(1.0).Double(1234.25).Double(0.1).End();
    w.Key("flags").Array().Bool(true).Bool(false).Null().End();
    // Each End closes the innermost open container. The three in a row at the end close the object
    // in the list, the list, and then "nested".
    w.Key("nested").Object().Key("inner").Object().End().Key("list").Array().Object().Key("a").Int(1).End().End().End();
    w.End();
  };
  // ordered_json keeps the order of insertion, so the keys must be added in the order the writer
  // writes them.
  nlohmann::ordered_json j;
  j["text"] = "Sat, Dec 19 \"quoted\" \\ \t\x01 caf\xc3\xa9 \xff bad";
  j["none"] = nullptr;
  j["some"] = "x";
  j["numbers"] = {"3", "15"};
  // Spelled out as an array, because assigning empty braces would give null.
  j["empty"] = nlohmann::ordered_json::array();
  j["ints"] = {0, -7, 2000000};
  j["doubles"] = {0.5, 1.0, 1234.25, 0.1};
  j["flags"] = {true, false, nullptr};
  j["nested"]["inner"] = nlohmann::ordered_json::object();
  // Three levels of braces: the inner pair is a key with its value, the next level an object, the
  // outer one an array holding that object.
  j["nested"]["list"] = {{{"a", 1}}};
  const std::string dumped = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);

  std::string top;
  results::JsonWriter w0(top);
  write(w0);
  EXPECT_EQ(top, dumped);

  // Two deep: the dump with each of its lines after the first indented by four.
  std::string indented;
  // A line break inside a text is escaped in JSON, so each raw one here belongs to the layout.
  // Depth two at two spaces a level makes the four spaces.
  for (const char c : dumped) {
    indented += c;
    if (c == '\n') indented += "    ";
  }
  std::string deep;
  results::JsonWriter w2(deep, 2);
  write(w2);
  EXPECT_EQ(deep, indented);

  // Compact, as dump(-1) writes it.
  std::string compact;
  results::JsonWriter wc(compact, 0, -1);
  write(wc);
  EXPECT_EQ(compact, j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

TEST(ResultsModel, TheJsonWriterReplacesEachPlaceWhereATextStopsBeingUtf8) {
  // Each broken sequence is one U+FFFD; the byte that broke it, when not its
  // first, starts what follows.
  const std::string bad = "\xef\xbf\xbd";
  const struct {
    // A view with an explicit length, where needed, lets a case contain a zero byte without ending
    // there.
    std::string_view text;
    // Written without the surrounding quotes, which the check adds. How many replacements are due
    // depends on where a sequence breaks: \xe2\x82 is a good start cut short and counts once,
    // while in \xe0\x80\x80 the second byte is already not allowed after the first, so all three
    // bytes count separately.
    std::string json;
  } cases[] = {
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"a\xc3", "a" + bad},                         // cut at the end
      {"\xe2\x82", bad},                            // cut at the end, two bytes read
      {"\xc3(", bad + "("},                         // broken by a byte of its own
      {"\xc3\xc3\xa9", bad + "\xc3\xa9"},           // broken by the start of another
      {"\x80\xbf", bad + bad},                      // continuations alone
      {"\xc0\xaf", bad + bad},                      // an overlong form
      {"\xe0\x80\x80", bad + bad + bad},            // an overlong form
      {"\xed\xa0\x80", bad + bad + bad},            // a surrogate
      {"\xf4\x90\x80\x80", bad + bad + bad + bad},  // past U+10FFFF
      {"\xf5\xff", bad + bad},
      {std::string_view("\x00\x01\x1f\x7f", 4), "\\u0000\\u0001\\u001f\x7f"},
      {"\b\t\n\f\r\"\\/", "\\b\\t\\n\\f\\r\\\"\\\\/"},
  };
  for (const auto& c : cases) {
    std::string out;
    results::JsonWriter(out).String(c.text);
    EXPECT_EQ(out, "\"" + c.json + "\"") << testing::PrintToString(std::string(c.text));
  }
}

// The cases pin where the notation changes: 1e14 is written out in full and 1e15 with an exponent,
// 0.0001 in full and 1e-5 as "1e-05". Whole values keep a ".0", negative zero keeps its sign, and
// infinity becomes null because JSON has no number for it.
TEST(ResultsModel, TheJsonWriterWritesTheShortestNumberThatReadsBack) {
  const struct {
    double x;
    std::string_view json;
  } cases[] = {
      {0.0, "0.0"},       {-0.0, "-0.0"},        {1.0, "1.0"},
      {5000.0, "5000.0"}, {0.5, "0.5"},          {0.1, "0.1"},
      {-2.5, "-2.5"},     {1234.25, "1234.25"},  {12.34, "12.34"},
      {0.0001, "0.0001"}, {1e-5, "1e-05"},       {1e14, "100000000000000.0"},
      {1e15, "1e+15"},    {1.5e300, "1.5e+300"}, {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    std::string out;
    // A new writer for each case, as a single number is a complete JSON text by itself.
    results::JsonWriter(out).Double(c.x);
    EXPECT_EQ(out, c.json) << c.x;
  }
}
