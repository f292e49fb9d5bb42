/*
 * Cuts each day row into one date and two draws of single-character digits, then reverses both
 * lists whole; with 3 digits, row k owns the six Balls from index 6k.
 */
#include "games/history/pick_history.h"

#include "engine/text.h"
#include "games/history/search_rows.h"
#include "retrieval/cutting.h"

namespace history {

void ParsePickHistory(const HistoryTarget& t, int digits) {
  constexpr std::string_view kCellEnd = "</div></a></td>";
  // A date cell and two draw cells make a row, so 30 markers give 10 rows.
  const int rows = CountRows(t.answer, t.sayac, 3);
  retrieval::WorkingText w = t.answer.Main();
  for (int r = 0; r < rows; ++r) {
    w.SkipPast(kRowMarker, kRowMarkerAdvance);
    t.Date.push_back(w.TakeUntil(kCellEnd));
    for (int draw = 0; draw < 2; ++draw) {
      w.SkipPast(kRowMarker, kRowMarkerAdvance);
      const std::string cell = w.TakeUntil(kCellEnd);
      for (int j = 0; j < digits; ++j)
        t.Balls.emplace_back(engine::text::CharAt(cell, static_cast<std::size_t>(4 * j)));
    }
  }
  ReverseAndLog(rows, t.Date, t.Balls, nullptr);
}

}  // namespace history
