/*
 * Turns the results model into JSON and back, and holds the helpers that bring its values into one
 * form. WriteModel drives a JsonWriter through the fields in a fixed order, handing draws to
 * WriteDrawFields and WritePrizes, while AppendJsonString does the escaping for the writer's
 * texts. FromJson goes the other way through lenient lookups, so a missing or mistyped key becomes
 * an absent or default value instead of an exception. Progress folds the states of two downloads
 * into one status, and Explain words a failure as a sentence.
 */
#include "results/model.h"

#include <algorithm>

#include "engine/date.h"
#include "results/games.h"
#include "results/json_writer.h"

namespace results {
namespace {

using Json = nlohmann::ordered_json;

std::string Quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.append(1, '"').append(s).append(1, '"');
  return out;
}

}  // namespace

// Without "://" the text is taken to start at the host. When no path, query or fragment follows,
// find_first_of gives npos and substr keeps the whole rest.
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
  // The step is read before the move below empties the failure. Only the first failure is kept; a
  // later one just marks its own step.
  state(failure.step) = State::Failed;
  if (!failure_) failure_ = std::move(failure);
}

// A kept failure outranks both states, and Started does not clear it, so a new attempt shows as
// loading only after Reset. A page that is done with a history still idle counts as Ok: the
// history step is optional, the page is not.
Status Progress::status() const {
  if (failure_) return Status::Failed;
  if (page_ == State::Running || history_ == State::Running || page_ == State::Idle) return Status::Loading;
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
  // The short summary is preferred; the detail stands in when there is none, as after FromJson,
  // whose input carries no summary.
  const std::string& words = f.summary.empty() ? f.detail : f.summary;
  // A status code decides the sentence whatever the kind says, so this test comes before those on
  // kind.
  if (f.http_status) return host + " answered HTTP " + std::to_string(*f.http_status) + " for " + what;
  if (f.kind == "timed out") return "timed out waiting for " + host + " (" + words + ")";
  return f.kind + (f.kind == "cannot connect" ? " to " : " from ") + host + ": " + words;
}

std::string IsoDate(const engine::DateTime& date) {
  const std::chrono::year_month_day ymd{date.day};
  const int y = static_cast<int>(ymd.year());
  // The template has room for four year digits, so a year outside 0 to 9999 gives the all-zero
  // date instead of overrunning it.
  if (y < 0 || y > 9999) return "0000-00-00";
  const auto m = static_cast<unsigned>(ymd.month()), d = static_cast<unsigned>(ymd.day());
  std::string out = "0000-00-00";
  // Fills the year from its last digit back: 987 puts 7, 8 and 9 at places 3, 2 and 1, then 0 at
  // place 0, giving 0987.
  for (int k = 3, v = y; k >= 0; --k, v /= 10) out[static_cast<std::size_t>(k)] = static_cast<char>('0' + v % 10);
  out[5] = static_cast<char>('0' + m / 10), out[6] = static_cast<char>('0' + m % 10);
  out[8] = static_cast<char>('0' + d / 10), out[9] = static_cast<char>('0' + d % 10);
  return out;
}

