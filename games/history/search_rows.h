#pragma once
// What the winning-number search answers share: result cells preceded by the
// row marker, counted into `sayac` before the rows are cut.
#include <cstdint>
#include <string_view>

#include "retrieval/cutting.h"

namespace history {

inline constexpr std::string_view kRowMarker = "submitForm=Submit'><div>";
inline constexpr int kRowMarkerAdvance = 24;

// While the marker's first occurrence in the working text is at position 1 or
// later: SkipPast it and count. Ends when it is absent or at position 0.
void CountMarkers(retrieval::WorkingText w, std::int32_t& sayac);

}  // namespace history
