#pragma once
// A ticket's check as the command line prints it (--ticket): the ticket and,
// draw by draw, what it matched and won, as text or as the one JSON
// document of the check; over several draws the text ends with a line that
// sums them up.
#include <ostream>
#include <vector>

#include "results/model.h"
#include "tickets/check.h"
#include "tickets/request.h"

namespace tickets {

// The exit statuses of a check.
inline constexpr int kWon = 0;       // a prize in a checked draw
inline constexpr int kNothing = 1;   // nothing won
inline constexpr int kCannotBe = 2;  // a draw the ticket cannot have been for
inline constexpr int kNoDraw = 3;    // no draw checked

// The ticket checked against `draws` (already picked, newest first) and
// written as it goes, or why there is none ("lottery: ..." on `err`: a draw
// the ticket cannot have been for, asked of every draw before anything is
// written); the exit status (kWon ... kNoDraw).
int PrintCheck(const Ticket& ticket, const DrawChoice& choice, std::vector<results::Draw> draws,
               const std::vector<results::Draw>& double_play, bool json, std::ostream& out, std::ostream& err);

}  // namespace tickets
