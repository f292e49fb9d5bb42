/*
 * Keeps players' tickets in the archive and checks them against draws. RunSaveTicket parses and
 * stores a ticket, and TicketOf reads it back through the same parser. CheckSavedTickets serves a
 * screen that is already open, while RunTickets opens the screen of each saved game, keeps its
 * draws and then checks from the archive. Both narrow the draws with Covered, check each one with
 * its Double Play draw, and share the archive's record of told prizes. Archive faults are handed
 * to the session instead of leaving these functions.
 */
#include "frontends/saved_tickets.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <set>

#include "frontends/tickets.h"
#include "results/display.h"

namespace frontends {
namespace {

// The local calendar day, not the UTC one, in the ISO form that draw dates are compared in.
std::string Today() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  return text;
}

std::string Who(const archive::SavedTicket& t) {
  return "My numbers" + (t.label ? " (" + *t.label + ")" : std::string()) + " " + t.numbers;
}

std::string Coverage(const archive::SavedTicket& t) {
  std::string s = "from " + results::ShowDate(t.from, t.from);
  if (t.to) s += " to " + results::ShowDate(*t.to, *t.to);
  if (t.draws) s += ", " + std::to_string(*t.draws) + (*t.draws == 1 ? " draw" : " draws");
  return s;
}

// Part of the key under which a prize is marked told, so two draws of one day with different times
// are told separately. Marking and asking must both use it.
std::string TimeKey(const results::Draw& d) { return d.time.value_or(""); }

// The archive's draws of a game (main draws and Double Play draws apart),
// newest first.
void Kept(archive::Session& session, const results::Game& game, const archive::DateRange& range,
          std::vector<results::Draw>& main, std::vector<results::Draw>& double_play) {
  // With no archive, or after a fault, the two lists stay as they are, and the caller goes on with
  // what it has.
  archive::Archive* a = session.Get();
  if (!a) return;
  try {
    for (archive::Kept& k : a->ReadKept(archive::Selection(game, range)))
      (k.variant == "double-play" ? double_play : main).push_back(std::move(k.draw));
  } catch (const archive::Fault& f) {
    session.Failed(f);
  }
}

// `extra` merged into `known` (newest first, each draw once).
void Merge(std::vector<results::Draw>& known, const std::vector<results::Draw>& extra) {
  // A draw is identified by its date and time together, and two draws without a time count as
  // equal. On a match the entry already in `known` stays and the one from `extra` is dropped, so
  // the order of the arguments decides which copy is used.
  for (const results::Draw& d : extra)
    if (std::none_of(known.begin(), known.end(),
                     [&](const results::Draw& k) { return k.date_iso == d.date_iso && k.time == d.time; }))
      known.push_back(d);
  results::NewestFirst(known);
}

// The line of a saved ticket on `checked` (newest first): every draw it won,
// else how the newest did.
std::string Line(const archive::SavedTicket& saved, const results::Ticket& ticket,
                 const std::vector<results::Checked>& checked) {
  std::string line;
  // Winning draws are joined with "; ". With no win, the first entry speaks for the ticket, which
  // is the newest because `checked` keeps the order of the draws.
  for (const results::Checked& c : checked)
    if (c.won()) line += (line.empty() ? "" : "; ") + results::Summary(ticket, c);
  if (line.empty()) {
    if (checked.empty()) return Who(saved) + ": no draw it covers is shown yet";
    line = results::Summary(ticket, checked.front());
  }
  return Who(saved) + ": " + line;
}

}  // namespace

std::optional<results::Ticket> TicketOf(const archive::SavedTicket& saved, std::string& fault) {
  // The game is looked up first because the parser needs it to read the numbers and options.
  // Either failure gives null with the reason in `fault`.
  const results::Game* game = results::FindGame(saved.game);
  if (!game) {
    fault = "no game named " + saved.game;
    return std::nullopt;
  }
  return results::ParseTicket(*game, saved.numbers, results::OptionsFromJson(saved.options), fault);
}

