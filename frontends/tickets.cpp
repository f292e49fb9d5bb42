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

namespace {

// The text of a ticket's check: the ticket, then each draw and what it won.
class CheckedLines {
 public:
  explicit CheckedLines(const results::Ticket& ticket) : ticket_(ticket) {}

  void AppendTicket(std::string& text) const {
    const std::string options = results::OptionsText(ticket_);
    text.append(ticket_.game->caption).append(" ticket ").append(results::TicketText(ticket_));
    text.append(options.empty() ? "" : " (" + options + ")").append("\n");
  }

  void Append(std::string& text, const results::Checked& c) {
    // Two draws of a day share its date.
    if (shown_iso_ != c.draw.date_iso || shown_text_ != c.draw.date) {
      shown_iso_ = c.draw.date_iso;
      shown_text_ = c.draw.date;
      shown_ = results::ShowDate(c.draw);
    }
    text += shown_;
    if (const std::string t = results::TimeName(c.draw); !t.empty()) text.append(" ").append(t);
    text += ": ";
    for (std::size_t i = 0; i < c.draw.numbers.size(); ++i) text.append(i ? " " : "").append(c.draw.numbers[i]);
    results::AppendExtras(text, c.draw, "  ");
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
      if (p.extra_matched && ticket_.game->extra)
        text.append(*p.extra_matched ? " and the " : ", not the ").append(ticket_.game->extra->name);
      if (p.tier) text.append(combo ? "" : ": ").append(*p.tier).append(", ").append(p.prize ? *p.prize : "prize not published");
      else text += combo ? "no prize" : ": no prize";
      if (p.note && (!p.tier || !p.prize)) text.append(" (").append(*p.note).append(")");
      text += '\n';
    }
  }

 private:
  const results::Ticket& ticket_;
  std::optional<std::string> shown_iso_;
  std::string shown_text_, shown_;
};

}  // namespace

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
  // Each draw checked and written at once; the whole written at the end, in
  // one piece. The JSON is the dump of {"schema", "ticket", "draws"} with an
  // indent of 2, each part dumped alone and indented to its depth (a dump
  // breaks lines only between its values: strings escape theirs).
  std::string text;
  const auto append_json = [&text](const nlohmann::ordered_json& j, std::string_view indent) {
    const std::string dumped = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    for (const char c : dumped) {
      text += c;
      if (c == '\n') text += indent;
    }
  };
  CheckedLines lines(ticket);
  if (json) {
    text.append("{\n  \"schema\": ").append(std::to_string(results::kSchema)).append(",\n  \"ticket\": ");
    append_json(results::ToJson(ticket), "  ");
    text += ",\n  \"draws\": [";
  } else {
    text.reserve(draws.size() * 96);
    lines.AppendTicket(text);
  }
  bool won = false;
  for (std::size_t i = 0; i < draws.size(); ++i) {
    const auto dp = double_play_on.empty() ? double_play_on.end() : double_play_on.find(*draws[i].date_iso);
    const results::Checked c =
        results::Check(ticket, std::move(draws[i]), dp == double_play_on.end() ? nullptr : dp->second);
    won = won || c.won();
    if (json) {
      text += i ? ",\n    " : "\n    ";
      append_json(results::ToJson(c), "    ");
    } else {
      lines.Append(text, c);
    }
  }
  if (json) text += "\n  ]\n}\n";
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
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
      a->Draws(*game, range, game->kind != results::Kind::Daily, pool, double_play);
    } catch (const archive::Fault& f) {
      // Nothing of a read that failed midway.
      pool.clear();
      double_play.clear();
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
    std::vector<results::Draw> after, after_double_play;
    if (archive::Archive* a = session.Get()) {
      try {
        a->Draws(*game, {choice.to, ""}, false, after, after_double_play);
      } catch (const archive::Fault& f) {
        after.clear();
        after_double_play.clear();
        session.Failed(f);
      }
    }
    open = after.empty() && after_double_play.empty();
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
