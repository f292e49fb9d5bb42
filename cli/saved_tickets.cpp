/*
 * Saves, forgets and checks tickets held in the archive. Each command takes the archive from the
 * session and ends with kExitFailed when there is none or when it throws a Fault, which is handed
 * to the session. Checking takes two passes: each distinct game's screen is opened and its draws
 * kept, then the tickets are judged from the archive alone, so the newest draws count only because
 * the screens come first. JSON is gathered in a string and written at the end, while plain text
 * goes out line by line.
 */
#include "cli/saved_tickets.h"

#include <chrono>
#include <ctime>
#include <set>

#include "app/road.h"
#include "cli/tickets.h"
#include "results/json_writer.h"
#include "tickets/draw_rules.h"
#include "tickets/kept_draws.h"
#include "tickets/my_numbers.h"
#include "tickets/saved.h"

namespace cli {
namespace {

std::string Today() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  return text;
}

// The saved ticket's own members of the JSON: label, from, to, draws.
void WriteCoverage(results::JsonWriter& w, const tickets::SavedTicket& s) {
  // A missing label, last day or draw count is written as null, so these four keys are present for
  // every ticket.
  w.Key("label").StringOrNull(s.label);
  w.Key("from").String(s.from);
  w.Key("to").StringOrNull(s.to);
  w.Key("draws");
  if (s.draws) w.Int(*s.draws);
  else w.Null();
}

// Unformatted output, so a width or fill set on the stream cannot alter the JSON.
void Write(std::ostream& out, const std::string& text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

int RunSaveTicket(const TicketFlags& o, archive::Session& session, std::ostream& out, std::ostream& err) {
  const results::Game* game = o.screen ? results::FindGame(*o.screen) : nullptr;
  if (!game) {
    err << "lottery: --save-ticket needs the game's screen\n";
    return kExitUsage;
  }
  std::string fault;
  const auto ticket = tickets::TicketOf(*game, RequestOf(o, *o.save_ticket), fault);
  if (!ticket) {
    err << "lottery: " << fault << "\n";
    return kExitUsage;
  }
  tickets::SavedTicket s;
  s.game = std::string(game->screen);
  // The text is made again from the parsed ticket, not copied from the command line; RunTickets
  // later turns the saved form back into a ticket with TicketOf.
  s.numbers = tickets::TicketText(*ticket);
  s.options = ticket->options;
  if (!o.label.empty()) {
    if (const auto why = tickets::LabelFault(o.label)) {
      err << "lottery: " << *why << "\n";
      return kExitUsage;
    }
    s.label = o.label;
  }
  // --date wins over --from and --to and makes a span of one day: --date 2025-03-04 gives from and
  // to 2025-03-04. With none of the three, the ticket starts today and has no last day.
  s.from = !o.date.empty() ? o.date : !o.from.empty() ? o.from : Today();
  if (!o.date.empty()) s.to = o.date;
  else if (!o.to.empty()) s.to = o.to;
  s.draws = o.draws;
  // A ticket that cannot have been bought for its first day is refused now.
  if (const auto why = tickets::FaultOn(*ticket, s.from)) {
    err << "lottery: " << *why << "\n";
    return kExitUsage;
  }
  // The archive is asked for only after the numbers, label and first day have passed, so a usage
  // mistake returns before this command touches it.
  archive::Archive* a = session.Get();
  if (!a) {
    // No path means the archive was turned off, which has to be told here; a fault in opening it
    // is told by the session.
    if (!session.path()) err << "lottery: --save-ticket keeps the ticket in the archive: not with --no-archive\n";
    return kExitFailed;
  }
  try {
    // Save returns the id that the output below shows and that --forget-ticket takes.
    s.id = tickets::SavedTickets(*a).Save(s);
  } catch (const archive::Fault& f) {
    session.Failed(f);
    return kExitFailed;
  }
  const std::string opts = tickets::OptionsText(*ticket);
  if (o.json) {
    std::string text;
    results::JsonWriter w(text);
    w.Object().Key("schema").Int(results::kSchema).Key("id").Int(s.id);
    tickets::WriteJson(w.Key("ticket"), *ticket);
    WriteCoverage(w, s);
    w.End();
    Write(out, text + "\n");
  } else {
    out << "Saved ticket " << s.id << ": " << game->caption << " " << s.numbers
        << (opts.empty() ? "" : " (" + opts + ")") << (s.label ? ", \"" + tickets::SafeLabel(*s.label) + "\"" : "")
        << ", " << tickets::Coverage(s) << "\n";
  }
  return kExitOk;
}

int RunForgetTicket(const TicketFlags& o, archive::Session& session, std::ostream& out, std::ostream& err) {
  archive::Archive* a = session.Get();
  if (!a) return kExitFailed;
  try {
    // An id that is not in the archive is a usage error, unlike a fault of the archive itself.
    if (!tickets::SavedTickets(*a).Forget(*o.forget_ticket)) {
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

int RunTickets(engine::Engine& engine, const TicketFlags& o, const Road& road, archive::Session& session,
               std::ostream& out, std::ostream& err) {
  archive::Archive* a = session.Get();
  if (!a) return kExitFailed;
  std::vector<tickets::SavedTicket> saved;
  try {
    saved = tickets::SavedTickets(*a).All();
  } catch (const archive::Fault& f) {
    session.Failed(f);
    return kExitFailed;
  }
  // Each game's screen once, so the newest draws are kept and checked.
  std::set<std::string> games;
  // The set drops repeats: three tickets for two games open two screens.
  for (const auto& s : saved) games.insert(s.game);
  for (const std::string& screen : games) {
    if (!results::FindGame(screen)) continue;
    if (const auto model = ScreenModel(engine, screen, road)) {
      session.Keep(tickets::Drawable(*model, app::Today()));
      // A failed screen does not end the run: its tickets are still checked against the draws the
      // archive already holds. With --new the reason is left out, so only prizes and archive
      // faults are told.
      if (model->failure && !road.quiet && !o.tickets_new)
        err << "lottery: " << model->screen << ": " << model->failure->reason << "\n";
    }
  }
  std::string json;
  results::JsonWriter w(json);
  if (o.json) w.Object().Key("schema").Int(results::kSchema).Key(o.tickets_new ? "prizes" : "tickets").Array();
  // Set once a prize has been written as JSON; it decides at the end whether --new prints
  // anything.
  bool listed = false;
  for (const tickets::SavedTicket& s : saved) {
    const results::Game* game = results::FindGame(s.game);
    std::string fault;
    const auto ticket = tickets::TicketOf(s, fault);
    // A saved ticket whose game or numbers can no longer be read is passed over without ending the
    // list.
    if (!game || !ticket) continue;
    std::vector<results::Draw> known, double_play;
    tickets::KeptDraws(session, *game, {s.from, s.to.value_or("")}, true, known, double_play);
    const std::vector<tickets::Checked> checked = tickets::CheckEach(*ticket, tickets::Covered(s, known), double_play);
    if (o.tickets_new) {
      // The prizes won, claimed as told at once: only those this run claimed
      // are printed, however many runs tell at the same time.
      std::vector<const tickets::Checked*> won;
      // keys runs parallel to won, so claimed[i] answers for won[i]. The pointers in won stay
      // valid because checked is const and outlives them.
      std::vector<tickets::SavedTickets::DrawKey> keys;
      for (const tickets::Checked& c : checked)
        if (c.won()) {
          won.push_back(&c);
          keys.emplace_back(*c.draw.date_iso, c.draw.time.value_or(""));
        }
      std::vector<bool> claimed;
      try {
        // Without a prize the archive is not asked, and claimed stays empty, so the loop below
        // does nothing.
        if (!keys.empty()) claimed = tickets::SavedTickets(*a).Claim(s.id, keys);
      } catch (const archive::Fault& f) {
        session.Failed(f);
        return kExitFailed;
      }
      for (std::size_t i = 0; i < claimed.size(); ++i) {
        if (!claimed[i]) continue;
        const tickets::Checked& c = *won[i];
        if (o.json) {
          w.Object();
          tickets::WriteFields(w, c);
          w.Key("ticket").Int(s.id).End();
          listed = true;
        } else {
          out << tickets::Who(s) << ": " << tickets::Summary(*ticket, c) << "\n";
        }
      }
      // --new prints claimed prizes only; the full listing below is for plain --tickets.
      continue;
    }
    if (o.json) {
      w.Object().Key("id").Int(s.id);
      tickets::WriteJson(w.Key("ticket"), *ticket);
      WriteCoverage(w, s);
      w.Key("checked").Array();
      for (const tickets::Checked& c : checked) tickets::WriteJson(w, c);
      // Closes the checked array, then the ticket's object.
      w.End().End();
    } else {
      const std::string opts = tickets::OptionsText(*ticket);
      out << s.id << "  " << game->caption << " " << s.numbers << (opts.empty() ? "" : " (" + opts + ")")
          << (s.label ? ", \"" + tickets::SafeLabel(*s.label) + "\"" : "") << ", " << tickets::Coverage(s) << "\n";
      if (checked.empty()) out << "    no draw it covers is known yet\n";
      for (const tickets::Checked& c : checked) out << "    " << tickets::Summary(*ticket, c) << "\n";
    }
  }
  // --new --json without a new prize prints nothing at all, and the unclosed text in json is
  // dropped. Plain --tickets --json prints its object even when no ticket is saved.
  if (o.json && !(o.tickets_new && !listed)) {
    w.End().End();
    Write(out, json + "\n");
  } else if (!o.json && !o.tickets_new && saved.empty()) {
    out << "No saved tickets (lottery --save-ticket \"NUMBERS\" SCREEN keeps one).\n";
  }
  return kExitOk;
}

}  // namespace cli
