#include "web/routes.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>
// (<utility> first: Asio 1.74 uses std::exchange without it)
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include "app/child_run.h"
#include "app/navigation.h"
#include "results/model.h"
#include "web/archive_pages.h"
#include "web/assets.h"
#include "web/pages.h"
#include "web/runs.h"
#include "web/shares.h"

namespace web {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

struct Routes::Impl {
  Impl(const SiteOptions& o, Later later_fn, Post post_fn)
      : options(o),
        later(std::move(later_fn)),
        post(std::move(post_fn)),
        runs([this](const std::string& screen, std::uint64_t run) { return Run(screen, run); },
             std::chrono::seconds(options.cache_seconds), std::chrono::seconds(5)) {
    AddRoutes();
  }

  // --- the screen runs -------------------------------------------------------

  Outcome Run(const std::string& screen, std::uint64_t run) {
    const app::ChildResult child = app::RunChild(options.lottery, app::ScreenArgs(options.screen_flags, screen),
                                                 options.run_limit_s);
    results::Model m = app::ScreenRunModel(child, screen);
    m.screen = screen;
    if (m.game.empty()) m.game = std::string(app::Caption(screen));
    if (m.status == results::Status::Loading) {
      // The run ended while a download still waited (its own time limit).
      results::Failure f;
      f.kind = "timed out";
      f.reason = "the " + m.game + " screen did not finish in time";
      m.failure = f;
      m.status = results::Status::Failed;
    }
    if (m.status == results::Status::Failed && m.failure && m.failure->reason.empty())
      m.failure->reason = "the " + m.game + " screen failed";
    // One write for the whole line, so lines of runs ending together never mix.
    std::string line = "lottery: " + screen + ": run " + std::to_string(run) + " " +
                       std::string(results::Name(m.status));
    if (m.failure) line += " (" + m.failure->reason + ")";
    char took[32];
    std::snprintf(took, sizeof took, ", %.2f s\n", child.seconds);
    line += took;
    [[maybe_unused]] const ssize_t n = ::write(2, line.data(), line.size());
    Outcome o;
    o.json = ApiJson(m);
    o.json_etag = Etag(o.json);
    o.saved_tickets = SavedTicketsSection(SavedTickets(m, options.archive));
    o.html = ScreenPage(m, run, nullptr, o.saved_tickets);
    o.html_etag = Etag(o.html);
    o.failed = m.status == results::Status::Failed;
    o.model = std::move(m);
    return o;
  }

  // --- the routes -------------------------------------------------------------

  // An answer with a body and its validators; a 304 when the client has it.
  static Answer Body(const Request& req, std::shared_ptr<const void> owner, std::string_view body,
                     const std::string& etag, std::string type, std::string cache) {
    Answer a;
    a.cache = std::move(cache);
    a.etag = etag;
    a.content_type = std::move(type);
    if (Matches(req.if_none_match, etag)) {
      a.status = 304;
      return a;
    }
    a.owner = std::move(owner);
    a.body = body;
    a.borrowed = true;
    return a;
  }

  static Answer NotFound(bool api) {
    if (api) return Answer::Text(404, "{\"error\":\"no such screen\"}\n", "application/json");
    return Answer::Text(404, NotFoundPage(), "text/html; charset=utf-8");
  }

  Answer ScreenAnswer(const Request& req, const std::string& screen, bool api, const Runs::View& v) {
    const std::string type = api ? "application/json" : "text/html; charset=utf-8";
    if (!v.outcome) {
      results::Model loading;
      loading.screen = screen;
      loading.game = std::string(app::Caption(screen));
      const Query ticket = ParseQuery(req.query);
      return Answer::Text(
          200, api ? ApiJson(loading) : ScreenPage(loading, v.run, AsksTicket(ticket) ? &ticket : nullptr), type);
    }
    const auto& o = *v.outcome;
    if (o.failed) {
      // The lottery's site failed: no cache may keep this, and the next
      // request (a "Try again") starts a fresh run.
      Answer a;
      a.status = 502;
      a.content_type = type;
      a.owner = v.outcome;
      a.body = api ? std::string_view(o.json) : std::string_view(o.html);
      a.borrowed = true;
      return a;
    }
    // A ticket checked on the page: rendered for this request alone from the
    // run's model; never cached, kept or logged.
    if (Query ticket = ParseQuery(req.query); !api && AsksTicket(ticket))
      return Answer::Text(200, ScreenPage(o.model, v.run, &ticket, o.saved_tickets), type);
    const std::string cache = "public, max-age=" + std::to_string(v.max_age);
    return api ? Body(req, v.outcome, o.json, o.json_etag, type, cache)
               : Body(req, v.outcome, o.html, o.html_etag, type, cache);
  }

