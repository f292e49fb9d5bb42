#include "results/games.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

#include "results/sources.h"

namespace results {
namespace {

constexpr std::string_view kTwoDraws[] = {kMidday, kEvening};
constexpr std::string_view kFourDraws[] = {kMorning, kDay, kEvening, kNight};

constexpr std::string_view kLotto[] = {"LOTTO"};
constexpr std::string_view kLottoDoublePlay[] = {"LOTTODP", "LOTTODOUBLEPLAY"};
constexpr std::string_view kCash4Life[] = {"CASH4LIFE"};
constexpr std::string_view kFantasy5[] = {"FANTASY5"};
constexpr std::string_view kTriplePlay[] = {"JACKPOTTRIPLEPLAY", "TRIPLEPLAY"};
constexpr std::string_view kPick2[] = {"PICK2"};
constexpr std::string_view kPick3[] = {"PICK3"};
constexpr std::string_view kPick4[] = {"PICK4"};
constexpr std::string_view kPick5[] = {"PICK5"};

constexpr Range kDigit{0, 9};
constexpr ExtraBall kFireball{"Fireball", kDigit};
// The Florida lottery's first day of sales: no Florida draw is older. It
// stands as the first draw of the games whose own first draw is not known
// here (Jackpot Triple Play, Fantasy 5, Pick 2 to 5).
constexpr std::string_view kFloridaFirstDay = "1988-01-12";
// How far back the Florida website's search is asked for past draws.
constexpr int kJackpotSearchDays = 60;
constexpr int kPickSearchDays = 20;
// New York's open data is often a day or more behind the draw (a data set
// three days behind has been reported): days after a draw by which its
// results are there.
constexpr int kNewYorkLag = 3;

// Pick 2 to 5 differ in their digits, names and ids alone. Their own first
// draws (as Pick games, under these names) are not known here.
constexpr Game Pick(std::string_view screen, std::string_view caption, std::string_view handler, int digits,
                    std::string_view path, std::string_view search_name,
                    std::span<const std::string_view> florida_names, int florida_id) {
  return {.screen = screen,
          .caption = caption,
          .handler = handler,
          .state = "FL",
          .kind = Kind::Daily,
          .numbers = digits,
          .range = kDigit,
          .distinct = false,
          .extra = kFireball,
          .set_prizes = true,
          .times = kTwoDraws,
          .first_draw = kFloridaFirstDay,
          .pages = {.path = path, .search_name = search_name, .history_days = kPickSearchDays},
          .florida_api = {.names = florida_names, .id = florida_id}};
}

// Ranges are today's: Mega Millions' Mega Ball was 1-25 up to the draw of
// 2025-04-04 (the ticket rules hold the eras).
constexpr Game kGames[] = {
    {.screen = "PowerBall",
     .caption = "Powerball",
     .handler = "GotoPowerBall",
     .state = "US",
     .kind = Kind::Multistate,
     .numbers = 5,
     .range = {1, 69},
     .distinct = true,
     .extra = ExtraBall{"Power Ball", {1, 26}},
     .multiplier = "Power Play",
     .draw_days = DrawsOn({1, 3, 6}),  // Monday too since 2021-08-23
     .first_draw = "1992-04-22",
     .pages = {.path = "/dbg/results/powerball"},
     .ny_open_data = {.dataset = "d6yy-54nr", .double_play_field = "double_play_winning_numbers"},
     .texas = {.folder = "Powerball", .file = "powerball"}},
    {.screen = "MegaMillionsResults",
     .caption = "Mega Millions",
     .handler = "GotoMegaMillions",
     .state = "US",
     .kind = Kind::Multistate,
     .numbers = 5,
     .range = {1, 70},
     .distinct = true,
     .extra = ExtraBall{"Mega Ball", {1, 24}},
     .multiplier = "Megaplier",
     .draw_days = DrawsOn({2, 5}),
     .first_draw = "2002-05-17",  // as Mega Millions (the Big Game before it from 1996-09-06)
     .pages = {.path = "/dbg/results/megamillions"},
     .ny_open_data = {.dataset = "5xaw-6ayf", .extra_field = "mega_ball"},
     .texas = {.folder = "Mega_Millions", .file = "megamillions"}},
    {.screen = "Lotto",
     .caption = "Florida Lotto",
     .handler = "GotoLotto",
     .state = "FL",
     .kind = Kind::Jackpot,
     .numbers = 6,
     .range = {1, 53},
     .distinct = true,
     .multiplier = "XTRA",
     .draw_days = DrawsOn({3, 6}),
     .first_draw = "1988-05-07",
     .pages = {.path = "/lotto", .search_name = "LOTTO", .history_days = kJackpotSearchDays},
     .florida_api = {.names = kLotto, .id = 3, .double_play_names = kLottoDoublePlay, .double_play_id = 5}},
    {.screen = "JackpotTriplePlay",
     .caption = "Jackpot Triple Play",
     .handler = "GotoJackpotTriplePlay",
     .state = "FL",
     .kind = Kind::Jackpot,
     .numbers = 6,
     .range = {1, 46},
     .distinct = true,
     .draw_days = DrawsOn({2, 5}),
     .first_draw = kFloridaFirstDay,  // its own is not known here (it replaced Lucky Money)
     .pages = {.path = "/jackpotTriplePlay", .search_name = "JACKPOTTRIPLEPLAY", .history_days = kJackpotSearchDays},
     .florida_api = {.names = kTriplePlay, .id = 23}},
    {.screen = "Cash4Life",
     .caption = "Cash4Life",
     .handler = "GotoCash4Life",
     .state = "US",  // a multistate game, read here from Florida's page and service
     .kind = Kind::Jackpot,
     .numbers = 5,
     .range = {1, 60},
     .distinct = true,
     .extra = ExtraBall{"Cash Ball", {1, 4}},
     .set_prizes = true,
     .first_draw = "2014-06-16",  // the first row of New York's data of it
     .last_draw = "2026-02-21",   // the final drawing in every state
     .pages = {.path = "/cash4Life", .search_name = "Cash4Life", .history_days = kJackpotSearchDays},
     .florida_api = {.names = kCash4Life, .id = 138},
     .ny_open_data = {.dataset = "kwxv-fwze", .extra_field = "cash_ball"}},
    {.screen = "Fantasy5",
     .caption = "Fantasy 5",
     .handler = "GotoFantasy5",
     .state = "FL",
     .kind = Kind::Jackpot,
     .numbers = 5,
     .range = {1, 36},
     .distinct = true,
     .times = kTwoDraws,              // the midday draw since about 2023 (its date is not known)
     .first_draw = kFloridaFirstDay,  // its own is not known here
     .pages = {.path = "/fantasy5", .search_name = "FANTASY5", .history_days = kJackpotSearchDays},
     .florida_api = {.names = kFantasy5, .id = 113}},
    Pick("Pick2", "Pick 2", "GotoPick2", 2, "/pick2", "PICK2", kPick2, 127),
    Pick("Pick3", "Pick 3", "GotoPick3", 3, "/pick3", "PICK3", kPick3, 104),
    Pick("Pick4", "Pick 4", "GotoPick4", 4, "/pick4", "PICK4", kPick4, 108),
    Pick("Pick5", "Pick 5", "GotoPick5", 5, "/pick5", "PICK5", kPick5, 128),

    // New York's own games, from its open data alone. First draws are those
    // of the data sets' first rows; their results are old only past the
    // open data's usual lag.
    {.screen = "NewYorkLotto",
     .caption = "New York Lotto",
     .handler = "GotoNewYorkLotto",
     .state = "NY",
     .on_main_menu = false,
     .kind = Kind::Jackpot,
     .numbers = 6,
     .range = {1, 59},
     .distinct = true,
     .extra = ExtraBall{"Bonus", {1, 59}},
     .extra_of_numbers = true,
     .draw_days = DrawsOn({3, 6}),
     .results_lag_days = kNewYorkLag,
     .first_draw = "2001-09-12",
     .ny_open_data = {.dataset = "6nbc-h7bj", .extra_field = "bonus"}},
    {.screen = "Take5",
     .caption = "Take 5",
     .handler = "GotoTake5",
     .state = "NY",
     .on_main_menu = false,
     .kind = Kind::Jackpot,
     .numbers = 5,
     .range = {1, 39},
     .distinct = true,
     .times = kTwoDraws,  // the midday draw since 2021-07-26, one a day before
     .results_lag_days = kNewYorkLag,
     .first_draw = "1992-01-17",
     .ny_open_data = {.dataset = "dg63-4siq"}},
    {.screen = "Numbers",
     .caption = "Numbers",
     .handler = "GotoNumbers",
     .state = "NY",
     .on_main_menu = false,
     .kind = Kind::Daily,
     .numbers = 3,
     .range = kDigit,
     .distinct = false,
     .set_prizes = true,
     .times = kTwoDraws,
     .results_lag_days = kNewYorkLag,
     .first_draw = "1980-09-02",
     .ny_open_data = {.dataset = "hsys-3def", .numbers_field = "daily"}},
    {.screen = "Win4",
     .caption = "Win 4",
     .handler = "GotoWin4",
     .state = "NY",
     .on_main_menu = false,
     .kind = Kind::Daily,
     .numbers = 4,
     .range = kDigit,
     .distinct = false,
     .set_prizes = true,
     .times = kTwoDraws,
     .results_lag_days = kNewYorkLag,
     .first_draw = "1980-09-02",  // its own is not known here; no row of its data set is older
     .ny_open_data = {.dataset = "hsys-3def", .numbers_field = "win_4"}},
    {.screen = "Pick10",
     .caption = "Pick 10",
     .handler = "GotoPick10",
     .state = "NY",
     .on_main_menu = false,
     .kind = Kind::Jackpot,
     .numbers = 20,
     .range = {1, 80},
     .distinct = true,
     .set_prizes = true,
     .played = 10,
     .results_lag_days = kNewYorkLag,
     .first_draw = "1987-01-12",
     .ny_open_data = {.dataset = "bycu-cw7c"}},

    // Texas's, from its files alone.
    {.screen = "LottoTexas",
     .caption = "Lotto Texas",
     .handler = "GotoLottoTexas",
     .state = "TX",
     .on_main_menu = false,
     .kind = Kind::Jackpot,
     .numbers = 6,
     .range = {1, 54},
     .distinct = true,
     .draw_days = DrawsOn({1, 3, 6}),
     .first_draw = "1992-11-14",
     .texas = {.folder = "Lotto_Texas", .file = "lottotexas"}},
    {.screen = "TexasTwoStep",
     .caption = "Texas Two Step",
     .handler = "GotoTexasTwoStep",
     .state = "TX",
     .on_main_menu = false,
     .kind = Kind::Jackpot,
     .numbers = 4,
     .range = {1, 35},
     .distinct = true,
     .extra = ExtraBall{"Bonus Ball", {1, 35}},
     .draw_days = DrawsOn({1, 4}),
     .first_draw = "2001-05-18",
     .texas = {.folder = "Texas_Two_Step", .file = "texastwostep"}},
    {.screen = "TexasPick3",
     .caption = "Pick 3 (Texas)",
     .handler = "GotoTexasPick3",
     .state = "TX",
     .on_main_menu = false,
     .kind = Kind::Daily,
     .numbers = 3,
     .range = kDigit,
     .distinct = false,
     .extra = kFireball,
     .times = kFourDraws,
     .texas = {.folder = "Pick_3", .file = "pick3"}},
};

// The main menu's games come first.
constexpr std::size_t kOnMainMenu = [] {
  std::size_t n = 0;
  while (n < std::size(kGames) && kGames[n].on_main_menu) ++n;
  return n;
}();
static_assert(kOnMainMenu == 10, "the main menu's ten games first in the table");
static_assert([] {
  for (std::size_t i = kOnMainMenu; i < std::size(kGames); ++i)
    if (kGames[i].on_main_menu) return false;
  return true;
}());

// Lower case, spaces, hyphens and underscores left out: "Mega Millions" ->
// "megamillions", "jackpot-triple-play" -> "jackpottripleplay".
std::string Folded(std::string_view name) {
  std::string out;
  for (const char c : name) {
    // Dropped on both sides of a comparison, so "Pick 3", "pick-3" and "PICK_3" all fold to
    // "pick3". Other characters, such as dots, stay and must match.
    if (c == ' ' || c == '\t' || c == '-' || c == '_') continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

}  // namespace

const char* Name(Kind kind) {
  switch (kind) {
    case Kind::Jackpot: return "jackpot";
    case Kind::Daily: return "daily";
    case Kind::Multistate: return "multistate";
  }
  // Reached only by a value outside the enumerators.
  return "jackpot";
}

bool Services::Has(std::string_view source) const { return std::find(begin(), end(), source) != end(); }

Services Game::services() const {
  Services s;
  if (florida()) s.names[s.count++] = kFloridaApi;
  if (new_york()) s.names[s.count++] = kNyOpenData;
  if (in_texas_files()) s.names[s.count++] = kTexasFiles;
  return s;
}

std::span<const Game> Games() { return kGames; }
std::span<const Game> MainMenuGames() { return std::span<const Game>(kGames).first(kOnMainMenu); }
std::span<const Game> OtherStatesGames() { return std::span<const Game>(kGames).subspan(kOnMainMenu); }

const Game* FindGame(std::string_view screen) {
  for (const Game& g : kGames)
    if (g.screen == screen) return &g;
  return nullptr;
}

const Game& GameOf(std::string_view screen) {
  if (const Game* g = FindGame(screen)) return *g;
  throw std::logic_error("the games table has no screen " + std::string(screen));
}

const Game* MatchGame(std::string_view name) {
  const std::string wanted = Folded(name);
  // A name of nothing but blanks, hyphens or underscores folds to nothing and matches no game.
  if (wanted.empty()) return nullptr;
  // Screen and caption are both tried, since they can differ: "mega millions" matches the caption,
  // while that game's screen folds to "megamillionsresults".
  for (const Game& g : kGames)
    if (Folded(g.screen) == wanted || Folded(g.caption) == wanted) return &g;
  return nullptr;
}

}  // namespace results
