/*
 * Prints what the archive of draws holds and fills it from the data services. Every command asks
 * the session for the archive and ends if there is none; a Fault while reading or syncing goes to
 * session.Failed and ends the command too. The reading commands gather their results before
 * writing to `out`, so a failed read leaves nothing there, while the sync puts progress and
 * problems on `err` and its closing summary on `out`. A disputed draw carries several versions,
 * laid out by the same row helpers as the draw itself.
 */
#include "cli/archive_commands.h"

#include <algorithm>

#include <unistd.h>

#include <cmath>

#include "app/sync.h"
#include "archive/history_json.h"
#include "archive/stats.h"
#include "cli/headless.h"
#include "engine/signals.h"
#include "engine/text.h"
#include "results/display.h"

namespace cli {
namespace {

// `screen` must be a name FindGame knows, as the pointer it returns is dereferenced at once.
const results::Game& GameOf(const std::string& screen) { return *results::FindGame(screen); }

// The numbers right-aligned in two columns each (Pick digits: one space apart).
void AppendNumbers(std::string& s, const std::vector<std::string>& numbers, bool pad) {
  // With `pad`, 7 and 12 become " 7 12", so rows line up; without it, digits such as 4 0 9 stay
  // one space apart.
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i) s += ' ';
    if (pad && numbers[i].size() < 2) s += ' ';
    s += numbers[i];
  }
}

void AppendRow(std::string& s, const results::Game& game, const results::Draw& d) {
  // The width follows the game's highest number, not the draw's own: a draw of small numbers is
  // still padded if the game goes to 10 or beyond.
  AppendNumbers(s, d.numbers, game.range.high >= 10);
  results::AppendExtras(s, d, "   ");
}

std::string Row(const results::Game& game, const results::Draw& d) {
  std::string s;
  AppendRow(s, game, d);
  return s;
}

// Zero takes the plural: "0 draws".
std::string Plural(std::int64_t n, const char* one, const char* many) {
  return engine::text::Grouped(n) + " " + (n == 1 ? one : many);
}

// The words start with a space, so callers append them straight after the text before; an open
// range adds nothing.
std::string RangeWords(const archive::DateRange& r) {
  if (r.from.empty() && r.to.empty()) return "";
  if (r.to.empty()) return " from " + r.from;
  if (r.from.empty()) return " up to " + r.to;
  return " from " + r.from + " to " + r.to;
}

// The rows of kept draws, each marked `mark` (and "disputed" where it is),
// a disputed draw's other versions below it.
class KeptRows {
 public:
  // The game is held by reference and must outlive the rows.
  KeptRows(const results::Game& game, std::string mark) : game_(game), mark_(std::move(mark)) {}

  // The cells of a row are date, time, numbers and mark, in that order. The time cell exists just
  // for games with more than one draw a day, and the rows of other versions must keep to the same
  // columns.
  void Add(const archive::Kept& k) {
    const bool timed = game_.draws_a_day() > 1;
    ++draws_;
    table_.AddRow();
    table_.cell() += dates_.Of(k.draw);
    table_.EndCell();
    if (timed) {
      table_.cell() += results::TimeName(k.draw);
      table_.EndCell();
    }
    AppendRow(table_.cell(), game_, k.draw);
    table_.EndCell();
    // A disputed Double Play draw reads "Double Play, disputed"; with an empty mark the comma goes
    // too.
    table_.cell().append(mark_).append(k.disputed ? (mark_.empty() ? "disputed" : ", disputed") : "");
    table_.EndCell();
    if (!k.disputed) return;
    // Starts at 1 because the first version is taken to be the one shown in the row above.
    for (std::size_t v = 1; v < k.versions.size(); ++v) {
      // One Draw is reused for all versions. These three fields are overwritten each time, so
      // nothing of the version before shows through; a further field shown by AppendRow would have
      // to be set here as well.
      other_.numbers = k.versions[v].numbers;
      other_.bonus = k.versions[v].bonus;
      other_.multiplier = k.versions[v].multiplier;
      table_.AddRow();
      table_.cell() += "  also read as";
      table_.EndCell();
      // An empty time cell keeps the numbers under those of the draw.
      if (timed) table_.EndCell();
      AppendRow(table_.cell(), game_, other_);
      table_.EndCell();
      table_.cell()
          .append("(")
          .append(k.versions[v].source)
          .append(", last seen ")
          .append(k.versions[v].last_seen)
          .append(")");
      table_.EndCell();
    }
  }

