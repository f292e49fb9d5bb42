#pragma once
// How often each number of a game came up in the kept draws of a range, for
// --stats and the stats pages. Past frequencies do not predict draws: every
// draw is independent of the ones before it.
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "results/games.h"

namespace archive {

inline constexpr const char* kNoPrediction =
    "Past frequencies do not predict draws: every draw is independent, and each number is as likely as any other.";

struct NumberCount {
  int number = 0;
  int count = 0;                         // times it was drawn in the range
  std::optional<std::string> last_date;  // ISO date of the latest draw holding it
  std::optional<int> draws_since;        // draws after that one in the range (0: the latest)
};

struct Stats {
  std::optional<std::string> from, to;  // the range (as given, else the draws' own)
  int draws = 0;                        // draws the figures rest on
  std::vector<NumberCount> numbers;     // the game's range, then any other number drawn
  std::vector<NumberCount> extra;       // the extra ball, the same way; empty without one
  std::vector<int> most, least;         // the most and least frequent of the game's range
  std::vector<int> extra_most, extra_least;
};

// Counts over the main draws of `game` kept in `range` (no Double Play
// draw). Throws Fault.
Stats Count(Archive& archive, const results::Game& game, const DateRange& range);

// --stats --json: {"schema": 1, "screen", "game", "from", "to", "draws",
// "numbers": [{"number", "count", "last_date", "draws_since"}...], "extra",
// "most_frequent", "least_frequent", "note"}, indented two spaces a step.
std::string StatsJson(const results::Game& game, const Stats& stats);

}  // namespace archive
