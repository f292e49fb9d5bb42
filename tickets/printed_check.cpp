#include "tickets/printed_check.h"

#include "engine/text.h"
#include "results/display.h"

namespace tickets {
namespace {

using engine::text::Grouped;
using engine::text::Money;

// The text of one checked draw: the draw, then each part and what it won.
void AppendText(std::string& text, const Ticket& ticket, const Checked& c, results::ShownDates& dates) {
  text += dates.Of(c.draw);
  if (const std::string t = results::TimeName(c.draw); !t.empty()) text.append(" ").append(t);
  text += ": ";
  for (std::size_t i = 0; i < c.draw.numbers.size(); ++i) text.append(i ? " " : "").append(c.draw.numbers[i]);
  results::AppendExtras(text, c.draw, "  ");
  text += '\n';
  for (const Part& p : c.parts) {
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
    const std::string_view prize = !p.tier ? "no prize" : p.prize ? std::string_view(*p.prize) : "prize not published";
    if (p.tier) text.append(combo ? "" : ": ").append(*p.tier).append(", ").append(prize);
    else text += combo ? "no prize" : ": no prize";
    // What was not known, unless the prize's words already say it.
    if (p.note && (!p.tier || !p.prize) && *p.note != prize) text.append(" (").append(*p.note).append(")");
    text += '\n';
  }
}

std::string Draws(std::size_t n) { return Grouped(static_cast<long long>(n)) + (n == 1 ? " draw" : " draws"); }

}  // namespace

PrintedCheck::PrintedCheck(const Ticket& ticket, const DrawChoice& choice,
                           const std::vector<results::Draw>& double_play, bool json)
    : ticket_(ticket), choice_(choice), json_(json), json_writer_(text_) {
  // The Double Play drawing of each date (the last one listed).
  for (const results::Draw& p : double_play)
    if (p.date_iso) double_play_on_[*p.date_iso] = &p;
}

PrintedCheck::~PrintedCheck() = default;

void PrintedCheck::Begin() {
  if (json_) {
    json_writer_.Object().Key("schema").Int(results::kSchema);
    WriteJson(json_writer_.Key("ticket"), ticket_);
    json_writer_.Key("draws").Array();
    return;
  }
  const std::string options = OptionsText(ticket_);
  text_.append(ticket_.game->caption).append(" ticket ").append(TicketText(ticket_));
  text_.append(options.empty() ? "" : " (" + options + ")").append("\n");
}

// Years of draws make megabytes: kept in pieces, never copied to grow.
void PrintedCheck::Piece() {
  if (text_.size() < kPiece) return;
  pieces_.push_back(std::move(text_));
  text_.clear();
  text_.reserve(kPiece + kPiece / 8);
}

bool PrintedCheck::Add(results::Draw draw) {
  if (!fault_.empty()) return false;
  // A draw after the game's last is none of its draws.
  if (AfterLastDraw(*ticket_.game, *draw.date_iso)) return true;
  if (auto fault = FaultOn(ticket_, *draw.date_iso)) {
    fault_ = std::move(*fault);
    return false;
  }
  if (!checked_) Begin();
  const auto dp = double_play_on_.empty() ? double_play_on_.end() : double_play_on_.find(*draw.date_iso);
  const Checked c = Check(ticket_, std::move(draw), dp == double_play_on_.end() ? nullptr : dp->second);
  if (c.won()) {
    ++won_;
    for (const Part& p : c.parts)
      if (p.tier) {
        if (p.amount) total_ += *p.amount;
        else total_known_ = false;
      }
  }
  if (json_) WriteJson(json_writer_, c);
  else AppendText(text_, ticket_, c, dates_);
  Piece();
  ++checked_;
  return true;
}

std::string PrintedCheck::Total() const {
  std::string line = Draws(checked_) + " checked, ";
  if (!won_) return line + "none won\n";
  line += Grouped(static_cast<long long>(won_)) + " won";
  return line + (total_known_ ? ": " + Money(total_) + " in all\n" : " (not every prize has an amount: no total)\n");
}

int PrintedCheck::Finish(std::ostream& out, std::ostream& err) {
  if (!fault_.empty()) {
    err << "lottery: " << fault_ << "\n";
    return kCannotBe;
  }
  const results::Game& game = *ticket_.game;
  if (!checked_) {
    const std::string& day = choice_.date;
    if (game.ended() && (day.empty() ? choice_.from > game.last_draw : day > game.last_draw))
      err << "lottery: " << game.caption << " ended with its draw of "
          << results::ShowDate(game.last_draw, std::string(game.last_draw)) << "\n";
    else if (!day.empty() && !DrawnOn(game, day))
      err << "lottery: no draw of " << game.caption << " on " << results::ShowDate(day, day) << ": it is drawn on "
          << DrawDaysText(game, day) << "\n";
    else err << "lottery: no draw of " << game.caption << " known for that yet\n";
    return kNoDraw;
  }
  if (json_) {
    json_writer_.End().End();
    text_ += '\n';
  } else if (choice_.date.empty() && KeptOf(choice_) > 1) {
    text_ += Total();
  }
  for (const std::string& piece : pieces_) out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  out.write(text_.data(), static_cast<std::streamsize>(text_.size()));
  return won_ ? kWon : kNothing;
}

int PrintCheck(const Ticket& ticket, const DrawChoice& choice, std::vector<results::Draw> draws,
               const std::vector<results::Draw>& double_play, bool json, std::ostream& out, std::ostream& err) {
  PrintedCheck check(ticket, choice, double_play, json);
  for (results::Draw& d : draws)
    if (!check.Add(std::move(d))) break;
  return check.Finish(out, err);
}

}  // namespace tickets
