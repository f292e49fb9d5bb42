// The Cash4Life, Fantasy 5 and Jackpot Triple Play screens end to end: the
// bundled sample game pages and small search answers served by a loopback
// site, the real engine and libcurl. One table holds what differs per game.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "games/florida/cash4life.h"
#include "games/florida/fantasy5.h"
#include "games/florida/jackpot_triple_play.h"
#include "tests/support/loopback_site.h"
#include "tests/support/screen_run.h"

namespace {

using ::testing::Each;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using testing_support::LoopbackSite;
using testing_support::ReadSourceFile;
using testing_support::RunScreen;
using Texts = std::vector<std::string>;

// All three games share this search path; the gameNameIn parameter of the query tells them apart.
constexpr const char* kSearch = "/site/winningNumberSearch";

// One prize-table column: its list (log name), its label list and the values.
struct Column {
  // The same values are expected twice: in the log as "list[k] = value" and on the screen in the
  // labels named here.
  std::string list, labels;
  Texts values;
};

// One row of a search answer: its date, the "Indeks2 = " text (empty when the
// game has no extra value), the "Indeks = " text, the numbers in page order
// and the cash ball.
struct Row {
  // The numbers appear both inside indeks, as the raw text, and split up in balls, so a row states
  // the input and the result of the cut.
  std::string date, indeks2, indeks;
  Texts balls;
  std::string cash_ball{};
};

// Everything the tests expect of one game. The log expectations are compared in order, so the
// order inside head, columns and tail matters, while singles is looked up by field name.
struct Game {
  std::string screen, path, page_file, search_file, game_name;
  std::string count;            // the first log line
  Texts head;                   // the named lines before the columns
  std::vector<Column> columns;  // in cut order
  Texts recent_balls;
  Texts tail;                                  // the lines after the "RecentBalls[" lines
  std::map<std::string, std::string> singles;  // single labels after the write
  std::vector<Row> rows;
  // A callable rather than a string, because the static member changes with each run and has to be
  // read at the moment of the check.
  std::function<std::string()> rollover;  // the class-wide Rollover
};

// The draw date in the sample pages. The search window in WindowLog ends one day before it, on
// 12/21/2026.
const std::string kDrawDate = "Tuesday, December 22, 2026";

// The log lines for the search window and its request. The window runs from 10/22/2026 to
// 12/21/2026, which is 9 + 30 + 21 = 60 days, and the URL carries the slashes as %2F. The base is
// a parameter because it differs from one loopback site to the next.
Texts WindowLog(const std::string& base, const std::string& game_name) {
  return {"Bugün = 12/21/2026",
          "Onbeş Gün öncesi = 10/22/2026",
          "BugünAy = 12",
          "BugünGün = 21",
          "BugünYıl = 2026",
          "OnbesGünOncesiGün = 22",
          "OnbesGünOncesiAy = 10",
          "OnbesGunOncesiYıl = 2026",
          base + kSearch + "?searchTypeIn=range&gameNameIn=" + game_name +
              "&singleDateIn=&fromDateIn=10%2F22%2F2026&toDateIn=12%2F21%2F2026&n1In=&n2In=&n3In=&"
              "n4In=&n5In=&n6In=&pbIn=&mbIn=&lbIn=&pnIn=&cbIn=&n7In=&n8In=&n9In=&n10In=&n11In=&"
              "n12In=&n13In=&n14In=&n15In=&n16In=&n17In=&n18In=&n19In=&n20In=&n21In=&n22In=&n23In=&"
              "n24In=&submitForm=Submit"};
}

// A row without a cash ball: "1-2-3-4-5" becomes the text "- 1-2-3-4-5 -". Spaces inside the
// numbers are kept, so they must match the page. The empty indeks2 suppresses the "Indeks2 = "
// line.
Row Plain(std::string date, std::string numbers, Texts balls) {
  return {std::move(date), "", "- " + numbers + " -", std::move(balls)};
}

// A row with a cash ball: "1-2-3-4-5" and "CB 01" give the text "- 1-2-3-4-5 - CB 01 -", with "CB
// 01" as indeks2 and "01" as the cash ball.
Row WithCashBall(std::string date, std::string numbers, std::string cb, Texts balls) {
  // Starts at the first digit, so "CB 01" and "CB02" both work and the leading zero stays. The
  // text must hold a digit, or substr throws.
  const std::string cash = cb.substr(cb.find_first_of("0123456789"));
  return {std::move(date), cb, "- " + numbers + " - " + cb + " -", std::move(balls), cash};
}

// The expected results for the three games, which have to agree with the sample pages. Each game
// has eleven history rows, one more than the ten dates a screen shows, so the full run also covers
// the cut to ten.
std::vector<Game> Games() {
  // This game logs no jackpot line, so its GameJackpotObj label is expected blank. Its winners
  // column is cut first, whereas the other two games begin with the payouts.
  Game c4l{
      .screen = "Cash4Life",
      .path = "/cash4Life",
      .page_file = "tests/fixtures/cash4life.html",
      .search_file = "tests/fixtures/cash4life_search.html",
      .game_name = "Cash4Life",
      .count = "6",
      .head = {"NextOrTopPrize = Next Drawing:", "nextJackpotDate = Wednesday, December 23, 2026",
               "Rollover = No Top Prize winner in this drawing"},
      .columns = {{"RecentWinningResults", "WinnersObj", {"0", "1", "3", "21", "94", "517", "1,402", "8,166", "7,935"}},
                  {"RecentPayouts",
                   "PrizeAmountObj",
                   {"$1,000/Day for Life", "$1,000/Week for Life", "$2,500", "$500", "$100", "$25", "$10", "$4", "$2"}},
                  {"PrizeLevels",
                   "PrizeLevelObj",
                   {"5-of-5 + CB", "5-of-5", "4-of-5 + CB", "4-of-5", "3-of-5 + CB", "3-of-5", "2-of-5 + CB", "2-of-5",
                    "1-of-5 + CB"}}},
      .recent_balls = {"4", "19", "27", "38", "52", "3"},
      .tail = {},
      .singles = {{"GameJackpotObj", ""},
                  {"NextOrTopPrizeObj", "Next Drawing:"},
                  {"nextJackpotDateObj", "Wednesday, December 23, 2026"},
                  {"RolloverObj", "No Top Prize winner in this drawing"}},
      .rows = {WithCashBall("12/11/2026", "1-2-3-4-5", "CB 01", {"1", "2", "3", "4", "5"}),
               WithCashBall("12/12/2026", "6 - 7 - 8 - 9 - 10", "CB02", {"6", "7", "8", "9", "10"}),
               // "...-15-CB 03" and "...-20 - CB 04" lose the dash before the cash ball
               WithCashBall("12/13/2026", "11-12-13-14-15", "CB 03", {"11", "12", "13", "14", "15"}),
               WithCashBall("12/14/2026", "16-17-18-19-20", "CB 04", {"16", "17", "18", "19", "20"}),
               WithCashBall("12/15/2026", "21-22-23-24-25", "CB 01", {"21", "22", "23", "24", "25"}),
               WithCashBall("12/16/2026", "26-27-28-29-30", "CB 02", {"26", "27", "28", "29", "30"}),
               WithCashBall("12/17/2026", "31-32-33-34-35", "CB 03", {"31", "32", "33", "34", "35"}),
               WithCashBall("12/18/2026", "36-37-38-39-40", "CB 04", {"36", "37", "38", "39", "40"}),
               WithCashBall("12/19/2026", "41-42-43-44-45", "CB 01", {"41", "42", "43", "44", "45"}),
               WithCashBall("12/20/2026", "46-47-48-49-50", "CB 02", {"46", "47", "48", "49", "50"}),
               WithCashBall("12/21/2026", "7-11-17-28-51", "CB 03", {"7", "11", "17", "28", "51"})},
      .rollover = [] { return florida::Cash4life::Rollover; }};
  // Two draws share a date here, so dates repeat in the history and only the row order keeps the
  // draws apart. The tail holds the lines logged after the recent balls, and each of them has a
  // label of its own in singles.
  Game f5{.screen = "Fantasy5",
          .path = "/fantasy5",
          .page_file = "data/sample-site/fantasy5.html",
          .search_file = "tests/fixtures/fantasy5_search.html",
          .game_name = "FANTASY5",
          .count = "5",
          .head = {"gameJackpot = $182,000", "NextOrTopPrize = Next Jackpot:", "nextJackpotDate = $200,000",
                   "Rollover = Top prize rolled down to 4-of-5 winners"},
          .columns = {{"RecentPayouts", "PrizeAmountObj", {"$0.00", "$742.50", "$12.00", "Free Quick Pick"}},
                      {"RecentWinningResults", "WinnersObj", {"0", "298", "9,114", "95,870"}},
                      {"PrizeLevels", "PrizeLevelObj", {"5-of-5", "4-of-5", "3-of-5", "2-of-5"}}},
          .recent_balls = {"2", "11", "17", "29", "34"},
          .tail = {"EzMatchDate = 12/22/2026", "EzMatchWinnerNumber = 2,431", "EzMatchPrizeAmount = $7,286.00"},
          .singles = {{"GameJackpotObj", "$182,000"},
                      {"NextOrTopPrizeObj", "Next Jackpot:"},
                      {"nextJackpotDateObj", "$200,000"},
                      {"RolloverObj", "Top prize rolled down to 4-of-5 winners"},
                      {"EzMatchDateObj", "12/22/2026"},
                      {"EzmatchWinnerNumberObj", "2,431"},
                      {"EzmatchPrizeAmountObj", "$7,286.00"}},
          .rows = {Plain("12/16/2026", "1-2-3-4-5", {"1", "2", "3", "4", "5"}),
                   Plain("12/16/2026", " 6 - 7 - 8 - 9 - 10 ", {"6", "7", "8", "9", "10"}),
                   Plain("12/17/2026", "11-12-13-14-15", {"11", "12", "13", "14", "15"}),
                   Plain("12/17/2026", "16-17-18-19-20", {"16", "17", "18", "19", "20"}),
                   Plain("12/18/2026", "21-22-23-24-25", {"21", "22", "23", "24", "25"}),
                   Plain("12/18/2026", "26-27-28-29-30", {"26", "27", "28", "29", "30"}),
                   Plain("12/19/2026", "31-32-33-34-35", {"31", "32", "33", "34", "35"}),
                   Plain("12/19/2026", "1-3-5-7-9", {"1", "3", "5", "7", "9"}),
                   Plain("12/20/2026", "2-4-6-8-10", {"2", "4", "6", "8", "10"}),
                   Plain("12/20/2026", "12-14-16-18-36", {"12", "14", "16", "18", "36"}),
                   Plain("12/21/2026", "5-10-15-20-25", {"5", "10", "15", "20", "25"})},
          .rollover = [] { return florida::Fantasy5Results::Rollover; }};
  // Six numbers a draw instead of five, so the flat list of history balls has 11 * 6 = 66 entries
  // and the screen shows 60 of them.
  Game jtp{.screen = "JackpotTriplePlay",
           .path = "/jackpotTriplePlay",
           .page_file = "data/sample-site/jackpotTriplePlay.html",
           .search_file = "tests/fixtures/jackpot_triple_play_search.html",
           .game_name = "JACKPOTTRIPLEPLAY",
           .count = "6",
           .head = {"gameJackpot = $1.25 Million", "NextOrTopPrize = Next Jackpot:", "nextJackpotDate = $1.3 Million",
                    "Rollover = Rolled 12 times"},
           .columns = {{"RecentPayouts",
                        "PrizeAmountObj",
                        {"$0.00", "$0.00", "$2,150.00", "$1,640.00", "$1,525.00", "$150.00", "$80.00", "$50.00",
                         "$15.00", "$10.00", "$5.00"}},
                       {"RecentWinningResults",
                        "WinnersObj",
                        {"0", "0", "1", "2", "14", "6", "37", "612", "18", "702", "11,348"}},
                       {"PrizeLevels",
                        "PrizeLevelObj",
                        {"6-of-6", "5-of-6 + 5-of-6", "5-of-6 + 4-of-6", "5-of-6 + 3-of-6", "5-of-6", "4-of-6 + 4-of-6",
                         "4-of-6 + 3-of-6", "4-of-6", "3-of-6 + 3-of-6 + 3-of-6", "3-of-6 + 3-of-6", "3-of-6"}}},
           .recent_balls = {"6", "13", "21", "30", "38", "44"},
           .tail = {},
           .singles = {{"GameJackpotObj", "$1.25 Million"},
                       {"NextOrTopPrizeObj", "Next Jackpot:"},
                       {"nextJackpotDateObj", "$1.3 Million"},
                       {"RolloverObj", "Rolled 12 times"}},
           .rows = {Plain("11/13/2026", "1-2-3-4-5-6", {"1", "2", "3", "4", "5", "6"}),
                    Plain("11/17/2026", "7 - 8 - 9 - 10 - 11 - 12", {"7", "8", "9", "10", "11", "12"}),
                    Plain("11/20/2026", "13-14-15-16-17-18", {"13", "14", "15", "16", "17", "18"}),
                    Plain("11/24/2026", "19-20-21-22-23-24", {"19", "20", "21", "22", "23", "24"}),
                    Plain("11/27/2026", "25-26-27-28-29-30", {"25", "26", "27", "28", "29", "30"}),
                    Plain("12/01/2026", "31-32-33-34-35-36", {"31", "32", "33", "34", "35", "36"}),
                    Plain("12/04/2026", "37-38-39-40-41-42", {"37", "38", "39", "40", "41", "42"}),
                    Plain("12/08/2026", "41-42-43-44-45-46", {"41", "42", "43", "44", "45", "46"}),
                    Plain("12/11/2026", "2-4-6-8-10-12", {"2", "4", "6", "8", "10", "12"}),
                    Plain("12/15/2026", "1-3-5-7-9-11", {"1", "3", "5", "7", "9", "11"}),
                    Plain("12/18/2026", "8-11-31-33-39-43", {"8", "11", "31", "33", "39", "43"})},
           .rollover = [] { return florida::JackpotTriplePlay::Rollover; }};
  return {c4l, f5, jtp};
}

// Judges by the first row, so a game needs at least one row, and its rows must either all have a
// cash ball or all lack one.
bool HasCashBall(const Game& g) { return !g.rows.front().cash_ball.empty(); }

// The game-page part of the log, up to the last line before the history.
Texts GamePageLog(const Game& g, const std::string& base) {
  // Follows the order in which the parse logs: count, named lines, columns, draw date, search
  // window, recent balls, tail. The tests match whole logs in sequence, so a block moved here
  // fails them.
  Texts log = {g.count};
  log.insert(log.end(), g.head.begin(), g.head.end());
  // One line per value with an index that restarts for each column, such as "RecentPayouts[0] =
  // $0.00".
  for (const auto& c : g.columns)
    for (std::size_t k = 0; k < c.values.size(); ++k)
      log.push_back(c.list + "[" + std::to_string(k) + "] = " + c.values[k]);
  log.push_back("RecentDates[0] = " + kDrawDate);
  const Texts window = WindowLog(base, g.game_name);
  log.insert(log.end(), window.begin(), window.end());
  for (std::size_t k = 0; k < g.recent_balls.size(); ++k)
    log.push_back("RecentBalls[" + std::to_string(k) + "] = " + g.recent_balls[k]);
  log.insert(log.end(), g.tail.begin(), g.tail.end());
  return log;
}

// The history lists after the parse: last page row first, a row's numbers last first.
struct History {
  // The three lists are flat. dates and cash_balls have one entry per draw, while balls has five
  // or six, so with five numbers draw k owns entries 5k to 5k + 4.
  Texts dates, balls, cash_balls;
};

// Both levels are turned round. For Cash4Life the dates start with 12/21/2026, the last row on the
// page, and the balls start 51, 28, 17, 11, 7 before going on with 50 from the row above it.
History Reversed(const Game& g) {
  History h;
  for (auto row = g.rows.rbegin(); row != g.rows.rend(); ++row) {
    h.dates.push_back(row->date);
    h.balls.insert(h.balls.end(), row->balls.rbegin(), row->balls.rend());
    // Games without a cash ball get empty strings here; the tests ask HasCashBall before they use
    // this list.
    h.cash_balls.push_back(row->cash_ball);
  }
  return h;
}

// n must not exceed the size of the list, since the end iterator is not checked.
Texts First(const Texts& texts, std::size_t n) { return Texts(texts.begin(), texts.begin() + n); }

std::string WithoutEvery(std::string page, const std::string& marker) {
  // The search starts again from the front after each replacement. It ends because the "#" put in
  // cannot complete another match, which holds for markers that are not empty and contain no "#".
  for (std::size_t at; (at = page.find(marker)) != std::string::npos;) page.replace(at, marker.size(), "#");
  return page;
}

// The table is a static, so the returned reference stays valid after the call. The screen name
// must be one that Games() holds, because the search result is dereferenced directly.
const Game& ByScreen(const std::string& screen) {
  static const std::vector<Game> games = Games();
  return *std::find_if(games.begin(), games.end(), [&](const Game& g) { return g.screen == screen; });
}

// A full run for each game, checked from three sides: the complete log, the complete set of labels
// and the requests that reached the site.
TEST(FloridaJackpotScreens, ShowEveryLabelAndLogEveryLineInOrder) {
  for (const Game& g : Games()) {
    SCOPED_TRACE(g.screen);
    LoopbackSite site;
    site.Page(g.path, ReadSourceFile(g.page_file));
    site.Page(kSearch, ReadSourceFile(g.search_file));
    // The screen is pointed at the loopback site through florida_base, and the same base goes into
    // the expected search URL below.
    const auto run = RunScreen(g.screen, {.florida_base = site.base()});
    ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.diagnostics);

    Texts log = GamePageLog(g, site.base());
    // The logged count is twice the number of rows, so eleven rows give 22.
    log.push_back("Sayac = " + std::to_string(2 * g.rows.size()));
    // These lines come in page order, first row first, while the lists logged after them are
    // reversed.
    for (const Row& row : g.rows) {
      if (!row.indeks2.empty()) log.push_back("Indeks2 = " + row.indeks2);
      log.push_back("Indeks = " + row.indeks);
    }
    const History h = Reversed(g);
    // Date and cash ball alternate draw by draw; the balls follow as one block with a running
    // index over all draws.
    for (std::size_t k = 0; k < g.rows.size(); ++k) {
      log.push_back("Date[" + std::to_string(k) + "] = " + h.dates[k]);
      if (HasCashBall(g)) log.push_back("BallsMultiplier[" + std::to_string(k) + "] = " + h.cash_balls[k]);
    }
    for (std::size_t k = 0; k < h.balls.size(); ++k) log.push_back("Balls[" + std::to_string(k) + "] = " + h.balls[k]);
    EXPECT_THAT(run.log, ElementsAreArray(log));

    // Every label of the layout, each list with its layout count.
    std::set<std::string> checked;
    // Notes each field it checks, so that the comparison of field names at the end can find labels
    // nobody looked at.
    const auto expect_list = [&](const std::string& field, const Texts& texts) {
      EXPECT_THAT(run.Labels(field), ElementsAreArray(texts)) << field;
      checked.insert(field);
    };
    for (const auto& [field, text] : g.singles) {
      EXPECT_EQ(run.Label(field), text) << field;
      checked.insert(field);
    }
    EXPECT_EQ(run.Label("RecentDateObj"), kDrawDate);
    checked.insert("RecentDateObj");
    expect_list("RecentBallsObj", g.recent_balls);
    for (const auto& c : g.columns) expect_list(c.labels, c.values);
    // Eleven draws are parsed but ten are shown. Because the list is reversed, the one left out is
    // the first row of the page.
    expect_list("DateObj", First(h.dates, 10));
    if (HasCashBall(g)) expect_list("BallsMultiplierObj", First(h.cash_balls, 10));
    // Ten draws of five or six numbers, so 50 or 60 labels.
    expect_list("BallsObj", First(h.balls, 10 * g.rows.front().balls.size()));
    // Compares the names in both directions: a label the screen adds without an expectation here
    // fails, and so does one that disappears.
    std::set<std::string> fields;
    for (const auto& [field, value] : run.json["labels"].items()) fields.insert(field);
    EXPECT_EQ(fields, checked);

    // One game page, then one search for the window ending the day before the
    // draw (the site reports the query decoded and sorted by key).
    const auto requests = site.requests();
    // Stops the test on a wrong count, because the next lines index into the list.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], g.path);
    EXPECT_THAT(requests[1], HasSubstr("gameNameIn=" + g.game_name + "&"));
    EXPECT_THAT(requests[1], HasSubstr("fromDateIn=10/22/2026&"));
    // No "&" is expected here, because toDateIn sorts last among the keys of the query.
    EXPECT_THAT(requests[1], HasSubstr("toDateIn=12/21/2026"));
  }
}

