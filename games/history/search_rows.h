#pragma once
// What the winning-number search answers share: result cells preceded by the
// row marker, counted into `sayac` before the rows are cut, and lists that are
// reversed and logged once the rows are cut.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "retrieval/cutting.h"

namespace history {

inline constexpr std::string_view kRowMarker = "submitForm=Submit'><div>";
inline constexpr int kRowMarkerAdvance = 24;

// What a history parse reads and fills: the answer's cutting state, the
// count of marked cells, and the lists of the screen class.
struct HistoryTarget {
  retrieval::PageState& answer;
  std::int32_t& sayac;
  std::vector<std::string>& Date;
  std::vector<std::string>& Balls;
};

// While the marker's first occurrence in the working text is at position 1 or
// later: SkipPast it and count. Ends when it is absent or at position 0.
void CountMarkers(retrieval::WorkingText w, std::int32_t& sayac);

// Rewinds the answer, counts the markers, logs "Sayac = " and rewinds again.
// Returns the number of whole rows of `cells_per_row` marked cells.
int CountRows(retrieval::PageState& answer, std::int32_t& sayac, int cells_per_row);

// Reverses the lists end to end, then logs "Date[k]" for every row (each
// followed by "BallsMultiplier[k]" when there is that list) and every
// "Balls[k]".
void ReverseAndLog(int rows, std::vector<std::string>& Date, std::vector<std::string>& Balls,
                   std::vector<std::string>* BallsMultiplier);

}  // namespace history
