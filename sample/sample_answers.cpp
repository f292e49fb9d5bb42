/*
 * Builds one set of draws in memory, the described ones from draws.json and older made-up ones
 * from seeded dice, and writes it out as JSON or CSV on request. AnswerService chooses by path:
 * Latest and Search give Florida's records, Rows gives New York's data sets and TexasFile the CSV
 * files. They share the world that TheWorld builds on first use; after that only the record caches
 * change, under a mutex for each game. Draws are stored newest first, so code that answers oldest
 * first walks them backwards or reverses its result.
 */
#include "sample/sample_answers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "results/games.h"
#include "sample/sample_files.h"

namespace sample_server {
namespace {

using Json = nlohmann::json;
using Day = std::chrono::sys_days;

constexpr int kFloridaHistoryDays = 730;  // the service's limit: two years before its newest draw

struct Draw {
  Day day;
  std::string time;  // "midday", "evening" or "" (once a day)
  std::vector<int> numbers;
  std::optional<int> extra, multiplier;
  Json prizes;  // the page's prize rows of a described draw; null for a made-up one
};

// Index i means the same draw in draws, box_winners and both record caches, so draws must not be
// reordered or resized once Build is done.
struct World {
  struct Game {
    // Points into results::Games(), whose elements must therefore outlive the world.
    const results::Game* game = nullptr;
    Json description;
    std::vector<Draw> draws;  // newest first
    std::vector<int> box_winners;
    // Each draw's Florida record, written the first time it is asked for
    // (and its Double Play record, for a game with one).
    mutable std::vector<std::string> records, double_play_records;
    // Held by pointer because a std::mutex cannot be moved, while Build moves each Game into the
    // vector. It is mutable, like the caches, because callers see the world as const.
    mutable std::unique_ptr<std::mutex> mutex = std::make_unique<std::mutex>();
  };
  std::vector<Game> games;
  Day newest{};  // the newest draw of any Florida game
};

// Cuts the fields by position and ignores what follows the tenth character, so
// "2026-01-01T00:00:00" reads as its day. Short text throws runtime_error and a field that is no
// number throws from stoi; Rows catches both as std::exception.
Day ParseIso(const std::string& iso) {
  if (iso.size() < 10) throw std::runtime_error("draws.json: a date that is not yyyy-mm-dd: " + iso);
  const int y = std::stoi(iso.substr(0, 4));
  const unsigned m = static_cast<unsigned>(std::stoi(iso.substr(5, 2)));
  const unsigned d = static_cast<unsigned>(std::stoi(iso.substr(8, 2)));
  return Day{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}};
}

std::chrono::year_month_day Ymd(Day day) { return std::chrono::year_month_day{day}; }

std::string Two(unsigned n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string Iso(Day day) {
  const auto ymd = Ymd(day);
  return std::to_string(static_cast<int>(ymd.year())) + "-" + Two(static_cast<unsigned>(ymd.month())) + "-" +
         Two(static_cast<unsigned>(ymd.day()));
}

// "12/19/2026 12:00:00 AM", the Florida service's dates.
std::string FloridaDate(Day day) {
  const auto ymd = Ymd(day);
  return Two(static_cast<unsigned>(ymd.month())) + "/" + Two(static_cast<unsigned>(ymd.day())) + "/" +
         std::to_string(static_cast<int>(ymd.year())) + " 12:00:00 AM";
}

// "3-NOV-2026" (the search's dates); nothing when it does not read.
std::optional<Day> SearchDay(const std::string& text) {
  static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  const auto first = text.find('-'), second = text.rfind('-');
  // The day may have one or two characters and the year must have four. In "3-NOV-2026" the dashes
  // are at 1 and 5, and 5 + 5 is the length, 10.
  if (first == std::string::npos || second == first || first == 0 || first > 2 || second + 5 != text.size())
    return std::nullopt;
  std::string month = text.substr(first + 1, second - first - 1);
  for (char& c : month) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  const auto digits = [](const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
  };
  const std::string d = text.substr(0, first), y = text.substr(second + 1);
  // Only short runs of digits get past this point, so the stoi calls below cannot throw.
  if (!digits(d) || !digits(y)) return std::nullopt;
  for (unsigned m = 0; m < 12; ++m)
    if (month == kMonths[m]) {
      const std::chrono::year_month_day ymd{std::chrono::year{std::stoi(y)}, std::chrono::month{m + 1},
                                            std::chrono::day{static_cast<unsigned>(std::stoi(d))}};
      // Refuses days the calendar lacks, such as 31-FEB-2026, which the conversion to Day would
      // otherwise carry over into March.
      if (!ymd.ok()) return std::nullopt;
      return Day{ymd};
    }
  return std::nullopt;
}

// The same numbers on every machine: mt19937's sequence is fixed by the
// standard, and the reduction to a range is this one's.
class Dice {
 public:
  // Hashes the seed text by hand: std::hash may give other values in another standard library, and
  // the draws would change with it.
  explicit Dice(std::string_view seed) {
    std::uint32_t h = 2166136261u;
    for (const char c : seed) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    engine_.seed(h);
  }
  // Both ends are included: In(2, 5) takes the engine's value modulo 4 and adds 2. high must not
  // be below low. Each call uses up one engine value, so adding, dropping or moving a call changes
  // the later numbers from the same Dice.
  int In(int low, int high) { return low + static_cast<int>(engine_() % static_cast<std::uint32_t>(high - low + 1)); }
  std::vector<int> Distinct(int count, int low, int high) {
    std::vector<int> out;
    // Repeats are thrown away and rolled again, so the range must hold at least count different
    // values or the loop would not end. How many engine values this uses depends on the repeats
    // met.
    while (static_cast<int>(out.size()) < count) {
      const int n = In(low, high);
      if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::mt19937 engine_;
};

// Made-up draws of `g` on its days, from `last` back to `first` (both
// included), newest first.
void MakeUp(World::Game& w, Day first, Day last, Dice& dice) {
  const results::Game& g = *w.game;
  std::vector<std::string> times;
  for (const std::string_view t : g.times) times.emplace_back(t);
  // A game without times still needs one pass of the inner loop; its draws carry the empty time.
  if (times.empty()) times.push_back("");
  for (Day day = last; day >= first; day -= std::chrono::days{1}) {
    // c_encoding counts from Sunday as 0, and draw_days must number the days in the same way.
    const unsigned wd = std::chrono::weekday(day).c_encoding();
    if (!g.draw_days.Has(wd)) continue;
    // Walks the times backwards so that the last one listed comes first, which keeps the draws
    // newest first within a day as long as g.times lists the earlier time first.
    for (auto t = times.rbegin(); t != times.rend(); ++t) {
      // The null prizes mark the draw as made up; Tiers then borrows its prize rows from a
      // described draw.
      Draw d{day, *t, {}, {}, {}, nullptr};
      if (g.distinct) d.numbers = dice.Distinct(g.numbers, g.range.low, g.range.high);
      else
        for (int i = 0; i < g.numbers; ++i) d.numbers.push_back(dice.In(g.range.low, g.range.high));
      if (g.extra) d.extra = dice.In(g.extra->range.low, g.extra->range.high);
      if (g.new_york() && g.kind == results::Kind::Multistate) d.multiplier = dice.In(2, 5);
      w.draws.push_back(std::move(d));
    }
  }
}

// Puts the described draws of each game first and continues with made-up ones down to
// history_from. Games that draws.json does not list are left out of the world, so no service
// answers for them.
World Build() {
  World world;
  const SampleFile* file = nullptr;
  for (std::size_t i = 0; i < kSampleFileCount; ++i)
    if (kSampleFiles[i].path == "draws.json") file = &kSampleFiles[i];
  if (!file) throw std::runtime_error("the sample has no draws.json");
  const Json all = Json::parse(file->bytes);
  for (const results::Game& g : results::Games()) {
    const auto it = all["games"].find(std::string(g.screen));
    if (it == all["games"].end()) continue;
    // The mutex is left to its default initializer, which allocates one. An empty brace for it
    // would give a null pointer, and Record dereferences it.
    World::Game w{&g, *it, {}, {}, {}, {}};
    // One Dice serves the whole game: missing extras first, then the made-up draws, then the box
    // winners. Its seed is the screen name, so a change to one game leaves the draws of the others
    // alone.
    Dice dice(g.screen);
    const Day from = ParseIso(w.description["history_from"].get<std::string>());
    for (const Json& d : w.description["draws"]) {
      Draw draw{ParseIso(d["date"].get<std::string>()),
                d.value("time", std::string()),
                d["numbers"].get<std::vector<int>>(),
                std::nullopt,
                std::nullopt,
                d.value("prizes", Json())};
      if (d.contains("extra")) draw.extra = d["extra"].get<int>();
      // The pages show no Fireball; the service's records carry one.
      else if (g.extra) draw.extra = dice.In(g.extra->range.low, g.extra->range.high);
      if (d.contains("multiplier")) draw.multiplier = d["multiplier"].get<int>();
      // A game that has ended has no draw after its last, whatever the pages say.
      if (g.ended() && draw.day > ParseIso(std::string(g.last_draw))) continue;
      w.draws.push_back(std::move(draw));
    }
    // back() is the oldest described draw, provided that draws.json lists them newest first and at
    // least one was kept. Made-up draws begin a day earlier, so a described day never gets made-up
    // draws beside its own.
    MakeUp(w, from, w.draws.back().day - std::chrono::days{1}, dice);
    // Runs after MakeUp so that each draw, described or made up, gets its entry at the same index.
    for (std::size_t i = 0; i < w.draws.size(); ++i) w.box_winners.push_back(dice.In(20, 900));
    // front() is the game's newest draw. The latest of these stands in for today: Search measures
    // its two-year limit from it and Latest dates the Cash Pop records with it.
    if (g.florida() && !w.draws.empty()) world.newest = std::max(world.newest, w.draws.front().day);
    world.games.push_back(std::move(w));
  }
  return world;
}

// The first call builds the world, and the language makes calls from other threads wait for it. If
// Build throws, the exception reaches the caller and the next call tries again.
const World& TheWorld() {
  static const World world = Build();
  return world;
}

// "$4,812.50" -> 4812.5; nothing for a text that is no amount.
std::optional<double> Amount(const std::string& text) {
  // A single letter makes the whole text no amount, so a prize in words is kept as text by the
  // callers. "$4,812.50" leaves "4812.50" for stod.
  std::string digits;
  for (const char c : text)
    if ((c >= '0' && c <= '9') || c == '.') digits += c;
    else if (c != '$' && c != ',') return std::nullopt;
  if (digits.empty()) return std::nullopt;
  return std::stod(digits);
}

// Keeps the digits and skips everything else, so "1,234" gives 1234 and a text without digits
// gives 0. It suits whole numbers only, since a decimal point would be skipped too.
long long Count(const std::string& text) {
  std::string digits;
  for (const char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits.empty() ? 0 : std::stoll(digits);
}

// The JSON library adds the quotes and escapes what needs it, so the result can be pasted into the
// hand-built records.
std::string Quoted(const std::string& s) { return Json(s).dump(); }

// A number as the service writes it: 742.5, 12.
std::string Number(double v) {
  Json j = v;
  // A whole double would be dumped as "12.0"; turned into an integer first, it comes out as "12".
  // The bound keeps the cast well inside long long.
  if (v == std::floor(v) && std::fabs(v) < 1e15) j = static_cast<long long>(v);
  return j.dump();
}

// amount goes in as it stands, so it must already be JSON: the result of Number or of Quoted.
std::string Tier(const std::string& level, long long winners, const std::string& amount) {
  return R"({"PrizeLevel":)" + Quoted(level) + R"(,"Winners":)" + std::to_string(winners) + R"(,"PrizeAmount":)" +
         amount + "}";
}

// The prize tiers of a Florida record, in the shapes the service sends:
// Lotto's levels 5, 4 and 3 only as multiplier tiers, Fantasy 5's amounts as
// number strings in another order, Pick's Straight and Box.
std::string Tiers(const World::Game& w, std::size_t index) {
  const Draw& d = w.draws[index];
  const Json& desc = w.description;
  // The levels and prizes of the page's latest draw stand for the made-up draws'.
  Json rows = d.prizes;
  // Remembered before rows is replaced below, because winners needs to know whether the counts are
  // the draw's own or borrowed.
  const bool described = !rows.is_null();
  if (!described) {
    for (const Json& x : desc["draws"])
      if (x.contains("prizes")) {
        rows = x["prizes"];
        break;
      }
  }
  if (!rows.is_array()) return "[]";
  // Seeded by game, day and time, so a draw's winners do not depend on which records were asked
  // for earlier.
  Dice dice(std::string(w.game->screen) + Iso(d.day) + d.time);
  const auto winners = [&](const Json& row) {
    const long long page = Count(row.value("winners", std::string("0")));
    // A described draw keeps the page's count. A made-up one varies around the borrowed count: 100
    // gives a number from 50 to 151, while 0 stays 0.
    return described ? page : page == 0 ? 0 : dice.In(static_cast<int>(page / 2), static_cast<int>(page * 3 / 2 + 1));
  };
  std::vector<std::string> tiers;
  const std::string screen(w.game->screen);
  if (w.game->kind == results::Kind::Daily) {
    // With two rows on the page, row 0 belongs to the evening and row 1 to midday; a single row
    // serves both. An empty array makes at() throw.
    const Json& row = rows.at(d.time == "midday" && rows.size() > 1 ? 1 : 0);
    const auto straight = Amount(row.value("prize", std::string()));
    tiers.push_back(Tier("Straight", winners(row), straight ? Number(*straight) : Quoted(row.value("prize", ""))));
    tiers.push_back(Tier(desc["box"]["level"].get<std::string>(), w.box_winners[index],
                         Number(desc["box"]["prize"].get<double>())));
    return "[" + tiers[0] + "," + tiers[1] + "]";
  }
  const Json* multiplied = desc.contains("multiplier_tiers") ? &desc["multiplier_tiers"] : nullptr;
  for (const Json& row : rows) {
    const std::string level = row.value("level", std::string());
    const std::string prize = row.value("prize", std::string());
    const long long count = winners(row);
    if (multiplied && multiplied->at("levels").contains(level)) {
      // The winners at each multiplier on the tickets, adding up to the level's.
      const double base = multiplied->at("levels")[level].get<double>();
      const auto times = multiplied->at("multipliers").get<std::vector<int>>();
      const auto weights = multiplied->at("weights").get<std::vector<int>>();
      // Each share is rounded down and the remainder goes to the first, so the sum stays exact: 10
      // winners at weights 1, 1, 1 give 3, 3, 3 with 1 left, hence 4, 3, 3. The weights must not
      // add up to zero, and there must be one for each multiplier.
      int total_weight = 0;
      for (const int x : weights) total_weight += x;
      std::vector<long long> shares;
      long long left = count;
      for (const int weight : weights) left -= shares.emplace_back(count * weight / total_weight);
      shares.front() += left;
      // Level "5" at multiplier 2 becomes the tier "5_2x", paying twice the base.
      for (std::size_t k = 0; k < times.size(); ++k)
        tiers.push_back(Tier(level + "_" + std::to_string(times[k]) + "x", shares[k], Number(base * times[k])));
      continue;
    }
    const auto amount = Amount(prize);
    // "$555.50" becomes the string "555.5" for Fantasy 5 and the bare number 555.5 for other
    // games. A prize that is no amount stays text in both cases.
    if (screen == "Fantasy5") tiers.push_back(Tier(level, count, Quoted(amount ? Number(*amount) : prize)));
    else tiers.push_back(Tier(level, count, amount ? Number(*amount) : Quoted(prize)));
  }
  if (screen == "Fantasy5") std::reverse(tiers.begin(), tiers.end());
  std::string out = "[";
  // A size above 1 means that something already follows the bracket, so a comma is due. The other
  // list builders use the same test.
  for (const auto& t : tiers) out += (out.size() > 1 ? "," : "") + t;
  return out + "]";
}

// The Florida service's name of a game: "PICK 3", "FANTASY 5", "LOTTO".
std::string GameName(const results::Game& g) {
  std::string name(g.caption);
  if (name.starts_with("Florida ")) name.erase(0, 8);
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return name;
}

// The next day of the game's draws after `day`.
Day NextDrawDay(const World::Game& w, Day day) {
  // Seven days ahead cover each weekday once, ending with the same weekday a week later. The day
  // after is returned only if the game has no draw days at all.
  for (int i = 1; i <= 7; ++i) {
    const Day next = day + std::chrono::days{i};
    if (w.game->draw_days.Has(std::chrono::weekday(next).c_encoding())) return next;
  }
  return day + std::chrono::days{1};
}

// One record of the Florida service.
std::string MakeRecord(const World::Game& w, std::size_t index) {
  const results::Game& g = *w.game;
  const Draw& d = w.draws[index];
  std::string numbers;
  for (std::size_t i = 0; i < d.numbers.size(); ++i)
    numbers += (i ? "," : "") + std::string(R"({"NumberPick":)") + std::to_string(d.numbers[i]) +
               R"(,"NumberType":"wn)" + std::to_string(i + 1) + "\"}";
  if (g.extra) {
    const std::string type = g.extra->name == "Cash Ball" ? "cb" : "fb";
    numbers += std::string(R"(,{"NumberPick":)") + (d.extra ? std::to_string(*d.extra) : "null") +
               R"(,"NumberType":")" + type + "\"}";
  }
  std::string next = R"("NextJackpotAmount":"Not Available")";
  // Only the newest draw of a running game looks ahead. Its amount replaces the default text if
  // the description has one, and the date is added either way; other records have no
  // NextJackpotDate key.
  if (index == 0 && g.last_draw.empty()) {
    if (w.description.contains("next_jackpot"))
      next = R"("NextJackpotAmount":)" + Quoted(w.description["next_jackpot"].get<std::string>());
    next += R"(,"NextJackpotDate":)" + Quoted(FloridaDate(NextDrawDay(w, d.day)));
  }
  // A once-a-day draw has an empty time and so counts as EVENING.
  std::string type = d.time == "midday" ? "MIDDAY" : "EVENING";
  return R"({"GameName":)" + Quoted(GameName(g)) + R"(,"Id":)" + std::to_string(g.florida_api.id) + R"(,"DrawDate":")" +
         FloridaDate(d.day) + R"(","DrawType":")" + type + R"(","DrawNumbers":[)" + numbers + "]," + next +
         R"(,"Tiers":)" + Tiers(w, index) + "}";
}

// The Double Play record of a draw: its own six numbers, drawn right after
// the main draw, under the Double Play's name and id (no prize tiers, no
// jackpot: its prizes are set).
std::string MakeDoublePlayRecord(const World::Game& w, std::size_t index) {
  const results::Game& g = *w.game;
  const Draw& d = w.draws[index];
  // The prefix gives the Double Play numbers of their own, and a separate Dice leaves the world's
  // draws untouched.
  Dice dice("double play " + std::string(g.screen) + Iso(d.day));
  const std::vector<int> drawn = dice.Distinct(g.numbers, g.range.low, g.range.high);
  std::string numbers;
  for (std::size_t i = 0; i < drawn.size(); ++i)
    numbers += (i ? "," : "") + std::string(R"({"NumberPick":)") + std::to_string(drawn[i]) + R"(,"NumberType":"wn)" +
               std::to_string(i + 1) + "\"}";
  return R"({"GameName":)" + Quoted(GameName(g) + " DP") + R"(,"Id":)" + std::to_string(g.florida_api.double_play_id) +
         R"(,"DrawDate":")" + FloridaDate(d.day) + R"(","DrawType":"EVENING","DrawNumbers":[)" + numbers +
         R"(],"NextJackpotAmount":"Not Available","NextJackpotDate":"","Tiers":[]})";
}

