// The Pick 2 to Pick 5 screens end to end: a loopback site serving a game page
// and a search answer built here, the real engine and libcurl.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <future>
#include <numeric>

#include "app/screens.h"
#include "cli/headless.h"
#include "engine/log.h"
#include "games/florida/pick.h"
#include "retrieval/sites.h"
#include "tests/support/loopback_site.h"
#include "tests/support/screen_run.h"

namespace {

using ::testing::Each;
using ::testing::ElementsAreArray;
using testing_support::LoopbackSite;
using testing_support::RunProgram;
using testing_support::RunScreen;

// Path of the history search on the loopback site. The handlers are registered under it without a
// query, and ExpectedLink() appends the query to it, so the link the screen builds has to lead
// back to the same handler.
constexpr const char* kSearch = "/site/winningNumberSearch";

// One section of the game page, held as the raw text that goes between the tags. vakit is the h2
// heading, and the digits are a plain string such as "49", one character per ball.
struct Draw {
  std::string vakit, date, amount, winners, digits;
};

// One day row of the search answer: its date and the two draws' digits.
struct Day {
  std::string date, midday, evening;
};

// One game's parameters. The digits are written out by hand, so newest_balls checks the ball order
// without relying on History(), which computes it.
struct PickCase {
  int n;
  std::string evening_digits, midday_digits;  // the game page's two draws
  std::string newest_balls;                   // Balls of the search's last row, in list order
};

std::string Name(int n) { return "Pick" + std::to_string(n); }
// GoogleTest finds this by argument-dependent lookup and prints "Pick2" for a failing parameter
// instead of a dump of the struct's bytes.
void PrintTo(const PickCase& c, std::ostream* os) { *os << Name(c.n); }

// Writes the sections in array order, each with amount, winners, date, balls and then the heading.
// The heading comes last, so damage to the second one leaves all the other values of the page
// readable. Tests that damage a page search backwards from its end and depend on this order.
std::string GamePage(const std::array<Draw, 2>& draws) {
  std::string page = "<!DOCTYPE html>\n<html><head><title>Pick</title></head>\n<body>\n<main id=\"content\">\n";
  for (const Draw& d : draws) {
    page += "<section class=\"drawResult\">\n";
    page += "  <p class=\"gameJackpot\">" + d.amount + "</p>\n";
    page += "  <p><span class=\"label\"><em>Number of Winners:</em></span>" + d.winners + "</p>\n";
    page += "  <p class=\"drawLabel\">Winning Numbers:</p>\n  <p>" + d.date + "</p>\n";
    page += "  <div class=\"gamePageBalls\">";
    // Titles count from 1 while the logged RecentBalls index counts from 0 across both draws: for
    // Pick3 the second draw's "Number 1" is RecentBalls[3].
    for (std::size_t j = 0; j < d.digits.size(); ++j)
      page += "<span class=\"balls\" title=\"Number " + std::to_string(j + 1) + "\">" + d.digits[j] + "</span>";
    // The fireball also has the "balls" class and a title, but its 7 appears in no expected label
    // or log line, so a parse that took it for a digit would fail the tests.
    page += "<span class=\"balls fireball\" title=\"Fireball\">7</span></div>\n";
    page += "  <h2 class=\"paddingTop3\">" + d.vakit + "</h2>\n</section>\n";
  }
  return page + "</main>\n</body></html>\n";
}

// "1 - 2 - 3": digit j at position 4 j.
std::string DrawCell(const std::string& digits) {
  std::string cell;
  for (char d : digits) cell += (cell.empty() ? "" : " - ") + std::string(1, d);
  return cell;
}

// Each day becomes one row of three cells: date, midday, evening. Every cell carries the
// submitForm=Submit marker inside its link, so the "Sayac" count the tests expect is three per
// day, 36 for 12 days.
std::string SearchPage(const std::vector<Day>& days) {
  const std::string open = "<a href='/site/winningNumberSearch?searchTypeIn=date&amp;submitForm=Submit'><div>";
  const std::string close = "</div></a></td>";
  std::string page = "<html><body><table class=\"searchResults\"><tbody>\n";
  for (const Day& d : days) {
    page += "<tr><td class=\"column1\">" + open + d.date + close;
    page += "<td class=\"column2\">" + open + DrawCell(d.midday) + close;
    page += "<td class=\"column3\">" + open + DrawCell(d.evening) + close + "</tr>\n";
  }
  return page + "</tbody></table></body></html>\n";
}

// The two draws differ in form on purpose of coverage: a long date against a numeric one, and a
// winners count with a leading space against one without. That space is kept, which is why the
// expected log and label show two spaces before 1,204. The evening draw comes first, so its digits
// take the lower ball indexes.
std::array<Draw, 2> Draws(const PickCase& c) {
  return {{{"Evening", "Tuesday, December 22, 2026", "$5,000", " 1,204", c.evening_digits},
           {"Midday", "12/22/2026", "$2,500", "873", c.midday_digits}}};
}

// `count` days, oldest first, the last one 12/21/2026. The last day's draws
// are 1, 2, ... and then on; the others vary with the day.
std::vector<Day> Days(int n, int count) {
  std::vector<Day> days;
  for (int i = 0; i < count; ++i) {
    // With count 12 the days run from 10 to 21, with count 9 from 13 to 21. A count above 21 would
    // give day 0 or less, so callers must stay within the month.
    const int day = 21 - (count - 1 - i);
    Day d{"12/" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "/2026", "", ""};
    for (int j = 0; j < n; ++j) {
      const bool newest = i == count - 1;
      // For Pick2 the newest day gets midday "12" and evening "34". Day 20 gets midday "03" from
      // 20 and 23, and evening "56" from 145 and 146, each modulo 10. Distinct digits in the
      // newest row make a swapped draw or a reversed order visible.
      d.midday += static_cast<char>('0' + (newest ? (j + 1) % 10 : (day + 3 * j) % 10));
      d.evening += static_cast<char>('0' + (newest ? (n + j + 1) % 10 : (7 * day + j + 5) % 10));
    }
    days.push_back(d);
  }
  return days;
}

// The complete search address, compared character for character, so the empty fields and their
// order count as well. The range ends on 12/21/2026, the day before the first draw's date on the
// game page. Slashes are escaped as %2F here, while the requests recorded by the site show them
// decoded.
std::string ExpectedLink(const std::string& base, int n) {
  return base + kSearch + "?searchTypeIn=range&gameNameIn=PICK" + std::to_string(n) +
         "&singleDateIn=&fromDateIn=12%2F01%2F2026&toDateIn=12%2F21%2F2026&n1In=&n2In=&n3In=&n4In=&"
         "n5In=&n6In=&pbIn=&mbIn=&lbIn=&pnIn=&cbIn=&n7In=&n8In=&n9In=&n10In=&n11In=&n12In=&n13In=&"
         "n14In=&n15In=&n16In=&n17In=&n18In=&n19In=&n20In=&n21In=&n22In=&n23In=&n24In=&submitForm=Submit";
}

// The log of a game page that parses to its end, in the order the lines are written. Failure tests
// shorten it instead of listing their own: the first 4 lines are payouts and winners, the first 15
// reach RecentDates[1], and the last is the second heading. Inserting or moving a line here means
// adjusting those cuts.
std::vector<std::string> GamePageLog(const PickCase& c, const std::string& base) {
  std::vector<std::string> log = {
      "RecentPayouts[0] = $5,000",
      "RecentPayouts[1] = $2,500",
      "RecentWinningResults[0] =  1,204",
      "RecentWinningResults[1] = 873",
      "RecentDates[0] = Tuesday, December 22, 2026",
      "Bugün = 12/21/2026",
      "Onbeş Gün öncesi = 12/01/2026",
      "BugünAy = 12",
      "BugünGün = 21",
      "BugünYıl = 2026",
      "OnbesGünOncesiGün = 01",
      "OnbesGünOncesiAy = 12",
      "OnbesGunOncesiYıl = 2026",
      ExpectedLink(base, c.n),
      "RecentDates[1] = 12/22/2026",
  };
  // Balls are numbered through both draws without a restart: Pick2 with "49" and "07" gives
  // RecentBalls[0] to [3] as 4, 9, 0, 7.
  const std::string digits = c.evening_digits + c.midday_digits;
  for (std::size_t k = 0; k < digits.size(); ++k)
    log.push_back("RecentBalls[" + std::to_string(k) + "] = " + digits[k]);
  log.push_back("RecentVakits[0] = Evening");
  log.push_back("RecentVakits[1] = Midday");
  return log;
}

// Date and Balls as the history parse leaves them: last row first, in a row
// the second draw first, each draw last digit first.
std::pair<std::vector<std::string>, std::vector<std::string>> History(const std::vector<Day>& days) {
  std::vector<std::string> dates, balls;
  // For Pick2 the newest day, midday "12" and evening "34", yields 4, 3, 2, 1. Each day adds one
  // date and 2 n balls, so the date at index k belongs to the balls from 2 n k on.
  for (auto d = days.rbegin(); d != days.rend(); ++d) {
    dates.push_back(d->date);
    for (const std::string* draw : {&d->evening, &d->midday})
      for (auto digit = draw->rbegin(); digit != draw->rend(); ++digit) balls.emplace_back(1, *digit);
  }
  return {dates, balls};
}

std::vector<std::string> Labels(const nlohmann::ordered_json& json, const std::string& field) {
  return json["labels"][field].get<std::vector<std::string>>();
}
std::vector<bool> Visible(const nlohmann::ordered_json& json, const std::string& field) {
  return json["visible"][field].get<std::vector<bool>>();
}
std::vector<std::string> Repeat(std::string text, int count) { return std::vector<std::string>(count, text); }

// What the screen shows before any page has been parsed. The sizes follow from the layout: 2
// latest draws of n digits, and 10 history days of 2 draws, hence 20 n ball labels. Sun and moon
// are both hidden, since no heading is known yet.
void ExpectLoadingState(const nlohmann::ordered_json& json, int n) {
  EXPECT_THAT(Labels(json, "RecentMidEvenText"), ElementsAreArray({"Loading...", ""}));
  for (const char* field : {"RecentNumberOfWinners", "RecentDateText", "AmountText"})
    EXPECT_THAT(Labels(json, field), ElementsAreArray(Repeat("", 2))) << field;
  EXPECT_THAT(Labels(json, "RecentBallsText"), ElementsAreArray(Repeat("", 2 * n)));
  EXPECT_THAT(Labels(json, "Dates1Text"), ElementsAreArray(Repeat("Loading...", 10)));
  EXPECT_THAT(Labels(json, "Dates2Text"), ElementsAreArray(Repeat("", 10)));
  EXPECT_THAT(Labels(json, "BallsText"), ElementsAreArray(Repeat("", 20 * n)));
  EXPECT_THAT(Visible(json, "Sun"), ElementsAreArray({false, false}));
  EXPECT_THAT(Visible(json, "Moon"), ElementsAreArray({false, false}));
}

// The latest-draw labels after the game page of Draws(c).
void ExpectLatestDraws(const nlohmann::ordered_json& json, const PickCase& c) {
  EXPECT_THAT(Labels(json, "RecentMidEvenText"), ElementsAreArray({"Evening", "Midday"}));
  EXPECT_THAT(Labels(json, "RecentNumberOfWinners"),
              ElementsAreArray({"Number of Winners:  1,204", "Number of Winners: 873"}));
  EXPECT_THAT(Labels(json, "RecentDateText"), ElementsAreArray({"Tuesday, December 22, 2026", "12/22/2026"}));
  EXPECT_THAT(Labels(json, "AmountText"), ElementsAreArray({"$5,000", "$2,500"}));
  // The digits appear in page order here, evening then midday, each first digit first, unlike the
  // history balls, which run backwards.
  std::vector<std::string> digits;
  for (char d : c.evening_digits + c.midday_digits) digits.emplace_back(1, d);
  EXPECT_THAT(Labels(json, "RecentBallsText"), ElementsAreArray(digits));
  EXPECT_THAT(Visible(json, "Sun"), ElementsAreArray({false, true}));
  EXPECT_THAT(Visible(json, "Moon"), ElementsAreArray({true, false}));
}

// Gives access to the link kept in the static state of each game's results class. It returns a
// reference so that a test can clear the link before a run: static state outlives a run, and a
// link left by an earlier one could otherwise pass for a new one. Any n other than 2, 3 or 4
// selects Pick5.
std::string& HistoryLinkOf(int n) {
  switch (n) {
    case 2: return florida::Pick2Results::state.window.HistoryLink;
    case 3: return florida::Pick3Results::state.window.HistoryLink;
    case 4: return florida::Pick4Results::state.window.HistoryLink;
    default: return florida::Pick5Results::state.window.HistoryLink;
  }
}

class PickScreen : public ::testing::TestWithParam<PickCase> {};

// Runs each PickScreen test once per game, under names such as AllPicks/PickScreen.<test>/Pick2.
// newest_balls has 2 n digits, the evening draw reversed and then the midday draw reversed; for
// Pick5 these are "09876" and "54321".
INSTANTIATE_TEST_SUITE_P(AllPicks, PickScreen,
                         ::testing::Values(PickCase{2, "49", "07", "4321"}, PickCase{3, "407", "915", "654321"},
                                           PickCase{4, "3826", "7005", "87654321"},
                                           PickCase{5, "16942", "83507", "0987654321"}),
                         [](const auto& p) { return Name(p.param.n); });

// Frame by frame on a real engine: the search answer is held back until the
// state after the game page has been looked at.
TEST_P(PickScreen, ShowsTheLatestDrawsFirstAndThenTheHistory) {
  const PickCase& c = GetParam();
  const std::vector<Day> days = Days(c.n, 12);
  LoopbackSite site;
  std::promise<void> release;
  // A shared_future, because the handler is stored as a copyable function and a plain future can't
  // be copied. Each copy waits on the same promise.
  std::shared_future<void> released = release.get_future().share();
  site.Page("/pick" + std::to_string(c.n), GamePage(Draws(c)));
  site.Handle(kSearch, [released, search = SearchPage(days)](const httplib::Request&, httplib::Response& res) {
    released.wait();
    res.set_content(search, "text/html");
  });
  // Opens the search answer either when called or, if a failed ASSERT leaves the test early, on
  // destruction. The done flag is needed because a second set_value() throws, and a throw out of
  // the destructor would end the process.
  struct Release {
    std::promise<void>& p;
    bool done = false;
    void operator()() {
      if (!done) p.set_value(), done = true;
    }
    ~Release() { (*this)(); }
  } open_search{release};

  // The log is shared by the whole process and compared line by line below, so lines of an earlier
  // test have to go first.
  engine::DebugLog().Clear();
  engine::Engine e;
  app::RegisterScreens(e.screens(), {.florida = site.base()});
  e.screens().Load(Name(c.n));
  e.Frame();
  // The second request is the search, which is sent only once the game page has given its link, so
  // its arrival marks the moment to look at the screen. The Idle() check ends the loop when the
  // task stops without searching, and the assert below then reports the missing request.
  while (site.requests().size() < 2 && !e.Idle()) {
    e.WaitForWork();
    e.Frame();
  }
  ASSERT_EQ(site.requests().size(), 2u);
  std::vector<std::string> log = GamePageLog(c, site.base());
  {
    // The latest draws must already be on screen while the history still shows its loading texts,
    // which proves that they don't wait for the search answer.
    const auto json = nlohmann::ordered_json::parse(cli::ScreenJson(*e.screen()));
    EXPECT_THAT(json["log"].get<std::vector<std::string>>(), ElementsAreArray(log));
    ExpectLatestDraws(json, c);
    EXPECT_THAT(Labels(json, "Dates1Text"), ElementsAreArray(Repeat("Loading...", 10)));
    EXPECT_THAT(Labels(json, "Dates2Text"), ElementsAreArray(Repeat("", 10)));
    EXPECT_THAT(Labels(json, "BallsText"), ElementsAreArray(Repeat("", 20 * c.n)));
  }

  // From here the handler may answer. The frames go on until nothing is pending, so the second
  // look at the screen sees the finished history.
  open_search();
  while (!e.Idle()) {
    e.WaitForWork();
    e.Frame();
  }
  EXPECT_EQ(e.Failures(), 0);
  const auto json = nlohmann::ordered_json::parse(cli::ScreenJson(*e.screen()));

  const auto [dates, balls] = History(days);
  // 12 rows of 3 marked cells.
  log.push_back("Sayac = 36");
  for (std::size_t k = 0; k < dates.size(); ++k) log.push_back("Date[" + std::to_string(k) + "] = " + dates[k]);
  for (std::size_t k = 0; k < balls.size(); ++k) log.push_back("Balls[" + std::to_string(k) + "] = " + balls[k]);
  EXPECT_THAT(json["log"].get<std::vector<std::string>>(), ElementsAreArray(log));
  ExpectLatestDraws(json, c);
  // All 12 days are parsed and logged but the screen has room for 10, so the two oldest, 12/10 and
  // 12/11, are left out. Both date columns show the same ten, newest first.
  const std::vector<std::string> shown_dates(dates.begin(), dates.begin() + 10);
  EXPECT_THAT(Labels(json, "Dates1Text"), ElementsAreArray(shown_dates));
  EXPECT_THAT(Labels(json, "Dates2Text"), ElementsAreArray(shown_dates));
  const auto balls_text = Labels(json, "BallsText");
  EXPECT_THAT(balls_text, ElementsAreArray(balls.begin(), balls.begin() + 20 * c.n));
  // Joins the first 2 n ball labels, the newest day's row, and compares them with the handwritten
  // digits: "4321" for Pick2. A mistake made alike in History() and in the parse would show here.
  EXPECT_EQ(std::accumulate(balls_text.begin(), balls_text.begin() + 2 * c.n, std::string()), c.newest_balls);

  const auto requests = site.requests();
  EXPECT_EQ(requests[0], "/pick" + std::to_string(c.n));
  EXPECT_THAT(requests[1], ::testing::HasSubstr("gameNameIn=PICK" + std::to_string(c.n)));
  EXPECT_THAT(requests[1], ::testing::HasSubstr("fromDateIn=12/01/2026"));
  EXPECT_THAT(requests[1], ::testing::HasSubstr("toDateIn=12/21/2026"));
}

// A failed game page ends the task silently where it failed: the loading
// state stays and no history is fetched.
TEST_P(PickScreen, GamePageFailuresKeepTheLoadingState) {
  const PickCase& c = GetParam();
  // serve puts the damaged game page on the site, and log turns the full GamePageLog() into the
  // lines expected up to the failure.
  struct Case {
    const char* name;
    std::function<void(LoopbackSite&, const std::string& path)> serve;
    std::function<std::vector<std::string>(std::vector<std::string>)> log;
  };
  const std::vector<Case> cases = {
      {"download error", [](LoopbackSite& s, const std::string& path) { s.Page(path, "gone", 404); },
       [](std::vector<std::string>) { return std::vector<std::string>{"HATA! Tarih Çekilemedi"}; }},
      {"first date does not read",
       [&c](LoopbackSite& s, const std::string& path) {
         auto draws = Draws(c);
         draws[0].date = "Someday soon";
         s.Page(path, GamePage(draws));
       },
       [](std::vector<std::string> log) {
         // Keeps the two payouts and two winners lines. The unreadable date is still logged as it
         // stands, but no line derived from it follows, and so no link either.
         log.resize(4);
         log.push_back("RecentDates[0] = Someday soon");
         return log;
       }},
      {"second draw one digit short",  // no RecentBalls line at all
       [&c](LoopbackSite& s, const std::string& path) {
         std::string page = GamePage(Draws(c));
         // Works backwards from the end of the page: the first pass renames the title of the
         // second draw's fireball, the second pass that of its last digit. The second draw then
         // has n - 1 numbered balls, while the first stays whole.
         for (int i = 0; i < 2; ++i) page.replace(page.rfind("title"), 5, "lang");
         s.Page(path, page);
       },
       [](std::vector<std::string> log) {
         // Stops after RecentDates[1], the fifteenth line, just before the balls.
         log.resize(15);
         return log;
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LoopbackSite site;
    k.serve(site, "/pick" + std::to_string(c.n));
    // The search would answer if asked, so the single request counted below shows that the screen
    // stopped by itself and not for want of a page.
    site.Page(kSearch, SearchPage(Days(c.n, 12)));
    const auto run = RunScreen(Name(c.n), {.florida_base = site.base()});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.log, ElementsAreArray(k.log(GamePageLog(c, site.base()))));
    ExpectLoadingState(run.json, c.n);
    EXPECT_EQ(site.requests().size(), 1u);
  }
}

TEST_P(PickScreen, ASecondHeadingWithoutItsEndKeepsTheLoadingStateAfterTheLink) {
  const PickCase& c = GetParam();
  std::string page = GamePage(Draws(c));
  // Only the second draw's heading loses its end tag. By then the link is built and the first
  // heading read, yet the labels keep their loading state: the latest draws are shown together or
  // not at all.
  page.replace(page.rfind("</h2>"), 5, "</h3>");
  LoopbackSite site;
  site.Page("/pick" + std::to_string(c.n), page);
  site.Page(kSearch, SearchPage(Days(c.n, 12)));
  HistoryLinkOf(c.n).clear();
  const auto run = RunScreen(Name(c.n), {.florida_base = site.base()});
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> log = GamePageLog(c, site.base());
  // Drops "RecentVakits[1] = Midday", the one line that needs the damaged heading.
  log.pop_back();
  EXPECT_THAT(run.log, ElementsAreArray(log));
  EXPECT_EQ(HistoryLinkOf(c.n), ExpectedLink(site.base(), c.n));
  ExpectLoadingState(run.json, c.n);
  EXPECT_EQ(site.requests().size(), 1u);
}

TEST_P(PickScreen, ADrawCellTooShortForTheLastDigitEndsTheHistoryWithHata) {
  const PickCase& c = GetParam();
  std::vector<Day> days = Days(c.n, 12);
  // Day 12/13 loses its last evening digit. A whole cell has its last digit at position 4 (n - 1),
  // which lies past the end of the shortened one: for Pick2 the cell is a single character and
  // position 4 is read.
  days[3].evening.pop_back();
  LoopbackSite site;
  site.Page("/pick" + std::to_string(c.n), GamePage(Draws(c)));
  site.Page(kSearch, SearchPage(days));
  const auto run = RunScreen(Name(c.n), {.florida_base = site.base()});
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> log = GamePageLog(c, site.base());
  log.push_back("Sayac = 36");
  // No Date or Balls line comes before "hata", although the rows newer than the damaged one are
  // whole: the parse has to get through all rows before anything is logged. The latest draws stay
  // on screen, as they were set before the search.
  log.push_back("hata");
  EXPECT_THAT(run.log, ElementsAreArray(log));
  ExpectLatestDraws(run.json, c);
  EXPECT_THAT(Labels(run.json, "Dates1Text"), ElementsAreArray(Repeat("Loading...", 10)));
  EXPECT_THAT(Labels(run.json, "Dates2Text"), ElementsAreArray(Repeat("", 10)));
  EXPECT_THAT(Labels(run.json, "BallsText"), Each(""));
}

TEST_P(PickScreen, FewerThanTenDaysFillTheDatesThatExistAndStop) {
  const PickCase& c = GetParam();
  // Nine days, one fewer than the screen has places for. The parse itself succeeds, so every date
  // and ball is logged, and the failure comes only when the labels are filled.
  const std::vector<Day> days = Days(c.n, 9);
  LoopbackSite site;
  site.Page("/pick" + std::to_string(c.n), GamePage(Draws(c)));
  site.Page(kSearch, SearchPage(days));
  const auto run = RunScreen(Name(c.n), {.florida_base = site.base()});
  EXPECT_EQ(run.status, 1);
  const auto [dates, balls] = History(days);
  std::vector<std::string> log = GamePageLog(c, site.base());
  log.push_back("Sayac = 27");
  for (std::size_t k = 0; k < dates.size(); ++k) log.push_back("Date[" + std::to_string(k) + "] = " + dates[k]);
  for (std::size_t k = 0; k < balls.size(); ++k) log.push_back("Balls[" + std::to_string(k) + "] = " + balls[k]);
  log.push_back("hata");
  EXPECT_THAT(run.log, ElementsAreArray(log));
  std::vector<std::string> dates1 = dates, dates2 = dates;
  // The tenth place keeps its loading text, which differs between the two columns. Dates are
  // filled before balls, so the stop at the tenth date leaves all ball labels empty.
  dates1.push_back("Loading...");
  dates2.push_back("");
  EXPECT_THAT(Labels(run.json, "Dates1Text"), ElementsAreArray(dates1));
  EXPECT_THAT(Labels(run.json, "Dates2Text"), ElementsAreArray(dates2));
  EXPECT_THAT(Labels(run.json, "BallsText"), Each(""));
  ExpectLatestDraws(run.json, c);
}

// Only whole day rows of three marked cells are cut.
TEST_P(PickScreen, MarkersOutsideWholeRowsAreCountedButNotCut) {
  const PickCase& c = GetParam();
  const std::vector<Day> days = Days(c.n, 10);
  std::string with_partial_row = SearchPage(days);
  const std::string cell = "<td><a href='/x?submitForm=Submit'><div>12/22/2026</div></a></td>";
  // The extra row goes in after the newest day and has two marked cells instead of three. Its
  // date, 12/22/2026, would become the first date shown if the row were cut like the others.
  with_partial_row.insert(with_partial_row.find("</tbody>"), "<tr>" + cell + cell + "</tr>\n");
  struct Case {
    const char* name;
    std::string search;
    std::vector<std::string> tail;  // the log after the game page
    int status;
  };
  const auto [dates, balls] = History(days);
  // 10 rows of 3 marked cells plus the 2 loose ones. Exactly ten days are used, so dates and balls
  // match the labels in full and need no trimming below.
  std::vector<std::string> ten_days = {"Sayac = 32"};
  for (std::size_t k = 0; k < dates.size(); ++k) ten_days.push_back("Date[" + std::to_string(k) + "] = " + dates[k]);
  for (std::size_t k = 0; k < balls.size(); ++k) ten_days.push_back("Balls[" + std::to_string(k) + "] = " + balls[k]);
  const std::vector<Case> cases = {
      {"no rows", "<html><body><p>No results found.</p></body></html>", {"Sayac = 0", "hata"}, 1},
      {"ten rows and two more markers", with_partial_row, ten_days, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LoopbackSite site;
    site.Page("/pick" + std::to_string(c.n), GamePage(Draws(c)));
    site.Page(kSearch, k.search);
    const auto run = RunScreen(Name(c.n), {.florida_base = site.base()});
    EXPECT_EQ(run.status, k.status);
    std::vector<std::string> log = GamePageLog(c, site.base());
    log.insert(log.end(), k.tail.begin(), k.tail.end());
    EXPECT_THAT(run.log, ElementsAreArray(log));
    EXPECT_THAT(Labels(run.json, "Dates1Text"), ElementsAreArray(k.status == 0 ? dates : Repeat("Loading...", 10)));
    EXPECT_THAT(Labels(run.json, "BallsText"), ElementsAreArray(k.status == 0 ? balls : Repeat("", 20 * c.n)));
  }
}

// The sun shows for exactly "Midday"; any other heading shows the moon.
TEST_P(PickScreen, TheSunShowsOnlyForExactlyMidday) {
  const PickCase& c = GetParam();
  struct Case {
    std::array<std::string, 2> vakits;
    std::vector<bool> sun;
  };
  // Covers both orders, a difference in case alone and a space on either side. In the last case
  // neither heading is equal to "Midday", so two moons show.
  const std::vector<Case> cases = {
      {{"Midday", "Evening"}, {true, false}},
      {{"midday", "Midday"}, {false, true}},
      {{" Midday", "Midday "}, {false, false}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.vakits[0] + "|" + k.vakits[1]);
    auto draws = Draws(c);
    draws[0].vakit = k.vakits[0];
    draws[1].vakit = k.vakits[1];
    LoopbackSite site;
    site.Page("/pick" + std::to_string(c.n), GamePage(draws));
    site.Page(kSearch, SearchPage(Days(c.n, 12)));
    const auto run = RunScreen(Name(c.n), {.florida_base = site.base()});
    EXPECT_EQ(run.status, 0);
    // The headings reach the labels unchanged, spaces included, so the comparison that picks the
    // icon works on untrimmed text.
    EXPECT_THAT(Labels(run.json, "RecentMidEvenText"), ElementsAreArray(k.vakits));
    EXPECT_THAT(Visible(run.json, "Sun"), ElementsAreArray(k.sun));
    EXPECT_THAT(Visible(run.json, "Moon"), ElementsAreArray({!k.sun[0], !k.sun[1]}));
  }
}

// The bundled sample pages fill every label of the screen.
TEST_P(PickScreen, TheSamplePagesFillEveryLabel) {
  const int n = GetParam().n;
  // Goes through the whole command line program rather than a loopback site, so the sample option,
  // the screen lookup and the JSON output are covered as well.
  const auto run = RunProgram({"--sample", "--screen", Name(n), "--headless", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::ordered_json::parse(run.out);
  for (const auto& [field, labels] : json["labels"].items())
    for (const auto& label : labels) EXPECT_NE(label.get<std::string>(), "") << field;
  EXPECT_EQ(json["labels"]["BallsText"].size(), 20u * n);
  const auto sun = Visible(json, "Sun"), moon = Visible(json, "Moon");
  // Exactly one icon per draw: both hidden would mean the loading state was never left.
  for (int i = 0; i < 2; ++i) EXPECT_NE(sun[i], moon[i]);
}

}  // namespace
