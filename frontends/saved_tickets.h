#pragma once
// Saved tickets ("my numbers"), kept in the archive: --save-ticket,
// --tickets [--new], --forget-ticket, and the check every front end makes
// of a game's saved tickets against the draws its screen shows.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/tickets.h"
#include "engine/engine.h"
#include "frontends/headless.h"
#include "frontends/options.h"
#include "results/model.h"
#include "results/ticket.h"

namespace frontends {

// A saved ticket read back as a ticket; null when its game or its words no
// longer read (the reason in `fault`).
std::optional<results::Ticket> TicketOf(const archive::SavedTicket& saved, std::string& fault);

// The draws of `known` (newest first) that a saved ticket covers.
std::vector<results::Draw> Covered(const archive::SavedTicket& saved, const std::vector<results::Draw>& known);

// The model's game's saved tickets against its shown draws, a report each:
// one line for a person ("My numbers 3 15 20 22 43 46: 4 of 6 on Sat, Dec 19,
// 2026: $50 × the ticket's multiplier") and each covered draw's check. The
// prizes a line tells are marked told (so --tickets --new does not tell them
// again). Nothing when the archive holds no ticket of the game, or cannot be
// read.
std::vector<results::TicketReport> CheckSavedTickets(const results::Model& model, archive::Session& session);

int RunSaveTicket(const TicketFlags& o, archive::Session& session, std::ostream& out, std::ostream& err);
int RunForgetTicket(const TicketFlags& o, archive::Session& session, std::ostream& out, std::ostream& err);
// --tickets [--new] [--json]: each saved ticket's game screen is opened once
// (its draws kept), then every ticket is checked against the draws it covers.
int RunTickets(engine::Engine& engine, const TicketFlags& o, const Road& road, archive::Session& session,
               std::ostream& out, std::ostream& err);

}  // namespace frontends
