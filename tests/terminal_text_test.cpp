// The terminal's text layout: display widths, clipping, wrapping, flowing
// chunks and tables, without a terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/text.h"

namespace {

using namespace terminal;

// Styles are dropped here, so the Flow and Table tests compare words and spacing only; a segment
// that lost its style would still pass them.
std::vector<std::string> Texts(const std::vector<Line>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(Plain(l));
  return out;
}

TEST(TerminalText, WidthCountsColumnsNotBytes) {
  const struct {
    const char* text;
    int width;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"\u00e9t\u00e9", 3},  // precomposed accents
      {"e\u0301", 1},        // a combining accent takes no column
      {"\u65e5\u672c", 4},   // CJK: two columns each
      {"\uff21", 2},         // full-width A
      {"\U0001F389", 2},     // emoji
      {"a\u200db", 2},       // zero-width joiner
      {"\xff", 1},           // an invalid byte
      {"\xe6\x97", 2},       // a cut-off sequence: its bytes
      {"a\tb", 2},           // control characters: none
      {"\u2600 Midday", 8},  // the sun glyph is narrow
  };
  for (const auto& c : cases) EXPECT_EQ(Width(c.text), c.width) << c.text;
}

TEST(TerminalText, ClipNeverSplitsACharacter) {
  // The second character would end in column 4, so the result is 2 columns wide, not 3: a clipped
  // text may come out narrower than asked and is not padded.
  EXPECT_EQ(Clip("\u65e5\u672c\u8a9e", 3), "\u65e5");
  EXPECT_EQ(Clip("\u65e5\u672c\u8a9e", 4), "\u65e5\u672c");
  EXPECT_EQ(Clip("e\u0301x", 1), "e\u0301");  // the accent stays with its letter
  EXPECT_EQ(Clip("abc", 0), "");
  // A negative width acts like zero.
  EXPECT_EQ(Clip("abc", -3), "");
  EXPECT_EQ(Clip("abc", 9), "abc");
  // At 5 columns "ab" takes 2 and the first wide character 2. One column is left, too narrow for
  // the second wide character, and the "c" of the next segment must not slip into it: clipping
  // ends at the first character that does not fit.
  const Line line{{"ab", Style::Dim}, {"\u65e5\u672c", Style::Ball}, {"cd"}};
  EXPECT_EQ(Clip(line, 5), (Line{{"ab", Style::Dim}, {"\u65e5", Style::Ball}}));
  // A cut that falls between two segments leaves no empty segment behind.
  EXPECT_EQ(Clip(line, 2), (Line{{"ab", Style::Dim}}));
}

