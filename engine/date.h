#pragma once
// The platform's date rules: month-first numbers and English names, whatever
// the machine's locale. Accepted forms (white space around is ignored):
//   M/d/yyyy, optionally followed (after a comma or white space) by a time of
//     day: "10:59 pm", "10:59pm", "22:59", "10:59:00 PM";
//   [Weekday, ]Month d, yyyy with full or three-letter names in any case;
//   yyyy-MM-dd.
// A weekday that disagrees with the date, a two-digit year or anything else is
// a FormatError.
#include <chrono>
#include <string>
#include <string_view>

namespace engine {

struct DateTime {
  std::chrono::sys_days day{};
  std::chrono::seconds time_of_day{0};
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

DateTime ParseDate(std::string_view text);

DateTime AddDays(DateTime d, int days);

// "MM/dd/yyyy" with leading zeros.
std::string FormatMonthDayYear(const DateTime& d);

// "ddd, MMM d, yyyy": "Sat, Dec 19, 2026", the one way dates are shown.
std::string FormatShortDate(const DateTime& d);

// "dddd, dd MMMM yyyy": "Wednesday, 04 March 2020".
std::string FormatLongDate(const DateTime& d);

}  // namespace engine
