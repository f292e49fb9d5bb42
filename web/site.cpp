#include "web/site.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <utility>
// (<utility> first: Asio 1.74 uses std::exchange without it)
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "app/navigation.h"
#include "frontends/child_run.h"
#include "web/archive_pages.h"
#include "web/assets.h"
#include "web/pages.h"
#include "web/runs.h"
#include "results/model.h"

namespace web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxHead = 16 * 1024;           // request line and headers
constexpr auto kIdleTime = std::chrono::seconds(5);   // between requests of a connection
constexpr auto kWriteTime = std::chrono::seconds(10); // to take one answer
constexpr auto kLingerTime = std::chrono::seconds(1); // reading away after a refusal
constexpr std::size_t kLingerBytes = 256 * 1024;
constexpr std::size_t kMaxRequestsPerConnection = 1000;
constexpr std::size_t kMaxConnections = 16384;  // and never more than the open-file limit allows
constexpr std::size_t kMaxPerAddress = 1024;

constexpr std::string_view kSecurityHeaders =
    "Content-Security-Policy: default-src 'self'; base-uri 'self'; form-action 'self'; "
    "frame-ancestors 'self'\r\n"
    "X-Content-Type-Options: nosniff\r\n"
    "Referrer-Policy: no-referrer\r\n";

std::string Etag(std::string_view body) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : body) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  char buf[24];
  std::snprintf(buf, sizeof buf, "\"%016llx\"", static_cast<unsigned long long>(h));
  return buf;
}

std::string_view Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
  }
}

// If-None-Match: "*" or a list of tags, weak ones (W/"...") compared alike.
bool Matches(std::string_view header, std::string_view etag) {
  while (!header.empty()) {
    const std::size_t comma = header.find(',');
    std::string_view tag = header.substr(0, comma);
    while (!tag.empty() && tag.front() == ' ') tag.remove_prefix(1);
    while (!tag.empty() && tag.back() == ' ') tag.remove_suffix(1);
    if (tag.rfind("W/", 0) == 0) tag.remove_prefix(2);
    if (tag == "*" || tag == etag) return true;
    if (comma == std::string_view::npos) break;
    header.remove_prefix(comma + 1);
  }
  return false;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX decoded; nullopt for a broken escape or a decoded NUL.
std::optional<std::string> Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size() || Hex(text[i + 1]) < 0 || Hex(text[i + 2]) < 0) return std::nullopt;
    const char c = static_cast<char>(Hex(text[i + 1]) * 16 + Hex(text[i + 2]));
    if (c == '\0') return std::nullopt;
    out += c;
    i += 2;
  }
  return out;
}

}  // namespace

// One request as the routes see it.
struct Request {
  std::string path;   // decoded
  std::string query;  // as sent, without the '?'
  std::string if_none_match;
  std::string address;  // the client's
  bool head = false;

  // The value of `name` in the query ("run=3"), nullopt when absent.
  std::optional<std::string> Param(std::string_view name) const {
    std::string_view q = query;
    while (!q.empty()) {
      const std::size_t amp = q.find('&');
      const std::string_view pair = q.substr(0, amp);
      const std::size_t eq = pair.find('=');
      if (pair.substr(0, eq) == name)
        return std::string(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
      if (amp == std::string_view::npos) break;
      q.remove_prefix(amp + 1);
    }
    return std::nullopt;
  }
};

// One answer; the security headers are added to every one when it is written.
struct Answer {
  int status = 200;
  std::string content_type;
  std::string cache = "no-store";
  std::string etag;
  std::vector<std::pair<std::string, std::string>> headers;
  std::shared_ptr<const void> owner;  // keeps `body` alive (null: it lives as long as the site)
  std::string_view body;
  std::string own_body;               // when the answer holds its body itself
  bool borrowed = false;              // `body`, else `own_body`
  bool close = false;                 // the connection ends after it

