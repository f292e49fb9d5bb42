/*
 * Shows the engine's current screen in a curses window and turns keys and mouse clicks into engine
 * input. Run repeats one cycle: let the engine work a frame, draw, wait for input, work or a
 * signal, then handle the waiting keys. Draw builds the content as styled lines through Page and
 * one view function per kind of game, then places the visible part. Key and Mouse move selected_
 * and scroll_ or press a button; the next Draw brings the positions back into range. Signal
 * handlers put a byte in g_wake, which ends the wait, and a stop signal also leaves its number in
 * g_stop.
 */
#include "frontends/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <string_view>
#include <vector>

#include "app/navigation.h"
#include "app/screens.h"
#include "frontends/headless.h"

namespace frontends {
namespace {

// ---------------------------------------------------------------- signals

volatile std::sig_atomic_t g_stop = 0;
int g_wake[2] = {-1, -1};
struct sigaction g_curses_winch {};

// The write end does not block, and a failed write on a full pipe can be ignored: the bytes
// already there wake the loop.
void Poke() {
  if (g_wake[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_wake[1], &byte, 1);
  }
}

void OnStop(int sig) {
  g_stop = sig;
  Poke();
}

// sa_flags tells which member of the saved action holds the handler. SIG_DFL and SIG_IGN are
// markers and not functions, so they are tested before the call.
void OnWinch(int sig) {
  // ncurses' own handler notes the new size; the poke wakes the loop.
  if (g_curses_winch.sa_flags & SA_SIGINFO) {
    if (g_curses_winch.sa_sigaction) g_curses_winch.sa_sigaction(sig, nullptr, nullptr);
  } else if (g_curses_winch.sa_handler != SIG_DFL && g_curses_winch.sa_handler != SIG_IGN &&
             g_curses_winch.sa_handler) {
    g_curses_winch.sa_handler(sig);
  }
  Poke();
}

void Handle(int sig, void (*handler)(int), struct sigaction* old = nullptr) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, old);
}

// ---------------------------------------------------------------- text

enum Style {
  // The values double as curses colour pair numbers (StartColors, Attr). kPlain must stay 0, the
  // terminal's default pair, which StartColors does not set.
  kPlain,
  kTitle,
  kBall,
  kSelected,
  kBanner,
  kHeading,
  kPanel,
  kDim,
  kSun,
  kMoon,
  kBonus
};

struct Segment {
  std::string text;
  Style style = kPlain;
};
using Line = std::vector<Segment>;

bool g_utf8 = false;

// Display columns of a UTF-8 text (one per byte without a UTF-8 locale).
int Columns(std::string_view text) {
  if (!g_utf8) return static_cast<int>(text.size());
  std::mbstate_t st{};
  int cols = 0;
  for (std::size_t i = 0; i < text.size();) {
    wchar_t wc = 0;
    const std::size_t n = std::mbrtowc(&wc, text.data() + i, text.size() - i, &st);
    // A byte that cannot be decoded counts as one column, and the decoder starts afresh at the
    // next. Clip does the same, so measuring and cutting agree.
    if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
      st = {};
      ++i;
      ++cols;
      continue;
    }
    const int w = ::wcwidth(wc);
    cols += w > 0 ? w : 0;
    // n is 0 for a zero byte, which must still be stepped over.
    i += n ? n : 1;
  }
  return cols;
}

// The longest prefix of `text` that fits in `cols` columns.
std::string Clip(std::string_view text, int cols) {
  if (cols <= 0) return {};
  if (!g_utf8) return std::string(text.substr(0, static_cast<std::size_t>(cols)));
  std::mbstate_t st{};
  int used = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    wchar_t wc = 0;
    std::size_t n = std::mbrtowc(&wc, text.data() + i, text.size() - i, &st);
    int w = 1;
    if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
      st = {};
      n = 1;
    } else {
      w = std::max(0, ::wcwidth(wc));
      n = n ? n : 1;
    }
    // A character is taken whole or not at all: a two-column one with a single column left ends
    // the prefix.
    if (used + w > cols) break;
    used += w;
    i += n;
  }
  return std::string(text.substr(0, i));
}