  // Counts draws, not table rows: the rows of other versions are left out.
  std::int64_t draws() const { return draws_; }
  void AppendTo(std::string& out) const { table_.AppendTo(out, ""); }

 private:
  const results::Game& game_;
  std::string mark_;
  TextTable table_;
  std::int64_t draws_ = 0;
  results::ShownDates dates_;
  results::Draw other_;
};

}  // namespace

int RunHistory(const ArchiveQuery& o, archive::Session& session, std::ostream& out) {
  const results::Game& game = GameOf(o.game);
  archive::Archive* a = session.Get();
  if (!a) return kExitFailed;
  const archive::DateRange range{o.from, o.to};
  // The main draws, then the Double Play draws apart.
  KeptRows main(game, ""), double_play(game, "Double Play");
  std::string text;
  try {
    if (o.json) {
      archive::HistoryJson json(text, game);
      a->EachKept(archive::Selection(game, range, archive::Prizes::Json), [&](const archive::Kept& k) {
        json.Add(k);
        return true;
      });
      // Must come after the last draw and before the text is written. A Fault skips it, and the
      // unfinished text is dropped with the function.
      json.Finish();
    } else {
      a->EachKept(archive::Selection(game, range, archive::Prizes::None), [&](const archive::Kept& k) {
        (k.variant.empty() ? main : double_play).Add(k);
        return true;
      });
    }
  } catch (const archive::Fault& f) {
    session.Failed(f);
    return kExitFailed;
  }
  // Written whole once read: a fault midway leaves nothing half written.
  if (o.json) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return kExitOk;
  }
  // The count is that of the main draws alone; Double Play draws get a heading and a count of
  // their own below.
  text.append(game.caption).append(": ").append(Plural(main.draws(), "draw", "draws")).append(" kept");
  text.append(RangeWords(range)).append(main.draws() ? ", newest first" : "").append("\n");
  // An empty archive isn't a failure: the hint is printed and the status is still kExitOk. With
  // Double Play draws alone, the heading says 0 draws and their table follows.
  if (!main.draws() && !double_play.draws()) {
    text.append("Open the game's screen, or run lottery --sync ").append(game.screen).append(", to keep its draws.\n");
  } else {
    main.AppendTo(text);
    if (double_play.draws()) {
      text.append("\n").append(game.caption).append(" Double Play: ");
      text.append(Plural(double_play.draws(), "draw", "draws")).append(" kept").append(RangeWords(range));
      text.append(", newest first\n");
      double_play.AppendTo(text);
    }
  }
  // Written whole once read.
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return kExitOk;
}

