/*
 * Turns the words a person types into a checked Ticket, and a Ticket back into text and JSON.
 * ParseTicket splits the text into extra ball, lines and numbers and refuses what is wrong
 * whatever the date; FaultOn then takes the parsed ticket with one draw date and applies the rules
 * of that date's era. The Pick games branch off through PickRulesOf, where Ways tells which prize
 * rows fit the digits. Options leave through WriteJson and come back through OptionsFromJson. No
 * state is kept between calls, but a Ticket points at its Game, which has to outlive it.
 */
#include "tickets/ticket.h"

#include <algorithm>
#include <charconv>

#include "engine/text.h"
#include "results/display.h"
#include "results/json_writer.h"

namespace tickets {

using results::Draw;
using results::Game;
using results::JsonWriter;
using results::Kind;
using results::PrizeRow;
using results::Range;
using results::ShowDate;

namespace {

// Goes by the first letter, not the sound; an empty caption gets "a ".
std::string Article(std::string_view caption) {
  const bool vowel = !caption.empty() && std::string_view("AEIOUaeiou").find(caption[0]) != std::string_view::npos;
  return std::string(vowel ? "an " : "a ") + std::string(caption);
}

std::string RangeText(const Range& r) { return std::to_string(r.low) + "-" + std::to_string(r.high); }

// With `digits` set the numbers run together: 4, 0, 7 gives "407" instead of "4 0 7". That can be
// split again only when every number is a single character, so it suits Pick lines alone.
std::string NumbersText(const std::vector<int>& line, bool digits) {
  std::string s;
  for (const int n : line) s += (s.empty() || digits ? "" : " ") + std::to_string(n);
  return s;
}

}  // namespace

// from_chars accepts a leading minus sign, hence the test of the first character. A number too big
// for int fails through `ec`, and a leftover such as the "a" of "12a" leaves `end` short of the
// text; both give null. Leading zeros pass, so "07" is 7.
std::optional<int> ReadInt(std::string_view text) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// Takes the factorial of the digit count and divides it by the factorial of each digit's repeats.
// For 1 1 2 that is 6, divided by 2 for the pair of 1s, so 3. For 7 7 7 it is 6 / 2 / 3 = 1, the
// value by which ParseTicket refuses a box play. The divisions leave no remainder, so their order
// does not matter.
int Ways(const std::vector<int>& digits) {
  int ways = 1;
  for (int i = 2; i <= static_cast<int>(digits.size()); ++i) ways *= i;
  // Divided by the orders of each repeated digit, counted at its first place.
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A digit already met further left is skipped; otherwise 1 1 1 would be divided again for its
    // last two 1s.
    if (std::find(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(i), digits[i]) !=
        digits.begin() + static_cast<std::ptrdiff_t>(i))
      continue;
    const auto same = std::count(digits.begin() + static_cast<std::ptrdiff_t>(i), digits.end(), digits[i]);
    for (int f = 2; f <= static_cast<int>(same); ++f) ways /= f;
  }
  return ways;
}

std::string ExampleText(const Game& game) {
  // Takes the wanted numbers the range holds, in their order, until there are `count` of them,
  // then fills up from the low end with numbers not chosen yet. A game with a small range thus
  // still gets a full line without repeats, as long as the range has enough numbers.
  const auto pick = [&](std::initializer_list<int> wanted, int count, const Range& range) {
    std::vector<int> chosen;
    for (const int n : wanted)
      if (static_cast<int>(chosen.size()) < count && range.Holds(n)) chosen.push_back(n);
    for (int n = range.low; static_cast<int>(chosen.size()) < count && n <= range.high; ++n)
      if (std::find(chosen.begin(), chosen.end(), n) == chosen.end()) chosen.push_back(n);
    return chosen;
  };
  const bool digits = game.kind == Kind::Daily;
  const std::vector<int> line = digits ? pick({4, 0, 7, 1, 9}, game.numbers, game.range)
                                       : pick({4, 8, 19, 27, 36, 44}, game.ticket_numbers(), game.range);
  std::string text = NumbersText(line, false);
  if (game.screen == "JackpotTriplePlay") {
    text += " / " + NumbersText(pick({2, 11, 17, 29, 34, 40}, game.numbers, game.range), false) + " / " +
            NumbersText(pick({1, 9, 13, 25, 31, 42}, game.numbers, game.range), false);
  }
  // 21 is taken when the extra ball's range holds it, else 2, else the lowest number of the range.
  if (game.extra && !digits && !game.extra_of_numbers)
    text += " + " + std::to_string(pick({21, 2}, 1, game.extra->range).front());
  return text;
}

