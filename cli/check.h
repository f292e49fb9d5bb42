#pragma once
// lottery --check: every game screen (or those named) at once, one row each.
//
// Each screen runs in a child process of this program (headless, JSON), all
// of them side by side; a child gets the check's --timeout (by default long
// enough for its downloads at --http-timeout) and is killed a little after it,
// so a hung child cannot hold the check.
//
// A screen is read by the roads --source gives: pages, live (every data
// service of the game, results::Game::services()), one service named, or
// (auto) the pages and every service, each in a child of its own (a
// service's child runs with --source SERVICE). The table has one row per
// screen and road: screen (on its first road), status word, seconds,
// source, reason; under them, with --verbose, the children's diagnostics;
// last, a summary line. Each road after the first is compared with the
// nearest road before it that answered (results::Disagreements): a draw
// they give with other numbers or extra balls makes a row of its own,
// status "roads disagree". A screen is ok when one of its roads is (what
// `--source auto` would show) and its roads do not disagree; under auto, a
// screen whose pages failed while the service stood in is ok, and its rows
// say so. --quiet prints the first road (or the disagreement) of each screen
// that is not ok or whose service stood in, and nothing when all are ok on
// their pages. --json prints an array of the screens' results
// models instead, one a screen (with auto, the model `--source auto` would
// give, combined by app::Combine, with a `disagreements` list where the roads
// disagree: {pages, service} for a service and the pages, {compared_with,
// service} for a service and one before it, each service's draw with its
// source; and a `disputed` list of {archive: [draws], read: draw} where this
// check read a draw with other numbers than the archive held).
//
// Exit status: 0 when every screen is ok, 1 otherwise, 2 for bad usage (a
// name that is not a game screen).
#include <ostream>
#include <string>
#include <vector>

#include "app/child_run.h"
#include "archive/archive.h"
#include "cli/options.h"
#include "results/model.h"

namespace cli {

// `archive` (none with --no-archive) is the one the children keep their draws
// in: a draw this check read with other numbers than it held is a row of its
// own, status "disputed", and makes the exit status 1, as roads that disagree
// do; the disputes kept from before are listed under the table.
int RunCheck(const CheckRun& options, const app::ChildSettings& settings, archive::Session* archive, std::ostream& out,
             std::ostream& err);

// The status word of a results model: "ok", "page changed", "HTTP 404",
// "cannot connect", "timed out" (also for a screen still loading when its
// time ran out), ...
std::string CheckStatus(const results::Model& results);

}  // namespace cli