std::vector<results::Draw> Covered(const archive::SavedTicket& saved, const std::vector<results::Draw>& known) {
  std::vector<results::Draw> out;
  for (const results::Draw& d : known) {
    // ISO dates sort as text, so plain string comparison gives date order; both ends are
    // inclusive. Draws without a date are dropped here, which is why callers can dereference
    // date_iso on the result.
    if (!d.date_iso || *d.date_iso < saved.from) continue;
    if (saved.to && *d.date_iso > *saved.to) continue;
    out.push_back(d);
  }
  // The first N draws from its first day on (the list is newest first).
  if (saved.draws && out.size() > static_cast<std::size_t>(*saved.draws))
    out.erase(out.begin(), out.end() - *saved.draws);
  // With five draws left and a ticket for 2, the erase removes the three at the front and leaves
  // the two oldest, still newest first.
  return out;
}

std::vector<results::TicketReport> CheckSavedTickets(const results::Model& model, archive::Session& session) {
  std::vector<results::TicketReport> shown;
  const results::Game* game = results::FindGame(model.screen);
  // A model whose screen is not a known game never touches the archive.
  archive::Archive* a = game ? session.Get() : nullptr;
  if (!a) return shown;
  std::vector<archive::SavedTicket> saved;
  try {
    saved = archive::Tickets(*a).All(model.screen);
  } catch (const archive::Fault& f) {
    session.Failed(f);
    return shown;
  }
  if (saved.empty()) return shown;
  const std::vector<results::Draw> draws = DrawsOf(model);
  std::vector<results::Draw> known, double_play;
  // The list is newest first, so its last draw gives the oldest date on the screen, and the
  // archive is read from that day on with no upper end.
  if (!draws.empty()) Kept(session, *game, {draws.back().date_iso.value_or(""), ""}, known, double_play);
  // Archive draws go in first, so Merge keeps the archive's copy where the screen shows the same
  // draw.
  Merge(known, draws);
  Merge(double_play, model.double_play);
  for (const archive::SavedTicket& s : saved) {
    std::string fault;
    const auto ticket = TicketOf(s, fault);
    // A ticket that no longer parses gets no report, and its reason is not shown.
    if (!ticket) continue;
    results::TicketReport t;
    // Of the draws it covers, those the screen shows.
    for (const results::Draw& d : Covered(s, known)) {
      // `known` can also hold draws that only the archive has; these are left out of the report.
      if (std::none_of(draws.begin(), draws.end(),
                       [&](const results::Draw& k) { return k.date_iso == d.date_iso && k.time == d.time; }))
        continue;
      // A non-empty text means the ticket could not have been played on that day, so the draw is
      // not checked.
      if (!results::FaultOn(*ticket, *d.date_iso).empty()) continue;
      // Double Play draws are matched by date alone. The pointer goes into `double_play`, which
      // must not change while it is in use, and stays null when that day has none.
      const results::Draw* dp = nullptr;
      for (const results::Draw& p : double_play)
        if (p.date_iso == d.date_iso) dp = &p;
      t.checked.push_back(results::Check(*ticket, d, dp));
    }
    t.line = Line(s, *ticket, t.checked);
    try {
      archive::Tickets store(*a);
      // Only wins are marked, under ticket id, date and time key. If marking fails, the session is
      // told and the report is still returned.
      for (const results::Checked& c : t.checked)
        if (c.won()) store.MarkTold(s.id, *c.draw.date_iso, TimeKey(c.draw));
    } catch (const archive::Fault& f) {
      session.Failed(f);
    }
    shown.push_back(std::move(t));
  }
  return shown;
}

