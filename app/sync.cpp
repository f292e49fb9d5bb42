#include "app/sync.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/date.h"
#include "live/florida_api.h"
#include "live/history_pages.h"
#include "live/lookup.h"
#include "results/model.h"
#include "results/sources.h"

namespace app {
namespace {

std::string Failed(const results::Game& game, const engine::Download& d, std::string_view source) {
  std::string why = d.failure() == engine::HttpFailure::HttpStatus ? "HTTP " + std::to_string(d.status())
                                                                     : d.error().value_or("no answer");
  return "the history of " + std::string(game.caption) + " from " + results::RoadName(source, game.screen) +
         " stopped at " + d.url() + ": " + why;
}

std::string Thousands(int n) {
  const std::string digits = std::to_string(n);
  std::string s;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) s += ',';
    s += digits[i];
  }
  return s;
}

enum class Outcome { Read, End, Failed };

// New York pages in flight at once.
constexpr std::size_t kNyAhead = 3;

// A thread that runs the jobs handed to it, one at a time, in their order,
// and sleeps in between: made once for the sync's pages, not once a page.
class Helper {
 public:
  Helper() {
    try {
      thread_ = std::thread([this] { Loop(); });
    } catch (const std::system_error&) {
      // No thread to be had: each job runs on the thread that asks for it.
    }
  }
  ~Helper() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;

  template <class R>
  std::future<R> Run(std::function<R()> job) {
    if (!thread_.joinable()) return std::async(std::launch::deferred, std::move(job));
    std::packaged_task<R()> task(std::move(job));
    std::future<R> result = task.get_future();
    {
      const std::lock_guard lock(mutex_);
      jobs_.emplace_back([task = std::move(task)]() mutable { task(); });
    }
    wake_.notify_one();
    return result;
  }

 private:
  void Loop() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      std::packaged_task<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<void()>> jobs_;
  bool stop_ = false;
  std::thread thread_;
};

class Run {
 public:
  Run(const std::function<archive::Archive&()>& a, const SyncOptions& o) : archive_(a), o_(o), http_(o.http) {}

  SyncResult Go() {
    // An archive that is there is opened (ahead, by the caller) while
    // libcurl loads, and taken before anything is asked for.
    if (!o_.fresh) {
      http_.Load();
      archive_();
    }
    std::vector<const results::Game*> games = o_.games;
    if (games.empty())
      for (const auto& g : results::Games())
        if (g.new_york() || g.florida()) games.push_back(&g);
    for (const results::Game* g : games) {
      if (g->new_york()) NewYork(*g);
      else if (g->florida()) Florida(*g);
      else result_.failures.push_back("no data service carries the history of " + std::string(g->caption));
    }
    return result_;
  }

 private:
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

  void Count(const results::Game& g, std::size_t draws, const archive::Counts& c, int left) {
    result_.draws += static_cast<int>(draws);
    result_.counts.added += c.added;
    result_.counts.seen += c.seen;
    result_.counts.disputed += c.disputed;
    ++result_.requests;
    if (!o_.progress) return;
    SyncProgress p;
    p.game = &g;
    p.draws = result_.draws;
    p.added = result_.counts.added;
    p.requests = result_.requests;
    p.left = left;
    p.line = std::string(g.caption) + ": " + Thousands(result_.draws) + " draws read (" +
             Thousands(result_.counts.added) + " new), " + std::to_string(result_.requests) +
             (result_.requests == 1 ? " request" : " requests") +
             (left >= 0 ? ", about " + std::to_string(left) + " left" : "");
    o_.progress(p);
  }

  // A page of New York's read: its rows and draws, or why it failed.
  struct NyRead {
    live::history::NyPageRead page;
    std::optional<std::string> failure;
  };
  static NyRead ReadNyPage(const results::Game& g, const engine::Download& d) {
    NyRead read;
    if (d.error()) return read.failure = Failed(g, d, live::kNyOpenData), read;
    try {
      read.page = live::history::NyPage(d.text(), g);
      // In the form the screens keep them, so a draw read both ways is one version.
      for (results::Draw& x : read.page.draws) results::OneForm(x);
    } catch (const live::AnswerError& e) {
      read.failure = "the history of " + std::string(g.caption) + " at " + d.url() + " does not read: " + e.what();
    }
    return read;
  }

