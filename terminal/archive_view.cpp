/*
 * Puts archive data beside a game screen's results in two steps: OlderDraws and GameStats read the
 * archive, AddOlderDraws and StatsView turn what was read into lines. The readers find the game by
 * the model's screen, take the archive from the session and report a fault back to it, returning
 * an empty result. The line builders touch no archive, so a redraw can reuse what was read
 * earlier.
 */
#include "terminal/archive_view.h"

#include <algorithm>
#include <string>

#include "results/display.h"

namespace terminal {
namespace {

void Add(std::vector<Line>& out, std::vector<Line> more) {
  out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// The oldest date the model shows; nothing when no draw of it has one.
std::optional<std::string> OldestShown(const results::Model& m) {
  std::optional<std::string> oldest;
  for (const auto* draws : {&m.latest, &m.past})
    for (const results::Draw& d : *draws)
      if (d.date_iso && (!oldest || *d.date_iso < *oldest)) oldest = d.date_iso;
  return oldest;
}

// A draw counts as shown when the dates match and the times do not contradict: a time missing on
// either side matches any. With only a midday draw on screen, that day's evening draw is still not
// shown.
bool Shown(const results::Model& m, const results::Draw& d) {
  for (const auto* draws : {&m.latest, &m.past})
    for (const results::Draw& s : *draws)
      if (s.date_iso == d.date_iso && (s.time == d.time || !s.time || !d.time)) return true;
  return false;
}

void Chart(std::vector<Line>& out, const std::string& title, const std::vector<archive::NumberCount>& counts,
           const std::vector<int>& most, const std::vector<int>& least, int cols, Look look) {
  if (counts.empty()) return;
  out.push_back({});
  out.push_back({{title, Style::Heading}});
  // Starting at 1 keeps the division by `top` below valid when every count is zero.
  int top = 1, number_w = 1, count_w = 1;
  for (const auto& c : counts) {
    top = std::max(top, c.count);
    number_w = std::max(number_w, Width(std::to_string(c.number)));
    count_w = std::max(count_w, Width(std::to_string(c.count)));
  }
  // The 2 is the space after the number and the one before the count. With cols 40 and widths 2
  // and 3, room is 33.
  const int room = std::max(1, cols - number_w - count_w - 2);
  for (const auto& c : counts) {
    // Scaled to the largest count: with room 33 and top 120, a count of 60 gets 16 cells. A count
    // of 1 would round down to 0, so it is raised to 1 and only a true zero has no bar.
    const int bar = c.count == 0 ? 0 : std::max(1, c.count * room / top);
    std::string bars;
    for (int i = 0; i < bar; ++i) bars += look.Pick("█", "#");
    out.push_back(
        {{PadLeft(std::to_string(c.number), number_w) + " ", Style::Dim},
         {bars, Style::Ball},
         {std::string(static_cast<std::size_t>(room - bar + 1), ' ') + PadLeft(std::to_string(c.count), count_w)}});
  }
  const auto list = [](const std::vector<int>& v) {
    std::string s;
    for (int n : v) s += (s.empty() ? "" : ", ") + std::to_string(n);
    return s;
  };
  if (!most.empty())
    Add(out, Paragraph("Most often: " + list(most) + "; least often: " + list(least), cols, Style::Dim));
}

}  // namespace

std::vector<results::Draw> OlderDraws(archive::Session& session, const results::Model& m, std::size_t limit) {
  const results::Game* game = results::FindGame(m.screen);
  const std::optional<std::string> oldest = OldestShown(m);
  if (!game || !oldest) return {};
  archive::Archive* a = session.Get();
  if (!a) return {};
  std::vector<results::Draw> older;
  try {
    // Double Play draws are not the screen's.
    a->EachKept(archive::Selection(*game, {"", *oldest}, archive::Prizes::None).MainDraws(),
                [&](const archive::Kept& k) {
                  // Tested before adding, so `older` never grows past `limit`, even when that is
                  // 0.
                  if (older.size() >= limit) return false;
                  if (!Shown(m, k.draw)) older.push_back(k.draw);
                  return true;
                });
  } catch (const archive::Fault& f) {
    session.Failed(f);
    // Draws gathered before the fault are dropped too, so no partial list is shown.
    return {};
  }
  return older;
}

std::optional<archive::Stats> GameStats(archive::Session& session, const results::Model& m) {
  const results::Game* game = results::FindGame(m.screen);
  if (!game) return std::nullopt;
  archive::Archive* a = session.Get();
  if (!a) return std::nullopt;
  try {
    return archive::Count(*a, *game, {});
  } catch (const archive::Fault& f) {
    session.Failed(f);
    return std::nullopt;
  }
}

void AddOlderDraws(std::vector<Line>& out, const results::Model& m, const std::vector<results::Draw>& older, int cols,
                   Look look) {
  if (older.empty()) return;
  out.push_back({});
  out.push_back({Clip(Line{{"Older draws (from the archive)", Style::Heading}}, cols)});
  Add(out, DrawRows(m, older, cols, look));
}

std::vector<Line> StatsView(const results::Game& game, const std::optional<archive::Stats>& stats, int cols,
                            Look look) {
  std::vector<Line> out;
  Add(out, Paragraph(std::string(game.caption) + ": how often each number came up", cols, Style::Heading));
  if (!stats) {
    Add(out, Paragraph("No archive to count from.", cols, Style::Dim));
    return out;
  }
  std::string rests = "In " + std::to_string(stats->draws) + (stats->draws == 1 ? " kept draw" : " kept draws");
  if (stats->draws > 0 && stats->from && stats->to) rests += ", " + *stats->from + " to " + *stats->to;
  Add(out, Paragraph(rests + ".", cols));
  Add(out, Paragraph(archive::kNoPrediction, cols, Style::Dim));
  // With no draws the text stands alone, without charts of zeros.
  if (stats->draws == 0) return out;
  Chart(out, "Numbers", stats->numbers, stats->most, stats->least, cols, look);
  if (game.extra)
    Chart(out, std::string(game.extra->name), stats->extra, stats->extra_most, stats->extra_least, cols, look);
  return out;
}

}  // namespace terminal
