// Date reading, and formatting of whatever it reads.
#include "engine/date.h"
#include "engine/errors.h"
#include "fuzz/support/fuzz_target.h"

LOTTERY_FUZZ_TARGET(date) {
  try {
    const engine::DateTime d = engine::ParseDate(fuzz::AsText(data, size));
    const std::string again = engine::FormatMonthDayYear(d);
    // The formatted text must read back to the same day, or the trap ends the run; text refused
    // with FormatError is a normal outcome.
    if (engine::ParseDate(again).day != d.day) __builtin_trap();
    (void)engine::FormatLongDate(engine::AddDays(d, -61));
  } catch (const engine::FormatError&) {
  }
  return 0;
}