  void NewYork(const results::Game& g) {
    const std::string key = "ny-open-data/" + std::string(g.ny_dataset) + "/offset";
    // With --since the pages are another list: read from its start, and the
    // offset of the whole list stays as it was. A new archive has none.
    std::size_t offset = 0;
    if (o_.since.empty() && !o_.fresh)
      if (const auto saved = archive_().SyncState(key)) offset = std::stoul(*saved);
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
    ask(offset == 0 ? kNyAhead : 1);
    if (!helper_) helper_.emplace();
    archive_();  // a fresh archive is made while the pages are on their way
    Await(*ahead.front());
    NyRead read = ReadNyPage(g, *ahead.front());
    // The next page, when it is in, is read on the helper thread while this
    // one is kept. Declared after `ahead`, and waited for however this
    // returns: the read is done before its download goes.
    std::future<NyRead> next;
    const struct Waits {
      std::future<NyRead>& next;
      ~Waits() {
        if (next.valid()) next.wait();
      }
    } waits{next};
    while (true) {
      ahead.pop_front();
      if (read.failure) return result_.failures.push_back(*read.failure);
      const bool last = read.page.rows < live::history::kNyPageRows;
      if (!last) {
        ask(kNyAhead);
        if (ahead.front()->done()) next = ReadAhead(g, *ahead.front());
      }
      offset += read.page.rows;
      archive::Archive::State state;
      if (o_.since.empty() && read.page.rows > 0) state.emplace_back(key, std::to_string(offset));
      const auto c = archive_().Keep(g, read.page.draws, live::kNyOpenData, std::nullopt, state);
      Count(g, read.page.draws.size(), c, last ? 0 : -1);
      if (last) return;
      Await(*ahead.front());
      read = next.valid() ? next.get() : ReadNyPage(g, *ahead.front());
    }
  }

  // ReadNyPage on the helper thread.
  std::future<NyRead> ReadAhead(const results::Game& g, const engine::Download& d) {
    return helper_->Run<NyRead>([&g, &d] { return ReadNyPage(g, d); });
  }

  void Florida(const results::Game& g) {
    const std::string prefix = "florida-api/" + std::string(g.screen) + "/";
    const engine::DateTime today = engine::ParseDate(
        !g.ended.empty() ? std::string(g.ended)
        : !o_.today.empty() ? o_.today
                            : results::IsoDate(engine::DateTime{
                                  std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()), {}}));
    const auto saved_newest = archive_().SyncState(prefix + "newest");
    const auto saved_oldest = archive_().SyncState(prefix + "oldest");
    const bool ended = archive_().SyncState(prefix + "end").has_value();
    const std::string since = o_.since;
    const int estimate = (730 + live::history::kFloridaWindowDays - 1) / live::history::kFloridaWindowDays;
    int read = 0;