// The page cut right after the rollover line's text: no "<" and no "</p>"
// follow. Cash4Life's guarded rollover empties Rollover and goes on, to fail
// at the next cut (its first column needs markup too); the others end there.
TEST(FloridaJackpotScreens, ARolloverLineWithoutItsEnd) {
  struct Case {
    std::string screen;
    bool emptied;            // Rollover "" after the run
    std::string diagnostic;  // why the parse ended
  };
  const std::vector<Case> cases = {
      {"Cash4Life", true, "\"column2\""},
      {"Fantasy5", false, "\"</p>\""},
      {"JackpotTriplePlay", false, "\"</p>\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    const Game& g = ByScreen(c.screen);
    const std::string page = ReadSourceFile(g.page_file);
    LoopbackSite site;
    site.Page(g.path, page);
    site.Page(kSearch, ReadSourceFile(g.search_file));
    // A good run comes first to fill the class-wide Rollover. Without it the check after the
    // broken run could not tell a value that was emptied from one that was never set.
    ASSERT_EQ(RunScreen(g.screen, {.florida_base = site.base()}).status, 0);
    const std::string before = g.rollover();
    ASSERT_FALSE(before.empty());

    LoopbackSite broken;
    // Finds the first "rollover", then the next "</p>", and keeps only what comes before that tag,
    // so the rollover text itself survives as the very end of the page.
    broken.Page(g.path, page.substr(0, page.find("</p>", page.find("rollover"))));
    const auto run = RunScreen(g.screen, {.florida_base = broken.base()});
    EXPECT_EQ(run.status, 1);
    Texts log = {g.count};
    // The "Rollover = " line is the last entry of head in all three games, which is why dropping
    // one entry is enough.
    log.insert(log.end(), g.head.begin(), g.head.end() - 1);  // all but "Rollover = "
    EXPECT_THAT(run.log, ElementsAreArray(log));
    EXPECT_EQ(g.rollover(), c.emptied ? "" : before);
    ASSERT_FALSE(run.diagnostics.empty());
    EXPECT_THAT(run.diagnostics.front(), HasSubstr(c.diagnostic));
    // Only the game page was asked for: the parse ended before the history search.
    EXPECT_EQ(broken.requests().size(), 1u);
    EXPECT_THAT(run.Labels("DateObj"), Each(""));
  }
}

// With fewer than ten draws the run fails part way through filling the labels. What was written
// before that point stays on the screen, and the history balls stay blank.
TEST(FloridaJackpotScreens, SevenHistoryDrawsFillSevenDatesAndStop) {
  for (const Game& g : Games()) {
    SCOPED_TRACE(g.screen);
    std::string search = ReadSourceFile(g.search_file);
    // Each pass erases the first remaining row, from "<tr>" to the end of "</tr>", whose length is
    // the 5. Four passes leave seven of the eleven rows.
    for (int i = 0; i < 4; ++i) search.erase(search.find("<tr>"), search.find("</tr>") + 5 - search.find("<tr>"));
    LoopbackSite site;
    site.Page(g.path, ReadSourceFile(g.page_file));
    site.Page(kSearch, search);
    const auto run = RunScreen(g.screen, {.florida_base = site.base()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.log.back(), "hata");
    // Seven rows are left, and the count is again doubled: 2 * 7 = 14.
    EXPECT_THAT(run.log, ::testing::Contains("Sayac = 14"));
    const History h = Reversed(g);
    // Reversed still works from all eleven rows. The four erased ones were first on the page and
    // so stand last here, which makes the first seven entries the right ones.
    Texts dates = First(h.dates, 7);
    // Pads with empty strings for the three date labels that were not filled.
    dates.resize(10);
    EXPECT_THAT(run.Labels("DateObj"), ElementsAreArray(dates));
    if (HasCashBall(g)) {
      Texts cash = First(h.cash_balls, 7);
      cash.resize(10);
      EXPECT_THAT(run.Labels("BallsMultiplierObj"), ElementsAreArray(cash));
    }
    EXPECT_THAT(run.Labels("BallsObj"), Each(""));
    EXPECT_EQ(run.Label("RecentDateObj"), kDrawDate);
    // The prize levels are the last column of every game, and they are already on the screen when
    // the history fails.
    EXPECT_THAT(run.Labels("PrizeLevelObj"), ElementsAreArray(g.columns.back().values));
  }
}

// The count is logged before the download, so it appears even when the site answers 503. The
// single request shows that the download is not repeated.
TEST(FloridaJackpotScreens, ADownloadErrorWritesTheCountAndOneLine) {
  for (const Game& g : Games()) {
    SCOPED_TRACE(g.screen);
    LoopbackSite site;
    site.Page(g.path, "down for maintenance", 503);
    const auto run = RunScreen(g.screen, {.florida_base = site.base()});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.log, ElementsAreArray({g.count, std::string("HATA! Tarih Çekilemedi")}));
    EXPECT_EQ(site.requests().size(), 1u);
    EXPECT_THAT(run.Labels("BallsObj"), Each(""));
  }
}

// Removing one marker from a game page ends the parse at its step, silently:
// the log stops after the line of the step before, no history is fetched and
// the labels stay blank.
TEST(FloridaJackpotScreens, ABrokenPageEndsTheParseAtTheFailingStep) {
  struct Case {
    std::string screen, remove;  // every occurrence is replaced by "#"
    std::string last_line;       // the last line logged (its start)
  };
  // Each case names the last line that still gets logged, which shows the order of the cuts.
  // Without "column3", Cash4Life logs its winners up to "RecentWinningResults[8] = 7,935" and
  // stops at the payouts. Where the URL is the last line, only its start is given, since the port
  // varies. In the final case the date itself becomes "#": it is logged as such, and the parse
  // ends before the search window.
  const std::vector<Case> cases = {
      {"Cash4Life", "regWeight", "6"},
      {"Cash4Life", "column3", "RecentWinningResults[8] = 7,935"},
      {"Cash4Life", "column1", "RecentPayouts[8] = $2"},
      {"Cash4Life", ">Winning Numbers:</p>", "PrizeLevels[8] = 1-of-5 + CB"},
      {"Cash4Life", "gamePageBalls", "http://127.0.0.1:"},
      {"Fantasy5", "gameJackpot", "5"},
      {"Fantasy5", "columnLast", "Rollover = Top prize rolled down"},
      {"Fantasy5", "fantasy5 rollover", "nextJackpotDate = $200,000"},
      {"Fantasy5", "column1", "RecentWinningResults[3] = 95,870"},
      {"Fantasy5", "EZmatch", "RecentBalls[4] = 34"},
      {"JackpotTriplePlay", "regWeight", "gameJackpot = $1.25 Million"},
      {"JackpotTriplePlay", "column2", "RecentPayouts[10] = $5.00"},
      {"JackpotTriplePlay", "column1", "RecentWinningResults[10] = 11,348"},
      {"JackpotTriplePlay", "Tuesday, December 22, 2026", "RecentDates[0] = #"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen + " without " + c.remove);
    const Game& g = ByScreen(c.screen);
    LoopbackSite site;
    site.Page(g.path, WithoutEvery(ReadSourceFile(g.page_file), c.remove));
    // The search answer is served as usual, so the single request counted below comes from the
    // parse ending and not from the setup.
    site.Page(kSearch, ReadSourceFile(g.search_file));
    const auto run = RunScreen(g.screen, {.florida_base = site.base()});
    EXPECT_EQ(run.status, 1);
    ASSERT_FALSE(run.log.empty());
    EXPECT_TRUE(run.log.back().starts_with(c.last_line)) << run.log.back();
    EXPECT_EQ(site.requests().size(), 1u);
    // Blank even in the cases where the prize levels were already parsed and logged: the labels
    // are written only once the game page has been read to its end.
    EXPECT_EQ(run.Label("RecentDateObj"), "");
    EXPECT_THAT(run.Labels("PrizeLevelObj"), Each(""));
  }
}

}  // namespace
