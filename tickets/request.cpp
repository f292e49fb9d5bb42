/*
 * Turns a ticket request as typed into a parsed ticket, and a screen's model into the list of
 * draws to check it against. Options are read before the numbers because the parser takes both,
 * and the first value that does not read stops the work with its message in `fault`. The draws are
 * gathered into one pool sorted newest first, then filtered and cut from the front, so a caller
 * with its own pool must sort it the same way.
 */
#include "tickets/request.h"

#include <algorithm>

#include "results/display.h"

namespace tickets {

std::optional<TicketOptions> OptionsOf(const TicketRequest& r, std::string& fault) {
  TicketOptions t;
  if (!r.multiplier.empty()) {
    std::string m = r.multiplier;
    if (!m.empty() && (m.back() == 'X' || m.back() == 'x')) m.pop_back();
    // One X is dropped at either end, so "3X" and "x3" both read as 3. A lone "X" is already empty
    // here, hence the second test before front().
    if (!m.empty() && (m.front() == 'X' || m.front() == 'x')) m.erase(0, 1);
    const std::optional<int> n = ReadInt(m);
    if (!n || *n <= 0) {
      fault = "--multiplier must be the multiplier printed on the ticket (2, 3, 4, 5 or 10), not \"" + r.multiplier +
              "\"";
      return std::nullopt;
    }
    t.multiplier = *n;
  }
  t.power_play = r.power_play;
  t.megaplier = r.megaplier;
  t.xtra = r.xtra;
  t.double_play = r.double_play;
  t.combo = r.combo;
  t.fireball = r.fireball;
  if (!r.play.empty()) {
    const auto play = PlayNamed(r.play);
    if (!play) {
      fault = "--play must be straight, box, straight-box, combo, front-pair, mid-pair or back-pair, not \"" + r.play +
              "\"";
      return std::nullopt;
    }
    t.play = *play;
  }
  if (!r.amount.empty()) {
    const std::string& a = r.amount;
    if (a == "0.50" || a == "0.5" || a == ".50" || a == ".5" || a == "$0.50") t.amount = 50;
    else if (a == "1" || a == "1.00" || a == "$1" || a == "1.0") t.amount = 100;
    else {
      fault = "--amount must be 0.50 or 1, not \"" + a + "\"";
      return std::nullopt;
    }
  }
  return t;
}

std::optional<Ticket> TicketOf(const results::Game& game, const TicketRequest& request, std::string& fault) {
  const auto options = OptionsOf(request, fault);
  if (!options) return std::nullopt;
  return ParseTicket(game, request.numbers, *options, fault);
}

bool SameDraw(const results::Draw& a, const results::Draw& b) { return a.date_iso == b.date_iso && a.time == b.time; }

std::vector<results::Draw> DrawsOf(const results::Model& model) {
  std::vector<results::Draw> out;
  for (const auto* list : {&model.latest, &model.past})
    for (const results::Draw& d : *list) {
      // A draw without a date can be neither sorted nor matched to a day.
      if (!d.date_iso) continue;
      if (std::none_of(out.begin(), out.end(), [&](const results::Draw& k) { return SameDraw(k, d); }))
        out.push_back(d);
    }
  results::NewestFirst(out);
  return out;
}

bool Picked(const results::Draw& d, const DrawChoice& c) {
  if (!d.date_iso) return false;
  const std::string& day = *d.date_iso;
  // ISO dates sort as text, so plain string comparison is enough; an empty field sets no limit.
  return !((!c.time.empty() && d.time != c.time) || (!c.date.empty() && day != c.date) ||
           (!c.from.empty() && day < c.from) || (!c.to.empty() && day > c.to));
}

std::size_t KeptOf(const DrawChoice& c) {
  const bool span = !c.date.empty() || !c.from.empty() || !c.to.empty();
  // A count wins over a span: a span alone keeps every draw in it, while a time alone still keeps
  // just the newest match.
  return c.count ? static_cast<std::size_t>(*c.count) : span ? std::string::npos : 1;
}

std::vector<results::Draw> Pick(std::vector<results::Draw> pool, const DrawChoice& c) {
  std::vector<results::Draw> out = std::move(pool);
  std::erase_if(out, [&](const results::Draw& d) { return !Picked(d, c); });
  // resize() would also grow the list, and npos would make it throw, so it runs only to shorten.
  if (out.size() > KeptOf(c)) out.resize(KeptOf(c));
  return out;
}

}  // namespace tickets
