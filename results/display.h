#pragma once
// Small texts every front end shows the same way.
#include <optional>
#include <string>
#include <string_view>

#include "results/model.h"

namespace results {

// One date style everywhere: "Sat, Dec 19, 2026" where the date reads, the
// page's own text where it does not.
std::string ShowDate(std::string_view text, const std::optional<std::string>& iso);
inline std::string ShowDate(const Draw& d) { return ShowDate(d.date, d.date_iso); }

// The extra ball and the multiplier: "XTRA x3", "Cash Ball 3",
// "Power Ball 26  Power Play 4X"; "" when the draw has neither.
std::string Extras(const Draw& d);

// "Midday", "Evening", or "" when the time of day is not known.
std::string TimeName(const Draw& d);

}  // namespace results
