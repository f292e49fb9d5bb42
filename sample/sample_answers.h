#pragma once
// The answers of the two data services in the sample world, made at run time
// from data/sample-site/draws.json (the draws of the sample pages, newest
// first) and, before the oldest of them, from a seeded generator following
// each game's days of the week back to its `history_from` (the same draws on
// every run and every machine). So the pages and the services tell of one
// set of draws and cannot drift apart.
//
//   /drawgamesapp/getLatestDrawGames           the latest records of every running
//       Florida game (the latest day's midday and evening of a two-draw game;
//       Pick 3's three records out of order; Cash Pop records the app does not
//       know), as the real service's records are shaped
//   /drawgamesapp/searchgames?id=ID&startDate=D-MMM-YYYY&endDate=D-MMM-YYYY
//       the game's records within the window (both days included), oldest
//       first; HTTP 400 for an endDate older than two years before the newest
//       draw of the sample world, or a window that does not read
//   /resource/<dataset>.json?$order=draw_date DESC|ASC&$limit=N&$offset=K
//       &$where=draw_date > '2026-01-01T00:00:00' (>, >=, <, <=; optional)
//       New York's rows, as many pages of them as asked
// Both Florida paths answer 401 without the header "x-partner: web".
#include <functional>
#include <optional>
#include <string>

namespace sample_server {

struct ServiceAnswer {
  int status = 200;
  std::string body;  // JSON
};

// The answer to a request for `path` (no query) whose query parameter `name`
// is `param(name)` ("" when absent) and whose "x-partner" header is
// `partner`; nothing when `path` is no service path.
std::optional<ServiceAnswer> AnswerService(const std::string& path,
                                           const std::function<std::string(const std::string&)>& param,
                                           const std::string& partner);

}  // namespace sample_server
