/*
 * Checks the engine's text helpers and date functions against literal inputs and outputs. The text
 * tests look at raw bytes, because positions count characters while offsets count bytes. The date
 * tests build on each other: a table shows which spellings ParseDate accepts, a list shows which
 * ones throw FormatError, and the formatter test starts from parsed dates.
 */
#include <gtest/gtest.h>

#include "engine/date.h"
#include "engine/errors.h"
#include "engine/text.h"

namespace {

using namespace engine;
using namespace std::chrono;

TEST(Text, InvalidUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(text::ToValidUtf8("ok \xC3\xA9"), "ok \xC3\xA9");
  // The literal is split because a hex escape swallows every hex digit after it, and "b" is one.
  EXPECT_EQ(text::ToValidUtf8("a\xFF"
                              "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(text::ToValidUtf8("\xE2\x82"), "\xEF\xBF\xBD");                              // truncated sequence
  EXPECT_EQ(text::ToValidUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");                  // overlong
  // E2 82 above is the start of a valid character and yields one replacement; ED cannot be
  // followed by A0, so here each byte yields its own.
  EXPECT_EQ(text::ToValidUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
}

TEST(Text, PositionsCountCharacters) {
  EXPECT_EQ(text::CodePointCount("Bugün"), 5u);
  // "ü" takes two bytes, so character 4, the "n", starts at byte 3 + 2 = 5.
  EXPECT_EQ(text::ByteOffsetOf("Bugün", 4), 5u);
  EXPECT_EQ(text::ByteOffsetOf("ab", 3), std::string_view::npos);
  EXPECT_EQ(text::CharAt("ığ", 1), "ğ");
  EXPECT_THROW(text::CharAt("ab", 2), RangeError);
}

TEST(Text, TrimRemovesUnicodeWhiteSpace) {
  // C2 A0 is the no-break space and E3 80 80 the ideographic space; the inner space stays.
  EXPECT_EQ(text::Trim("\xC2\xA0 \t\n x y \r\n\xE3\x80\x80"), "x y");
  EXPECT_EQ(text::TrimStart("  a "), "a ");
  EXPECT_EQ(text::TrimEnd(" a\xC2\xA0"), " a");
  EXPECT_EQ(text::Trim(" \xC2\xA0 "), "");
}

struct DateCase {
  const char* text;
  int y, m, d;
  int seconds;
};

class DateReading : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateReading, ReadsMonthFirst) {
  const DateCase& c = GetParam();
  const DateTime t = ParseDate(c.text);
  EXPECT_EQ(t.day, sys_days{year{c.y} / c.m / c.d}) << c.text;
  EXPECT_EQ(t.time_of_day.count(), c.seconds) << c.text;
}

// Seconds count from midnight: 10:59 pm is 22 * 3600 + 59 * 60 = 82740, and 12:00 am is 0.
INSTANTIATE_TEST_SUITE_P(Forms, DateReading,
                         ::testing::Values(DateCase{"03/04/2020", 2020, 3, 4, 0}, DateCase{"3/4/2020", 2020, 3, 4, 0},
                                           DateCase{" 12/19/2026 \n", 2026, 12, 19, 0},
                                           DateCase{"03/04/2020, 10:59 pm", 2020, 3, 4, 22 * 3600 + 59 * 60},
                                           DateCase{"03/04/2020 10:59pm", 2020, 3, 4, 22 * 3600 + 59 * 60},
                                           DateCase{"03/04/2020 22:59", 2020, 3, 4, 22 * 3600 + 59 * 60},
                                           DateCase{"03/04/2020 10:59:07 AM", 2020, 3, 4, 10 * 3600 + 59 * 60 + 7},
                                           DateCase{"03/04/2020 12:00 am", 2020, 3, 4, 0},
                                           DateCase{"Saturday, December 19, 2026", 2026, 12, 19, 0},
                                           DateCase{"sat, dec 19, 2026", 2026, 12, 19, 0},
                                           DateCase{"MARCH 1, 2020", 2020, 3, 1, 0},
                                           DateCase{"2020-02-29", 2020, 2, 29, 0}));

// Well-formed texts fail too when their parts disagree: 12/19/2026 is a Saturday, and 2019 has no
// February 29.
TEST(DateReadingFailures, AreFormatErrors) {
  for (const char* bad :
       {"", "   ", "12/19/26", "13/01/2020", "02/30/2020", "2019-02-29", "Friday, December 19, 2026", "Dec 19 2026",
        "12/19/2026 25:00", "12/19/2026 13:00 pm", "12/19/2026 tonight", "19.12.2026", "hello"})
    EXPECT_THROW(ParseDate(bad), FormatError) << '"' << bad << '"';
}

TEST(DateFormatting, UsesEnglishNamesAndLeadingZeros) {
  const DateTime d = ParseDate("03/04/2020");
  EXPECT_EQ(FormatMonthDayYear(d), "03/04/2020");
  EXPECT_EQ(FormatLongDate(d), "Wednesday, 04 March 2020");
  EXPECT_EQ(FormatMonthDayYear(AddDays(ParseDate("3/1/2020"), -1)), "02/29/2020");
  EXPECT_EQ(FormatMonthDayYear(AddDays(ParseDate("1/1/2021"), -1)), "12/31/2020");
}

}  // namespace