// Works from the outside in: the part after "+", the lines, the words of each line, then the
// options, and last the Pick rules. The first fault found ends the reading, so the order of the
// checks decides which message a person sees. `fault` is written only on a refusal.
std::optional<Ticket> ParseTicket(const Game& game, std::string_view text, const TicketOptions& options,
                                  std::string& fault) {
  const std::string a = Article(game.caption);
  Ticket t;
  t.game = &game;
  t.options = options;
  const bool pick = game.kind == Kind::Daily;
  const bool triple = game.screen == "JackpotTriplePlay";
  // Returns nullopt so that each check can set the message and leave in one statement.
  const auto refuse = [&](std::string why) {
    fault = std::move(why);
    return std::nullopt;
  };
  std::string_view main = text;
  // Splits at the first "+". A second one stays in `rest`, where ReadInt refuses it. "4 8 19 27 64
  // + 21" leaves "4 8 19 27 64 " as the lines and "21" as the ball once trimmed.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    main = text.substr(0, plus);
    std::string_view rest = text.substr(plus + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    if (!game.extra || game.extra_of_numbers) return refuse(a + " ticket has no extra ball after \"+\"");
    const auto ball = ReadInt(rest);
    if (!ball)
      return refuse("the " + std::string(game.extra->name) + " after \"+\" must be one number, not \"" +
                    std::string(rest) + "\"");
    if (pick) return refuse(a + " ticket has no extra ball: the Fireball is --fireball");
    // The ball's range is not tested here because it depends on the era; FaultOn does that for a
    // given draw.
    t.extra = *ball;
  }
  // Lines, then numbers.
  std::vector<std::string_view> lines;
  // A text without "/" gives one line. A trailing "/" gives an empty last line, which is refused
  // further down for having no numbers.
  for (std::size_t at = 0;;) {
    const auto slash = main.find('/', at);
    lines.push_back(main.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at));
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  if (lines.size() > 1 && !triple)
    return refuse(a + " ticket has one line of numbers (\"/\" splits Jackpot Triple Play's lines)");
  if (lines.size() > 3) return refuse("a Jackpot Triple Play ticket has 3 lines, not " + std::to_string(lines.size()));
  for (std::size_t li = 0; li < lines.size(); ++li) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : lines[li]) {
      // Runs of separators make no empty words, so "4, 8" is two words. A dash only separates, so
      // it never makes a number negative.
      if (c == ' ' || c == ',' || c == '-' || c == '\t') {
        if (!word.empty()) words.push_back(word), word.clear();
      } else {
        word += c;
      }
    }
    if (!word.empty()) words.push_back(word);
    // Only a lone word is split, so "407" becomes 4, 0, 7, while "40 7" keeps its 40 and fails the
    // checks below.
    if (pick && words.size() == 1 && words[0].size() > 1) {
      // One digit a character: a character of several bytes ("４") stays whole.
      const std::string all = words[0];
      words.clear();
      for (std::size_t at = 0; at < all.size();) {
        std::size_t n = engine::text::ByteOffsetOf(std::string_view(all).substr(at), 1);
        // The step is at least one byte, so the loop ends whatever ByteOffsetOf answers.
        if (n == std::string_view::npos || n == 0) n = 1;
        words.push_back(all.substr(at, n));
        at += n;
      }
    }
    std::vector<int> numbers;
    for (const std::string& w : words) {
      const auto n = ReadInt(w);
      // The word may hold any bytes, so it is made valid UTF-8 before it goes into the message.
      if (!n) return refuse("\"" + engine::text::ToValidUtf8(w) + "\" is not a number");
      numbers.push_back(*n);
    }
    const std::string where = lines.size() > 1 ? "line " + std::to_string(li + 1) + " of " : "";
    const std::string what = pick ? "digits" : "numbers";
    int wanted = game.ticket_numbers();
    // A pair play may name just the pair: one digit in a two-digit game, two in the others. With
    // any other count `wanted` stays at the full ticket, so writing all the digits passes too.
    if (pick && IsPair(options.play)) {
      const int pair = game.numbers == 2 ? 1 : 2;
      if (static_cast<int>(numbers.size()) == pair) wanted = pair;
    }
    if (numbers.empty()) return refuse(where + a + " ticket needs its " + what);
    if (static_cast<int>(numbers.size()) != wanted)
      return refuse(std::string(where.empty() ? "" : where) + a + " ticket has " + std::to_string(wanted) + " " + what +
                    ", not " + std::to_string(numbers.size()));
    for (const int n : numbers)
      if (!game.range.Holds(n))
        return refuse(pick ? std::to_string(n) + " is not a digit (0-9)"
                           : std::to_string(n) + " is out of range: " + std::string(game.caption) + " numbers are " +
                                 RangeText(game.range));
    if (game.distinct) {
      // Sorts a copy to bring equal numbers together; the ticket keeps the order it was written
      // in.
      std::vector<int> sorted = numbers;
      std::sort(sorted.begin(), sorted.end());
      if (const auto d = std::adjacent_find(sorted.begin(), sorted.end()); d != sorted.end())
        return refuse(std::to_string(*d) + " is on " +
                      (where.empty() ? "the ticket" : "line " + std::to_string(li + 1)) +
                      " twice: " + std::string(game.caption) + " numbers are all different");
    }
    t.lines.push_back(std::move(numbers));
  }
  if (game.extra && !game.extra_of_numbers && !t.extra && !pick)
    return refuse(a + " ticket has its " + std::string(game.extra->name) + " after \"+\" (\"" +
                  (game.numbers == 5 ? "4 8 19 27 64 + 2" : "1 2 3 4 5 6 + 2") + "\")");
  // Options the game never had.
  const std::span<const Era> eras = Eras(game);
  const auto any = [&](auto pred) { return std::any_of(eras.begin(), eras.end(), pred); };
  const auto has_option = [&](std::string_view flag) { return any([&](const Era& e) { return e.option == flag; }); };
  struct Flag {
    bool on;
    const char* name;
  };
  // The same name is looked up in the eras and shown in the message, so it must match the spelling
  // of Era::option.
  for (const Flag& f :
       {Flag{options.power_play, "--power-play"}, Flag{options.megaplier, "--megaplier"}, Flag{options.xtra, "--xtra"}})
    if (f.on && !has_option(f.name)) return refuse(std::string(game.caption) + " has no " + f.name + " option");
  if (options.double_play && !any([](const Era& e) { return !e.double_play.empty(); }))
    return refuse(std::string(game.caption) + " has no Double Play");
  if (options.combo && !any([](const Era& e) { return e.combo; }))
    return refuse(std::string(game.caption) + " has no Combo");
  if (options.multiplier) {
    const Era* printed = nullptr;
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
    // The defaults stand for "not given", so an explicit straight play at $1 passes here
    // unnoticed.
    if (options.play != Play::Straight || options.amount != 100)
      return refuse("--play and --amount are for the Pick games");
    return t;
  }
  if (std::find(rules->plays.begin(), rules->plays.end(), options.play) == rules->plays.end())
    return refuse(std::string(game.caption) + " has no " + std::string(Name(options.play)) + " play");
  if (options.amount != 50 && options.amount != 100) return refuse("--amount must be 0.50 or 1");
  // One line is enough to look at: "/" was refused above for every game but Jackpot Triple Play.
  const int ways = Ways(t.lines.front());
  if ((options.play == Play::Box || options.play == Play::StraightBox || options.play == Play::Combo) && ways < 2)
    return refuse("a " + std::string(Name(options.play)) + " play needs two different digits");
  // A prize row with 0 ways fits any digits; other rows must match the ticket's own count. One
  // fitting row with a prize at the chosen amount is enough for the play to count as sold.
  bool sold = false;
  for (const PickPrize& p : rules->prizes)
    if (p.play == options.play && (p.ways == 0 || p.ways == ways))
      sold = sold || (options.amount == 50 ? p.half : p.one) != kNotSold;
  if (!sold) return refuse("a " + std::string(Name(options.play)) + " play is $1 only");
  return t;
}

