#include "games/history/pick_history.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/text.h"
#include "games/history/search_rows.h"
#include "retrieval/cutting.h"
#include "retrieval/log_lines.h"

namespace history {

void ParsePickHistory(const PickHistoryTarget& t, int digits) {
  constexpr std::string_view kCellEnd = "</div></a></td>";
  retrieval::WorkingText w(t.indexxnew, t.IndexxStart, t.IndexxEnd);
  t.indexxnew = t.indexx;
  CountMarkers(w, t.sayac);
  engine::Log("Sayac = " + std::to_string(t.sayac));
  const int rows = t.sayac / 3;
  t.indexxnew = t.indexx;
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
  std::reverse(t.Date.begin(), t.Date.end());
  std::reverse(t.Balls.begin(), t.Balls.end());
  for (int k = 0; k < rows; ++k) retrieval::LogIndexed("Date", k, t.Date);
  for (int k = 0; k < 2 * digits * rows; ++k) retrieval::LogIndexed("Balls", k, t.Balls);
}

}  // namespace history