// Writes a record on first use and returns it from the cache afterwards. The reference stays valid
// once the lock is gone, because the cache gets its full size in one step and a filled entry is
// not written again. The makers run under the game's lock, which is not recursive, so they must
// not call Record for the same game.
const std::string& Record(const World::Game& w, std::size_t index, bool double_play = false) {
  std::lock_guard lock(*w.mutex);
  auto& records = double_play ? w.double_play_records : w.records;
  if (records.size() != w.draws.size()) records.resize(w.draws.size());
  if (records[index].empty()) records[index] = double_play ? MakeDoublePlayRecord(w, index) : MakeRecord(w, index);
  return records[index];
}

std::string Latest() {
  std::vector<std::string> records;
  for (const World::Game& w : TheWorld().games) {
    if (!w.game->florida() || !w.game->last_draw.empty() || w.draws.empty()) continue;
    // The latest day's draws (both of a two-draw game).
    std::vector<std::size_t> shown;
    // Stops at the first older day, which relies on the newest-first order. With two Pick 3 draws
    // on the latest day, shown is 0, 1 and then becomes 2, 0, 1.
    for (std::size_t i = 0; i < w.draws.size() && w.draws[i].day == w.draws.front().day; ++i) shown.push_back(i);
    // One answer held three Pick 3 records, not newest first.
    if (w.game->screen == "Pick3" && w.draws.size() > shown.size()) shown.insert(shown.begin(), shown.size());
    for (const std::size_t i : shown) records.push_back(Record(w, i));
    if (w.game->florida_api.double_play_id != 0) records.push_back(Record(w, 0, true));
  }
  // A game the app does not know: one bare "wn" number and its own draw types.
  for (const char* type : {"MOR", "MAT", "AFT", "EVE", "LAT"})
    records.push_back(
        std::string(R"({"GameName":"CASH POP","Id":200,"DrawDate":")") + FloridaDate(TheWorld().newest) +
        R"(","DrawType":")" + type +
        R"(","DrawNumbers":[{"NumberPick":7,"NumberType":"wn"}],"NextJackpotAmount":"Not Available","Tiers":[]})");
  std::string out = "[";
  for (const auto& r : records) out += (out.size() > 1 ? ",\n" : "\n") + r;
  return out + "\n]\n";
}

