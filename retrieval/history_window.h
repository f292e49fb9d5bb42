#pragma once
// The history window of a Florida game and its search link. From the
// latest draw's date text: Bugün is the day before the draw, onbesgünöncesi
// `days` days before Bugün, both "MM/dd/yyyy"; the link asks the website's
// winning-number search for that range. Nine log lines, the link last.
#include <string>
#include <string_view>

#include "engine/date.h"

namespace retrieval {

inline constexpr std::string_view kSearchTail =
    "&n1In=&n2In=&n3In=&n4In=&n5In=&n6In=&pbIn=&mbIn=&lbIn=&pnIn=&cbIn=&n7In=&n8In=&n9In="
    "&n10In=&n11In=&n12In=&n13In=&n14In=&n15In=&n16In=&n17In=&n18In=&n19In=&n20In=&n21In="
    "&n22In=&n23In=&n24In=&submitForm=Submit";

// The search address on the Florida website `florida_base` up to and
// including "fromDateIn=", for one game.
std::string SearchHead(std::string_view florida_base, std::string_view game_name);

struct WindowParts {
  std::string Bugün, onbesgünöncesi;
  engine::DateTime onbesgünöncesiDateTime;
  std::string BugünAy, BugünGün, BugünYıl;
  std::string OnbesGünOncesiAy, OnbesGünOncesiGün, OnbesGünOncesiYıl;
  std::string HistoryLink;
};

// Reads the date (a FormatError when it cannot), computes every part and the
// link. Writes no log line.
WindowParts ComputeWindow(std::string_view draw_date, int days, std::string_view head, std::string_view tail);

// The nine log lines of a computed window, in their order.
void LogWindow(const WindowParts& w);

}  // namespace retrieval
