#pragma once
// A ticket as a person writes it: read from their words, refused when it
// cannot exist, and written back in words and as data. The check of a ticket
// against draws is tickets/check.h.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "results/games.h"
#include "tickets/prize_rules.h"

namespace results {
class JsonWriter;
}

namespace tickets {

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
  const results::Game* game = nullptr;
  std::vector<std::vector<int>> lines;  // one line (three at most for Jackpot Triple Play); Pick: digits
  std::optional<int> extra;             // the ball after "+"
  TicketOptions options;
};

// Reads NUMBERS ("4 8 19 27 64 + 21"; spaces, commas or dashes between
// numbers; Jackpot Triple Play's lines split by "/"; Pick digits "4 0 7" or
// "407") and checks what holds whatever the draw's date: the count, the
// range, repeated numbers, the options the game has at all. Null with the
// fault in one line ("a Powerball ticket has 5 numbers, not 4").
std::optional<Ticket> ParseTicket(const results::Game& game, std::string_view text, const TicketOptions& options,
                                  std::string& fault);

// What the ticket cannot have been on the draw of `iso`: an option the game
// did not sell then, a number out of that era's range. Nothing when none.
std::optional<std::string> FaultOn(const Ticket& ticket, std::string_view iso);

// A number written in decimal digits and nothing else; null otherwise.
std::optional<int> ReadInt(std::string_view text);
// The orders a Pick ticket's digits can be drawn in (6 for "1 2 3", 3 for "1 1 2").
int Ways(const std::vector<int>& digits);

// A ticket of the game as an example for people ("4 8 19 27 36 + 21",
// "4 0 7"): the numbers ParseTicket takes.
std::string ExampleText(const results::Game& game);
// The ticket as a person writes it: "4 8 19 27 64 + 21", "4 0 7".
std::string TicketText(const Ticket& ticket);
// The options in words: "Power Play, Double Play", "box, $0.50"; "" for none.
std::string OptionsText(const Ticket& ticket);

// The ticket as data: screen, game, text, numbers (or lines), extra, options.
void WriteJson(results::JsonWriter& w, const Ticket& ticket);

// The options as data (the ticket's `options`; a saved ticket keeps them
// so, compact), and read back: what does not read is left as the default.
void WriteJson(results::JsonWriter& w, const TicketOptions& options);
TicketOptions OptionsFromJson(const nlohmann::ordered_json& json);

}  // namespace tickets
