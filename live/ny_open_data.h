#pragma once
// New York's open data (Socrata) for Powerball and Mega Millions:
//   GET /resource/<dataset>.json?$order=draw_date DESC&$limit=10
// Rows of strings: draw_date ("2026-09-28T00:00:00.000"), winning_numbers
// ("17 21 29 42 49 07"; Powerball's sixth is the Powerball), multiplier
// (may be absent), and for Mega Millions mega_ball. No jackpot.
#include <string>
#include <string_view>
#include <vector>

#include "results/model.h"

namespace live::ny {

struct Game {
  std::string_view screen;
  std::string_view dataset;
  std::string_view bonus_field;  // empty: the bonus is the last of winning_numbers
  std::string_view bonus_name;
  std::string_view multiplier_name;
};

// The game of a Powerball or Mega Millions screen; nullptr for any other.
const Game* FindGame(std::string_view screen);

std::string Url(const std::string& base, const Game& game);

// The draws of an answer (every row: a history page has a thousand),
// newest first, one per date. Throws AnswerError when
// the answer is not a JSON array of objects or no row reads; a row that
// does not read is left out (with a diagnostic).
std::vector<results::Draw> ParseRows(std::string_view answer, const Game& game);

// Fills the draw data of `m` from an answer (see ParseRows): its ten newest draws.
void Describe(const Game& game, std::string_view answer, results::Model& m);

}  // namespace live::ny
