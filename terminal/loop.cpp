#include "terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>
#include <vector>

#include "app/first_run.h"
#include "app/navigation.h"
#include "app/road.h"
#include "app/screens.h"
#include "engine/signals.h"
#include "results/games.h"
#include "sample/sample_day.h"
#include "terminal/archive_view.h"
#include "terminal/text.h"
#include "terminal/tickets_view.h"
#include "terminal/views.h"

namespace terminal {
namespace {

using engine::StopSignals;

// ---------------------------------------------------------------- signals

struct sigaction g_curses_winch {};

void OnWinch(int sig) {
  // ncurses' own handler notes the new size; the poke wakes the loop.
  if (g_curses_winch.sa_flags & SA_SIGINFO) {
    if (g_curses_winch.sa_sigaction) g_curses_winch.sa_sigaction(sig, nullptr, nullptr);
  } else if (g_curses_winch.sa_handler != SIG_DFL && g_curses_winch.sa_handler != SIG_IGN &&
             g_curses_winch.sa_handler) {
    g_curses_winch.sa_handler(sig);
  }
  StopSignals::Poke();
}

void Handle(int sig, void (*handler)(int), struct sigaction* old = nullptr) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, old);
}

// ---------------------------------------------------------------- drawing

constexpr Style kPlain = Style::Plain, kTitle = Style::Title, kBall = Style::Ball, kSelected = Style::Selected,
                kBanner = Style::Banner, kHeading = Style::Heading, kPanel = Style::Panel, kDim = Style::Dim,
                kSun = Style::Sun, kMoon = Style::Moon, kBonus = Style::Bonus, kAlert = Style::Alert;

// The colour pair of a style.
short Pair(Style style) { return static_cast<short>(static_cast<int>(style)); }

bool g_utf8 = false;

int Columns(std::string_view text) { return Width(text); }

const char* Glyph(const char* utf8, const char* ascii) { return g_utf8 ? utf8 : ascii; }

// ---------------------------------------------------------------- the terminal

constexpr int kBusyTickMs = 100;
constexpr int kIdleWaitMs = 60 * 60 * 1000;
constexpr std::string_view kConfirm = "OKbutton";
constexpr std::size_t kBannerRows = 2;

