#include "live/florida_api.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "engine/log.h"
#include "engine/text.h"
#include "live/json_answer.h"
#include "live/service.h"

namespace live::florida {
namespace {

using Json = nlohmann::json;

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

// Winners: a count, grouped; a text as it is.
std::optional<std::string> WinnersOf(const Json& tier) {
  const auto it = tier.find("Winners");
  if (it == tier.end()) return std::nullopt;
  if (const auto n = WholeOf(*it); n && it->is_number()) return Grouped(*n);
  return TextOf(tier, "Winners");
}

// A prize: an amount in dollars; a text ("$4,812.50", "Free Ticket") as it is.
std::optional<std::string> PrizeOf(const Json& tier) {
  const auto it = tier.find("PrizeAmount");
  if (it == tier.end()) return std::nullopt;
  if (it->is_number()) return Dollars(it->get<double>());
  return TextOf(tier, "PrizeAmount");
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

std::optional<Record> ReadRecord(const Json& j, std::size_t index) {
  const auto skip = [&](const std::string& why) {
    engine::Diagnose("florida draw-games record " + std::to_string(index) + " left out: " + why);
    return std::nullopt;
  };
  if (!j.is_object()) return skip("not an object");
  Record r;
  if (const auto name = TextOf(j, "GameName")) r.game_name = Normalised(*name);
  if (const auto it = j.find("Id"); it != j.end()) r.id = WholeOf(*it);
  const auto date = TextOf(j, "DrawDate");
  if (!date) return skip("no DrawDate");
  r.draw.date = DayText(*date);
  r.draw.date_iso = results::IsoDate(*date);
  if (!r.draw.date_iso) return skip("DrawDate \"" + *date + "\" does not read");
  if (const auto type = TextOf(j, "DrawType")) {
    const std::string t = engine::text::AsciiLower(*type);
    if (t == "midday" || t == "evening") r.draw.time = t;
  }
  const auto numbers = j.find("DrawNumbers");
  if (numbers == j.end() || !numbers->is_array()) return skip("no DrawNumbers list");
  std::vector<std::optional<std::string>> winning;
  for (const Json& n : *numbers) {
    const auto type = TextOf(n, "NumberType");
    if (!type) return skip("a number without NumberType");
    const std::string t = engine::text::AsciiLower(*type);
    std::optional<std::string> pick;
    if (const auto it = n.find("NumberPick"); it != n.end())
      if (const auto v = WholeOf(*it); v && *v >= 0 && *v < 1000) pick = std::to_string(*v);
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
  r.next_jackpot = TextOf(j, "NextJackpotAmount");
  if (r.next_jackpot && Normalised(*r.next_jackpot) == "NOTAVAILABLE") r.next_jackpot.reset();
  r.next_jackpot_date = TextOf(j, "NextJackpotDate");
  if (const auto tiers = j.find("Tiers"); tiers != j.end() && tiers->is_array()) {
    for (const Json& t : *tiers) {
      if (!t.is_object()) continue;
      results::PrizeRow row{.level = TextOf(t, "PrizeLevel"), .winners = WinnersOf(t), .prize = PrizeOf(t)};
      if (row.level)
        if (auto xtra = SplitXtra(*row.level)) {
          row.level = xtra->first;
          r.xtra_tiers.emplace_back(xtra->second, std::move(row));
          continue;
        }
      r.draw.prizes.push_back(std::move(row));
    }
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

std::string Mend(std::string_view in) {
  static constexpr std::string_view kKey = "\"NumberPick\"";
  const auto blank = [&](std::size_t j) {
    while (j < in.size() && (in[j] == ' ' || in[j] == '\t' || in[j] == '\r' || in[j] == '\n')) ++j;
    return j;
  };
  std::string out;
  out.reserve(in.size() + 64);
  bool in_string = false;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (in_string) {
      out += c;
      if (c == '\\' && i + 1 < in.size()) out += in[++i];
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"' && in.substr(i, kKey.size()) == kKey) {
      std::size_t j = blank(i + kKey.size());
      if (j < in.size() && in[j] == ':') {
        j = blank(j + 1);
        if (j < in.size() && (in[j] == ',' || in[j] == '}')) {
          out.append(in.substr(i, j - i));
          out += "null";
          i = j - 1;
          continue;
        }
      }
    }
    if (c == '"') in_string = true;
    out += c;
  }
  return out;
}

std::vector<Record> ParseRecords(std::string_view answer) {
  const Json j = ParseAnswer(Mend(answer));
  if (!j.is_array()) throw AnswerError(std::string("not a list of draws but a JSON ") + j.type_name());
  std::vector<Record> out;
  for (std::size_t i = 0; i < j.size(); ++i)
    if (auto r = ReadRecord(j[i], i)) out.push_back(std::move(*r));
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
    m.latest.push_back(records[i].draw);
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
    m.past.push_back(records[i].draw);
    m.past.back().prizes.clear();
  }
  if (!notes.empty()) {
    std::string note;
    for (const auto& n : notes) note += (note.empty() ? "" : "; ") + n;
    m.note = note;
  }
}

}  // namespace live::florida
