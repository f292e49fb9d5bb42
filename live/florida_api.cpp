#include "live/florida_api.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <set>

#include "engine/log.h"
#include "engine/text.h"
#include "live/json_answer.h"
#include "live/json_events.h"
#include "live/service.h"

namespace live::florida {
namespace {

const std::vector<Game>& Games() {
  static const std::vector<Game> games = {
      {"Lotto", {"LOTTO"}, 3, 6, false, 60},
      {"Cash4Life", {"CASH4LIFE"}, 138, 5, false, 60},
      {"Fantasy5", {"FANTASY5"}, 113, 5, false, 60},
      {"JackpotTriplePlay", {"JACKPOTTRIPLEPLAY", "TRIPLEPLAY"}, 23, 6, false, 60},
      {"Pick2", {"PICK2"}, 127, 2, true, 20},
      {"Pick3", {"PICK3"}, 104, 3, true, 20},
      {"Pick4", {"PICK4"}, 108, 4, true, 20},
      {"Pick5", {"PICK5"}, 128, 5, true, 20},
  };
  return games;
}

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
  return std::find(g.names.begin(), g.names.end(), normalised) != g.names.end();
}

bool IsAnyGame(std::string_view normalised) {
  return std::any_of(Games().begin(), Games().end(), [&](const Game& g) { return IsName(g, normalised); });
}

// The bonus ball of a number type, if it is one.
const char* BonusName(std::string_view type) {
  if (type == "fb") return "Fireball";
  if (type == "cb") return "Cash Ball";
  if (type == "pb") return "Power Ball";
  if (type == "mb") return "Mega Ball";
  return nullptr;
}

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
  std::vector<RawRecord> records;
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
      case Where::List: records.emplace_back().object = false; return Skip();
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
    if (skip_) --skip_;
    else if (!stack_.empty()) stack_.pop_back();
    return true;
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
      case Where::List: records.emplace_back().object = false; break;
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

  std::vector<Where> stack_;
  int skip_ = 0;  // depth inside a value the reader passes over
  std::string key_;
};

// Winners: a count, grouped; a text as it is.
std::optional<std::string> WinnersOf(const RawTier& t) {
  if (const auto n = WholeOf(t.winners); n && IsNumber(t.winners)) return Grouped(*n);
  return TextOf(t.winners);
}

// A prize: an amount in dollars; a text ("$4,812.50", "Free Ticket") as it is.
std::optional<std::string> PrizeOf(const RawTier& t) {
  if (t.amount && t.amount->kind == Scalar::Kind::Whole) return Dollars(static_cast<double>(t.amount->whole));
  if (t.amount && t.amount->kind == Scalar::Kind::Fraction) return Dollars(t.amount->fraction);
  return TextOf(t.amount);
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
    } else if (const char* bonus = BonusName(t)) {
      if (pick) r.draw.bonus = results::Named{bonus, *pick};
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
      if (auto xtra = SplitXtra(*row.level)) {
        row.level = xtra->first;
        r.xtra_tiers.emplace_back(xtra->second, std::move(row));
        continue;
      }
    r.draw.prizes.push_back(std::move(row));
  }
  return r;
}

// The XTRA columns of Lotto's prize rows when the tiers name one multiplier
// only; with several (every multiplier's prizes) which one was drawn is not
// known, so they stay out and the note says so.
void AddXtra(const Record& r, results::Draw& d, std::vector<std::string>& notes) {
  std::set<std::string> multipliers;
  for (const auto& [suffix, row] : r.xtra_tiers) multipliers.insert(suffix);
  if (multipliers.empty()) return;
  if (multipliers.size() > 1) {
    notes.push_back("the XTRA prizes are left out: the service lists them for every multiplier and does not "
                    "say which one was drawn");
    return;
  }
  for (const auto& [suffix, row] : r.xtra_tiers)
    for (auto& p : d.prizes)
      if (p.level && p.level == row.level) {
        p.xtra_winners = row.winners;
        p.xtra_prize = row.prize;
      }
}

}  // namespace

