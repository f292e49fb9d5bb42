#pragma once
// Tickets on the command line: --ticket checks one against the draws (the
// check itself is the tickets layer's: tickets/).
#include <optional>
#include <ostream>
#include <string>

#include "archive/archive.h"
#include "cli/headless.h"
#include "cli/options.h"
#include "engine/engine.h"
#include "results/model.h"
#include "tickets/request.h"

namespace cli {

// The ticket check the command line asks for: the ticket's words (of
// --ticket or --save-ticket), its options and the draws to check.
tickets::TicketRequest RequestOf(const TicketFlags& o, const std::string& numbers);

// The screen's results model by the road of a headless run (the pages, the
// service standing in when they failed, or the service alone); nothing for a
// screen that has none.
std::optional<results::Model> ScreenModel(engine::Engine& engine, const std::string& screen, const Road& road);

// lottery --ticket NUMBERS SCREEN ...: the screen's model comes by the road
// the headless run takes.
// Its draws come from the archive where it holds those asked for (the
// latest draw and --draws N always open the screen too).
int RunTicket(engine::Engine& engine, const TicketFlags& o, const Road& road, archive::Session& session,
              std::ostream& out, std::ostream& err);

}  // namespace cli
