#include "app/sync.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <deque>
#include <optional>

#include "engine/date.h"
#include "engine/text.h"
#include "live/florida_api.h"
#include "live/history_pages.h"
#include "live/json_answer.h"
#include "live/texas_files.h"
#include "results/model.h"
#include "results/sources.h"
#include "tickets/draw_rules.h"

namespace app {
namespace {

using engine::text::Grouped;

std::string Why(const engine::Download& d) {
  return d.failure() == engine::HttpFailure::HttpStatus ? "HTTP " + std::to_string(d.status())
                                                        : d.error().value_or("no answer");
}

std::string History(const results::Game& game, std::string_view source) {
  return "the history of " + std::string(game.caption) + " from " + results::RoadName(source, game.screen);
}

std::string Failed(const results::Game& game, const engine::Download& d, std::string_view source) {
  return History(game, source) + " stopped at " + d.url() + ": " + Why(d);
}

bool IsHttp400(const engine::Download& d) {
  return d.failure() == engine::HttpFailure::HttpStatus && d.status() == 400;
}

// A date as it is saved: yyyy-mm-dd of a real day.
bool IsDay(std::string_view text) { return results::IsoDate(text) == text; }

enum class Outcome { Read, End, Failed };

// New York pages in flight at once.
constexpr std::size_t kNyAhead = 3;
// The Florida service holds about two years back from its newest draw; a
// window it refuses (HTTP 400) within a window of that limit is its history's
// end.
constexpr int kFloridaHistoryDays = 730;

class Run {
 public:
  Run(archive::Archive& a, const SyncOptions& o) : archive_(a), o_(o), http_(o.http) {}

  SyncResult Go() {
    today_ = !o_.today.empty() ? o_.today
                               : results::IsoDate(engine::DateTime{
                                     std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()), {}});
    if (!o_.since.empty() && o_.since > today_) {
      result_.notes.push_back("--since " + o_.since + " is after today: there is nothing to read yet");
      return result_;
    }
    std::vector<const results::Game*> games = o_.games;
    if (games.empty())
      for (const auto& g : results::Games())
        if (!g.services().empty()) games.push_back(&g);
    for (const results::Game* g : games) {
      game_ = {};
      const results::Services services = g->services();
      if (services.empty())
        result_.failures.push_back("no data service carries the history of " + std::string(g->caption));
      // Every service of the game, each kept as its own source. A further
      // service that fails once the first read the game's history is said
      // and the sync goes on: the history is in.
      bool first_read = false;
      for (std::size_t k = 0; k < services.size(); ++k) {
        const std::size_t failures = result_.failures.size();
        if (services[k] == results::kFloridaApi) Florida(*g);
        else if (services[k] == results::kNyOpenData) NewYork(*g);
        else Texas(*g);
        if (k == 0) first_read = result_.failures.size() == failures;
        else if (first_read)
          for (std::size_t i = failures; i < result_.failures.size(); ++i)
            result_.notes.push_back(std::move(result_.failures[i]) + " (the game's history came from " +
                                    results::RoadName(services[0], g->screen) + ")");
        if (k > 0 && first_read) result_.failures.resize(failures);
      }
    }
    return result_;
  }

 private:
  // What a sync has read of the game it is at.
  struct GameCount {
    int draws = 0, added = 0, requests = 0, skipped = 0;
  };

  // Waits for `d` (other transfers move along meanwhile).
  void Await(const engine::Download& d) {
    http_.Poll();
    while (!d.done()) {
      http_.Wait(1000);
      http_.Poll();
    }
  }

  // One GET, waited for.
  std::unique_ptr<engine::Download> Fetch(const std::string& url, const std::vector<engine::HttpHeader>& headers = {}) {
    auto d = http_.Get(url, headers);
    Await(*d);
    return d;
  }

  // Leaves out the draws the game cannot have drawn, counting them; whether
  // any was there to leave out and none is left.
  bool Screen(const results::Game& g, std::vector<results::Draw>& draws, int& skipped) {
    const std::size_t before = draws.size();
    std::erase_if(draws, [&](const results::Draw& d) { return tickets::RuleBroken(g, d, today_).has_value(); });
    skipped += static_cast<int>(before - draws.size());
    return before > 0 && draws.empty();
  }

