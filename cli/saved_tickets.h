#pragma once
// Saved tickets ("my numbers") on the command line: --save-ticket,
// --tickets [--new], --forget-ticket. The tickets and their check are the
// tickets layer's (tickets/saved.h, tickets/my_numbers.h).
#include <ostream>

#include "archive/archive.h"
#include "cli/headless.h"
#include "cli/options.h"
#include "engine/engine.h"

namespace cli {

int RunSaveTicket(const TicketFlags& o, archive::Session& session, std::ostream& out, std::ostream& err);
int RunForgetTicket(const TicketFlags& o, archive::Session& session, std::ostream& out, std::ostream& err);
// --tickets [--new] [--json]: each saved ticket's game screen is opened once
// (its draws kept), then every ticket is checked against the draws it covers.
int RunTickets(engine::Engine& engine, const TicketFlags& o, const Road& road, archive::Session& session,
               std::ostream& out, std::ostream& err);

}  // namespace cli
