#include "terminal/views.h"

#include <algorithm>
#include <string>

#include "app/navigation.h"
#include "results/display.h"
#include "results/games.h"
#include "results/sources.h"

namespace terminal {
namespace {

using results::Draw;
using results::Model;

void Add(std::vector<Line>& out, std::vector<Line> more) {
  out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

void Blank(std::vector<Line>& out) {
  if (!out.empty() && !out.back().empty()) out.push_back({});
}

void Heading(std::vector<Line>& out, const std::string& title, const std::string& more, int cols) {
  Blank(out);
  Line head{{title, Style::Heading}};
  if (more.empty()) return Add(out, {Clip(head, cols)});
  Add(out, Flow({head, {{more, Style::Heading}}}, cols));
}

// "caption      value", the value at the right; below the caption where both
// do not fit. Nothing for an absent value.
void Pair(std::vector<Line>& out, const std::string& caption, const std::optional<std::string>& value, int cols) {
  if (!value || value->empty()) return;
  const int room = cols - Width(caption) - 2;
  if (Width(*value) <= room) {
    out.push_back({{caption, Style::Dim}, {"  " + PadLeft(*value, room)}});
    return;
  }
  out.push_back({{caption, Style::Dim}});
  Add(out, Paragraph(*value, cols, Style::Plain, 2));
}

// The numbers as balls, "( 3) (15) (20)", one chunk each so a narrow line
// wraps between them.
std::vector<Chunk> Balls(const Draw& d) {
  std::vector<Chunk> balls;
  for (const auto& n : d.numbers) {
    std::string ball(1, '(');
    ball.append(PadLeft(n, 2)).append(1, ')');  // not "(" + ...: g++ 12 warns falsely on that
    balls.push_back({{{std::move(ball), Style::Ball}}, 1});
  }
  return balls;
}

// The numbers right-aligned two columns each: " 3 15 20".
std::string Numbers(const Draw& d) {
  std::string s;
  for (const auto& n : d.numbers) {
    if (!s.empty()) s += ' ';
    s += PadLeft(n, 2);
  }
  return s;
}

// Pick digits, one form everywhere: "4 0 7".
std::string Digits(const Draw& d) {
  std::string s;
  for (const auto& n : d.numbers) s += (s.empty() ? "" : " ") + n;
  return s;
}

// The time of day of a draw: "☾ Evening", only the sun or moon where room is
// short ("Eve" without UTF-8); "" where the source does not say.
std::string DrawTime(const Draw& d, Look look, bool short_form = false) {
  const std::string name = results::TimeName(d);
  if (name.empty()) return name;
  const bool day = d.time == results::kMidday;
  if (!look.utf8) return short_form ? name.substr(0, 3) : name;
  const std::string icon = day ? "☀" : "☾";
  return short_form ? icon : icon + " " + name;
}

Style TimeStyle(const Draw& d) { return d.time == results::kMidday ? Style::Sun : Style::Moon; }

// A date in fewer columns: 0 as everywhere ("Mon, Dec 21, 2026"), 1 without
// the weekday ("Dec 21, 2026"), 2 without the year too ("Dec 21").
std::string ShortDate(const Draw& d, int level) {
  std::string s = results::ShowDate(d);
  if (level == 0 || !d.date_iso || s.size() < 8 || s[3] != ',') return s;
  s.erase(0, 5);
  if (level >= 2) s.erase(s.rfind(", "));
  return s;
}

// The extra ball and the multiplier as chunks of their own, so a narrow
// line wraps between them.
std::vector<Line> ExtraChunks(const Draw& d) {
  std::vector<Line> chunks;
  if (d.bonus) chunks.push_back({{d.bonus->name + " " + d.bonus->value, Style::Bonus}});
  if (d.multiplier) chunks.push_back({{d.multiplier->name + " " + d.multiplier->value, Style::Heading}});
  return chunks;
}

void LatestDraws(std::vector<Line>& out, const Model& m, int cols, Look look) {
  for (const Draw& d : m.latest) {
    const std::string time = results::NamesTimes(m) ? DrawTime(d, look) : "";
    Heading(out, "Latest draw", (time.empty() ? "" : time + "  ") + results::ShowDate(d), cols);
    std::vector<Chunk> chunks = Balls(d);
    for (auto& extra : ExtraChunks(d)) chunks.push_back({std::move(extra), 2});
    Add(out, Flow(chunks, cols));
  }
}

// One line a draw where it fits: the date (padded to the widest), the
// numbers, the extras; the rest on indented lines below where it does not.
// A game with two draws a day names each draw's time of day after its date
// (the sun or moon alone where the word would push the numbers off the line).
void PastRows(std::vector<Line>& out, const Model& m, const std::vector<Draw>& draws, int cols, Look look) {
  int date_w = 0, numbers_w = 0, time_w = 0;
  for (const Draw& d : draws) {
    date_w = std::max(date_w, Width(results::ShowDate(d)));
    numbers_w = std::max(numbers_w, Width(Numbers(d)));
    time_w = std::max(time_w, Width(DrawTime(d, look)));
  }
  const bool timed = time_w > 0 && results::NamesTimes(m);
  const bool short_time = timed && date_w + 2 + time_w + 2 + numbers_w > cols;
  if (short_time) {
    time_w = 0;
    for (const Draw& d : draws) time_w = std::max(time_w, Width(DrawTime(d, look, true)));
  }
  for (const Draw& d : draws) {
    std::vector<Line> chunks{{{PadRight(results::ShowDate(d), date_w), Style::Dim}}};
    if (timed) chunks.push_back({{PadRight(DrawTime(d, look, short_time), time_w), TimeStyle(d)}});
    chunks.push_back({{Numbers(d)}});
    Add(chunks, ExtraChunks(d));
    Add(out, Flow(chunks, cols));
  }
}

void PastDraws(std::vector<Line>& out, const Model& m, int cols, Look look) {
  if (m.past.empty()) return;
  Heading(out, "Past draws", "", cols);
  PastRows(out, m, m.past, cols, look);
}

std::string Or(const std::optional<std::string>& v) { return v ? *v : std::string(); }

// The prize table; where the XTRA columns do not fit beside the others, the
// XTRA prizes get a table of their own below.
// A level's winners by the multiplier on their tickets, under its row:
// "  by multiplier: 2X 9 · 3X 3 · 5X 1", wrapping between the multipliers.
std::vector<Line> ByMultiplier(const results::PrizeRow& p, int cols, Look look) {
  if (p.winners_by_multiplier.empty()) return {};
  std::vector<Line> chunks{{{"by multiplier:", Style::Dim}}};
  const std::size_t n = p.winners_by_multiplier.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto& w = p.winners_by_multiplier[i];
    chunks.push_back({{w.name + " " + w.value + (i + 1 < n ? look.Pick(" ·", ",") : ""), Style::Dim}});
  }
  std::vector<Line> lines = Flow(chunks, cols - 2, 1, 2);
  for (Line& l : lines) l.insert(l.begin(), Segment{"  "});
  return lines;
}

void Prizes(std::vector<Line>& out, const Draw& d, int cols, Look look) {
  if (d.prizes.empty()) return;
  const bool xtra = std::any_of(d.prizes.begin(), d.prizes.end(),
                                [](const auto& p) { return p.xtra_winners || p.xtra_prize; });
  const std::vector<Column> base{{"Level", false, true}, {"Winners", true}, {"Prize", true}};
  std::vector<std::vector<Segment>> rows, xtra_rows, both;
  std::vector<std::vector<Line>> by;
  for (const auto& p : d.prizes) {
    by.push_back(ByMultiplier(p, cols, look));
    rows.push_back({{Or(p.level)}, {Or(p.winners)}, {Or(p.prize)}});
    xtra_rows.push_back({{Or(p.level)}, {Or(p.xtra_winners)}, {Or(p.xtra_prize)}});
    both.push_back(rows.back());
    both.back().insert(both.back().end(), {{Or(p.xtra_winners)}, {Or(p.xtra_prize)}});
  }
  std::vector<Column> wide = base;
  wide.insert(wide.end(), {{"XTRA winners", true}, {"XTRA prize", true}});
  Heading(out, "Prizes", "", cols);
  if (!xtra) return Add(out, Table(base, rows, cols, 2, by));
  if (TableWidth(wide, both) <= cols) return Add(out, Table(wide, both, cols, 2, by));
  Add(out, Table(base, rows, cols, 2, by));
  Heading(out, "XTRA prizes", "", cols);
  Add(out, Table(base, xtra_rows, cols));
}

// The mark of an extra value where room is short: the initials of its name
// ("Fireball" F, "Cash Ball" CB).
std::string Mark(const std::string& name) {
  std::string mark;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (name[i] != ' ' && (i == 0 || name[i - 1] == ' ')) mark += name[i];
  return mark;
}

// A Pick draw's digits and extras: "0 1 2  Fireball 8", or marked: "0 1 2 F8".
std::string PickCell(const Draw& d, bool marked) {
  if (!marked) {
    const std::string extras = results::Extras(d);
    return Digits(d) + (extras.empty() ? "" : "  " + extras);
  }
  std::string cell = Digits(d);
  for (const auto* n : {&d.bonus, &d.multiplier})
    if (*n) cell += " " + Mark((*n)->name) + (*n)->value;
  return cell;
}

// What the marks of `draws` stand for: "F = Fireball"; nothing without extras.
std::string MarksMeaning(const std::vector<Draw>& draws) {
  std::vector<std::string> names;
  for (const Draw& d : draws)
    for (const auto* n : {&d.bonus, &d.multiplier})
      if (*n && std::find(names.begin(), names.end(), (*n)->name) == names.end()) names.push_back((*n)->name);
  std::string meaning;
  for (const auto& name : names) meaning += (meaning.empty() ? "" : ", ") + Mark(name) + " = " + name;
  return meaning;
}

// One row a day, whichever of its draws came first in the list, its time of
// day the column. Tighter where a row does not fit a line: the dates
// shorter, then the extras as marks explained under the table; the digits
// stay spaced. Where a day still does not fit, the columns closer, or where
// the draws have extras (a mark beside the next draw's digits would read as
// one of them), a row a draw, its time of day by the sun or moon.
void PickPastRows(std::vector<Line>& out, const Model& m, const std::vector<Draw>& draws, int cols, Look look) {
  const bool extras = std::any_of(draws.begin(), draws.end(), [](const Draw& d) { return d.bonus || d.multiplier; });
  std::vector<Column> by_day{{"Date"}};
  for (const std::string_view t : results::DayTimes(m)) {
    Draw named;
    named.time = std::string(t);
    by_day.push_back({results::TimeName(named)});
  }
  auto days = [&](int tight, bool marked) {
    std::vector<std::vector<Segment>> rows;
    std::string day;
    for (const Draw& d : draws) {
      const std::string date = results::ShowDate(d);
      if (rows.empty() || date != day) {
        rows.push_back({{ShortDate(d, tight), Style::Dim}});
        rows.back().resize(by_day.size(), Segment{"-"});
        day = date;
      }
      // A draw of unknown time goes where its day still has room.
      const std::size_t last = by_day.size() - 1;
      std::size_t col = 1 + results::DayColumn(m, d);
      if (!d.time || d.time->empty()) col = rows.back()[last].text == "-" ? last : 1;
      rows.back()[col].text = PickCell(d, marked);
    }
    return rows;
  };
  const auto marks_meaning = [&] { Add(out, Paragraph(MarksMeaning(draws), cols, Style::Dim)); };
  for (const bool marked : {false, true}) {
    if (marked && !extras) break;
    for (int tight = 0; tight <= 2; ++tight) {
      auto rows = days(tight, marked);
      if (TableWidth(by_day, rows) <= cols) {
        Add(out, Table(by_day, rows, cols));
        if (marked) marks_meaning();
        return;
      }
    }
  }
  if (!extras) return Add(out, Table(by_day, days(2, false), cols, 1));
  const std::vector<Column> by_draw{{"Date"}, {"Draw"}, {"Numbers"}};
  std::vector<std::vector<Segment>> rows;
  std::string day;
  for (const Draw& d : draws) {
    const std::string date = results::ShowDate(d);
    rows.push_back({{date == day ? "" : ShortDate(d, 2), Style::Dim},
                    {DrawTime(d, look, true), TimeStyle(d)},
                    {PickCell(d, true)}});
    day = date;
  }
  Add(out, Table(by_draw, rows, cols));
  marks_meaning();
}

}  // namespace

int ContentWidth(int window_cols) { return std::min(window_cols, kMaxWidth) - 2; }

// The jackpot, and the next draw's jackpot and date, where the model has them.
void JackpotAndNextDraw(std::vector<Line>& out, const Model& m, int cols) {
  Pair(out, "Jackpot", m.jackpot, cols);
  if (m.next_draw) {
    Pair(out, "Next jackpot", m.next_draw->jackpot, cols);
    if (m.next_draw->date) Pair(out, "Next draw", results::ShowDate(*m.next_draw->date, m.next_draw->date_iso), cols);
  }
}

std::vector<Line> JackpotView(const Model& m, int cols, Look look) {
  std::vector<Line> out;
  JackpotAndNextDraw(out, m, cols);
  if (m.rollover) Add(out, Paragraph(*m.rollover, cols, Style::Dim));
  LatestDraws(out, m, cols, look);
  for (const Draw& d : m.latest) Prizes(out, d, cols, look);
  if (m.ezmatch) {
    Heading(out, "EZmatch", results::ShowDate(m.ezmatch->date, m.ezmatch->date_iso), cols);
    Pair(out, "Winners", m.ezmatch->winners, cols);
    Pair(out, "Prize", m.ezmatch->prize, cols);
  }
  PastDraws(out, m, cols, look);
  return out;
}

std::vector<Line> PickView(const Model& m, int cols, Look look) {
  std::vector<Line> out;
  if (!m.latest.empty()) {
    const std::string date = results::ShowDate(m.latest.front());
    const bool one_day = std::all_of(m.latest.begin(), m.latest.end(),
                                     [&](const Draw& d) { return results::ShowDate(d) == date; });
    const bool extras = std::any_of(m.latest.begin(), m.latest.end(),
                                    [](const Draw& d) { return d.bonus || d.multiplier; });
    Heading(out, m.latest.size() > 1 ? "Latest draws" : "Latest draw", one_day ? date : "", cols);
    std::vector<Column> columns{{"Draw"}};
    if (!one_day) columns.push_back({"Date"});
    columns.push_back({"Numbers"});
    if (extras) columns.push_back({"Extra"});
    columns.insert(columns.end(), {{"Prize", true}, {"Winners", true}});
    // Tighter where the row does not fit a line: the time of day as the sun
    // or moon alone, the dates shorter, then the columns closer; the digits
    // stay spaced.
    auto table = [&](int tight) {
      std::vector<std::vector<Segment>> rows;
      for (const Draw& d : m.latest) {
        const auto& p = d.prizes.empty() ? results::PrizeRow{} : d.prizes.front();
        std::vector<Segment> row{{DrawTime(d, look, tight > 0), TimeStyle(d)}};
        if (!one_day) row.push_back({ShortDate(d, std::max(0, tight - 1)), Style::Dim});
        row.push_back({Digits(d), Style::Ball});
        if (extras) row.push_back({results::Extras(d), Style::Heading});
        row.insert(row.end(), {{Or(p.prize)}, {Or(p.winners)}});
        rows.push_back(std::move(row));
      }
      return rows;
    };
    int tight = 0;
    auto rows = table(tight);
    while (TableWidth(columns, rows) > cols && tight < 3) rows = table(++tight);
    if (TableWidth(columns, rows) <= cols) {
      Add(out, Table(columns, rows, cols));
    } else {
      // Too narrow for a table: each draw stacked, its time and numbers, then
      // the prize and the winners.
      int time_w = 0;
      for (const Draw& d : m.latest) time_w = std::max(time_w, Width(DrawTime(d, look)));
      for (const Draw& d : m.latest) {
        const auto& p = d.prizes.empty() ? results::PrizeRow{} : d.prizes.front();
        std::vector<Line> chunks{{{PadRight(DrawTime(d, look), time_w), TimeStyle(d)}}};
        if (!one_day) chunks.push_back({{ShortDate(d, 2), Style::Dim}});
        chunks.push_back({{Digits(d), Style::Ball}});
        for (auto& extra : ExtraChunks(d)) chunks.push_back(std::move(extra));
        Add(out, Flow(chunks, cols));
        std::vector<Line> payout;
        if (p.prize) payout.push_back({{*p.prize}});
        if (p.winners) payout.push_back({{results::WinnersText(*p.winners), Style::Dim}});
        for (Line& l : Flow(payout, cols - 2, 2, 0)) {
          l.insert(l.begin(), Segment{"  "});
          out.push_back(std::move(l));
        }
      }
    }
  }
  if (!m.past.empty()) {
    Heading(out, "Past draws", "", cols);
    PickPastRows(out, m, m.past, cols, look);
  }
  return out;
}

std::vector<Line> MultiStateView(const Model& m, int cols, Look look) {
  std::vector<Line> out;
  JackpotAndNextDraw(out, m, cols);
  LatestDraws(out, m, cols, look);
  PastDraws(out, m, cols, look);
  return out;
}

std::vector<Line> GameView(const Model& m, int cols, Look look) {
  std::vector<Line> out;
  if (m.status == results::Status::Failed) {
    Add(out, Paragraph("Could not load the results", cols, Style::Alert));
    const std::string reason = m.failure && !m.failure->reason.empty() ? m.failure->reason : "the download failed";
    Add(out, Paragraph(reason, cols));
    Add(out, Flow({{{"r reload", Style::Heading}}, {{"Esc back", Style::Dim}}}, cols, 3, 0));
    out.push_back({});
  } else if (m.status == results::Status::Loading && m.latest.empty() && m.past.empty()) {
    out.push_back({{look.Pick("Loading results…", "Loading results..."), Style::Dim}});
  }
  if (m.note) {
    Add(out, Paragraph(*m.note, cols, Style::Dim));
    out.push_back({});
  }
  if (m.old) {
    Add(out, Paragraph(*m.old, cols, Style::Heading));
    out.push_back({});
  }
  std::vector<Line> body;
  switch (results::ViewOf(m)) {
    case results::Kind::Jackpot: body = JackpotView(m, cols, look); break;
    case results::Kind::Daily: body = PickView(m, cols, look); break;
    case results::Kind::Multistate: body = MultiStateView(m, cols, look); break;
  }
  if (!body.empty() && body.front().empty()) body.erase(body.begin());
  Add(out, std::move(body));
  while (!out.empty() && out.back().empty()) out.pop_back();
  // Where the draws shown came from, under them.
  if (!m.latest.empty() || !m.past.empty()) {
    out.push_back({});
    Add(out, Paragraph(results::FromLine(m), cols, Style::Dim));
  }
  return out;
}

std::vector<Line> DrawRows(const Model& m, const std::vector<Draw>& draws, int cols, Look look) {
  std::vector<Line> out;
  if (results::ViewOf(m) == results::Kind::Daily) PickPastRows(out, m, draws, cols, look);
  else PastRows(out, m, draws, cols, look);
  return out;
}

std::vector<Line> MenuView(int selected, bool focused, int cols, Look look) {
  std::vector<Line> out{{{"Choose a game", Style::Heading}}, {}};
  int i = 0;
  for (const auto& e : results::MainMenuGames()) {
    const bool sel = i++ == selected && focused;
    const std::string text = (sel ? " > " : "   ") + std::string(e.caption);
    out.push_back(
        {{PadRight(Clip(text, cols - 2), cols - 2) + look.Pick("›", ">") + " ", sel ? Style::Selected : Style::Plain}});
  }
  return out;
}

namespace {
std::string StateName(std::string_view state) {
  return state == "NY" ? "New York" : state == "TX" ? "Texas" : std::string(state);
}
}  // namespace

std::vector<Line> OtherStatesView(int selected, int cols, Look look) {
  std::vector<Line> out{{{"Other states' games", Style::Heading}}};
  std::string_view state;
  int i = 0;
  for (const auto& e : results::OtherStatesGames()) {
    if (e.state != state) {
      state = e.state;
      out.push_back({{StateName(state), Style::Dim}});
    }
    const bool sel = i++ == selected;
    const std::string text = (sel ? " > " : "   ") + std::string(e.caption);
    out.push_back(
        {{PadRight(Clip(text, cols - 2), cols - 2) + look.Pick("›", ">") + " ", sel ? Style::Selected : Style::Plain}});
  }
  return out;
}

int OtherStatesLine(int selected) {
  int line = 1, i = 0;
  std::string_view state;
  for (const auto& e : results::OtherStatesGames()) {
    if (e.state != state) state = e.state, ++line;
    if (i++ == selected) return line;
    ++line;
  }
  return line;
}

std::vector<Line> LaunchView(int rows, int cols) {
  std::vector<Line> out(static_cast<std::size_t>(std::max(0, rows / 2 - 1)));
  out.push_back({{Center("Lottery Results", cols), Style::Heading}});
  out.push_back({{Center("draw results at a glance", cols), Style::Dim}});
  return out;
}

}  // namespace terminal
