/*
 * Turns the query string of a game page into the HTML of a ticket check, and renders saved tickets
 * in the same style. ParseQuery decodes the string into a map; TicketForm writes its values back
 * into the form, and TicketSection builds a ticket from them and checks it against each draw of
 * the model. Saved tickets take no query: SavedTickets gathers the reports and SavedTicketsSection
 * renders them later. Nothing is kept between calls, and text from the query or the model passes
 * through EscapeHtml on its way into the page.
 */
#include "web/ticket_page.h"

#include <cctype>

#include <algorithm>

#include <iostream>

#include "results/display.h"
#include "results/games.h"
#include "tickets/check.h"
#include "tickets/my_numbers.h"
#include "tickets/prize_rules.h"
#include "tickets/request.h"
#include "web/pages.h"

namespace web {
namespace {

// A missing key and an empty value both give "", so callers that must tell them apart look in the
// map itself, as AsksTicket does.
std::string Param(const Query& q, const char* key) {
  const auto it = q.find(key);
  return it == q.end() ? "" : it->second;
}
// A checkbox that is not ticked is left out of a submitted form, so a missing key means off. An
// empty value or "0" is off too; other values count as on, not just the "1" that Box sends.
bool On(const Query& q, const char* key) {
  const std::string v = Param(q, key);
  return !v.empty() && v != "0";
}

// The options a game's tickets could ever carry, for the form.
struct Offered {
  bool multiplier = false, power_play = false, megaplier = false, xtra = false, double_play = false, combo = false;
};
// Joins the options of all the game's eras: one that a single era had is enough to put its box on
// the form. Whether the ticket fits a particular draw is settled later, by FaultOn in
// TicketSection.
Offered OfferedBy(const results::Game& game) {
  Offered o;
  for (const tickets::Era& e : tickets::Eras(game)) {
    o.multiplier = o.multiplier || e.multiplier == tickets::MultiplierKind::Printed;
    o.power_play = o.power_play || e.option == "--power-play";
    o.megaplier = o.megaplier || e.option == "--megaplier";
    o.xtra = o.xtra || e.option == "--xtra";
    o.double_play = o.double_play || !e.double_play.empty();
    o.combo = o.combo || e.combo;
  }
  return o;
}

std::string Box(const Query& q, const char* key, const char* label) {
  return std::string("<label class=\"option\"><input type=\"checkbox\" name=\"") + key + "\" value=\"1\"" +
         (On(q, key) ? " checked" : "") + "> " + label + "</label>";
}

// Marks the option equal to the sent value as selected. A missing key reads as "" and so selects
// an entry whose value is "", such as "not given"; a value that is not in the list selects none,
// and the browser falls back to its first entry.
std::string Choice(const Query& q, const char* key, const char* label,
                   const std::vector<std::pair<std::string, std::string>>& values) {
  const std::string chosen = Param(q, key);
  std::string h = std::string("<label class=\"option\">") + label + " <select name=\"" + key + "\">";
  for (const auto& [value, text] : values)
    h += "<option value=\"" + EscapeHtml(value) + "\"" + (value == chosen ? " selected" : "") + ">" + EscapeHtml(text) +
         "</option>";
  return h + "</select></label>";
}

// The draw's balls, those the ticket matched marked.
std::string Balls(const results::Draw& d, const std::vector<std::string>& matched, bool extra_hit) {
  // A copy to use up: each match marks one ball and is then removed. With "4" matched once and a
  // draw of 4 4 7, only the first 4 is marked.
  std::vector<std::string> left = matched;
  std::string h = "<ul class=\"balls small\">";
  for (const auto& n : d.numbers) {
    const auto it = std::find_if(left.begin(), left.end(), [&](const std::string& m) {
      // The draw may write a number with a leading zero that the match lacks: "07" is also hit by
      // "7". A lone "0" has size 1 and is compared only as it is.
      return m == n || (n.size() > 1 && n[0] == '0' && m == n.substr(1));
    });
    const bool hit = it != left.end();
    if (hit) left.erase(it);
    // The hit text closes the class attribute and opens a title, whose closing quote is the one
    // both cases share.
    h += std::string("<li class=\"ball") + (hit ? " hit\" title=\"matched" : "") + "\">" + EscapeHtml(n) + "</li>";
  }
  if (d.bonus)
    h += std::string("<li class=\"ball extra") + (extra_hit ? " hit" : "") + "\" title=\"" + EscapeHtml(d.bonus->name) +
         "\"><span class=\"name\">" + EscapeHtml(d.bonus->name) + "</span> " + EscapeHtml(d.bonus->value) + "</li>";
  if (d.multiplier)
    h += "<li class=\"multiplier\">" + EscapeHtml(d.multiplier->name) + " " + EscapeHtml(d.multiplier->value) + "</li>";
  return h + "</ul>";
}

}  // namespace

Query ParseQuery(std::string_view raw) {
  const auto decode = [](std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      // Gives -1 for a character that is no hex digit, so a "%" without two digits after it is
      // kept as it stands: "50%" stays "50%".
      const auto hex = [](char h) {
        return h >= '0' && h <= '9'   ? h - '0'
               : h >= 'a' && h <= 'f' ? h - 'a' + 10
               : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                      : -1;
      };
      if (c == '+') {
        out += ' ';
      } else if (c == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
        // "%2B" gives 2 * 16 + 11 = 43, a plus sign. It is added as a byte and not read again, so
        // it does not turn into a space.
        out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
        i += 2;
      } else {
        out += c;
      }
    }
    return out;
  };
  Query q;
  while (!raw.empty()) {
    const std::size_t amp = raw.find('&');
    const std::string_view pair = raw.substr(0, amp);
    // The pair is split before it is decoded, so an encoded "&" or "=" stays inside its key or
    // value. Without "=", substr(0, npos) takes the whole pair as the key and the value is empty:
    // "combo&play=box" gives combo "" and play "box".
    const std::size_t eq = pair.find('=');
    if (!pair.empty())
      q.emplace(decode(pair.substr(0, eq)), eq == std::string_view::npos ? "" : decode(pair.substr(eq + 1)));
    if (amp == std::string_view::npos) break;
    raw.remove_prefix(amp + 1);
  }
  return q;
}