  // A screen's page or API answer: at once when its outcome is there, else
  // once its run finished or the wait ran out (then the loading state).
  void Screen(const Request& req, const std::string& screen, bool api, Respond respond) {
    std::optional<std::uint64_t> asked;
    if (const auto run = req.Param("run");
        run && !run->empty() && run->size() <= 18 &&
        std::all_of(run->begin(), run->end(), [](unsigned char c) { return std::isdigit(c); }))
      asked = std::stoull(*run);
    const Runs::View v = runs.Get(screen, std::chrono::milliseconds(0), asked);
    if (v.outcome) return respond(ScreenAnswer(req, screen, api, v));
    // Whichever comes first answers: the run's end or the wait's.
    auto once = std::make_shared<std::once_flag>();
    auto answer = [this, req, screen, api, respond, once, run = v.run](bool finished) {
      std::call_once(*once, [&] {
        Runs::View now{nullptr, run, 0};
        if (finished) now = runs.Get(screen, std::chrono::milliseconds(0), run);
        respond(ScreenAnswer(req, screen, api, now));
      });
    };
    later(api ? options.api_wait : options.page_wait, [answer] { answer(false); });
    // From the run's thread only a post: the answer asks Runs again, and a
    // request may hold Runs' lock while it joins that thread.
    runs.Await(screen, v.run, [this, answer] { post([answer] { answer(true); }); });
  }

  // The menu with the latest draw and next jackpot of each screen whose run
  // is at hand.
  std::string Menu() const {
    std::map<std::string, std::string> notes;
    for (const auto& e : results::Games())
      if (const auto o = runs.Peek(std::string(e.screen))) notes[std::string(e.screen)] = MenuNote(o->model);
    return MenuPage(notes, options.sample);
  }

  void AddRoutes() {
    routes.push_back({"/", true, [this](const Request& req, std::string_view, Respond respond) {
                        // What the cached runs show, read afresh (no run is started for it).
                        auto menu = std::make_shared<const std::string>(Menu());
                        respond(Body(req, menu, *menu, Etag(*menu), "text/html; charset=utf-8", "no-cache"));
                      }});
    routes.push_back({"/healthz", true,
                      [](const Request&, std::string_view, Respond respond) { respond(Answer::Text(200, "ok\n")); }});
    routes.push_back({"/favicon.ico", true, [](const Request& req, std::string_view, Respond respond) {
                        const Asset* icon = FindAsset(req.path);
                        respond(Body(req, nullptr, icon->body, Etag(icon->body), std::string(icon->content_type),
                                     "public, max-age=86400"));
                      }});
    routes.push_back(
        {"/assets/", false, [](const Request& req, std::string_view, Respond respond) {
           const Asset* a = FindAsset(req.path);
           if (!a) return respond(NotFound(false));
           respond(Body(req, nullptr, a->body, Etag(a->body), std::string(a->content_type), "public, max-age=3600"));
         }});
    routes.push_back({"/api/results/", false, [this](const Request& req, std::string_view rest, Respond respond) {
                        const auto screen = FindGame(rest);
                        if (!screen) return respond(NotFound(true));
                        Screen(req, *screen, true, std::move(respond));
                      }});
    // "/<Screen>" and "/<Screen>/<what>": the screen's own pages (screen_pages).
    routes.push_back(
        {"/", false, [this](const Request& req, std::string_view rest, Respond respond) {
           const std::size_t slash = rest.find('/');
           const auto screen = FindGame(rest.substr(0, slash));
           if (!screen) return respond(NotFound(false));
           const std::string_view what = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
           if (slash != std::string_view::npos && what.empty()) {
             // "/Lotto/": the page is "/Lotto".
             Answer a = Answer::Text(301, "");
             a.cache = "public, max-age=3600";
             std::string to = "/" + std::string(rest.substr(0, slash));
             a.headers.emplace_back("Location", EncodePath(to) + (req.query.empty() ? "" : "?" + req.query));
             return respond(std::move(a));
           }
           const auto page = screen_pages.find(std::string(what));
           if (page == screen_pages.end()) return respond(NotFound(false));
           page->second(req, *screen, std::move(respond));
         }});
    screen_pages[""] = [this](const Request& req, const std::string& screen, Respond respond) {
      Screen(req, screen, false, std::move(respond));
    };
    for (const auto& page : {std::pair{"history", ArchiveView::History}, {"stats", ArchiveView::Stats}})
      screen_pages[page.first] = [this, view = page.second](const Request& req, const std::string& screen,
                                                            Respond respond) {
        Archive(req, view, screen, std::move(respond));
      };
  }

  // --- the archive's pages ------------------------------------------------------

