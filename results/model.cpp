#include "results/model.h"

#include <algorithm>

#include "engine/date.h"
#include "results/games.h"
#include "results/json_writer.h"

namespace results {
namespace {

using Json = nlohmann::ordered_json;

template <class T>
Json Opt(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}

Json ToJson(const std::optional<Named>& n) {
  if (!n) return nullptr;
  Json j = Json::object();
  j["name"] = n->name;
  j["value"] = n->value;
  return j;
}

// Objects are built key by key: an initializer list would copy every value.
Json ToJson(const PrizeRow& p) {
  Json j = Json::object();
  j["level"] = Opt(p.level);
  j["winners"] = Opt(p.winners);
  j["prize"] = Opt(p.prize);
  if (p.xtra_winners || p.xtra_prize) {
    j["xtra_winners"] = Opt(p.xtra_winners);
    j["xtra_prize"] = Opt(p.xtra_prize);
  }
  if (!p.winners_by_multiplier.empty()) {
    Json& by = j["winners_by_multiplier"] = Json::array();
    for (const Named& n : p.winners_by_multiplier) by.push_back({{"multiplier", n.name}, {"winners", n.value}});
  }
  return j;
}

Json DrawJson(const Draw& d) {
  Json j = Json::object();
  j["date"] = d.date;
  j["date_iso"] = Opt(d.date_iso);
  j["time"] = Opt(d.time);
  Json& numbers = j["numbers"] = Json::array();
  for (const auto& n : d.numbers) numbers.push_back(n);
  j["bonus"] = ToJson(d.bonus);
  j["multiplier"] = ToJson(d.multiplier);
  Json& prizes = j["prizes"] = Json::array();
  for (const auto& p : d.prizes) prizes.push_back(ToJson(p));
  return j;
}

Json Draws(const std::vector<Draw>& draws) {
  Json out = Json::array();
  for (const auto& d : draws) out.push_back(DrawJson(d));
  return out;
}

std::string Quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.append(1, '"').append(s).append(1, '"');
  return out;
}

}  // namespace

nlohmann::ordered_json ToJson(const Draw& draw) { return DrawJson(draw); }

std::string Host(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
  return std::string(url.substr(0, url.find_first_of("/?#")));
}

const char* Name(Status status) {
  switch (status) {
    case Status::Loading: return "loading";
    case Status::Ok: return "ok";
    case Status::Failed: return "failed";
  }
  return "loading";
}

const char* Name(Step step) { return step == Step::Page ? "page" : "history"; }

void Progress::Started(Step step) { state(step) = State::Running; }

void Progress::Succeeded(Step step) { state(step) = State::Done; }

void Progress::Failed(Failure failure) {
  state(failure.step) = State::Failed;
  if (!failure_) failure_ = std::move(failure);
}

Status Progress::status() const {
  if (failure_) return Status::Failed;
  if (page_ == State::Running || history_ == State::Running || page_ == State::Idle)
    return Status::Loading;
  return Status::Ok;
}

std::string Explain(const Failure& f, std::string_view game) {
  const std::string what = std::string("the ") + std::string(game) +
                           (f.step == Step::Page ? " page" : " history search");
  if (f.kind == kPageChanged) {
    if (f.marker) {
      std::string s = what + " no longer has " + Quoted(*f.marker);
      if (f.final_url) s += " (the address now leads to " + *f.final_url + ")";
      return s;
    }
    return what + " no longer reads as expected: " + f.detail;
  }
  // After a redirect, the host that failed is the one it led to.
  const std::string host = Host(f.final_url.value_or(f.url));
  const std::string& words = f.summary.empty() ? f.detail : f.summary;
  if (f.http_status) return host + " answered HTTP " + std::to_string(*f.http_status) + " for " + what;
  if (f.kind == "timed out") return "timed out waiting for " + host + " (" + words + ")";
  return f.kind + (f.kind == "cannot connect" ? " to " : " from ") + host + ": " + words;
}

