#pragma once
// Texas's files of winning numbers: one CSV file a game (a file a time of
// day for Pick 3) holding the game's whole history, oldest first:
//   GET <base>/export/sites/lottery/Games/<folder>/Winning_Numbers/<file>.csv
// A row is `GameName,M,D,Y,n1,...,nk[,extra][,multiplier]`, months and days
// without zeros before them, the numbers in the order they were drawn:
//   Lotto Texas,11,14,1992,13,16,22,29,32,36
//   Texas Two Step,5,18,2001,9,10,22,13,1            (the Bonus Ball last)
//   Powerball,2,3,2010,37,52,22,36,17,24,2            (Power Ball, Power Play)
//   Mega Millions,12,5,2003,12,44,15,18,1,42,4        (Mega Ball, Megaplier)
//   Pick 3 Evening,9,9,2013,3,6,2,11,                 (digits, their sum, Fireball)
// The files come without a header row; a copy with one ("Game Name,Month,
// Day,Year,...") has it as its first line, which is no draw. No file has
// jackpots or prizes.
//
// The game's facts come from its games table row: how many numbers, whether
// they are digits (a range within 0-9: the row then carries their sum before
// the extra ball, and the Fireball is empty in its older rows), the extra
// ball and the multiplier's name. The numbers' ranges are not checked: they
// are today's, and the files reach back over games whose matrix changed
// (Texas's Mega Millions rows of 2003 have numbers up to 52, a Mega Ball of 42).
// The numbers stay in the order drawn, but for a game that other roads carry
// too (Powerball and Mega Millions: their pages and New York's open data),
// whose numbers are sorted as those roads give them, so that a draw is one
// version whichever road read it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "live/service.h"
#include "results/games.h"
#include "results/model.h"

namespace live::texas {

using results::Game;

inline constexpr std::string_view kDefaultBase = kTexasDefault;

// Where a game's file is: the games table's `texas` of its row (its folder
// under Games/ and its name without ".csv"; for a game with draws at times
// of day the name of each time's file is this name and the time: "pick3"
// and "morning", pick3morning.csv).
using File = results::TexasFiles;

// The URL of a file; `base` is a scheme and host without a trailing slash.
std::string Url(std::string_view base, const File& file, std::string_view time = {});
// The URLs of a game's files: one, or one a time of day in the game's order
// of times.
std::vector<std::string> Urls(std::string_view base, const Game& game);

struct FileRows {
  // Newest first, one a date, in the one form (results::OneForm): the date
  // ISO in both date and date_iso, the extra ball under the game's name for
  // it, the multiplier under its name ("4X"), and the time of day when the
  // file is one time's.
  std::vector<results::Draw> draws;
  std::size_t rows = 0;     // the file's lines that are not empty
  bool header = false;      // whether its first line was a header
  std::size_t skipped = 0;  // rows that do not read, or that repeat a date
};

// The draws of a file of the game, read from a file of one time of day
// (`time`, one of the game's times: "evening") or of the game's one draw a
// day (empty). A row that does not read is left out, counted and said in a
// diagnostic (the first few of them), and the reading goes on. Throws
// AnswerError when no row of the file gives a draw (an empty answer, or a
// page that is no such file).
FileRows ReadFile(std::string_view csv, const Game& game, std::string_view time = {});

// Fills the draw data of `m` from the answers to Urls(game), in their order:
// the newest draws of them all (live/shown.h), source "texas-files". Throws
// AnswerError when a file gives no draw.
void Describe(const Game& game, const std::vector<std::string_view>& files, results::Model& m);

}  // namespace live::texas
