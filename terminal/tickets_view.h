#pragma once
// The saved tickets of a game screen in the terminal: under the screen's
// view, a line a ticket ("My numbers 3 15 20 22 43 46: 4 of 6 on Sat, Dec
// 19, 2026: $50 × the ticket's multiplier") and the shown draws it covers
// with the numbers it matched marked.
#include <string>
#include <vector>

#include "terminal/text.h"
#include "tickets/check.h"

namespace terminal {

// The section, appended to `out`; nothing when there is no ticket.
void AddTickets(std::vector<Line>& out, const std::vector<tickets::TicketReport>& tickets, int cols);

}  // namespace terminal