    // A window read and kept, the end of the service's history (400), or a failure.
    const auto window = [&](const live::history::Window& w, archive::Archive::State state) {
      // The game's Double Play records (searched by their own id) asked for
      // at the same time, kept with the window's draws.
      std::unique_ptr<engine::Download> dp;
      if (g.florida_double_play_id != 0)
        dp = http_.Get(live::history::FloridaWindowUrl(o_.bases.florida_api, g, w, true),
                       {live::florida::kPartnerHeader});
      auto d = Fetch(live::history::FloridaWindowUrl(o_.bases.florida_api, g, w), {live::florida::kPartnerHeader});
      if (dp) Await(*dp);
      // A Double Play window the service refuses (400: past its history) holds none.
      if (dp && dp->error() && !d->error() &&
          !(dp->failure() == engine::HttpFailure::HttpStatus && dp->status() == 400)) {
        result_.failures.push_back(Failed(g, *dp, live::kFloridaApi));
        return Outcome::Failed;
      }
      if (d->error()) {
        if (d->failure() == engine::HttpFailure::HttpStatus && d->status() == 400) {
          if (since.empty()) archive_().Keep(g, {}, live::kFloridaApi, std::nullopt, {{prefix + "end", "1"}});
          return Outcome::End;
        }
        result_.failures.push_back(Failed(g, *d, live::kFloridaApi));
        return Outcome::Failed;
      }
      std::vector<results::Draw> draws;
      try {
        draws = live::history::FloridaDraws(d->text(), g);
        if (dp && !dp->error())
          for (auto& x : live::history::FloridaDraws(dp->text(), g))
            if (!x.variant.empty() && std::none_of(draws.begin(), draws.end(), [&](const results::Draw& k) {
                  return k.variant == x.variant && k.date_iso == x.date_iso;
                }))
              draws.push_back(std::move(x));
        // Only the window's own draws (a service that ignores the dates
        // answers the same draws for every window).
        const std::string from = results::IsoDate(w.from), to = results::IsoDate(w.to);
        std::erase_if(draws, [&](const results::Draw& x) { return *x.date_iso < from || *x.date_iso > to; });
        for (results::Draw& x : draws) results::OneForm(x);
      } catch (const live::AnswerError& e) {
        result_.failures.push_back("the history of " + std::string(g.caption) + " at " + d->url() +
                                   " does not read: " + e.what());
        return Outcome::Failed;
      }
      // A window without a draw of the game is before its history too (and
      // bounds a walk back on a service that never answers 400).
      const bool none = std::none_of(draws.begin(), draws.end(), [](const results::Draw& x) { return x.variant.empty(); });
      if (none && since.empty()) state.emplace_back(prefix + "end", "1");
      const auto c = archive_().Keep(g, draws, live::kFloridaApi, std::nullopt, since.empty() ? state : archive::Archive::State{});
      ++read;
      if (dp) ++result_.requests;
      Count(g, draws.size(), c, ended ? -1 : std::max(0, estimate - read));
      return none ? Outcome::End : Outcome::Read;
    };
    const auto before = [&](const live::history::Window& w) {
      return !since.empty() && results::IsoDate(w.to) < since;
    };
    const auto clip = [&](live::history::Window w) {
      if (!since.empty() && results::IsoDate(w.from) < since) w.from = engine::ParseDate(since);
      return w;
    };

    // Today back to what the last complete run covered (all of it the first time).
    const std::string newest = results::IsoDate(today);
    std::optional<std::string> bottom = saved_newest;
    if (!saved_newest || !saved_oldest) {
      // Nothing covered yet: the first window starts the covered stretch.
      auto w = clip(live::history::FloridaWindow(today));
      const auto outcome = window(w, {{prefix + "newest", newest}, {prefix + "oldest", results::IsoDate(w.from)}});
      if (outcome != Outcome::Read || before(w) || (!since.empty() && results::IsoDate(w.from) <= since)) return;
      Back(g, engine::AddDays(w.from, -1), prefix, window, before, clip);
      return;
    }
    // At least the window ending today: a draw of today may have come since.
    for (engine::DateTime end = today;;) {
      auto w = clip(live::history::FloridaWindow(end));
      const bool last = results::IsoDate(w.from) <= *bottom;
      // The stretch covered reaches today once the last of these windows is in.
      archive::Archive::State state;
      if (last) state.emplace_back(prefix + "newest", newest);
      if (window(w, state) != Outcome::Read || before(w) || last) break;
      end = engine::AddDays(w.from, -1);
    }
    if (ended || (!since.empty() && *saved_oldest <= since)) return;
    Back(g, engine::AddDays(engine::ParseDate(*saved_oldest), -1), prefix, window, before, clip);
  }

  // Windows from `end` back until the service's history ends (or --since).
  template <class Window, class Before, class Clip>
  void Back(const results::Game&, engine::DateTime end, const std::string& prefix, Window& window, Before& before,
            Clip& clip) {
    while (true) {
      auto w = clip(live::history::FloridaWindow(end));
      if (before(w)) return;
      const auto outcome = window(w, {{prefix + "oldest", results::IsoDate(w.from)}});
      if (outcome != Outcome::Read) return;
      if (!o_.since.empty() && results::IsoDate(w.from) <= o_.since) return;
      end = engine::AddDays(w.from, -1);
    }
  }

  const std::function<archive::Archive&()>& archive_;
  const SyncOptions& o_;
  engine::HttpClient http_;
  SyncResult result_;
  std::optional<Helper> helper_;  // made when first needed
};

}  // namespace

SyncResult Sync(const std::function<archive::Archive&()>& archive, const SyncOptions& options) {
  return Run(archive, options).Go();
}

}  // namespace app
