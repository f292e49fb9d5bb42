#pragma once
// The ticket rules: what each game's tickets could carry on a given date and
// what each match pays, as data beside the games table. Prizes are the prize
// charts' figures in cents; a figure the charts do not publish is no figure
// (Kind::NotPublished), never a guess. Eras change on the date of the first
// draw played by the new rules.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "results/games.h"

namespace tickets {

using Cents = std::int64_t;

struct Prize {
  enum class Kind {
    None,          // the match wins nothing
    Jackpot,       // the shared top prize: the draw's own row, else "Jackpot"
    PariMutuel,    // the draw's own row, or nothing known
    Fixed,         // `cents`
    Text,          // a prize that is not cash: `text` ("Free Quick Pick", "$1,000 a day for life")
    NotPublished,  // a tier whose prize the charts do not give
  };
  Kind kind = Kind::None;
  Cents cents = 0;
  std::string_view text{};
};

// One line of a prize chart: `match` main numbers, with the extra ball
// (`extra` 1), without it (0) or either way (-1).
struct Tier {
  std::string_view name;  // as the game's chart writes it: "4 + Powerball", "5-of-6"
  int match;
  int extra;
  Prize prize;
  bool multiplied = false;             // the multiplier applies to it
  std::optional<Prize> with_option{};  // what it pays instead with the era's option
                                       // (Powerball's Match 5 with Power Play)
};

// How a game's multiplier reaches a ticket in an era.
enum class MultiplierKind {
  None,
  Drawn,    // drawn with the numbers, bought as an option (Power Play, Megaplier, XTRA)
  Printed,  // printed on every ticket at purchase (--multiplier N)
};

struct Era {
  std::string_view from{};                      // ISO date of the era's first draw; "" from the start
  std::string_view until{};                     // ISO date of its last draw; "" while it runs
  std::optional<results::Range> extra_range{};  // the extra ball's range when not the games table's
  MultiplierKind multiplier = MultiplierKind::None;
  std::string_view option{};       // the flag of a drawn multiplier: "--power-play"
  std::string_view option_name{};  // its name for people: "Power Play"
  std::string_view option_from{};  // ISO date the option was first sold, when later than `from`
  std::span<const int> factors{};  // the multipliers it can be
  std::span<const Tier> tiers{};
  // The Double Play drawing, when the era has one.
  std::span<const Tier> double_play{};
  std::string_view double_play_from{};
  bool double_play_multiplied = false;  // the ticket's printed multiplier applies
  bool combo = false;                   // Jackpot Triple Play's Combo is sold
};

// The era of `game` in force on the draw of `iso` (yyyy-mm-dd); null when the
// table holds no rules for that date.
const Era* EraOn(const results::Game& game, std::string_view iso);
// Whether `iso` is after the last draw of a game that ended: no ticket wins
// on such a draw.
inline bool AfterLastDraw(const results::Game& game, std::string_view iso) {
  return game.ended() && iso > game.last_draw;
}
// Whether the game is drawn on the weekday of `iso` (in the rules of that
// date).
bool DrawnOn(const results::Game& game, std::string_view iso);
// The weekdays it is drawn on then, for people: "Wednesday and Saturday"; ""
// for every day.
std::string DrawDaysText(const results::Game& game, std::string_view iso);
// Every era of a game, oldest first.
std::span<const Era> Eras(const results::Game& game);

// Pick 2..5.
enum class Play { Straight, Box, StraightBox, Combo, FrontPair, MidPair, BackPair };
std::string_view Name(Play play);  // "straight", "box", "straight-box", ...
std::optional<Play> PlayNamed(std::string_view name);
// The plays on two digits of the ticket (one on Pick 2).
inline bool IsPair(Play p) { return p == Play::FrontPair || p == Play::MidPair || p == Play::BackPair; }

inline constexpr Cents kNotSold = -1;       // not sold at that amount
inline constexpr Cents kNotPublished = -2;  // the charts give no figure

// One line of a Pick chart: a play, the ways of its box (0: any), the part of a
// Straight/Box that matched ("exact order", "box only"; "" otherwise), and the
// prize at $0.50 and $1, then the Fireball prize on those base plays.
struct PickPrize {
  Play play;
  int ways;
  std::string_view part;
  Cents half;
  Cents one;
  Cents fireball_half;
  Cents fireball_one;
};

struct PickRules {
  std::string_view screen;
  std::span<const Play> plays;  // the play types sold
  std::span<const PickPrize> prizes;
  std::string_view pair_name;  // Pick 2: "Number" (Front Number), otherwise "Pair"
};
const PickRules* PickRulesOf(const results::Game& game);

}  // namespace tickets