// Fills lines greedily and collapses runs of spaces. "one two three" at 7 columns gives "one two"
// (3 + 1 + 3 = 7) and "three". cols must leave room for the widest character, since the loop over
// a long word ends only if Clip takes something off it.
std::vector<std::string> Wrap(std::string_view text, int cols) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t end = std::min(text.find(' ', i), text.size());
    std::string word(text.substr(i, end - i));
    i = end + 1;
    if (word.empty()) continue;
    while (Columns(word) > cols) {  // a word longer than the line
      if (!line.empty()) lines.push_back(std::move(line)), line.clear();
      const std::string head = Clip(word, cols);
      lines.push_back(head);
      word.erase(0, head.size());
    }
    if (!line.empty() && Columns(line) + 1 + Columns(word) > cols)
      lines.push_back(std::move(line)), line.clear();
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string PadRight(std::string text, int cols) {
  return text + std::string(static_cast<std::size_t>(std::max(0, cols - Columns(text))), ' ');
}

std::string PadLeft(std::string text, int cols) {
  return std::string(static_cast<std::size_t>(std::max(0, cols - Columns(text))), ' ') + text;
}

const char* Glyph(const char* utf8, const char* ascii) { return g_utf8 ? utf8 : ascii; }

// ---------------------------------------------------------------- screen reading

const engine::LabelList* FieldOf(const engine::Screen& s, std::string_view name) {
  for (const auto& f : s.label_fields())
    if (f.name == name) return &f.labels;
  return nullptr;
}

bool Has(const engine::Screen& s, std::string_view name) { return FieldOf(s, name) != nullptr; }

// A missing field or an index past its end reads as an empty text, and Count gives 0 for a missing
// field, so the views below can ask for a field without testing for it.
std::string Text(const engine::Screen& s, std::string_view name, std::size_t i = 0) {
  const engine::LabelList* l = FieldOf(s, name);
  return l && i < l->size() ? (*l)[i]->text() : std::string();
}

std::size_t Count(const engine::Screen& s, std::string_view name) {
  const engine::LabelList* l = FieldOf(s, name);
  return l ? l->size() : 0;
}

bool Shown(const engine::Screen& s, std::string_view name, std::size_t i = 0) {
  for (const auto& f : s.object_fields())
    if (f.name == name) return i < f.objects.size() && f.objects[i]->active();
  return false;
}

Segment Ball(const std::string& number) { return {"(" + PadLeft(number, 2) + ")", kBall}; }

// Texts `from` .. `from + n` of a label list. The history parsers hand each
// row over last number first; `page_order` turns it back the way the draw reads.
std::vector<std::string> Row(const engine::Screen& s, std::string_view field, std::size_t from,
                             std::size_t n, bool page_order = false) {
  std::vector<std::string> row;
  for (std::size_t k = from; k < from + n && k < Count(s, field); ++k) row.push_back(Text(s, field, k));
  if (page_order) std::reverse(row.begin(), row.end());
  return row;
}

// A row of balls as one line; empty when all are blank.
Line Balls(const std::vector<std::string>& row) {
  Line line;
  for (const std::string& t : row) {
    if (t.empty()) continue;
    if (!line.empty()) line.push_back({" "});
    line.push_back(Ball(t));
  }
  return line;
}

Line Balls(const engine::Screen& s, std::string_view field, std::size_t from, std::size_t n,
           bool page_order = false) {
  return Balls(Row(s, field, from, n, page_order));
}

Line Digits(const std::vector<std::string>& row, std::size_t from, std::size_t n) {
  std::string digits;
  for (std::size_t k = from; k < from + n && k < row.size(); ++k) digits += row[k];
  return {{digits, kBall}};
}

Line Indent(Line line) {
  if (!line.empty()) line.insert(line.begin(), Segment{"  "});
  return line;
}

// The gap goes in between two parts that both hold something, so an empty part leaves no stray one
// behind.
void Append(Line& line, const Line& more, const char* gap = " ") {
  if (more.empty()) return;
  if (!line.empty()) line.push_back({gap});
  line.insert(line.end(), more.begin(), more.end());
}

// Lines of the content area, built per kind of screen.
class Page {
 public:
  explicit Page(int width) : width_(width) {}

