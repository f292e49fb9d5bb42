#include "live/florida_api.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "engine/log.h"
#include "engine/text.h"
#include "live/json_answer.h"
#include "live/json_events.h"
#include "live/service.h"

namespace live::florida {

using engine::text::Grouped;

namespace {

constexpr std::size_t kShownDraws = 10;  // past draws of a jackpot game
constexpr std::size_t kShownDays = 10;   // days of past Pick draws

// Upper-case letters and digits only: "Fantasy 5" -> "FANTASY5".
std::string Normalised(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (c >= 'a' && c <= 'z') out += static_cast<char>(c - 'a' + 'A');
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out += c;
  }
  return out;
}

bool IsName(const Game& g, std::string_view normalised) {
  return std::find(g.florida_api.names.begin(), g.florida_api.names.end(), normalised) != g.florida_api.names.end();
}

bool IsDoublePlayName(const Game& g, std::string_view normalised) {
  return std::find(g.florida_api.double_play_names.begin(), g.florida_api.double_play_names.end(), normalised) !=
         g.florida_api.double_play_names.end();
}

// A name of a game of the table, or of a game's Double Play.
bool IsAnyGame(std::string_view normalised) {
  const auto games = results::Games();
  return std::any_of(games.begin(), games.end(),
                     [&](const Game& g) { return IsName(g, normalised) || IsDoublePlayName(g, normalised); });
}

// Whether a number type is the extra ball's (fb, cb, pb, mb: the service's
// short names of Fireball, Cash Ball, Power Ball, Mega Ball); the record's
// game names it.
bool IsExtraType(std::string_view type) { return type == "fb" || type == "cb" || type == "pb" || type == "mb"; }

// "wn3" -> 3.
std::optional<std::size_t> WinningPosition(std::string_view type) {
  if (!type.starts_with("wn") || type.size() < 3 || type.size() > 4) return std::nullopt;
  std::size_t k = 0;
  for (const char c : type.substr(2)) {
    if (c < '0' || c > '9') return std::nullopt;
    k = k * 10 + static_cast<std::size_t>(c - '0');
  }
  if (k == 0) return std::nullopt;
  return k;
}

// One value of the answer as it came: the reader keeps the scalars of the
// fields it knows and passes over everything else.
struct Scalar {
  enum class Kind { Null, Text, Whole, Fraction, Other } kind = Kind::Null;
  std::string text;
  long long whole = 0;
  double fraction = 0;