ServiceAnswer Error(int status, const std::string& message) {
  return {status, R"({"statusCode":)" + std::to_string(status) + R"(,"message":)" + Quoted(message) + "}"};
}

ServiceAnswer Search(const std::string& id, const std::string& start, const std::string& end) {
  const auto from = SearchDay(start), to = SearchDay(end);
  if (!from || !to || *from > *to) return Error(400, "startDate and endDate must be dates D-MMM-YYYY, in order");
  // Only the end of the window is held to the limit. A start further back is accepted, and the
  // older draws are returned as well.
  if (*to < TheWorld().newest - std::chrono::days{kFloridaHistoryDays})
    return Error(400, "endDate cannot be before 2 years");
  for (const World::Game& w : TheWorld().games) {
    if (!w.game->florida()) continue;
    // An id of 0 means that the game has no Double Play; without this test a search for id "0"
    // would match such a game.
    const bool double_play = w.game->florida_api.double_play_id != 0 &&
                             std::to_string(w.game->florida_api.double_play_id) == id;
    if (!double_play && std::to_string(w.game->florida_api.id) != id) continue;
    std::string out = "[";
    // The decrement inside the condition lets an unsigned index run down to 0 without wrapping,
    // here from the oldest draw to the newest.
    for (std::size_t i = w.draws.size(); i-- > 0;)
      if (w.draws[i].day >= *from && w.draws[i].day <= *to)
        out += (out.size() > 1 ? ",\n" : "\n") + Record(w, i, double_play);
    return {200, out + "\n]\n"};
  }
  // An unknown id is not an error: it gets an empty list with status 200.
  return {200, "[]"};
}