int RunStats(const ArchiveQuery& o, archive::Session& session, std::ostream& out) {
  const results::Game& game = GameOf(o.game);
  archive::Archive* a = session.Get();
  if (!a) return kExitFailed;
  const archive::DateRange range{o.from, o.to};
  archive::Stats stats;
  try {
    stats = archive::Count(*a, game, range);
  } catch (const archive::Fault& f) {
    session.Failed(f);
    return kExitFailed;
  }
  if (o.json) {
    out << archive::StatsJson(game, stats) << "\n";
    return kExitOk;
  }
  out << game.caption << ": how often each number came up in " << Plural(stats.draws, "kept draw", "kept draws");
  if (stats.from && stats.to)
    out << " from " << results::ShowDate(*stats.from, stats.from) << " to " << results::ShowDate(*stats.to, stats.to);
  out << "\n" << archive::kNoPrediction << "\n";
  const auto chart = [&](const char* title, const std::vector<archive::NumberCount>& counts,
                         const std::vector<int>& most, const std::vector<int>& least) {
    // Starts at 1, not 0, because the bar width divides by it and every count may be zero.
    int top = 1;
    for (const auto& c : counts) top = std::max(top, c.count);
    std::vector<std::vector<std::string>> rows{{title, "times", "", "last drawn", "draws since"}};
    for (const auto& c : counts) {
      // Scaled to 30 marks and rounded up, so a number that came up at all gets a mark. With top =
      // 50, a count of 50 gives 1549 / 50 = 30, a count of 1 gives 79 / 50 = 1 and a count of 0
      // gives 49 / 50 = 0.
      const auto width = static_cast<std::size_t>((c.count * 30 + top - 1) / top);
      std::string bar;
      for (std::size_t i = 0; i < width; ++i) bar += "#";
      rows.push_back({std::to_string(c.number), engine::text::Grouped(c.count), bar,
                      c.last_date ? results::ShowDate(*c.last_date, c.last_date) : "never",
                      c.draws_since ? engine::text::Grouped(*c.draws_since) : ""});
    }
    out << "\n";
    PrintTable(rows, out);
    // Without draws the table of zeros is printed, but there is no most or least to name.
    if (stats.draws == 0) return;
    const auto list = [](const std::vector<int>& v) {
      std::string s;
      for (int n : v) s += (s.empty() ? "" : ", ") + std::to_string(n);
      return s;
    };
    out << "Most often: " << list(most) << "; least often: " << list(least) << "\n";
  };
  chart("Number", stats.numbers, stats.most, stats.least);
  // The name is copied into a std::string to get a terminated title; the temporary lasts until the
  // call returns, and chart keeps no pointer to it.
  if (game.extra) chart(std::string(game.extra->name).c_str(), stats.extra, stats.extra_most, stats.extra_least);
  return kExitOk;
}

// A version is put into a bare Draw so that Row can format it; what a version doesn't carry stays
// at its default.
std::string VersionRow(const results::Game& game, const archive::Version& v) {
  results::Draw d;
  d.numbers = v.numbers;
  d.bonus = v.bonus;
  d.multiplier = v.multiplier;
  return Row(game, d) + " (" + v.source + ")";
}

// `told` must hold a function; it returns true for draws already reported, which are then left
// out. With `screens` empty, all games are listed.
void PrintDisputes(const std::vector<std::string>& screens, archive::Session& session,
                   const std::function<bool(const archive::Kept&)>& told, std::ostream& out) {
  archive::Archive* a = session.Get();
  if (!a) return;
  std::vector<archive::Kept> disputed;
  try {
    disputed = a->ReadKept(archive::Selection(archive::Prizes::None).DisputedOnly());
  } catch (const archive::Fault& f) {
    session.Failed(f);
    return;
  }
  // True means remove. Names that match no game are passed over, so a list in which none matches
  // removes everything and nothing is printed.
  std::erase_if(disputed, [&](const archive::Kept& k) {
    if (told(k)) return true;
    if (screens.empty()) return false;
    for (const auto& name : screens)
      if (const results::Game* g = results::MatchGame(name); g && g->screen == k.game) return false;
    return true;
  });
  if (disputed.empty()) return;
  out << "\n"
      << Plural(static_cast<std::int64_t>(disputed.size()), "draw", "draws")
      << " of the archive came back with other numbers (disputed; lottery --history SCREEN shows both):\n";
  for (const auto& k : disputed) {
    const results::Game& game = GameOf(k.game);
    std::string line = "  " + std::string(game.caption) + (k.variant.empty() ? "" : " Double Play") + "  " +
                       results::ShowDate(k.draw);
    if (const std::string t = results::TimeName(k.draw); !t.empty()) line += " " + t;
    // Starts at version 0, unlike the history table, since no row above shows the first one: the
    // line reads "date: first / second".
    for (std::size_t v = 0; v < k.versions.size(); ++v) line += (v ? " / " : ": ") + VersionRow(game, k.versions[v]);
    out << line << "\n";
  }
}

