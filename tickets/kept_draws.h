#pragma once
// What the ticket check reads of the archive: every read of kept draws the
// tickets make goes through here.
#include <optional>
#include <ostream>
#include <vector>

#include "archive/archive.h"
#include "results/model.h"
#include "tickets/request.h"
#include "tickets/ticket.h"

namespace tickets {

// The kept draws of `game` in `range`, newest first: the main draws appended
// to `main`, the Double Play draws to `double_play`. Without `prizes` the
// prize rows are not read. A fault is the session's (reported once); nothing
// of a read that failed midway is given.
void KeptDraws(archive::Session& session, const results::Game& game, const archive::DateRange& range, bool prizes,
               std::vector<results::Draw>& main, std::vector<results::Draw>& double_play);

// Whether the archive holds a draw of `game` in `range` (a Double Play draw
// too, with `double_play`); false after a fault.
bool HoldsKept(archive::Session& session, const results::Game& game, const archive::DateRange& range, bool double_play);

// The ticket checked against the archive's draws as they are read, when the
// archive holds what was asked (the day, or a draw on or after the last day
// of a span, so that no screen is opened) and the ticket plays no Double
// Play (whose drawings would have to be read first): the exit status, the
// check printed. Nothing, and nothing written, when the screen is to be
// opened or the archive failed.
std::optional<int> CheckKeptDraws(const Ticket& ticket, const DrawChoice& choice, archive::Session& session, bool json,
                                  std::ostream& out, std::ostream& err);

// The range of days `choice` asks for.
archive::DateRange RangeOf(const DrawChoice& choice);

}  // namespace tickets