  // Keeps `draws` with `state`: the first version of each draw, then (in a
  // Keep of their own, which writes the state) the other versions an answer
  // gave of it, so that they are kept as a dispute.
  archive::Counts Keep(const results::Game& g, std::vector<results::Draw> draws, std::string_view source,
                       const archive::Archive::State& state) {
    std::vector<results::Draw> first, others;
    for (results::Draw& d : draws) {
      const auto key = [&](const results::Draw& k) {
        return k.date_iso == d.date_iso && k.time == d.time && k.variant == d.variant;
      };
      const auto kept = std::find_if(first.begin(), first.end(), key);
      if (kept == first.end()) first.push_back(std::move(d));
      else if (!live::history::SameVersion(*kept, d) &&
               std::none_of(others.begin(), others.end(),
                            [&](const results::Draw& k) { return key(k) && live::history::SameVersion(k, d); }))
        others.push_back(std::move(d));
    }
    archive::Counts c = archive_.Keep(g, first, source, std::nullopt,
                                      others.empty() ? state : archive::Archive::State{});
    if (!others.empty()) {
      const archive::Counts more = archive_.Keep(g, others, source, std::nullopt, state);
      c.seen += more.seen;
      c.disputed += more.disputed;
    }
    return c;
  }

  void Count(const results::Game& g, std::size_t draws, const archive::Counts& c, int skipped, int requests, int left) {
    result_.draws += static_cast<int>(draws);
    result_.counts.added += c.added;
    result_.counts.seen += c.seen;
    result_.counts.disputed += c.disputed;
    result_.requests += requests;
    result_.skipped += skipped;
    game_.draws += static_cast<int>(draws);
    game_.added += c.added;
    game_.requests += requests;
    game_.skipped += skipped;
    if (!o_.progress) return;
    SyncProgress p;
    p.game = &g;
    p.draws = game_.draws;
    p.added = game_.added;
    p.requests = game_.requests;
    p.skipped = game_.skipped;
    p.left = left;
    p.line = std::string(g.caption) + ": " + Grouped(game_.draws) + " draws read (" + Grouped(game_.added) + " new), " +
             std::to_string(game_.requests) + (game_.requests == 1 ? " request" : " requests") +
             (game_.skipped > 0 ? ", " + Grouped(game_.skipped) + " left out (no draw of the game)" : "") +
             (left >= 0 ? ", about " + std::to_string(left) + " left" : "");
    o_.progress(p);
  }

  // The days since the game's first draw, tomorrow included: no game draws
  // more than its draws a day on each.
  long long Ceiling(const results::Game& g) const {
    const auto first = engine::ParseDate(std::string(g.first_draw)).day;
    const auto last = engine::AddDays(engine::ParseDate(today_), 1).day;
    return std::max<long long>(1, (last - first).count() + 1) * static_cast<long long>(g.draws_a_day());
  }