  static Scalar Of(Kind kind) {
    Scalar s;
    s.kind = kind;
    return s;
  }
  static Scalar Whole(long long v) {
    Scalar s = Of(Kind::Whole);
    s.whole = v;
    return s;
  }
  static Scalar Fraction(double v) {
    Scalar s = Of(Kind::Fraction);
    s.fraction = v;
    return s;
  }
  static Scalar Text(std::string v) {
    Scalar s = Of(Kind::Text);
    s.text = std::move(v);
    return s;
  }
};

// A text (trimmed, not empty) or a whole number as text.
std::optional<std::string> TextOf(const std::optional<Scalar>& v) {
  if (!v) return std::nullopt;
  if (v->kind == Scalar::Kind::Whole) return std::to_string(v->whole);
  if (v->kind != Scalar::Kind::Text) return std::nullopt;
  const std::string_view t = engine::text::Trim(v->text);
  if (t.empty()) return std::nullopt;
  return std::string(t);
}

// A whole number, given as a number or as a text of digits.
std::optional<long long> WholeOf(const std::optional<Scalar>& v) {
  if (!v) return std::nullopt;
  switch (v->kind) {
    case Scalar::Kind::Whole: return v->whole;
    case Scalar::Kind::Fraction:
      if (std::isfinite(v->fraction) && v->fraction == std::floor(v->fraction) && std::fabs(v->fraction) < 1e15)
        return static_cast<long long>(v->fraction);
      return std::nullopt;
    case Scalar::Kind::Text: {
      const std::string_view t = engine::text::Trim(v->text);
      if (t.empty() || t.size() > 15 || t.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
      return std::stoll(std::string(t));
    }
    default: return std::nullopt;
  }
}

bool IsNumber(const std::optional<Scalar>& v) {
  return v && (v->kind == Scalar::Kind::Whole || v->kind == Scalar::Kind::Fraction);
}

struct RawNumber {
  std::optional<Scalar> pick, type;
};
struct RawTier {
  std::optional<Scalar> level, winners, amount;
};
struct RawRecord {
  bool object = true;
  std::optional<Scalar> game_name, id, draw_date, draw_type, next_amount, next_date;
  bool numbers_list = false, numbers_odd = false;  // odd: an element that is not an object
  std::vector<RawNumber> numbers;
  std::vector<RawTier> tiers;
};

// The answer read as a stream of events into raw records (no document is
// built: answers are mostly records, and each record only its fields).
class Reader final : public JsonEvents {
 public:
  // Called with each element of the list once it is read (its index in the
  // list); only the record being read is kept.
  explicit Reader(std::function<void(const RawRecord&, std::size_t)> done) : done_(std::move(done)) {}
  std::vector<RawRecord> records;  // the one being read
  std::optional<std::string> error;

  bool Null() override { return Value({}); }
  bool Bool(bool) override { return Value(Scalar::Of(Scalar::Kind::Other)); }
  bool Whole(long long v) override { return Value(Scalar::Whole(v)); }
  bool Fraction(double v) override { return Value(Scalar::Fraction(v)); }
  bool Text(std::string&& v) override { return Value(Scalar::Text(std::move(v))); }
  bool Key(std::string&& k) override {
    if (!skip_) key_ = std::move(k);
    return true;
  }

  bool BeginObject() override {
    if (skip_) return ++skip_, true;
    switch (where()) {
      case Where::Top: return Refuse("object");
      case Where::List: records.emplace_back(); return Enter(Where::Record);
      case Where::Numbers: records.back().numbers.emplace_back(); return Enter(Where::Number);
      case Where::Tiers: records.back().tiers.emplace_back(); return Enter(Where::Tier);
      default: return Skip();
    }
  }
  bool BeginArray() override {
    if (skip_) return ++skip_, true;
    switch (where()) {
      case Where::Top: return Enter(Where::List);
      case Where::List:
        records.emplace_back().object = false;
        Finish();
        return Skip();
      case Where::Record:
        if (key_ == "DrawNumbers") {
          records.back().numbers_list = true;
          return Enter(Where::Numbers);
        }
        if (key_ == "Tiers") return Enter(Where::Tiers);
        return Skip();
      case Where::Numbers: records.back().numbers_odd = true; return Skip();
      default: return Skip();
    }
  }
  bool EndObject() override { return Leave(); }
  bool EndArray() override { return Leave(); }

 private:
  enum class Where { Top, List, Record, Numbers, Number, Tiers, Tier };

  Where where() const { return stack_.empty() ? Where::Top : stack_.back(); }
  bool Enter(Where w) {
    stack_.push_back(w);
    return true;
  }
  bool Skip() {
    skip_ = 1;
    return true;
  }
  bool Leave() {
    if (skip_) {
      --skip_;
    } else if (!stack_.empty()) {
      const bool record = stack_.back() == Where::Record;
      stack_.pop_back();
      if (record) Finish();
    }
    return true;
  }
  void Finish() {
    done_(records.back(), count_++);
    records.pop_back();
  }
  bool Refuse(const char* type) {
    error = std::string("not a list of draws but a JSON ") + type;
    return false;
  }

  bool Value(Scalar v) {
    if (skip_) return true;
    switch (where()) {
      case Where::Top:
        return Refuse(v.kind == Scalar::Kind::Text ? "string" : v.kind == Scalar::Kind::Null ? "null" : "value");
      case Where::List:
        records.emplace_back().object = false;
        Finish();
        break;
      case Where::Record: {
        RawRecord& r = records.back();
        std::optional<Scalar>* field = key_ == "GameName"            ? &r.game_name
                                       : key_ == "Id"                ? &r.id
                                       : key_ == "DrawDate"          ? &r.draw_date
                                       : key_ == "DrawType"          ? &r.draw_type
                                       : key_ == "NextJackpotAmount" ? &r.next_amount
                                       : key_ == "NextJackpotDate"   ? &r.next_date
                                                                     : nullptr;
        if (field) *field = std::move(v);
        break;
      }
      case Where::Numbers: records.back().numbers_odd = true; break;
      case Where::Number: {
        RawNumber& n = records.back().numbers.back();
        if (key_ == "NumberPick") n.pick = std::move(v);
        else if (key_ == "NumberType") n.type = std::move(v);
        break;
      }
      case Where::Tier: {
        RawTier& t = records.back().tiers.back();
        if (key_ == "PrizeLevel") t.level = std::move(v);
        else if (key_ == "Winners") t.winners = std::move(v);
        else if (key_ == "PrizeAmount") t.amount = std::move(v);
        break;
      }
      case Where::Tiers: break;
    }
    return true;
  }

  std::function<void(const RawRecord&, std::size_t)> done_;
  std::size_t count_ = 0;
  std::vector<Where> stack_;
  int skip_ = 0;  // depth inside a value the reader passes over
  std::string key_;
};

// Winners: a count, grouped; a text as it is.
std::optional<std::string> WinnersOf(const RawTier& t) {
  if (const auto n = WholeOf(t.winners); n && IsNumber(t.winners)) return Grouped(*n);
  return TextOf(t.winners);
}

// An amount of dollars given as a number or as the text of one ("54516.6",
// "117", "$3,000.00"); nothing for any other text ("Free Ticket").
std::optional<double> AmountOf(const std::optional<Scalar>& v) {
  if (!v) return std::nullopt;
  if (v->kind == Scalar::Kind::Whole) return static_cast<double>(v->whole);
  if (v->kind == Scalar::Kind::Fraction) return std::isfinite(v->fraction) ? std::optional(v->fraction) : std::nullopt;
  if (v->kind != Scalar::Kind::Text) return std::nullopt;
  std::string_view t = engine::text::Trim(v->text);
  if (t.starts_with('$')) t.remove_prefix(1);
  std::string digits;
  bool point = false;
  for (const char c : t) {
    if (c == ',' && !point && !digits.empty()) continue;
    if (c == '.' && !point) point = true;
    else if (c < '0' || c > '9') return std::nullopt;
    digits += c;
  }
  if (digits.empty() || digits == "." || digits.size() > 18) return std::nullopt;
  return std::strtod(digits.c_str(), nullptr);
}

// A prize: an amount in dollars ("$54,516.60"); another text ("Free Ticket")
// as it is.
std::optional<std::string> PrizeOf(const RawTier& t) {
  if (const auto amount = AmountOf(t.amount)) return Dollars(*amount);
  return TextOf(t.amount);
}

// The matched count of a level: 5 of "5-of-6", "5-of-5 + Cash Ball".
std::optional<int> Matched(std::string_view level) {
  const std::size_t dash = level.find("-of-");
  if (dash == 0 || dash == std::string_view::npos || dash > 2) return std::nullopt;
  int n = 0;
  for (const char c : level.substr(0, dash)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Prize rows by level, the most numbers matched first (a level with the
// extra ball above the same count without it); levels that are no count
// ("Straight", "Box") keep the answer's order among themselves, below.
void OrderByLevel(std::vector<results::PrizeRow>& rows) {
  const auto key = [](const results::PrizeRow& r) {
    const auto n = r.level ? Matched(*r.level) : std::nullopt;
    const bool extra = r.level && r.level->find('+') != std::string::npos;
    return std::pair{n ? *n : -1, extra};
  };
  std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) { return key(a) > key(b); });
}

// "5-of-6_2x" -> {"5-of-6", "2x"}; nothing for a level without a multiplier.
std::optional<std::pair<std::string, std::string>> SplitXtra(std::string_view level) {
  const std::size_t cut = level.rfind('_');
  if (cut == std::string_view::npos || cut == 0) return std::nullopt;
  const std::string suffix = engine::text::AsciiLower(level.substr(cut + 1));
  if (suffix.size() < 2 || suffix.back() != 'x') return std::nullopt;
  for (std::size_t i = 0; i + 1 < suffix.size(); ++i)
    if (suffix[i] < '0' || suffix[i] > '9') return std::nullopt;
  return std::pair{std::string(level.substr(0, cut)), suffix};
}

// The day of a date text, "04/29/2026" of "04/29/2026 12:00:00 AM".
std::string DayText(std::string_view text) {
  text = engine::text::Trim(text);
  return std::string(text.substr(0, text.find(' ')));
}

std::optional<Record> ReadRecord(const RawRecord& j, std::size_t index) {
  const auto skip = [&](const std::string& why) {
    engine::Diagnose("florida draw-games record " + std::to_string(index) + " left out: " + why);
    return std::nullopt;
  };
  if (!j.object) return skip("not an object");
  Record r;
  if (const auto name = TextOf(j.game_name)) r.game_name = Normalised(*name);
  r.id = WholeOf(j.id);
  const auto date = TextOf(j.draw_date);
  if (!date) return skip("no DrawDate");
  r.draw.date = DayText(*date);
  r.draw.date_iso = results::IsoDate(*date);
  if (!r.draw.date_iso) return skip("DrawDate \"" + *date + "\" does not read");
  if (const auto type = TextOf(j.draw_type)) {
    const std::string t = engine::text::AsciiLower(*type);
    if (t == "midday" || t == "evening") r.draw.time = t;
  }
  if (!j.numbers_list || j.numbers_odd) return skip("no DrawNumbers list of numbers");
  std::vector<std::optional<std::string>> winning;
  for (const RawNumber& n : j.numbers) {
    const auto type = TextOf(n.type);
    if (!type) return skip("a number without NumberType");
    const std::string t = engine::text::AsciiLower(*type);
    std::optional<std::string> pick;
    if (const auto v = WholeOf(n.pick); v && *v >= 0 && *v < 1000) pick = std::to_string(*v);
    if (const auto k = WinningPosition(t)) {
      if (!pick) return skip(t + " has no number");
      if (winning.size() < *k) winning.resize(*k);
      if (winning[*k - 1]) return skip(t + " twice");
      winning[*k - 1] = pick;
    } else if (IsExtraType(t)) {
      // Named by the game the record is found to belong to (Describe).
      if (pick) r.draw.bonus = results::Named{"", *pick};
    }
  }
  for (std::size_t k = 0; k < winning.size(); ++k) {
    if (!winning[k]) return skip("no wn" + std::to_string(k + 1));
    r.draw.numbers.push_back(*winning[k]);
  }
  r.next_jackpot = TextOf(j.next_amount);
  if (r.next_jackpot && Normalised(*r.next_jackpot) == "NOTAVAILABLE") r.next_jackpot.reset();
  r.next_jackpot_date = TextOf(j.next_date);
  for (const RawTier& t : j.tiers) {
    results::PrizeRow row{.level = TextOf(t.level), .winners = WinnersOf(t), .prize = PrizeOf(t)};
    if (row.level)
      if (auto split = SplitXtra(*row.level)) {
        std::string multiplier = split->second;  // "2x" -> "2X"
        multiplier.back() = 'X';
        std::optional<long long> winners;
        if (IsNumber(t.winners) || (t.winners && t.winners->kind == Scalar::Kind::Text)) winners = WholeOf(t.winners);
        r.multiplier_tiers.push_back({split->first, std::move(multiplier), winners, AmountOf(t.amount),
                                      std::move(row.winners), std::move(row.prize)});
        continue;
      }
    r.draw.prizes.push_back(std::move(row));
  }
  return r;
}

// "2X" -> 2.
int Times(std::string_view multiplier) {
  int n = 0;
  for (const char c : multiplier) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The multiplier tiers of a record in its prize rows. A level the answer
// also gives plainly (the XTRA add-on before October 2020) keeps its row:
// tiers of one multiplier (the drawn one) fill its XTRA columns, of several
// its winners by multiplier. Any other level gets one row: its winners in
// total and by multiplier, and its prize as the fixed amount times the
// multiplier on the ticket ("$3,000 × multiplier"), or each multiplier's
// amount when they are not one amount's multiples.
void AddMultiplierTiers(const Record& r, results::Draw& d) {
  std::vector<std::string> levels;
  for (const auto& t : r.multiplier_tiers)
    if (std::find(levels.begin(), levels.end(), t.level) == levels.end()) levels.push_back(t.level);
  for (const std::string& level : levels) {
    std::vector<const Record::MultiplierTier*> tiers;
    for (const auto& t : r.multiplier_tiers)
      if (t.level == level) tiers.push_back(&t);
    std::stable_sort(tiers.begin(), tiers.end(),
                     [](const auto* a, const auto* b) { return Times(a->multiplier) < Times(b->multiplier); });
    std::vector<results::Named> by_multiplier;
    for (const auto* t : tiers) by_multiplier.push_back({t->multiplier, t->winners_text.value_or("")});
    const auto plain = std::find_if(d.prizes.begin(), d.prizes.end(), [&](const auto& p) { return p.level == level; });
    if (plain != d.prizes.end()) {
      if (tiers.size() == 1) {
        plain->xtra_winners = tiers[0]->winners_text;
        plain->xtra_prize = tiers[0]->prize_text;
      } else {
        plain->winners_by_multiplier = std::move(by_multiplier);
      }
      continue;
    }
    results::PrizeRow row;
    row.level = level;
    long long total = 0;
    bool counted = true;
    for (const auto* t : tiers) {
      if (t->winners) total += *t->winners;
      else counted = false;
    }
    if (counted) row.winners = Grouped(total);
    std::optional<double> base;
    bool multiples = true;
    for (const auto* t : tiers) {
      const int times = Times(t->multiplier);
      if (!t->amount || times <= 0) {
        multiples = false;
        break;
      }
      const double each = *t->amount / times;
      if (base && std::fabs(*base - each) > 0.005) multiples = false;
      if (!base) base = each;
    }
    if (multiples && base) {
      std::string amount = Dollars(*base);
      if (amount.ends_with(".00")) amount.resize(amount.size() - 3);
      row.prize = amount + " \u00d7 multiplier";
    } else {
      std::string each;
      for (const auto* t : tiers)
        if (t->prize_text) each += (each.empty() ? "" : ", ") + *t->prize_text + " (" + t->multiplier + ")";
      if (!each.empty()) row.prize = each;
    }
    row.winners_by_multiplier = std::move(by_multiplier);
    d.prizes.push_back(std::move(row));
  }
  OrderByLevel(d.prizes);
}

}  // namespace

std::string LatestUrl(const std::string& base) { return base + "/drawgamesapp/getLatestDrawGames"; }

std::string SearchDate(const engine::DateTime& d) {
  static constexpr const char* kUpper[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                           "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  const std::chrono::year_month_day ymd{d.day};
  return std::to_string(static_cast<unsigned>(ymd.day())) + "-" + kUpper[static_cast<unsigned>(ymd.month()) - 1] + "-" +
         std::to_string(static_cast<int>(ymd.year()));
}

std::pair<engine::DateTime, engine::DateTime> SearchWindow(const Game& game, const engine::DateTime& today) {
  engine::DateTime to = today;
  if (!game.last_draw.empty())
    to = std::min(to, engine::ParseDate(std::string(game.last_draw)),
                  [](const auto& a, const auto& b) { return a.day < b.day; });
  return {engine::AddDays(to, -game.pages.history_days), to};
}

std::string SearchUrl(const std::string& base, int id, const engine::DateTime& from, const engine::DateTime& to) {
  return base + "/drawgamesapp/searchgames?id=" + std::to_string(id) + "&startDate=" + SearchDate(from) +
         "&endDate=" + SearchDate(to);
}

namespace {

// Whether `in` has a "NumberPick" key without a value (outside strings or
// not: Mend looks closer).
bool NeedsMend(std::string_view in) {
  static constexpr std::string_view kKey = "\"NumberPick\"";
  const auto blank = [&](std::size_t j) {
    while (j < in.size() && (in[j] == ' ' || in[j] == '\t' || in[j] == '\r' || in[j] == '\n')) ++j;
    return j;
  };
  for (std::size_t at = in.find(kKey); at != std::string_view::npos; at = in.find(kKey, at + 1)) {
    const std::size_t colon = blank(at + kKey.size());
    if (colon < in.size() && in[colon] == ':') {
      const std::size_t value = blank(colon + 1);
      if (value < in.size() && (in[value] == ',' || in[value] == '}')) return true;
    }
  }
  return false;
}

}  // namespace

std::string Mend(std::string_view in) {
  static constexpr std::string_view kKey = "\"NumberPick\"";
  const auto blank = [&](std::size_t j) {
    while (j < in.size() && (in[j] == ' ' || in[j] == '\t' || in[j] == '\r' || in[j] == '\n')) ++j;
    return j;
  };
  if (!NeedsMend(in)) return std::string(in);
  // Outside strings, from quote to quote: a string is copied whole (with its
  // escapes), and a key that is the token gets its null.
  std::string out;
  out.reserve(in.size() + 64);
  std::size_t i = 0;
  while (i < in.size()) {
    const std::size_t quote = in.find('"', i);
    if (quote == std::string_view::npos) break;
    out.append(in.substr(i, quote - i));
    if (in.substr(quote, kKey.size()) == kKey) {
      std::size_t j = blank(quote + kKey.size());
      if (j < in.size() && in[j] == ':') {
        j = blank(j + 1);
        if (j < in.size() && (in[j] == ',' || in[j] == '}')) {
          out.append(in.substr(quote, j - quote));
          out += "null";
          i = j;
          continue;
        }
      }
    }
    // The string up to its closing quote (a backslash escapes the next character).
    std::size_t end = quote + 1;
    while (end < in.size() && in[end] != '"') end += in[end] == '\\' ? 2 : 1;
    end = std::min(end + 1, in.size());
    out.append(in.substr(quote, end - quote));
    i = end;
  }
  if (i < in.size()) out.append(in.substr(i));
  return out;
}

std::vector<Record> ParseRecords(std::string_view answer, const Game* game) {
  std::string mended;
  if (NeedsMend(answer)) answer = mended = Mend(answer);
  std::vector<Record> out;
  // Each record read into its Record as soon as it ends, so an answer of
  // every game is never held whole in raw form.
  Reader reader([&](const RawRecord& raw, std::size_t index) {
    auto r = ReadRecord(raw, index);
    if (!r ||
        (game && !IsName(*game, r->game_name) && !IsDoublePlayName(*game, r->game_name) && IsAnyGame(r->game_name)))
      return;
    out.push_back(std::move(*r));
  });
  if (!ReadJson(answer, reader) || reader.error) throw AnswerError(reader.error.value_or("not JSON"));
  return out;
}

int SearchId(const std::vector<Record>& latest, const Game& game) {
  for (const Record& r : latest)
    if (IsName(game, r.game_name) && r.id && *r.id > 0 && *r.id < 1'000'000) return static_cast<int>(*r.id);
  return game.florida_api.id;
}

bool Belongs(const Record& r, const Game& game, int id) {
  if (IsName(game, r.game_name)) return true;
  return !IsAnyGame(r.game_name) && r.id && *r.id == id;
}

bool IsDoublePlay(const Record& r, const Game& game) {
  if (game.florida_api.double_play_id == 0) return false;
  if (IsDoublePlayName(game, r.game_name)) return true;
  return !IsAnyGame(r.game_name) && r.id && *r.id == game.florida_api.double_play_id;
}

bool OfGame(const Record& r, const Game& game, int id) { return Belongs(r, game, id) || IsDoublePlay(r, game); }

void Shape(const Game& game, Record& r) {
  // A once-a-day game's DrawType says nothing; an extra ball is the game's.
  if (game.times.empty()) r.draw.time.reset();
  // A game of set prizes writes them in whole dollars, as its page does
  // ("$500", not "$500.00").
  if (game.set_prizes)
    for (results::PrizeRow& row : r.draw.prizes)
      if (row.prize && row.prize->starts_with('$') && row.prize->ends_with(".00"))
        row.prize->resize(row.prize->size() - 3);
  if (r.draw.bonus && game.extra) r.draw.bonus->name = std::string(game.extra->name);
  else r.draw.bonus.reset();
  AddMultiplierTiers(r, r.draw);
  r.multiplier_tiers.clear();
}

bool HoldsWhatIsShown(const Game& game, const std::vector<Record>& records) {
  std::set<std::pair<std::string, std::string>> draws;
  std::set<std::string> days;
  for (const Record& r : records)
    if (r.draw.date_iso && !IsDoublePlay(r, game)) {
      draws.emplace(*r.draw.date_iso, r.draw.time.value_or(""));
      days.insert(*r.draw.date_iso);
    }
  return game.kind == results::Kind::Daily ? days.size() > kShownDays : draws.size() > kShownDraws;
}

void Describe(const Game& game, std::vector<Record> records, results::Model& m) {
  const auto wanted = static_cast<std::size_t>(game.numbers);
  std::erase_if(records, [&](const Record& r) {
    if (r.draw.numbers.size() == wanted) return false;
    engine::Diagnose("florida draw-games record of " + r.draw.date +
                     " left out: " + std::to_string(r.draw.numbers.size()) + " numbers, not " + std::to_string(wanted));
    return true;
  });
  // The Double Play draws apart: kept beside the shown draws, newest first,
  // one a date.
  std::vector<Record> double_play;
  for (auto it = records.begin(); it != records.end();)
    if (IsDoublePlay(*it, game)) {
      double_play.push_back(std::move(*it));
      it = records.erase(it);
    } else {
      ++it;
    }
  std::stable_sort(double_play.begin(), double_play.end(),
                   [](const Record& a, const Record& b) { return *a.draw.date_iso > *b.draw.date_iso; });
  double_play.erase(std::unique(double_play.begin(), double_play.end(),
                                [](const Record& a, const Record& b) { return a.draw.date_iso == b.draw.date_iso; }),
                    double_play.end());
  m.double_play.clear();
  for (Record& r : double_play) {
    if (m.double_play.size() > kShownDraws) break;
    Shape(game, r);
    r.draw.variant = std::string(results::kDoublePlay);
    m.double_play.push_back(std::move(r.draw));
  }
  if (records.empty()) throw AnswerError("no draw of the game in the answers");
  for (Record& r : records) Shape(game, r);
  // Newest first (evening before midday), one record per draw.
  std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
    if (*a.draw.date_iso != *b.draw.date_iso) return *a.draw.date_iso > *b.draw.date_iso;
    return a.draw.time == results::kEvening && b.draw.time != results::kEvening;
  });
  records.erase(std::unique(records.begin(), records.end(),
                            [](const Record& a, const Record& b) {
                              return a.draw.date_iso == b.draw.date_iso && a.draw.time == b.draw.time;
                            }),
                records.end());

  m.status = results::Status::Ok;
  m.failure.reset();
  m.source = std::string(kFloridaApi);
  m.note.reset();

  if (!game.last_draw.empty()) {
    // The game ended: no next draw, and its end said.
    const engine::DateTime last = engine::ParseDate(*records.front().draw.date_iso);
    m.note = std::string(game.caption) + " has ended: its last draw was on " + engine::FormatShortDate(last);
  } else {
    for (const Record& r : records) {
      if (!r.next_jackpot && !r.next_jackpot_date) continue;
      results::NextDraw next;
      next.jackpot = r.next_jackpot;
      if (r.next_jackpot_date) {
        next.date = DayText(*r.next_jackpot_date);
        next.date_iso = results::IsoDate(*r.next_jackpot_date);
      }
      m.next_draw = next;
      break;
    }
  }

  // Pick shows the latest day's draws; a jackpot game its latest draw with
  // its prizes, the draw before it (the same day's midday of a two-draw game
  // too) heading the past draws.
  const std::size_t latest = game.kind == results::Kind::Daily ? game.draws_a_day() : 1;
  for (std::size_t i = 0; i < records.size() && i < latest; ++i) {
    m.latest.push_back(std::move(records[i].draw));
  }
  std::set<std::string> days;
  for (std::size_t i = latest; i < records.size(); ++i) {
    if (game.kind == results::Kind::Daily) {
      days.insert(*records[i].draw.date_iso);
      if (days.size() > kShownDays) break;
    } else if (m.past.size() >= kShownDraws &&
               (game.draws_a_day() == 1 || records[i].draw.date_iso != m.past.back().date_iso)) {
      break;  // a two-draw game's last day shown whole
    }
    records[i].draw.prizes.clear();
    m.past.push_back(std::move(records[i].draw));
  }
}

}  // namespace live::florida
