#include "tickets/printed_check.h"

#include <cstddef>
#include <string>
#include <unordered_map>

#include "engine/text.h"
#include "results/display.h"
#include "results/json_writer.h"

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

namespace {

// A check written as it goes: each draw checked and appended to `text`, which
// goes out whenever it holds a piece's worth, so that years of draws never
// sit in memory as text.
class Writer {
 public:
  Writer(const Ticket& ticket, const std::vector<results::Draw>& double_play, bool json, std::ostream& out)
      : ticket_(ticket), json_(json), out_(out), json_writer_(text_) {
    // The Double Play drawing of each date (the last one listed).
    for (const results::Draw& p : double_play)
      if (p.date_iso) double_play_on_[*p.date_iso] = &p;
    text_.reserve(kPiece + kPiece / 4);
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

  void Add(results::Draw draw) {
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
    ++checked_;
    if (text_.size() >= kPiece) Flush();
  }

  // The end of the check (over several draws, the text's summary line).
  int Finish(bool summed) {
    if (json_) {
      json_writer_.End().End();
      text_ += '\n';
    } else if (summed) {
      text_ += Total();
    }
    Flush();
    return won_ ? kWon : kNothing;
  }

 private:
  void Flush() {
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

  std::string Total() const {
    std::string line = Draws(checked_) + " checked, ";
    if (!won_) return line + "none won\n";
    line += Grouped(static_cast<long long>(won_)) + " won";
    return line + (total_known_ ? ": " + Money(total_) + " in all\n" : " (not every prize has an amount: no total)\n");
  }

  static constexpr std::size_t kPiece = 64 << 10;
  const Ticket& ticket_;
  const bool json_;
  std::ostream& out_;
  std::unordered_map<std::string, const results::Draw*> double_play_on_;
  std::string text_;
  results::JsonWriter json_writer_;
  results::ShownDates dates_;
  std::size_t checked_ = 0, won_ = 0;
  Cents total_ = 0;
  bool total_known_ = true;
};

}  // namespace

int PrintCheck(const Ticket& ticket, const DrawChoice& choice, std::vector<results::Draw> draws,
               const std::vector<results::Draw>& double_play, bool json, std::ostream& out, std::ostream& err) {
  const results::Game& game = *ticket.game;
  // A draw after the game's last is none of its draws.
  std::erase_if(draws, [&](const results::Draw& d) { return AfterLastDraw(game, *d.date_iso); });
  // A draw the ticket cannot have been for is all that is said: asked
  // before anything is written.
  for (const results::Draw& d : draws)
    if (auto fault = FaultOn(ticket, *d.date_iso)) {
      err << "lottery: " << *fault << "\n";
      return kCannotBe;
    }
  if (draws.empty()) {
    const std::string& day = choice.date;
    if (game.ended() && (day.empty() ? choice.from > game.last_draw : day > game.last_draw))
      err << "lottery: " << game.caption << " ended with its draw of "
          << results::ShowDate(game.last_draw, std::string(game.last_draw)) << "\n";
    else if (!day.empty() && !DrawnOn(game, day))
      err << "lottery: no draw of " << game.caption << " on " << results::ShowDate(day, day) << ": it is drawn on "
          << DrawDaysText(game, day) << "\n";
    else err << "lottery: no draw of " << game.caption << " known for that yet\n";
    return kNoDraw;
  }
  Writer writer(ticket, double_play, json, out);
  for (results::Draw& d : draws) writer.Add(std::move(d));
  return writer.Finish(choice.date.empty() && KeptOf(choice) > 1);
}

}  // namespace tickets
