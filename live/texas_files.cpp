#include "live/texas_files.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <span>

#include "engine/log.h"
#include "live/service.h"
#include "live/shown.h"
#include "results/sources.h"

namespace live::texas {
namespace {

// The rows said in diagnostics; the rest are counted only.
constexpr std::size_t kRowsSaid = 5;
// Far more fields than any game's row has.
constexpr std::size_t kMostFields = 32;

bool DigitGame(const Game& g) { return g.range.low >= 0 && g.range.high <= 9; }

bool Digits(std::string_view s, std::size_t most) {
  return !s.empty() && s.size() <= most && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Whole(std::string_view s) {
  int n = 0;
  std::from_chars(s.data(), s.data() + s.size(), n);
  return n;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// "2026-01-04" from a row's month, day and year; empty when they are not a date.
std::string IsoDate(std::string_view month, std::string_view day, std::string_view year) {
  if (!Digits(month, 2) || !Digits(day, 2) || year.size() != 4 || !Digits(year, 4)) return {};
  const std::chrono::year_month_day ymd{std::chrono::year(Whole(year)),
                                        std::chrono::month(static_cast<unsigned>(Whole(month))),
                                        std::chrono::day(static_cast<unsigned>(Whole(day)))};
  if (!ymd.ok()) return {};
  std::string iso(year);
  iso += '-';
  if (month.size() == 1) iso += '0';
  iso += month;
  iso += '-';
  if (day.size() == 1) iso += '0';
  iso += day;
  return iso;
}

class FileReader {
 public:
  FileReader(const Game& g, std::string_view time)
      : g_(g),
        time_(time),
        digits_(DigitGame(g)),
        sorted_(g.distinct && (!g.service_only() || g.services().size() > 1)) {}

  void Line(std::string_view line) {
    line = Trimmed(line);
    if (line.empty()) return;
    const std::size_t index = out_.rows++;
    std::array<std::string_view, kMostFields> fields;
    std::size_t n = 0;
    while (true) {
      const std::size_t comma = line.find(',');
      if (n == fields.size()) return Skip(index, "more than " + std::to_string(kMostFields) + " fields");
      fields[n++] = Trimmed(line.substr(0, comma));
      if (comma == std::string_view::npos) break;
      line.remove_prefix(comma + 1);
    }
    while (n > 0 && fields[n - 1].empty()) --n;  // the empty fields at the end carry nothing
    if (n < 4) return Skip(index, "no date");
    const std::string iso = IsoDate(fields[1], fields[2], fields[3]);
    if (iso.empty()) {
      // The first line of a copy that has a header.
      if (index == 0 && !Digits(fields[1], 2)) {
        out_.header = true;
        return;
      }
      return Skip(index, "the date " + std::string(fields[1]) + "/" + std::string(fields[2]) + "/" +
                             std::string(fields[3]) + " does not read");
    }
    Row(index, iso, std::span(fields).subspan(4, n - 4));
  }

  FileRows Done() {
    if (out_.skipped > kRowsSaid)
      engine::Diagnose("Texas's " + std::string(g_.caption) + " file: " + std::to_string(out_.skipped - kRowsSaid) +
                       " more rows left out");
    if (out_.draws.empty())
      throw AnswerError(out_.rows == (out_.header ? 1u : 0u) ? "no draws in the file" : "no row of the file reads");
    // The file is oldest first: newest first is its reverse, then sorted in
    // case its rows are out of order. Of two rows of a date the one further
    // down the file stays.
    std::reverse(out_.draws.begin(), out_.draws.end());
    std::stable_sort(out_.draws.begin(), out_.draws.end(),
                     [](const results::Draw& a, const results::Draw& b) { return a.date > b.date; });
    const auto same = [](const results::Draw& a, const results::Draw& b) { return a.date == b.date; };
    const auto repeated = std::unique(out_.draws.begin(), out_.draws.end(), same);
    out_.skipped += static_cast<std::size_t>(out_.draws.end() - repeated);
    out_.draws.erase(repeated, out_.draws.end());
    return std::move(out_);
  }

 private:
  // The fields after the date: the numbers, the digits' sum, the extra ball
  // and the multiplier, the last two maybe empty or absent (a Fireball or
  // multiplier is no part of some years' rows).
  void Row(std::size_t index, const std::string& iso, std::span<const std::string_view> f) {
    const auto count = static_cast<std::size_t>(g_.numbers);
    const bool extra = g_.extra.has_value();
    const bool multiplier = !g_.multiplier.empty();
    const std::size_t needed = count + (digits_ ? 1 : 0) + (extra && !digits_ ? 1 : 0);
    const std::size_t most = count + (digits_ ? 1 : 0) + (extra ? 1 : 0) + (multiplier ? 1 : 0);
    if (f.size() < needed || f.size() > most)
      return Skip(index, std::to_string(f.size()) + " fields after the date, not " +
                             (needed == most ? std::to_string(needed)
                                             : std::to_string(needed) + " to " + std::to_string(most)));
    results::Draw d;
    d.date = iso;
    d.date_iso = iso;
    if (!time_.empty()) d.time = std::string(time_);
    d.numbers.reserve(count);
    int sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (!Digits(f[i], digits_ ? 1 : 2))
        return Skip(index, "\"" + std::string(f[i]) + "\" is not a number of the draw");
      d.numbers.emplace_back(f[i]);
      sum += Whole(f[i]);
    }
    std::size_t next = count;
    if (digits_) {
      // The sum tells a row of this layout from one whose fields moved.
      if (!Digits(f[next], 2) || Whole(f[next]) != sum)
        return Skip(index, "the sum \"" + std::string(f[next]) + "\" is not the digits' " + std::to_string(sum));
      ++next;
    }
    if (extra && next < f.size()) {
      if (!f[next].empty()) {
        if (!Digits(f[next], 2))
          return Skip(index,
                      "the " + std::string(g_.extra->name) + " \"" + std::string(f[next]) + "\" is not a number");
        d.bonus = results::Named{std::string(g_.extra->name), std::string(f[next])};
      } else if (!digits_) {
        return Skip(index, "no " + std::string(g_.extra->name));
      }
      ++next;
    }
    if (multiplier && next < f.size() && !f[next].empty()) {
      if (!Digits(f[next], 2))
        return Skip(index, "the " + std::string(g_.multiplier) + " \"" + std::string(f[next]) + "\" is not a number");
      if (Whole(f[next]) > 0) d.multiplier = results::Named{std::string(g_.multiplier), std::string(f[next])};
    }
    results::OneForm(d);
    // In one form with the game's other roads, which give them sorted (no
    // zeros before them now: the shorter is the smaller).
    if (sorted_)
      std::sort(d.numbers.begin(), d.numbers.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
      });
    out_.draws.push_back(std::move(d));
  }

  void Skip(std::size_t index, const std::string& why) {
    if (++out_.skipped <= kRowsSaid)
      engine::Diagnose("Texas's " + std::string(g_.caption) + " file: row " + std::to_string(index + 1) +
                       " left out: " + why);
  }

  const Game& g_;
  std::string_view time_;
  bool digits_;
  bool sorted_;  // a game that other roads carry too: its numbers sorted
  FileRows out_;
};

}  // namespace

std::string Url(std::string_view base, const File& file, std::string_view time) {
  std::string url(base);
  url += "/export/sites/lottery/Games/";
  url += file.folder;
  url += "/Winning_Numbers/";
  url += file.file;
  url += time;
  url += ".csv";
  return url;
}

std::vector<std::string> Urls(std::string_view base, const Game& game) {
  std::vector<std::string> urls;
  if (game.times.empty()) urls.push_back(Url(base, game.texas));
  for (const std::string_view time : game.times) urls.push_back(Url(base, game.texas, time));
  return urls;
}

void Describe(const Game& game, const std::vector<std::string_view>& files, results::Model& m) {
  std::vector<results::Draw> draws;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string_view time = game.times.empty() || i >= game.times.size() ? std::string_view{} : game.times[i];
    FileRows read = ReadFile(files[i], game, time);
    for (auto& d : read.draws) draws.push_back(std::move(d));
  }
  results::NewestFirst(draws);
  ShowNewest(game, std::move(draws), results::kTexasFiles, m);
}

FileRows ReadFile(std::string_view csv, const Game& game, std::string_view time) {
  if (csv.starts_with("\xEF\xBB\xBF")) csv.remove_prefix(3);  // a byte-order mark
  FileReader reader(game, time);
  while (!csv.empty()) {
    const std::size_t end = csv.find('\n');
    reader.Line(csv.substr(0, end));
    if (end == std::string_view::npos) break;
    csv.remove_prefix(end + 1);
  }
  return reader.Done();
}

}  // namespace live::texas
