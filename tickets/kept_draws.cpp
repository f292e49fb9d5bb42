/*
 * Reads kept draws through the archive session, either into a caller's lists or straight into a
 * printed check. An archive fault is handed to the session and never leaves these functions, so
 * callers see only an empty or negative result. CheckKeptDraws first asks HoldsKept whether the
 * archive reaches far enough, then collects the chosen draws and prints them in one go.
 */
#include "tickets/kept_draws.h"

#include "tickets/printed_check.h"

namespace tickets {

archive::DateRange RangeOf(const DrawChoice& c) {
  // A single day becomes a range that starts and ends on it; otherwise the span's own ends are
  // used, either of which may be empty.
  return {c.date.empty() ? c.from : c.date, c.date.empty() ? c.to : c.date};
}

void KeptDraws(archive::Session& session, const results::Game& game, const archive::DateRange& range, bool prizes,
               std::vector<results::Draw>& main, std::vector<results::Draw>& double_play) {
  archive::Archive* a = session.Get();
  if (!a) return;
  // The sizes on entry mark where to cut back after a fault, so draws the caller already had
  // survive.
  const std::size_t main_before = main.size(), double_play_before = double_play.size();
  try {
    a->EachKept(archive::Selection(game, range, prizes ? archive::Prizes::Rows : archive::Prizes::None),
                [&](const archive::Kept& k) {
                  (k.variant == results::kDoublePlay ? double_play : main).push_back(k.draw);
                  return true;
                });
  } catch (const archive::Fault& f) {
    main.resize(main_before);
    double_play.resize(double_play_before);
    session.Failed(f);
  }
}

bool HoldsKept(archive::Session& session, const results::Game& game, const archive::DateRange& range,
               bool double_play) {
  archive::Archive* a = session.Get();
  if (!a) return false;
  try {
    // Whether a draw (a main draw, unless `double_play`) is kept in `range`.
    bool held = false;
    archive::Selection which(game, range, archive::Prizes::None);
    if (!double_play) which.MainDraws();
    // One draw answers the question: the comma expression sets `held`, then returns false to end
    // the read.
    a->EachKept(which.Page(0, 1), [&](const archive::Kept&) { return held = true, false; });
    return held;
  } catch (const archive::Fault& f) {
    session.Failed(f);
    return false;
  }
}

std::optional<int> CheckKeptDraws(const Ticket& ticket, const DrawChoice& choice, archive::Session& session, bool json,
                                  std::ostream& out, std::ostream& err) {
  if ((choice.date.empty() && choice.to.empty()) || ticket.options.double_play) return std::nullopt;
  const results::Game& game = *ticket.game;
  // For a span, a draw on or after its last day shows that the archive reaches its end; a Double
  // Play draw counts as proof too.
  const bool held = !choice.date.empty() ? HoldsKept(session, game, RangeOf(choice), false)
                                         : HoldsKept(session, game, {choice.to, ""}, true);
  archive::Archive* a = session.Get();
  if (!held || !a) return std::nullopt;
  // Pick prizes are all the rules' own: their prize rows are not read.
  const bool prizes = game.kind != results::Kind::Daily;
  std::vector<results::Draw> draws;
  try {
    const std::size_t keep = KeptOf(choice);
    std::size_t kept = 0;
    a->EachKept(archive::Selection(game, RangeOf(choice), prizes ? archive::Prizes::Rows : archive::Prizes::None),
                [&](const archive::Kept& k) {
                  const results::Draw& d = k.draw;
                  // Passed-over draws do not use up the quota. With `keep` at 2, the third draw
                  // that qualifies ends the read.
                  if (k.variant == results::kDoublePlay || !Picked(d, choice) || AfterLastDraw(game, *d.date_iso))
                    return true;
                  if (kept == keep) return false;
                  ++kept;
                  draws.push_back(d);
                  return true;
                });
  } catch (const archive::Fault& f) {
    // Nothing has been printed yet, so the caller can still fall back to the screen.
    session.Failed(f);
    return std::nullopt;
  }
  return PrintCheck(ticket, choice, std::move(draws), {}, json, out, err);
}

}  // namespace tickets