int RunSync(const SyncRun& o, const Reading& reading, archive::Session& session, const live::Bases& bases,
            std::ostream& out, std::ostream& err) {
  // SIGINT, SIGTERM or SIGHUP ends the sync once the page being read is
  // kept: what was committed stays, and the archive is closed whole (caught
  // from before the archive is opened: a new file's tables are in its WAL
  // until the close).
  const engine::StopSignals stop;
  // The archive first: where the last sync stopped, and a fault told before
  // anything is asked for.
  archive::Archive* a = session.Get();
  if (!a) return kExitFailed;
  app::SyncOptions so;
  so.bases = bases;
  so.http.ca_file = reading.ca_file;
  // Rounded to milliseconds but kept at 1 or more: 0.0004 s would round to 0.
  so.http.total_timeout_ms = std::max(1L, std::lround(reading.http_timeout * 1000));
  // Connecting is part of the total, so its limit can't be the longer one.
  so.http.connect_timeout_ms = std::min(so.http.connect_timeout_ms, so.http.total_timeout_ms);
  // A page of a thousand rows with its prize tiers is well under 1 MiB; an
  // answer past this is refused before it is read.
  so.http.max_body_bytes = 8u << 20;
  so.since = o.since;
  for (const auto& name : o.games) so.games.push_back(results::FindGame(name));
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  // Set while a progress line stands on the terminal without a newline; the exits below then end
  // that line before anything else is written.
  bool drawn = false;
  // Thrown by the progress callback to leave app::Sync from within. It derives from nothing, so a
  // handler for std::exception wouldn't take it for an error.
  struct Stopped {};
  so.progress = [&](const app::SyncProgress& p) {
    if (terminal) {
      // Goes back to the start of the line and erases what a longer line before left at the end.
      // Output to a file or pipe gets whole lines instead.
      err << "\r" << p.line << "\x1b[K" << std::flush;
      drawn = true;
    } else {
      err << "lottery: sync: " << p.line << "\n";
    }
    // A signal takes effect here, at the next progress report, not at the moment it arrives.
    if (stop.caught()) throw Stopped{};
  };
  app::SyncResult result;
  try {
    result = app::Sync(*a, so);
  } catch (const archive::Fault& f) {
    if (drawn) err << "\n";
    session.Failed(f);
    return kExitFailed;
  } catch (const Stopped&) {
    if (drawn) err << "\n";
    // Closed before the message, so that it speaks of draws already in the file; `a` must not be
    // used after this.
    session.Close();
    err << "lottery: sync: stopped; the draws read until then are kept\n";
    return stop.exit_status();
  }
  if (drawn) err << "\n";
  // A signal that came after the last progress report: the sync has run to its end, but the exit
  // status is still the signal's and no summary is printed.
  if (stop.caught()) return stop.exit_status();
  for (const auto& note : result.notes) err << "lottery: sync: " << note << "\n";
  for (const auto& why : result.failures) err << "lottery: sync: " << why << "\n";
  // For example "Read 12 draws in 1 request: 2 new, 10 already kept", then the archive's path.
  // Disputed and left-out draws are named when there are some.
  out << "Read " << Plural(result.draws, "draw", "draws") << " in " << Plural(result.requests, "request", "requests")
      << ": " << engine::text::Grouped(result.counts.added) << " new, " << engine::text::Grouped(result.counts.seen)
      << " already kept";
  if (result.counts.disputed)
    out << ", " << engine::text::Grouped(result.counts.disputed) << " with other numbers (disputed)";
  if (result.skipped) out << ", " << engine::text::Grouped(result.skipped) << " left out (no draw of the game)";
  out << " (" << a->path() << ")\n";
  // Notes don't change the status; a single failure does, though the draws read are counted in the
  // summary all the same.
  return result.failures.empty() ? kExitOk : kExitFailed;
}

}  // namespace cli