  void NewYork(const results::Game& g) {
    // Numbers and Win 4 share a data set: a game of New York's own keeps its
    // own place in it.
    const std::string prefix = "ny-open-data/" + std::string(g.ny_open_data.dataset) + "/" +
                               (g.kind == results::Kind::Multistate ? "" : std::string(g.screen) + "/");
    const std::string key = prefix + "offset", newest_key = prefix + "newest";
    const long long ceiling = Ceiling(g);
    // Where the last sync stopped: the rows it read and the date of the
    // newest it kept. With --since the pages are another list: read from its
    // start, and the position of the whole list stays as it was.
    std::size_t offset = 0;
    std::string newest;  // every row of a page is at least this new
    if (o_.since.empty()) {
      const auto saved = archive_.SyncState(key);
      const auto saved_newest = archive_.SyncState(newest_key);
      long long n = -1;
      if (saved) {
        const auto [end, error] = std::from_chars(saved->data(), saved->data() + saved->size(), n);
        if (error != std::errc() || end != saved->data() + saved->size() || saved->empty() || n < 0 || n > ceiling)
          n = -1;
      }
      const bool newest_reads = !saved_newest ||
                                (IsDay(*saved_newest) && *saved_newest >= g.first_draw &&
                                 *saved_newest <= results::IsoDate(engine::AddDays(engine::ParseDate(today_), 1)));
      const auto note = [&](const char* name, const std::string& value) {
        result_.notes.push_back("the saved position of " + std::string(g.caption) + " (" + name + " \"" + value +
                                "\") does not read: its history is read from the start");
      };
      if (saved && n < 0) note("offset", *saved);
      else if (saved && !newest_reads) note("newest", *saved_newest);
      else if (saved) {
        offset = static_cast<std::size_t>(n);
        if (saved_newest) newest = *saved_newest;
      }
    }
    // Pages in flight, in their order. A sync from the start asks for
    // kNyAhead at once; one that goes on from an offset is most often at the
    // last page, and asks for more only once that page came back full.
    // Pages asked for past the end are dropped unread.
    std::deque<std::unique_ptr<engine::Download>> ahead;
    std::size_t asked = offset;
    const auto ask = [&](std::size_t pages) {
      while (ahead.size() < pages) {
        ahead.push_back(http_.Get(live::history::NyPageUrl(o_.bases.ny_data, g, asked, o_.since)));
        asked += live::history::kNyPageRows;
      }
      http_.Poll();
    };
    const auto fail = [&](const engine::Download& d, const std::string& why) {
      result_.failures.push_back(History(g, live::kNyOpenData) + " stopped at " + d.url() + ": " + why);
    };
    ask(offset == 0 ? kNyAhead : 1);
    while (true) {
      Await(*ahead.front());
      const std::unique_ptr<engine::Download> d = std::move(ahead.front());
      ahead.pop_front();
      if (d->error()) return fail(*d, Why(*d));
      live::history::NyPageRead page;
      try {
        page = live::history::NyPage(d->text(), g);
      } catch (const live::AnswerError& e) {
        return result_.failures.push_back("the history of " + std::string(g.caption) + " at " + d->url() +
                                          " does not read: " + e.what());
      }
      // The rows come oldest first, each past the last one read (a service
      // that ignores $offset gives the same rows again).
      std::string page_newest = newest;
      for (const results::Draw& x : page.draws) {
        if (*x.date_iso < page_newest) return fail(*d, "its rows are not past the last one read (" + page_newest + ")");
        page_newest = *x.date_iso;
      }
      if (!page.draws.empty() && page_newest == newest)
        return fail(*d, "the page brings nothing new (its rows are not past " + newest + ")");
      if (offset + page.rows > static_cast<std::size_t>(ceiling))
        return fail(*d, "more than the " + Grouped(ceiling) + " draws " + std::string(g.caption) +
                            " can have had since its first draw (" + std::string(g.first_draw) + ")");
      // Rows that do not read are left out too.
      int skipped = static_cast<int>(page.skipped);
      if (Screen(g, page.draws, skipped))
        return fail(*d, "no row of the page is a draw of the game (" + Grouped(skipped) + " left out)");
      // In the form the screens keep them, so a draw read both ways is one version.
      for (results::Draw& x : page.draws) results::OneForm(x);
      const bool last = page.rows < live::history::kNyPageRows;
      // The next pages come in while this one is kept.
      if (!last) ask(kNyAhead);
      offset += page.rows;
      for (const results::Draw& x : page.draws) newest = std::max(newest, *x.date_iso);
      archive::Archive::State state;
      if (o_.since.empty() && page.rows > 0) {
        state.emplace_back(key, std::to_string(offset));
        if (!newest.empty()) state.emplace_back(newest_key, newest);
      }
      const std::size_t count = page.draws.size();
      const auto c = Keep(g, std::move(page.draws), live::kNyOpenData, state);
      Count(g, count, c, skipped, 1, last ? 0 : -1);
      if (last) return;
    }
  }

