#pragma once
// The Florida Lottery's draw-games service: the records of its answers and
// the results model of a Florida screen made from them.
//
//   GET /drawgamesapp/getLatestDrawGames   the newest records of every game
//   GET /drawgamesapp/searchgames?id=ID&startDate=D-MMM-YYYY&endDate=D-MMM-YYYY
// Both need the header "x-partner: web". A record holds GameName, Id,
// DrawDate ("04/29/2026 12:00:00 AM"), DrawType (MIDDAY/EVENING),
// DrawNumbers [{NumberPick, NumberType: wn1.., fb, cb, pb, mb}],
// NextJackpotAmount, NextJackpotDate and Tiers [{PrizeLevel, Winners,
// PrizeAmount}]. Records come in no order and may repeat.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/date.h"
#include "engine/http.h"
#include "results/model.h"

namespace live::florida {

struct Game {
  std::string_view screen;
  std::vector<std::string_view> names;  // GameName, upper case letters and digits only
  int id;                               // the search id when no name matches
  std::size_t numbers;                  // wn1..wnN
  bool pick;                            // two draws a day, shown two at a time
  int window_days;                      // how far back the search reaches
};

// The game of a Florida screen; nullptr for any other screen.
const Game* FindGame(std::string_view screen);

inline const engine::HttpHeader kPartnerHeader{"x-partner", "web"};

std::string LatestUrl(const std::string& base);
std::string SearchUrl(const std::string& base, int id, const engine::DateTime& from,
                      const engine::DateTime& to);
// "3-NOV-2026".
std::string SearchDate(const engine::DateTime& day);

// Old records carry `"NumberPick": ,` (no value); that token becomes
// `"NumberPick": null,` so the answer reads as JSON. Nothing else changes,
// and nothing inside a string.
std::string Mend(std::string_view answer);

struct Record {
  std::string game_name;       // normalised (see Game::names); may be empty
  std::optional<long long> id;
  results::Draw draw;          // numbers, bonus, time and the prize rows
  std::optional<std::string> next_jackpot, next_jackpot_date;
  // Lotto's XTRA prize tiers ("5-of-6_2x"), apart from the rows.
  std::vector<std::pair<std::string, results::PrizeRow>> xtra_tiers;
};

// The records of an answer (mended first). Throws AnswerError when the answer
// is not a JSON array of objects. A record whose date does not read, or whose
// numbers are missing or not numbers, is left out (with a diagnostic).
std::vector<Record> ParseRecords(std::string_view answer);

// The search id of `game` from the latest answer: the Id of a record whose
// GameName is the game's, else the id known for it.
int SearchId(const std::vector<Record>& latest, const Game& game);
// Whether `record` belongs to `game` (by name, or by id when it has no name
// of a known game).
bool Belongs(const Record& record, const Game& game, int id);

// Fills the draw data of `m` (latest, past, next draw, note) from the records
// of the game. Throws AnswerError when there is no draw.
void Describe(const Game& game, std::vector<Record> records, results::Model& m);

}  // namespace live::florida