// "05 14 23 ..." as New York writes numbers.
std::string Padded(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string Row(const World::Game& w, std::size_t index) {
  const results::Game& g = *w.game;
  const Draw& d = w.draws[index];
  // ordered_json keeps the fields in the order they are set; plain json would sort them by name.
  nlohmann::ordered_json row;
  row["draw_date"] = Iso(d.day) + "T00:00:00.000";
  std::string numbers;
  for (const int n : d.numbers) numbers += (numbers.empty() ? "" : " ") + Padded(n);
  // Without a field of its own, the extra ball becomes the last of the winning numbers.
  if (g.ny_open_data.extra_field.empty() && d.extra) numbers += " " + Padded(*d.extra);
  row["winning_numbers"] = numbers;
  if (!g.ny_open_data.extra_field.empty() && d.extra) row[std::string(g.ny_open_data.extra_field)] = Padded(*d.extra);
  // The empty field name also selects Powerball's layout, so a game that comes here needs an extra
  // range for the Double Play ball. The multiplier is left out at indexes 5, 22, 39 and so on,
  // counted from the newest draw.
  if (g.ny_open_data.extra_field.empty()) {
    // Powerball: Power Play (missing in some rows), and the Double Play draw
    // since August 2021.
    if (d.multiplier && index % 17 != 5) row["multiplier"] = std::to_string(*d.multiplier);
    if (d.day >= ParseIso("2021-08-23")) {
      Dice dice("double play " + Iso(d.day));
      std::string dp;
      for (const int n : dice.Distinct(5, g.range.low, g.range.high)) dp += Padded(n) + " ";
      row["double_play_winning_numbers"] = dp + Padded(dice.In(g.extra->range.low, g.extra->range.high));
    }
  } else if (d.multiplier && d.day <= ParseIso("2025-04-04")) {
    // Mega Millions' Megaplier, with a leading zero, up to its last draw.
    row["multiplier"] = Padded(*d.multiplier);
  }
  return row.dump();
}

std::optional<std::size_t> Whole(const std::string& s) {
  // Nine digits fit an unsigned long on any platform, and the sum of two such values, offset plus
  // limit in Rows, does not overflow either.
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return static_cast<std::size_t>(std::stoul(s));
}

// The day Take 5's midday draw began; before it a row holds the day's one
// draw as winning_numbers.
constexpr std::string_view kTake5Midday = "2021-07-26";

// The rows of a data set of New York's own games, one a date, oldest first:
// each game's draws of the day in the fields live/ny_games.h reads (Numbers
// and Win 4 share one data set; Cash4Life's rows are a data set of their
// own). Digits lose their zeros on every other day, as the real rows
// sometimes do; New York Lotto's bonus has none.
std::vector<std::pair<Day, std::string>> OwnRows(const std::vector<const World::Game*>& games) {
  // Keyed by day, so draws at several times and of several games merge into one row a date, and
  // the map hands them back oldest first.
  std::map<Day, nlohmann::ordered_json> rows;
  for (const World::Game* w : games) {
    const results::Game& g = *w->game;
    const bool digits = g.kind == results::Kind::Daily;
    for (const Draw& d : w->draws) {
      nlohmann::ordered_json& row = rows[d.day];
      if (row.empty()) row["draw_date"] = Iso(d.day) + "T00:00:00.000";
      std::string numbers;
      // Digits are run together, as in "047"; other numbers are padded and separated by spaces.
      for (const int n : d.numbers) numbers += digits ? std::to_string(n) : (numbers.empty() ? "" : " ") + Padded(n);
      if (digits && (d.day.time_since_epoch().count() % 2 == 0)) {
        // The minimum keeps the last digit when all are zeros: "047" becomes "47" and "000"
        // becomes "0".
        numbers.erase(0, std::min(numbers.find_first_not_of('0'), numbers.size() - 1));
      }
      const std::string field(g.ny_open_data.numbers_field);
      if (d.time.empty()) {
        row[field] = numbers;
      } else if (g.screen == "Take5" && Iso(d.day) < kTake5Midday) {
        // ISO dates compare as text in date order. A midday draw made up for this early period is
        // left out of the row.
        if (d.time == results::kEvening) row[field] = numbers;
      } else {
        row[d.time + "_" + field] = numbers;
      }
      // New York Lotto's bonus is written "9", Cash4Life's cash_ball "03".
      if (g.extra && !g.ny_open_data.extra_field.empty() && d.extra)
        row[std::string(g.ny_open_data.extra_field)] = g.screen == "NewYorkLotto" ? std::to_string(*d.extra)
                                                                                  : Padded(*d.extra);
    }
  }
  std::vector<std::pair<Day, std::string>> out;
  for (const auto& [day, row] : rows) out.emplace_back(day, row.dump());
  return out;
}

ServiceAnswer Rows(const std::string& dataset, const std::function<std::string(const std::string&)>& param) {
  const World::Game* game = nullptr;
  std::vector<const World::Game*> own;
  for (const World::Game& w : TheWorld().games)
    if (w.game->ny_open_data.dataset == dataset) {
      game = &w;
      // A non-empty own selects the merged rows of OwnRows. Multistate games stay out of it and
      // are written one row a draw by Row.
      if (w.game->kind != results::Kind::Multistate) own.push_back(&w);
    }
  if (!game) return {404, R"({"code":"not_found","error":true,"message":"no such dataset"})"};
  // The rows as (day, text), newest first.
  std::vector<std::pair<Day, std::string>> all;
  if (own.empty()) {
    for (std::size_t i = 0; i < game->draws.size(); ++i) all.emplace_back(game->draws[i].day, Row(*game, i));
  } else {
    all = OwnRows(own);
    // Brings both branches to newest first, which the ordering step below takes for granted.
    std::reverse(all.begin(), all.end());
  }
  const auto bad = [](const std::string& what) {
    return ServiceAnswer{400, R"({"code":"query.compiler.malformed","error":true,"message":)" + Quoted(what) + "}"};
  };
  std::string order = param("$order");
  for (char& c : order) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (!order.empty() && order != "DRAW_DATE DESC" && order != "DRAW_DATE ASC" && order != "DRAW_DATE")
    return bad("$order must be draw_date DESC or ASC");
  const auto limit = param("$limit").empty() ? std::optional<std::size_t>(1000) : Whole(param("$limit"));
  const auto offset = param("$offset").empty() ? std::optional<std::size_t>(0) : Whole(param("$offset"));
  if (!limit || !offset) return bad("$limit and $offset must be whole numbers");
  // $where=draw_date > '2026-01-01T00:00:00'
  std::string op;
  Day bound{};
  // In "draw_date > '2026-01-01T00:00:00'" the quote is at 12, so the text between the name and
  // the quote is " > " and op becomes ">". The length test makes sure that ten date characters
  // follow the quote.
  if (const std::string where = param("$where"); !where.empty()) {
    const auto q = where.find('\'');
    const auto field = where.find("draw_date");
    if (field == std::string::npos || q == std::string::npos || where.size() < q + 11)
      return bad("$where not understood");
    for (const char c : where.substr(field + 9, q - field - 9))
      if (c != ' ') op += c;
    if (op != ">" && op != ">=" && op != "<" && op != "<=") return bad("$where not understood");
    try {
      // Only the day counts, so a time after the date does not change the result. A date that does
      // not read gives a 400 answer instead of an exception.
      bound = ParseIso(where.substr(q + 1, 10));
    } catch (const std::exception&) {
      return bad("$where not understood");
    }
  }
  std::vector<std::size_t> picked;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Day day = all[i].first;
    // Without a $where, op is empty and none of these tests applies, so each row is picked.
    if (op == ">" && !(day > bound)) continue;
    if (op == ">=" && !(day >= bound)) continue;
    if (op == "<" && !(day < bound)) continue;
    if (op == "<=" && !(day <= bound)) continue;
    picked.push_back(i);
  }
  // An absent $order also means oldest first. The order is settled before paging, so offset and
  // limit count in the order asked for; an offset past the end gives an empty list.
  if (order != "DRAW_DATE DESC") std::reverse(picked.begin(), picked.end());
  std::string out = "[";
  for (std::size_t k = *offset; k < picked.size() && k < *offset + *limit; ++k)
    out += (out.size() > 1 ? ",\n" : "\n") + all[picked[k]].second;
  return {200, out + "\n]\n"};
}

