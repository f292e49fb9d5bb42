#pragma once
// The class-wide state of one game screen class: the cutting state of its
// page and of its history answer, its two links, the history window and the
// count of marked history cells. A screen class holds one
// (`static inline retrieval::GameState state;`): it lives as long as the
// class, across openings of the screen, and each class has its own.
#include <cstdint>
#include <string>
#include <string_view>

#include "retrieval/cutting.h"
#include "retrieval/history_window.h"

namespace retrieval {

struct GameState {
  PageState page;
  PageState history;
  std::string ResultLink;
  std::string Başlangıç;           // the search link up to the window's first date
  std::string Bitis{kSearchTail};  // and after its last
  WindowParts window;
  std::int32_t sayac = 0;

  // The window before the latest draw's date and its link, then their nine
  // log lines. On a date that does not read, raises before anything changes.
  void BuildHistoryLink(std::string_view draw_date, int days) {
    window = ComputeWindow(draw_date, days, Başlangıç, Bitis);
    LogWindow(window);
  }
};

}  // namespace retrieval