// A text that does not parse is reported by an exception, which becomes an absent date here; one
// not derived from std::exception still passes through.
std::optional<std::string> IsoDate(std::string_view text) {
  try {
    return IsoDate(engine::ParseDate(text));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

namespace {

bool AllDigits(std::string_view s) {
  // Empty text is refused, so Number can subtract 1 from the size without wrapping round.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "06" -> "6", "00" -> "0"; anything but digits stays as it is.
std::string Number(std::string_view s) {
  if (!AllDigits(s)) return std::string(s);
  // For "06" the first non-zero is at 1, leaving "6". For "00" there is none, and the minimum with
  // size - 1 keeps the last digit, "0".
  return std::string(s.substr(std::min(s.find_first_not_of('0'), s.size() - 1)));
}

bool IsX(char c) { return c == 'x' || c == 'X'; }

// "04X", "4x", "04" -> "4X"; "x3" (the Lotto page's XTRA) -> "x3"; anything
// else stays as it is.
std::string Multiplier(std::string_view s) {
  if (AllDigits(s)) return Number(s) + "X";
  // The leading x comes out in lower case and the trailing one in upper case: "X03" becomes "x3",
  // while "04x" becomes "4X".
  if (s.size() > 1 && IsX(s.front()) && AllDigits(s.substr(1))) return "x" + Number(s.substr(1));
  if (s.size() > 1 && IsX(s.back()) && AllDigits(s.substr(0, s.size() - 1)))
    return Number(s.substr(0, s.size() - 1)) + "X";
  return std::string(s);
}

}  // namespace

// Running this twice changes nothing more, since "6", "4X" and "x3" map to themselves. The names
// beside the values are left alone.
void OneForm(Draw& d) {
  for (std::string& n : d.numbers) n = Number(n);
  if (d.bonus) d.bonus->value = Number(d.bonus->value);
  if (d.multiplier) d.multiplier->value = Multiplier(d.multiplier->value);
}

void NewestFirst(std::vector<Draw>& draws) {
  // One draw without date_iso leaves the whole list as it was: the comparison below dereferences
  // the date on both sides.
  if (!std::all_of(draws.begin(), draws.end(), [](const Draw& d) { return d.date_iso.has_value(); })) return;
  // A day's later draws first: night, evening, day, then midday or morning.
  const auto rank = [](const Draw& d) {
    // A draw with no time ranks with midday and morning, so among those of one day the incoming
    // order stands.
    if (!d.time) return 0;
    if (*d.time == kNight) return 3;
    if (*d.time == kEvening) return 2;
    return *d.time == kDay ? 1 : 0;
  };
  std::stable_sort(draws.begin(), draws.end(), [&](const Draw& a, const Draw& b) {
    // Dates of the form yyyy-mm-dd have a fixed width, so comparing them as text orders them by
    // time.
    if (*a.date_iso != *b.date_iso) return *a.date_iso > *b.date_iso;
    return rank(a) > rank(b);
  });
}

namespace {

void WriteFailure(JsonWriter& w, const Failure& f) {
  w.Object().Key("step").String(Name(f.step)).Key("url").String(f.url).Key("kind").String(f.kind);
  // The key is written apart from its value because the two branches call different writer
  // methods; either way exactly one value must follow it.
  w.Key("http_status");
  if (f.http_status) w.Int(*f.http_status);
  else w.Null();
  w.Key("marker").StringOrNull(f.marker).Key("final_url").StringOrNull(f.final_url);
  w.Key("detail").String(f.detail).Key("reason").String(f.reason).End();
}

void WritePrizes(JsonWriter& w, const std::vector<PrizeRow>& prizes) {
  w.Array();
  for (const PrizeRow& p : prizes) {
    w.Object().Key("level").StringOrNull(p.level).Key("winners").StringOrNull(p.winners);
    w.Key("prize").StringOrNull(p.prize);
    // Either XTRA value brings both keys, the absent one as null; a row with neither has no such
    // keys at all.
    if (p.xtra_winners || p.xtra_prize)
      w.Key("xtra_winners").StringOrNull(p.xtra_winners).Key("xtra_prize").StringOrNull(p.xtra_prize);
    if (!p.winners_by_multiplier.empty()) {
      w.Key("winners_by_multiplier").Array();
      for (const Named& n : p.winners_by_multiplier)
        w.Object().Key("multiplier").String(n.name).Key("winners").String(n.value).End();
      w.End();
    }
    w.End();
  }
  w.End();
}

void WriteDraws(JsonWriter& w, const std::vector<Draw>& draws) {
  w.Array();
  for (const Draw& d : draws) {
    w.Object();
    // The object is opened and closed out here because WriteDrawFields writes only members, which
    // lets other callers add their own keys to the same object.
    WriteDrawFields(w, d);
    w.End();
  }
  w.End();
}

}  // namespace

void WriteNamed(JsonWriter& w, const std::optional<Named>& named) {
  if (!named) w.Null();
  else w.Object().Key("name").String(named->name).Key("value").String(named->value).End();
}

void WriteDrawFields(JsonWriter& w, const Draw& d, PrizesAs prizes) {
  w.Key("date").String(d.date).Key("date_iso").StringOrNull(d.date_iso).Key("time").StringOrNull(d.time);
  w.Key("numbers").Strings(d.numbers);
  // Key returns the writer, and the argument is evaluated before the call, so the name is out
  // before WriteNamed writes the object or null.
  WriteNamed(w.Key("bonus"), d.bonus);
  WriteNamed(w.Key("multiplier"), d.multiplier);
  switch (prizes.how) {
    case PrizesAs::How::Rows: WritePrizes(w.Key("prizes"), d.prizes); break;
    case PrizesAs::How::Text: w.Key("prizes").Raw(prizes.text); break;
    case PrizesAs::How::LeftOut: break;
  }
}

void WriteModel(JsonWriter& w, const Model& m, const std::function<void(JsonWriter&)>& more) {
  w.Object().Key("schema").Int(kSchema).Key("screen").String(m.screen).Key("game").String(m.game);
  // The state key appears only when the screen is found among the games; unlike the optional
  // fields around it, it is never null.
  if (const Game* g = FindGame(m.screen)) w.Key("state").String(g->state);
  w.Key("status").String(Name(m.status));
  if (m.failure) WriteFailure(w.Key("failure"), *m.failure);
  else w.Key("failure").Null();
  w.Key("source").String(m.source).Key("note").StringOrNull(m.note).Key("old").StringOrNull(m.old);
  w.Key("jackpot").StringOrNull(m.jackpot);
  if (const auto& n = m.next_draw)
    w.Key("next_draw")
        .Object()
        .Key("date")
        .StringOrNull(n->date)
        .Key("date_iso")
        .StringOrNull(n->date_iso)
        .Key("jackpot")
        .StringOrNull(n->jackpot)
        .End();
  else w.Key("next_draw").Null();
  w.Key("rollover").StringOrNull(m.rollover);
  WriteDraws(w.Key("latest"), m.latest);
  if (const auto& e = m.ezmatch)
    w.Key("ezmatch")
        .Object()
        .Key("date")
        .String(e->date)
        .Key("date_iso")
        .StringOrNull(e->date_iso)
        .Key("winners")
        .StringOrNull(e->winners)
        .Key("prize")
        .StringOrNull(e->prize)
        .End();
  else w.Key("ezmatch").Null();
  WriteDraws(w.Key("past"), m.past);
  // Runs while the model's object is still open. The callback must end whatever it begins, or the
  // End below would close its container instead of the model.
  if (more) more(w);
  w.End();
}

std::string ModelJson(const Model& model, int indent) {
  std::string out;
  // The writer holds a reference to out, so the text is built in place and must not be moved away
  // while writing goes on.
  JsonWriter w(out, 0, indent);
  WriteModel(w, model);
  return out;
}

namespace {

std::optional<std::string> OptText(const Json& j, const char* key) {
  if (!j.is_object()) return std::nullopt;
  const auto it = j.find(key);
  // A null, a number or any other type reads the same as a missing key, which matches StringOrNull
  // writing null for an absent text.
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::string Text(const Json& j, const char* key) { return OptText(j, key).value_or(""); }

const Json& Member(const Json& j, const char* key) {
  // Static because it is returned by reference: a missing key yields a null that outlives the
  // call, and lookups can be chained without checks. A found member lives only as long as the
  // document it belongs to.
  static const Json null;
  if (!j.is_object()) return null;
  const auto it = j.find(key);
  return it == j.end() ? null : *it;
}

std::optional<Named> NamedFrom(const Json& j) {
  // Null or a missing key means no value, but an object lacking name or value still gives a Named,
  // with empty text for what is missing.
  if (!j.is_object()) return std::nullopt;
  return Named{Text(j, "name"), Text(j, "value")};
}

std::vector<Draw> DrawsFrom(const Json& list) {
  std::vector<Draw> draws;
  if (!list.is_array()) return draws;
  for (const Json& j : list) {
    // Entries that are not objects are dropped, so the result may be shorter than the list. The
    // draw's variant is not in the JSON and stays empty.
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
        // The reference r is good only until the next emplace_back may move the rows, so it is
        // used within this pass alone. A row that is no object still adds an empty PrizeRow.
        PrizeRow& r = d.prizes.emplace_back(PrizeRow{OptText(row, "level"), OptText(row, "winners"),
                                                     OptText(row, "prize"), OptText(row, "xtra_winners"),
                                                     OptText(row, "xtra_prize")});
        if (const Json& by = Member(row, "winners_by_multiplier"); by.is_array())
          for (const Json& w : by) {
            const auto m = OptText(w, "multiplier");
            const auto n = OptText(w, "winners");
            // A pair counts only when both texts are there, since a winners count without its
            // multiplier would say nothing.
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
    // 0x7f fails this test too and takes the longer path, which writes it unchanged; the result is
    // the same, only slower.
    if (u < 0x20 || u > 0x7e || c == '"' || c == '\\') return false;
  }
  return true;
}

}  // namespace

namespace {

// The length of the well-formed UTF-8 sequence `lead` begins (0: no
// sequence begins with it), and the range its second byte must be in (the
// others are 0x80..0xbf): no overlong form, no surrogate, nothing past
// U+10FFFF.
struct Lead {
  int length;
  unsigned char low = 0x80, high = 0xbf;
};
Lead LeadOf(unsigned char lead) {
  // Bytes 0x80 to 0xc1 cannot begin a sequence: they are continuation bytes, or would begin an
  // overlong two-byte form. They reach the {0} at the end, as do those from 0xf5 up.
  if (lead >= 0xc2 && lead <= 0xdf) return {2};
  if (lead == 0xe0) return {3, 0xa0, 0xbf};
  // Must stay ahead of the wider range below, which also takes in 0xed and would let surrogates
  // through.
  if (lead == 0xed) return {3, 0x80, 0x9f};
  if (lead >= 0xe1 && lead <= 0xef) return {3};
  if (lead == 0xf0) return {4, 0x90, 0xbf};
  if (lead >= 0xf1 && lead <= 0xf3) return {4};
  if (lead == 0xf4) return {4, 0x80, 0x8f};
  return {0};
}

constexpr std::string_view kReplacement = "\xef\xbf\xbd";  // U+FFFD

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  // Most of the work is spared for plain text: one scan, then a single append without looking at
  // each byte again.
  if (Plain(text)) {
    out += text;
    out += '"';
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
          if (c < 0x20) out.append("\\u00").append(1, kHex[c >> 4]).append(1, kHex[c & 0xf]);
          else out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    // A sequence is copied whole when it is well formed; otherwise what was
    // read of it becomes one U+FFFD, and the byte that broke it (when not its
    // first) is read again as the start of what follows.
    const Lead lead = LeadOf(c);
    // Counts the bytes accepted so far, starting with the lead, so i moves on by at least one. In
    // e2 82 41 the 41 breaks the sequence at n = 2: one U+FFFD is written and 41 is read next as
    // "A". Text that ends in mid-sequence is replaced the same way.
    std::size_t n = 1;
    if (lead.length > 0) {
      while (n < static_cast<std::size_t>(lead.length) && i + n < text.size()) {
        const auto next = static_cast<unsigned char>(text[i + n]);
        // Only the second byte has a range that depends on the lead: e0 80 stops at n = 1, and the
        // 80 then gets a U+FFFD of its own.
        const unsigned char low = n == 1 ? lead.low : 0x80, high = n == 1 ? lead.high : 0xbf;
        if (next < low || next > high) break;
        ++n;
      }
      if (n == static_cast<std::size_t>(lead.length)) {
        out.append(text.substr(i, n));
        i += n;
        continue;
      }
    }
    out += kReplacement;
    i += n;
  }
  out += '"';
}

std::string PrizesJson(const std::vector<PrizeRow>& prizes) {
  std::string out;
  // An indent of -1 selects the compact form, so the text holds no line breaks tied to a nesting
  // depth and can be placed at any level of a compact document.
  JsonWriter w(out, 0, -1);
  WritePrizes(w, prizes);
  return out;
}

Model FromJson(const Json& j) {
  Model m;
  m.screen = Text(j, "screen");
  m.game = Text(j, "game");
  const std::string status = Text(j, "status");
  // Any text but "ok" and "failed", including a missing one, reads as Loading.
  m.status = status == "ok" ? Status::Ok : status == "failed" ? Status::Failed : Status::Loading;
  if (const Json& f = Member(j, "failure"); f.is_object()) {
    Failure failure;
    // Page is the fallback for an unknown or missing step.
    failure.step = Text(f, "step") == "history" ? Step::History : Step::Page;
    failure.url = Text(f, "url");
    failure.kind = Text(f, "kind");
    // Null, which the writer puts when there was no status, is not an integer and leaves the field
    // unset.
    if (const Json& h = Member(f, "http_status"); h.is_number_integer()) failure.http_status = h.get<long>();
    failure.marker = OptText(f, "marker");
    failure.final_url = OptText(f, "final_url");
    failure.detail = Text(f, "detail");
    failure.reason = Text(f, "reason");
    m.failure = std::move(failure);
  }
  // Assigned only when present, so that a document without the key keeps the model's default
  // source.
  if (auto source = OptText(j, "source")) m.source = *source;
  m.note = OptText(j, "note");
  m.old = OptText(j, "old");
  m.jackpot = OptText(j, "jackpot");
  if (const Json& n = Member(j, "next_draw"); n.is_object())
    m.next_draw = NextDraw{OptText(n, "date"), OptText(n, "date_iso"), OptText(n, "jackpot")};
  m.rollover = OptText(j, "rollover");
  m.latest = DrawsFrom(Member(j, "latest"));
  if (const Json& e = Member(j, "ezmatch"); e.is_object())
    m.ezmatch = EzMatch{Text(e, "date"), OptText(e, "date_iso"), OptText(e, "winners"), OptText(e, "prize")};
  // The schema and state keys are not read, and double_play has no key, so it is empty after a
  // round trip.
  m.past = DrawsFrom(Member(j, "past"));
  return m;
}

}  // namespace results
