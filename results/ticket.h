#pragma once
// A ticket checked against draws by the ticket rules (results/ticket_rules.h):
// read from the words a person types, refused when it cannot exist, and for
// each draw the numbers it matched, the prize tier and the prize, whose
// amount comes from the draw's own prize row or the game's set prize and is
// never guessed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "results/games.h"
#include "results/model.h"
#include "results/ticket_rules.h"

namespace results {

class JsonWriter;

struct TicketOptions {
  std::optional<int> multiplier;  // printed on the ticket
  bool power_play = false;
  bool megaplier = false;
  bool xtra = false;
  bool double_play = false;
  bool combo = false;
  bool fireball = false;
  Play play = Play::Straight;  // Pick
  Cents amount = 100;          // Pick: the amount played, 50 or 100
  friend bool operator==(const TicketOptions&, const TicketOptions&) = default;
};

struct Ticket {
  const Game* game = nullptr;
  std::vector<std::vector<int>> lines;  // one line (three at most for Jackpot Triple Play); Pick: digits
  std::optional<int> extra;             // the ball after "+"
  TicketOptions options;
};

// Reads NUMBERS ("4 8 19 27 64 + 21"; spaces, commas or dashes between
// numbers; Jackpot Triple Play's lines split by "/"; Pick digits "4 0 7" or
// "407") and checks what holds whatever the draw's date: the count, the
// range, repeated numbers, the options the game has at all. Null with the
// fault in one line ("a Powerball ticket has 5 numbers, not 4").
std::optional<Ticket> ParseTicket(const Game& game, std::string_view text, const TicketOptions& options,
                                  std::string& fault);

// What the ticket cannot have been on the draw of `iso`: an option the game
// did not sell then, a number out of that era's range. "" when none.
std::string FaultOn(const Ticket& ticket, std::string_view iso);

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
  Draw draw;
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
// the ticket plays it and it is known). FaultOn must be "" for the draw.
Checked Check(const Ticket& ticket, Draw draw, const Draw* double_play = nullptr);

// "$1,000", "$12.50".
std::string Money(Cents cents);
// The ticket as a person writes it: "4 8 19 27 64 + 21", "4 0 7".
std::string TicketText(const Ticket& ticket);
// The options in words: "Power Play, Double Play", "box, $0.50"; "" for none.
std::string OptionsText(const Ticket& ticket);
// How one draw went, in a line: "4 of 6 on Sat, Dec 19, 2026: $50 × the
// ticket's multiplier".
std::string Summary(const Ticket& ticket, const Checked& checked);

nlohmann::ordered_json ToJson(const Ticket& ticket);
// One draw of the `draws` array: date, time, numbers, matched, extra_matched,
// tier, prize, amount, prize_source (and `parts` when more than one thing was
// checked).
nlohmann::ordered_json ToJson(const Checked& checked);
// The same object written straight into `w` (the bytes of ToJson's dump at
// an indent of 2, at the writer's depth), for long lists of checks.
void WriteJson(JsonWriter& w, const Checked& checked);

// The options as data, and back (a saved ticket keeps them so).
nlohmann::ordered_json ToJson(const TicketOptions& options);
TicketOptions OptionsFromJson(const nlohmann::ordered_json& json);

}  // namespace results