// Expects a ticket from ParseTicket and an ISO date, because dates are compared as text. When no
// era is known for the date, a ticket without options passes, even with an extra ball, while one
// with an option is refused since nothing can confirm it.
std::optional<std::string> FaultOn(const Ticket& t, std::string_view iso) {
  const Game& game = *t.game;
  if (PickRulesOf(game)) return std::nullopt;  // the Pick rules hold on every date the table knows
  const Era* era = EraOn(game, iso);
  if (!era && !t.options.multiplier && !t.options.power_play && !t.options.megaplier && !t.options.xtra &&
      !t.options.double_play && !t.options.combo)
    return std::nullopt;
  if (era && !t.extra && !t.options.multiplier && !t.options.power_play && !t.options.megaplier && !t.options.xtra &&
      !t.options.double_play && !t.options.combo)
    return std::nullopt;
  // Made only for a fault.
  const auto date = [iso] { return ShowDate(iso, std::string(iso)); };
  if (!era) {
    if (t.options.multiplier || t.options.power_play || t.options.megaplier || t.options.xtra ||
        t.options.double_play || t.options.combo)
      return "the rules of " + std::string(game.caption) + " on " + date() + " are not known";
    return std::nullopt;
  }
  // The era's own range wins; without one the range in the games table applies.
  const auto extra_range = era->extra_range ? era->extra_range
                           : game.extra     ? std::optional<Range>(game.extra->range)
                                            : std::nullopt;
  if (t.extra && extra_range && !extra_range->Holds(*t.extra))
    return "the " + std::string(game.extra->name) + " " + std::to_string(*t.extra) + " is out of range on " + date() +
           ": it was " + RangeText(*extra_range) + " then";
  if (t.options.multiplier && era->multiplier != MultiplierKind::Printed)
    return std::string(game.caption) + " tickets carried no printed multiplier on " + date();
  // Each drawn multiplier by its flag and by its name as the game writes it.
  struct Option {
    bool on;
    std::string_view flag, name;
  };
  for (const Option& o :
       {Option{t.options.power_play, "--power-play", "Power Play"},
        Option{t.options.megaplier, "--megaplier", "Megaplier"}, Option{t.options.xtra, "--xtra", "XTRA"}}) {
    if (!o.on) continue;
    // An empty `option_from` means the option ran for the whole era; otherwise it counts from that
    // day on, that day included.
    if (era->option != o.flag || (!era->option_from.empty() && iso < era->option_from))
      return std::string(game.caption) + " had no " + std::string(o.name) + " option on " + date();
  }
  if (t.options.double_play && (era->double_play.empty() || iso < era->double_play_from))
    return std::string(game.caption) + " had no Double Play on " + date();
  if (t.options.combo && !era->combo) return std::string(game.caption) + " had no Combo on " + date();
  return std::nullopt;
}

