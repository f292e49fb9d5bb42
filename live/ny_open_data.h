#pragma once
// New York's open data (Socrata) for Powerball and Mega Millions:
//   GET /resource/<dataset>.json?$order=draw_date DESC&$limit=10
// Rows of strings: draw_date ("2026-09-28T00:00:00.000"), winning_numbers
// ("17 21 29 42 49 07"; Powerball's sixth is the Powerball), multiplier
// ("04"; the key may be missing: Mega Millions rows have none since
// 2025-04-08, when its tickets began to carry their own multiplier), and for
// Mega Millions mega_ball. No jackpot. Powerball's rows since its Double Play
// began (2021-08-23) also carry double_play_winning_numbers (the games
// table's ny_open_data.double_play_field), in winning_numbers' form: the Double Play
// draw, a draw of its own (variant results::kDoublePlay) with its own prize
// chart and no multiplier.
#include <string>
#include <string_view>
#include <vector>

#include "results/games.h"
#include "results/model.h"

namespace live::ny {

using results::Game;  // the games table's entry; new_york() tells whether the data has it

std::string Url(const std::string& base, const Game& game);

// The draws of an answer (every row: a history page has a thousand),
// newest first, one per date and variant (a date's main draw before its
// Double Play draw). Throws AnswerError when
// the answer is not a JSON array of objects or no row reads; a row that
// does not read is left out (with a diagnostic).
// `rows`, when given, gets how many rows the answer holds (read or not).
std::vector<results::Draw> ParseRows(std::string_view answer, const Game& game, std::size_t* rows = nullptr);
// The same draws as the answer gives them: in its order (a row's main draw
// before its Double Play draw), every row's, repeated dates too.
std::vector<results::Draw> ReadRows(std::string_view answer, const Game& game, std::size_t* rows = nullptr);

// Fills the draw data of `m` from an answer (see ParseRows): its ten newest
// draws, and apart from them their Double Play draws.
void Describe(const Game& game, std::string_view answer, results::Model& m);

}  // namespace live::ny
