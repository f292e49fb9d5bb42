// The terminal's views built from results models, at the widths a phone
// column gets in windows 36, 40 and 60 columns wide: nothing is cut, the
// latest date shows whole, the extra ball and the multiplier and every prize
// column stay, Pick draws name their time of day.

// g++ 12 warns inside <regex> when built with the sanitizers (a false
// positive about std::function members of its matcher states).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "app/navigation.h"
#include "results/display.h"
#include "terminal/views.h"

namespace {

using namespace terminal;
using results::Draw;
using results::Model;
using results::PrizeRow;

// Fills results models by hand, renders them with GameView or MenuView and checks the lines as
// plain text. The builders return a fresh model on each call, so a test can change its copy before
// rendering. AnyLineHas is used where a text must stand unbroken on one line, Joined where it may
// wrap, and ExpectFits holds the lines to the width that was passed in. That width comes mostly
// from ContentWidth, which turns a window's width into the columns a view may fill.
constexpr int kWindows[] = {36, 40, 60};

// Keeps one string per line, blank ones included, so an index here is also an index into the
// view's lines.
std::vector<std::string> Texts(const std::vector<Line>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(Plain(l));
  return out;
}

// A text broken over two lines is not found here, though Joined would still have it.
bool AnyLineHas(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// All lines as one text with runs of spaces made one: a cell wrapped over
// two lines still reads whole.
std::string Squeezed(const std::string& text) {
  std::string out;
  // A space is kept only after a character other than a space, so leading runs vanish too and at
  // most one trailing space is left to remove: "  a   b " becomes "a b".
  for (char c : text)
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  // The space keeps the last word of one line apart from the first of the next. Lines follow each
  // other in reading order, so a wrapped cell reads whole only if nothing stands to its right.
  for (const auto& l : lines) all += " " + l;
  return Squeezed(all);
}

void ExpectFits(const std::vector<Line>& lines, int cols) {
  // EXPECT, not ASSERT, so one run reports each line that is too wide. The brackets make trailing
  // spaces visible.
  for (const auto& l : lines) EXPECT_LE(Width(l), cols) << "[" << Plain(l) << "]";
}

// The date comes in whatever form a source might use, long, short or with slashes, while iso must
// name the same day as year-month-day. What is not passed here, such as time, bonus and prizes, is
// left for the caller to fill in.
Draw Dated(std::string date, std::string iso, std::vector<std::string> numbers) {
  Draw d;
  d.date = std::move(date);
  d.date_iso = std::move(iso);
  d.numbers = std::move(numbers);
  return d;
}

Model Lotto() {
  Model m;
  m.screen = "Lotto";
  m.game = "Florida Lotto";
  m.status = results::Status::Ok;
  m.jackpot = "$2 Million";
  // emplace creates the next draw and returns it, so this one has a jackpot but no date filled in.
  m.next_draw.emplace().jackpot = "$3.5 Million";
  m.rollover = "Rolled 4 times";
  Draw d = Dated("Saturday, December 19, 2026", "2026-12-19", {"3", "15", "20", "22", "43", "46"});
  d.multiplier = results::Named{"XTRA", "x3"};
  // The cells are level, winners and prize, then winners and prize with XTRA. The two pairs differ
  // in the 5-of-6 row, which lets a test tell them apart.
  d.prizes = {{"6-of-6", "0", "$0.00", "0", "$0.00"},
              {"5-of-6", "12", "$4,812.50", "3", "$14,437.50"},
              {"2-of-6", "91,257", "Free Quick Pick", "22,410", "Free Quick Pick"}};
  m.latest.push_back(d);
  m.ezmatch = results::EzMatch{"12/19/2026", "2026-12-19", "1,872", "$9,418.00"};
  Draw past = Dated("12/16/2026", "2026-12-16", {"4", "20", "37", "42", "45", "47"});
  // x5 here against x3 in the latest draw, so each multiplier can be looked for by itself.
  past.multiplier = results::Named{"XTRA", "x5"};
  m.past = {past};
  return m;
}

Model Cash4Life() {
  Model m;
  m.screen = "Cash4Life";
  m.game = "Cash4Life";
  m.status = results::Status::Ok;
  Draw d = Dated("Tuesday, December 22, 2026", "2026-12-22", {"4", "19", "27", "38", "52"});
  d.bonus = results::Named{"Cash Ball", "3"};
  // Three cells a row, without the second pair that Lotto has. The long prize texts are there to
  // force wrapping in the last column.
  d.prizes = {{"5-of-5 + CB", "0", "$1,000/Day for Life"},
              {"5-of-5", "1", "$1,000/Week for Life"},
              {"1-of-5 + CB", "7,935", "$2"}};
  m.latest.push_back(d);
  return m;
}

Model Pick(int digits) {
  Model m;
  m.screen = "Pick" + std::to_string(digits);
  m.game = "Pick " + std::to_string(digits);
  m.status = results::Status::Ok;
  auto draw = [&](std::string date, std::string iso, std::string time, char first) {
    std::vector<std::string> n;
    for (int i = 0; i < digits; ++i) n.push_back(std::string(1, static_cast<char>(first + i)));
    Draw d = Dated(std::move(date), std::move(iso), n);
    d.time = std::move(time);
    return d;
  };
  Draw evening = draw("Tuesday, December 22, 2026", "2026-12-22", "evening", '4');
  evening.prizes = {PrizeRow{.winners = "4,318", .prize = "$500"}};
  Draw midday = draw("Tuesday, December 22, 2026", "2026-12-22", "midday", '1');
  midday.prizes = {PrizeRow{.winners = "5,106", .prize = "$500"}};
  m.latest = {evening, midday};
  // Newest first, the evening draw before the midday one of its day.
  m.past = {draw("12/21/2026", "2026-12-21", "evening", '5'), draw("12/21/2026", "2026-12-21", "midday", '0'),
            draw("12/20/2026", "2026-12-20", "evening", '3')};
  return m;
}

Model Powerball() {
  Model m;
  m.screen = "PowerBall";
  m.game = "Powerball";
  m.status = results::Status::Ok;
  m.jackpot = "$485 million";
  m.next_draw.emplace();
  m.next_draw->date = "Wednesday, Dec 23, 2026";
  m.next_draw->date_iso = "2026-12-23";
  Draw d = Dated("Dec 21, 2026", "2026-12-21", {"24", "25", "58", "60", "66"});
  d.bonus = results::Named{"Power Ball", "26"};
  d.multiplier = results::Named{"Power Play", "4X"};
  m.latest = {d};
  // The same draw serves as latest and as past, so a text found in the view may come from either
  // section.
  m.past = {d};
  return m;
}

TEST(TerminalViews, JackpotGameKeepsDateMultiplierAndEveryPrizeColumn) {
  for (int window : kWindows) {
    const int cols = ContentWidth(window);
    SCOPED_TRACE("window " + std::to_string(window));
    const auto lines = GameView(Lotto(), cols);
    ExpectFits(lines, cols);
    const auto texts = Texts(lines);
    EXPECT_TRUE(AnyLineHas(texts, "Sat, Dec 19, 2026"));
    EXPECT_TRUE(AnyLineHas(texts, "Wed, Dec 16, 2026"));
    EXPECT_TRUE(AnyLineHas(texts, "XTRA x3"));
    EXPECT_TRUE(AnyLineHas(texts, "XTRA x5"));
    EXPECT_TRUE(AnyLineHas(texts, "(46)"));
    EXPECT_TRUE(AnyLineHas(texts, "$2 Million"));
    EXPECT_TRUE(AnyLineHas(texts, "Rolled 4 times"));
    // Each prize row whole, the XTRA columns beside the others or in a
    // table of their own.
    for (const char* cell :
         {"$4,812.50", "$14,437.50", "91,257", "22,410", "Free Quick Pick", "Winners", "Prize", "5-of-6"})
      EXPECT_TRUE(AnyLineHas(texts, cell)) << cell;
    const std::string all = Joined(texts);
    EXPECT_NE(all.find("5-of-6 12 $4,812.50"), std::string::npos) << all;
    EXPECT_NE(all.find("XTRA"), std::string::npos);
    EXPECT_TRUE(all.find("5-of-6 12 $4,812.50 3 $14,437.50") != std::string::npos ||
                all.find("5-of-6 3 $14,437.50") != std::string::npos)
        << all;
    EXPECT_NE(all.find("EZmatch Sat, Dec 19, 2026"), std::string::npos);
  }
}

TEST(TerminalViews, LongPrizesWrapInsideTheirColumn) {
  for (int window : kWindows) {
    const int cols = ContentWidth(window);
    SCOPED_TRACE("window " + std::to_string(window));
    const auto lines = GameView(Cash4Life(), cols);
    ExpectFits(lines, cols);
    const auto texts = Texts(lines);
    EXPECT_TRUE(AnyLineHas(texts, "Tue, Dec 22, 2026"));
    EXPECT_TRUE(AnyLineHas(texts, "Cash Ball 3"));
    const std::string all = Joined(texts);
    // The prize is the last column, so when "for Life" drops to the next line it still follows
    // "$1,000/Day" in the joined text.
    EXPECT_NE(all.find("5-of-5 + CB 0 $1,000/Day for Life"), std::string::npos) << all;
    EXPECT_NE(all.find("5-of-5 1 $1,000/Week for Life"), std::string::npos) << all;
    EXPECT_NE(all.find("1-of-5 + CB 7,935 $2"), std::string::npos) << all;
  }
}

TEST(TerminalViews, PickNamesMiddayAndEveningUnderAHeader) {
  for (int digits : {2, 3, 5}) {
    for (int window : kWindows) {
      const int cols = ContentWidth(window);
      SCOPED_TRACE("Pick " + std::to_string(digits) + ", window " + std::to_string(window));
      const auto lines = GameView(Pick(digits), cols);
      ExpectFits(lines, cols);
      const auto texts = Texts(lines);
      EXPECT_TRUE(AnyLineHas(texts, "Tue, Dec 22, 2026"));
      // The latest draws: a header, then a row each naming its time.
      int latest = -1, past = -1;
      for (std::size_t i = 0; i < texts.size(); ++i) {
        // Comparing the squeezed line as a whole ignores the column spacing, which changes with
        // the width, but still demands these titles in this order on one line.
        if (Squeezed(texts[i]) == "Draw Numbers Prize Winners") latest = static_cast<int>(i);
        if (Squeezed(texts[i]) == "Date Midday Evening") past = static_cast<int>(i);
      }
      // The rows are addressed from these indexes. With -1 left in place the checks below would
      // read the first lines of the view instead of stopping here.
      ASSERT_GE(latest, 0);
      ASSERT_GT(past, latest);
      // The time of day by its word, or by the sun or moon alone where room is short.
      auto names = [](const std::string& line, const char* word, const char* icon) {
        // Either form is enough, since the view may drop the word and keep the icon in a narrow
        // column.
        return line.find(word) != std::string::npos || line.find(icon) != std::string::npos;
      };
      // The rows keep the order of the model's latest draws, evening before midday, unlike the
      // past table, which puts midday first.
      EXPECT_TRUE(names(texts[latest + 1], "Evening", "☾")) << texts[latest + 1];
      EXPECT_NE(texts[latest + 1].find("4,318"), std::string::npos);
      EXPECT_TRUE(names(texts[latest + 2], "Midday", "☀")) << texts[latest + 2];
      EXPECT_NE(texts[latest + 2].find("5,106"), std::string::npos);
      // The past draws: one row a day, midday's numbers before evening's.
      // Where the draw's digits stand in `line`, spaced or closed up.
      auto position = [&](const std::string& line, char first) {
        // For three digits from '5' these become "5 6 7" and "567".
        std::string spaced, compact;
        for (int i = 0; i < digits; ++i) {
          spaced += (i ? " " : "") + std::string(1, static_cast<char>(first + i));
          compact += static_cast<char>(first + i);
        }
        // The result is npos only if neither the spaced nor the closed-up form is in the line.
        const std::size_t at = line.find(spaced);
        return at != std::string::npos ? at : line.find(compact);
      };
      const std::string day = texts[past + 1];
      EXPECT_NE(day.find("Dec 21"), std::string::npos) << day;  // the weekday and year where room allows
      const std::size_t midday = position(day, '0'), evening = position(day, '5');
      ASSERT_NE(midday, std::string::npos) << day;
      // npos is the largest size_t, so without this check a missing evening draw would pass the
      // comparison below.
      ASSERT_NE(evening, std::string::npos) << day;
      EXPECT_LT(midday, evening) << day;
      // A day with only its evening draw keeps the midday column empty.
      const std::string next = Squeezed(texts[past + 2]);
      EXPECT_NE(next.find("Dec 20"), std::string::npos) << next;
      // The dash fills the midday cell. The spaces around it are part of the search, so a hyphen
      // inside a word or a date would not count.
      EXPECT_NE(next.find(" - "), std::string::npos) << next;
    }
  }
}

TEST(TerminalViews, MultiStateKeepsTheExtraBallAndTheMultiplier) {
  for (int window : kWindows) {
    const int cols = ContentWidth(window);
    SCOPED_TRACE("window " + std::to_string(window));
    const auto lines = GameView(Powerball(), cols);
    ExpectFits(lines, cols);
    const auto texts = Texts(lines);
    // The model's date has no weekday, so the view has to work out Mon from the day itself.
    EXPECT_TRUE(AnyLineHas(texts, "Mon, Dec 21, 2026"));
    EXPECT_TRUE(AnyLineHas(texts, "Wed, Dec 23, 2026"));
    EXPECT_TRUE(AnyLineHas(texts, "Power Ball 26"));
    EXPECT_TRUE(AnyLineHas(texts, "Power Play 4X"));
    EXPECT_TRUE(AnyLineHas(texts, "$485 million"));
  }
}

TEST(TerminalViews, KindComesFromTheGamesTable) {
  EXPECT_EQ(results::ViewOf(Lotto()), results::Kind::Jackpot);
  // Cash4Life has no jackpot amount in its model and Powerball has one, yet they come out as
  // Jackpot and Multistate: the kind does not depend on that field being set.
  EXPECT_EQ(results::ViewOf(Cash4Life()), results::Kind::Jackpot);
  EXPECT_EQ(results::ViewOf(Pick(3)), results::Kind::Daily);
  EXPECT_EQ(results::ViewOf(Powerball()), results::Kind::Multistate);
}

TEST(TerminalViews, AFailureStatesItsReasonAndHowToReload) {
  Model m;
  m.screen = "PowerBall";
  m.game = "Powerball";
  m.status = results::Status::Failed;
  m.failure.emplace();
  m.failure->kind = "cannot connect";
  m.failure->reason = "cannot connect to www.illinoislottery.com: Couldn't connect to server";
  for (int window : kWindows) {
    const int cols = ContentWidth(window);
    const auto lines = GameView(m, cols);
    ExpectFits(lines, cols);
    const auto texts = Texts(lines);
    // The reason is longer than these widths and wraps, so it is looked for in the joined text.
    EXPECT_NE(Joined(texts).find(m.failure->reason), std::string::npos) << Joined(texts);
    EXPECT_TRUE(AnyLineHas(texts, "r reload"));
    // A failed model without draws is as empty as one still loading; the status has to keep the
    // two apart.
    EXPECT_FALSE(AnyLineHas(texts, "Loading"));
  }
  // What was read before the failure still shows, below the reason.
  Model partial = Pick(3);
  partial.status = results::Status::Failed;
  partial.failure.emplace();
  // The history step failed after the latest draws had been read, so past is emptied below to
  // match while latest stays filled.
  partial.failure->step = results::Step::History;
  partial.failure->reason = "the Pick 3 search no longer has \"x\"";
  partial.past.clear();
  const auto texts = Texts(GameView(partial, 40));
  ASSERT_GE(texts.size(), 3u);
  EXPECT_NE(Joined(texts).find("no longer has"), std::string::npos);
  EXPECT_TRUE(AnyLineHas(texts, "Evening"));
}

TEST(TerminalViews, LoadingAndAnotherSourceAreSaid) {
  // Only the game's name is set. The status a new Model starts with is what makes the view say it
  // is loading.
  Model loading;
  loading.game = "Pick 4";
  EXPECT_TRUE(AnyLineHas(Texts(GameView(loading, 40)), "Loading results"));

  Model other = Powerball();
  // The view turns this identifier into the words "From New York's open data".
  other.source = "ny-open-data";
  other.note = "the Powerball page could not be read: HTTP status 500";
  const auto texts = Texts(GameView(other, ContentWidth(36)));
  const std::string all = Joined(texts);
  EXPECT_NE(all.find("the Powerball page could not be read: HTTP status 500"), std::string::npos) << all;
  EXPECT_NE(all.find("From New York's open data"), std::string::npos) << all;
  EXPECT_TRUE(AnyLineHas(texts, "Power Play 4X"));
}

TEST(TerminalViews, MenuListsEveryGameAndMarksTheChosenOne) {
  const auto lines = MenuView(1, true, ContentWidth(36));
  ExpectFits(lines, ContentWidth(36));
  const auto texts = Texts(lines);
  ASSERT_EQ(texts.size(), kMenuFirstEntry + results::MainMenuGames().size());
  EXPECT_EQ(texts[0], "Choose a game");
  for (std::size_t i = 0; i < results::MainMenuGames().size(); ++i) {
    const std::string& row = texts[kMenuFirstEntry + i];
    EXPECT_NE(row.find(std::string(results::MainMenuGames()[i].caption)), std::string::npos) << row;
    EXPECT_EQ(row.find(" > ") == 0, i == 1) << row;
  }
  for (const auto& row : Texts(MenuView(1, false, 40))) EXPECT_NE(row.find(" > "), 0u) << row;
}

}  // namespace

namespace {

TEST(TerminalViews, PickLatestDrawsOfTwoDaysShowTheirDates) {
  Model m = Pick(4);
  m.latest[0].date = "Monday, December 21, 2026";  // yesterday evening, then today midday
  // Both forms of the date change together, since they have to name the same day.
  m.latest[0].date_iso = "2026-12-21";
  // Today's midday draw is now the newer one, so it goes first to keep the list newest first.
  std::swap(m.latest[0], m.latest[1]);
  for (int window : kWindows) {
    const int cols = ContentWidth(window);
    SCOPED_TRACE("window " + std::to_string(window));
    const auto lines = GameView(m, cols);
    ExpectFits(lines, cols);
    const std::string all = Joined(Texts(lines));
    // The time of day (its word, or the sun or moon where room is short),
    // then the date, shorter where room is short.
    if (window == 60) {
      // At this width the date has a column with a title of its own. In the narrower windows only
      // the order of time and date is checked.
      EXPECT_NE(all.find("Latest draws Draw Date Numbers"), std::string::npos) << all;
    }
    // The sun is several bytes long and std::regex works on single chars here, so it stands as an
    // alternative in a group; inside square brackets its bytes would match one by one.
    EXPECT_TRUE(std::regex_search(all, std::regex("(Midday|☀) (Tue, )?Dec 22"))) << all;
    EXPECT_TRUE(std::regex_search(all, std::regex("(Evening|☾) (Mon, )?Dec 21"))) << all;
  }
}

}  // namespace

namespace {

TEST(TerminalViews, EveryWidthFromTheNarrowestTheLoopDrawsFits) {
  Model failed = Lotto();
  failed.status = results::Status::Failed;
  // With a status of Failed and the draws still present, the view has to fit the reason, the note
  // and the full results together.
  failed.failure.emplace().reason = "the Florida Lotto history search no longer has \"<tbody>\"";
  failed.note = "a note long enough to need several lines at any of these widths";
  // The models are copied into a list that lives as long as the loop, so the reference stays
  // valid.
  for (const Model& m : {Lotto(), Cash4Life(), Pick(5), Powerball(), failed}) {
    // Every width is tried, not just those of common windows, because a layout that is one column
    // off shows only near the width where a table wraps or folds.
    for (int cols = 14; cols <= 60; ++cols) {
      SCOPED_TRACE(m.screen + " at " + std::to_string(cols));
      const auto lines = GameView(m, cols);
      ExpectFits(lines, cols);
      const std::string all = Joined(Texts(lines));
      for (const Draw& d : m.latest) {
        for (const auto& n : d.numbers) {
          // Pick digits are not drawn as balls in brackets. Only the numbers are passed over; the
          // prizes of these games are still checked below.
          if (results::ViewOf(m) == results::Kind::Daily) continue;
          // Single digits are padded inside the brackets: "3" is looked for as "( 3)", "46" as
          // "(46)".
          EXPECT_NE(all.find("(" + PadLeft(n, 2) + ")"), std::string::npos) << n;
        }
        for (const auto& p : d.prizes) {
          // A prize may be unset, and reading it then would be undefined behaviour.
          if (!p.prize) continue;
          EXPECT_NE(all.find(Squeezed(*p.prize)), std::string::npos) << *p.prize;
        }
      }
    }
    ExpectFits(MenuView(0, true, 14), 14);
  }
}

}  // namespace

namespace {

// The widths a view gets in windows 30, 40 and 60 columns wide, with and
// without the column a scrolling screen keeps for its marks.
std::vector<int> PhoneWidths() {
  std::vector<int> widths;
  for (int window : {30, 40, 60}) widths.insert(widths.end(), {ContentWidth(window), ContentWidth(window) - 1});
  return widths;
}

// The lines between a heading and the next blank line.
std::vector<std::string> Section(const std::vector<std::string>& texts, const std::string& heading) {
  // The heading needs to match only the start of a line and is not returned itself. A heading that
  // is not found gives an empty result, so callers check the size or content before they index
  // into it.
  std::vector<std::string> out;
  bool in = false;
  for (const auto& t : texts) {
    if (!in) {
      in = t.rfind(heading, 0) == 0;
      continue;
    }
    if (t.empty()) break;
    out.push_back(t);
  }
  return out;
}

Model TriplePlay() {
  Model m;
  m.screen = "JackpotTriplePlay";
  m.game = "Jackpot Triple Play";
  m.status = results::Status::Ok;
  Draw d = Dated("Tuesday, December 22, 2026", "2026-12-22", {"6", "13", "21", "30", "38", "44"});
  // The combined levels make the first column the wide one. The longest is 24 columns and has to
  // wrap in a narrow window, while the others should keep to one line.
  d.prizes = {{"6-of-6", "0", "$0.00"},
              {"5-of-6 + 4-of-6", "1", "$2,150.00"},
              {"3-of-6 + 3-of-6 + 3-of-6", "18", "$15.00"},
              {"3-of-6", "11,348", "$5.00"}};
  m.latest = {d};
  return m;
}

TEST(TerminalViews, TablesFitAPhoneColumnOneLinePerRowFromFortyColumns) {
  for (int cols : PhoneWidths()) {
    SCOPED_TRACE("width " + std::to_string(cols));
    const bool phone = cols >= ContentWidth(40) - 1;
    // Jackpot Triple Play: every prize beside its winners; a level too long
    // for its column takes the room the cells after it leave, and only
    // where that is too little wraps, between its words.
    const auto jtp = Texts(GameView(TriplePlay(), cols));
    ExpectFits(GameView(TriplePlay(), cols), cols);
    const auto prizes = Section(jtp, "Prizes");
    ASSERT_FALSE(prizes.empty());
    for (const char* row : {"6-of-6 0 $0.00", "5-of-6 + 4-of-6 1 $2,150.00", "3-of-6 + 3-of-6 + 3-of-6 18 $15.00",
                            "3-of-6 11,348 $5.00"}) {
      const bool one_line = std::any_of(prizes.begin(), prizes.end(),
                                        [&](const std::string& l) { return Squeezed(l) == row; });
      if (phone) {
        EXPECT_TRUE(one_line) << row << "\n" << Joined(prizes);
      }
    }
    if (phone) {
      EXPECT_NE(Joined(prizes).find("3-of-6 + 3-of-6 +"), std::string::npos) << Joined(prizes);
    }
    for (const auto& l : prizes) EXPECT_EQ(l.find("of-6 3-"), std::string::npos) << l;  // no token cut

    // Pick 5: a header line, then one line per draw; past days one line
    // each, the digits spaced as in the latest draws; the sun and moon stay.
    const auto lines = GameView(Pick(5), cols, Look{true});
    ExpectFits(lines, cols);
    const auto pick = Texts(lines);
    const auto latest = Section(pick, "Latest draws");
    const auto past = Section(pick, "Past draws");
    EXPECT_NE(Joined(latest).find("☾"), std::string::npos) << Joined(latest);
    EXPECT_NE(Joined(latest).find("☀"), std::string::npos) << Joined(latest);
    EXPECT_NE(Joined(latest).find("4 5 6 7 8"), std::string::npos) << Joined(latest);
    if (phone) {
      ASSERT_EQ(latest.size(), 3u) << Joined(latest);
      EXPECT_EQ(Squeezed(latest[0]), "Draw Numbers Prize Winners");
    }
    ASSERT_EQ(past.size(), 1u + 2u) << Joined(past);  // a header and two days
    EXPECT_EQ(Squeezed(past[0]), "Date Midday Evening");
    EXPECT_NE(past[1].find("0 1 2 3 4"), std::string::npos) << past[1];
    EXPECT_NE(past[1].find("5 6 7 8 9"), std::string::npos) << past[1];
  }
}

// Pick draws as the service gives them: each with its Fireball.
Model PickWithFireballs(int digits) {
  Model m = Pick(digits);
  int fireball = 0;
  for (auto* draws : {&m.latest, &m.past})
    for (Draw& d : *draws) d.bonus = results::Named{"Fireball", std::to_string(fireball++ % 10)};
  return m;
}

TEST(TerminalViews, PickPastDaysKeepOneLineWithTheirFireballs) {
  // Where a day's two draws fit a line with their Fireballs (by the word, or
  // by a mark explained under the rows), one row a day; where not, a row a
  // draw, never a row folded onto further lines.
  const struct {
    int digits, window;
    bool by_day;
  } cases[] = {{3, 30, true}, {4, 30, false}, {5, 30, false}, {3, 40, true},
               {4, 40, true}, {5, 40, true},  {3, 100, true}, {5, 100, true}};
  for (const auto& c : cases) {
    for (const int cols : {ContentWidth(c.window), ContentWidth(c.window) - 1}) {
      SCOPED_TRACE("Pick " + std::to_string(c.digits) + " at " + std::to_string(cols));
      const auto lines = GameView(PickWithFireballs(c.digits), cols);
      ExpectFits(lines, cols);
      const auto past = Section(Texts(lines), "Past draws");
      auto digits = [&](char first) {
        std::string s;
        for (int i = 0; i < c.digits; ++i) s += (i ? " " : "") + std::string(1, static_cast<char>(first + i));
        return s;
      };
      // Dec 21's evening draw has Fireball 2, its midday draw 3; Dec 20's evening draw 4.
      const std::string fireball = "(Fireball |F)";
      if (c.by_day) {
        ASSERT_GE(past.size(), 3u) << Joined(past);
        EXPECT_EQ(Squeezed(past[0]), "Date Midday Evening");
        EXPECT_TRUE(std::regex_match(past[1], std::regex("(Mon, )?Dec 21(, 2026)? +" + digits('0') + " +" + fireball +
                                                         "3 +" + digits('5') + " +" + fireball + "2")))
            << past[1];
        EXPECT_TRUE(
            std::regex_match(past[2], std::regex("(Sun, )?Dec 20(, 2026)? +- +" + digits('3') + " +" + fireball + "4")))
            << past[2];
        const bool marked = past[1].find("Fireball") == std::string::npos;
        EXPECT_EQ(past.size(), marked ? 4u : 3u) << Joined(past);
        if (marked) {
          EXPECT_EQ(past[3], "F = Fireball");
        }
      } else {
        EXPECT_EQ(past, (std::vector<std::string>{"Date    Draw  Numbers", "Dec 21  ☾     " + digits('5') + " F2",
                                                  "        ☀     " + digits('0') + " F3",
                                                  "Dec 20  ☾     " + digits('3') + " F4", "F = Fireball"}));
      }
    }
  }
}

TEST(TerminalViews, WinnersByMultiplierStandUnderTheirLevel) {
  Model m = Lotto();
  m.latest[0].multiplier.reset();
  m.latest[0].prizes = {{"6-of-6", "0", "$0.00"},
                        PrizeRow{.level = "5-of-6",
                                 .winners = "13",
                                 .prize = "$3,000",
                                 .winners_by_multiplier = {{"2X", "9"}, {"3X", "3"}, {"5X", "1"}}},
                        {"2-of-6", "91,257", "Free Quick Pick"}};
  for (int cols : PhoneWidths()) {
    SCOPED_TRACE("width " + std::to_string(cols));
    for (const bool utf8 : {true, false}) {
      const auto lines = GameView(m, cols, Look{utf8});
      ExpectFits(lines, cols);
      const auto prizes = Section(Texts(lines), "Prizes");
      const auto row = std::find_if(prizes.begin(), prizes.end(),
                                    [](const std::string& l) { return Squeezed(l) == "5-of-6 13 $3,000"; });
      ASSERT_NE(row, prizes.end()) << Joined(prizes);
      std::string below;
      for (auto it = row + 1; it != prizes.end() && it->rfind("  ", 0) == 0; ++it) below += " " + *it;
      EXPECT_EQ(Squeezed(below), utf8 ? "by multiplier: 2X 9 · 3X 3 · 5X 1" : "by multiplier: 2X 9, 3X 3, 5X 1");
    }
  }
}

TEST(TerminalViews, TheRoadIsNamedOnceUnderTheDrawsAndTheNoteAbove) {
  Model pages = Lotto();
  Model service = Lotto();
  service.source = "florida-api";
  service.note =
      "The Florida Lotto page could not be read (cannot connect to 127.0.0.1:9). "
      "These draws come from the Florida Lottery's draw-games service.";
  for (const auto& [m, from] : {std::pair{pages, "From the Florida Lottery's website"},
                                std::pair{service, "From the Florida Lottery's draw-games service"}}) {
    const auto texts = Texts(GameView(m, ContentWidth(40)));
    const std::string all = Joined(texts);
    EXPECT_NE(all.rfind(from), std::string::npos) << all;
    EXPECT_EQ(all.find(from), all.rfind(from)) << all;  // once
    EXPECT_EQ(all.find("From the Florida Lottery's draw-games service:"), std::string::npos) << all;
    if (m.note) {
      EXPECT_LT(all.find("could not be read"), all.find("Latest draw")) << all;
    }
  }
  // Nothing came: no road to name.
  Model failed;
  failed.screen = "Lotto";
  failed.status = results::Status::Failed;
  failed.failure.emplace().reason = "cannot connect to 127.0.0.1:9";
  EXPECT_EQ(Joined(Texts(GameView(failed, 38))).find("From "), std::string::npos);
}

TEST(TerminalViews, TheViewFollowsTheGameNotTheData) {
  // A Lotto model whose draws carry a time of day (as the service's do)
  // still gets the jackpot view, and a game drawn once a day names no time.
  Model lotto = Lotto();
  // The time is set on the latest and the past draws alike, so neither section may switch to the
  // Pick layout or name a time because of it.
  lotto.latest[0].time = "evening";
  for (auto& d : lotto.past) d.time = "evening";
  const std::string all = Joined(Texts(GameView(lotto, ContentWidth(40))));
  // The heading and the table's title row are separate lines that follow each other in the joined
  // text.
  EXPECT_NE(all.find("Prizes Level Winners Prize"), std::string::npos) << all;
  EXPECT_EQ(all.find("Midday"), std::string::npos) << all;
  EXPECT_EQ(all.find("Evening"), std::string::npos) << all;
  // Fantasy 5, drawn twice a day: the jackpot view, each draw naming its time.
  Model f5;
  f5.screen = "Fantasy5";
  f5.game = "Fantasy 5";
  f5.status = results::Status::Ok;
  Draw latest = Dated("Tuesday, December 22, 2026", "2026-12-22", {"1", "3", "4", "5", "30"});
  latest.time = "evening";
  latest.prizes = {{"5-of-5", "1", "$112,345.67"}};
  f5.latest = {latest};
  for (const char* time : {"midday", "evening"}) {
    // Both past draws have the same date and numbers, so only the time of day tells their lines
    // apart.
    Draw d = Dated("12/21/2026", "2026-12-21", {"1", "5", "11", "18", "20"});
    d.time = time;
    // Each draw goes in at the front, so midday, added first, ends up behind evening and the list
    // is newest first.
    f5.past.insert(f5.past.begin(), d);
  }
  for (int cols : PhoneWidths()) {
    for (const bool utf8 : {true, false}) {
      SCOPED_TRACE("width " + std::to_string(cols) + (utf8 ? " UTF-8" : " ASCII"));
      const auto lines = GameView(f5, cols, Look{utf8});
      ExpectFits(lines, cols);
      const auto texts = Texts(lines);
      const std::string f = Joined(texts);
      EXPECT_NE(f.find("Latest draw"), std::string::npos) << f;
      EXPECT_NE(f.find("$112,345.67"), std::string::npos) << f;
      // Fantasy 5 is drawn twice a day like Pick, but its draws are not paired into one row per
      // day.
      EXPECT_EQ(f.find("Date Midday Evening"), std::string::npos) << f;
      // Each draw's line starts with its date and time of day (the numbers
      // follow on the same line from 40 columns).
      std::vector<std::string> past;
      for (const auto& l : Section(texts, "Past draws"))
        if (l.find("Dec 21") != std::string::npos) past.push_back(l);
      // Numbers that wrapped onto a line without the date are already filtered out, so two lines
      // mean one for each draw.
      ASSERT_EQ(past.size(), 2u) << f;
      // "Eve" matches the short form as well as "Evening", whichever the width allows.
      EXPECT_TRUE(past[0].find(utf8 ? "☾" : "Eve") != std::string::npos) << past[0];
      EXPECT_TRUE(past[1].find(utf8 ? "☀" : "Mid") != std::string::npos) << past[1];
      if (utf8 && cols >= ContentWidth(40) - 1) {
        // Numbers are padded to two columns, which puts two spaces before the 5. The line is not
        // squeezed, so that padding is checked too.
        EXPECT_NE(past[0].find("1  5 11 18 20"), std::string::npos) << past[0];
      }
    }
  }
}

}  // namespace
