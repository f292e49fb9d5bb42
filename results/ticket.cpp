/*
 * Reads a ticket from typed text, checks it against a draw and reports the outcome as a line of
 * text or as JSON. ParseTicket refuses what the game had in no era, FaultOn what it did not have
 * on one date. Check relies on a ticket with a game and at least one line, as ParseTicket makes
 * it. Pick games go through CheckPick and a prize chart; the others go through Match and Fill with
 * the tiers of the draw date's era. Both ways give Parts, where a set tier marks a win, and
 * Summary and WriteJson put these into words. Amounts are held in whole cents.
 */
#include "results/ticket.h"

#include <algorithm>
#include <charconv>

#include "engine/text.h"
#include "results/display.h"
#include "results/json_writer.h"

namespace results {
namespace {

using K = Prize::Kind;

// Goes by the first letter alone, not by its sound.
std::string Article(std::string_view caption) {
  const bool vowel = !caption.empty() && std::string_view("AEIOUaeiou").find(caption[0]) != std::string_view::npos;
  return std::string(vowel ? "an " : "a ") + std::string(caption);
}

std::string RangeText(const Range& r) { return std::to_string(r.low) + "-" + std::to_string(r.high); }

// The whole text must be the number: "", "12a", " 5", "+5" and a value too big for an int all give
// nothing. A leading minus is accepted.
std::optional<int> Int(std::string_view text) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// "4X", "x3", "10X", "3" -> the factor.
std::optional<int> Factor(std::string_view text) {
  while (!text.empty() && (text.front() == 'x' || text.front() == 'X' || text.front() == ' ')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == 'x' || text.back() == 'X' || text.back() == ' ')) text.remove_suffix(1);
  // "10X" leaves "10" here; a lone "X" leaves nothing, which Int turns down.
  return Int(text);
}

// "$4,812.50" -> 481250; anything else (a free ticket, "Rollover") nothing.
std::optional<Cents> MoneyIn(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.empty() || text.front() != '$') return std::nullopt;
  text.remove_prefix(1);
  Cents whole = 0, cents = 0;
  // -1 means the point has not been reached; from 0 on it counts the decimals taken.
  int decimals = -1;
  bool digit = false;
  for (const char c : text) {
    if (c == ',' && decimals < 0) continue;
    if (c == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    // A second point or a comma after the point ends up here too, so the text counts as no amount.
    if (c < '0' || c > '9') return std::nullopt;
    digit = true;
    if (decimals < 0) {
      // Stops before the number can overflow: whole stays near 10^13 at most, and times 100 that
      // still fits 64 bits.
      if (whole > 1'000'000'000'000) return std::nullopt;
      whole = whole * 10 + (c - '0');
    } else if (decimals < 2) {
      cents = cents * 10 + (c - '0');
      // Only two decimals count. "$1.500" gives 150, as further zeros change nothing, while
      // "$1.505" gives nothing rather than a rounded amount.
      ++decimals;
    } else if (c != '0') {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  // In "$4.5" the 5 means 50 cents, so the result is 450.
  if (decimals == 1) cents *= 10;
  return whole * 100 + cents;
}

std::string Times(const std::string& base, std::string_view what) { return base + " × " + std::string(what); }

std::string_view MultiplierWord(const Era& era) { return era.option_name.empty() ? "multiplier" : era.option_name; }

// Looks only at the option this era sells. A flag for some other option gives false, so it cannot
// raise a prize.
bool OptionOn(const Ticket& t, const Era& era) {
  if (era.option == "--power-play") return t.options.power_play;
  if (era.option == "--megaplier") return t.options.megaplier;
  if (era.option == "--xtra") return t.options.xtra;
  return false;
}

// The level must equal the tier's name letter for letter; a draw table that words it otherwise
// finds no row, and the caller falls back.
const PrizeRow* RowNamed(const Draw& draw, std::string_view level) {
  for (const PrizeRow& row : draw.prizes)
    if (row.level && *row.level == level) return &row;
  return nullptr;
}

// A draw's own prize: the row's text with its cash, when the row pays cash
// (a row reading $0 with no winners pays nothing known).
bool FromRow(Part& part, const std::optional<std::string>& text) {
  // The part is touched only on success, so a caller can try one text after another and still find
  // it unchanged.
  if (!text) return false;
  const auto cents = MoneyIn(*text);
  if (!cents || *cents <= 0) return false;
  part.prize = *text;
  part.amount = *cents;
  part.source = "draw";
  return true;
}

// Sets the part's tier and then its prize, amount and source, or a note where the prize is not
// known. The tier is set first and stays even without a prize, so the part still counts as won.
// The option is settled before the prize kind, because it can swap the prize and its kind.
void Fill(Part& part, const Tier& tier, const Era& era, const Ticket& t, const Draw& draw, bool double_play) {
  part.tier = std::string(tier.name);
  // A drawn multiplier counts only if the ticket bought the option, and not in the Double Play
  // draw.
  const bool drawn_option = !double_play && era.multiplier == MultiplierKind::Drawn && OptionOn(t, era);
  Prize prize = tier.prize;
  bool multiplied = tier.multiplied && (!double_play || era.double_play_multiplied);
  // This prize is already the one paid with the option, so multiplying it again would count the
  // option twice.
  if (drawn_option && tier.with_option) {
    prize = *tier.with_option;
    multiplied = false;
  }
  // Stays empty both when the draw has no multiplier and when its text is not a number.
  std::optional<int> drawn;
  if (draw.multiplier) drawn = Factor(draw.multiplier->value);
  const PrizeRow* row = RowNamed(draw, tier.name);
  switch (prize.kind) {
    case K::None:
      // A tier that pays nothing is no win, and Checked::won goes by the tier, so it has to be
      // cleared again.
      part.tier.reset();
      return;
    case K::Jackpot:
      if (row && FromRow(part, row->prize)) return;
      // Without cash in the draw's own row the amount stays empty; only the word is given.
      part.prize = "Jackpot";
      part.source = "rules";
      return;
    case K::PariMutuel:
      if (multiplied && drawn_option) {
        // The draw's own prize for the option comes first. Failing that, the plain prize is
        // multiplied by the drawn factor.
        if (row && FromRow(part, row->xtra_prize)) return;
        if (row && drawn && FromRow(part, row->prize)) {
          // FromRow has just stored the plain prize. With $12.50 and a factor of 3, 1250 becomes
          // 3750, and the text is written again to match; the source stays "draw".
          part.amount = *part.amount * *drawn;
          part.prize = Money(*part.amount);
          return;
        }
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
        // A printed multiplier is on the ticket itself, so the draw is not asked. If the ticket
        // does not give it, the prize is worded as a product and the amount stays empty.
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
        // The tier could be multiplied, but the option does not apply here, so the plain prize is
        // paid.
        part.amount = prize.cents;
        part.prize = Money(prize.cents);
      }
      return;
    case K::Text:
      part.prize = std::string(prize.text);
      part.source = "rules";
      return;
    case K::NotPublished:
      part.note = "prize not published";
      return;
  }
}

// A number that cannot be read is dropped, so the result may be shorter than the draw's list;
// CheckPick compares the sizes for that reason.
std::vector<int> DrawNumbers(const Draw& d) {
  std::vector<int> out;
  out.reserve(d.numbers.size());
  for (const std::string& n : d.numbers)
    if (const auto v = Int(n)) out.push_back(*v);
  return out;
}

Part Match(const Ticket& t, const std::vector<int>& line, const Draw& draw, const Era* era,
           std::span<const Tier> tiers, bool double_play) {
  // Counts the line's hits, then takes the first tier that fits. With no era the hits are still
  // filled in, but no tier is.
  Part part;
  const std::vector<int> drawn = DrawNumbers(draw);
  part.matched.reserve(line.size());
  for (const int n : line)
    if (std::find(drawn.begin(), drawn.end(), n) != drawn.end()) part.matched.push_back(std::to_string(n));
  // -1 means not known, 0 not matched, 1 matched. A tier's own extra is negative when the ball
  // does not matter to it.
  int extra = -1;
  if (t.game->extra && t.extra) {
    const auto ball = draw.bonus ? Int(draw.bonus->value) : std::nullopt;
    if (ball) {
      part.extra_matched = *ball == *t.extra;
      extra = *part.extra_matched ? 1 : 0;
    }
  }
  if (!era) {
    part.note = "the prize rules of that date are not known";
    return part;
  }
  const int m = static_cast<int>(part.matched.size());
  for (const Tier& tier : tiers) {
    if (tier.match != m) continue;
    // Whether this tier or a later one fits depends on a ball nobody knows, so the search stops
    // with a note instead of picking one.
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

int Ways(const std::vector<int>& digits) {
  // Counts the different orders of the digits: 1 2 3 gives 6, 1 1 2 gives 6 / 2 = 3, 1 1 2 2 gives
  // 24 / 2 / 2 = 6, and 7 7 7 gives 1.
  int ways = 1;
  for (int i = 2; i <= static_cast<int>(digits.size()); ++i) ways *= i;
  // Divided by the orders of each repeated digit, counted at its first place.
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A digit seen earlier has had its orders divided out already.
    if (std::find(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(i), digits[i]) !=
        digits.begin() + static_cast<std::ptrdiff_t>(i))
      continue;
    const auto same = std::count(digits.begin() + static_cast<std::ptrdiff_t>(i), digits.end(), digits[i]);
    for (int f = 2; f <= static_cast<int>(same); ++f) ways /= f;
  }
  return ways;
}

// The digits a pair play names: the whole ticket for a pair-sized ticket,
// else its part.
std::pair<std::size_t, std::size_t> PairSpan(Play play, std::size_t digits) {
  // Gives the first place and the length within the drawn digits. With four digits the front pair
  // is {0, 2}, the middle {1, 2} and the back {2, 2}; in a two-digit game the "pair" is a single
  // digit.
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

// A chart row with ways 0 fits any ticket. A caller passing 0 therefore gets only such rows, and
// the part must be equal, with "" for plays that have none.
const PickPrize* PickRow(const PickRules& rules, Play play, int ways, std::string_view part) {
  for (const PickPrize& p : rules.prizes)
    if (p.play == play && (p.ways == 0 || p.ways == ways) && p.part == part) return &p;
  return nullptr;
}

bool IsPair(Play p) { return p == Play::FrontPair || p == Play::MidPair || p == Play::BackPair; }

// The play against one set of drawn digits: the chart row it wins, and its tier.
const PickPrize* PlayWins(const Ticket& t, const PickRules& rules, const std::vector<int>& drawn, std::string& tier) {
  // The tier name is written before the chart is searched, so it can be set although the result is
  // null; it may be used only together with a row.
  const std::vector<int>& mine = t.lines.front();
  const bool pick2 = drawn.size() == 2;
  const bool exact = mine == drawn;
  // For the plays that take the digits in any order alone.
  const auto boxed = [&] { return std::is_permutation(mine.begin(), mine.end(), drawn.begin(), drawn.end()); };
  const auto way = [&] { return " " + std::to_string(Ways(mine)) + "-way"; };
  switch (t.options.play) {
    case Play::Straight:
      if (!exact) return nullptr;
      tier = "Straight";
      return PickRow(rules, Play::Straight, 0, "");
    case Play::Box:
      if (!boxed()) return nullptr;
      // A two-digit box can only be 2-way, so its name leaves the count out: ticket 1 1 2 reads
      // "Box 3-way", ticket 1 2 just "Box".
      tier = pick2 ? "Box" : "Box" + way();
      return PickRow(rules, Play::Box, Ways(mine), "");
    case Play::StraightBox:
      // The digits must match in some order first; the exact order then only chooses between the
      // play's two chart rows.
      if (!boxed()) return nullptr;
      tier = std::string("Straight/Box") + (pick2 ? "" : way()) + (exact ? ": exact order" : ": box only");
      return PickRow(rules, Play::StraightBox, Ways(mine), exact ? "exact order" : "box only");
    case Play::Combo:
      if (!boxed()) return nullptr;
      tier = "Combo" + way();
      return PickRow(rules, Play::Combo, Ways(mine), "");
    case Play::FrontPair:
    case Play::MidPair:
    case Play::BackPair: {
      const auto [at, size] = PairSpan(t.options.play, drawn.size());
      // A full ticket is compared place by place, a pair-sized one from its own start. For the
      // back pair of 4 7 2, ticket 9 7 2 compares its last two digits and ticket 7 2 compares both
      // of its digits, each with the drawn 7 2.
      const bool whole = mine.size() == drawn.size();
      for (std::size_t i = 0; i < size; ++i)
        if ((whole ? mine[at + i] : mine[i]) != drawn[at + i]) return nullptr;
      tier = PairName(t.options.play, rules);
      return PickRow(rules, t.options.play, 0, "");
    }
  }
  return nullptr;
}

// Negative chart values mark a missing amount and must not be shown as money. The tier the caller
// has set stays, so the win is kept and only its prize is unknown.
void PickPrizeOf(Part& part, Cents cents) {
  if (cents == kNotPublished || cents < 0) {
    part.note = "prize not published";
    return;
  }
  part.amount = cents;
  part.prize = Money(cents);
  part.source = "rules";
}

std::vector<Part> CheckPick(const Ticket& t, const Draw& draw) {
  // Read unchecked: Check comes here only for games that have Pick rules.
  const PickRules& rules = *PickRulesOf(*t.game);
  const std::vector<int> drawn = DrawNumbers(draw);
  // ParseTicket lets through 50 or 100 cents only, so this one flag picks the chart column
  // everywhere below.
  const bool half = t.options.amount == 50;
  std::vector<Part> parts;
  parts.reserve(t.options.fireball ? 2 : 1);
  Part base;
  // For ticket 1 1 2 and draw 1 5 2, the first 1 counts, the second does not as only one was
  // drawn, and the 2 does: the matches are 1 and 2.
  const std::vector<int>& mine = t.lines.front();
  base.matched.reserve(mine.size());
  // The ticket's digits that were drawn, each drawn digit counted once: the
  // k-th of a digit on the ticket was drawn when the draw has it k times.
  for (auto d = mine.begin(); d != mine.end(); ++d)
    if (std::count(drawn.begin(), drawn.end(), *d) >= std::count(mine.begin(), d + 1, *d))
      base.matched.push_back(std::to_string(*d));
  std::string tier;
  // If some drawn digits could not be read, the play is not judged at all, as the places would no
  // longer line up.
  if (drawn.size() == static_cast<std::size_t>(t.game->numbers))
    if (const PickPrize* row = PlayWins(t, rules, drawn, tier)) {
      base.tier = std::move(tier);
      PickPrizeOf(base, half ? row->half : row->one);
    }
  // The ticket's own result always comes first and has no label, won or not; Summary and WriteJson
  // tell it from the Fireball part by that.
  parts.push_back(std::move(base));
  if (!t.options.fireball) return parts;

  Part fire;
  fire.label = "Fireball";
  // Another kind of bonus, or one that is not a number, is treated like a missing Fireball.
  const auto ball = draw.bonus && draw.bonus->name == "Fireball" ? Int(draw.bonus->value) : std::nullopt;
  if (!ball) {
    fire.note = "the draw's Fireball is not known";
    parts.push_back(std::move(fire));
    return parts;
  }
  // The Fireball stands in for each drawn digit in turn: those numbers other
  // than the draw's own, in their order. Each comes once: two places that
  // give one number both held the Fireball's digit already.
  std::vector<std::size_t> places;
  places.reserve(drawn.size());
  for (std::size_t i = 0; i < drawn.size(); ++i)
    if (drawn[i] != *ball) places.push_back(i);
  // Reads digit i of the number that has the Fireball at `place`, without building that number.
  const auto digit = [&](std::size_t place, std::size_t i) { return i == place ? *ball : drawn[i]; };
  // Draw 4 7 2 with Fireball 5 gives 5 7 2, 4 5 2 and 4 7 5; sorted, they are tried as 4 5 2, 4 7
  // 5, 5 7 2.
  std::sort(places.begin(), places.end(), [&](std::size_t a, std::size_t b) {
    for (std::size_t i = 0; i < drawn.size(); ++i)
      if (digit(a, i) != digit(b, i)) return digit(a, i) < digit(b, i);
    return false;
  });
  const PickPrize* won = nullptr;
  int wins = 0;
  // One working copy serves every place: the Fireball goes in, the play is tried, and the drawn
  // digit must go back before the next round.
  std::vector<int> c = drawn;
  for (const std::size_t place : places) {
    c[place] = *ball;
    std::string name;
    const PickPrize* row = PlayWins(t, rules, c, name);
    c[place] = drawn[place];
    if (row) {
      // Only a strictly higher prize replaces the one held, so among equal prizes the lowest
      // number gives the tier name.
      if (!won || (half ? row->fireball_half : row->fireball_one) > (half ? won->fireball_half : won->fireball_one))
        won = row, tier = name;
      ++wins;
    }
  }
  if (won) {
    // `tier` may have been moved into the base part above, but the first Fireball win assigned it
    // anew, so it is whole here.
    fire.tier = "Fireball " + tier;
    PickPrizeOf(fire, half ? won->fireball_half : won->fireball_one);
    // The amount stays that of one number, the best paid; only the text mentions the others.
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
  // Lines with fewer than three hits do not count towards the Combo, and it takes at least two
  // that do.
  for (const Part& p : lines)
    if (p.matched.size() >= 3) counts.push_back(static_cast<int>(p.matched.size()));
  if (counts.size() < 2) return combo;
  // The highest count goes first because the joined name is looked up in the draw's table: hits of
  // 3, 5 and 0 give "5-of-6 + 3-of-6".
  std::sort(counts.rbegin(), counts.rend());
  std::string name;
  for (const int c : counts) name += (name.empty() ? "" : " + ") + std::to_string(c) + "-of-6";
  combo.tier = name;
  // The Combo's prize chart is not published: only the draw's own row says.
  const PrizeRow* row = RowNamed(draw, name);
  if (!row || !FromRow(combo, row->prize)) combo.note = "prize not published";
  return combo;
}

// Digits run together as "123"; other numbers are spaced.
std::string NumbersText(const std::vector<int>& line, bool digits) {
  std::string s;
  for (const int n : line) s += (s.empty() || digits ? "" : " ") + std::to_string(n);
  return s;
}

}  // namespace

std::string Money(Cents cents) { return engine::text::Money(cents); }

// Goes through the extra ball, the lines, the numbers of each line and last the options. The first
// thing wrong sets `fault` and ends it; on success `fault` is left as it was. The ticket keeps a
// pointer to `game`, which must outlive it.
std::optional<Ticket> ParseTicket(const Game& game, std::string_view text, const TicketOptions& options,
                                  std::string& fault) {
  const std::string a = Article(game.caption);
  Ticket t;
  t.game = &game;
  t.options = options;
  const bool pick = game.kind == Kind::Daily;
  const bool triple = game.screen == "JackpotTriplePlay";
  const auto refuse = [&](std::string why) {
    fault = std::move(why);
    return std::nullopt;
  };
  std::string_view main = text;
  // The split is at the first "+". A second one stays in the rest, which then is not a single
  // number and is refused.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    main = text.substr(0, plus);
    std::string_view rest = text.substr(plus + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    if (!game.extra) return refuse(a + " ticket has no extra ball after \"+\"");
    const auto ball = Int(rest);
    if (!ball) return refuse("the " + std::string(game.extra->name) + " after \"+\" must be one number, not \"" +
                             std::string(rest) + "\"");
    // A Pick game's extra is the Fireball, which is drawn and not chosen, so the user is pointed
    // to the option instead.
    if (pick) return refuse(a + " ticket has no extra ball: the Fireball is --fireball");
    // The range is not checked here, because it can differ between eras; FaultOn checks it for a
    // date.
    t.extra = *ball;
  }
  // Lines, then numbers.
  std::vector<std::string_view> lines;
  // Gives at least one line even for empty text, and keeps empty ones: "1 2 3/" makes two, and the
  // empty second is refused below.
  for (std::size_t at = 0;;) {
    const auto slash = main.find('/', at);
    lines.push_back(main.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at));
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  if (lines.size() > 1 && !triple) return refuse(a + " ticket has one line of numbers (\"/\" splits Jackpot Triple Play's lines)");
  // This is an upper limit: one or two lines pass as well.
  if (lines.size() > 3) return refuse("a Jackpot Triple Play ticket has 3 lines, not " + std::to_string(lines.size()));
  for (std::size_t li = 0; li < lines.size(); ++li) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : lines[li]) {
      // The hyphen separates too, so "4-8-19" is three numbers and a line cannot hold a negative
      // one.
      if (c == ' ' || c == ',' || c == '-' || c == '\t') {
        if (!word.empty()) words.push_back(word), word.clear();
      } else {
        word += c;
      }
    }
    if (!word.empty()) words.push_back(word);
    // Pick digits may be typed together: "123" becomes "1", "2", "3". This must come before the
    // numbers are read, or it would be the number 123.
    if (pick && words.size() == 1 && words[0].size() > 1) {
      const std::string all = words[0];
      words.clear();
      for (const char c : all) words.emplace_back(1, c);
    }
    std::vector<int> numbers;
    for (const std::string& w : words) {
      const auto n = Int(w);
      if (!n) return refuse("\"" + w + "\" is not a number");
      numbers.push_back(*n);
    }
    const std::string where = lines.size() > 1 ? "line " + std::to_string(li + 1) + " of " : "";
    const std::string what = pick ? "digits" : "numbers";
    int wanted = game.numbers;
    // A pair play may name just the pair or the whole number, so in a three-digit game both "72"
    // and "972" pass. Any other count is measured against the full length.
    if (pick && IsPair(options.play)) {
      const int pair = game.numbers == 2 ? 1 : 2;
      if (static_cast<int>(numbers.size()) == pair) wanted = pair;
    }
    if (numbers.empty()) return refuse(where + a + " ticket needs its " + what);
    if (static_cast<int>(numbers.size()) != wanted)
      return refuse(std::string(where.empty() ? "" : where) + a + " ticket has " + std::to_string(wanted) + " " +
                    what + ", not " + std::to_string(numbers.size()));
    for (const int n : numbers)
      if (!game.range.Holds(n))
        return refuse(pick ? std::to_string(n) + " is not a digit (0-9)"
                           : std::to_string(n) + " is out of range: " + std::string(game.caption) + " numbers are " +
                                 RangeText(game.range));
    if (game.distinct) {
      // A copy is sorted to bring equal numbers side by side; the ticket keeps the order it was
      // typed in.
      std::vector<int> sorted = numbers;
      std::sort(sorted.begin(), sorted.end());
      if (const auto d = std::adjacent_find(sorted.begin(), sorted.end()); d != sorted.end())
        return refuse(std::to_string(*d) + " is on " + (where.empty() ? "the ticket" : "line " + std::to_string(li + 1)) +
                      " twice: " + std::string(game.caption) + " numbers are all different");
    }
    t.lines.push_back(std::move(numbers));
  }
  if (game.extra && !t.extra && !pick)
    return refuse(a + " ticket has its " + std::string(game.extra->name) + " after \"+\" (\"" +
                  (game.numbers == 5 ? "4 8 19 27 64 + 2" : "1 2 3 4 5 6 + 2") + "\")");
  // Options the game never had.
  const std::span<const Era> eras = Eras(game);
  // One era that had the option is enough here. Whether it was there on the draw's date is for
  // FaultOn to say.
  const auto any = [&](auto pred) { return std::any_of(eras.begin(), eras.end(), pred); };
  const auto has_option = [&](std::string_view flag) { return any([&](const Era& e) { return e.option == flag; }); };
  struct Flag {
    bool on;
    const char* name;
  };
  for (const Flag& f : {Flag{options.power_play, "--power-play"}, Flag{options.megaplier, "--megaplier"},
                        Flag{options.xtra, "--xtra"}})
    if (f.on && !has_option(f.name)) return refuse(std::string(game.caption) + " has no " + f.name + " option");
  if (options.double_play && !any([](const Era& e) { return !e.double_play.empty(); }))
    return refuse(std::string(game.caption) + " has no Double Play");
  if (options.combo && !any([](const Era& e) { return e.combo; }))
    return refuse(std::string(game.caption) + " has no Combo");
  if (options.multiplier) {
    const Era* printed = nullptr;
    // The loop does not stop at a match, so the last era in the table with printed multipliers
    // gives the factors.
    for (const Era& e : eras)
      if (e.multiplier == MultiplierKind::Printed) printed = &e;
    if (!printed) return refuse(std::string(game.caption) + " tickets carry no printed multiplier");
    if (std::find(printed->factors.begin(), printed->factors.end(), *options.multiplier) == printed->factors.end()) {
      std::string list;
      for (const int f : printed->factors) list += (list.empty() ? "" : ", ") + std::to_string(f) + "X";
      return refuse(std::string(game.caption) + " tickets never print " + std::to_string(*options.multiplier) +
                    "X (only " + list + ")");
    }
  }
  const PickRules* rules = PickRulesOf(game);
  if (!rules) {
    if (options.fireball) return refuse(std::string(game.caption) + " has no Fireball");
    // Other games must leave the play at Straight and the amount at 100 cents; anything else means
    // a Pick option was given to the wrong game.
    if (options.play != Play::Straight || options.amount != 100)
      return refuse("--play and --amount are for the Pick games");
    return t;
  }
  if (std::find(rules->plays.begin(), rules->plays.end(), options.play) == rules->plays.end())
    return refuse(std::string(game.caption) + " has no " + std::string(Name(options.play)) + " play");
  if (options.amount != 50 && options.amount != 100) return refuse("--amount must be 0.50 or 1");
  const int ways = Ways(t.lines.front());
  // One way means all digits are equal, as in 7 7 7, where no other order exists. Refusing it
  // before the price check gives the user the real reason.
  if ((options.play == Play::Box || options.play == Play::StraightBox || options.play == Play::Combo) && ways < 2)
    return refuse("a " + std::string(Name(options.play)) + " play needs two different digits");
  // One fitting chart row with a price for this stake is enough; a play can have several, such as
  // the two of Straight/Box.
  bool sold = false;
  for (const PickPrize& p : rules->prizes)
    if (p.play == options.play && (p.ways == 0 || p.ways == ways))
      sold = sold || (options.amount == 50 ? p.half : p.one) != kNotSold;
  if (!sold) return refuse("a " + std::string(Name(options.play)) + " play is $1 only");
  return t;
}

// An empty result means no fault. The ISO dates are compared as text, which puts them in calendar
// order.
std::string FaultOn(const Ticket& t, std::string_view iso) {
  const Game& game = *t.game;
  if (PickRulesOf(game)) return "";  // the Pick rules hold on every date the table knows
  const Era* era = EraOn(game, iso);
  // Plain numbers need no rules to be compared, so a date without a known era is a fault only once
  // an option depends on it.
  if (!era && !t.options.multiplier && !t.options.power_play && !t.options.megaplier && !t.options.xtra &&
      !t.options.double_play && !t.options.combo)
    return "";
  if (era && !t.extra && !t.options.multiplier && !t.options.power_play && !t.options.megaplier && !t.options.xtra &&
      !t.options.double_play && !t.options.combo)
    return "";
  // Made only for a fault.
  const auto date = [iso] { return ShowDate(iso, std::string(iso)); };
  if (!era) {
    if (t.options.multiplier || t.options.power_play || t.options.megaplier || t.options.xtra ||
        t.options.double_play || t.options.combo)
      return "the rules of " + std::string(game.caption) + " on " + date() + " are not known";
    return "";
  }
  // The era's own range goes before the game's, so a ball is judged by what was sold on that date.
  const auto extra_range = era->extra_range ? era->extra_range : game.extra ? std::optional<Range>(game.extra->range)
                                                                            : std::nullopt;
  if (t.extra && extra_range && !extra_range->Holds(*t.extra))
    return "the " + std::string(game.extra->name) + " " + std::to_string(*t.extra) + " is out of range on " + date() +
           ": it was " + RangeText(*extra_range) + " then";
  if (t.options.multiplier && era->multiplier != MultiplierKind::Printed)
    return std::string(game.caption) + " tickets carried no printed multiplier on " + date();
  for (const char* flag : {"--power-play", "--megaplier", "--xtra"}) {
    const bool on = std::string_view(flag) == "--power-play" ? t.options.power_play
                    : std::string_view(flag) == "--megaplier" ? t.options.megaplier
                                                              : t.options.xtra;
    if (!on) continue;
    // An option can start partway through its era, so having the right era is not enough.
    if (era->option != flag || (!era->option_from.empty() && iso < era->option_from))
      return std::string(game.caption) + " had no " + std::string(flag).substr(2) + " option on " + date();
  }
  if (t.options.double_play && (era->double_play.empty() || iso < era->double_play_from))
    return std::string(game.caption) + " had no Double Play on " + date();
  if (t.options.combo && !era->combo) return std::string(game.caption) + " had no Combo on " + date();
  return "";
}

// Goes by the tier, not the amount: a win whose prize is unknown is still a win.
bool Checked::won() const {
  return std::any_of(parts.begin(), parts.end(), [](const Part& p) { return p.tier.has_value(); });
}

Checked Check(const Ticket& t, Draw kept, const Draw* double_play) {
  Checked out;
  out.draw = std::move(kept);
  // `kept` has been moved from, so from here on the draw is read from the result.
  const Draw& draw = out.draw;
  if (PickRulesOf(*t.game)) {
    out.parts = CheckPick(t, draw);
    return out;
  }
  // A draw without an ISO date gets no era; its hits are then counted but not priced.
  const Era* era = draw.date_iso ? EraOn(*t.game, *draw.date_iso) : nullptr;
  const std::span<const Tier> tiers = era ? era->tiers : std::span<const Tier>();
  for (std::size_t i = 0; i < t.lines.size(); ++i) {
    Part p = Match(t, t.lines[i], draw, era, tiers, false);
    if (t.lines.size() > 1) p.label = "Line " + std::to_string(i + 1);
    out.parts.push_back(std::move(p));
  }
  // Must come before the Double Play part is added: Combo counts every part it is given, and at
  // this point these are the lines alone.
  if (t.options.combo) out.parts.push_back(Combo(out.parts, draw));
  if (t.options.double_play && era) {
    Part p;
    if (double_play) {
      // Only the first line plays Double Play, against that draw's numbers and the era's own tiers
      // for it.
      p = Match(t, t.lines.front(), *double_play, era, era->double_play, true);
    } else {
      p.note = "the Double Play draw of that date is not known";
    }
    // Set last, because Match returns a fresh part that would overwrite the label.
    p.label = "Double Play";
    out.parts.push_back(std::move(p));
  }
  return out;
}

// Written so that ParseTicket can read it again: lines split by "/", the extra ball after "+",
// Pick digits together.
std::string TicketText(const Ticket& t) {
  const bool pick = t.game->kind == Kind::Daily;
  std::string s;
  for (const auto& line : t.lines) s += (s.empty() ? "" : " / ") + NumbersText(line, pick);
  if (t.extra) s += " + " + std::to_string(*t.extra);
  return s;
}

std::string OptionsText(const Ticket& t) {
  std::vector<std::string> words;
  const TicketOptions& o = t.options;
  if (o.multiplier) words.push_back(std::to_string(*o.multiplier) + "X");
  if (o.power_play) words.emplace_back("Power Play");
  if (o.megaplier) words.emplace_back("Megaplier");
  if (o.xtra) words.emplace_back("XTRA");
  if (o.double_play) words.emplace_back("Double Play");
  if (o.combo) words.emplace_back("Combo");
  // Play and stake mean something only in the Pick games, so the others do not show them.
  if (PickRulesOf(*t.game)) {
    words.emplace_back(Name(o.play));
    words.push_back(o.amount == 50 ? "$0.50" : "$1");
  }
  if (o.fireball) words.emplace_back("Fireball");
  std::string s;
  for (const auto& w : words) s += (s.empty() ? "" : ", ") + w;
  return s;
}

std::string Summary(const Ticket& t, const Checked& c) {
  std::string when = ShowDate(c.draw);
  if (c.draw.time) when += " " + *c.draw.time;
  std::string out;
  for (const Part& p : c.parts) {
    std::string what;
    // The ticket's own Pick part shows the play it won, such as "Box 3-way", and counts digits
    // only when it lost.
    if (PickRulesOf(*t.game) && p.label.empty()) {
      what = p.tier ? *p.tier : std::to_string(p.matched.size()) + " of " + std::to_string(t.game->numbers) + " digits";
    } else {
      what = std::to_string(p.matched.size()) + " of " + std::to_string(t.game->numbers);
      if (p.extra_matched && *p.extra_matched) what += " + " + std::string(t.game->extra->name);
      // These two parts carry no matched numbers, so the count just made would always read 0; it
      // is replaced by the tier.
      if (p.label == "Combo" || p.label == "Fireball") what = p.tier ? *p.tier : "nothing";
    }
    std::string prize = !p.tier ? "no prize" : p.prize ? *p.prize : "prize not published";
    // The date is said once, in the first part; the later ones follow after "; ".
    out += (out.empty() ? "" : "; ") + (p.label.empty() ? "" : p.label + ": ") + what +
           (out.empty() ? " on " + when : "") + ": " + prize;
  }
  return out;
}

nlohmann::ordered_json ToJson(const TicketOptions& o) {
  nlohmann::ordered_json j;
  j["multiplier"] = o.multiplier ? nlohmann::ordered_json(*o.multiplier) : nlohmann::ordered_json(nullptr);
  j["power_play"] = o.power_play;
  j["megaplier"] = o.megaplier;
  j["xtra"] = o.xtra;
  j["double_play"] = o.double_play;
  j["combo"] = o.combo;
  j["play"] = std::string(Name(o.play));
  // Cents become dollars here: 50 is written as 0.5.
  j["amount"] = static_cast<double>(o.amount) / 100;
  j["fireball"] = o.fireball;
  return j;
}

// Reads back what ToJson writes. A key that is missing or of the wrong type leaves the default, so
// old or partial data does not fail; the values are not checked against a game.
TicketOptions OptionsFromJson(const nlohmann::ordered_json& j) {
  TicketOptions o;
  if (!j.is_object()) return o;
  // The key is looked for first because reading a missing key of a constant JSON object is
  // undefined.
  const auto flag = [&](const char* key) { return j.contains(key) && j[key].is_boolean() && j[key].get<bool>(); };
  if (j.contains("multiplier") && j["multiplier"].is_number_integer()) o.multiplier = j["multiplier"].get<int>();
  o.power_play = flag("power_play");
  o.megaplier = flag("megaplier");
  o.xtra = flag("xtra");
  o.double_play = flag("double_play");
  o.combo = flag("combo");
  o.fireball = flag("fireball");
  if (j.contains("play") && j["play"].is_string())
    if (const auto p = PlayNamed(j["play"].get<std::string>())) o.play = *p;
  // Any number is brought to one of the two stakes: 0.5 gives 50 and 1 gives 100, without testing
  // a decimal for equality.
  if (j.contains("amount") && j["amount"].is_number()) o.amount = j["amount"].get<double>() < 0.75 ? 50 : 100;
  return o;
}

nlohmann::ordered_json ToJson(const Ticket& t) {
  nlohmann::ordered_json j;
  j["screen"] = std::string(t.game->screen);
  j["game"] = std::string(t.game->caption);
  j["text"] = TicketText(t);
  // A reader must expect either key: "numbers" is one flat list, "lines" a list of lists.
  if (t.lines.size() == 1) {
    j["numbers"] = t.lines.front();
  } else {
    j["lines"] = t.lines;
  }
  j["extra"] = t.extra ? nlohmann::ordered_json(*t.extra) : nlohmann::ordered_json(nullptr);
  j["options"] = ToJson(t.options);
  return j;
}

namespace {

JsonWriter& Amount(JsonWriter& w, const std::optional<Cents>& v) {
  if (!v) return w.Null();
  // Whole dollars are written as integers: 500 gives 5, while 481250 gives 4812.5.
  if (*v % 100 == 0) return w.Int(*v / 100);
  return w.Double(static_cast<double>(*v) / 100);
}

// Adds its keys to an object the caller has opened and must close. The note is left to the caller.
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

// A single part is written flat into the draw's object. Several give a summary under the same keys
// and then a "parts" list, so a reader of the top level finds the same names either way.
void WriteJson(JsonWriter& w, const Checked& c) {
  w.Object();
  w.Key("date").String(c.draw.date_iso ? *c.draw.date_iso : c.draw.date);
  w.Key("time").StringOrNull(c.draw.time);
  w.Key("numbers").Strings(c.draw.numbers);
  for (const auto& [key, named] : {std::pair{"bonus", &c.draw.bonus}, std::pair{"multiplier", &c.draw.multiplier}})
    if (*named) w.Key(key).Object().Key("name").String((*named)->name).Key("value").String((*named)->value).End();
  if (c.parts.size() == 1) {
    PartJson(w, c.parts.front());
    if (c.parts.front().note) w.Key("note").String(*c.parts.front().note);
    w.End();
    return;
  }
  // Several things checked: the whole ticket first (its winning parts
  // together), then each part.
  std::vector<const Part*> won;
  for (const Part& p : c.parts)
    if (p.tier) won.push_back(&p);
  // Only the ticket's own lines count here; hits in the Double Play draw belong to other numbers.
  // A number on two lines is listed once.
  std::vector<std::string> matched;
  for (const Part& p : c.parts)
    if (p.label.starts_with("Line") || p.label.empty())
      for (const auto& n : p.matched)
        if (std::find(matched.begin(), matched.end(), n) == matched.end()) matched.push_back(n);
  w.Key("matched").Strings(matched);
  w.Key("extra_matched");
  // The first part is the main draw's, so its extra ball speaks for the ticket.
  if (c.parts.front().extra_matched) w.Bool(*c.parts.front().extra_matched);
  else w.Null();
  if (won.empty()) {
    // Nothing won: these four null, in the order the document has always had.
    w.Key("prize_source").Null().Key("amount").Null().Key("prize").Null().Key("tier").Null();
  } else {
    std::string tier, prize;
    Cents sum = 0;
    // `all` turns false when a win has no amount, `known` when one has no prize text.
    bool all = true, known = true;
    for (const Part* p : won) {
      const std::string label = p->label.empty() ? "" : p->label + ": ";
      tier += (tier.empty() ? "" : ", ") + label + *p->tier;
      if (p->prize) prize += (prize.empty() ? "" : ", ") + label + *p->prize;
      else known = false;
      if (p->amount) sum += *p->amount;
      else all = false;
    }
    w.Key("tier").String(tier);
    w.Key("prize");
    if (known || !prize.empty()) w.String(prize);
    else w.Null();
    // A partial sum would look like the total, so one unknown amount makes it null: a line paying
    // 1000 cents beside a jackpot without an amount gives null, while the prize text still names
    // both.
    Amount(w.Key("amount"), all ? std::optional<Cents>(sum) : std::nullopt);
    std::optional<std::string> source;
    // The winning parts may have different sources; the first one found stands for the whole
    // ticket.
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
    w.Key("part").String(p.label.empty() ? std::string_view("Ticket") : std::string_view(p.label));
    PartJson(w, p);
    if (p.note) w.Key("note").String(*p.note);
    w.End();
  }
  w.End().End();
}

// Goes through WriteJson and parses its text, so both forms come from one place and keep the same
// keys in the same order.
nlohmann::ordered_json ToJson(const Checked& c) {
  std::string text;
  JsonWriter w(text);
  WriteJson(w, c);
  return nlohmann::ordered_json::parse(text);
}

}  // namespace results