  // Texas: each file is the game's whole history (a file a time of day),
  // read and kept whole.
  void Texas(const results::Game& g) {
    const std::vector<std::string> urls = live::texas::Urls(o_.bases.texas, g);
    std::vector<std::unique_ptr<engine::Download>> files;
    for (const std::string& url : urls) files.push_back(http_.Get(url));
    for (std::size_t i = 0; i < files.size(); ++i) {
      const engine::Download& d = *files[i];
      Await(d);
      if (d.error()) return result_.failures.push_back(Failed(g, d, results::kTexasFiles));
      live::texas::FileRows read;
      try {
        read = live::texas::ReadFile(d.text(), g, g.times.empty() ? std::string_view{} : g.times[i]);
      } catch (const live::AnswerError& e) {
        return result_.failures.push_back("the history of " + std::string(g.caption) + " at " + d.url() +
                                          " does not read: " + e.what());
      }
      int skipped = static_cast<int>(read.skipped);
      if (Screen(g, read.draws, skipped))
        return result_.failures.push_back(History(g, results::kTexasFiles) + " stopped at " + d.url() +
                                          ": no row of the file is a draw of the game");
      const std::size_t count = read.draws.size();
      const auto c = Keep(g, std::move(read.draws), results::kTexasFiles, {});
      Count(g, count, c, skipped, 1, static_cast<int>(files.size() - i - 1));
    }
  }

