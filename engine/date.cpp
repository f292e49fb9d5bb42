/*
 * Turns date text into a day count with a time of day, and writes such values back as text.
 * ParseDate gives three readers, one per form, their own copy of the same cursor, so each starts
 * at the beginning whatever the one before consumed. A reader returns nothing while the text may
 * still be another form, and throws FormatError once the form is clear but a part is bad. The
 * formatters work out month and weekday from the day count.
 */
#include "engine/date.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <optional>

#include "engine/errors.h"
#include "engine/text.h"

namespace engine {
namespace {

using namespace std::chrono;

// The one month table and weekday table of the program: dates are read by
// them (in any case, full or three letters) and written by them.
constexpr std::array<std::string_view, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};
// Sunday comes first because the index is used directly as the weekday's C encoding, where Sunday
// is 0.
constexpr std::array<std::string_view, 7> kWeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                           "Thursday", "Friday", "Saturday"};

// A small cursor over the text; every reader returns false without consuming
// when it does not match.
struct Reader {
  std::string_view s;
  std::size_t i = 0;

  bool AtEnd() const { return i == s.size(); }
  bool Peek(char c) const { return i < s.size() && s[i] == c; }
  bool Eat(char c) {
    if (!Peek(c)) return false;
    ++i;
    return true;
  }
  bool Spaces() {
    const std::size_t start = i;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return i > start;
  }
  // 1..max digits (exactly `max` when exact).
  std::optional<int> Number(int max, bool exact = false) {
    int value = 0, n = 0;
    while (n < max && i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      value = value * 10 + (s[i++] - '0');
      ++n;
    }
    // A digit left over after max is a refusal, not a stop: with max 2, "2020" gives nothing
    // rather than 20, which is how Numeric turns down a year-first date.
    if (n == 0 || (exact && n != max) || (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))))
      return std::nullopt;
    return value;
  }
  std::string Word() {
    std::string w;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])))
      w += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i++])));
    return w;
  }
};

// Index of `word` (lower case) among full or three-letter `names`, or -1.
template <std::size_t N>
int NameIndex(const std::array<std::string_view, N>& names, std::string_view word) {
  for (std::size_t k = 0; k < N; ++k) {
    const std::string name = text::AsciiLower(names[k]);
    // Only the full name or exactly three letters match, so "sep" is found and "sept" is not. An
    // empty word matches nothing.
    if (word == name || word == std::string_view(name).substr(0, 3)) return static_cast<int>(k);
  }
  return -1;
}

[[noreturn]] void Fail(std::string_view text, const char* why) {
  throw FormatError("\"" + std::string(text) + "\" is not a date: " + why);
}

sys_days MakeDay(std::string_view text, int y, int m, int d) {
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  // Checked before the conversion to a day count, so 2/30 or month 13 is refused instead of
  // becoming some other day.
  if (!ymd.ok()) Fail(text, "no such day");
  return sys_days{ymd};
}

// "10:59 pm", "10:59pm", "22:59", "10:59:00 PM".
std::optional<seconds> TimeOfDay(Reader& r) {
  auto h = r.Number(2);
  if (!h || !r.Eat(':')) return std::nullopt;
  auto m = r.Number(2, true);
  if (!m || *m > 59) return std::nullopt;
  int sec = 0;
  if (r.Eat(':')) {
    auto s = r.Number(2, true);
    if (!s || *s > 59) return std::nullopt;
    sec = *s;
  }
  // Without a suffix the cursor returns here, so blanks after the time stay unread for the
  // caller's end check.
  const std::size_t before = r.i;
  r.Spaces();
  const std::string suffix = r.Word();
  int hour = *h;
  if (suffix == "am" || suffix == "pm") {
    if (hour < 1 || hour > 12) return std::nullopt;
    // The remainder makes 12 count as 0: 12 am gives 0, 12 pm gives 0 + 12 = 12, and 10 pm gives
    // 10 + 12 = 22.
    hour = hour % 12 + (suffix == "pm" ? 12 : 0);
  } else if (suffix.empty()) {
    r.i = before;
    if (hour > 23) return std::nullopt;
  } else {
    return std::nullopt;
  }
  return hours{hour} + minutes{*m} + seconds{sec};
}