// An empty `numbers` counts as well: a form sent blank goes on to TicketOf rather than being taken
// for a plain page view.
bool AsksTicket(const Query& query) { return query.count("numbers") > 0; }

std::string TicketQueryString(const Query& query) {
  if (!AsksTicket(query)) return "";
  // Fields come out in this order, whatever order they were sent in. A field that TicketSection
  // reads must be listed here too, or it is lost when the page asks again.
  static constexpr const char* kFields[] = {"numbers",     "multiplier", "power-play", "megaplier", "xtra",
                                            "double-play", "combo",      "play",       "amount",    "fireball"};
  std::string out;
  for (const char* key : kFields) {
    const auto it = query.find(key);
    if (it == query.end()) continue;
    out.append(key).append(1, '=');
    // Read as unsigned, since std::isalnum is undefined for negative values and the shifts below
    // must give an index from 0 to 15. A space, 0x20, becomes "%20", so "4 0 7" is written as
    // "4%200%207", which ParseQuery turns back into the same text.
    for (const unsigned char c : it->second) {
      if (std::isalnum(c) || c == '-' || c == '.' || c == '_') {
        out += static_cast<char>(c);
      } else {
        static constexpr char kHex[] = "0123456789ABCDEF";
        out.append(1, '%').append(1, kHex[c >> 4]).append(1, kHex[c & 15]);
      }
    }
    out += '&';
  }
  return out;
}

std::string TicketForm(const results::Model& m, const Query& q) {
  // A screen that FindGame does not know gets no form, and TicketSection likewise gives "" for it.
  const results::Game* game = results::FindGame(m.screen);
  if (!game) return "";
  const Offered o = OfferedBy(*game);
  std::string h = "<section class=\"card ticket\">\n<h2>Check your numbers</h2>\n<form method=\"get\" action=\"/" +
                  EscapeHtml(m.screen) + "\">\n";
  const std::string hint = tickets::ExampleText(*game);
  h += "<label class=\"numbers\">Your numbers <input name=\"numbers\" inputmode=\"numeric\" autocomplete=\"off\" "
       "maxlength=\"120\" placeholder=\"" +
       EscapeHtml(hint) + "\" value=\"" + EscapeHtml(Param(q, "numbers")) + "\"></label>\n<div class=\"options\">";
  if (o.multiplier)
    h += Choice(q, "multiplier", "Multiplier on the ticket",
                {{"", "not given"}, {"2", "2X"}, {"3", "3X"}, {"4", "4X"}, {"5", "5X"}, {"10", "10X"}});
  if (o.power_play) h += Box(q, "power-play", "Power Play");
  if (o.megaplier) h += Box(q, "megaplier", "Megaplier");
  if (o.xtra) h += Box(q, "xtra", "XTRA");
  if (o.double_play) h += Box(q, "double-play", "Double Play");
  if (o.combo) h += Box(q, "combo", "Combo");
  // Null for a game without pick rules, which then gets no play, amount or Fireball field.
  if (const tickets::PickRules* pick = tickets::PickRulesOf(*game)) {
    std::vector<std::pair<std::string, std::string>> plays;
    for (const tickets::Play p : pick->plays)
      plays.emplace_back(std::string(tickets::Name(p)), std::string(tickets::Name(p)));
    h += Choice(q, "play", "Play", plays);
    h += Choice(q, "amount", "Amount", {{"1", "$1"}, {"0.50", "$0.50"}});
    // The Fireball only where the draws shown carry it.
    const std::vector<results::Draw> draws = tickets::DrawsOf(m);
    if (std::any_of(draws.begin(), draws.end(),
                    [](const results::Draw& d) { return d.bonus && d.bonus->name == "Fireball"; }))
      h += Box(q, "fireball", "Fireball");
  }
  h += "</div>\n<button class=\"button\" type=\"submit\">Check</button>\n"
       "<p class=\"small\">Checked against the draws on this page; the numbers are not kept.</p>\n</form>\n"
       "</section>\n";
  return h;
}

