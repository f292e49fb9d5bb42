#include "frontends/tickets.h"

#include <algorithm>
#include <cmath>

#include <limits>
#include <unordered_map>

#include "app/road.h"
#include "results/display.h"
#include "results/json_writer.h"

namespace frontends {
namespace {

// Date and time of day identify a draw within one game. Two undated draws would compare equal, so
// DrawsOf drops undated ones before it compares.
bool SameDraw(const results::Draw& a, const results::Draw& b) {
  return a.date_iso == b.date_iso && a.time == b.time;
}

}  // namespace

// Runs engine frames until the screen's model is settled, the engine is asked to quit or the
// timeout passes. A timeout of zero or less means no deadline. The result is empty if no model
// ever came.
std::optional<results::Model> ScreenModel(engine::Engine& engine, const std::string& screen, const Road& road) {
  app::RoadDriver driver(engine, road.road);
  const double deadline = road.timeout_s > 0 ? engine.clock().Now() + road.timeout_s
                                             : std::numeric_limits<double>::infinity();
  engine.screens().Load(screen);
  engine.Frame();
  std::optional<results::Model> model = driver.Update();
  // An idle engine is not enough once there is a model: the driver must also call it final. Idle
  // without a model ends the loop too, since nothing more is pending.
  while (!engine.quit_requested() && !(engine.Idle() && (!model || driver.final()))) {
    const double left = deadline - engine.clock().Now();
    if (left <= 0) {
      // Update after GiveUp fetches the model as it stands once the driver has stopped trying.
      driver.GiveUp();
      return driver.Update();
    }
    // The cap of 1000 ms also keeps an infinite `left` from reaching the int cast. Rounding up
    // turns 0.2 ms into a wait of 1 ms, where truncation would give 0 and spin.
    engine.WaitForWork({}, static_cast<int>(std::min(1000.0, std::ceil(left * 1000))));
    engine.Frame();
    model = driver.Update();
  }
  return model;
}

// Empty options keep the defaults of TicketOptions. On a bad value the result is empty and `fault`
// holds the message.
std::optional<results::TicketOptions> TicketOptionsOf(const Options& o, std::string& fault) {
  results::TicketOptions t;
  if (!o.ticket_multiplier.empty()) {
    std::string m = o.ticket_multiplier;
    // One X is dropped from either end, so "5X" and "x5" both leave "5".
    if (!m.empty() && (m.back() == 'X' || m.back() == 'x')) m.pop_back();
    if (!m.empty() && (m.front() == 'X' || m.front() == 'x')) m.erase(0, 1);
    int n = 0;
    std::size_t used = 0;
    try {
      n = std::stoi(m, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // stoi stops at the first character it cannot use, so "3a" gives used 1 against size 2 and is
    // refused. Text without a number and values too large for an int throw, which leaves used at
    // 0.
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
    // Amounts are held in cents and matched as exact text, so no rounding comes in.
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
  // The latest draws go first, so where a draw is in both lists the copy from `latest` is kept.
  for (const auto* list : {&model.latest, &model.past})
    for (const results::Draw& d : *list) {
      if (!d.date_iso) continue;
      if (std::none_of(out.begin(), out.end(), [&](const results::Draw& k) { return SameDraw(k, d); }))
        out.push_back(d);
    }
  results::NewestFirst(out);
  return out;
}

namespace {

// Whether Pick takes the draw (before it counts them).
bool Picked(const results::Draw& d, const DrawChoice& c) {
  if (!d.date_iso) return false;
  const std::string& day = *d.date_iso;
  return !((!c.time.empty() && d.time != c.time) || (!c.date.empty() && day != c.date) ||
           (!c.from.empty() && day < c.from) || (!c.to.empty() && day > c.to));
}

// How many of the draws it takes Pick keeps, the newest first (all: npos).
std::size_t KeptOf(const DrawChoice& c) {
  const bool span = !c.date.empty() || !c.from.empty() || !c.to.empty();
  return c.count ? static_cast<std::size_t>(*c.count) : span ? std::string::npos : 1;
}

}  // namespace

std::vector<results::Draw> Pick(std::vector<results::Draw> pool, const DrawChoice& c) {
  std::vector<results::Draw> out = std::move(pool);
  std::erase_if(out, [&](const results::Draw& d) { return !Picked(d, c); });
  if (out.size() > KeptOf(c)) out.resize(KeptOf(c));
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
    text += dates_.Of(c.draw);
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
  results::ShownDates dates_;
};

// A ticket's check written as its draws come, each checked at once; the
// whole written by Finish, in one piece.
class CheckWriter {
 public:
  CheckWriter(const results::Ticket& ticket, const std::vector<results::Draw>& double_play, bool json)
      : ticket_(ticket), json_(json), lines_(ticket) {
    // The Double Play drawing of each date (the last one listed).
    for (const results::Draw& p : double_play)
      if (p.date_iso) double_play_on_[*p.date_iso] = &p;
  }

  // Checks the next draw; false, and nothing more is checked, when the
  // ticket cannot have been for it.
  bool Add(results::Draw draw) {
    if (!fault_.empty()) return false;
    if (std::string fault = results::FaultOn(ticket_, *draw.date_iso); !fault.empty()) {
      fault_ = std::move(fault);
      return false;
    }
    if (!checked_) {
      if (json_) {
        text_.append("{\n  \"schema\": ").append(std::to_string(results::kSchema)).append(",\n  \"ticket\": ");
        AppendJson(results::ToJson(ticket_), "  ");
        text_ += ",\n  \"draws\": [";
      } else {
        lines_.AppendTicket(text_);
      }
    }
    const auto dp = double_play_on_.empty() ? double_play_on_.end() : double_play_on_.find(*draw.date_iso);
    const results::Checked c =
        results::Check(ticket_, std::move(draw), dp == double_play_on_.end() ? nullptr : dp->second);
    won_ = won_ || c.won();
    if (json_) {
      text_ += checked_ ? ",\n    " : "\n    ";
      results::JsonWriter w(text_, 2);
      results::WriteJson(w, c);
    } else {
      lines_.Append(text_, c);
    }
    // Years of draws make megabytes: kept in pieces, never copied to grow.
    if (text_.size() >= kPiece) {
      pieces_.push_back(std::move(text_));
      text_.clear();
      text_.reserve(kPiece + kPiece / 8);
    }
    ++checked_;
    return true;
  }

  // Writes the check, or why there is none; the exit status of the ticket
  // contract (0 won, 1 nothing, 2 a draw the ticket cannot have been for,
  // 3 no draw).
  int Finish(std::ostream& out, std::ostream& err) {
    if (!fault_.empty()) {
      err << "lottery: " << fault_ << "\n";
      return kExitUsage;
    }
    if (!checked_) {
      err << "lottery: no draw of " << ticket_.game->caption << " known for that yet\n";
      return kExitTimedOut;
    }
    if (json_) text_ += "\n  ]\n}\n";
    for (const std::string& piece : pieces_) out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    out.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    return won_ ? kExitOk : kExitFailed;
  }

 private:
  // The JSON is the dump of {"schema", "ticket", "draws"} with an indent of
  // 2, each part dumped alone and indented to its depth (a dump breaks lines
  // only between its values: strings escape theirs).
  void AppendJson(const nlohmann::ordered_json& j, std::string_view indent) {
    const std::string dumped = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    for (const char c : dumped) {
      text_ += c;
      if (c == '\n') text_ += indent;
    }
  }

  const results::Ticket& ticket_;
  const bool json_;
  CheckedLines lines_;
  std::unordered_map<std::string, const results::Draw*> double_play_on_;
  static constexpr std::size_t kPiece = 1 << 20;
  std::vector<std::string> pieces_;  // the text written so far, before text_
  std::string text_;
  std::string fault_;
  std::size_t checked_ = 0;
  bool won_ = false;
};

}  // namespace

int PrintTicketCheck(const results::Ticket& ticket, std::vector<results::Draw> draws,
                     const std::vector<results::Draw>& double_play, bool json, std::ostream& out,
                     std::ostream& err) {
  CheckWriter writer(ticket, double_play, json);
  for (results::Draw& d : draws)
    if (!writer.Add(std::move(d))) break;
  return writer.Finish(out, err);
}

namespace {

// The archive's draws of `game` in `range`: the main draws appended to
// `main`, the Double Play draws to `double_play`. Throws archive::Fault.
void KeptDraws(archive::Archive& a, const results::Game& game, const archive::DateRange& range, bool prizes,
               std::vector<results::Draw>& main, std::vector<results::Draw>& double_play) {
  a.EachKept(archive::Selection(game, range, prizes ? archive::Prizes::Rows : archive::Prizes::None),
             [&](const archive::Kept& k) {
               (k.variant == results::kDoublePlay ? double_play : main).push_back(k.draw);
               return true;
             });
}

// The ticket checked against the archive's draws as they are read, when the
// archive holds what was asked (the day, or a draw on or after the last day
// of a span: the screen is not opened) and the ticket plays no Double Play
// (whose drawings would have to be read first): what the run below prints,
// without keeping the draws. Nothing, and nothing written, when the screen
// is to be opened or the archive failed: the run below then goes on as it
// does without the archive.
std::optional<int> CheckKeptDraws(const results::Ticket& ticket, const DrawChoice& choice,
                                  const archive::DateRange& range, bool prizes, bool json,
                                  archive::Session& session, std::ostream& out, std::ostream& err) {
  if ((choice.date.empty() && choice.to.empty()) || ticket.options.double_play) return std::nullopt;
  archive::Archive* a = session.Get();
  if (!a) return std::nullopt;
  const results::Game& game = *ticket.game;
  CheckWriter writer(ticket, {}, json);
  try {
    // Whether the archive holds a draw (a main draw, unless `any`) in `r`.
    const auto holds = [&](const archive::DateRange& r, bool any) {
      bool held = false;
      archive::Selection which(game, r, archive::Prizes::None);
      if (!any) which.MainDraws();
      a->EachKept(which.Page(0, 1), [&](const archive::Kept&) { return held = true, false; });
      return held;
    };
    const bool held = !choice.date.empty() ? holds(range, false) : holds({choice.to, ""}, true);
    if (!held) return std::nullopt;
    const std::size_t keep = KeptOf(choice);
    std::size_t kept = 0;
    a->EachKept(archive::Selection(game, range, prizes ? archive::Prizes::Rows : archive::Prizes::None),
                [&](const archive::Kept& k) {
                  if (k.variant == results::kDoublePlay || !Picked(k.draw, choice)) return true;
                  if (kept == keep) return false;
                  ++kept;
                  return writer.Add(results::Draw(k.draw));
                });
  } catch (const archive::Fault& f) {
    session.Failed(f);
    return std::nullopt;
  }
  return writer.Finish(out, err);
}

}  // namespace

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
  const archive::DateRange range{choice.date.empty() ? choice.from : choice.date,
                                 choice.date.empty() ? choice.to : choice.date};
  // Pick prizes are all the rules' own: their prize rows are not read.
  const bool prizes = game->kind != results::Kind::Daily;
  if (const auto status = CheckKeptDraws(*ticket, choice, range, prizes, o.json, session, out, err)) return *status;
  // The archive's draws of the days asked for.
  std::vector<results::Draw> pool, double_play;
  if (archive::Archive* a = session.Get()) {
    try {
      KeptDraws(*a, *game, range, prizes, pool, double_play);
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
        KeptDraws(*a, *game, {choice.to, ""}, false, after, after_double_play);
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