  static Answer Text(int status, std::string text, std::string type = "text/plain; charset=utf-8") {
    Answer a;
    a.status = status;
    a.content_type = std::move(type);
    a.own_body = std::move(text);
    return a;
  }
  std::string_view Body() const { return borrowed ? body : std::string_view(own_body); }
};

using Respond = std::function<void(Answer)>;
// A route's handler: answers through `respond`, at once or later (from
// another thread: `respond` puts the answer on the connection's own strand).
using Handler = std::function<void(const Request&, std::string_view rest, Respond respond)>;

namespace {

// The app's icon for the browser's tab: a 16x16 ICO of a lottery ball, drawn
// here so the program needs no image file.
std::string Icon() {
  constexpr int kSize = 16;
  std::string ico;
  const auto u16 = [&](unsigned v) { ico += static_cast<char>(v & 0xff), ico += static_cast<char>(v >> 8); };
  const auto u32 = [&](unsigned v) { u16(v & 0xffff), u16(v >> 16); };
  const unsigned pixels = kSize * kSize * 4, mask = kSize * 4, image = 40 + pixels + mask;
  u16(0), u16(1), u16(1);                                     // an icon, one image
  ico += static_cast<char>(kSize), ico += static_cast<char>(kSize), ico += '\0', ico += '\0';
  u16(1), u16(32), u32(image), u32(22);                      // planes, bits, size, offset
  u32(40), u32(kSize), u32(2 * kSize), u16(1), u16(32);       // the bitmap's header
  for (int i = 0; i < 6; ++i) u32(0);
  for (int y = kSize - 1; y >= 0; --y) {                      // rows bottom up, BGRA
    for (int x = 0; x < kSize; ++x) {
      const double dx = x - 7.5, dy = y - 7.5, r2 = dx * dx + dy * dy;
      const bool ball = r2 <= 7.6 * 7.6, spot = (dx + 2) * (dx + 2) + (dy + 2) * (dy + 2) <= 4.5;
      const bool band = ball && std::abs(dy) <= 2.2;
      unsigned char b = 0x37, g = 0x7f, r = 0x1a, a = ball ? 0xff : 0;  // #1a7f37
      if (band) b = g = r = 0xff;
      if (spot && !band) b = g = r = 0xf0;
      ico += static_cast<char>(b), ico += static_cast<char>(g), ico += static_cast<char>(r),
          ico += static_cast<char>(a);
    }
  }
  ico.append(mask, '\0');
  return ico;
}

// The head's faults that are the client's: answered, then the connection closed.
Answer Refusal(int status, std::string text) {
  Answer a = Answer::Text(status, std::move(text));
  a.close = true;
  return a;
}

}  // namespace

struct Site::Impl {
  explicit Impl(SiteOptions o)
      : options(std::move(o)),
        runs([this](const std::string& screen, std::uint64_t run) { return Run(screen, run); },
             std::chrono::seconds(options.cache_seconds), std::chrono::seconds(5)) {
    AddRoutes();
  }

  // --- the screen runs -------------------------------------------------------

  Outcome Run(const std::string& screen, std::uint64_t run) {
    const frontends::ChildResult child =
        frontends::RunChild(options.lottery, frontends::ScreenArgs(options.screen_flags, screen), options.run_limit_s);
    results::Model m = frontends::ScreenRunModel(child, screen);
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
    o.saved_tickets = SavedTicketsSection(SavedTickets(m, options.screen_flags));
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
      return Answer::Text(200, api ? ApiJson(loading) : ScreenPage(loading, v.run, AsksTicket(ticket) ? &ticket : nullptr),
                          type);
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
      return Answer::Text(
          200, ScreenPage(o.model, v.run, &ticket, o.saved_tickets),
          type);
    const std::string cache = "public, max-age=" + std::to_string(v.max_age);
    return api ? Body(req, v.outcome, o.json, o.json_etag, type, cache)
               : Body(req, v.outcome, o.html, o.html_etag, type, cache);
  }