const Game* FindGame(std::string_view screen) {
  for (const Game& g : Games())
    if (g.screen == screen) return &g;
  return nullptr;
}

std::string LatestUrl(const std::string& base) { return base + "/drawgamesapp/getLatestDrawGames"; }

std::string SearchDate(const engine::DateTime& d) {
  static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  const std::chrono::year_month_day ymd{d.day};
  return std::to_string(static_cast<unsigned>(ymd.day())) + "-" +
         kMonths[static_cast<unsigned>(ymd.month()) - 1] + "-" + std::to_string(static_cast<int>(ymd.year()));
}

std::string SearchUrl(const std::string& base, int id, const engine::DateTime& from,
                      const engine::DateTime& to) {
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

std::vector<Record> ParseRecords(std::string_view answer) {
  std::string mended;
  if (NeedsMend(answer)) answer = mended = Mend(answer);
  Reader reader;
  reader.records.reserve(answer.size() / 1024 + 4);
  if (!ReadJson(answer, reader) || reader.error) throw AnswerError(reader.error.value_or("not JSON"));
  std::vector<Record> out;
  for (std::size_t i = 0; i < reader.records.size(); ++i)
    if (auto r = ReadRecord(reader.records[i], i)) out.push_back(std::move(*r));
  return out;
}

int SearchId(const std::vector<Record>& latest, const Game& game) {
  for (const Record& r : latest)
    if (IsName(game, r.game_name) && r.id && *r.id > 0 && *r.id < 1'000'000) return static_cast<int>(*r.id);
  return game.id;
}

bool Belongs(const Record& r, const Game& game, int id) {
  if (IsName(game, r.game_name)) return true;
  return !IsAnyGame(r.game_name) && r.id && *r.id == id;
}

void Describe(const Game& game, std::vector<Record> records, results::Model& m) {
  std::erase_if(records, [&](const Record& r) {
    if (r.draw.numbers.size() == game.numbers) return false;
    engine::Diagnose("florida draw-games record of " + r.draw.date + " left out: " +
                     std::to_string(r.draw.numbers.size()) + " numbers, not " + std::to_string(game.numbers));
    return true;
  });
  if (records.empty()) throw AnswerError("no draw of the game in the answers");
  // Newest first (evening before midday), one record per draw.
  std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
    if (*a.draw.date_iso != *b.draw.date_iso) return *a.draw.date_iso > *b.draw.date_iso;
    return a.draw.time == "evening" && b.draw.time != "evening";
  });
  records.erase(std::unique(records.begin(), records.end(),
                            [](const Record& a, const Record& b) {
                              return a.draw.date_iso == b.draw.date_iso && a.draw.time == b.draw.time;
                            }),
                records.end());

  m.status = results::Status::Ok;
  m.failure.reset();
  m.source = std::string(kFloridaApi);
  std::vector<std::string> notes;
  if (game.screen == "Cash4Life")
    notes.push_back("Cash4Life has ended: Florida's last Cash4Life draw was on 21 February 2026");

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

  const std::size_t latest = game.pick ? 2 : 1;
  for (std::size_t i = 0; i < records.size() && i < latest; ++i) {
    m.latest.push_back(std::move(records[i].draw));
    AddXtra(records[i], m.latest.back(), notes);
  }
  std::set<std::string> days;
  for (std::size_t i = latest; i < records.size(); ++i) {
    if (game.pick) {
      days.insert(*records[i].draw.date_iso);
      if (days.size() > kShownDays) break;
    } else if (m.past.size() == kShownDraws) {
      break;
    }
    records[i].draw.prizes.clear();
    m.past.push_back(std::move(records[i].draw));
  }
  if (!notes.empty()) {
    std::string note;
    for (const auto& n : notes) note += (note.empty() ? "" : "; ") + n;
    m.note = note;
  }
}

}  // namespace live::florida