// A word longer than the line starts on a line of its own even when the line before has room: "go"
// leaves a free column at width 4, yet "abcd" goes below it. Empty text and a width of zero both
// give no lines at all.
TEST(TerminalText, WrapKeepsWordsAndBreaksOnlyLongOnes) {
  const struct {
    const char* text;
    int cols;
    std::vector<std::string> lines;
  } cases[] = {
      {"the quick brown fox", 10, {"the quick", "brown fox"}},
      {"the quick brown fox", 19, {"the quick brown fox"}},
      {"  spaced   out  ", 20, {"spaced out"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"go abcdefghij", 4, {"go", "abcd", "efgh", "ij"}},
      {"\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e", 5, {"\u65e5\u672c", "\u8a9e\u65e5", "\u672c\u8a9e"}},
      {"\u65e5\u672c", 1, {"\u65e5", "\u672c"}},  // wider than the line: one a line
      {"", 10, {}},
      {"word", 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Wrap(c.text, c.cols), c.lines) << c.text << " @" << c.cols;
}

TEST(TerminalText, PrintableLeavesOutWhatWouldDriveTheTerminal) {
  // Only the escape byte itself goes; the "[2J" after it stays as ordinary text. The line break is
  // removed without a space in its place, so "b" and "c" close up.
  EXPECT_EQ(Printable("a\x1b[2Jb\r\nc\x7f", true), "a[2Jbc");
  EXPECT_EQ(Printable("x\u0085y", true), "xy");  // a C1 control
  EXPECT_EQ(Printable("\u00e9\u65e5", true), "\u00e9\u65e5");
  // One mark for the narrow letter and two for the wide character, so a width measured on the
  // original text still holds.
  EXPECT_EQ(Printable("\u00e9\u65e5", false), "???");  // as many as the columns
  EXPECT_EQ(Printable("\xff", true), "?");
}

// The chunks are 17, 7 and 7 columns wide with two spaces between them. All three need 35, the
// first two 26. At 18 the date stands alone, and the indent, two chunks and their gap fill the
// next line exactly: 2 + 7 + 2 + 7.
TEST(TerminalText, FlowWrapsWholeChunksOntoIndentedLines) {
  const std::vector<Line> chunks{{{"Sat, Dec 19, 2026"}}, {{"3 15 20"}}, {{"XTRA x3"}}};
  EXPECT_EQ(Texts(Flow(chunks, 40)), (std::vector<std::string>{"Sat, Dec 19, 2026  3 15 20  XTRA x3"}));
  EXPECT_EQ(Texts(Flow(chunks, 30)), (std::vector<std::string>{"Sat, Dec 19, 2026  3 15 20", "  XTRA x3"}));
  EXPECT_EQ(Texts(Flow(chunks, 18)), (std::vector<std::string>{"Sat, Dec 19, 2026", "  3 15 20  XTRA x3"}));
  // A single chunk wider than the line is clipped, not wrapped, so its tail is lost.
  EXPECT_EQ(Texts(Flow({{{"abcdefgh"}}}, 5)), (std::vector<std::string>{"abcde"}));
  // Chunks without text make no line, not even a blank one.
  EXPECT_TRUE(Flow({{}, {{""}}}, 10).empty());
}

TEST(TerminalText, TableAlignsColumnsWhereTheyFit) {
  const std::vector<Column> columns{{"Level"}, {"Winners", true}, {"Prize", true}};
  const std::vector<std::vector<Segment>> rows{{{"6-of-6"}, {"0"}, {"$0.00"}},
                                               {{"2-of-6"}, {"91,257"}, {"Free Quick Pick"}}};
  // Each column is as wide as its widest cell or its header: "Winners" (7) outdoes "91,257" (6).
  // The sum is 32, and the table below keeps that width although it is offered 40.
  EXPECT_EQ(TableWidth(columns, rows), 6 + 2 + 7 + 2 + 15);
  EXPECT_EQ(Texts(Table(columns, rows, 40)), (std::vector<std::string>{
                                                 "Level   Winners            Prize",
                                                 "6-of-6        0            $0.00",
                                                 "2-of-6   91,257  Free Quick Pick",
                                             }));
}

// Unwrapped, this table needs 11 + 2 + 7 + 2 + 19 = 41 columns. At 34 the last one keeps 12,
// enough for "$1,000/Day" but not for "for" after it. The wrapped part stays right-aligned, with
// the cells to its left blank.
TEST(TerminalText, TableWrapsItsLastColumnWhereThatLeavesRoom) {
  const std::vector<Column> columns{{"Level"}, {"Winners", true}, {"Prize", true}};
  const std::vector<std::vector<Segment>> rows{{{"5-of-5 + CB"}, {"0"}, {"$1,000/Day for Life"}},
                                               {{"4-of-5"}, {"21"}, {"$500"}}};
  EXPECT_EQ(Texts(Table(columns, rows, 34)), (std::vector<std::string>{
                                                 "Level        Winners         Prize",
                                                 "5-of-5 + CB        0    $1,000/Day",
                                                 "                          for Life",
                                                 "4-of-5            21          $500",
                                             }));
}

TEST(TerminalText, ALongCellTakesTheRoomTheCellsAfterItLeaveWhereEveryLongCellCan) {
  const std::vector<Column> columns{{"Level", false, true}, {"Winners", true}, {"Prize", true}};
  std::vector<std::vector<Segment>> rows{{{"5-of-6 + 4-of-6"}, {"1"}, {"$2,150.00"}},
                                         {{"3-of-6 + 3-of-6 + 3-of-6"}, {"18"}, {"$15.00"}}};
  // Takes the rows by reference, so the second call sees the row added in between. Padding at the
  // line ends is cut off, leaving the comparison to what is visible.
  const auto trimmed = [&] {
    std::vector<std::string> lines = Texts(Table(columns, rows, 38));
    for (auto& l : lines) l.erase(l.find_last_not_of(' ') + 1);
    return lines;
  };
  // The level column gets 38 - 2 - 7 - 2 - 9 = 18 columns. The 24-column level fits only because
  // its own row is short: 24 + 2 + 2 + 2 + 6 = 36. Its "18" therefore ends one column right of the
  // "1" above, while the prizes still line up.
  EXPECT_EQ(trimmed(), (std::vector<std::string>{
                           "Level               Winners      Prize",
                           "5-of-6 + 4-of-6           1  $2,150.00",
                           "3-of-6 + 3-of-6 + 3-of-6  18    $15.00",
                       }));
  // A cell that cannot: every long cell wraps, the columns in line.
  rows.push_back({{"3-of-6 + 3-of-6 + 3-of-6 + 3-of-6"}, {"11,348"}, {"$5.00"}});
  // The new row would need 33 + 2 + 6 + 2 + 5 = 48 columns, so the row that fitted on one line
  // before now wraps at 18 as well.
  EXPECT_EQ(trimmed(), (std::vector<std::string>{
                           "Level               Winners      Prize",
                           "5-of-6 + 4-of-6           1  $2,150.00",
                           "3-of-6 + 3-of-6 +        18     $15.00",
                           "3-of-6",
                           "3-of-6 + 3-of-6 +    11,348      $5.00",
                           "3-of-6 + 3-of-6",
                       }));
}

// The columns need 17 + 2 + 9 + 2 + 9 = 39. At 30, the first two and the gaps use up everything,
// leaving the last column nothing to wrap in. It moves to an indented line below, in the header as
// in the rows, so both fold alike.
TEST(TerminalText, TableFoldsColumnsWhenWrappingCannotHelp) {
  const std::vector<Column> columns{{"Date"}, {"Midday"}, {"Evening"}};
  const std::vector<std::vector<Segment>> rows{{{"Mon, Dec 21, 2026"}, {"1 3 5 8 2"}, {"7 1 3 4 1"}}};
  const auto lines = Texts(Table(columns, rows, 30));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Date               Midday",
                       "  Evening",
                       "Mon, Dec 21, 2026  1 3 5 8 2",
                       "  7 1 3 4 1",
                   }));
  for (const auto& l : lines) EXPECT_LE(Width(l), 30);
}

}  // namespace
