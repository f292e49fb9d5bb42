#include "tickets/kept_draws.h"

#include "tickets/printed_check.h"

namespace tickets {

archive::DateRange RangeOf(const DrawChoice& c) {
  return {c.date.empty() ? c.from : c.date, c.date.empty() ? c.to : c.date};
}

void KeptDraws(archive::Session& session, const results::Game& game, const archive::DateRange& range, bool prizes,
               std::vector<results::Draw>& main, std::vector<results::Draw>& double_play) {
  archive::Archive* a = session.Get();
  if (!a) return;
  const std::size_t main_before = main.size(), double_play_before = double_play.size();
  try {
    a->Draws(game, range, prizes, main, double_play);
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
    return a->Holds(game, range, double_play);
  } catch (const archive::Fault& f) {
    session.Failed(f);
    return false;
  }
}

std::optional<int> CheckKeptDraws(const Ticket& ticket, const DrawChoice& choice, archive::Session& session,
                                  bool json, std::ostream& out, std::ostream& err) {
  if ((choice.date.empty() && choice.to.empty()) || ticket.options.double_play) return std::nullopt;
  const results::Game& game = *ticket.game;
  const bool held = !choice.date.empty() ? HoldsKept(session, game, RangeOf(choice), false)
                                         : HoldsKept(session, game, {choice.to, ""}, true);
  archive::Archive* a = session.Get();
  if (!held || !a) return std::nullopt;
  // Pick prizes are all the rules' own: their prize rows are not read.
  const bool prizes = game.kind != results::Kind::Daily;
  PrintedCheck check(ticket, choice, {}, json);
  try {
    const std::size_t keep = KeptOf(choice);
    std::size_t kept = 0;
    a->EachDraw(game, RangeOf(choice), prizes, [&](results::Draw& d) {
      if (d.variant == results::kDoublePlay || !Picked(d, choice) || AfterLastDraw(game, *d.date_iso)) return true;
      if (kept == keep) return false;
      ++kept;
      return check.Add(std::move(d));
    });
  } catch (const archive::Fault& f) {
    session.Failed(f);
    return std::nullopt;
  }
  return check.Finish(out, err);
}

}  // namespace tickets
