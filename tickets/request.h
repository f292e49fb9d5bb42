#pragma once
// A ticket check as it is asked for, from the command line or the web form:
// the ticket's words and options as typed, and which draws to check.
#include <optional>
#include <string>
#include <vector>

#include "results/model.h"
#include "tickets/ticket.h"

namespace tickets {

// Which draws a check covers.
struct DrawChoice {
  std::string date;          // one day
  std::string from, to;      // a span of days (inclusive)
  std::optional<int> count;  // the newest N
  std::string time;          // one draw of a day of several: "midday", "evening", "night" ...
};

struct TicketRequest {
  std::string numbers;     // "4 8 19 27 64 + 21"
  std::string multiplier;  // printed on the ticket: "3", "3X"; "" for none
  bool power_play = false, megaplier = false, xtra = false, double_play = false, combo = false, fireball = false;
  std::string play;    // Pick: "box", ...; "" for straight
  std::string amount;  // Pick: "0.50" or "1"; "" for $1
  DrawChoice draws;
};

// The request's options; a fault (a multiplier, play or amount that does not
// read) in `fault`.
std::optional<TicketOptions> OptionsOf(const TicketRequest& request, std::string& fault);
// The request's ticket of `game` (its options, then its numbers); null with
// the fault in `fault`.
std::optional<Ticket> TicketOf(const results::Game& game, const TicketRequest& request, std::string& fault);

// Whether `draw` is one `choice` takes (before they are counted).
bool Picked(const results::Draw& draw, const DrawChoice& choice);
// How many of the draws it takes `choice` keeps, the newest first (all: npos).
std::size_t KeptOf(const DrawChoice& choice);
// The draws of `pool` (newest first, one entry a draw) that `choice` picks:
// the newest one by default.
std::vector<results::Draw> Pick(std::vector<results::Draw> pool, const DrawChoice& choice);

// The draws of a screen's model, newest first, each once.
std::vector<results::Draw> DrawsOf(const results::Model& model);
// Whether two draws are one: the same day and time of day.
bool SameDraw(const results::Draw& a, const results::Draw& b);

}  // namespace tickets