std::string TicketSection(const results::Model& m, const Query& q) {
  const results::Game* game = results::FindGame(m.screen);
  if (!game || !AsksTicket(q)) return "";
  tickets::TicketRequest request;
  request.numbers = Param(q, "numbers");
  request.multiplier = Param(q, "multiplier");
  request.power_play = On(q, "power-play");
  request.megaplier = On(q, "megaplier");
  request.xtra = On(q, "xtra");
  request.double_play = On(q, "double-play");
  request.combo = On(q, "combo");
  request.fireball = On(q, "fireball");
  request.play = Param(q, "play");
  request.amount = Param(q, "amount");
  std::string fault;
  // Without a ticket, `fault` holds the reason, and it becomes the whole answer; no draw is looked
  // at.
  const std::optional<tickets::Ticket> ticket = tickets::TicketOf(*game, request, fault);
  std::string h = "<section class=\"card ticket-result\" aria-live=\"polite\">\n<h2>Your numbers</h2>\n";
  if (!ticket) return h + "<p class=\"fault\" role=\"alert\">" + EscapeHtml(fault) + "</p>\n</section>\n";
  const std::string opts = tickets::OptionsText(*ticket);
  h += "<p class=\"date\">" + EscapeHtml(tickets::TicketText(*ticket)) +
       (opts.empty() ? "" : " <span class=\"time\">" + EscapeHtml(opts) + "</span>") + "</p>\n";
  const std::vector<results::Draw> draws = tickets::DrawsOf(m);
  if (draws.empty()) return h + "<p>No draw of " + EscapeHtml(m.game) + " is shown yet.</p>\n</section>\n";
  h += "<div class=\"draws\">\n";
  for (const results::Draw& d : draws) {
    std::string when = results::ShowDate(d);
    if (const std::string t = results::TimeName(d); !t.empty()) when = t + " " + when;
    h += "<div class=\"draw\"><p class=\"date\">" + EscapeHtml(when) + "</p>";
    // A ticket may fit some of the draws and not others. A draw it cannot be for shows its balls
    // unmarked with the reason, and the loop goes on to the next.
    if (const auto why = tickets::FaultOn(*ticket, *d.date_iso)) {
      h += Balls(d, {}, false) + "<p class=\"payout\">" + EscapeHtml(*why) + "</p></div>\n";
      continue;
    }
    const tickets::Checked c = tickets::Check(*ticket, d);
    // The extra ball is marked by the first part's result alone; an unset extra_matched counts as
    // not matched.
    h += Balls(d, tickets::MatchedNumbers(c), c.parts.front().extra_matched.value_or(false));
    for (const tickets::Part& p : c.parts) {
      std::string line = p.label.empty() ? "" : p.label + ": ";
      // A part with a tier has won even when its prize is unknown: the line then reads "prize not
      // published", and the paragraph still gets the "won" class.
      if (p.tier) line += *p.tier + ": " + (p.prize ? *p.prize : std::string("prize not published"));
      else line += "no prize";
      // The note is added only where it can explain a gap, that is no tier or no prize; a tier
      // with its prize stands without it.
      if (p.note && (!p.tier || !p.prize)) line += " (" + *p.note + ")";
      h += std::string("<p class=\"payout") + (p.tier ? " won" : "") + "\">" + EscapeHtml(line) + "</p>";
    }
    h += "</div>\n";
  }
  return h + "</div>\n</section>\n";
}

std::vector<tickets::TicketReport> SavedTickets(const results::Model& model,
                                                const std::optional<std::string>& archive) {
  // Without an archive there is nowhere to read tickets from, and a model whose status is not Ok
  // is not checked, so no session is opened in either case.
  if (!archive || model.status != results::Status::Ok) return {};
  archive::Session session(archive, std::cerr);
  return tickets::CheckSavedTickets(model, session);
}

std::string SavedTicketsSection(const std::vector<tickets::TicketReport>& tickets) {
  if (tickets.empty()) return "";
  std::string h = "<section class=\"card ticket-result saved\">\n<h2>My numbers</h2>\n";
  for (const tickets::TicketReport& t : tickets) {
    h += "<p class=\"payout\">" + EscapeHtml(t.line) + "</p>\n<div class=\"draws\">\n";
    // The draws come from the reports, not from the model, so this needs no query and no second
    // check. Only the balls are marked here; the report's own line above them is the text about
    // the ticket.
    for (const tickets::Checked& c : t.checked) {
      std::string when = results::ShowDate(c.draw);
      if (const std::string time = results::TimeName(c.draw); !time.empty()) when = time + " " + when;
      h += "<div class=\"draw\"><p class=\"date\">" + EscapeHtml(when) + "</p>" +
           Balls(c.draw, tickets::MatchedNumbers(c), c.parts.front().extra_matched.value_or(false)) + "</div>\n";
    }
    h += "</div>\n";
  }
  return h + "</section>\n";
}

}  // namespace web
