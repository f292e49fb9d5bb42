#pragma once
// What the terminal shows of a game screen from the archive: under the
// screen's own past draws, the archive's older draws of its game, and on a
// key, a text bar chart of how often each number came up in the kept draws.
#include <cstddef>
#include <optional>
#include <vector>

#include "archive/archive.h"
#include "archive/stats.h"
#include "results/games.h"
#include "results/model.h"
#include "terminal/text.h"
#include "terminal/views.h"

namespace terminal {

inline constexpr std::size_t kOlderDraws = 50;

// The kept draws of the model's game older than the oldest it shows, newest
// first, at most `limit`. Nothing without an archive or on its fault (the
// session tells the fault once).
std::vector<results::Draw> OlderDraws(archive::Session& session, const results::Model& m,
                                      std::size_t limit = kOlderDraws);
// The counts over every kept draw of the model's game; nothing without an
// archive or on its fault.
std::optional<archive::Stats> GameStats(archive::Session& session, const results::Model& m);

// The older draws under a heading, appended to `out`; nothing when there are none.
void AddOlderDraws(std::vector<Line>& out, const results::Model& m, const std::vector<results::Draw>& older, int cols,
                   Look look = {});

// The frequency chart of a game: the count of draws it rests on, that past
// frequencies do not predict draws, a bar a number (and the extra ball's
// apart). Null stats: the archive could not be read.
std::vector<Line> StatsView(const results::Game& game, const std::optional<archive::Stats>& stats, int cols,
                            Look look = {});

}  // namespace terminal