  void Florida(const results::Game& g) {
    const std::string prefix = "florida-api/" + std::string(g.screen) + "/";
    // An ended game's windows go back from its last draw; the service's
    // limit counts from today.
    const engine::DateTime now = engine::ParseDate(today_);
    const engine::DateTime start = engine::ParseDate(!g.last_draw.empty() ? std::string(g.last_draw) : today_);
    const std::string tomorrow = results::IsoDate(engine::AddDays(now, 1));
    const std::string near_limit = results::IsoDate(
        engine::AddDays(now, -(kFloridaHistoryDays - live::history::kFloridaWindowDays)));
    const std::string since = o_.since;
    // The oldest day a window reaches: the game's first draw, or --since.
    const std::string bottom = std::max(std::string(g.first_draw), since);
    const auto saved = [&](const std::string& name) -> std::optional<std::string> {
      const auto value = archive_.SyncState(prefix + name);
      if (value && !(IsDay(*value) && *value >= g.first_draw && *value <= tomorrow)) {
        result_.notes.push_back("the saved position of " + std::string(g.caption) + " (" + name + " \"" + *value +
                                "\") does not read: its history is read anew");
        return std::nullopt;
      }
      return value;
    };
    std::optional<std::string> saved_newest, saved_oldest;
    bool ended = false;
    if (since.empty()) {
      saved_newest = saved("newest");
      if (saved_newest) saved_oldest = saved("oldest");
      if (!saved_oldest) saved_newest.reset();
      ended = saved_oldest && archive_.SyncState(prefix + "end").has_value();
    }
    const int estimate = (kFloridaHistoryDays + live::history::kFloridaWindowDays - 1) /
                         live::history::kFloridaWindowDays;
    int read = 0;

    // A window read and kept, the end of the service's history, or a failure.
    const auto window = [&](const live::history::Window& w, archive::Archive::State state) {
      // The game's Double Play records (searched by their own id) asked for
      // at the same time, kept with the window's draws.
      std::unique_ptr<engine::Download> dp;
      if (g.florida_api.double_play_id != 0)
        dp = http_.Get(live::history::FloridaWindowUrl(o_.bases.florida_api, g, w, true),
                       {live::florida::kPartnerHeader});
      auto d = Fetch(live::history::FloridaWindowUrl(o_.bases.florida_api, g, w), {live::florida::kPartnerHeader});
      if (dp) Await(*dp);
      // Refused near the service's limit: past its history, no failure.
      const auto past_history = [&](const engine::Download& x) {
        return IsHttp400(x) && results::IsoDate(w.to) <= near_limit;
      };
      // A Double Play window past the service's history holds none.
      if (dp && dp->error() && !d->error() && !past_history(*dp)) {
        result_.failures.push_back(Failed(g, *dp, live::kFloridaApi));
        return Outcome::Failed;
      }
      if (d->error()) {
        // Refused near the service's limit: the end of its history; anywhere
        // else a window it should hold.
        if (past_history(*d)) {
          if (since.empty()) archive_.Keep(g, {}, live::kFloridaApi, std::nullopt, {{prefix + "end", "1"}});
          return Outcome::End;
        }
        result_.failures.push_back(Failed(g, *d, live::kFloridaApi) +
                                   (IsHttp400(*d) ? ", for days the service holds (it keeps about two years)" : ""));
        return Outcome::Failed;
      }
      std::vector<results::Draw> draws;
      try {
        draws = live::history::FloridaDraws(d->text(), g);
        if (dp && !dp->error())
          for (auto& x : live::history::FloridaDraws(dp->text(), g))
            if (!x.variant.empty()) draws.push_back(std::move(x));
      } catch (const live::AnswerError& e) {
        result_.failures.push_back("the history of " + std::string(g.caption) + " at " + d->url() +
                                   " does not read: " + e.what());
        return Outcome::Failed;
      }
      // Only the window's own draws (a service that ignores the dates
      // answers the same draws for every window).
      const std::string from = results::IsoDate(w.from), to = results::IsoDate(w.to);
      std::erase_if(draws, [&](const results::Draw& x) { return *x.date_iso < from || *x.date_iso > to; });
      int skipped = 0;
      if (Screen(g, draws, skipped)) {
        result_.failures.push_back(History(g, live::kFloridaApi) + " stopped at " + d->url() +
                                   ": no record of the window is a draw of the game (" + Grouped(skipped) +
                                   " left out)");
        return Outcome::Failed;
      }
      for (results::Draw& x : draws) results::OneForm(x);
      // A window without a draw of the game is before its history too (and
      // bounds a walk back on a service that never answers 400), and so is
      // the window of its first draw.
      const bool none = std::none_of(draws.begin(), draws.end(),
                                     [](const results::Draw& x) { return x.variant.empty(); });
      const bool first = from <= g.first_draw;
      if ((none || first) && since.empty()) state.emplace_back(prefix + "end", "1");
      const std::size_t count = draws.size();
      const auto c = Keep(g, std::move(draws), live::kFloridaApi, since.empty() ? state : archive::Archive::State{});
      ++read;
      Count(g, count, c, skipped, dp ? 2 : 1, ended ? -1 : std::max(0, estimate - read));
      if (first && !none)
        result_.notes.push_back(History(g, live::kFloridaApi) + " reached the game's first draw (" +
                                std::string(g.first_draw) + ")");
      return none || first ? Outcome::End : Outcome::Read;
    };
    // The window ending `end`, no older than `bottom`.
    const auto clip = [&](const engine::DateTime& end) {
      auto w = live::history::FloridaWindow(end);
      if (results::IsoDate(w.from) < bottom) w.from = engine::ParseDate(bottom);
      return w;
    };
    // Windows from `end` back until the service's history ends (or --since).
    const auto back = [&](engine::DateTime end) {
      while (results::IsoDate(end) >= bottom) {
        const auto w = clip(end);
        if (window(w, since.empty() ? archive::Archive::State{{prefix + "oldest", results::IsoDate(w.from)}}
                                    : archive::Archive::State{}) != Outcome::Read ||
            results::IsoDate(w.from) <= bottom)
          return;
        end = engine::AddDays(w.from, -1);
      }
    };

    const std::string newest = results::IsoDate(start);
    if (!saved_newest) {
      // Nothing covered yet (or --since, which reads every window back to
      // its day): the first window starts the covered stretch.
      const auto w = clip(start);
      const auto outcome = window(
          w, since.empty()
                 ? archive::Archive::State{{prefix + "newest", newest}, {prefix + "oldest", results::IsoDate(w.from)}}
                 : archive::Archive::State{});
      if (outcome != Outcome::Read || results::IsoDate(w.from) <= bottom) return;
      back(engine::AddDays(w.from, -1));
      return;
    }
    // At least the window ending today: a draw of today may have come since,
    // then back to what the last complete run covered.
    for (engine::DateTime end = start;;) {
      const auto w = clip(end);
      const bool last = results::IsoDate(w.from) <= *saved_newest;
      // The stretch covered reaches today once the last of these windows is in.
      archive::Archive::State state;
      if (last) state.emplace_back(prefix + "newest", newest);
      if (window(w, state) != Outcome::Read || last) break;
      end = engine::AddDays(w.from, -1);
    }
    if (ended) return;
    back(engine::AddDays(engine::ParseDate(*saved_oldest), -1));
  }

  archive::Archive& archive_;
  const SyncOptions& o_;
  engine::HttpClient http_;
  SyncResult result_;
  std::string today_;
  GameCount game_;
};

}  // namespace

SyncResult Sync(archive::Archive& archive, const SyncOptions& options) { return Run(archive, options).Go(); }

}  // namespace app