  // A screen's page or API answer: at once when its outcome is there, else
  // once its run finished or the wait ran out (then the loading state).
  void Screen(const Request& req, const std::string& screen, bool api, Respond respond,
              const std::function<void(std::chrono::milliseconds, std::function<void()>)>& later) {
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
    runs.Await(screen, v.run, [this, answer] { asio::post(ioc, [answer] { answer(true); }); });
  }

  // The menu with the latest draw and next jackpot of each screen whose run
  // is at hand.
  std::string Menu() const {
    std::map<std::string, std::string> notes;
    for (const auto& e : app::Menu())
      if (const auto o = runs.Peek(std::string(e.screen))) notes[std::string(e.screen)] = MenuNote(o->model);
    return MenuPage(notes);
  }

  void AddRoutes() {
    routes.push_back({"/", true, [this](const Request& req, std::string_view, Respond respond) {
                        // What the cached runs show, read afresh (no run is started for it).
                        auto menu = std::make_shared<const std::string>(Menu());
                        respond(Body(req, menu, *menu, Etag(*menu), "text/html; charset=utf-8", "no-cache"));
                      }});
    routes.push_back({"/healthz", true, [](const Request&, std::string_view, Respond respond) {
                        respond(Answer::Text(200, "ok\n"));
                      }});
    routes.push_back({"/favicon.ico", true, [this](const Request& req, std::string_view, Respond respond) {
                        respond(Body(req, nullptr, icon, icon_etag, "image/x-icon", "public, max-age=86400"));
                      }});
    routes.push_back({"/assets/", false, [](const Request& req, std::string_view, Respond respond) {
                        const Asset* a = FindAsset(req.path);
                        if (!a) return respond(NotFound(false));
                        respond(Body(req, nullptr, a->body, Etag(a->body), std::string(a->content_type),
                                     "public, max-age=3600"));
                      }});
    routes.push_back({"/api/results/", false,
                      [this](const Request& req, std::string_view rest, Respond respond) {
                        const auto screen = FindGame(rest);
                        if (!screen) return respond(NotFound(true));
                        Screen(req, *screen, true, std::move(respond), after);
                      }});
    // "/<Screen>" and "/<Screen>/<what>": the screen's own pages (screen_pages).
    routes.push_back({"/", false, [this](const Request& req, std::string_view rest, Respond respond) {
                        const std::size_t slash = rest.find('/');
                        const auto screen = FindGame(rest.substr(0, slash));
                        if (!screen) return respond(NotFound(false));
                        const std::string_view what =
                            slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
                        if (slash != std::string_view::npos && what.empty()) {
                          // "/Lotto/": the page is "/Lotto".
                          Answer a = Answer::Text(301, "");
                          a.cache = "public, max-age=3600";
                          std::string to = "/" + std::string(rest.substr(0, slash));
                          a.headers.emplace_back("Location",
                                                 EncodePath(to) + (req.query.empty() ? "" : "?" + req.query));
                          return respond(std::move(a));
                        }
                        const auto page = screen_pages.find(std::string(what));
                        if (page == screen_pages.end()) return respond(NotFound(false));
                        page->second(req, *screen, std::move(respond));
                      }});
    screen_pages[""] = [this](const Request& req, const std::string& screen, Respond respond) {
      Screen(req, screen, false, std::move(respond), after);
    };
    for (const auto& [what, view] : {std::pair{"history", ArchiveView::History}, {"stats", ArchiveView::Stats}})
      screen_pages[what] = [this, view](const Request& req, const std::string& screen, Respond respond) {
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
  static constexpr int kArchiveWaiting = 32;
  static constexpr int kArchiveWaitingPerAddress = 4;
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
      int& mine = archive_waiting_by[req.address];
      if (archive_waiting >= kArchiveWaiting || mine >= kArchiveWaitingPerAddress) {
        if (mine == 0) archive_waiting_by.erase(req.address);
        Answer busy = Answer::Text(503, PageTop("Busy \u00b7 Lottery results", "Busy") +
                                            "<section class=\"notice\"><p>Too many archive pages are being made; "
                                            "try again in a moment.</p></section>\n" + PageFoot(),
                                   "text/html; charset=utf-8");
        busy.headers.emplace_back("Retry-After", "2");
        return respond(std::move(busy));
      }
      ++mine;
      ++archive_waiting;
    }
    asio::post(archive_threads, [this, q, range, key_of, address = req.address, respond = std::move(respond), html] {
      std::size_t pages = 0;
      const ArchivePageAnswer a = ArchivePage(options.archive, q, &pages);
      {
        std::lock_guard lock(archive_mutex);
        --archive_waiting;
        if (--archive_waiting_by[address] == 0) archive_waiting_by.erase(address);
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

  // A decoded path written back for a Location header.
  static std::string EncodePath(std::string_view path) {
    std::string out;
    for (const char c : path) {
      const auto u = static_cast<unsigned char>(c);
      if (std::isalnum(u) || std::strchr("/-._~", c)) {
        out += c;
      } else {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%%%02X", u);
        out += buf;
      }
    }
    return out;
  }

  void Route(const Request& req, Respond respond) {
    for (const auto& r : routes) {
      if (r.exact ? req.path == r.prefix : req.path.rfind(r.prefix, 0) == 0)
        return r.handler(req, std::string_view(req.path).substr(r.prefix.size()), std::move(respond));
    }
    respond(NotFound(false));
  }

  struct RouteEntry {
    std::string prefix;
    bool exact;  // the whole path, else a prefix (the rest is passed on)
    Handler handler;
  };
  using ScreenPageHandler =
      std::function<void(const Request&, const std::string& screen, Respond respond)>;

  SiteOptions options;
  // The connections' count, which a connection's end (even in the loop's
  // destruction) lowers.
  std::mutex count_mutex;
  std::size_t connections = 0;
  std::unordered_map<std::string, std::size_t> per_address;
  std::size_t max_connections = kMaxConnections;
  int port = 0;
  int listen_fd = -1;
  // The first route that matches answers (AddRoutes). A page of its own
  // under a screen ("/<Screen>/history") is one more entry of
  // `screen_pages`: its handler gets the request, the screen's name and
  // `respond`, and answers through it at once or later.
  std::vector<RouteEntry> routes;
  // The pages under a screen ("" for "/<Screen>" itself), by the path's rest.
  std::map<std::string, ScreenPageHandler> screen_pages;
  // Set by the server: calls a function after a while, off the caller's thread.
  std::function<void(std::chrono::milliseconds, std::function<void()>)> after;
  const std::string icon = Icon();
  const std::string icon_etag = Etag(icon);
  // The loops before the runs (a run that finishes posts to one), after the
  // rest (their connections use it while they are destroyed). One loop per
  // thread: `ioc` has the listener and the timers, each of `workers` (and
  // `ioc`) a share of the connections, so no two threads contend for one
  // loop's lock.
  // `workers` before `ioc`: ioc's timers hold connections of the workers,
  // so ioc is destroyed first, while the workers are still there.
  std::vector<std::unique_ptr<asio::io_context>> workers;
  asio::io_context ioc{1};
  std::size_t next_loop = 0;  // the listener's round robin (on ioc's thread only)
  std::optional<tcp::acceptor> acceptor;
  Runs runs;
  struct KeptPage {
    Clock::time_point made;
    ArchivePageAnswer answer;
  };
  std::mutex archive_mutex;
  std::map<std::string, KeptPage> archive_pages;  // by view, screen and query as read
  std::map<std::string, std::size_t> history_pages;  // by screen and range: how many pages a history has
  int archive_waiting = 0;                         // asked for, not yet answered
  std::map<std::string, int> archive_waiting_by;   // the same by client address
  // Last: its threads are joined before anything they use goes.
  asio::thread_pool archive_threads{2};
};

namespace {

// One connection: reads a request's head, answers it, again until the
// client or a limit ends it.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(Site::Impl& site, asio::io_context& loop, tcp::socket socket, std::string address)
      : socket_executor_(loop.get_executor()),
        site_(site),
        stream_(std::move(socket)),
        exec_(socket_executor_),
        deadline_(exec_),
        address_(std::move(address)),
        buffer_(kMaxHead) {}

  ~Connection() {
    std::lock_guard lock(site_.count_mutex);
    --site_.connections;
    if (--site_.per_address[address_] == 0) site_.per_address.erase(address_);
  }

  void Start() { WaitForRequest(site_.options.head_time); }

 private:
  // Before a request's first byte: at most `idle`, then closed without a word.
  void WaitForRequest(std::chrono::steady_clock::duration idle) {
    if (buffer_.size() > 0) return ReadHead();  // a pipelined request is there
    stream_.expires_after(idle);
    stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec,
                                                                                 std::size_t n) {
      if (ec) return self->Close();
      self->buffer_.commit(n);
      self->ReadHead();
    });
  }

  void ReadHead() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(kMaxHead));
    // The head's deadline is a timer of its own: the stream's time-out would
    // close the socket before the 408 is written.
    stream_.expires_never();
    head_late_ = false;
    deadline_.expires_after(site_.options.head_time);
    deadline_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      self->head_late_ = true;
      beast::error_code ignored;
      self->stream_.socket().cancel(ignored);
    });
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              self->deadline_.cancel();
                              self->OnHead(ec);
                            });
  }

  void OnHead(beast::error_code ec) {
    if (head_late_) return Write(Refusal(408, "The request's head did not arrive in time.\n"));
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
      return Write(Refusal(431, "The request's head is too large.\n"));
    if (ec == http::error::end_of_stream || ec == asio::error::eof ||
        ec == asio::error::connection_reset || ec == asio::error::operation_aborted)
      return Close();
    if (ec) return Write(Refusal(400, "The request is malformed.\n"));

    const auto& req = parser_->get();
    version_ = req.version();
    keep_alive_ = req.keep_alive();
    if (version_ != 10 && version_ != 11)
      return Write(Refusal(505, "Only HTTP/1.0 and HTTP/1.1 are served here.\n"));
    // Framing a proxy in front could read otherwise than this server does.
    const std::size_t hosts = req.count(http::field::host);
    const std::size_t lengths = req.count(http::field::content_length);
    const bool chunked = req.count(http::field::transfer_encoding) > 0;
    const bool get = req.method() == http::verb::get || req.method() == http::verb::head;
    if (hosts > 1 || (version_ == 11 && hosts == 0) || lengths > 1 || (chunked && lengths > 0) ||
        (get && chunked))
      return Write(Refusal(400, "The request's framing is malformed.\n"));
    // A body is never read: the connection ends after the answer.
    const bool body = chunked || parser_->content_length().value_or(0) > 0;
    if (!get) {
      Answer a = Answer::Text(405, "Only GET and HEAD are served here.\n");
      a.headers.emplace_back("Allow", "GET, HEAD");
      a.close = body;
      return Write(std::move(a));
    }
    if (body) keep_alive_ = false, unread_ = true;

    const std::string_view target(req.target().data(), req.target().size());
    const std::size_t q = target.find('?');
    auto path = Decode(target.substr(0, q));
    if (!path || path->empty() || path->front() != '/') {
      Answer a = Answer::Text(400, "The request's path is malformed.\n");
      a.close = true;
      return Write(std::move(a));
    }
    Request r;
    r.path = std::move(*path);
    if (q != std::string_view::npos) r.query = std::string(target.substr(q + 1));
    const auto inm = req.find(http::field::if_none_match);
    if (inm != req.end()) r.if_none_match = std::string(inm->value());
    r.head = req.method() == http::verb::head;
    r.address = address_;
    head_ = r.head;
    // An answer may come from a run's thread: it is written on this strand.
    auto self = shared_from_this();
    site_.Route(r, [self](Answer a) {
      if (self->exec_.running_in_this_thread()) return self->Write(std::move(a));
      asio::post(self->exec_, [self, a = std::move(a)]() mutable { self->Write(std::move(a)); });
    });
  }

  void Write(Answer a) {
    ++served_;
    const bool close = a.close || !keep_alive_ || served_ >= kMaxRequestsPerConnection;
    std::string& h = out_head_;
    h.clear();
    h += version_ == 10 ? "HTTP/1.0 " : "HTTP/1.1 ";
    h += std::to_string(a.status);
    h += ' ';
    h += Reason(a.status);
    h += "\r\n";
    answer_ = std::move(a);
    const Answer& ans = answer_;
    const std::string_view body = ans.Body();
    if (ans.status != 304) {
      if (!ans.content_type.empty()) h += "Content-Type: " + ans.content_type + "\r\n";
      h += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    h += "Cache-Control: " + ans.cache + "\r\n";
    if (!ans.etag.empty()) h += "ETag: " + ans.etag + "\r\n";
    for (const auto& [name, value] : ans.headers) h += name + ": " + value + "\r\n";
    h += kSecurityHeaders;
    if (close)
      h += "Connection: close\r\n";
    else if (version_ == 10)
      h += "Connection: keep-alive\r\n";
    h += "\r\n";
    const bool with_body = !head_ && answer_.status != 304;
    std::array<asio::const_buffer, 2> bufs{asio::buffer(out_head_),
                                           with_body ? asio::buffer(body.data(), body.size())
                                                     : asio::const_buffer()};
    stream_.expires_after(kWriteTime);
    // Bytes of the client's may still be unread: read away before closing.
    const bool refused = answer_.close || unread_;
    asio::async_write(stream_, bufs,
                      [self = shared_from_this(), close, refused](beast::error_code ec, std::size_t) {
                        self->answer_ = Answer();
                        if (ec) return self->Close();
                        if (refused) return self->Linger();
                        if (close) return self->Close();
                        self->head_ = false;
                        self->WaitForRequest(kIdleTime);
                      });
  }

  // After a refusal: what the client still sends is read away for a moment,
  // so that closing does not reset the connection before it read the answer.
  void Linger() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    if (drained_ == 0) stream_.expires_after(kLingerTime);
    buffer_.consume(buffer_.size());
    stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec,
                                                                                 std::size_t n) {
      self->drained_ += n;
      if (ec || self->drained_ > kLingerBytes) return self->Close();
      self->buffer_.commit(n);
      self->Linger();
    });
  }

  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  asio::io_context::executor_type socket_executor_;
  Site::Impl& site_;
  beast::tcp_stream stream_;
  asio::io_context::executor_type exec_;  // the loop of this connection (one thread)
  asio::steady_timer deadline_;  // for the request's head
  bool head_late_ = false;
  std::string address_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
  unsigned version_ = 11;
  bool keep_alive_ = true;
  bool head_ = false;
  bool unread_ = false;  // a request's body was not read
  std::size_t served_ = 0;
  std::size_t drained_ = 0;
  std::string out_head_;
  Answer answer_;  // the one being written (its body is in it)
};