  void Heading(const std::string& text) {
    if (!lines_.empty()) lines_.push_back({});
    lines_.push_back({{text, kHeading}});
  }
  // "caption   value", the value at the right; skipped when blank.
  void Pair(const std::string& caption, const std::string& value) {
    if (value.empty()) return;
    // One column is kept for the space before the value: at width 46 a seven-column caption leaves
    // 38 for it. A longer value is wrapped below the caption instead.
    const int room = width_ - Columns(caption) - 1;
    if (Columns(value) <= room) {
      lines_.push_back({{caption, kDim}, {" " + PadLeft(value, room)}});
    } else {
      lines_.push_back({{caption, kDim}});
      for (auto& l : Wrap(value, width_ - 2)) lines_.push_back({{"  " + l}});
    }
  }
  void Text(const std::string& text, Style style = kPlain) {
    for (auto& l : Wrap(text, width_)) lines_.push_back({{l, style}});
  }
  // Drops a line without segments, which is why a wanted blank line is passed in as one empty
  // segment.
  void Add(Line line) {
    if (!line.empty()) lines_.push_back(std::move(line));
  }
  // Rows of texts as a table; blank rows are left out, the first column left-aligned.
  void Table(const std::vector<std::string>& header,
             const std::vector<std::vector<std::string>>& rows) {
    std::vector<int> w(header.size(), 0);
    for (std::size_t c = 0; c < header.size(); ++c) w[c] = Columns(header[c]);
    std::vector<const std::vector<std::string>*> kept;
    for (const auto& r : rows) {
      if (std::all_of(r.begin(), r.end(), [](const std::string& t) { return t.empty(); })) continue;
      kept.push_back(&r);
      for (std::size_t c = 0; c < r.size() && c < w.size(); ++c)
        w[c] = std::max(w[c], Columns(r[c]));
    }
    if (kept.empty()) return;
    // Columns that do not fit go to a further table that repeats the first.
    std::size_t c = 1;
    while (c < w.size()) {
      std::vector<std::size_t> group{0};
      int used = w[0];
      // The first further column is taken even when it is too wide, or the outer loop would never
      // advance. With widths 5, 20, 15 and 10 at width 46, 5 + 21 + 16 = 42 fits and 11 more does
      // not, so the last column goes to a second table, after a repeated first one.
      for (; c < w.size() && (group.size() == 1 || used + 1 + w[c] <= width_); ++c) {
        group.push_back(c);
        used += 1 + w[c];
      }
      // In the first group c equals group.size(); in a later one it is larger, since other columns
      // were placed before. So the gap comes between the parts and not after the heading.
      if (lines_.size() && c > group.size()) lines_.push_back({});
      auto row = [&](const std::vector<std::string>& cells, Style style) {
        Line line;
        for (std::size_t g : group) {
          const std::string cell = g < cells.size() ? cells[g] : "";
          line.push_back({g ? " " + PadLeft(cell, w[g]) : PadRight(cell, w[g]), style});
        }
        lines_.push_back(std::move(line));
      };
      row(header, kDim);
      for (const auto* r : kept) row(*r, kPlain);
    }
  }

  // One line when both fit, else the balls indented below the date.
  void DateAndBalls(const std::string& date, Line balls) {
    int cols = Columns(date) + 2;
    for (const auto& seg : balls) cols += Columns(seg.text);
    if (cols <= width_) {
      Line line{{date + "  ", kDim}};
      Append(line, balls, "");
      lines_.push_back(std::move(line));
    } else {
      lines_.push_back({{date, kDim}});
      Add(Indent(std::move(balls)));
    }
  }

  std::vector<Line> Take() { return std::move(lines_); }

 private:
  int width_;
  std::vector<Line> lines_;
};

// The level test comes before the prefixed ones, so a level column is "Level" even for an Xtra
// field, while an Xtra winners field becomes "Xtra Winners". A name that matches nothing is shown
// as it is.
std::string ColumnTitle(std::string_view field) {
  std::string title = field.find("Xtra") == 0 ? "Xtra " : "";
  if (field.find("PrizeLevel") != std::string_view::npos) return "Level";
  if (field.find("Winners") != std::string_view::npos) return title + "Winners";
  if (field.find("PrizeAmount") != std::string_view::npos) return title + "Prize";
  return std::string(field);
}

