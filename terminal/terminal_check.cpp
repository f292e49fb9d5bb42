// Kept apart from loop.cpp: <term.h> defines macros named like ordinary
// words (lines, columns), so it comes after every other header.
#include "terminal/terminal.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace terminal {

bool Usable(std::string& why) {
  const char* term = std::getenv("TERM");
  if (!term || !*term) {
    why = "TERM is not set, so the terminal cannot draw the screens";
    return false;
  }
  int error = 0;
  if (setupterm(term, STDOUT_FILENO, &error) != OK) {
    why = "TERM=" + std::string(term) + " is not a terminal type this machine knows";
    return false;
  }
  const char* move = tigetstr(const_cast<char*>("cup"));
  const bool can_move = move != nullptr && move != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!can_move) {
    why = "TERM=" + std::string(term) + " cannot move the cursor, so it cannot draw the screens";
    return false;
  }
  return true;
}

}  // namespace terminal