// Texas's file of a game (of one time of day for a game with times), oldest
// first, without a header: "Lotto Texas,12,21,2026,46,40,35,17,15,53";
// Pick 3's digits, their sum and the Fireball; the multistate games' ball and
// multiplier.
std::optional<ServiceAnswer> TexasFile(const std::string& path) {
  for (const World::Game& w : TheWorld().games) {
    const results::Game& g = *w.game;
    if (!g.in_texas_files()) continue;
    const std::string dir = "/export/sites/lottery/Games/" + std::string(g.texas.folder) + "/Winning_Numbers/";
    if (!path.starts_with(dir) || !path.ends_with(".csv")) continue;
    // The 4 is the length of ".csv". What remains is the game's file name, followed by the time of
    // day if the game has times.
    const std::string name = path.substr(dir.size(), path.size() - dir.size() - 4);
    if (!name.starts_with(g.texas.file)) continue;
    const std::string time = name.substr(g.texas.file.size());
    // A game with times needs one in the name and a game without must have none. Together with the
    // next test this keeps a longer file name from matching a game whose own name is only its
    // beginning.
    if (time.empty() != g.times.empty()) continue;
    if (!time.empty() && std::find(g.times.begin(), g.times.end(), time) == g.times.end()) continue;
    std::string label(g.caption);
    if (g.screen == "TexasPick3")
      label = "Pick 3 " + std::string(1, static_cast<char>(time[0] - 'a' + 'A')) + time.substr(1);
    std::string out;
    for (std::size_t i = w.draws.size(); i-- > 0;) {
      const Draw& d = w.draws[i];
      if (d.time != time) continue;
      const auto ymd = Ymd(d.day);
      out += label + "," + std::to_string(static_cast<unsigned>(ymd.month())) + "," +
             std::to_string(static_cast<unsigned>(ymd.day())) + "," + std::to_string(static_cast<int>(ymd.year()));
      int sum = 0;
      // Adds up the numbers while writing them: 4, 0, 7 gives ",4,0,7", and a daily game then gets
      // ",11".
      for (const int n : d.numbers) out += "," + std::to_string(n), sum += n;
      if (g.kind == results::Kind::Daily) out += "," + std::to_string(sum);
      // A missing extra or multiplier still writes its comma, so the later columns keep their
      // places.
      if (g.extra) out += "," + (d.extra ? std::to_string(*d.extra) : std::string());
      if (!g.multiplier.empty()) out += "," + (d.multiplier ? std::to_string(*d.multiplier) : std::string());
      out += "\r\n";
    }
    return ServiceAnswer{200, out};
  }
  return std::nullopt;
}

}  // namespace

std::optional<ServiceAnswer> AnswerService(const std::string& path,
                                           const std::function<std::string(const std::string&)>& param,
                                           const std::string& partner) {
  if (path.starts_with("/drawgamesapp/")) {
    // The header is tested before the rest of the path, so an unknown path under this prefix gets
    // 401 without it and 404 with it.
    if (partner != "web") return Error(401, "Missing header");
    if (path == "/drawgamesapp/getLatestDrawGames") return ServiceAnswer{200, Latest()};
    if (path == "/drawgamesapp/searchgames") return Search(param("id"), param("startDate"), param("endDate"));
    return Error(404, "Not found");
  }
  // "/resource/" has 10 characters and ".json" has 5, so "/resource/abcd.json" passes "abcd" on as
  // the data set.
  if (path.starts_with("/resource/") && path.ends_with(".json")) return Rows(path.substr(10, path.size() - 15), param);
  if (path.starts_with("/export/sites/lottery/Games/")) {
    // A file that matches no game is answered here with 404; returning nothing would tell the
    // caller that the path belongs to no service.
    if (auto file = TexasFile(path)) return file;
    return ServiceAnswer{404, "<html><body>Not found</body></html>"};
  }
  return std::nullopt;
}

}  // namespace sample_server