int RunSaveTicket(const Options& o, archive::Session& session, std::ostream& out, std::ostream& err) {
  const results::Game* game = o.screen ? results::FindGame(*o.screen) : nullptr;
  if (!game) {
    err << "lottery: --save-ticket needs the game's screen\n";
    return kExitUsage;
  }
  std::string fault;
  const auto options = TicketOptionsOf(o, fault);
  // The numbers are parsed only when the options could be read, so `fault` holds the reason of
  // whichever step failed.
  const auto ticket = options ? results::ParseTicket(*game, *o.save_ticket, *options, fault) : std::nullopt;
  if (!ticket) {
    err << "lottery: " << fault << "\n";
    return kExitUsage;
  }
  archive::SavedTicket s;
  s.game = std::string(game->screen);
  // What is stored is the text made from the parsed ticket, not what was typed. TicketOf has to
  // parse it again later, so TicketText must give a form that ParseTicket accepts.
  s.numbers = results::TicketText(*ticket);
  s.options = results::ToJson(ticket->options);
  if (!o.label.empty()) s.label = o.label;
  // --date wins over --from, and today is the fallback. With --date 2026-12-19 both ends become
  // that day and --to is ignored; without --date or --to the ticket has no last day.
  s.from = !o.date.empty() ? o.date : !o.from.empty() ? o.from : Today();
  if (!o.date.empty()) s.to = o.date;
  else if (!o.to.empty()) s.to = o.to;
  s.draws = o.draws;
  // A ticket that cannot have been bought for its first day is refused now.
  if (const std::string why = results::FaultOn(*ticket, s.from); !why.empty()) {
    err << "lottery: " << why << "\n";
    return kExitUsage;
  }
  archive::Archive* a = session.Get();
  if (!a) {
    // A session without a path means the archive was turned off, which gets its own message here;
    // other reasons for a missing archive only give the exit status.
    if (!session.path()) err << "lottery: --save-ticket keeps the ticket in the archive: not with --no-archive\n";
    return kExitFailed;
  }
  try {
    // The archive assigns the id, which is what --forget-ticket takes, so both outputs below show
    // it.
    s.id = archive::Tickets(*a).Save(s);
  } catch (const archive::Fault& f) {
    session.Failed(f);
    return kExitFailed;
  }
  const std::string opts = results::OptionsText(*ticket);
  if (o.json) {
    nlohmann::ordered_json j;
    j["schema"] = results::kSchema;
    j["id"] = s.id;
    j["ticket"] = results::ToJson(*ticket);
    // Absent values are written as null, so the keys are the same for every ticket.
    j["label"] = s.label ? nlohmann::ordered_json(*s.label) : nlohmann::ordered_json(nullptr);
    j["from"] = s.from;
    j["to"] = s.to ? nlohmann::ordered_json(*s.to) : nlohmann::ordered_json(nullptr);
    j["draws"] = s.draws ? nlohmann::ordered_json(*s.draws) : nlohmann::ordered_json(nullptr);
    out << j.dump(2) << "\n";
  } else {
    out << "Saved ticket " << s.id << ": " << game->caption << " " << s.numbers
        << (opts.empty() ? "" : " (" + opts + ")") << (s.label ? ", \"" + *s.label + "\"" : "") << ", "
        << Coverage(s) << "\n";
  }
  return kExitOk;
}

int RunForgetTicket(const Options& o, archive::Session& session, std::ostream& out, std::ostream& err) {
  archive::Archive* a = session.Get();
  if (!a) return kExitFailed;
  try {
    // Forget returns false for an id that is not stored, which counts as bad usage and not as a
    // failed archive.
    if (!archive::Tickets(*a).Forget(*o.forget_ticket)) {
      err << "lottery: no saved ticket " << *o.forget_ticket << " (lottery --tickets lists them)\n";
      return kExitUsage;
    }
  } catch (const archive::Fault& f) {
    session.Failed(f);
    return kExitFailed;
  }
  out << "Forgot ticket " << *o.forget_ticket << "\n";
  return kExitOk;
}

