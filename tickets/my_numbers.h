#pragma once
// Saved tickets ("my numbers") checked: the check every front end makes of a
// game's saved tickets against the draws its screen shows, and the words a
// saved ticket is named and listed with.
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "results/model.h"
#include "tickets/check.h"
#include "tickets/saved.h"
#include "tickets/ticket.h"

namespace tickets {

// A saved ticket read back as a ticket; null when its game or its words no
// longer read (the reason in `fault`).
std::optional<Ticket> TicketOf(const SavedTicket& saved, std::string& fault);

// The draws of `known` (newest first) that a saved ticket covers.
std::vector<results::Draw> Covered(const SavedTicket& saved, const std::vector<results::Draw>& known);

// The ticket against each draw of `draws` it can have been for, with the
// Double Play drawing of its date from `double_play`.
std::vector<Checked> CheckEach(const Ticket& ticket, const std::vector<results::Draw>& draws,
                               const std::vector<results::Draw>& double_play);

// "My numbers (LABEL) 3 15 20 22 43 46", the label made safe to print.
std::string Who(const SavedTicket& saved);
// "from Sat, Dec 19, 2026 to ..., 4 draws".
std::string Coverage(const SavedTicket& saved);

// The model's game's saved tickets against its shown draws, a report each:
// one line for a person ("My numbers 3 15 20 22 43 46: 4 of 6 on Sat, Dec 19,
// 2026: $50 × the ticket's multiplier") and each covered draw's check. The
// prizes a line tells are marked told (so --tickets --new does not tell them
// again). Nothing when the archive holds no ticket of the game, or cannot be
// read.
std::vector<TicketReport> CheckSavedTickets(const results::Model& model, archive::Session& session);

}  // namespace tickets
