#pragma once
// New York's own games in its open data (Socrata), one data set a game or
// two, rows as live/ny_rows.h reads them:
//   6nbc-h7bj New York Lotto: winning_numbers "08 13 26 35 45 51" (sorted),
//             bonus "39" or "9" (no zero before it), extra (always empty).
//   dg63-4siq Take 5: since its midday draw began (2021-07-26)
//             midday_winning_numbers and evening_winning_numbers (and two
//             bonus fields, always empty); before it one draw a day, in the
//             evening, as winning_numbers (and bonus, empty).
//   hsys-3def Numbers and Win 4 in one data set: midday_daily,
//             evening_daily, midday_win_4, evening_win_4 ("319", "5954"; the
//             zeros before them may be lost: "19" is 019), each with a _sum
//             field; the first years have evening draws only.
//   bycu-cw7c Pick 10: winning_numbers, the 20 numbers of 80 drawn.
//   kwxv-fwze Cash4Life: winning_numbers (5) and cash_ball "03".
// A field with no value is absent from its row: on a day with one draw the
// other draw's field is not there. No data set has jackpots or prizes.
//
// The game's facts come from its games table row: how many numbers, whether
// they are digits (a range within 0-9), the extra ball and its field
// (ny_open_data.extra_field), and the times of day of its draws. Where the
// numbers are is the data set's: `numbers_field` below.
#include <cstddef>
#include <string_view>
#include <vector>

#include "results/games.h"
#include "results/model.h"

namespace live::ny {

using results::Game;

// The field of a draw's numbers. A game with draws at times of day has one
// field a time, the time's name before this one ("midday_winning_numbers",
// "evening_daily"); a row with none of them but this field itself carries the
// one draw of a day from before the game's earlier draw began, the last
// time's (the evening's).
inline constexpr std::string_view kWinningNumbers = "winning_numbers";
inline constexpr std::string_view kNumbersDigits = "daily";  // hsys-3def's Numbers
inline constexpr std::string_view kWin4Digits = "win_4";     // hsys-3def's Win 4

struct GameRows {
  // Newest first, a date's later draw before its earlier one, one draw a
  // date and time of day, in the one form (results::OneForm).
  std::vector<results::Draw> draws;
  std::size_t rows = 0;     // the answer's rows
  std::size_t skipped = 0;  // rows that hold a draw of the game that does not read
};

// The game's draws in one answer of its data set. A row that does not read
// is left out, counted and said in a diagnostic; a row with no draw of the
// game at all (a row of Numbers' and Win 4's data set from before Win 4
// began) is no fault. Throws AnswerError when the answer is not a JSON list,
// or when rows of it do not read and none gives a draw. No draws and no
// fault (an empty list, the page past a history's end, a page of rows from
// before the game began) is for the caller to judge: a screen's answer
// without a draw is a failure, a history's page is not.
GameRows ReadGameRows(std::string_view answer, const Game& game, std::string_view numbers_field = kWinningNumbers);

// Fills the draw data of `m` from an answer of the game's data set (read
// with its row's ny_open_data.numbers_field): its newest draws
// (live/shown.h), source "ny-open-data". Throws AnswerError when the answer
// gives no draw of the game.
void DescribeGame(const Game& game, std::string_view answer, results::Model& m);

}  // namespace live::ny
