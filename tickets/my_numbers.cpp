/*
 * Checks saved tickets against the draws a screen shows and words the results. CheckSavedTickets
 * merges kept and shown draws into one list, and each ticket then passes through TicketOf,
 * Covered, CheckEach and Line. Lists stay newest first throughout, which both Covered and Line
 * rely on. Wins are claimed in the archive once their line is made.
 */
#include "tickets/my_numbers.h"

#include <algorithm>

#include "results/display.h"
#include "tickets/kept_draws.h"
#include "tickets/request.h"

namespace tickets {
namespace {

// `extra` merged into `known` (newest first, each draw once).
void Merge(std::vector<results::Draw>& known, const std::vector<results::Draw>& extra) {
  // On a duplicate the copy already in `known` stays and the one from `extra` is dropped.
  for (const results::Draw& d : extra)
    if (std::none_of(known.begin(), known.end(), [&](const results::Draw& k) { return SameDraw(k, d); }))
      known.push_back(d);
  results::NewestFirst(known);
}

// The line of a saved ticket on `checked` (newest first): every draw it won,
// else how the newest did.
std::string Line(const SavedTicket& saved, const Ticket& ticket, const std::vector<Checked>& checked) {
  // Once any draw won, the draws that lost go unmentioned; wins are joined with "; ", newest
  // first.
  std::string line;
  for (const Checked& c : checked)
    if (c.won()) line += (line.empty() ? "" : "; ") + Summary(ticket, c);
  if (line.empty()) {
    if (checked.empty()) return Who(saved) + ": no draw it covers is shown yet";
    line = Summary(ticket, checked.front());
  }
  return Who(saved) + ": " + line;
}

}  // namespace

std::string Who(const SavedTicket& t) {
  return "My numbers" + (t.label ? " (" + SafeLabel(*t.label) + ")" : std::string()) + " " + t.numbers;
}

std::string Coverage(const SavedTicket& t) {
  std::string s = "from " + results::ShowDate(t.from, t.from);
  if (t.to) s += " to " + results::ShowDate(*t.to, *t.to);
  if (t.draws) s += ", " + std::to_string(*t.draws) + (*t.draws == 1 ? " draw" : " draws");
  return s;
}

std::optional<Ticket> TicketOf(const SavedTicket& saved, std::string& fault) {
  const results::Game* game = results::FindGame(saved.game);
  if (!game) {
    fault = "no game named " + saved.game;
    return std::nullopt;
  }
  return ParseTicket(*game, saved.numbers, saved.options, fault);
}

// Undated draws are dropped, so later steps may dereference the date. The draw limit cuts from the
// front, where the newest are: with a limit of 2 and five draws left, the first three go and the
// two oldest stay.
std::vector<results::Draw> Covered(const SavedTicket& saved, const std::vector<results::Draw>& known) {
  std::vector<results::Draw> out;
  for (const results::Draw& d : known) {
    if (!d.date_iso || *d.date_iso < saved.from) continue;
    if (saved.to && *d.date_iso > *saved.to) continue;
    out.push_back(d);
  }
  // The first N draws from its first day on (the list is newest first).
  if (saved.draws && out.size() > static_cast<std::size_t>(*saved.draws))
    out.erase(out.begin(), out.end() - *saved.draws);
  return out;
}

std::vector<Checked> CheckEach(const Ticket& ticket, const std::vector<results::Draw>& draws,
                               const std::vector<results::Draw>& double_play) {
  std::vector<Checked> checked;
  for (const results::Draw& d : draws) {
    // Check requires a draw the ticket can have been for, so the others are skipped here. Each
    // draw must carry an ISO date.
    if (FaultOn(ticket, *d.date_iso) || AfterLastDraw(*ticket.game, *d.date_iso)) continue;
    // If several Double Play drawings share the date, the last one listed is used.
    const results::Draw* dp = nullptr;
    for (const results::Draw& p : double_play)
      if (p.date_iso == d.date_iso) dp = &p;
    checked.push_back(Check(ticket, d, dp));
  }
  return checked;
}

std::vector<TicketReport> CheckSavedTickets(const results::Model& model, archive::Session& session) {
  std::vector<TicketReport> shown;
  const results::Game* game = results::FindGame(model.screen);
  archive::Archive* a = game ? session.Get() : nullptr;
  if (!a) return shown;
  std::vector<SavedTicket> saved;
  try {
    saved = SavedTickets(*a).All(model.screen);
  } catch (const archive::Fault& f) {
    session.Failed(f);
    return shown;
  }
  if (saved.empty()) return shown;
  const std::vector<results::Draw> draws = DrawsOf(model);
  std::vector<results::Draw> known, double_play;
  // The range has no end, so kept draws that the screen leaves out are read too, with their prize
  // rows.
  if (!draws.empty()) KeptDraws(session, *game, {draws.back().date_iso.value_or(""), ""}, true, known, double_play);
  // Kept draws go in first, so where a draw is both kept and shown, the kept copy is the one
  // checked.
  Merge(known, draws);
  Merge(double_play, model.double_play);
  for (const SavedTicket& s : saved) {
    std::string fault;
    const auto ticket = TicketOf(s, fault);
    // A ticket that no longer reads is passed over without a report, and its fault text is not
    // used.
    if (!ticket) continue;
    // Of the draws it covers, those the screen shows.
    std::vector<results::Draw> covered = Covered(s, known);
    // This must follow Covered, so that unshown draws still count towards the ticket's limit. With
    // draws 3, 2 and 1 known, 2 not shown and a limit of 2, Covered keeps 2 and 1, and only 1 is
    // checked; filtering first would wrongly let 3 in.
    std::erase_if(covered, [&](const results::Draw& d) {
      return std::none_of(draws.begin(), draws.end(), [&](const results::Draw& k) { return SameDraw(k, d); });
    });
    TicketReport t;
    t.checked = CheckEach(*ticket, covered, double_play);
    t.line = Line(s, *ticket, t.checked);
    std::vector<SavedTickets::DrawKey> won;
    // A draw without a time is keyed with an empty one.
    for (const Checked& c : t.checked)
      if (c.won()) won.emplace_back(*c.draw.date_iso, c.draw.time.value_or(""));
    if (!won.empty()) {
      try {
        SavedTickets(*a).Claim(s.id, won);
      } catch (const archive::Fault& f) {
        // A failed claim does not withhold the report, and the remaining tickets are still
        // checked.
        session.Failed(f);
      }
    }
    shown.push_back(std::move(t));
  }
  return shown;
}

}  // namespace tickets
