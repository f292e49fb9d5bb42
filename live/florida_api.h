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
#include "results/games.h"
#include "results/model.h"

namespace live::florida {

using results::Game;  // the games table's entry; florida() tells whether the service has it

inline const engine::HttpHeader kPartnerHeader{"x-partner", "web"};

std::string LatestUrl(const std::string& base);
std::string SearchUrl(const std::string& base, int id, const engine::DateTime& from, const engine::DateTime& to);
// "3-NOV-2026".
std::string SearchDate(const engine::DateTime& day);
// The window of the search request, known before any answer: the game's
// history window back from its last draw when it ended, else from `today`.
// The service answers every window within about two years of its newest
// draw, and HTTP 400 for one older (the end of its history).
std::pair<engine::DateTime, engine::DateTime> SearchWindow(const Game& game, const engine::DateTime& today);

// Old records carry `"NumberPick": ,` (no value); that token becomes
// `"NumberPick": null,` so the answer reads as JSON. Nothing else changes,
// and nothing inside a string.
std::string Mend(std::string_view answer);

struct Record {
  std::string game_name;  // normalised (see Game::florida_api.names); may be empty
  std::optional<long long> id;
  results::Draw draw;  // numbers, bonus, time (as DrawType gives it) and the prize rows
  std::optional<std::string> next_jackpot, next_jackpot_date;
  // Lotto's multiplier tiers ("5-of-6_2x": the winners whose tickets carry
  // 2X), by multiplier ("2X"), apart from the rows; `amount` in dollars.
  struct MultiplierTier {
    std::string level, multiplier;
    std::optional<long long> winners;
    std::optional<double> amount;
    std::optional<std::string> winners_text, prize_text;
  };
  std::vector<MultiplierTier> multiplier_tiers;
};

// The records of an answer (mended first). Throws AnswerError when the answer
// is not a JSON array of objects. A record whose date does not read, or whose
// numbers are missing or not numbers, is left out (with a diagnostic); with
// `game`, so is every record of another game of the table (its Double Play
// records stay), as it is read.
std::vector<Record> ParseRecords(std::string_view answer, const Game* game = nullptr);

// The search id of `game` from the latest answer: the Id of a record whose
// GameName is the game's, else the id known for it.
int SearchId(const std::vector<Record>& latest, const Game& game);
// Whether `record` belongs to `game` (by name, or by id when it has no name
// of a known game). A game's Double Play records belong to it only through
// IsDoublePlay.
bool Belongs(const Record& record, const Game& game, int id);
// Whether `record` is of `game`'s Double Play draw (by the games table's
// Double Play names, or its Double Play id when it has no name of a known
// game).
bool IsDoublePlay(const Record& record, const Game& game);
// Belongs or IsDoublePlay: a record a screen of `game` reads.
bool OfGame(const Record& record, const Game& game, int id);

// The record's draw in the game's terms, as every reader of the service
// gives it: no time of day for a once-a-day game, the extra ball named as the
// game names it (none where the game has none), a level's multiplier tiers
// folded into its prize row (see Describe).
void Shape(const Game& game, Record& record);

// Fills the draw data of `m` (latest, past, next draw, note) from the records
// of the game: newest first, one record a draw, every prize tier of the
// latest draw in a row ordered by level (a level's multiplier tiers in one
// row: its winners in total and by multiplier, its prize as the fixed amount
// times the multiplier), and apart from them the Double Play draws among the
// records (Model::double_play). Throws AnswerError when there is no draw.
void Describe(const Game& game, std::vector<Record> records, results::Model& m);
// Whether `records` (of the game) hold every draw Describe shows: the
// latest and ten past draws, or for Pick the latest day and ten days before.
bool HoldsWhatIsShown(const Game& game, const std::vector<Record>& records);

}  // namespace live::florida
