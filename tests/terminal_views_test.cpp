// The terminal's views built from results models, at the widths a phone
// column gets in windows 36, 40 and 60 columns wide: nothing is cut, the
// latest date shows whole, the extra ball and the multiplier and every prize
// column stay, Pick draws name their time of day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/navigation.h"
#include "frontends/terminal/views.h"

namespace {

using namespace frontends::terminal;
using results::Draw;
using results::Model;
using results::PrizeRow;

constexpr int kWindows[] = {36, 40, 60};

std::vector<std::string> Texts(const std::vector<Line>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(Plain(l));
  return out;
}

bool AnyLineHas(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// All lines as one text with runs of spaces made one: a cell wrapped over
// two lines still reads whole.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += " " + l;
  return Squeezed(all);
}

void ExpectFits(const std::vector<Line>& lines, int cols) {
  for (const auto& l : lines) EXPECT_LE(Width(l), cols) << "[" << Plain(l) << "]";
}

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
  m.next_draw.emplace().jackpot = "$3.5 Million";
  m.rollover = "Rolled 4 times";
  Draw d = Dated("Saturday, December 19, 2026", "2026-12-19", {"3", "15", "20", "22", "43", "46"});
  d.multiplier = results::Named{"XTRA", "x3"};
  d.prizes = {{"6-of-6", "0", "$0.00", "0", "$0.00"},
              {"5-of-6", "12", "$4,812.50", "3", "$14,437.50"},
              {"2-of-6", "91,257", "Free Quick Pick", "22,410", "Free Quick Pick"}};
  m.latest.push_back(d);
  m.ezmatch = results::EzMatch{"12/19/2026", "2026-12-19", "1,872", "$9,418.00"};
  Draw past = Dated("12/16/2026", "2026-12-16", {"4", "20", "37", "42", "45", "47"});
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
  m.past = {draw("12/21/2026", "2026-12-21", "evening", '5'),
            draw("12/21/2026", "2026-12-21", "midday", '0'),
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
    for (const char* cell : {"$4,812.50", "$14,437.50", "91,257", "22,410", "Free Quick Pick",
                             "Winners", "Prize", "5-of-6"})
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
        if (Squeezed(texts[i]) == "Draw Numbers Prize Winners") latest = static_cast<int>(i);
        if (Squeezed(texts[i]) == "Date Midday Evening") past = static_cast<int>(i);
      }
      ASSERT_GE(latest, 0);
      ASSERT_GT(past, latest);
      EXPECT_NE(texts[latest + 1].find("Evening"), std::string::npos);
      EXPECT_NE(texts[latest + 1].find("4,318"), std::string::npos);
      EXPECT_NE(texts[latest + 2].find("Midday"), std::string::npos);
      EXPECT_NE(texts[latest + 2].find("5,106"), std::string::npos);
      // The past draws: one row a day, midday's numbers before evening's.
      // Where the draw's digits stand in `line`, spaced or closed up.
      auto position = [&](const std::string& line, char first) {
        std::string spaced, compact;
        for (int i = 0; i < digits; ++i) {
          spaced += (i ? " " : "") + std::string(1, static_cast<char>(first + i));
          compact += static_cast<char>(first + i);
        }
        const std::size_t at = line.find(spaced);
        return at != std::string::npos ? at : line.find(compact);
      };
      const std::string day = texts[past + 1];
      EXPECT_NE(day.find("Mon, Dec 21, 2026"), std::string::npos) << day;
      const std::size_t midday = position(day, '0'), evening = position(day, '5');
      ASSERT_NE(midday, std::string::npos) << day;
      ASSERT_NE(evening, std::string::npos) << day;
      EXPECT_LT(midday, evening) << day;
      // A day with only its evening draw keeps the midday column empty.
      EXPECT_NE(texts[past + 2].find("Sun, Dec 20, 2026  -"), std::string::npos) << texts[past + 2];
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
    EXPECT_TRUE(AnyLineHas(texts, "Mon, Dec 21, 2026"));
    EXPECT_TRUE(AnyLineHas(texts, "Wed, Dec 23, 2026"));
    EXPECT_TRUE(AnyLineHas(texts, "Power Ball 26"));
    EXPECT_TRUE(AnyLineHas(texts, "Power Play 4X"));
    EXPECT_TRUE(AnyLineHas(texts, "$485 million"));
  }
}