void JackpotGame(const engine::Screen& s, Page& p) {
  p.Pair("Jackpot", Text(s, "GameJackpotObj"));
  p.Pair(Text(s, "NextOrTopPrizeObj").empty() ? "Next draw" : Text(s, "NextOrTopPrizeObj"),
         Text(s, "nextJackpotDateObj"));
  if (!Text(s, "RolloverObj").empty()) p.Text(Text(s, "RolloverObj"), kDim);

  p.Heading("Latest draw  " + Text(s, "RecentDateObj"));
  Line recent = Balls(s, "RecentBallsObj", 0, Count(s, "RecentBallsObj"));
  if (!Text(s, "RecentBallRecentballsmultiplierObj").empty())
    Append(recent, {{Text(s, "RecentBallRecentballsmultiplierObj"), kHeading}}, "  ");
  p.Add(recent);

  // Every list as long as the prize levels is a column of the prize table.
  const std::size_t rows = Count(s, "PrizeLevelObj");
  // Found by length and not by name, so the order follows the screen's field list. RecentBallsObj
  // is left out by name because its count could equal the number of levels.
  std::vector<std::string> columns;
  for (const auto& f : s.label_fields())
    if (f.list && f.labels.size() == rows && f.name != "RecentBallsObj") columns.push_back(f.name);
  std::vector<std::string> header;
  for (const auto& c : columns) header.push_back(ColumnTitle(c));
  std::vector<std::vector<std::string>> table(rows);
  for (std::size_t r = 0; r < rows; ++r)
    for (const auto& c : columns) table[r].push_back(Text(s, c, r));
  p.Heading("Prizes");
  p.Table(header, table);

  if (Has(s, "EzMatchDateObj") && !Text(s, "EzmatchPrizeAmountObj").empty()) {
    p.Heading("EZmatch  " + Text(s, "EzMatchDateObj"));
    p.Pair("Winners", Text(s, "EzmatchWinnerNumberObj"));
    p.Pair("Prize", Text(s, "EzmatchPrizeAmountObj"));
  }

  p.Heading("Past draws");
  const std::size_t draws = Count(s, "DateObj");
  // The balls of the past draws lie in one flat list. With 60 balls for 10 draws, per is 6 and the
  // draw at i = 2 starts at ball 12; without draws per is 0 and nothing is divided.
  const std::size_t per = draws ? Count(s, "BallsObj") / draws : 0;
  for (std::size_t i = 0; i < draws; ++i) {
    if (Text(s, "DateObj", i).empty()) continue;
    Line balls = Balls(s, "BallsObj", i * per, per, /*page_order=*/true);
    if (!Text(s, "BallsMultiplierObj", i).empty())
      Append(balls, {{Text(s, "BallsMultiplierObj", i), kHeading}}, "  ");
    p.DateAndBalls(Text(s, "DateObj", i), std::move(balls));
  }
}

void PickGame(const engine::Screen& s, Page& p) {
  // RecentBallsText holds the balls of two draws one after the other, so n is the number of balls
  // in one draw.
  const std::size_t n = Count(s, "RecentBallsText") / 2;
  for (std::size_t i = 0; i < 2; ++i) {
    Line head;
    if (Shown(s, "Sun", i)) head.push_back({Glyph("☀ ", "(day) "), kSun});
    if (Shown(s, "Moon", i)) head.push_back({Glyph("☾ ", "(night) "), kMoon});
    head.push_back({Text(s, "RecentDateText", i), kHeading});
    if (head.size() > 1 || !head.front().text.empty()) {
      if (i) p.Add({{""}});
      p.Add(head);
    }
    p.Add(Balls(s, "RecentBallsText", i * n, n));
    p.Pair("", Text(s, "RecentMidEvenText", i));
    p.Pair("", Text(s, "RecentNumberOfWinners", i));
    p.Pair("Prize", Text(s, "AmountText", i));
  }
  p.Heading("Past draws");
  for (std::size_t i = 0; i < Count(s, "Dates1Text"); ++i) {
    const std::string date = Text(s, "Dates1Text", i);
    if (date.empty()) continue;
    Line line{{PadRight(date, 11), kDim}};
    // A row takes 2 * n cells. With n = 3, row 1 starts at cell 6; cells that hold 6 5 4 3 2 1 are
    // turned round and read "123 | 456".
    if (!Text(s, "BallsText", 2 * n * i).empty()) {
      // Both draws of the day, the first cell of the page's row first.
      const auto row = Row(s, "BallsText", 2 * n * i, 2 * n, /*page_order=*/true);
      Append(line, Digits(row, 0, n));
      Append(line, Digits(row, n, n), " | ");
    }
    p.Add(line);
  }
}

void MultistateGame(const engine::Screen& s, Page& p) {
  p.Text(Text(s, "JackpotObj"), kHeading);
  p.Text(Text(s, "DrawCloseObj"), kDim);
  p.Heading("Past draws");
  const std::size_t draws = Count(s, "DateObj");
  const std::size_t per = draws ? Count(s, "BallsObj") / draws : 0;
  for (std::size_t i = 0; i < draws; ++i) {
    const std::string when = Text(s, "DayObj", i) + " " + Text(s, "DateObj", i);
    if (when == " ") continue;
    Line balls = Balls(s, "BallsObj", i * per, per);
    // Six balls make eleven segments, counting the gaps, so the size matches only when no ball is
    // blank; then the last segment is the extra ball. This is tested before the multiplier is
    // appended, which would change the size.
    if (balls.size() == 2 * per - 1) balls.back().style = kBonus;  // the drawn extra ball
    if (!Text(s, "MultiplierObj", i).empty())
      Append(balls, {{Text(s, "MultiplierObj", i), kHeading}}, "  ");
    p.DateAndBalls(when, std::move(balls));
  }
}