  // A page of the archive is read from the file on the archive's threads,
  // never on a connection's loop. A query that is no range is refused at
  // once. At most kArchiveWaiting pages are asked for at once, and
  // kArchiveWaitingPerAddress by one client address (past that a 503 to try
  // again); a page made is kept cache_seconds for whoever asks for it again,
  // under its query as the page reads it (the dates, the page shown).
  static constexpr std::size_t kArchiveKept = 256;
  void Archive(const Request& req, ArchiveView view, const std::string& screen, Respond respond) {
    const auto html = [](const ArchivePageAnswer& a) {
      return Answer::Text(a.status, a.html, "text/html; charset=utf-8");
    };
    ArchiveQuery q{view, screen, req.Param("from").value_or(""), req.Param("to").value_or(""), 0};
    if (const auto fault = RangeFault(q.from, q.to)) return respond(html(RefusedArchivePage(view, screen, *fault)));
    const std::string range = screen + '\n' + q.from + '\n' + q.to;
    if (view == ArchiveView::History) q.page = PageIndex(req.Param("page"));
    const auto key_of = [](const ArchiveQuery& k) {
      return std::string(k.view == ArchiveView::History ? "history" : "stats") + '\n' + k.screen + '\n' + k.from +
             '\n' + k.to + '\n' + std::to_string(k.page);
    };
    {
      std::lock_guard lock(archive_mutex);
      if (const auto known = history_pages.find(range); view == ArchiveView::History && known != history_pages.end())
        q.page = std::min(q.page, known->second - 1);
      if (const auto it = archive_pages.find(key_of(q));
          it != archive_pages.end() && Clock::now() - it->second.made < std::chrono::seconds(options.cache_seconds))
        return respond(html(it->second.answer));
      if (!archive_waiting.Take(req.address)) {
        Answer busy = Answer::Text(503,
                                   PageTop("Busy \u00b7 Lottery results", "Busy") +
                                       "<section class=\"notice\"><p>Too many archive pages are being made; "
                                       "try again in a moment.</p></section>\n" +
                                       PageFoot(),
                                   "text/html; charset=utf-8");
        busy.headers.emplace_back("Retry-After", "2");
        return respond(std::move(busy));
      }
    }
    asio::post(archive_threads, [this, q, range, key_of, address = req.address, respond = std::move(respond), html] {
      std::size_t pages = 0;
      const ArchivePageAnswer a = ArchivePage(options.archive, q, &pages);
      archive_waiting.Give(address);
      {
        std::lock_guard lock(archive_mutex);
        if (a.status != 502) {
          if (archive_pages.size() >= kArchiveKept) archive_pages.clear();
          if (history_pages.size() >= kArchiveKept) history_pages.clear();
          ArchiveQuery shown = q;
          if (pages > 0) {
            shown.page = std::min(q.page, pages - 1);
            history_pages[range] = pages;
          }
          archive_pages[key_of(shown)] = {Clock::now(), a};
        }
      }
      respond(html(a));
    });
  }

  void Route(const Request& req, Respond respond) {
    for (const auto& r : routes) {
      if (r.exact ? req.path == r.prefix : req.path.rfind(r.prefix, 0) == 0)
        return r.handler(req, std::string_view(req.path).substr(r.prefix.size()), std::move(respond));
    }
    respond(NotFound(false));
  }

  // A route's handler: answers through `respond`, at once or later (from
  // another thread: `respond` puts the answer on the connection's own loop).
  using Handler = std::function<void(const Request&, std::string_view rest, Respond respond)>;
  struct RouteEntry {
    std::string prefix;
    bool exact;  // the whole path, else a prefix (the rest is passed on)
    Handler handler;
  };
  using ScreenPageHandler = std::function<void(const Request&, const std::string& screen, Respond respond)>;

  const SiteOptions& options;
  const Later later;
  const Post post;
  // The first route that matches answers (AddRoutes). A page of its own
  // under a screen ("/<Screen>/history") is one more entry of
  // `screen_pages`: its handler gets the request, the screen's name and
  // `respond`, and answers through it at once or later.
  std::vector<RouteEntry> routes;
  // The pages under a screen ("" for "/<Screen>" itself), by the path's rest.
  std::map<std::string, ScreenPageHandler> screen_pages;
  Runs runs;
  struct KeptPage {
    Clock::time_point made;
    ArchivePageAnswer answer;
  };
  std::mutex archive_mutex;
  std::map<std::string, KeptPage> archive_pages;     // by view, screen and query as read
  std::map<std::string, std::size_t> history_pages;  // by screen and range: how many pages a history has
  Shares archive_waiting{32, 4};                     // pages asked for, not yet answered
  // Last: its threads are joined before anything they use goes.
  asio::thread_pool archive_threads{2};
};

Routes::Routes(const SiteOptions& options, Later later, Post post)
    : impl_(std::make_unique<Impl>(options, std::move(later), std::move(post))) {}

Routes::~Routes() = default;

void Routes::Route(const Request& req, Respond respond) { impl_->Route(req, std::move(respond)); }

}  // namespace web
