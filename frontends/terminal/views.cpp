/*
 * Turns a results model, the menu or the launch screen into lists of styled lines for a given
 * width, with no state kept between calls. GameView is the entry for results: it puts failure,
 * loading and source notes first, then lets KindOf choose the jackpot, pick or multi-state body.
 * Those bodies share the small builders at the top, which append to one output list and skip data
 * the model lacks. Blank rows come from Heading, which looks at the last line already in the list,
 * so the order of appends decides the spacing.
 */
#include "frontends/terminal/views.h"

#include <algorithm>
#include <string>

#include "app/games.h"
#include "app/navigation.h"
#include "results/games.h"
#include "results/sources.h"
#include "results/display.h"

namespace frontends::terminal {
namespace {

using results::Draw;
using results::Model;

// Takes `more` by value, so its lines can be moved out without touching a list the caller still
// holds. It serves for chunks too where these are plain lines, as in PastDraws.
void Add(std::vector<Line>& out, std::vector<Line> more) {
  out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// An empty Line is a blank row. Nothing is added at the top of a list or after another blank, so
// sections can ask for a gap without knowing what came before.
void Blank(std::vector<Line>& out) {
  if (!out.empty() && !out.back().empty()) out.push_back({});
}

// Without `more` the title is clipped to a single line; with it, title and `more` are separate
// chunks, so Flow may break between them.
void Heading(std::vector<Line>& out, const std::string& title, const std::string& more, int cols) {
  Blank(out);
  Line head{{title, Style::Heading}};
  if (more.empty()) return Add(out, {Clip(head, cols)});
  Add(out, Flow({head, {{more, Style::Heading}}}, cols));
}

// "caption      value", the value at the right; below the caption where both
// do not fit. Nothing for an absent value.
void Pair(std::vector<Line>& out, const std::string& caption, const std::optional<std::string>& value,
          int cols) {
  if (!value || value->empty()) return;
  // With 30 columns and the caption "Jackpot" (7), room is 21: caption, two spaces and the padded
  // value fill the 30 exactly. A caption too long for the line makes room negative, no value fits,
  // and the stacked form below is taken.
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

// Pick digits: "4 0 7", or "407" where room is short.
std::string Digits(const Draw& d, bool compact = false) {
  std::string s;
  // The separator is left out before the first digit, and everywhere when compact.
  for (const auto& n : d.numbers) s += (s.empty() || compact ? "" : " ") + n;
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

void LatestDraws(std::vector<Line>& out, const Model& m, int cols) {
  for (const Draw& d : m.latest) {
    Heading(out, "Latest draw", results::ShowDate(d), cols);
    std::vector<Chunk> chunks = Balls(d);
    // The 2 here against the 1 given to the balls sets the extras apart from the numbers.
    for (auto& extra : ExtraChunks(d)) chunks.push_back({std::move(extra), 2});
    Add(out, Flow(chunks, cols));
  }
}

// One line a draw where it fits: the date (padded to the widest), the
// numbers, the extras; the rest on indented lines below where it does not.
void PastDraws(std::vector<Line>& out, const Model& m, int cols) {
  if (m.past.empty()) return;
  Heading(out, "Past draws", "", cols);
  int date_w = 0;
  // Needs a pass of its own: the widest date must be known before the first row is padded, or the
  // numbers would not line up.
  for (const Draw& d : m.past) date_w = std::max(date_w, Width(results::ShowDate(d)));
  for (const Draw& d : m.past) {
    std::vector<Line> chunks{{{PadRight(results::ShowDate(d), date_w), Style::Dim}},
                             {{Numbers(d)}}};
    Add(chunks, ExtraChunks(d));
    Add(out, Flow(chunks, cols));
  }
}

// Absent values become empty cells, so a row keeps its full number of cells and later ones stay
// under their own headings.
std::string Or(const std::optional<std::string>& v) { return v ? *v : std::string(); }

// The prize table; where the XTRA columns do not fit beside the others, the
// XTRA prizes get a table of their own below.
void Prizes(std::vector<Line>& out, const Draw& d, int cols) {
  if (d.prizes.empty()) return;
  // One row with an XTRA value is enough to bring in the XTRA columns; the other rows then show
  // empty cells there.
  const bool xtra = std::any_of(d.prizes.begin(), d.prizes.end(),
                                [](const auto& p) { return p.xtra_winners || p.xtra_prize; });
  const std::vector<Column> base{{"Level"}, {"Winners", true}, {"Prize", true}};
  std::vector<std::vector<Segment>> rows, xtra_rows, both;
  for (const auto& p : d.prizes) {
    rows.push_back({{Or(p.level)}, {Or(p.winners)}, {Or(p.prize)}});
    xtra_rows.push_back({{Or(p.level)}, {Or(p.xtra_winners)}, {Or(p.xtra_prize)}});
    // Starts as a copy of the three base cells; the two XTRA cells added next make five, matching
    // the columns of `wide`.
    both.push_back(rows.back());
    both.back().insert(both.back().end(), {{Or(p.xtra_winners)}, {Or(p.xtra_prize)}});
  }
  std::vector<Column> wide = base;
  wide.insert(wide.end(), {{"XTRA winners", true}, {"XTRA prize", true}});
  Heading(out, "Prizes", "", cols);
  if (!xtra) return Add(out, Table(base, rows, cols));
  // The wide form is measured with its real rows, since cell contents as well as headings can
  // decide the width.
  if (TableWidth(wide, both) <= cols) return Add(out, Table(wide, both, cols));
  Add(out, Table(base, rows, cols));
  Heading(out, "XTRA prizes", "", cols);
  Add(out, Table(base, xtra_rows, cols));
}

std::string DrawTime(const Draw& d, Look look) {
  const std::string name = results::TimeName(d);
  // A draw without a time name gets no symbol either, rather than a lone moon.
  if (name.empty() || !look.utf8) return name;
  const bool day = d.time == "midday";
  return std::string(day ? look.Pick("☀ ", "") : look.Pick("☾ ", "")) + name;
}

std::string PickCell(const Draw& d, bool compact) {
  const std::string extras = results::Extras(d);
  return Digits(d, compact) + (extras.empty() ? "" : "  " + extras);
}

}  // namespace

// Two columns less than the window or kMaxWidth, whichever is narrower.
int ContentWidth(int window_cols) { return std::min(window_cols, kMaxWidth) - 2; }

// The final return covers a kind value outside the three cases, with the same plain view as an
// unknown screen.
Kind KindOf(const Model& m) {
  const results::Game* game = results::FindGame(m.screen);
  if (!game) return Kind::MultiState;  // the plainest view: draws and their numbers
  switch (game->kind) {
    case results::Kind::Jackpot: return Kind::JackpotGame;
    case results::Kind::Daily: return Kind::Pick;
    case results::Kind::Multistate: return Kind::MultiState;
  }
  return Kind::MultiState;
}

// The jackpot, and the next draw's jackpot and date, where the model has them.
void JackpotAndNextDraw(std::vector<Line>& out, const Model& m, int cols) {
  Pair(out, "Jackpot", m.jackpot, cols);
  if (m.next_draw) {
    Pair(out, "Next jackpot", m.next_draw->jackpot, cols);
    // The date is optional on its own, so it is tested before being dereferenced; Pair does that
    // test itself for the jackpots.
    if (m.next_draw->date)
      Pair(out, "Next draw", results::ShowDate(*m.next_draw->date, m.next_draw->date_iso), cols);
  }
}

std::vector<Line> JackpotView(const Model& m, int cols, Look) {
  std::vector<Line> out;
  JackpotAndNextDraw(out, m, cols);
  if (m.rollover) Add(out, Paragraph(*m.rollover, cols, Style::Dim));
  LatestDraws(out, m, cols);
  // Prize tables follow after all the latest draws rather than beneath their own draw; a draw
  // without prize rows adds nothing.
  for (const Draw& d : m.latest) Prizes(out, d, cols);
  if (m.ezmatch) {
    Heading(out, "EZmatch", results::ShowDate(m.ezmatch->date, m.ezmatch->date_iso), cols);
    Pair(out, "Winners", m.ezmatch->winners, cols);
    Pair(out, "Prize", m.ezmatch->prize, cols);
  }
  PastDraws(out, m, cols);
  return out;
}

std::vector<Line> PickView(const Model& m, int cols, Look look) {
  std::vector<Line> out;
  if (!m.latest.empty()) {
    const std::string date = results::ShowDate(m.latest.front());
    // When the shown dates agree, the date goes into the heading; otherwise, say an evening draw
    // of one day and a midday draw of the next, it becomes a column.
    const bool one_day = std::all_of(m.latest.begin(), m.latest.end(),
                                     [&](const Draw& d) { return results::ShowDate(d) == date; });
    const bool extras = std::any_of(m.latest.begin(), m.latest.end(),
                                    [](const Draw& d) { return d.bonus || d.multiplier; });
    Heading(out, m.latest.size() > 1 ? "Latest draws" : "Latest draw", one_day ? date : "", cols);
    // Columns and row cells are built separately under the same conditions, `one_day` and
    // `extras`. A change to one must be made in the other, in the same order, or values land under
    // the wrong heading.
    std::vector<Column> columns{{"Draw"}};
    if (!one_day) columns.push_back({"Date"});
    columns.push_back({"Numbers"});
    if (extras) columns.push_back({"Extra"});
    columns.insert(columns.end(), {{"Prize", true}, {"Winners", true}});
    // Tighter and tighter where the row does not fit: the digits close up,
    // then the sun and moon go.
    auto table = [&](int tight) {
      const bool compact = tight > 0;
      // At tight 2 utf8 is switched off for this table, which makes DrawTime return the bare name.
      const Look plain{look.utf8 && tight < 2};
      std::vector<std::vector<Segment>> rows;
      for (const Draw& d : m.latest) {
        // Both branches yield a temporary PrizeRow, kept alive by the reference for this pass of
        // the loop. Only the first prize row is shown.
        const auto& p = d.prizes.empty() ? results::PrizeRow{} : d.prizes.front();
        std::vector<Segment> row{{DrawTime(d, plain), d.time == "midday" ? Style::Sun : Style::Moon}};
        if (!one_day) row.push_back({results::ShowDate(d), Style::Dim});
        row.push_back({Digits(d, compact), Style::Ball});
        if (extras) row.push_back({results::Extras(d), Style::Heading});
        row.insert(row.end(), {{Or(p.prize)}, {Or(p.winners)}});
        rows.push_back(std::move(row));
      }
      return rows;
    };
    auto rows = table(0);
    // Stops at the first version that fits; if even tight 2 is too wide, that version is still
    // handed to Table.
    for (int tight = 1; tight <= 2 && TableWidth(columns, rows) > cols; ++tight) rows = table(tight);
    Add(out, Table(columns, rows, cols));
  }
  if (!m.past.empty()) {
    // One row a day, whichever of its draws came first in the model.
    Heading(out, "Past draws", "", cols);
    const std::vector<Column> columns{{"Date"}, {"Midday"}, {"Evening"}};
    auto table = [&](bool compact) {
      std::vector<std::vector<Segment>> rows;
      std::string day;
      for (const Draw& d : m.past) {
        const std::string date = results::ShowDate(d);
        // Compares with the previous draw only, so a day's draws must be adjacent in `m.past` or
        // the day gets a second row. The empty test also guarantees that rows.back() below exists.
        if (rows.empty() || date != day) {
          rows.push_back({{date, Style::Dim}, {"-"}, {"-"}});
          day = date;
        }
        // A draw of unknown time goes where its day still has room.
        const std::size_t col = d.time == "midday"    ? 1
                                : d.time == "evening" ? 2
                                : rows.back()[2].text == "-" ? 2
                                                             : 1;
        // Replaces the text alone; a "-" left standing means the model has no draw for that half
        // of the day.
        rows.back()[col].text = PickCell(d, compact);
      }
      return rows;
    };
    auto rows = table(false);
    if (TableWidth(columns, rows) > cols) rows = table(true);
    Add(out, Table(columns, rows, cols));
  }
  return out;
}

std::vector<Line> MultiStateView(const Model& m, int cols, Look) {
  std::vector<Line> out;
  JackpotAndNextDraw(out, m, cols);
  LatestDraws(out, m, cols);
  PastDraws(out, m, cols);
  return out;
}

// A failed model still has its body built, so draws it does hold appear below the notice. Trailing
// blank rows are dropped at the end.
std::vector<Line> GameView(const Model& m, int cols, Look look) {
  std::vector<Line> out;
  if (m.status == results::Status::Failed) {
    Add(out, Paragraph("Could not load the results", cols, Style::Alert));
    const std::string reason =
        m.failure && !m.failure->reason.empty() ? m.failure->reason : "the download failed";
    Add(out, Paragraph(reason, cols));
    Add(out, Flow({{{"r reload", Style::Heading}}, {{"Esc back", Style::Dim}}}, cols, 3, 0));
    out.push_back({});
  } else if (m.status == results::Status::Loading && m.latest.empty() && m.past.empty()) {
    out.push_back({{look.Pick("Loading results…", "Loading results..."), Style::Dim}});
  }
  // A source other than "pages" is named first and the note follows after a colon; for "pages" the
  // note stands alone.
  if (m.source != "pages" || m.note) {
    std::string note = m.source != "pages" ? results::FromLine(m) : "";
    if (m.note) note += (note.empty() ? "" : ": ") + *m.note;
    Add(out, Paragraph(note, cols, Style::Dim));
    out.push_back({});
  }
  std::vector<Line> body;
  switch (KindOf(m)) {
    case Kind::JackpotGame: body = JackpotView(m, cols, look); break;
    case Kind::Pick: body = PickView(m, cols, look); break;
    case Kind::MultiState: body = MultiStateView(m, cols, look); break;
  }
  // The body was built in its own list, where Blank could not see the lines above; a leading blank
  // would double the gap already added after a notice.
  if (!body.empty() && body.front().empty()) body.erase(body.begin());
  Add(out, std::move(body));
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

std::vector<Line> MenuView(int selected, bool focused, int cols, Look look) {
  std::vector<Line> out{{{"Choose a game", Style::Heading}}, {}};
  int i = 0;
  for (const auto& e : app::Menu()) {
    // The increment stands left of &&, so rows are counted even when the menu is not focused.
    // Without focus, or with `selected` out of range, no row is marked.
    const bool sel = i++ == selected && focused;
    const std::string text = (sel ? " > " : "   ") + std::string(e.caption);
    // Text is cut and padded to cols - 2, then the arrow and a space follow: at 40 columns, 38 + 1
    // + 1, so the style covers the full width.
    out.push_back({{PadRight(Clip(text, cols - 2), cols - 2) + look.Pick("›", ">") + " ",
                    sel ? Style::Selected : Style::Plain}});
  }
  return out;
}

std::vector<Line> LaunchView(int rows, int cols) {
  // For 24 rows this makes 11 blank ones, placing the title on row 12. The max matters below two
  // rows, where -1 cast to size_t would ask for an enormous list.
  std::vector<Line> out(static_cast<std::size_t>(std::max(0, rows / 2 - 1)));
  out.push_back({{Center("Lottery Results", cols), Style::Heading}});
  out.push_back({{Center("draw results at a glance", cols), Style::Dim}});
  return out;
}

}  // namespace frontends::terminal