std::optional<DateTime> Numeric(std::string_view text, Reader r) {
  auto m = r.Number(2);
  if (!m || !r.Eat('/')) return std::nullopt;
  auto d = r.Number(2);
  if (!d || !r.Eat('/')) return std::nullopt;
  auto y = r.Number(4, true);
  if (!y) Fail(text, "the year must have four digits");
  DateTime out{MakeDay(text, *y, *m, *d)};
  if (r.AtEnd()) return out;
  const bool comma = r.Eat(',');
  // Spaces() has to run first, even after a comma: it consumes the blanks before the time, which
  // TimeOfDay does not skip. A comma alone is enough, but one with nothing after it fails below.
  if (!r.Spaces() && !comma) Fail(text, "unexpected text after the date");
  auto t = TimeOfDay(r);
  if (!t || !r.AtEnd()) Fail(text, "unreadable time of day");
  out.time_of_day = *t;
  return out;
}

std::optional<DateTime> Iso(std::string_view text, Reader r) {
  auto y = r.Number(4, true);
  if (!y || !r.Eat('-')) return std::nullopt;
  auto m = r.Number(2, true);
  if (!m || !r.Eat('-')) return std::nullopt;
  auto d = r.Number(2, true);
  // Text after the day, even a time, makes this form not match; an impossible day such as
  // 2020-02-30 throws instead.
  if (!d || !r.AtEnd()) return std::nullopt;
  return DateTime{MakeDay(text, *y, *m, *d)};
}

std::optional<DateTime> Long(std::string_view text, Reader r) {
  std::string word = r.Word();
  int weekday = -1;
  // A first word that is no month must be a weekday with a comma. "Sat, Dec 19, 2026" sets weekday
  // to 6, then reads "dec" as the month, index 11.
  if (NameIndex(kMonthNames, word) < 0) {
    weekday = NameIndex(kWeekdayNames, word);
    if (weekday < 0 || !r.Eat(',')) return std::nullopt;
    r.Spaces();
    word = r.Word();
  }
  const int month = NameIndex(kMonthNames, word);
  if (month < 0) return std::nullopt;
  // An optional dot, as in "Dec. 19, 2026".
  r.Eat('.');
  if (!r.Spaces()) return std::nullopt;
  auto d = r.Number(2);
  if (!d || !r.Eat(',')) return std::nullopt;
  r.Spaces();
  auto y = r.Number(4, true);
  if (!y) Fail(text, "the year must have four digits");
  if (!r.AtEnd()) return std::nullopt;
  DateTime out{MakeDay(text, *y, month + 1, *d)};
  // Runs only when a weekday was given. December 19, 2026 encodes as 6, so "Sat" passes and "Sun",
  // index 0, throws.
  if (weekday >= 0 && std::chrono::weekday{out.day}.c_encoding() != static_cast<unsigned>(weekday))
    Fail(text, "the weekday does not match the date");
  return out;
}

}  // namespace

DateTime ParseDate(std::string_view text) {
  const Reader r{text::Trim(text)};
  if (r.s.empty()) Fail(text, "empty");
  if (auto d = Numeric(text, r)) return *d;
  if (auto d = Iso(text, r)) return *d;
  if (auto d = Long(text, r)) return *d;
  Fail(text, "unknown form");
}

// Moves the day count alone, so month and year ends need no care, a negative count goes back, and
// the time of day is kept.
DateTime AddDays(DateTime d, int days) {
  d.day += std::chrono::days{days};
  return d;
}

std::string FormatMonthDayYear(const DateTime& d) {
  const year_month_day ymd{d.day};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04d", static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(ymd.year()));
  return buf;
}

std::string FormatShortDate(const DateTime& d) {
  const year_month_day ymd{d.day};
  return std::string(kWeekdayNames[weekday{d.day}.c_encoding()].substr(0, 3)) + ", " +
         std::string(kMonthNames[static_cast<unsigned>(ymd.month()) - 1].substr(0, 3)) + " " +
         std::to_string(static_cast<unsigned>(ymd.day())) + ", " + std::to_string(static_cast<int>(ymd.year()));
}

std::string FormatLongDate(const DateTime& d) {
  const year_month_day ymd{d.day};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u", static_cast<unsigned>(ymd.day()));
  return std::string(kWeekdayNames[weekday{d.day}.c_encoding()]) + ", " + buf + " " +
         std::string(kMonthNames[static_cast<unsigned>(ymd.month()) - 1]) + " " +
         std::to_string(static_cast<int>(ymd.year()));
}

}  // namespace engine
