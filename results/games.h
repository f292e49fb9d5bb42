#pragma once
// The games table: every fact about a game that more than one piece of the
// program needs, as data, one row a game. The menu and the screen registry,
// screen-name matching, the bash completion, each front end's choice of view,
// the page road's screens, both data service clients, the archive and the
// ticket check read it; nothing else spells a game fact.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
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

// The days of the week a game draws on, Sunday 0 to Saturday 6 (as
// std::chrono::weekday::c_encoding counts them).
struct Weekdays {
  std::uint8_t mask = 0;
  bool Has(unsigned weekday) const { return weekday < 7 && (mask >> weekday & 1u) != 0; }
};
constexpr Weekdays DrawsOn(std::initializer_list<unsigned> days) {
  Weekdays w;
  for (const unsigned d : days) w.mask = static_cast<std::uint8_t>(w.mask | 1u << d);
  return w;
}
inline constexpr Weekdays kEveryDay{0x7f};

// The page road: the game's page on its website (the Florida website for a
// Florida game, the Illinois website for a multistate one) and, for a
// Florida game, the website's winning-number search of its past draws.
struct Pages {
  std::string_view path{};         // "/lotto"
  std::string_view search_name{};  // the search's gameNameIn ("LOTTO"); empty: no search
  int history_days = 0;          // how far back the search reaches before the latest draw
};

// The Florida draw-games service: the GameName(s) its records carry
// (upper-case letters and digits only) and the search id; of the game's
// Double Play draw too, where there is one (empty / 0: none).
struct FloridaApi {
  std::span<const std::string_view> names{};
  int id = 0;
  std::span<const std::string_view> double_play_names{};
  int double_play_id = 0;
};

// New York's open data: the data set, the field of the extra ball (empty:
// it is the last of winning_numbers) and the field of the Double Play
// numbers (in winning_numbers' form; empty: none).
struct NyOpenData {
  std::string_view dataset{};
  std::string_view extra_field{};
  std::string_view double_play_field{};
};

struct Game {
  std::string_view screen;   // the registered screen name
  std::string_view caption;  // the menu's caption, the game's name for people
  std::string_view handler;  // the menu's method that opens it, also its button's id
  std::string_view state;    // "FL", or "US" for a multistate game
  Kind kind;

  int numbers;       // main numbers a draw (digits for Pick)
  Range range;       // of each main number
  bool distinct;     // whether a draw's numbers are all different (not Pick)
  std::optional<ExtraBall> extra{};
  std::string_view multiplier{};  // the drawn multiplier's name; empty: none is drawn
  // Whether every prize it pays is a set amount (Pick, Cash4Life): its prize
  // rows are then written in whole dollars where they are, as its pages write them.
  bool set_prizes = false;

  // The times of day of its draws, in their order; empty for one draw a day.
  std::span<const std::string_view> times{};
  Weekdays draw_days = kEveryDay;
  // Days after a draw's date by which its results are out everywhere (the
  // evening draws are published the next morning). A next draw longer
  // past than this, with no results of it, means the results shown are old.
  int results_lag_days = 1;

  // ISO dates of its first draw (as this game: empty where not known) and of
  // the last draw of a game that has ended (empty while it runs).
  std::string_view first_draw{};
  std::string_view last_draw{};

  Pages pages{};
  FloridaApi florida_api{};
  NyOpenData ny_open_data{};

  std::size_t draws_a_day() const { return times.empty() ? 1 : times.size(); }
  bool florida() const { return !florida_api.names.empty(); }
  bool new_york() const { return !ny_open_data.dataset.empty(); }
  bool ended() const { return !last_draw.empty(); }
};

inline constexpr std::string_view kMidday = "midday";
inline constexpr std::string_view kEvening = "evening";

// Every game, in the menu's order.
std::span<const Game> Games();
// The game of a registered screen name; null for any other screen.
const Game* FindGame(std::string_view screen);
// The same for a screen the table must hold (a game screen's own name):
// throws std::logic_error when it does not.
const Game& GameOf(std::string_view screen);
// The game a person means: its screen name or its caption, in any case, with
// spaces, hyphens and underscores ignored ("pick3", "Mega Millions",
// "powerball", "jackpot-triple-play"); null when none. Every front end's
// screen-name matching goes through it.
const Game* MatchGame(std::string_view name);

}  // namespace results
