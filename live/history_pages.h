#pragma once
// The services' whole history, a page or a window at a time, for --sync:
//   New York's open data   GET /resource/<dataset>.json?$order=draw_date ASC
//                          &$limit=N&$offset=K (a stable order, so pages
//                          never skip or repeat a row; an empty page ends it)
//   Florida's service      GET /drawgamesapp/searchgames?id=ID&startDate=..
//                          &endDate=.. in windows going back from today; it
//                          answers HTTP 400 for an endDate past its limit
//                          (about two years back): the end of its history.
// The answers are read by the clients' own parsers (ny::ParseRows,
// florida::ParseRecords).
#include <string>
#include <string_view>
#include <vector>

#include "engine/date.h"
#include "results/games.h"
#include "results/model.h"

namespace live::history {

inline constexpr std::size_t kNyPageRows = 1000;
inline constexpr int kFloridaWindowDays = 180;

// A page of a New York data set; `since` (ISO, may be empty) keeps only the
// draws from that day on.
std::string NyPageUrl(const std::string& base, const results::Game& game, std::size_t offset,
                      std::string_view since = {}, std::size_t rows = kNyPageRows);
// A page read once: its draws in the page's order, oldest first (none for
// the empty page past the end; rows of one date that differ are each there),
// and how many rows it holds (the offset moves on by this many; fewer than
// were asked for: the last page). Throws AnswerError when it does not read.
// `skipped`: its rows that hold a draw of the game that does not read.
struct NyPageRead {
  std::vector<results::Draw> draws;
  std::size_t rows = 0;
  std::size_t skipped = 0;
};
NyPageRead NyPage(std::string_view answer, const results::Game& game);

// The window ending `end`, `days` long, both days included.
struct Window {
  engine::DateTime from, to;
};
Window FloridaWindow(const engine::DateTime& end, int days = kFloridaWindowDays);
// The search of a window; with `double_play`, of the game's Double Play
// records (the games table's florida_api.double_play_id).
std::string FloridaWindowUrl(const std::string& base, const results::Game& game, const Window& window,
                             bool double_play = false);
// The draws of `game` in a window's answer, newest first (the prize rows
// kept), a record repeated as it was once, records of one draw that differ
// each; its Double Play records as draws of that variant. Throws
// AnswerError when it does not read.
std::vector<results::Draw> FloridaDraws(std::string_view answer, const results::Game& game);

// Whether two draws of one key are the same version: the same numbers, extra
// ball and multiplier.
bool SameVersion(const results::Draw& a, const results::Draw& b);

}  // namespace live::history
