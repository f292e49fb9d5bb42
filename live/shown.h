#pragma once
// What a screen of a game read from one of the states' own feeds shows
// (New York's open data for its own games, Texas's files): the newest draws
// the feed gave, with the note that says where they come from and what the
// feed lacks.
#include <string_view>
#include <vector>

#include "results/games.h"
#include "results/model.h"

namespace live {

// How many draws such a screen shows past its latest.
inline constexpr std::size_t kShownPast = 10;

// Fills the draw data of `m` from `draws` (newest first, in the one form):
// for a game of more than one draw a day the newest day's draws as the
// latest (Take 5's midday and evening), for any other the newest draw; then
// up to kShownPast draws before them. Source `source`, status ok, the
// service's note. Throws AnswerError when there is no draw.
void ShowNewest(const results::Game& game, std::vector<results::Draw> draws, std::string_view source,
                results::Model& m);

}  // namespace live
