/*
 * Counts the marked cells before a parse and puts the filled lists in their final order after it;
 * the count bounds the parse's row loop.
 */
#include "games/history/search_rows.h"

#include <algorithm>

#include "engine/log.h"
#include "retrieval/log_lines.h"

namespace history {

void CountMarkers(retrieval::WorkingText w, std::int32_t& sayac) {
  while (retrieval::Find(w.text(), kRowMarker) >= 1) {
    w.SkipPast(kRowMarker, kRowMarkerAdvance);
    ++sayac;
  }
}

int CountRows(retrieval::PageState& answer, std::int32_t& sayac, int cells_per_row) {
  answer.Rewind();
  // Adds to what `sayac` already holds, so it has to start at 0.
  CountMarkers(answer.Main(), sayac);
  engine::Log("Sayac = " + std::to_string(sayac));
  answer.Rewind();
  // Integer division drops a partial row: 7 cells at 3 a row give 2.
  return sayac / cells_per_row;
}

void ReverseAndLog(int rows, std::vector<std::string>& Date, std::vector<std::string>& Balls,
                   std::vector<std::string>* BallsMultiplier) {
  std::reverse(Date.begin(), Date.end());
  // Rows of equal size stay together under a full reversal: 1 2 3, 4 5 6 becomes 6 5 4, 3 2 1.
  std::reverse(Balls.begin(), Balls.end());
  if (BallsMultiplier) std::reverse(BallsMultiplier->begin(), BallsMultiplier->end());
  for (int k = 0; k < rows; ++k) {
    retrieval::LogIndexed("Date", k, Date);
    if (BallsMultiplier) retrieval::LogIndexed("BallsMultiplier", k, *BallsMultiplier);
  }
  for (std::size_t k = 0; k < Balls.size(); ++k) retrieval::LogIndexed("Balls", k, Balls);
}

}  // namespace history