// The fallback for a screen that is not in the games table: each field by name with its non-blank
// labels joined. Pair drops a field whose labels are all blank.
void AnyScreen(const engine::Screen& s, Page& p) {
  for (const auto& f : s.label_fields()) {
    std::string value;
    for (const auto* l : f.labels)
      if (!l->text().empty()) value += (value.empty() ? "" : " ") + l->text();
    p.Pair(f.name, value);
  }
}

// ---------------------------------------------------------------- the terminal

constexpr int kMaxWidth = 48;
// The longest wait while tasks run, short so that the progress mark in the title keeps turning.
constexpr int kBusyTickMs = 100;
// With no task running, the loop sleeps until input, work or a signal ends the wait; the hour is
// just an upper bound.
constexpr int kIdleWaitMs = 60 * 60 * 1000;
constexpr std::string_view kConfirm = "OKbutton";
constexpr std::string_view kNoticePanel = "FirstOpenPanelObj";
constexpr std::string_view kNoticeText = "FirstOpenPanelText";

class Terminal {
 public:
  // The order counts: the locale is set before its character set is asked for and before curses
  // starts, and the pipe exists before the handlers that write to it.
  explicit Terminal(engine::Engine& engine) : engine_(engine) {
    std::setlocale(LC_CTYPE, "");
    g_utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
    Handle(SIGINT, OnStop);
    Handle(SIGTERM, OnStop);
    Handle(SIGHUP, OnStop);
    initscr();
    open_ = true;
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    // getch returns ERR instead of waiting when there is no key, which ends Run's key loop.
    nodelay(stdscr, TRUE);
    // A lone Escape is told from the start of a key sequence by this wait of 25 ms.
    set_escdelay(25);
    curs_set(0);
    mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr);
    mouseinterval(0);
    const char* no_color = std::getenv("NO_COLOR");
    // NO_COLOR counts when set to a non-empty value; Attr then falls back to bold, reverse, dim
    // and underline.
    colors_ = has_colors() && !(no_color && *no_color);
    if (colors_) StartColors();
    // After initscr, so ncurses' own resize handling stays in the chain.
    Handle(SIGWINCH, OnWinch, &g_curses_winch);
  }

  // open_ is false after a normal Run, so endwin is not called twice; after an exception it is
  // called here. SIGWINCH goes back to its default before the pipe closes, as OnWinch passes the
  // signal on to a curses session that has now ended.
  ~Terminal() {
    if (open_) endwin();
    Handle(SIGWINCH, SIG_DFL);
    for (int& fd : g_wake)
      if (fd >= 0) ::close(fd), fd = -1;
  }

  int Run(const std::string& start) {
    engine_.screens().Load(start);
    const std::array<int, 2> fds{STDIN_FILENO, g_wake[0]};
    // Without a pipe the span ends after standard input, so no descriptor of -1 is waited on.
    const std::span<const int> wait_on(fds.data(), g_wake[0] >= 0 ? 2 : 1);
    for (;;) {
      engine_.Frame();
      if (engine_.quit_requested() || g_stop) break;
      Draw();
      engine_.WaitForWork(wait_on, Busy() ? kBusyTickMs : kIdleWaitMs);
      char drain[64];
      while (g_wake[0] >= 0 && ::read(g_wake[0], drain, sizeof drain) > 0) {
      }
      if (g_stop) break;
      // Takes the keys that are waiting before the next frame, so a burst of keys costs one
      // redraw.
      for (int ch; (ch = getch()) != ERR;) Key(ch);
    }
    endwin();
    open_ = false;
    return g_stop ? 128 + g_stop : kExitOk;
  }

 private:
  void StartColors() {
    start_color();
    use_default_colors();
    init_pair(kTitle, COLOR_WHITE, COLOR_BLUE);
    init_pair(kBall, COLOR_BLACK, COLOR_YELLOW);
    init_pair(kSelected, COLOR_BLACK, COLOR_CYAN);
    init_pair(kBanner, COLOR_BLACK, COLOR_GREEN);
    init_pair(kHeading, COLOR_CYAN, -1);
    init_pair(kPanel, COLOR_WHITE, COLOR_MAGENTA);
    init_pair(kDim, COLOR_WHITE, -1);
    init_pair(kSun, COLOR_YELLOW, -1);
    init_pair(kMoon, COLOR_BLUE, -1);
    init_pair(kBonus, COLOR_WHITE, COLOR_RED);
  }

  attr_t Attr(Style style) const {
    if (colors_) {
      const attr_t bold =
          style == kHeading || style == kBall || style == kBonus || style == kTitle ? A_BOLD : 0;
      return style == kPlain ? A_NORMAL : COLOR_PAIR(style) | bold;
    }
    switch (style) {
      case kTitle:
      case kSelected:
      case kBanner:
        return A_REVERSE;
      case kBall:
      case kHeading:
      case kSun:
      case kMoon:
        return A_BOLD;
      case kBonus:
        return A_BOLD | A_UNDERLINE;
      case kDim:
        return A_DIM;
      default:
        return A_NORMAL;
    }
  }

  engine::Screen* Current() const { return engine_.screen(); }
  bool Busy() const { return Current() && Current()->tasks().Busy(); }
  bool Notice() const { return Current() && Shown(*Current(), kNoticePanel); }

  // The OK button of the notice is not a menu entry. Draw, PressSelected and button_rows_ share
  // the indexes of this list, so its order must be the same for all of them.
  std::vector<const engine::Screen::Button*> MenuButtons() const {
    std::vector<const engine::Screen::Button*> buttons;
    if (Current())
      for (const auto& b : Current()->buttons())
        if (b.id != kConfirm) buttons.push_back(&b);
    return buttons;
  }

  // Writes `text` at (y, x), at most `cols` columns wide.
  void Put(int y, int x, const std::string& text, int cols, Style style) {
    if (cols <= 0 || y < 0 || y >= LINES) return;
    attrset(Attr(style));
    mvaddstr(y, x, Clip(text, cols).c_str());
    attrset(A_NORMAL);
  }

  void Fill(int y, int x, int cols, Style style) {
    Put(y, x, std::string(std::max(0, cols), ' '), cols, style);
  }

  void PutLine(int y, int x, const Line& line, int cols) {
    for (const auto& seg : line) {
      if (cols <= 0) break;
      Put(y, x, seg.text, cols, seg.style);
      const int w = std::min(cols, Columns(seg.text));
      x += w;
      cols -= w;
    }
  }

  std::vector<Line> Content(const engine::Screen& s, int width) {
    Page page(width);
    const app::Game* game = app::FindGame(s.name());
    if (!game)
      AnyScreen(s, page);
    else if (game->view == app::View::Jackpot)
      JackpotGame(s, page);
    else if (game->view == app::View::Pick)
      PickGame(s, page);
    else
      MultistateGame(s, page);
    return page.Take();
  }

  void Draw() {
    erase();
    // Cleared first, so a click cannot match a menu row or an OK button of an earlier drawing.
    button_rows_.clear();
    confirm_row_ = -1;
    const engine::Screen* s = Current();
    if (!s) return;
    // A newly shown screen starts at its top; selected_ is not reset here, so going back to the
    // menu does not by itself lose the choice.
    if (s->name() != shown_) {
      shown_ = s->name();
      scroll_ = 0;
    }
    width_ = std::min(COLS, kMaxWidth);
    // Centres the column: 80 columns give width_ 48 and x0_ 16, with the side lines at 15 and 64.
    x0_ = (COLS - width_) / 2;
    // The minimum keeps the widths worked out below positive: at 16 the notice text still has 16 -
    // 4 - 4 = 8 columns for Wrap.
    if (width_ < 16 || LINES < 5) {
      Put(0, 0, "window too small", COLS, kPlain);
      refresh();
      return;
    }
    if (x0_ > 0) {
      mvvline(0, x0_ - 1, ACS_VLINE, LINES);
      if (x0_ + width_ < COLS) mvvline(0, x0_ + width_, ACS_VLINE, LINES);
    }
    DrawTitle(*s);
    const int top = 1, rows = LINES - 2, inner = width_ - 2;
    const bool menu = s->name() == app::kMainMenu;
    std::vector<Line> lines;
    if (s->name() == app::kLaunchScreen) {
      for (int i = 0; i < rows / 2 - 1; ++i) lines.push_back({});
      // Padding on the left to half of inner plus the text's 15 columns centres it: with inner 46,
      // (46 + 15) / 2 = 30, so 15 spaces come first.
      lines.push_back({{PadLeft("Lottery Results", (inner + 15) / 2), kHeading}});
      lines.push_back({{PadLeft("draw results at a glance", (inner + 24) / 2), kDim}});
    } else if (menu) {
      const auto buttons = MenuButtons();
      // Keys change selected_ without a limit, so it is brought into range here; an empty menu
      // gives 0.
      selected_ = std::clamp(selected_, 0, std::max(0, static_cast<int>(buttons.size()) - 1));
      lines.push_back({{"Choose a game", kHeading}});
      lines.push_back({});
      for (std::size_t i = 0; i < buttons.size(); ++i) {
        const bool sel = static_cast<int>(i) == selected_ && !Notice();
        lines.push_back({{PadRight((sel ? " > " : "   ") + buttons[i]->caption, inner - 2) +
                              Glyph("›", ">") + " ",
                          sel ? kSelected : kPlain}});
      }
      // The heading and a blank line come before the entries, hence the 2. With 22 rows and
      // selected_ 30, sel_line is 32 and scroll_ is held between 11 and 32, which keeps the entry
      // in view.
      const int sel_line = 2 + selected_;
      scroll_ = std::clamp(scroll_, sel_line - rows + 1, sel_line);
    } else {
      lines = Content(*s, inner);
    }
    // Keys and the wheel move scroll_ without limits, and this clamp bounds it; content shorter
    // than the window gives 0.
    scroll_ = std::clamp(scroll_, 0, std::max(0, static_cast<int>(lines.size()) - rows));
    for (int r = 0; r < rows && scroll_ + r < static_cast<int>(lines.size()); ++r) {
      PutLine(top + r, x0_ + 1, lines[scroll_ + r], inner);
      if (menu && scroll_ + r >= 2) button_rows_.push_back({top + r, scroll_ + r - 2});
    }
    if (scroll_ > 0) Put(top, x0_ + width_ - 1, Glyph("↑", "^"), 1, kDim);
    if (scroll_ + rows < static_cast<int>(lines.size()))
      Put(top + rows - 1, x0_ + width_ - 1, Glyph("↓", "v"), 1, kDim);
    if (Notice()) DrawNotice(*s);
    DrawBanner();
    refresh();
  }

  void DrawTitle(const engine::Screen& s) {
    Fill(0, x0_, width_, kTitle);
    const bool home = s.name() == app::kMainMenu || s.name() == app::kLaunchScreen;
    const std::string title =
        home ? "Lottery Results"
             : std::string(Glyph("‹ ", "< ")) + std::string(app::Caption(s.name()));
    Put(0, x0_ + 1, title, width_ - 4, kTitle);
    if (Busy()) {
      static constexpr const char* kUtf8[] = {"⠋", "⠙", "⠹", "⠸", "⠼", "⠴", "⠦", "⠧", "⠇", "⠏"};
      static constexpr const char* kAscii[] = {"|", "/", "-", "\\"};
      // One step per 100 ms: with Now() at 2.35 this is 23, which picks frame 3 of either set.
      const auto tick = static_cast<std::size_t>(engine_.clock().Now() * 1000 / kBusyTickMs);
      Put(0, x0_ + width_ - 2, g_utf8 ? kUtf8[tick % 10] : kAscii[tick % 4], 1, kTitle);
    }
  }

  void DrawNotice(const engine::Screen& s) {
    const int w = width_ - 4, x = x0_ + 2;
    const auto text = Wrap(Text(s, kNoticeText), w - 4);
    // The 5 are two border rows, the title, a blank row and the OK row: three lines of text give 8
    // rows, with OK on row 6 counted from 0.
    const int h = static_cast<int>(text.size()) + 5;
    const int y = std::max(1, (LINES - h) / 2);
    for (int r = 0; r < h && y + r < LINES - 1; ++r) Fill(y + r, x, w, kPanel);
    attrset(Attr(kPanel));
    mvaddch(y, x, ACS_ULCORNER), mvhline(y, x + 1, ACS_HLINE, w - 2),
        mvaddch(y, x + w - 1, ACS_URCORNER);
    mvaddch(y + h - 1, x, ACS_LLCORNER), mvhline(y + h - 1, x + 1, ACS_HLINE, w - 2);
    mvaddch(y + h - 1, x + w - 1, ACS_LRCORNER);
    mvvline(y + 1, x, ACS_VLINE, h - 2), mvvline(y + 1, x + w - 1, ACS_VLINE, h - 2);
    attrset(A_NORMAL);
    Put(y + 1, x + 2, "Before you start", w - 4, kPanel);
    for (std::size_t i = 0; i < text.size(); ++i)
      Put(y + 2 + static_cast<int>(i), x + 2, text[i], w - 4, kPanel);
    confirm_row_ = y + h - 2;
    const std::string ok = "[   OK   ]";
    Put(confirm_row_, x + (w - Columns(ok)) / 2, ok, w - 2, kSelected);
  }

  void DrawBanner() {
    const int y = LINES - 1;
    // The bottom row is blanked even without a banner text; the content rows stop above it.
    Fill(y, x0_, width_, kPlain);
    const auto text = engine_.ads().BannerText(engine::AdPosition::Bottom);
    if (!text) return;
    Fill(y, x0_, width_, kBanner);
    const std::string clipped = Clip(*text, width_ - 2);
    Put(y, x0_ + (width_ - Columns(clipped)) / 2, clipped, width_, kBanner);
  }

  void Press(std::string_view id) {
    if (engine::Screen* s = Current()) s->Press(std::string(id));
  }

  void Key(int ch) {
    const bool menu = Current() && Current()->name() == app::kMainMenu;
    const int rows = std::max(1, LINES - 2);
    switch (ch) {
      case 27:
        engine_.input().Press(engine::kEscape);
        return;
      case KEY_RESIZE:
        // Makes the next refresh repaint the whole window, since a resize can leave stale cells.
        clearok(curscr, TRUE);
        return;
      case KEY_MOUSE:
        Mouse();
        return;
      case KEY_ENTER:
      case '\n':
      case '\r':
      case ' ':
        if (Notice())
          Press(kConfirm);
        else if (menu)
          PressSelected();
        return;
      case KEY_UP:
        (menu ? selected_ : scroll_) -= 1;
        return;
      case KEY_DOWN:
        (menu ? selected_ : scroll_) += 1;
        return;
      case KEY_PPAGE:
        scroll_ -= rows - 1;
        return;
      case KEY_NPAGE:
        scroll_ += rows - 1;
        return;
      case KEY_HOME:
        selected_ = scroll_ = 0;
        return;
      case KEY_END:
        // Far past the end; the next Draw clamps both to the last entry or line.
        selected_ = scroll_ = 1 << 20;
        return;
      default:
        return;
    }
  }

  void PressSelected() {
    // The index is tested again because several keys can be handled before a Draw: End followed by
    // Enter comes here with 1 << 20 and presses nothing.
    const auto buttons = MenuButtons();
    if (selected_ >= 0 && selected_ < static_cast<int>(buttons.size()))
      Press(buttons[selected_]->id);
  }

  void Mouse() {
    MEVENT ev{};
    if (getmouse(&ev) != OK) return;
    if (ev.bstate & BUTTON4_PRESSED) return void(scroll_ -= 3);
    if (ev.bstate & BUTTON5_PRESSED) return void(scroll_ += 3);
    if (!(ev.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED))) return;
    if (ev.x < x0_ || ev.x >= x0_ + width_) return;
    // While the notice is open, a click presses OK when it is on that row and within the column;
    // other clicks do nothing.
    if (Notice()) {
      if (ev.y == confirm_row_) Press(kConfirm);
      return;
    }
    if (ev.y == 0 && Current() && Current()->name() != app::kMainMenu) {
      engine_.input().Press(engine::kEscape);
      return;
    }
    for (const auto& [row, index] : button_rows_)
      if (row == ev.y) {
        selected_ = index;
        PressSelected();
      }
  }

  engine::Engine& engine_;
  bool open_ = false;
  bool colors_ = false;
  std::string shown_;
  int selected_ = 0, scroll_ = 0;
  int width_ = 0, x0_ = 0;
  std::vector<std::pair<int, int>> button_rows_;  // screen row, menu index
  int confirm_row_ = -1;
};

}  // namespace

int RunTerminal(engine::Engine& engine, const std::string& screen) {
  // Declared outside the try block, so the message outlives the Terminal, whose destructor ends
  // curses during unwinding before anything is printed.
  std::string failure;
  try {
    Terminal terminal(engine);
    return terminal.Run(screen);
  } catch (const std::exception& e) {
    failure = e.what();  // reported once the terminal is restored
  }
  std::fprintf(stderr, "lottery: %s\n", failure.c_str());
  return kExitFailed;
}

}  // namespace frontends