void Accept(Site::Impl& site) {
  const std::size_t loops = site.workers.size() + 1;
  const std::size_t k = site.next_loop++ % loops;
  asio::io_context& loop = k == 0 ? site.ioc : *site.workers[k - 1];
  site.acceptor->async_accept(loop, [&site, &loop](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted || !site.acceptor->is_open()) return;
    if (ec) {
      // Out of files or memory for a moment: try again shortly, without spinning.
      auto timer = std::make_shared<asio::steady_timer>(site.ioc, std::chrono::milliseconds(50));
      timer->async_wait([&site, timer](beast::error_code) {
        if (site.acceptor->is_open()) Accept(site);
      });
      return;
    }
    beast::error_code addr_ec;
    const auto remote = socket.remote_endpoint(addr_ec);
    std::string address = addr_ec ? std::string() : remote.address().to_string();
    bool admitted = false;
    {
      std::lock_guard lock(site.count_mutex);
      auto& mine = site.per_address[address];
      if (site.connections < site.max_connections && mine < kMaxPerAddress) {
        ++site.connections;
        ++mine;
        admitted = true;
      } else if (mine == 0) {
        site.per_address.erase(address);
      }
    }
    if (admitted) {
      socket.set_option(tcp::no_delay(true), addr_ec);
      std::make_shared<Connection>(site, loop, std::move(socket), std::move(address))->Start();
    } else {
      // Over a limit: closed at once, never queued in front of the others.
      socket.close(addr_ec);
    }
    Accept(site);
  });
}

}  // namespace

