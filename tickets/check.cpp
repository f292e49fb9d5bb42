/*
 * Settles a ticket against a draw and words the outcome as text or JSON. Pick games play their
 * digits against the draw and then against each number the Fireball makes, while other games find
 * the rules in force on the draw's date, count matches line by line and take the first tier that
 * fits. Each thing checked becomes one part, with the ticket's own lines first, and a part has won
 * exactly when it has a tier. Whatever the draw or the rules leave open becomes a note instead of
 * a guessed amount. The writers at the end rely on the order and labels of the parts.
 */
#include "tickets/check.h"

#include <algorithm>

#include "engine/text.h"
#include "results/display.h"
#include "results/json_writer.h"

namespace tickets {

using engine::text::Money;
using results::Draw;
using results::Game;
using results::JsonWriter;
using results::Kind;
using results::PrizeRow;
using results::Range;
using results::ShowDate;

namespace {

using K = Prize::Kind;

// "4X", "x3", "10X", "3" -> the factor.
std::optional<int> Factor(std::string_view text) {
  while (!text.empty() && (text.front() == 'x' || text.front() == 'X' || text.front() == ' ')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == 'x' || text.back() == 'X' || text.back() == ' ')) text.remove_suffix(1);
  return ReadInt(text);
}

// "$4,812.50" -> 481250, "$8.5 Million" -> 850000000; anything else (a free
// ticket, "Rollover") nothing.
std::optional<Cents> MoneyIn(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // The dollar sign is what tells cash from other prizes, so "Rollover" ends here.
  if (text.empty() || text.front() != '$') return std::nullopt;
  text.remove_prefix(1);
  // Millions of dollars, as jackpots are written: six more places.
  int places = 2;
  // For "$8.5 Million" the places grow from 2 to 8. The digits give 85 with one decimal, and seven
  // zeros are added at the end, making 850000000 cents.
  for (const auto& [word, more] :
       {std::pair{std::string_view(" Million"), 6}, std::pair{std::string_view(" Billion"), 9}})
    if (text.ends_with(word)) {
      text.remove_suffix(word.size());
      places += more;
    }
  Cents value = 0;
  // Minus one means no decimal point yet; from 0 on it counts the digits after the point.
  int decimals = -1;
  bool digit = false;
  for (const char c : text) {
    // Commas are skipped only before the point. A later one falls through to the digit check and
    // the text is refused.
    if (c == ',' && decimals < 0) continue;
    if (c == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    digit = true;
    // Digits beyond the last cent may only be zeros: "$1.500" is read as 150 cents, while "$1.505"
    // gives nothing.
    if (decimals >= places) {
      if (c != '0') return std::nullopt;  // a fraction of a cent
      continue;
    }
    // Tested before multiplying, so the value stays near 10^15 at most and cannot overflow 64
    // bits.
    if (value > 100'000'000'000'000) return std::nullopt;
    value = value * 10 + (c - '0');
    if (decimals >= 0) ++decimals;
  }
  if (!digit) return std::nullopt;
  // Fills up the missing places: "$5" has no decimals and gets two zeros, giving 500.
  for (int i = std::max(decimals, 0); i < places; ++i) {
    if (value > 100'000'000'000'000) return std::nullopt;
    value *= 10;
  }
  return value;
}

// Words a product whose factor is unknown. The caller leaves the amount unset in that case.
std::string Times(const std::string& base, std::string_view what) { return base + " × " + std::string(what); }

std::string_view MultiplierWord(const Era& era) { return era.option_name.empty() ? "multiplier" : era.option_name; }

// The rules name the option by its command line flag. A flag not listed here counts as not bought,
// so a new option needs a line of its own.
bool OptionOn(const Ticket& t, const Era& era) {
  if (era.option == "--power-play") return t.options.power_play;
  if (era.option == "--megaplier") return t.options.megaplier;
  if (era.option == "--xtra") return t.options.xtra;
  return false;
}

// Returns a pointer into the draw's own rows, valid only while that draw lives, or null when no
// row has this name.
const PrizeRow* RowNamed(const Draw& draw, std::string_view level) {
  for (const PrizeRow& row : draw.prizes)
    if (row.level && *row.level == level) return &row;
  return nullptr;
}

// A draw's own prize: the row's text with its cash, when the row pays cash
// (a row reading $0 with no winners pays nothing known).
bool FromRow(Part& part, const std::optional<std::string>& text) {
  // Every refusal comes before the part is touched, so a caller can try another source after a
  // false.
  if (!text) return false;
  const auto cents = MoneyIn(*text);
  if (!cents || *cents <= 0) return false;
  part.prize = *text;
  part.amount = *cents;
  part.source = "draw";
  return true;
}

// Completes a part once its tier is known. Amounts printed with the draw come first for jackpots
// and shared prizes, while fixed prizes come from the rules. A tier without an amount still counts
// as won.
void Fill(Part& part, const Tier& tier, const Era& era, const Ticket& t, const Draw& draw, bool double_play) {
  part.tier = std::string(tier.name);
  // An option that multiplies by a drawn number never applies to Double Play. A multiplier printed
  // on the ticket may, if the rules of that date say so.
  const bool drawn_option = !double_play && era.multiplier == MultiplierKind::Drawn && OptionOn(t, era);
  Prize prize = tier.prize;
  bool multiplied = tier.multiplied && (!double_play || era.double_play_multiplied);
  // Some tiers have a set prize with the option instead of a multiplied one. The flag is cleared
  // so that this prize is not multiplied again.
  if (drawn_option && tier.with_option) {
    prize = *tier.with_option;
    multiplied = false;
  }
  std::optional<int> drawn;
  if (draw.multiplier) drawn = Factor(draw.multiplier->value);
  const PrizeRow* row = RowNamed(draw, tier.name);
  switch (prize.kind) {
    // The tier was set at the top and is taken back here, since a part with a tier is reported as
    // a win.
    case K::None: part.tier.reset(); return;
    case K::Jackpot:
      // When the draw gives no amount, the word alone is reported and the amount stays unset.
      if (row && FromRow(part, row->prize)) return;
      part.prize = "Jackpot";
      part.source = "rules";
      return;
    case K::PariMutuel:
      if (multiplied && drawn_option) {
        // The row's own prize with the option is preferred, and multiplying is the fallback.
        if (row && FromRow(part, row->xtra_prize)) return;
        if (row && drawn && FromRow(part, row->prize)) {
          // The base prize was just filled in from the row, so amount and text are both replaced:
          // 550 cents with a factor of 4 become 2200. The source remains "draw".
          part.amount = *part.amount * *drawn;
          part.prize = Money(*part.amount);
          return;
        }
        // Only the note remains beside the tier, so this is a win of unknown value.
        part.prize.reset(), part.amount.reset(), part.source.reset();
        part.note = "the draw gives no " + std::string(MultiplierWord(era)) + " prize for " + std::string(tier.name);
        return;
      }
      if (row && FromRow(part, row->prize)) return;
      part.note = "the draw gives no prize for " + std::string(tier.name);
      return;
    case K::Fixed:
      part.source = "rules";
      if (!multiplied) {
        part.amount = prize.cents;
        part.prize = Money(prize.cents);
      } else if (era.multiplier == MultiplierKind::Printed) {
        // The multiplier is read from the ticket. Without it the prize is worded as a product and
        // the amount is left out.
        if (t.options.multiplier) {
          part.amount = prize.cents * *t.options.multiplier;
          part.prize = Money(*part.amount);
        } else {
          part.prize = Times(Money(prize.cents), "the ticket's multiplier");
        }
      } else if (drawn_option) {
        if (drawn) {
          part.amount = prize.cents * drawn.value_or(1);
          part.prize = Money(*part.amount);
        } else {
          part.prize = Times(Money(prize.cents), "the draw's " + std::string(era.option_name));
          part.note = "the draw's " + std::string(era.option_name) + " is not known";
        }
      } else {
        // The prize could be multiplied but the option was not bought, or this is Double Play, so
        // the base prize stands.
        part.amount = prize.cents;
        part.prize = Money(prize.cents);
      }
      return;
    case K::Text:
      part.prize = std::string(prize.text);
      part.source = "rules";
      return;
    case K::NotPublished: part.note = "prize not published"; return;
  }
}

// Entries that are not whole numbers are left out, so the result can be shorter than the draw's
// own list.
std::vector<int> DrawNumbers(const Draw& d) {
  std::vector<int> out;
  out.reserve(d.numbers.size());
  for (const std::string& n : d.numbers)
    if (const auto v = ReadInt(n)) out.push_back(*v);
  return out;
}

Part Match(const Ticket& t, const std::vector<int>& line, const Draw& draw, const Era* era, std::span<const Tier> tiers,
           bool double_play) {
  Part part;
  const std::vector<int> drawn = DrawNumbers(draw);
  // Matches are listed in the order of the ticket's line, not of the draw.
  part.matched.reserve(line.size());
  for (const int n : line)
    if (std::find(drawn.begin(), drawn.end(), n) != drawn.end()) part.matched.push_back(std::to_string(n));
  // Three states: -1 when the extra ball is not known or not played, 0 when it missed, 1 when it
  // matched.
  int extra = -1;
  if (t.game->extra && t.game->extra_of_numbers) {
    // The ball drawn after the numbers matches a number of the line.
    if (const auto ball = draw.bonus ? ReadInt(draw.bonus->value) : std::nullopt) {
      part.extra_matched = std::find(line.begin(), line.end(), *ball) != line.end();
      extra = *part.extra_matched ? 1 : 0;
    }
  } else if (t.game->extra && t.extra) {
    const auto ball = draw.bonus ? ReadInt(draw.bonus->value) : std::nullopt;
    if (ball) {
      part.extra_matched = *ball == *t.extra;
      extra = *part.extra_matched ? 1 : 0;
    }
  }
  // The matched numbers are already filled in by now, so they are reported even when no prize can
  // be named.
  if (!era) {
    part.note = "the prize rules of that date are not known";
    return part;
  }
  const int m = static_cast<int>(part.matched.size());
  // The first fitting tier ends the search, so the order of the table matters. With 3 matches and
  // the ball missed, a tier for 3 with the ball is passed over and one for 3 without it is taken.
  for (const Tier& tier : tiers) {
    if (tier.match != m) continue;
    // Has to come before the comparison below, where an unknown ball would pass for one that does
    // not fit and a possible win would be reported as a loss.
    if (tier.extra >= 0 && extra < 0) {
      part.note = "the draw's " + std::string(t.game->extra->name) + " is not known";
      return part;
    }
    if (tier.extra >= 0 && tier.extra != extra) continue;
    Fill(part, tier, *era, t, draw, double_play);
    return part;
  }
  return part;
}

// ---- Pick ----

// The digits a pair play names: the whole ticket for a pair-sized ticket,
// else its part.
std::pair<std::size_t, std::size_t> PairSpan(Play play, std::size_t digits) {
  // In a two-digit draw a "pair" is one digit. With four digits the front starts at 0, the middle
  // at 1 and the back at 2, each two long; with three digits the middle and the back are the same
  // two.
  const std::size_t size = digits == 2 ? 1 : 2;
  switch (play) {
    case Play::FrontPair: return {0, size};
    case Play::MidPair: return {1, size};
    default: return {digits - size, size};
  }
}

std::string PairName(Play play, const PickRules& rules) {
  const char* where = play == Play::FrontPair ? "Front " : play == Play::MidPair ? "Mid " : "Back ";
  return where + std::string(rules.pair_name);
}

// A row with 0 ways fits any ticket, and otherwise the ways must be equal. Null means the chart
// has no such row.
const PickPrize* PickRow(const PickRules& rules, Play play, int ways, std::string_view part) {
  for (const PickPrize& p : rules.prizes)
    if (p.play == play && (p.ways == 0 || p.ways == ways) && p.part == part) return &p;
  return nullptr;
}

// The play against one set of drawn digits: the chart row it wins, and its tier.
const PickPrize* PlayWins(const Ticket& t, const PickRules& rules, const std::vector<int>& drawn, std::string& tier) {
  // Only the first line is played, and the ticket must have one.
  const std::vector<int>& mine = t.lines.front();
  const bool pick2 = drawn.size() == 2;
  const bool exact = mine == drawn;
  // For the plays that take the digits in any order alone.
  const auto boxed = [&] { return std::is_permutation(mine.begin(), mine.end(), drawn.begin(), drawn.end()); };
  const auto way = [&] { return " " + std::to_string(Ways(mine)) + "-way"; };
  switch (t.options.play) {
    // In these cases the tier's name is set before the chart is searched, so it may be filled
    // although null is returned. Callers use it only together with a row.
    case Play::Straight:
      if (!exact) return nullptr;
      tier = "Straight";
      return PickRow(rules, Play::Straight, 0, "");
    case Play::Box:
      if (!boxed()) return nullptr;
      tier = pick2 ? "Box" : "Box" + way();
      return PickRow(rules, Play::Box, Ways(mine), "");
    case Play::StraightBox:
      if (!boxed()) return nullptr;
      tier = std::string("Straight/Box") + (pick2 ? "" : way()) + (exact ? ": exact order" : ": box only");
      // One play with two prizes: the chart has a row for the exact order and another for any
      // other order of the same digits.
      return PickRow(rules, Play::StraightBox, Ways(mine), exact ? "exact order" : "box only");
    case Play::Combo:
      if (!boxed()) return nullptr;
      tier = "Combo" + way();
      return PickRow(rules, Play::Combo, Ways(mine), "");
    case Play::FrontPair:
    case Play::MidPair:
    case Play::BackPair: {
      const auto [at, size] = PairSpan(t.options.play, drawn.size());
      // A ticket as long as the draw is compared place by place, a shorter one from its own first
      // digit. A back pair of 7 1 on the draw 5 2 7 1 compares with places 2 and 3 and wins.
      const bool whole = mine.size() == drawn.size();
      for (std::size_t i = 0; i < size; ++i)
        if ((whole ? mine[at + i] : mine[i]) != drawn[at + i]) return nullptr;
      tier = PairName(t.options.play, rules);
      return PickRow(rules, t.options.play, 0, "");
    }
  }
  return nullptr;
}

void PickPrizeOf(Part& part, Cents cents) {
  // An unpublished prize leaves a note and no amount. The caller has set the tier, so the part is
  // still a win.
  if (cents == kNotPublished || cents < 0) {
    part.note = "prize not published";
    return;
  }
  part.amount = cents;
  part.prize = Money(cents);
  part.source = "rules";
}

std::vector<Part> CheckPick(const Ticket& t, const Draw& draw) {
  const PickRules& rules = *PickRulesOf(*t.game);
  const std::vector<int> drawn = DrawNumbers(draw);
  // The chart has separate prizes for a 50-cent play and for any other amount, and the Fireball
  // columns are split the same way.
  const bool half = t.options.amount == 50;
  std::vector<Part> parts;
  parts.reserve(t.options.fireball ? 2 : 1);
  Part base;
  const std::vector<int>& mine = t.lines.front();
  // With 7 7 3 on the ticket and 7 3 1 drawn, the first 7 is kept, the second is not because the
  // draw has only one, and the 3 is kept.
  base.matched.reserve(mine.size());
  // The ticket's digits that were drawn, each drawn digit counted once: the
  // k-th of a digit on the ticket was drawn when the draw has it k times.
  for (auto d = mine.begin(); d != mine.end(); ++d)
    if (std::count(drawn.begin(), drawn.end(), *d) >= std::count(mine.begin(), d + 1, *d))
      base.matched.push_back(std::to_string(*d));
  std::string tier;
  // PlayWins reads the drawn digits by position, so a draw with digits missing is not played here.
  if (drawn.size() == static_cast<std::size_t>(t.game->numbers))
    if (const PickPrize* row = PlayWins(t, rules, drawn, tier)) {
      base.tier = std::move(tier);
      PickPrizeOf(base, half ? row->half : row->one);
    }
  // Added even when it lost, as the unlabelled first part that the text and JSON writers expect.
  parts.push_back(std::move(base));
  if (!t.options.fireball) return parts;

  Part fire;
  fire.label = "Fireball";
  // The bonus counts only under the name Fireball; any other bonus is treated as unknown.
  const auto ball = draw.bonus && draw.bonus->name == "Fireball" ? ReadInt(draw.bonus->value) : std::nullopt;
  if (!ball) {
    fire.note = "the draw's Fireball is not known";
    parts.push_back(std::move(fire));
    return parts;
  }
  // The Fireball stands in for each drawn digit in turn: those numbers other
  // than the draw's own, in their order. Each comes once: two places that
  // give one number both held the Fireball's digit already.
  std::vector<std::size_t> places;
  // Places that already hold the Fireball's digit are left out, since replacing them gives the
  // draw itself, which the base play has covered.
  places.reserve(drawn.size());
  for (std::size_t i = 0; i < drawn.size(); ++i)
    if (drawn[i] != *ball) places.push_back(i);
  const auto digit = [&](std::size_t place, std::size_t i) { return i == place ? *ball : drawn[i]; };
  // Orders the places by the number each one makes. For 4 2 6 with a 3 the numbers are 326, 436
  // and 423, so the places come out as 0, 2, 1.
  std::sort(places.begin(), places.end(), [&](std::size_t a, std::size_t b) {
    for (std::size_t i = 0; i < drawn.size(); ++i)
      if (digit(a, i) != digit(b, i)) return digit(a, i) < digit(b, i);
    return false;
  });
  const PickPrize* won = nullptr;
  int wins = 0;
  std::vector<int> c = drawn;
  for (const std::size_t place : places) {
    c[place] = *ball;
    std::string name;
    const PickPrize* row = PlayWins(t, rules, c, name);
    // One copy serves all tries, so the digit is put back before the next place is replaced.
    c[place] = drawn[place];
    if (row) {
      // Strictly greater, so between equal prizes the first one stays, which after the sort is the
      // lowest number.
      if (!won || (half ? row->fireball_half : row->fireball_one) > (half ? won->fireball_half : won->fireball_one))
        won = row, tier = name;
      ++wins;
    }
  }
  if (won) {
    fire.tier = "Fireball " + tier;
    PickPrizeOf(fire, half ? won->fireball_half : won->fireball_one);
    // The amount remains that of a single win, and the text says how many numbers matched.
    if (wins > 1 && fire.amount) {
      // Whether each matching Fireball number pays is not published.
      fire.prize = *fire.prize + " for one of the " + std::to_string(wins) +
                   " Fireball numbers it matches (whether each pays is not published)";
    }
  }
  parts.push_back(std::move(fire));
  return parts;
}

// ---- Jackpot Triple Play's Combo ----

Part Combo(const std::vector<Part>& lines, const Draw& draw) {
  Part combo;
  combo.label = "Combo";
  std::vector<int> counts;
  for (const Part& p : lines)
    if (p.matched.size() >= 3) counts.push_back(static_cast<int>(p.matched.size()));
  // Fewer than two lines with three or more matches is no Combo. The part is returned with its
  // label but no tier, which reads as a loss.
  if (counts.size() < 2) return combo;
  // Largest first, because the name built from the counts must equal the draw's row name: 3, 5 and
  // 4 give "5-of-6 + 4-of-6 + 3-of-6".
  std::sort(counts.rbegin(), counts.rend());
  std::string name;
  for (const int c : counts) name += (name.empty() ? "" : " + ") + std::to_string(c) + "-of-6";
  combo.tier = name;
  // The Combo's prize chart is not published: only the draw's own row says.
  const PrizeRow* row = RowNamed(draw, name);
  if (!row || !FromRow(combo, row->prize)) combo.note = "prize not published";
  return combo;
}

}  // namespace

// Each number comes once, in the order first seen. Double Play matches are included, although they
// come from another draw.
std::vector<std::string> MatchedNumbers(const Checked& c) {
  std::vector<std::string> matched;
  for (const Part& p : c.parts)
    if (p.label != "Combo" && p.label != "Fireball")
      for (const auto& n : p.matched)
        if (std::find(matched.begin(), matched.end(), n) == matched.end()) matched.push_back(n);
  return matched;
}

// Goes by the tier and not the prize, so a win whose prize is unknown still counts.
bool Checked::won() const {
  return std::any_of(parts.begin(), parts.end(), [](const Part& p) { return p.tier.has_value(); });
}

// The draw is moved into the result, so the result does not depend on the caller's copy. The
// Double Play draw is only read and may be null.
Checked Check(const Ticket& t, Draw kept, const Draw* double_play) {
  Checked out;
  out.draw = std::move(kept);
  const Draw& draw = out.draw;
  // Pick games are settled before any date is looked at, since their rules here are not split by
  // date.
  if (PickRulesOf(*t.game)) {
    out.parts = CheckPick(t, draw);
    return out;
  }
  if (draw.date_iso && AfterLastDraw(*t.game, *draw.date_iso)) {
    // No prize is paid on a draw a game did not hold.
    Part p;
    p.note = std::string(t.game->caption) + " ended with its draw of " +
             ShowDate(t.game->last_draw, std::string(t.game->last_draw));
    out.parts.push_back(std::move(p));
    return out;
  }
  const Era* era = draw.date_iso ? EraOn(*t.game, *draw.date_iso) : nullptr;
  // With no rules for the date the list is empty, and Match adds the note that says so.
  const std::span<const Tier> tiers = era ? era->tiers : std::span<const Tier>();
  for (std::size_t i = 0; i < t.lines.size(); ++i) {
    Part p = Match(t, t.lines[i], draw, era, tiers, false);
    // A single line gets no label. The JSON writer recognises lines by the word "Line" at the
    // start, so the two must stay in step.
    if (t.lines.size() > 1) p.label = "Line " + std::to_string(i + 1);
    out.parts.push_back(std::move(p));
  }
  // Must run before the Double Play part is added, because Combo counts every part it is given as
  // a line.
  if (t.options.combo) out.parts.push_back(Combo(out.parts, draw));
  if (t.options.double_play && era) {
    Part p;
    if (double_play) {
      // Double Play is checked for the first line alone, against its own draw and its own tiers.
      p = Match(t, t.lines.front(), *double_play, era, era->double_play, true);
    } else {
      p.note = "the Double Play draw of that date is not known";
    }
    // Set last, because the assignment from Match above replaces the whole part.
    p.label = "Double Play";
    out.parts.push_back(std::move(p));
  }
  return out;
}

// Joins the parts with semicolons, each as what matched and then the prize. The date and time are
// given once, with the first part.
std::string Summary(const Ticket& t, const Checked& c) {
  std::string when = ShowDate(c.draw);
  if (const std::string time = results::TimeName(c.draw); !time.empty()) when += " " + time;
  std::string out;
  for (const Part& p : c.parts) {
    std::string what;
    if (PickRulesOf(*t.game) && p.label.empty()) {
      what = p.tier ? *p.tier : std::to_string(p.matched.size()) + " of " + std::to_string(t.game->numbers) + " digits";
    } else {
      what = std::to_string(p.matched.size()) + " of " + std::to_string(t.game->ticket_numbers());
      if (p.extra_matched && *p.extra_matched) what += " + " + std::string(t.game->extra->name);
      // Replaces the count built above, which would mean little for these two: they are described
      // by their tier.
      if (p.label == "Combo" || p.label == "Fireball") what = p.tier ? *p.tier : "nothing";
    }
    std::string prize = !p.tier ? "no prize" : p.prize ? *p.prize : "prize not published";
    // What was not known, as --ticket says it.
    if (!p.tier && p.note) prize += " (" + *p.note + ")";
    out += (out.empty() ? "" : "; ") + (p.label.empty() ? "" : p.label + ": ") + what +
           (out.empty() ? " on " + when : "") + ": " + prize;
  }
  return out;
}

namespace {

// Writes cents as dollars: 481200 becomes the whole number 4812 and 481250 becomes 4812.5. An
// unknown amount is null, never 0.
JsonWriter& Amount(JsonWriter& w, const std::optional<Cents>& v) {
  if (!v) return w.Null();
  if (*v % 100 == 0) return w.Int(*v / 100);
  return w.Double(static_cast<double>(*v) / 100);
}

// Every key is written even when its value is missing, so readers find the same fields in each
// part.
void PartJson(JsonWriter& w, const Part& p) {
  w.Key("matched").Strings(p.matched);
  w.Key("extra_matched");
  if (p.extra_matched) w.Bool(*p.extra_matched);
  else w.Null();
  w.Key("tier").StringOrNull(p.tier);
  w.Key("prize").StringOrNull(p.prize);
  Amount(w.Key("amount"), p.amount);
  w.Key("prize_source").StringOrNull(p.source);
}

}  // namespace

// Writes keys only, into an object the caller has opened. It needs at least one part.
void WriteFields(JsonWriter& w, const Checked& c) {
  w.Key("date").String(c.draw.date_iso ? *c.draw.date_iso : c.draw.date);
  w.Key("time").StringOrNull(c.draw.time);
  w.Key("numbers").Strings(c.draw.numbers);
  for (const auto& [key, named] : {std::pair{"bonus", &c.draw.bonus}, std::pair{"multiplier", &c.draw.multiplier}})
    if (*named) w.Key(key).Object().Key("name").String((*named)->name).Key("value").String((*named)->value).End();
  // A lone part is written flat, without the "parts" list that follows for several.
  if (c.parts.size() == 1) {
    PartJson(w, c.parts.front());
    if (c.parts.front().note) w.Key("note").String(*c.parts.front().note);
    return;
  }
  // Several things checked: the whole ticket first (its winning parts
  // together), then each part.
  std::vector<const Part*> won;
  for (const Part& p : c.parts)
    if (p.tier) won.push_back(&p);
  std::vector<std::string> matched;
  // Only the lines, or the unlabelled base play, count for the whole ticket. Fireball, Combo and
  // Double Play matches appear in their own parts.
  for (const Part& p : c.parts)
    if (p.label.starts_with("Line") || p.label.empty())
      for (const auto& n : p.matched)
        if (std::find(matched.begin(), matched.end(), n) == matched.end()) matched.push_back(n);
  w.Key("matched").Strings(matched);
  w.Key("extra_matched");
  // The first part speaks for all lines.
  if (c.parts.front().extra_matched) w.Bool(*c.parts.front().extra_matched);
  else w.Null();
  if (won.empty()) {
    // Nothing won: these four null, in the order the document has always had.
    w.Key("prize_source").Null().Key("amount").Null().Key("prize").Null().Key("tier").Null();
  } else {
    std::string tier, prize;
    Cents sum = 0;
    bool all = true, known = true;
    for (const Part* p : won) {
      const std::string label = p->label.empty() ? "" : p->label + ": ";
      tier += (tier.empty() ? "" : ", ") + label + *p->tier;
      // Prizes that are known are listed even if another is missing.
      if (p->prize) prize += (prize.empty() ? "" : ", ") + label + *p->prize;
      else known = false;
      if (p->amount) sum += *p->amount;
      else all = false;
    }
    w.Key("tier").String(tier);
    w.Key("prize");
    if (known || !prize.empty()) w.String(prize);
    else w.Null();
    // The sum is given only if every winning part has an amount, since a partial one would look
    // like the full winnings.
    Amount(w.Key("amount"), all ? std::optional<Cents>(sum) : std::nullopt);
    std::optional<std::string> source;
    // The first winning part that names a source stands for the whole ticket, even if later parts
    // have another.
    for (const Part* p : won)
      if (p->source) {
        source = *p->source;
        break;
      }
    w.Key("prize_source").StringOrNull(source);
  }
  w.Key("parts").Array();
  for (const Part& p : c.parts) {
    w.Object();
    // The unlabelled base play of a Pick ticket is called "Ticket" here, so that each entry has a
    // name.
    w.Key("part").String(p.label.empty() ? std::string_view("Ticket") : std::string_view(p.label));
    PartJson(w, p);
    if (p.note) w.Key("note").String(*p.note);
    w.End();
  }
  w.End();
}

void WriteJson(JsonWriter& w, const Checked& c) {
  w.Object();
  WriteFields(w, c);
  w.End();
}

}  // namespace tickets
