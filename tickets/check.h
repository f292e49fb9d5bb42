#pragma once
// A ticket checked against a draw by the prize rules (tickets/prize_rules.h):
// for each thing it played the numbers it matched, the prize tier and the
// prize, whose amount comes from the draw's own prize row or the game's set
// prize and is never guessed.
#include <optional>
#include <string>
#include <vector>

#include "results/model.h"
#include "tickets/ticket.h"

namespace results {
class JsonWriter;
}

namespace tickets {

// One thing checked on a draw: the ticket's line, a Jackpot Triple Play line,
// its Combo, the Double Play drawing, the Fireball.
struct Part {
  std::string label;                  // "" for the ticket itself, "Line 2", "Double Play", "Combo", "Fireball"
  std::vector<std::string> matched;   // the ticket's numbers drawn, in the ticket's order
  std::optional<bool> extra_matched;  // null where the game or the draw has no extra ball
  std::optional<std::string> tier;    // null: no prize
  std::optional<std::string> prize;   // null: not published (or no prize)
  std::optional<Cents> amount;
  std::optional<std::string> source;  // "draw" or "rules"
  std::optional<std::string> note;    // why something is not known
};

struct Checked {
  results::Draw draw;
  std::vector<Part> parts;
  bool won() const;
};

// How a saved ticket did on the draws a screen shows: a line for a person
// and each covered draw's check (a front end marks the matched numbers).
struct TicketReport {
  std::string line;
  std::vector<Checked> checked;
};

// The ticket against one draw (and the Double Play drawing of that date, when
// the ticket plays it and it is known). FaultOn must hold nothing for the draw.
Checked Check(const Ticket& ticket, results::Draw draw, const results::Draw* double_play = nullptr);

// The numbers of the draw the ticket matched on any of its lines (not its
// Combo or Fireball), each once: what a front end marks.
std::vector<std::string> MatchedNumbers(const Checked& checked);

// How one draw went, in a line: "4 of 6 on Sat, Dec 19, 2026: $50 × the
// ticket's multiplier".
std::string Summary(const Ticket& ticket, const Checked& checked);

// One draw of a check's `draws` array: date, time, numbers, matched,
// extra_matched, tier, prize, amount, prize_source (and `parts` when more
// than one thing was checked).
void WriteJson(results::JsonWriter& w, const Checked& checked);
// Its members alone, into an object the caller opened (and closes).
void WriteFields(results::JsonWriter& w, const Checked& checked);

}  // namespace tickets