Site::Site(SiteOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  std::size_t n = impl_->options.threads;
  if (n == 0) n = std::max(1u, std::thread::hardware_concurrency());
  for (std::size_t i = 1; i < n; ++i) impl_->workers.push_back(std::make_unique<asio::io_context>(1));
  impl_->after = [impl = impl_.get()](std::chrono::milliseconds wait, std::function<void()> fn) {
    auto timer = std::make_shared<asio::steady_timer>(impl->ioc, wait);
    timer->async_wait([timer, fn = std::move(fn)](beast::error_code) { fn(); });
  };
}

Site::~Site() = default;

bool Site::Bind(std::string& error) {
  const auto& o = impl_->options;
  const std::string where = (o.host.find(':') != std::string::npos ? "[" + o.host + "]" : o.host) +
                            ":" + std::to_string(o.port);
  if (o.port < 0 || o.port > 65535) {
    error = "cannot listen on " + where + ": the port is out of range (0 to 65535)";
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int rc = ::getaddrinfo(o.host.c_str(), std::to_string(o.port).c_str(), &hints, &found);
      rc != 0) {
    error = "cannot listen on " + where + ": " + ::gai_strerror(rc);
    return false;
  }
  std::string reason = "no address";
  int fd = -1;
  for (addrinfo* a = found; a; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      reason = std::strerror(errno);
      continue;
    }
    // SO_REUSEADDR only lets a restart bind over connections still closing;
    // a port another socket listens on stays refused (no SO_REUSEPORT).
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (a->ai_family == AF_INET6) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
      sockaddr_storage bound{};
      socklen_t len = sizeof bound;
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
      impl_->port = bound.ss_family == AF_INET6
                        ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                        : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
      try {
        impl_->acceptor.emplace(impl_->ioc);
        impl_->acceptor->assign(a->ai_family == AF_INET6 ? tcp::v6() : tcp::v4(), fd);
      } catch (const std::exception& e) {
        ::freeaddrinfo(found);
        error = "cannot listen on " + where + ": " + e.what();
        return false;
      }
      ::freeaddrinfo(found);
      impl_->listen_fd = fd;
      // A socket for each connection, and a few for everything else.
      rlimit files{};
      if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        impl_->max_connections =
            std::min<std::size_t>(kMaxConnections, files.rlim_cur > 128 ? files.rlim_cur - 64 : 64);
      return true;
    }
    reason = std::strerror(errno);
    ::close(fd);
    fd = -1;
  }
  ::freeaddrinfo(found);
  error = "cannot listen on " + where + ": " + reason;
  return false;
}

int Site::port() const { return impl_->port; }

void Site::Serve() {
  Accept(*impl_);
  std::vector<std::thread> pool;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> busy;
  for (auto& w : impl_->workers) {
    busy.push_back(asio::make_work_guard(*w));
    pool.emplace_back([&loop = *w] { loop.run(); });
  }
  impl_->ioc.run();
  for (auto& w : impl_->workers) w->stop();
  for (auto& t : pool) t.join();
}

void Site::Stop() {
  asio::post(impl_->ioc, [impl = impl_.get()] {
    beast::error_code ignored;
    if (impl->acceptor) impl->acceptor->close(ignored);
    impl->ioc.stop();
  });
}

}  // namespace web
