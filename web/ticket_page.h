#pragma once
// A ticket checked on a game page: a small GET form (it works with scripts
// off) and, when it was sent, the ticket against every draw the page shows,
// the matched balls marked. The ticket lives only in the request: the server
// neither keeps nor logs it, and the answer is not to be cached.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "results/model.h"
#include "tickets/check.h"

namespace web {

using Query = std::map<std::string, std::string>;

// A query string as sent ("numbers=4+0+7&play=box"), decoded: "+" is a
// space, %XX a byte; a key given twice keeps its first value.
Query ParseQuery(std::string_view raw);

// Whether the request asks for a ticket check (it has `numbers`).
bool AsksTicket(const Query& query);

// The ticket's fields of `query` (nothing else it may hold) as a query
// string, each "key=value&", for a page that asks again with the ticket
// still on ("" without a ticket).
std::string TicketQueryString(const Query& query);

// The form, filled in from `query` (empty: a blank form), with the options
// the game's tickets can carry.
std::string TicketForm(const results::Model& model, const Query& query);

// The ticket of `query` against the model's draws: a card per draw with the
// matched balls marked and the prize, or the one line that says why the
// ticket cannot exist.
std::string TicketSection(const results::Model& model, const Query& query);

// The saved tickets of the model's game, from the server's archive (the one
// its screen runs keep their draws in; none: no tickets), checked against the
// model's draws.
std::vector<tickets::TicketReport> SavedTickets(const results::Model& model, const std::optional<std::string>& archive);
// Their section of a game page: a line a ticket, the covered draws with the
// matched balls marked; "" for none.
std::string SavedTicketsSection(const std::vector<tickets::TicketReport>& tickets);

}  // namespace web