std::string IsoDate(const engine::DateTime& date) {
  const std::chrono::year_month_day ymd{date.day};
  const int y = static_cast<int>(ymd.year());
  if (y < 0 || y > 9999) return "0000-00-00";
  const auto m = static_cast<unsigned>(ymd.month()), d = static_cast<unsigned>(ymd.day());
  std::string out = "0000-00-00";
  for (int k = 3, v = y; k >= 0; --k, v /= 10) out[static_cast<std::size_t>(k)] = static_cast<char>('0' + v % 10);
  out[5] = static_cast<char>('0' + m / 10), out[6] = static_cast<char>('0' + m % 10);
  out[8] = static_cast<char>('0' + d / 10), out[9] = static_cast<char>('0' + d % 10);
  return out;
}

std::optional<std::string> IsoDate(std::string_view text) {
  try {
    return IsoDate(engine::ParseDate(text));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

namespace {

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "06" -> "6", "00" -> "0"; anything but digits stays as it is.
std::string Number(std::string_view s) {
  if (!AllDigits(s)) return std::string(s);
  return std::string(s.substr(std::min(s.find_first_not_of('0'), s.size() - 1)));
}

bool IsX(char c) { return c == 'x' || c == 'X'; }

// "04X", "4x", "04" -> "4X"; "x3" (the Lotto page's XTRA) -> "x3"; anything
// else stays as it is.
std::string Multiplier(std::string_view s) {
  if (AllDigits(s)) return Number(s) + "X";
  if (s.size() > 1 && IsX(s.front()) && AllDigits(s.substr(1))) return "x" + Number(s.substr(1));
  if (s.size() > 1 && IsX(s.back()) && AllDigits(s.substr(0, s.size() - 1)))
    return Number(s.substr(0, s.size() - 1)) + "X";
  return std::string(s);
}

}  // namespace

void OneForm(Draw& d) {
  for (std::string& n : d.numbers) n = Number(n);
  if (d.bonus) d.bonus->value = Number(d.bonus->value);
  if (d.multiplier) d.multiplier->value = Multiplier(d.multiplier->value);
}

void NewestFirst(std::vector<Draw>& draws) {
  if (!std::all_of(draws.begin(), draws.end(), [](const Draw& d) { return d.date_iso.has_value(); }))
    return;
  // A day's later draws first: night, evening, day, then midday or morning.
  const auto rank = [](const Draw& d) {
    if (!d.time) return 0;
    if (*d.time == kNight) return 3;
    if (*d.time == kEvening) return 2;
    return *d.time == kDay ? 1 : 0;
  };
  std::stable_sort(draws.begin(), draws.end(), [&](const Draw& a, const Draw& b) {
    if (*a.date_iso != *b.date_iso) return *a.date_iso > *b.date_iso;
    return rank(a) > rank(b);
  });
}

nlohmann::ordered_json ToJson(const Failure& f) {
  return Json{{"step", Name(f.step)},
              {"url", f.url},
              {"kind", f.kind},
              {"http_status", Opt(f.http_status)},
              {"marker", Opt(f.marker)},
              {"final_url", Opt(f.final_url)},
              {"detail", f.detail},
              {"reason", f.reason}};
}

nlohmann::ordered_json ToJson(const Model& m) {
  Json j = Json::object();
  j["schema"] = kSchema;
  j["screen"] = m.screen;
  j["game"] = m.game;
  if (const Game* g = FindGame(m.screen)) j["state"] = std::string(g->state);
  j["status"] = Name(m.status);
  j["failure"] = m.failure ? ToJson(*m.failure) : Json(nullptr);
  j["source"] = m.source;
  j["note"] = Opt(m.note);
  j["old"] = Opt(m.old);
  j["jackpot"] = Opt(m.jackpot);
  Json& next = j["next_draw"] = nullptr;
  if (m.next_draw) {
    next = Json::object();
    next["date"] = Opt(m.next_draw->date);
    next["date_iso"] = Opt(m.next_draw->date_iso);
    next["jackpot"] = Opt(m.next_draw->jackpot);
  }
  j["rollover"] = Opt(m.rollover);
  j["latest"] = Draws(m.latest);
  Json& ez = j["ezmatch"] = nullptr;
  if (m.ezmatch) {
    ez = Json::object();
    ez["date"] = m.ezmatch->date;
    ez["date_iso"] = Opt(m.ezmatch->date_iso);
    ez["winners"] = Opt(m.ezmatch->winners);
    ez["prize"] = Opt(m.ezmatch->prize);
  }
  j["past"] = Draws(m.past);
  return j;
}

namespace {

std::optional<std::string> OptText(const Json& j, const char* key) {
  if (!j.is_object()) return std::nullopt;
  const auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::string Text(const Json& j, const char* key) { return OptText(j, key).value_or(""); }

const Json& Member(const Json& j, const char* key) {
  static const Json null;
  if (!j.is_object()) return null;
  const auto it = j.find(key);
  return it == j.end() ? null : *it;
}

std::optional<Named> NamedFrom(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  return Named{Text(j, "name"), Text(j, "value")};
}

std::vector<Draw> DrawsFrom(const Json& list) {
  std::vector<Draw> draws;
  if (!list.is_array()) return draws;
  for (const Json& j : list) {
    if (!j.is_object()) continue;
    Draw d;
    d.date = Text(j, "date");
    d.date_iso = OptText(j, "date_iso");
    d.time = OptText(j, "time");
    if (const Json& n = Member(j, "numbers"); n.is_array())
      for (const Json& v : n)
        if (v.is_string()) d.numbers.push_back(v.get<std::string>());
    d.bonus = NamedFrom(Member(j, "bonus"));
    d.multiplier = NamedFrom(Member(j, "multiplier"));
    if (const Json& p = Member(j, "prizes"); p.is_array())
      for (const Json& row : p) {
        PrizeRow& r = d.prizes.emplace_back(PrizeRow{OptText(row, "level"), OptText(row, "winners"),
                                                     OptText(row, "prize"), OptText(row, "xtra_winners"),
                                                     OptText(row, "xtra_prize")});
        if (const Json& by = Member(row, "winners_by_multiplier"); by.is_array())
          for (const Json& w : by) {
            const auto m = OptText(w, "multiplier");
            const auto n = OptText(w, "winners");
            if (m && n) r.winners_by_multiplier.push_back({*m, *n});
          }
      }
    draws.push_back(std::move(d));
  }
  return draws;
}

}  // namespace

std::vector<Draw> DrawsFromJson(const Json& list) { return DrawsFrom(list); }

namespace {

// Printable ASCII without a quote or a backslash: the dump writes it as it is.
bool Plain(std::string_view text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7e || c == '"' || c == '\\') return false;
  }
  return true;
}

// Reads the prize rows' JSON as PrizesJson writes it, piece by piece.
class CanonicalReader {
 public:
  explicit CanonicalReader(std::string_view text) : text_(text) {}
  bool Done() const { return text_.empty(); }
  bool Lit(std::string_view s) {
    if (text_.substr(0, s.size()) != s) return false;
    text_.remove_prefix(s.size());
    return true;
  }
  bool Str(std::optional<std::string>& out) {
    if (text_.empty() || text_.front() != '"') return false;
    const std::size_t end = text_.find('"', 1);
    if (end == std::string_view::npos || !Plain(text_.substr(1, end - 1))) return false;
    out = std::string(text_.substr(1, end - 1));
    text_.remove_prefix(end + 1);
    return true;
  }
  bool OptStr(std::optional<std::string>& out) {
    if (Lit("null")) {
      out.reset();
      return true;
    }
    return Str(out);
  }

 private:
  std::string_view text_;
};

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  if (!Plain(text)) {
    out += Json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

void WriteFields(JsonWriter& w, const DrawText& d) {
  w.Key("date").String(d.date);
  w.Key("date_iso").StringOrNull(d.date_iso);
  w.Key("time").StringOrNull(d.time);
  w.Key("numbers").Strings(d.numbers);
  WriteNamed(w.Key("bonus"), d.bonus);
  WriteNamed(w.Key("multiplier"), d.multiplier);
  w.Key("prizes").Raw(d.prizes);
}

void WriteNamed(JsonWriter& w, const std::optional<NamedText>& named) {
  if (!named) w.Null();
  else w.Object().Key("name").String(named->name).Key("value").String(named->value).End();
}

void AppendFields(std::string& out, const DrawText& d) {
  JsonWriter w(out, 0, -1);
  w.Object();
  WriteFields(w, d);
}

std::string PrizesJson(const std::vector<PrizeRow>& prizes) {
  if (prizes.empty()) return "[]";
  Json list = Json::array();
  for (const PrizeRow& p : prizes) list.push_back(ToJson(p));
  return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool IsCanonicalPrizes(std::string_view text, std::vector<PrizeRow>* rows) {
  CanonicalReader r(text);
  std::vector<PrizeRow> read;
  if (!r.Lit("[")) return false;
  if (!r.Lit("]")) {
    do {
      PrizeRow p;
      if (!r.Lit("{\"level\":") || !r.OptStr(p.level) || !r.Lit(",\"winners\":") || !r.OptStr(p.winners) ||
          !r.Lit(",\"prize\":") || !r.OptStr(p.prize))
        return false;
      // The XTRA keys are written when either has a value.
      if (r.Lit(",\"xtra_winners\":") &&
          (!r.OptStr(p.xtra_winners) || !r.Lit(",\"xtra_prize\":") || !r.OptStr(p.xtra_prize) ||
           (!p.xtra_winners && !p.xtra_prize)))
        return false;
      // The winners by multiplier are written when there are some.
      if (r.Lit(",\"winners_by_multiplier\":[")) {
        do {
          std::optional<std::string> multiplier, winners;
          if (!r.Lit("{\"multiplier\":") || !r.Str(multiplier) || !r.Lit(",\"winners\":") || !r.Str(winners) ||
              !r.Lit("}"))
            return false;
          p.winners_by_multiplier.push_back({std::move(*multiplier), std::move(*winners)});
        } while (r.Lit(","));
        if (!r.Lit("]")) return false;
      }
      if (!r.Lit("}")) return false;
      if (rows) read.push_back(std::move(p));
    } while (r.Lit(","));
    if (!r.Lit("]")) return false;
  }
  if (!r.Done()) return false;
  if (rows) *rows = std::move(read);
  return true;
}


Model FromJson(const Json& j) {
  Model m;
  m.screen = Text(j, "screen");
  m.game = Text(j, "game");
  const std::string status = Text(j, "status");
  m.status = status == "ok" ? Status::Ok : status == "failed" ? Status::Failed : Status::Loading;
  if (const Json& f = Member(j, "failure"); f.is_object()) {
    Failure failure;
    failure.step = Text(f, "step") == "history" ? Step::History : Step::Page;
    failure.url = Text(f, "url");
    failure.kind = Text(f, "kind");
    if (const Json& h = Member(f, "http_status"); h.is_number_integer())
      failure.http_status = h.get<long>();
    failure.marker = OptText(f, "marker");
    failure.final_url = OptText(f, "final_url");
    failure.detail = Text(f, "detail");
    failure.reason = Text(f, "reason");
    m.failure = std::move(failure);
  }
  if (auto source = OptText(j, "source")) m.source = *source;
  m.note = OptText(j, "note");
  m.old = OptText(j, "old");
  m.jackpot = OptText(j, "jackpot");
  if (const Json& n = Member(j, "next_draw"); n.is_object())
    m.next_draw = NextDraw{OptText(n, "date"), OptText(n, "date_iso"), OptText(n, "jackpot")};
  m.rollover = OptText(j, "rollover");
  m.latest = DrawsFrom(Member(j, "latest"));
  if (const Json& e = Member(j, "ezmatch"); e.is_object())
    m.ezmatch = EzMatch{Text(e, "date"), OptText(e, "date_iso"), OptText(e, "winners"),
                        OptText(e, "prize")};
  m.past = DrawsFrom(Member(j, "past"));
  return m;
}

}  // namespace results
