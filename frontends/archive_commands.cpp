/*
 * Prints kept draws, number counts and disputes from the local archive, and fills the archive by a
 * sync. Each function that asks the session for the archive copes with getting none, and hands a
 * Fault to session.Failed() instead of letting it escape. History and disputes share Row for a
 * draw's numbers, so both show versions alike; history and stats lay out their rows with
 * PrintTable. RunSync differs in its order: an archive file that does not exist yet is opened
 * through a callback given to app::Sync, not before it.
 */
#include "frontends/archive_commands.h"

#include <algorithm>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/sync.h"
#include "archive/stats.h"
#include "frontends/headless.h"
#include "results/display.h"

namespace frontends {
namespace {

// Dereferences the lookup unchecked, so the screen must already be known to name a game.
const results::Game& GameOf(const std::string& screen) { return *results::FindGame(screen); }

// The numbers right-aligned in two columns each (Pick digits: one space apart).
std::string Numbers(const std::vector<std::string>& numbers, bool pad) {
  std::string s;
  for (const auto& n : numbers) {
    if (!s.empty()) s += ' ';
    if (pad && n.size() < 2) s += ' ';
    s += n;
  }
  return s;
}

std::string Row(const results::Game& game, const results::Draw& d) {
  // Only a range reaching two digits is padded, so that 7 lines up under 12; digit games keep
  // single spaces.
  std::string s = Numbers(d.numbers, game.range.high >= 10);
  if (const std::string extras = results::Extras(d); !extras.empty()) s += "   " + extras;
  return s;
}

std::string Plural(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string RangeWords(const archive::DateRange& r) {
  if (r.from.empty() && r.to.empty()) return "";
  if (r.to.empty()) return " from " + r.from;
  if (r.from.empty()) return " up to " + r.to;
  return " from " + r.from + " to " + r.to;
}

// The rows of kept draws, each marked `mark` (and "disputed" where it is),
// a disputed draw's other versions below it.
void PrintKept(const results::Game& game, const std::vector<archive::Kept>& draws, const std::string& mark,
               std::ostream& out) {
  if (draws.empty()) return;
  std::vector<std::vector<std::string>> rows;
  // With one draw a day the time says nothing, so its column is left out, here and in the version
  // rows.
  const bool timed = game.draws_a_day() > 1;
  for (const auto& k : draws) {
    std::vector<std::string> row{results::ShowDate(k.draw)};
    if (timed) row.push_back(results::TimeName(k.draw));
    row.push_back(Row(game, k.draw));
    // A disputed Double Play draw reads "Double Play, disputed"; without a mark the comma goes
    // too.
    row.push_back(mark + (k.disputed ? (mark.empty() ? "disputed" : ", disputed") : ""));
    rows.push_back(std::move(row));
    if (!k.disputed) continue;
    // From the second version on: the row above already stands for the draw itself.
    for (std::size_t v = 1; v < k.versions.size(); ++v) {
      results::Draw other;
      other.numbers = k.versions[v].numbers;
      other.bonus = k.versions[v].bonus;
      other.multiplier = k.versions[v].multiplier;
      std::vector<std::string> also{"  also read as"};
      // An empty time cell keeps the numbers in their column.
      if (timed) also.emplace_back();
      also.push_back(Row(game, other));
      also.push_back("(" + k.versions[v].source + ", last seen " + k.versions[v].last_seen + ")");
      rows.push_back(std::move(also));
    }
  }
  PrintTable(rows, out, "");
}

}  // namespace

int RunHistory(const Options& o, archive::Session& session, std::ostream& out) {
  const results::Game& game = GameOf(*o.history);
  archive::Archive* a = session.Get();
  if (!a) return kExitFailed;
  std::vector<archive::Kept> draws;
  try {
    if (o.json) {
      a->WriteHistoryJson(game, {o.from, o.to}, out);
      return kExitOk;
    }
    draws = a->History(game, {o.from, o.to}, false);
  } catch (const archive::Fault& f) {
    session.Failed(f);
    return kExitFailed;
  }
  const archive::DateRange range{o.from, o.to};
  // The main draws, then the Double Play draws apart.
  const auto apart =
      std::stable_partition(draws.begin(), draws.end(), [](const archive::Kept& k) { return k.variant.empty(); });
  // Moved out before the erase below, which drops the emptied elements and invalidates `apart`.
  // The partition being stable, both lists keep the order the archive gave.
  std::vector<archive::Kept> double_play(std::make_move_iterator(apart), std::make_move_iterator(draws.end()));
  draws.erase(apart, draws.end());
  out << game.caption << ": " << Plural(static_cast<std::int64_t>(draws.size()), "draw", "draws") << " kept"
      << RangeWords(range) << (draws.empty() ? "" : ", newest first") << "\n";
  if (draws.empty() && double_play.empty()) {
    out << "Open the game's screen, or run lottery --sync " << game.screen << ", to keep its draws.\n";
    return kExitOk;
  }
  PrintKept(game, draws, "", out);
  if (!double_play.empty()) {
    out << "\n" << game.caption << " Double Play: " << Plural(static_cast<std::int64_t>(double_play.size()), "draw", "draws")
        << " kept" << RangeWords(range) << ", newest first\n";
    PrintKept(game, double_play, "Double Play", out);
  }
  return kExitOk;
}

int RunStats(const Options& o, archive::Session& session, std::ostream& out) {
  const results::Game& game = GameOf(*o.stats);
  archive::Archive* a = session.Get();
  if (!a) return kExitFailed;
  const archive::DateRange range{o.from, o.to};
  archive::Stats stats;
  try {
    stats = archive::Count(game, a->Drawings(game, range), range);
  } catch (const archive::Fault& f) {
    session.Failed(f);
    return kExitFailed;
  }
  if (o.json) {
    out << archive::StatsJson(game, stats).dump(2) << "\n";
    return kExitOk;
  }
  out << game.caption << ": how often each number came up in "
      << Plural(stats.draws, "kept draw", "kept draws");
  if (stats.from && stats.to) out << " from " << *stats.from << " to " << *stats.to;
  out << "\n" << archive::kNoPrediction << "\n";
  const auto chart = [&](const char* title, const std::vector<archive::NumberCount>& counts, const std::vector<int>& most,
                         const std::vector<int>& least) {
    // Starts at 1 so that the division below works when no number has come up.
    int top = 1;
    for (const auto& c : counts) top = std::max(top, c.count);
    std::vector<std::vector<std::string>> rows{{title, "times", "", "last drawn", "draws since"}};
    for (const auto& c : counts) {
      // Rounded up, to at most 30 marks, so a number drawn even once shows one. With top 40, a
      // count of 1 gives (30 + 39) / 40 = 1, a count of 0 gives 0 and 40 gives 30.
      const auto width = static_cast<std::size_t>((c.count * 30 + top - 1) / top);
      std::string bar;
      for (std::size_t i = 0; i < width; ++i) bar += "#";
      rows.push_back({std::to_string(c.number), std::to_string(c.count), bar, c.last_date ? results::ShowDate(*c.last_date, c.last_date) : "never",
                      c.draws_since ? std::to_string(*c.draws_since) : ""});
    }
    out << "\n";
    PrintTable(rows, out);
    // With no draws counted there is no most or least to name.
    if (stats.draws == 0) return;
    const auto list = [](const std::vector<int>& v) {
      std::string s;
      for (int n : v) s += (s.empty() ? "" : ", ") + std::to_string(n);
      return s;
    };
    out << "Most often: " << list(most) << "; least often: " << list(least) << "\n";
  };
  chart("Number", stats.numbers, stats.most, stats.least);
  // The temporary string lives until chart() returns, so its c_str() stays valid throughout.
  if (game.extra) chart(std::string(game.extra->name).c_str(), stats.extra, stats.extra_most, stats.extra_least);
  return kExitOk;
}

// Returns nothing, so a Fault is told through the session but changes no exit status here. Prints
// one line per draw with all its versions side by side, and not even the heading when no draw
// remains.
void PrintDisputes(const std::vector<std::string>& screens, archive::Session& session, const std::string& since,
                   std::ostream& out) {
  archive::Archive* a = session.Get();
  if (!a) return;
  std::vector<archive::Kept> disputed;
  try {
    disputed = a->Disputed();
  } catch (const archive::Fault& f) {
    session.Failed(f);
    return;
  }
  std::erase_if(disputed, [&](const archive::Kept& k) {
    for (const auto& v : k.versions)
      if (v.first_seen >= since) return true;
    // No names means no limit by game; a name that MatchGame does not know lets nothing through.
    if (screens.empty()) return false;
    for (const auto& name : screens)
      if (const results::Game* g = results::MatchGame(name); g && g->screen == k.game) return false;
    return true;
  });
  if (disputed.empty()) return;
  out << "\n" << Plural(static_cast<std::int64_t>(disputed.size()), "draw", "draws")
      << " of the archive came back with other numbers (disputed; lottery --history SCREEN shows both):\n";
  for (const auto& k : disputed) {
    const results::Game& game = GameOf(k.game);
    std::string line = "  " + std::string(game.caption) + (k.variant.empty() ? "" : " Double Play") + "  " +
                       results::ShowDate(k.draw);
    if (const std::string t = results::TimeName(k.draw); !t.empty()) line += " " + t;
    for (std::size_t v = 0; v < k.versions.size(); ++v) {
      results::Draw d;
      d.numbers = k.versions[v].numbers;
      d.bonus = k.versions[v].bonus;
      d.multiplier = k.versions[v].multiplier;
      line += (v ? " / " : ": ") + Row(game, d) + " (" + k.versions[v].source + ")";
    }
    out << line << "\n";
  }
}

int RunSync(const Options& o, archive::Session& session, const live::Bases& bases, std::ostream& out,
            std::ostream& err) {
  // An archive that is not there yet has nothing synced: it is made (its
  // tables written and synced to disk) while the first pages are on their
  // way. One that is there is opened first, for where the last sync stopped.
  std::error_code missing;
  // The error_code overload does not throw: a path that cannot be examined counts as missing, and
  // opening it is tried later. Without a path, session.Get() decides at once.
  const bool fresh = session.path() && !std::filesystem::exists(*session.path(), missing);
  archive::Archive* a = fresh ? nullptr : session.Get();
  if (!fresh && !a) return kExitFailed;
  app::SyncOptions so;
  so.fresh = fresh;
  so.bases = bases;
  so.http.ca_file = o.ca_file;
  // Whole milliseconds, never below 1: 0.0002 seconds would round to 0. The connect timeout is
  // then cut so that it does not exceed the total.
  so.http.total_timeout_ms = std::max(1L, std::lround(o.http_timeout * 1000));
  so.http.connect_timeout_ms = std::min(so.http.connect_timeout_ms, so.http.total_timeout_ms);
  so.http.max_body_bytes = 64u << 20;  // a page of a thousand rows with its prize tiers
  so.since = o.since;
  for (const auto& name : o.screens) so.games.push_back(results::FindGame(name));
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  bool drawn = false;
  so.progress = [&](const app::SyncProgress& p) {
    if (terminal) {
      // Redraws one line in place: back to the start, the new text, then an erase of what a longer
      // line left behind.
      err << "\r" << p.line << "\x1b[K" << std::flush;
      drawn = true;
    } else {
      err << "lottery: sync: " << p.line << "\n";
    }
  };
  app::SyncResult result;
  try {
    result = app::Sync(
        [&]() -> archive::Archive& {
          // The first call opens the archive if that is still to do, and later calls return the
          // same one. An open that fails becomes a Fault, the type caught below, because the
          // callback has to return a reference.
          if (!a) a = session.Get();
          if (!a) throw archive::Fault("cannot be used");  // told by the session already
          return *a;
        },
        so);
  } catch (const archive::Fault& f) {
    // Ends the progress line, so that the next message starts on its own line.
    if (drawn) err << "\n";
    session.Failed(f);
    return kExitFailed;
  }
  if (drawn) err << "\n";
  if (!a && !(a = session.Get())) return kExitFailed;  // no game read it: made all the same
  for (const auto& why : result.failures) err << "lottery: sync: " << why << "\n";
  out << "Read " << Plural(result.draws, "draw", "draws") << " in " << Plural(result.requests, "request", "requests")
      << ": " << result.counts.added << " new, " << result.counts.seen << " already kept";
  if (result.counts.disputed) out << ", " << result.counts.disputed << " with other numbers (disputed)";
  out << " (" << a->path() << ")\n";
  // Any failure makes the whole sync count as failed, though the draws that were read are still
  // reported above.
  return result.failures.empty() ? kExitOk : kExitFailed;
}

}  // namespace frontends