// Pick digits come out joined ("407") and ParseTicket splits them again; other numbers are spaced,
// and several lines are joined by " / ".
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
  // Play and amount are named for Pick games even at their defaults, so the text is empty only for
  // other games.
  if (PickRulesOf(*t.game)) {
    words.emplace_back(Name(o.play));
    words.push_back(o.amount == 50 ? "$0.50" : "$1");
  }
  if (o.fireball) words.emplace_back("Fireball");
  std::string s;
  for (const auto& w : words) s += (s.empty() ? "" : ", ") + w;
  return s;
}

namespace {

void Ints(JsonWriter& w, const std::vector<int>& numbers) {
  w.Array();
  for (const int n : numbers) w.Int(n);
  w.End();
}

}  // namespace

// Every key is written, with null for a missing multiplier. The amount goes out in dollars: 50
// cents becomes 0.5.
void WriteJson(JsonWriter& w, const TicketOptions& o) {
  w.Object();
  w.Key("multiplier");
  if (o.multiplier) w.Int(*o.multiplier);
  else w.Null();
  w.Key("power_play").Bool(o.power_play);
  w.Key("megaplier").Bool(o.megaplier);
  w.Key("xtra").Bool(o.xtra);
  w.Key("double_play").Bool(o.double_play);
  w.Key("combo").Bool(o.combo);
  w.Key("play").String(Name(o.play));
  w.Key("amount").Double(static_cast<double>(o.amount) / 100);
  w.Key("fireball").Bool(o.fireball);
  w.End();
}

// Each key is tested for presence and type before it is read, since indexing a const JSON object
// by a missing key is undefined. A bad value therefore costs only its own option.
TicketOptions OptionsFromJson(const nlohmann::ordered_json& j) {
  TicketOptions o;
  if (!j.is_object()) return o;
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
  // 0.75 lies midway between the two amounts, so 0.5 gives 50 and 1 gives 100 without comparing
  // doubles for equality. Any other number also lands on one of the two.
  if (j.contains("amount") && j["amount"].is_number()) o.amount = j["amount"].get<double>() < 0.75 ? 50 : 100;
  return o;
}

void WriteJson(JsonWriter& w, const Ticket& t) {
  w.Object();
  w.Key("screen").String(t.game->screen);
  w.Key("game").String(t.game->caption);
  w.Key("text").String(TicketText(t));
  // A single line is written as a flat "numbers" array, several as "lines", an array of arrays; a
  // reader has to expect either key.
  if (t.lines.size() == 1) {
    Ints(w.Key("numbers"), t.lines.front());
  } else {
    w.Key("lines").Array();
    for (const auto& line : t.lines) Ints(w, line);
    w.End();
  }
  w.Key("extra");
  if (t.extra) w.Int(*t.extra);
  else w.Null();
  WriteJson(w.Key("options"), t.options);
  w.End();
}

}  // namespace tickets
