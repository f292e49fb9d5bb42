#pragma once
// The games table: every fact about a game that more than one piece of the
// program needs, as data, one row a game. The menu and the screen registry,
// screen-name matching, the bash completion, each front end's choice of view,
// the page road's screens, both data service clients, the archive and the
// ticket check read it; nothing else spells a game fact.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

namespace results {

// How every front end lays a game out; it follows the game, never the data.
enum class Kind {
  Jackpot,     // Florida Lotto, Cash4Life, Fantasy 5, Jackpot Triple Play; New York
               // Lotto, Take 5, Pick 10, Lotto Texas, Texas Two Step (no jackpot shown)
  Daily,       // Pick 2..5, Numbers, Win 4, Pick 3 (Texas): digits, draws every day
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
  int history_days = 0;            // how far back the search reaches before the latest draw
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
// The field of a draw's numbers in a New York game's own data set (see
// live/ny_games.h): "winning_numbers", or Numbers' "daily" and Win 4's
// "win_4" in the data set they share.
struct NyOpenData {
  std::string_view dataset{};
  std::string_view extra_field{};
  std::string_view double_play_field{};
  std::string_view numbers_field = "winning_numbers";
};

// Texas's files of winning numbers (live/texas_files.h): the game's folder
// under Games/ and its file's name without ".csv"; for a game with draws at
// times of day each time has a file of its own, this name and the time
// ("pick3" and "morning": pick3morning.csv). Empty: no file.
struct TexasFiles {
  std::string_view folder{};
  std::string_view file{};
};

// The data services that carry a game, in the order they are read, each by
// its results.source ("florida-api", "ny-open-data", "texas-files").
struct Services {
  std::array<std::string_view, 3> names{};
  std::size_t count = 0;
  const std::string_view* begin() const { return names.data(); }
  const std::string_view* end() const { return names.data() + count; }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  std::string_view operator[](std::size_t i) const { return names[i]; }
  bool Has(std::string_view source) const;
};

struct Game {
  std::string_view screen;   // the registered screen name
  std::string_view caption;  // the menu's caption, the game's name for people
  std::string_view handler;  // the menu's method that opens it, also its button's id
  std::string_view state;    // "FL", "NY", "TX", or "US" for a multistate game
  // Whether the main menu shows it: the Florida and multistate games. New
  // York's and Texas's own games are reached by their screen names and from
  // each front end's list of the other states' games.
  bool on_main_menu = true;
  Kind kind;

  int numbers;    // main numbers a draw (digits for Pick)
  Range range;    // of each main number
  bool distinct;  // whether a draw's numbers are all different (not Pick)
  std::optional<ExtraBall> extra{};
  // Whether the extra ball is drawn from the main numbers' pool after them
  // and a ticket names none: it matches one of the ticket's numbers (New
  // York Lotto's Bonus).
  bool extra_of_numbers = false;
  std::string_view multiplier{};  // the drawn multiplier's name; empty: none is drawn
  // Whether every prize it pays is a set amount (Pick, Cash4Life): its prize
  // rows are then written in whole dollars where they are, as its pages write them.
  bool set_prizes = false;
  // The numbers a ticket plays when that is not the draw's count (Pick 10
  // draws 20 and a ticket plays 10); 0: as many as are drawn.
  int played = 0;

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
  TexasFiles texas{};

  std::size_t draws_a_day() const { return times.empty() ? 1 : times.size(); }
  int ticket_numbers() const { return played > 0 ? played : numbers; }
  bool florida() const { return !florida_api.names.empty(); }
  bool new_york() const { return !ny_open_data.dataset.empty(); }
  bool in_texas_files() const { return !texas.file.empty(); }
  // Whether its screen is read from a data service alone: it has no pages.
  bool service_only() const { return pages.path.empty(); }
  bool ended() const { return !last_draw.empty(); }
  // Its data services, in the order they are read: Florida's service, New
  // York's open data, Texas's files, those of them that carry it. The first
  // stands in for the pages, each next one for the ones before it, and
  // --check and --sync read every one of them.
  Services services() const;
};

inline constexpr std::string_view kMidday = "midday";
inline constexpr std::string_view kEvening = "evening";
inline constexpr std::string_view kMorning = "morning";
inline constexpr std::string_view kDay = "day";
inline constexpr std::string_view kNight = "night";

// Every game: the main menu's first, in its order, then the other states'.
std::span<const Game> Games();
// The main menu's games (those on_main_menu), in its order.
std::span<const Game> MainMenuGames();
// The other states' own games (New York's, then Texas's), in the order
// their lists show them.
std::span<const Game> OtherStatesGames();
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
