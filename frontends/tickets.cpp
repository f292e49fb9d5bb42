#include "frontends/tickets.h"

#include <algorithm>
#include <cmath>

#include <limits>
#include <unordered_map>

#include "app/road.h"
#include "results/display.h"

namespace frontends {
namespace {

bool SameDraw(const results::Draw& a, const results::Draw& b) {
  return a.date_iso == b.date_iso && a.time == b.time;
}

}  // namespace

std::optional<results::Model> ScreenModel(engine::Engine& engine, const std::string& screen, const Road& road) {
  app::RoadDriver driver(engine, road.road);
  const double deadline = road.timeout_s > 0 ? engine.clock().Now() + road.timeout_s
                                             : std::numeric_limits<double>::infinity();
  engine.screens().Load(screen);
  engine.Frame();
  std::optional<results::Model> model = driver.Update();
  while (!engine.quit_requested() && !(engine.Idle() && (!model || driver.final()))) {
    const double left = deadline - engine.clock().Now();
    if (left <= 0) {
      driver.GiveUp();
      return driver.Update();
    }
    engine.WaitForWork({}, static_cast<int>(std::min(1000.0, std::ceil(left * 1000))));
    engine.Frame();
    model = driver.Update();
  }
  return model;
}

std::optional<results::TicketOptions> TicketOptionsOf(const Options& o, std::string& fault) {
  results::TicketOptions t;
  if (!o.ticket_multiplier.empty()) {
    std::string m = o.ticket_multiplier;
    if (!m.empty() && (m.back() == 'X' || m.back() == 'x')) m.pop_back();
    if (!m.empty() && (m.front() == 'X' || m.front() == 'x')) m.erase(0, 1);
    int n = 0;
    std::size_t used = 0;
    try {
      n = std::stoi(m, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used == 0 || used != m.size() || n <= 0) {
      fault = "--multiplier must be the multiplier printed on the ticket (2, 3, 4, 5 or 10), not \"" +
              o.ticket_multiplier + "\"";
      return std::nullopt;
    }
    t.multiplier = n;
  }
  t.power_play = o.power_play;
  t.megaplier = o.megaplier;
  t.xtra = o.xtra;
  t.double_play = o.double_play;
  t.combo = o.combo;
  t.fireball = o.fireball;
  if (!o.play.empty()) {
    const auto play = results::PlayNamed(o.play);
    if (!play) {
      fault = "--play must be straight, box, straight-box, combo, front-pair, mid-pair or back-pair, not \"" +
              o.play + "\"";
      return std::nullopt;
    }
    t.play = *play;
  }
  if (!o.amount.empty()) {
    const std::string& a = o.amount;
    if (a == "0.50" || a == "0.5" || a == ".50" || a == ".5" || a == "$0.50") t.amount = 50;
    else if (a == "1" || a == "1.00" || a == "$1" || a == "1.0") t.amount = 100;
    else {
      fault = "--amount must be 0.50 or 1, not \"" + a + "\"";
      return std::nullopt;
    }
  }
  return t;
}

DrawChoice DrawChoiceOf(const Options& o) {
  DrawChoice c;
  c.date = o.date;
  c.from = o.from;
  c.to = o.to;
  c.count = o.draws;
  c.time = o.time;
  return c;
}

std::vector<results::Draw> DrawsOf(const results::Model& model) {
  std::vector<results::Draw> out;
  for (const auto* list : {&model.latest, &model.past})
    for (const results::Draw& d : *list) {
      if (!d.date_iso) continue;
      if (std::none_of(out.begin(), out.end(), [&](const results::Draw& k) { return SameDraw(k, d); }))
        out.push_back(d);
    }
  results::NewestFirst(out);
  return out;
}

std::vector<results::Draw> Pick(std::vector<results::Draw> pool, const DrawChoice& c) {
  std::vector<results::Draw> out = std::move(pool);
  std::erase_if(out, [&](const results::Draw& d) {
    if (!d.date_iso) return true;
    const std::string& day = *d.date_iso;
    return (!c.time.empty() && d.time != c.time) || (!c.date.empty() && day != c.date) ||
           (!c.from.empty() && day < c.from) || (!c.to.empty() && day > c.to);
  });
  const bool span = !c.date.empty() || !c.from.empty() || !c.to.empty();
  const std::size_t keep = c.count ? static_cast<std::size_t>(*c.count) : span ? out.size() : 1;
  if (out.size() > keep) out.resize(keep);
  return out;
}

int PrintTicketCheck(const results::Ticket& ticket, std::vector<results::Draw> draws,
                     const std::vector<results::Draw>& double_play, bool json, std::ostream& out,
                     std::ostream& err) {
  if (draws.empty()) {
    err << "lottery: no draw of " << ticket.game->caption << " known for that yet\n";
    return kExitTimedOut;
  }
  for (const results::Draw& d : draws)
    if (const std::string fault = results::FaultOn(ticket, *d.date_iso); !fault.empty()) {
      err << "lottery: " << fault << "\n";
      return kExitUsage;
    }
  // The Double Play drawing of each date (the last one listed).
  std::unordered_map<std::string, const results::Draw*> double_play_on;
  for (const results::Draw& p : double_play)
    if (p.date_iso) double_play_on[*p.date_iso] = &p;
  std::vector<results::Checked> checked;
  checked.reserve(draws.size());
  bool won = false;
  for (results::Draw& d : draws) {
    const auto dp = double_play_on.find(*d.date_iso);
    checked.push_back(results::Check(ticket, std::move(d), dp == double_play_on.end() ? nullptr : dp->second));
    won = won || checked.back().won();
  }
  if (json) {
    nlohmann::ordered_json j;
    j["schema"] = results::kSchema;
    j["ticket"] = results::ToJson(ticket);
    auto& list = j["draws"] = nlohmann::ordered_json::array();
    for (const results::Checked& c : checked) list.push_back(results::ToJson(c));
    out << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  } else {
    // Written whole at the end, in one piece.
    std::string text;
    const std::string options = results::OptionsText(ticket);
    text.append(ticket.game->caption).append(" ticket ").append(results::TicketText(ticket));
    text.append(options.empty() ? "" : " (" + options + ")").append("\n");
    text.reserve(text.size() + checked.size() * 96);
    // Two draws of a day share its date.
    std::optional<std::string> shown_iso;
    std::string shown_text, shown;
    for (const results::Checked& c : checked) {
      if (shown_iso != c.draw.date_iso || shown_text != c.draw.date) {
        shown_iso = c.draw.date_iso;
        shown_text = c.draw.date;
        shown = results::ShowDate(c.draw);
      }
      text += shown;
      if (const std::string t = results::TimeName(c.draw); !t.empty()) text.append(" ").append(t);
      text += ": ";
      for (std::size_t i = 0; i < c.draw.numbers.size(); ++i) text.append(i ? " " : "").append(c.draw.numbers[i]);
      if (const std::string extras = results::Extras(c.draw); !extras.empty()) text.append("  ").append(extras);
      text += '\n';
      for (const results::Part& p : c.parts) {
        text += "  ";
        if (!p.label.empty()) text.append(p.label).append(": ");
        const bool combo = p.label == "Combo";
        if (!combo) {
          text.append("matched ").append(std::to_string(p.matched.size()));
          for (std::size_t i = 0; i < p.matched.size(); ++i) text.append(i ? " " : " (").append(p.matched[i]);
          if (!p.matched.empty()) text += ')';
        }
        if (p.extra_matched && ticket.game->extra)
          text.append(*p.extra_matched ? " and the " : ", not the ").append(ticket.game->extra->name);
        if (p.tier) text.append(combo ? "" : ": ").append(*p.tier).append(", ").append(p.prize ? *p.prize : "prize not published");
        else text += combo ? "no prize" : ": no prize";
        if (p.note && (!p.tier || !p.prize)) text.append(" (").append(*p.note).append(")");
        text += '\n';
      }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  return won ? kExitOk : kExitFailed;
}

int RunTicket(engine::Engine& engine, const Options& o, const Road& road, archive::Session& session,
              std::ostream& out, std::ostream& err) {
  const results::Game* game = o.screen ? results::FindGame(*o.screen) : nullptr;
  if (!game) {
    err << "lottery: --ticket needs the game's screen (lottery --ticket \"4 8 19 27 64 + 21\" powerball)\n";
    return kExitUsage;
  }
  std::string fault;
  const auto options = TicketOptionsOf(o, fault);
  if (!options) {
    err << "lottery: " << fault << "\n";
    return kExitUsage;
  }
  const auto ticket = results::ParseTicket(*game, *o.ticket, *options, fault);
  if (!ticket) {
    err << "lottery: " << fault << "\n";
    return kExitUsage;
  }
  const DrawChoice choice = DrawChoiceOf(o);
  // The archive's draws of the days asked for.
  std::vector<results::Draw> pool, double_play;
  if (archive::Archive* a = session.Get()) {
    try {
      const archive::DateRange range{choice.date.empty() ? choice.from : choice.date,
                                     choice.date.empty() ? choice.to : choice.date};
      // Pick prizes are all the rules' own: their prize rows are not read.
      for (archive::KeptDraw& k : a->Draws(*game, range, game->kind != results::Kind::Daily))
        (k.variant == "double-play" ? double_play : pool).push_back(std::move(k.draw));
    } catch (const archive::Fault& f) {
      session.Failed(f);
    }
  }
  // The screen is opened unless the archive holds what was asked: the day
  // asked for, or a draw on or after the last day of a span.
  bool open = choice.date.empty() && choice.to.empty();
  if (!choice.date.empty())
    open = std::none_of(pool.begin(), pool.end(), [&](const results::Draw& d) { return d.date_iso == choice.date; });
  else if (!choice.to.empty() &&
           std::none_of(pool.begin(), pool.end(), [&](const results::Draw& d) { return d.date_iso >= choice.to; })) {
    std::vector<results::Draw> after;
    if (archive::Archive* a = session.Get()) {
      try {
        for (archive::KeptDraw& k : a->Draws(*game, {choice.to, ""}, false)) after.push_back(std::move(k.draw));
      } catch (const archive::Fault& f) {
        session.Failed(f);
      }
    }
    open = after.empty();
  }
  if (open) {
    if (const auto model = ScreenModel(engine, std::string(game->screen), road)) {
      std::vector<results::Draw> shown = DrawsOf(*model);
      for (results::Draw& d : shown)
        if (std::none_of(pool.begin(), pool.end(), [&](const results::Draw& k) { return SameDraw(k, d); }))
          pool.push_back(std::move(d));
      results::NewestFirst(pool);
      // The Double Play draws the road read beside them (kept in the archive
      // too, after the archive was read above).
      for (const results::Draw& d : model->double_play)
        if (std::none_of(double_play.begin(), double_play.end(), [&](const results::Draw& k) { return SameDraw(k, d); }))
          double_play.push_back(d);
      if (pool.empty() && model->failure && !road.quiet)
        err << "lottery: " << model->screen << ": " << model->failure->reason << "\n";
    }
  }
  return PrintTicketCheck(*ticket, Pick(std::move(pool), choice), double_play, o.json, out, err);
}

}  // namespace frontends