TEST(TerminalViews, KindComesFromTheModel) {
  EXPECT_EQ(KindOf(Lotto()), Kind::JackpotGame);
  EXPECT_EQ(KindOf(Cash4Life()), Kind::JackpotGame);
  EXPECT_EQ(KindOf(Pick(3)), Kind::Pick);
  EXPECT_EQ(KindOf(Powerball()), Kind::MultiState);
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
    EXPECT_NE(Joined(texts).find(m.failure->reason), std::string::npos) << Joined(texts);
    EXPECT_TRUE(AnyLineHas(texts, "r reload"));
    EXPECT_FALSE(AnyLineHas(texts, "Loading"));
  }
  // What was read before the failure still shows, below the reason.
  Model partial = Pick(3);
  partial.status = results::Status::Failed;
  partial.failure.emplace();
  partial.failure->step = results::Step::History;
  partial.failure->reason = "the Pick 3 search no longer has \"x\"";
  partial.past.clear();
  const auto texts = Texts(GameView(partial, 40));
  ASSERT_GE(texts.size(), 3u);
  EXPECT_NE(Joined(texts).find("no longer has"), std::string::npos);
  EXPECT_TRUE(AnyLineHas(texts, "Evening"));
}

TEST(TerminalViews, LoadingAndAnotherSourceAreSaid) {
  Model loading;
  loading.game = "Pick 4";
  EXPECT_TRUE(AnyLineHas(Texts(GameView(loading, 40)), "Loading results"));

  Model other = Powerball();
  other.source = "ny-open-data";
  other.note = "the Powerball page could not be read: HTTP status 500";
  const auto texts = Texts(GameView(other, ContentWidth(36)));
  const std::string all = Joined(texts);
  EXPECT_NE(all.find("From New York's open data: the Powerball page could not be read: HTTP status 500"),
            std::string::npos)
      << all;
  EXPECT_TRUE(AnyLineHas(texts, "Power Play 4X"));
}

TEST(TerminalViews, MenuListsEveryGameAndMarksTheChosenOne) {
  const auto lines = MenuView(1, true, ContentWidth(36));
  ExpectFits(lines, ContentWidth(36));
  const auto texts = Texts(lines);
  ASSERT_EQ(texts.size(), kMenuFirstEntry + app::Menu().size());
  EXPECT_EQ(texts[0], "Choose a game");
  for (std::size_t i = 0; i < app::Menu().size(); ++i) {
    const std::string& row = texts[kMenuFirstEntry + i];
    EXPECT_NE(row.find(std::string(app::Menu()[i].caption)), std::string::npos) << row;
    EXPECT_EQ(row.find(" > ") == 0, i == 1) << row;
  }
  for (const auto& row : Texts(MenuView(1, false, 40))) EXPECT_NE(row.find(" > "), 0u) << row;
}

}  // namespace

namespace {

TEST(TerminalViews, PickLatestDrawsOfTwoDaysShowTheirDates) {
  Model m = Pick(4);
  m.latest[0].date = "Monday, December 21, 2026";  // yesterday evening, then today midday
  m.latest[0].date_iso = "2026-12-21";
  std::swap(m.latest[0], m.latest[1]);
  for (int window : kWindows) {
    const int cols = ContentWidth(window);
    SCOPED_TRACE("window " + std::to_string(window));
    const auto lines = GameView(m, cols);
    ExpectFits(lines, cols);
    const std::string all = Joined(Texts(lines));
    EXPECT_NE(all.find("Latest draws Draw Date Numbers"), std::string::npos) << all;
    EXPECT_NE(all.find("Midday Tue, Dec 22, 2026"), std::string::npos) << all;
    EXPECT_NE(all.find("Evening Mon, Dec 21, 2026"), std::string::npos) << all;
  }
}

}  // namespace

namespace {

TEST(TerminalViews, EveryWidthFromTheNarrowestTheLoopDrawsFits) {
  Model failed = Lotto();
  failed.status = results::Status::Failed;
  failed.failure.emplace().reason = "the Florida Lotto history search no longer has \"<tbody>\"";
  failed.note = "a note long enough to need several lines at any of these widths";
  for (const Model& m : {Lotto(), Cash4Life(), Pick(5), Powerball(), failed}) {
    for (int cols = 14; cols <= 60; ++cols) {
      SCOPED_TRACE(m.screen + " at " + std::to_string(cols));
      const auto lines = GameView(m, cols);
      ExpectFits(lines, cols);
      const std::string all = Joined(Texts(lines));
      for (const Draw& d : m.latest) {
        for (const auto& n : d.numbers) {
          if (KindOf(m) == Kind::Pick) continue;
          EXPECT_NE(all.find("(" + PadLeft(n, 2) + ")"), std::string::npos) << n;
        }
        for (const auto& p : d.prizes) {
          if (!p.prize) continue;
          EXPECT_NE(all.find(Squeezed(*p.prize)), std::string::npos) << *p.prize;
        }
      }
    }
    ExpectFits(MenuView(0, true, 14), 14);
  }
}

}  // namespace