class Terminal {
 public:
  Terminal(engine::Engine& engine, const app::FrontEnd& front_end)
      : engine_(engine),
        road_(engine, front_end.road),
        saved_tickets_(front_end.saved_tickets),
        older_draws_(front_end.older_draws),
        stats_(front_end.stats),
        sample_(front_end.sample) {
    std::setlocale(LC_CTYPE, "");
    g_utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    initscr();
    open_ = true;
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(25);
    curs_set(0);
    mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr);
    mouseinterval(0);
    const char* no_color = std::getenv("NO_COLOR");
    colors_ = has_colors() && !(no_color && *no_color);
    if (colors_) StartColors();
    // After initscr, so ncurses' own resize handling stays in the chain.
    Handle(SIGWINCH, OnWinch, &g_curses_winch);
  }

  ~Terminal() {
    if (open_) endwin();
    Handle(SIGWINCH, SIG_DFL);
  }

  int Run(const std::string& start) {
    engine_.screens().Load(start);
    const std::array<int, 2> fds{STDIN_FILENO, stop_.fd()};
    const std::span<const int> wait_on(fds.data(), stop_.fd() >= 0 ? 2 : 1);
    for (;;) {
      engine_.Frame();
      if (engine_.quit_requested() || stop_.caught()) break;
      model_ = road_.Update();
      UpdateTickets();
      UpdateArchive();
      Draw();
      engine_.WaitForWork(wait_on, keys_waiting_ ? 0 : Busy() ? kBusyTickMs : kIdleWaitMs);
      stop_.Drain();
      if (stop_.caught()) break;
      ReadKeys();
    }
    endwin();
    open_ = false;
    return stop_.caught() ? stop_.exit_status() : EXIT_SUCCESS;
  }

 private:
  // The terminal's own colours, emphasis by bold, dim and reverse; colour
  // only for the extra ball and alerts, in red, which reads on light and
  // dark themes alike.
  void StartColors() {
    start_color();
    use_default_colors();
    init_pair(Pair(kBonus), COLOR_RED, -1);
    init_pair(Pair(kAlert), COLOR_RED, -1);
  }

  attr_t Attr(Style style) const {
    switch (style) {
      case kTitle: return A_REVERSE | A_BOLD;
      case kSelected:
      case kBanner: return A_REVERSE;
      case kPanel: return A_NORMAL;
      case kBall:
      case kHeading:
      case kSun:
      case kMoon: return A_BOLD;
      case kBonus:
      case kAlert: return colors_ ? COLOR_PAIR(Pair(style)) | A_BOLD : A_BOLD | A_UNDERLINE;
      case kDim: return A_DIM;
      default: return A_NORMAL;
    }
  }

  engine::Screen* Current() const { return engine_.screen(); }
  // The spinner turns while the screen's results are loading (or, on a
  // screen without results, while a task waits).
  bool Busy() const {
    if (!Current()) return false;
    if (model_) return model_->status == results::Status::Loading;
    return Current()->tasks().Busy();
  }
  bool Notice() const {
    const auto* notice = Current() ? Current()->Find<app::FirstOpenPanel>() : nullptr;
    return notice && notice->FirstOpenPanelObj && notice->FirstOpenPanelObj->active();
  }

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
    mvaddstr(y, x, Printable(Clip(text, cols), g_utf8).c_str());
    attrset(A_NORMAL);
  }

  void Fill(int y, int x, int cols, Style style) { Put(y, x, std::string(std::max(0, cols), ' '), cols, style); }

  void PutLine(int y, int x, const Line& line, int cols) {
    for (const auto& seg : line) {
      if (cols <= 0) break;
      Put(y, x, seg.text, cols, seg.style);
      const int w = std::min(cols, Columns(seg.text));
      x += w;
      cols -= w;
    }
  }

  void Draw() {
    erase();
    button_rows_.clear();
    confirm_row_ = -1;
    const engine::Screen* s = Current();
    if (!s) return;
    if (s->name() != shown_) {
      // Back on the menu, the cursor stands on the game just left.
      if (s->name() == app::kMainMenu) {
        const auto buttons = MenuButtons();
        for (std::size_t i = 0; i < buttons.size(); ++i)
          if (const results::Game* g = results::FindGame(shown_); g && buttons[i]->id == g->handler)
            selected_ = static_cast<int>(i);
      }
      shown_ = s->name();
      scroll_ = 0;
    }
    width_ = std::min(COLS, kMaxWidth);
    x0_ = (COLS - width_) / 2;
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
    const int top = 1, rows = ContentRows(), inner = ContentWidth(COLS);
    const bool menu = s->name() == app::kMainMenu;
    const Look look{g_utf8};
    std::vector<Line> lines;
    int entries = 0;  // the menu's buttons among the lines
    if (s->name() == app::kLaunchScreen) {
      lines = LaunchView(rows, inner);
    } else if (menu && others_) {
      const int count = static_cast<int>(results::OtherStatesGames().size());
      other_ = std::clamp(other_, 0, std::max(0, count - 1));
      lines = OtherStatesView(other_, inner, look);
      const int sel_line = OtherStatesLine(other_);
      scroll_ = std::clamp(scroll_, sel_line - rows + 1, sel_line);
    } else if (menu) {
      const auto buttons = MenuButtons();
      selected_ = std::clamp(selected_, 0, std::max(0, static_cast<int>(buttons.size()) - 1));
      lines = MenuView(selected_, !Notice(), inner, look);
      entries = static_cast<int>(buttons.size());
      // On the sample, once below the games: whose draws these are.
      if (sample_) {
        lines.emplace_back();
        for (const std::string& l : Wrap(std::string(sample_server::kSampleNotice), inner))
          lines.push_back({{l, Style::Dim}});
      }
      const int sel_line = kMenuFirstEntry + selected_;
      scroll_ = std::clamp(scroll_, sel_line - rows + 1, sel_line);
    } else if (model_) {
      const auto layout = [&](int cols) {
        if (stats_shown_) {
          const results::Game* game = results::FindGame(model_->screen);
          return game ? StatsView(*game, stats_counts_, cols, look) : std::vector<Line>{};
        }
        std::vector<Line> out = GameView(*model_, cols, look);
        AddTickets(out, tickets_, cols);
        AddOlderDraws(out, *model_, older_, cols, look);
        return out;
      };
      lines = layout(inner);
      // A screen that scrolls keeps a column of its own for the scroll marks.
      if (static_cast<int>(lines.size()) > rows) lines = layout(inner - 1);
    }
    max_scroll_ = std::max(0, static_cast<int>(lines.size()) - rows);
    scroll_ = std::clamp(scroll_, 0, max_scroll_);
    for (int r = 0; r < rows && scroll_ + r < static_cast<int>(lines.size()); ++r) {
      PutLine(top + r, x0_ + 1, lines[scroll_ + r], inner);
      if (const int button = scroll_ + r - kMenuFirstEntry; menu && !others_ && button >= 0 && button < entries)
        button_rows_.push_back({top + r, button});
    }
    if (scroll_ > 0) Put(top, x0_ + width_ - 1, Glyph("↑", "^"), 1, kDim);
    if (scroll_ + rows < static_cast<int>(lines.size()))
      Put(top + rows - 1, x0_ + width_ - 1, Glyph("↓", "v"), 1, kDim);
    if (Notice()) DrawNotice();
    if (ShowsHint()) DrawHint(LINES - 1 - BannerRows());
    DrawBanner();
    refresh();
  }

  void DrawTitle(const engine::Screen& s) {
    Fill(0, x0_, width_, kTitle);
    const bool home = s.name() == app::kMainMenu || s.name() == app::kLaunchScreen;
    const std::string title = home ? "Lottery Results"
                                   : std::string(Glyph("‹ ", "< ")) + std::string(app::Caption(s.name()));
    Put(0, x0_ + 1, title, width_ - 4, kTitle);
    if (Busy()) {
      static constexpr const char* kUtf8[] = {"⠋", "⠙", "⠹", "⠸", "⠼", "⠴", "⠦", "⠧", "⠇", "⠏"};
      static constexpr const char* kAscii[] = {"|", "/", "-", "\\"};
      const auto tick = static_cast<std::size_t>(engine_.clock().Now() * 1000 / kBusyTickMs);
      Put(0, x0_ + width_ - 2, g_utf8 ? kUtf8[tick % 10] : kAscii[tick % 4], 1, kTitle);
    }
  }

  void DrawNotice() {
    const int w = width_ - 4, x = x0_ + 2;
    const auto text = Wrap(app::FirstOpenPanel::kText, w - 4);
    const int h = static_cast<int>(text.size()) + 5;
    const int y = std::max(1, (LINES - h) / 2);
    for (int r = 0; r < h && y + r < LINES - 1; ++r) Fill(y + r, x, w, kPanel);
    attrset(Attr(kPanel));
    mvaddch(y, x, ACS_ULCORNER), mvhline(y, x + 1, ACS_HLINE, w - 2), mvaddch(y, x + w - 1, ACS_URCORNER);
    mvaddch(y + h - 1, x, ACS_LLCORNER), mvhline(y + h - 1, x + 1, ACS_HLINE, w - 2);
    mvaddch(y + h - 1, x + w - 1, ACS_LRCORNER);
    mvvline(y + 1, x, ACS_VLINE, h - 2), mvvline(y + 1, x + w - 1, ACS_VLINE, h - 2);
    attrset(A_NORMAL);
    Put(y + 1, x + 2, "Before you start", w - 4, kPanel);
    for (std::size_t i = 0; i < text.size(); ++i) Put(y + 2 + static_cast<int>(i), x + 2, text[i], w - 4, kPanel);
    confirm_row_ = y + h - 2;
    const std::string ok = "[   OK   ]";
    Put(confirm_row_, x + (w - Columns(ok)) / 2, ok, w - 2, kSelected);
  }

  // ---- the hint line

  // Rows between the title bar and the bottom row(s).
  int ContentRows() const { return LINES - 1 - BannerRows() - (ShowsHint() ? 1 : 0); }
  int BannerRows() const { return std::max<int>(1, static_cast<int>(BannerLines().size())); }
  // The hint line is drawn above the banner where the window has room for it.
  bool ShowsHint() const { return LINES >= 12; }

  std::string Hint() const {
    const char* dot = Glyph(" · ", " - ");
    const std::string updown = Glyph("↑↓", "Up/Down");
    if (OnLaunch()) return "Enter or Esc: skip to the menu";
    if (Notice()) return std::string("Enter OK") + dot + "Esc quit";
    if (Current() && Current()->name() == app::kMainMenu && others_)
      return updown + " choose" + dot + "Enter open" + dot + "Esc back";
    if (Current() && Current()->name() == app::kMainMenu) {
      // The other states' key, in as many words as the line has room for.
      for (const char* others : {"o other states", "o states"}) {
        const std::string keys = updown + " choose" + dot + "Enter open" + dot + others + dot + "Esc quit";
        if (Columns(keys) <= width_ - 2) return keys;
      }
      return updown + " choose" + dot + "Enter open" + dot + "Esc quit";
    }
    if (stats_shown_) {
      const std::string keys = std::string("s or Esc: back to the results");
      return max_scroll_ > 0 ? updown + " scroll" + dot + keys : keys;
    }
    std::string keys = std::string("Esc back") + dot + "r reload";
    if (max_scroll_ > 0) keys = updown + " scroll" + dot + keys;
    // The stats key where the line has room for it.
    if (stats_ && Columns(keys + dot + "s stats") <= width_ - 2) keys += std::string(dot) + "s stats";
    return keys;
  }

  void DrawHint(int y) {
    const std::string hint = Hint();
    if (Columns(hint) > width_ - 2) return;  // only where it fits whole
    Put(y, x0_ + (width_ - Columns(hint)) / 2, hint, width_, kDim);
  }

  // The banner's text, wrapped onto at most two rows of a narrow window.
  std::vector<std::string> BannerLines() const {
    const auto text = engine_.ads().BannerText(engine::AdPosition::Bottom);
    if (!text) return {};
    std::vector<std::string> lines = Wrap(*text, ContentWidth(COLS));
    if (lines.size() > kBannerRows) lines.resize(kBannerRows);
    return lines;
  }

  void DrawBanner() {
    const auto lines = BannerLines();
    const int rows = BannerRows();
    for (int r = 0; r < rows; ++r) {
      const int y = LINES - rows + r;
      Fill(y, x0_, width_, lines.empty() ? kPlain : kBanner);
      if (static_cast<std::size_t>(r) >= lines.size()) continue;
      const std::string& line = lines[static_cast<std::size_t>(r)];
      Put(y, x0_ + (width_ - Columns(line)) / 2, line, width_, kBanner);
    }
  }

  void Press(std::string_view id) {
    if (engine::Screen* s = Current()) s->Press(std::string(id));
  }

  // ---- input

  // The keys waiting, in order. A key that leaves the screen ends the round:
  // the rest wait for the next screen, which comes with the next frame. An
  // Escape followed at once by more input is an Alt chord or a sequence
  // ncurses does not know, and is dropped whole: only a lone Escape is the
  // back key.
  void ReadKeys() {
    keys_waiting_ = false;
    leaving_ = false;
    for (int ch; (ch = getch()) != ERR;) {
      if (ch != 27) {
        Key(ch);
      } else if (const int next = getch(); next == ERR) {
        Back();
      } else if (next == 27 || next >= KEY_MIN) {
        Back();  // a lone Escape with a further key in the same burst
        ungetch(next);
      } else {
        SkipEscapeSequence(next);
      }
      if (leaving_ || engine_.screens().Pending()) {
        keys_waiting_ = true;
        return;
      }
    }
  }

  // Drops the rest of "ESC `first` ...": one key for Alt+key and SS3 ("ESC O
  // x"), parameter bytes up to the final byte for CSI ("ESC [ 9 9 ~").
  static void SkipEscapeSequence(int first) {
    if (first == 'O') {
      getch();
      return;
    }
    if (first != '[') return;
    for (int ch; (ch = getch()) != ERR;)
      if (ch >= 0x40 && ch <= 0x7e) return;
  }

  bool OnLaunch() const { return Current() && Current()->name() == app::kLaunchScreen; }
  bool OnGame() const { return Current() && Current()->name() != app::kMainMenu && !OnLaunch(); }

  // The back key; on the launch screen it skips to the menu instead.
  void Back() {
    if (others_ && Current() && Current()->name() == app::kMainMenu) {
      others_ = false;
    } else if (stats_shown_) {
      ToggleStats();
    } else if (OnLaunch()) {
      SkipLaunch();
    } else {
      engine_.input().Press(engine::kEscape);
      leaving_ = true;  // the back key's controller acts in the next frame
    }
  }

  void SkipLaunch() { engine_.screens().Load(std::string(app::kMainMenu)); }

  void Key(int ch) {
    const bool menu = Current() && Current()->name() == app::kMainMenu;
    KeyUnclamped(ch);
    // Within reach at once, so a further key of the same burst counts from here.
    if (menu && others_)
      other_ = std::clamp(other_, 0, std::max(0, static_cast<int>(results::OtherStatesGames().size()) - 1));
    else if (menu) selected_ = std::clamp(selected_, 0, std::max(0, static_cast<int>(MenuButtons().size()) - 1));
    scroll_ = std::clamp(scroll_, 0, max_scroll_);
  }

  void KeyUnclamped(int ch) {
    const bool menu = Current() && Current()->name() == app::kMainMenu;
    const int rows = std::max(1, ContentRows());
    int& choice = others_ ? other_ : selected_;
    switch (ch) {
      case 'o':
        if (menu && !Notice()) others_ = !others_, scroll_ = 0;
        return;
      case KEY_BACKSPACE:
      case 127:
      case 8:
      case KEY_LEFT:
      case 'q': Back(); return;
      case 'r':
        if (OnGame()) engine_.screens().Load(Current()->name());
        return;
      case 's':
        if (OnGame() && model_ && stats_) ToggleStats();
        return;
      case KEY_RESIZE: clearok(curscr, TRUE); return;
      case KEY_MOUSE: Mouse(); return;
      case KEY_ENTER:
      case '\n':
      case '\r':
      case ' ':
        if (OnLaunch()) SkipLaunch();
        else if (Notice()) Press(kConfirm);
        else if (menu && others_)
          engine_.screens().Load(std::string(results::OtherStatesGames()[static_cast<std::size_t>(other_)].screen));
        else if (menu) PressSelected();
        return;
      case KEY_UP: (menu ? choice : scroll_) -= 1; return;
      case KEY_DOWN: (menu ? choice : scroll_) += 1; return;
      case KEY_PPAGE: scroll_ -= rows - 1; return;
      case KEY_NPAGE: scroll_ += rows - 1; return;
      case KEY_HOME: (menu ? choice : scroll_) = 0; return;
      case KEY_END: (menu ? choice : scroll_) = 1 << 20; return;
      default: return;
    }
  }

  void PressSelected() {
    const auto buttons = MenuButtons();
    if (selected_ >= 0 && selected_ < static_cast<int>(buttons.size())) Press(buttons[selected_]->id);
  }

  void Mouse() {
    MEVENT ev{};
    if (getmouse(&ev) != OK) return;
    if (ev.bstate & BUTTON4_PRESSED) return void(scroll_ -= 3);
    if (ev.bstate & BUTTON5_PRESSED) return void(scroll_ += 3);
    if (!(ev.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED))) return;
    if (OnLaunch()) return SkipLaunch();
    if (ev.x < x0_ || ev.x >= x0_ + width_) return;
    if (Notice()) {
      if (ev.y == confirm_row_) Press(kConfirm);
      return;
    }
    if (ev.y == 0 && Current() && Current()->name() != app::kMainMenu) return Back();
    for (const auto& [row, index] : button_rows_)
      if (row == ev.y) {
        selected_ = index;
        PressSelected();
      }
  }

  engine::Engine& engine_;
  app::RoadDriver road_;  // the current screen's results, by the road --source gives
  // The saved tickets of the screen on show, checked once its model is final.
  void UpdateTickets() {
    if (engine_.screens().loads() != tickets_load_) tickets_.clear(), tickets_checked_ = false;
    tickets_load_ = engine_.screens().loads();
    if (tickets_checked_ || !model_ || !road_.final() || !saved_tickets_) return;
    tickets_ = saved_tickets_(*model_);
    tickets_checked_ = true;
  }
  std::function<std::vector<tickets::TicketReport>(const results::Model&)> saved_tickets_;
  // The archive's older draws of the screen on show, read once its model is
  // final; its number chart, counted when first asked for on this load.
  void UpdateArchive() {
    if (engine_.screens().loads() != archive_load_)
      older_.clear(), older_read_ = false, stats_shown_ = false, stats_counted_ = false;
    archive_load_ = engine_.screens().loads();
    if (older_read_ || !model_ || !road_.final() || !older_draws_) return;
    older_ = older_draws_(*model_);
    older_read_ = true;
  }
  // Between the results and the number chart; each starts at its top.
  void ToggleStats() {
    stats_shown_ = !stats_shown_;
    scroll_ = 0;
    if (stats_shown_ && !stats_counted_ && model_) {
      stats_counts_ = stats_(*model_);
      stats_counted_ = true;
    }
  }
  std::function<std::vector<results::Draw>(const results::Model&)> older_draws_;
  std::function<std::optional<archive::Stats>(const results::Model&)> stats_;
  std::vector<results::Draw> older_;
  std::optional<archive::Stats> stats_counts_;
  unsigned long archive_load_ = 0;
  bool older_read_ = false, stats_shown_ = false, stats_counted_ = false;
  std::vector<tickets::TicketReport> tickets_;
  unsigned long tickets_load_ = 0;
  bool tickets_checked_ = false;
  std::optional<results::Model> model_;  // what the current screen shows, this frame
  const StopSignals stop_;               // before initscr, so the terminal is restored on a stop
  bool open_ = false;
  bool colors_ = false;
  std::string shown_;
  int selected_ = 0, scroll_ = 0, max_scroll_ = 0;
  const bool sample_;          // the results are the bundled sample's
  bool others_ = false;        // the menu shows the other states' games
  int other_ = 0;              // the one chosen among them
  bool keys_waiting_ = false;  // keys left for the next round
  bool leaving_ = false;
  int width_ = 0, x0_ = 0;
  std::vector<std::pair<int, int>> button_rows_;  // screen row, menu index
  int confirm_row_ = -1;
};

}  // namespace

int Run(engine::Engine& engine, const std::string& screen, const app::FrontEnd& front_end) {
  std::string failure;
  try {
    Terminal ui(engine, front_end);
    return ui.Run(screen);
  } catch (const std::exception& e) {
    failure = e.what();  // reported once the terminal is restored
  }
  std::fprintf(stderr, "lottery: %s\n", failure.c_str());
  return EXIT_FAILURE;
}

}  // namespace terminal