int RunTickets(engine::Engine& engine, const Options& o, const Road& road, archive::Session& session,
               std::ostream& out, std::ostream& err) {
  archive::Archive* a = session.Get();
  if (!a) return kExitFailed;
  std::vector<archive::SavedTicket> saved;
  try {
    saved = archive::Tickets(*a).All();
  } catch (const archive::Fault& f) {
    session.Failed(f);
    return kExitFailed;
  }
  // Each game's screen once, so the newest draws are kept and checked.
  std::set<std::string> games;
  // The set removes repeats: three tickets for one game open its screen once.
  for (const auto& s : saved) games.insert(s.game);
  for (const std::string& screen : games) {
    if (!results::FindGame(screen)) continue;
    if (const auto model = ScreenModel(engine, screen, road)) {
      // Must come before the checks below, which read draws from the archive alone; a draw that is
      // not kept here would be missed.
      session.Keep(*model);
      // A failed screen does not end the run, since its tickets can still be checked against draws
      // kept earlier.
      if (model->failure && !road.quiet && !o.tickets_new)
        err << "lottery: " << model->screen << ": " << model->failure->reason << "\n";
    }
  }
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const archive::SavedTicket& s : saved) {
    const results::Game* game = results::FindGame(s.game);
    std::string fault;
    const auto ticket = TicketOf(s, fault);
    if (!game || !ticket) continue;
    std::vector<results::Draw> known, double_play;
    // The range is the ticket's own, from its first day to its last, or open-ended when it has
    // none.
    Kept(session, *game, {s.from, s.to.value_or("")}, known, double_play);
    std::vector<results::Checked> checked;
    for (const results::Draw& d : Covered(s, known)) {
      if (!results::FaultOn(*ticket, *d.date_iso).empty()) continue;
      const results::Draw* dp = nullptr;
      for (const results::Draw& p : double_play)
        if (p.date_iso == d.date_iso) dp = &p;
      checked.push_back(results::Check(*ticket, d, dp));
    }
    if (o.tickets_new) {
      archive::Tickets store(*a);
      for (const results::Checked& c : checked) {
        if (!c.won()) continue;
        try {
          // Prizes already told are skipped, whether by an earlier --new or by CheckSavedTickets
          // on the game's screen. New ones are marked at once, so a second run does not repeat
          // them.
          if (store.Told(s.id, *c.draw.date_iso, TimeKey(c.draw))) continue;
          store.MarkTold(s.id, *c.draw.date_iso, TimeKey(c.draw));
        } catch (const archive::Fault& f) {
          session.Failed(f);
          return kExitFailed;
        }
        if (o.json) {
          nlohmann::ordered_json j = results::ToJson(c);
          j["ticket"] = s.id;
          list.push_back(std::move(j));
        } else {
          out << Who(s) << ": " << results::Summary(*ticket, c) << "\n";
        }
      }
      // With --new, only prizes are given, so the ticket's own listing below is passed over.
      continue;
    }
    if (o.json) {
      nlohmann::ordered_json j;
      j["id"] = s.id;
      j["ticket"] = results::ToJson(*ticket);
      j["label"] = s.label ? nlohmann::ordered_json(*s.label) : nlohmann::ordered_json(nullptr);
      j["from"] = s.from;
      j["to"] = s.to ? nlohmann::ordered_json(*s.to) : nlohmann::ordered_json(nullptr);
      j["draws"] = s.draws ? nlohmann::ordered_json(*s.draws) : nlohmann::ordered_json(nullptr);
      auto& checks = j["checked"] = nlohmann::ordered_json::array();
      for (const results::Checked& c : checked) checks.push_back(results::ToJson(c));
      list.push_back(std::move(j));
    } else {
      const std::string opts = results::OptionsText(*ticket);
      out << s.id << "  " << game->caption << " " << s.numbers << (opts.empty() ? "" : " (" + opts + ")")
          << (s.label ? ", \"" + *s.label + "\"" : "") << ", " << Coverage(s) << "\n";
      if (checked.empty()) out << "    no draw it covers is known yet\n";
      for (const results::Checked& c : checked) out << "    " << results::Summary(*ticket, c) << "\n";
    }
  }
  // --new with --json writes nothing at all when there is no new prize, while --tickets with
  // --json always writes its document, even with an empty list.
  if (o.json && !(o.tickets_new && list.empty())) {
    nlohmann::ordered_json j;
    j["schema"] = results::kSchema;
    j[o.tickets_new ? "prizes" : "tickets"] = std::move(list);
    out << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  } else if (!o.json && !o.tickets_new && saved.empty()) {
    out << "No saved tickets (lottery --save-ticket \"NUMBERS\" SCREEN keeps one).\n";
  }
  return kExitOk;
}

}  // namespace frontends
