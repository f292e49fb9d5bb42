#pragma once
// Tickets on the command line: --ticket checks one against the draws,
// --save-ticket, --tickets and --forget-ticket keep "my numbers".
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "engine/engine.h"
#include "frontends/headless.h"
#include "frontends/options.h"
#include "results/model.h"
#include "results/ticket.h"

namespace frontends {

// The ticket's options from the command line; a fault (a --play or --amount
// that does not read) in `fault`.
std::optional<results::TicketOptions> TicketOptionsOf(const TicketFlags& o, std::string& fault);

// Which draws a check covers, from --date, --from/--to, --draws and --time.
struct DrawChoice {
  std::string date;          // one day
  std::string from, to;      // a span of days (inclusive)
  std::optional<int> count;  // the newest N
  std::string time;          // "midday" or "evening": one draw of a two-draw day
};
DrawChoice DrawChoiceOf(const TicketFlags& o);

// The draws of `pool` (newest first, one entry a draw) that `choice` picks:
// the newest one by default.
std::vector<results::Draw> Pick(std::vector<results::Draw> pool, const DrawChoice& choice);

// The draws of a screen's model, newest first, each once.
std::vector<results::Draw> DrawsOf(const results::Model& model);

// The printed outcome of a ticket against `draws` (already picked): JSON or
// text; the exit status of the ticket contract (0 won, 1 nothing, 2 a draw
// the ticket cannot have been for, 3 no draw).
int PrintTicketCheck(const results::Ticket& ticket, std::vector<results::Draw> draws,
                     const std::vector<results::Draw>& double_play, bool json, std::ostream& out,
                     std::ostream& err);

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

}  // namespace frontends
