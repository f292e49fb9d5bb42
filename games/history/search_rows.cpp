#include "games/history/search_rows.h"

namespace history {

void CountMarkers(retrieval::WorkingText w, std::int32_t& sayac) {
  while (retrieval::Find(w.text(), kRowMarker) >= 1) {
    w.SkipPast(kRowMarker, kRowMarkerAdvance);
    ++sayac;
  }
}

}  // namespace history
