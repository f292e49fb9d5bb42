#pragma once
// The games table: every fact about a game that more than one piece of the
// program needs, as data. The menu and the screen registry, screen-name
// matching, the bash completion, each front end's choice of view, both data
// service clients, the archive and the ticket check read it; nothing else
// spells a game fact.
#include <optional>
#include <span>
#include <string_view>

namespace results {

// How every front end lays a game out; it follows the game, never the data.
enum class Kind {
  Jackpot,     // Florida Lotto, Cash4Life, Fantasy 5, Jackpot Triple Play
  Daily,       // Pick 2..5: digits, a midday and an evening draw every day
  Multistate,  // Powerball, Mega Millions
};
const char* Name(Kind kind);  // "jackpot", "daily", "multistate"

// A range of numbers, both ends included.
struct Range {
  int low = 0;
  int high = 0;
  bool Holds(int n) const { return n >= low && n <= high; }
};

// The ball drawn beside the main numbers.
struct ExtraBall {
  std::string_view name;  // as the results model names it: "Cash Ball"
  Range range;
};

struct Game {
  std::string_view screen;   // the registered screen name
  std::string_view caption;  // the menu's caption, the game's name for people
  std::string_view handler;  // the menu's method that opens it, also its button's id
  Kind kind;

  int numbers;       // main numbers a draw (digits for Pick)
  Range range;       // of each main number
  bool distinct;     // whether a draw's numbers are all different (not Pick)
  std::optional<ExtraBall> extra;
  std::string_view multiplier;  // the drawn multiplier's name; empty: none is drawn

  // The times of day of its draws, in their order; empty for one draw a day.
  std::span<const std::string_view> times;
  int history_days;  // how far back the page road's history search reaches

  // The Florida draw-games service: the GameName(s) its records carry
  // (upper-case letters and digits only) and the search id.
  std::span<const std::string_view> florida_names;
  int florida_id;
  // New York's open data: the data set, and the field of the extra ball
  // (empty: it is the last of winning_numbers).
  std::string_view ny_dataset;
  std::string_view ny_extra_field;

  std::string_view ended;  // ISO date of the last draw of a game that ended; empty
                           // while it runs
  std::string_view first_draw;  // ISO date of its first draw: no draw of the game is older

  // Its Double Play draw, where the services carry one: the Florida
  // service's GameName(s) and search id of its records, and New York's field
  // of its numbers (in winning_numbers' form). Empty / 0: none.
  std::span<const std::string_view> florida_double_play_names{};
  int florida_double_play_id = 0;
  std::string_view ny_double_play_field{};

  std::size_t draws_a_day() const { return times.empty() ? 1 : times.size(); }
  bool florida() const { return !florida_names.empty(); }
  bool new_york() const { return !ny_dataset.empty(); }
};

inline constexpr std::string_view kMidday = "midday";
inline constexpr std::string_view kEvening = "evening";

// Every game, in the menu's order.
std::span<const Game> Games();
// The game of a registered screen name; null for any other screen.
const Game* FindGame(std::string_view screen);
// The game a person means: its screen name or its caption, in any case, with
// spaces, hyphens and underscores ignored ("pick3", "Mega Millions",
// "powerball", "jackpot-triple-play"); null when none. Every front end's
// screen-name matching goes through it.
const Game* MatchGame(std::string_view name);

}  // namespace results
