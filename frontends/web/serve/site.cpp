/*
 * Answers GET and HEAD requests for the site. httplib accepts a connection and hands it to a
 * ThreadPerConnection thread, where BoundedServer reads one request head at a time with ReadHead()
 * and replays it to httplib through a HeadStream. httplib then calls Impl::Route(), which answers
 * every request itself. Game screens go through Runs, which calls back into Impl::Run() to start
 * the child program and render its results as both JSON and HTML. Bind() has to succeed before
 * Serve(); Stop() closes the listening socket, and the connection loops take that as their signal
 * to end.
 */
#include "frontends/web/serve/site.h"

#include <httplib.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include "app/navigation.h"
#include "frontends/child_run.h"
#include "frontends/web/serve/assets.h"
#include "frontends/web/serve/pages.h"
#include "frontends/web/serve/runs.h"
#include "results/model.h"

namespace web {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxHead = 16 * 1024;         // request line and headers
constexpr auto kHeadTime = std::chrono::seconds(10);  // to send them whole
constexpr auto kIdleTime = std::chrono::seconds(5);   // between requests of a connection
constexpr auto kWriteTime = std::chrono::seconds(10); // to take one response
constexpr std::size_t kMaxRequestsPerConnection = 1000;
constexpr std::size_t kMaxConnections = 4096;

// base-uri, form-action and frame-ancestors do not fall back to default-src, so each is named.
// Under 'self' browsers refuse inline scripts and styles, so pages have to load theirs from the
// asset paths.
constexpr const char* kPolicy =
    "default-src 'self'; base-uri 'self'; form-action 'self'; frame-ancestors 'self'";

// The 64-bit FNV-1a hash of the body as 16 hex digits, inside the double quotes an entity tag
// needs. Equal bodies get equal tags, even after a restart.
std::string Etag(std::string_view body) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : body) {
    // Without the cast a byte of 0x80 or more could sign-extend and flip the upper bits of the
    // hash.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  char buf[24];
  std::snprintf(buf, sizeof buf, "\"%016llx\"", static_cast<unsigned long long>(h));
  return buf;
}

// A timeout for poll(), kept within 0 to 60000: a negative one would wait forever. Fractions are
// dropped, so 2.7 ms left gives 2, and a caller may wake just before its deadline.
int MsUntil(Clock::time_point t) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
  return ms <= 0 ? 0 : static_cast<int>(std::min<long long>(ms, 60'000));
}

// One request's head, already read, then the socket for the response.
class HeadStream : public httplib::Stream {
 public:
  HeadStream(int sock, std::string head) : sock_(sock), head_(std::move(head)) {}

  bool is_readable() const override { return pos_ < head_.size(); }
  bool is_writable() const override { return true; }
  // Hands out the stored head and then returns 0, the end of the stream. Nothing is read from the
  // socket here, so httplib cannot run into the next request's bytes.
  ssize_t read(char* ptr, size_t size) override {
    const std::size_t n = std::min(size, head_.size() - pos_);
    std::copy_n(head_.data() + pos_, n, ptr);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }
  // Sends everything or returns -1. A partial send moves `sent` on and polls again with whatever
  // time is left.
  ssize_t write(const char* ptr, size_t size) override {
    std::size_t sent = 0;
    while (sent < size) {
      pollfd p{sock_, POLLOUT, 0};
      const int ready = ::poll(&p, 1, MsUntil(deadline_));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return -1;
      // With MSG_NOSIGNAL a client that has gone gives an error here; a SIGPIPE would by default
      // end the whole process.
      const ssize_t n = ::send(sock_, ptr + sent, size - sent, MSG_NOSIGNAL);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return -1;
      sent += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip.clear();
    port = 0;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip.clear();
    port = 0;
  }
  socket_t socket() const override { return sock_; }

 private:
  int sock_;
  std::string head_;
  std::size_t pos_ = 0;
  // One deadline for all writes of a response, counted from the stream's construction. Once it has
  // passed, a write goes on only while the socket has room at once.
  Clock::time_point deadline_ = Clock::now() + kWriteTime;
};

// Closed also covers a socket error, a stopping server and a connection that stayed silent; it
// gets no answer. TimedOut means that part of a head had arrived, so the client is told.
enum class HeadRead { Ok, Closed, TimedOut, TooLarge };

// Reads until the blank line that ends a request's head, into `head`; what
// came after it stays in `pending` (a pipelined request).
// Gives up (Closed) soon after `running` turns false.
HeadRead ReadHead(int sock, std::string& pending, std::string& head, Clock::duration first_byte,
                  const std::function<bool()>& running) {
  const auto start = Clock::now();
  // Bytes left over from the previous read are the start of a head, so its time is already
  // running.
  auto deadline = start + (pending.empty() ? first_byte : kHeadTime);
  bool started = !pending.empty();
  char buf[4096];
  while (true) {
    if (const auto end = pending.find("\r\n\r\n"); end != std::string::npos) {
      // The four bytes of the blank line count too: with `end` at 16380 the head is exactly 16384
      // bytes and passes, one byte more is refused.
      if (end + 4 > kMaxHead) return HeadRead::TooLarge;
      head = pending.substr(0, end + 4);
      pending.erase(0, end + 4);
      return HeadRead::Ok;
    }
    // No blank line yet: this bounds what an endless head can make `pending` hold, to the limit
    // plus one buffer.
    if (pending.size() > kMaxHead) return HeadRead::TooLarge;
    pollfd p{sock, POLLIN, 0};
    // Waits in slices of at most 250 ms, so that `running` is asked again soon even on a silent
    // connection.
    const int ready = ::poll(&p, 1, std::min(MsUntil(deadline), 250));
    if (!running()) return HeadRead::Closed;
    if (ready < 0 && errno == EINTR) continue;
    // Only the slice ran out, not the deadline.
    if (ready == 0 && Clock::now() < deadline) continue;
    if (ready == 0) return started ? HeadRead::TimedOut : HeadRead::Closed;
    if (ready < 0) return HeadRead::Closed;
    const ssize_t n = ::recv(sock, buf, sizeof buf, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return HeadRead::Closed;
    // The first byte swaps the idle wait for the head's own limit. This happens once, so sending a
    // byte now and then does not extend it.
    if (!started) {
      started = true;
      deadline = Clock::now() + kHeadTime;
    }
    pending.append(buf, static_cast<std::size_t>(n));
  }
}

// A request with a body: its bytes are not read, so the connection ends
// after the answer.
bool HasBody(std::string_view head) {
  // Header names ignore case, hence the lowered copy. The leading "\n" ties a name to the start of
  // its line, so "X-Content-Length:" does not match. A zero length spelled another way, such as
  // "00", counts as a body and merely ends the connection early.
  std::string lower(head);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("\ntransfer-encoding:") != std::string::npos ||
         (lower.find("\ncontent-length:") != std::string::npos &&
          lower.find("\ncontent-length: 0\r") == std::string::npos &&
          lower.find("\ncontent-length:0\r") == std::string::npos);
}

// An answer to a request that is not read: sent, then what the client still
// sends is read away for a moment, so that closing does not reset the
// connection before the client has read the answer.
void RefuseAndClose(int sock, std::string_view text) {
  // The result is ignored because the connection ends whether or not the answer went out.
  [[maybe_unused]] const ssize_t n = ::send(sock, text.data(), text.size(), MSG_NOSIGNAL);
  ::shutdown(sock, SHUT_WR);
  // The second covers the whole drain, not each read; the byte limit in the loop ends it sooner
  // for a client that sends fast.
  const auto until = Clock::now() + std::chrono::seconds(1);
  char buf[4096];
  for (std::size_t drained = 0; drained < 256 * 1024;) {
    pollfd p{sock, POLLIN, 0};
    if (::poll(&p, 1, MsUntil(until)) <= 0) break;
    const ssize_t got = ::recv(sock, buf, sizeof buf, 0);
    if (got <= 0) break;
    drained += static_cast<std::size_t>(got);
  }
}

// httplib's server with its connection loop replaced by one that bounds the
// request head in size and time (see the header).
class BoundedServer : public httplib::Server {
 public:
  // Lets Site::Bind() reach httplib's protected socket.
  int listen_socket() const { return svr_sock_; }

 private:
  // stop() closes the listening socket at once; is_running() stays true
  // until every connection ended.
  bool listening() const { return svr_sock_ != INVALID_SOCKET; }

  // Runs one connection from its first request to its close, and owns `sock` throughout. `pending`
  // lives outside the loop because it carries pipelined bytes from one request to the next.
  bool process_and_close_socket(socket_t sock) override {
    std::string pending, head;
    // Checked between requests: after Stop() the answer under way is finished and no further
    // request is read.
    for (std::size_t count = 0; count < kMaxRequestsPerConnection && listening(); ++count) {
      const HeadRead got = ReadHead(sock, pending, head, count == 0 ? kHeadTime : kIdleTime,
                                    [this] { return listening(); });
      if (got == HeadRead::TooLarge) {
        RefuseAndClose(sock,
                "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\n"
                "Content-Length: 0\r\n\r\n");
        break;
      }
      if (got == HeadRead::TimedOut) {
        RefuseAndClose(sock, "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
        break;
      }
      if (got != HeadRead::Ok) break;
      // Has to be known before the answer is written, since httplib then adds "Connection: close".
      // The 1000th request (count 999) is the last one.
      const bool last = count + 1 == kMaxRequestsPerConnection || HasBody(head);
      // `head` may be moved from, as ReadHead() assigns it anew before it returns Ok.
      HeadStream stream(sock, std::move(head));
      bool closed = false;
      // httplib sets `closed` when the client asked for the connection to end.
      if (!process_request(stream, last, closed, nullptr) || closed || last) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return true;
  }
};

// A thread for each connection, at most kMaxConnections at once (the accept
// loop waits for one to end beyond that).
class ThreadPerConnection : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override {
    {
      // The connection is counted before its thread exists, so shutdown() cannot see 0 while one
      // is still starting.
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return live_ < kMaxConnections; });
      ++live_;
    }
    try {
      std::thread([this, fn = std::move(fn)] {
        fn();
        // Notified with the lock held: once shutdown() has seen 0 the queue may be destroyed, and
        // `changed_` must not be touched after that.
        std::lock_guard lock(mutex_);
        --live_;
        changed_.notify_all();
      }).detach();
    } catch (const std::system_error&) {
      {
        std::lock_guard lock(mutex_);
        --live_;
      }
      fn();  // no thread to be had: serve it here
    }
  }
  // The threads are detached and cannot be joined, so the count is what tells that none still uses
  // the server.
  void shutdown() override {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return live_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t live_ = 0;
};

// The `run` parameter, or nothing when it is absent or not a plain number. At most 18 digits are
// taken, which fit 64 bits, so stoull() cannot overflow and throw.
std::optional<std::uint64_t> RunNumber(const httplib::Request& req) {
  if (!req.has_param("run")) return std::nullopt;
  const std::string v = req.get_param_value("run");
  if (v.empty() || v.size() > 18 || !std::all_of(v.begin(), v.end(), ::isdigit)) return std::nullopt;
  return std::stoull(v);
}

// If-None-Match: "*" or a list of tags, weak ones (W/"...") compared alike.
bool Matches(std::string_view header, std::string_view etag) {
  // For example, W/"1", "2" against "2": the first entry loses its W/ and differs, the second
  // loses its space and matches. An empty header matches nothing, so the full body is sent.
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

}  // namespace

// `runs` keeps a callback to this object, so an Impl must stay at its address; Site holds it by
// pointer.
struct Site::Impl {
  explicit Impl(SiteOptions o)
      : options(std::move(o)),
        runs([this](const std::string& screen, std::uint64_t run) { return Run(screen, run); },
             std::chrono::seconds(options.cache_seconds),
             std::chrono::seconds(10)) {}

  // Runs one screen in a child process and turns whatever comes back into an Outcome, a failed run
  // included.
  Outcome Run(const std::string& screen, std::uint64_t run) {
    std::vector<std::string> args = {"--headless", "--json", "--quiet", "--screen", screen};
    args.insert(args.end(), options.screen_flags.begin(), options.screen_flags.end());
    const frontends::ChildResult child =
        frontends::RunChild(options.lottery, args, options.run_limit_s);
    results::Model m = results::FromJson(frontends::ChildResults(child, screen));
    m.screen = screen;
    // Filled in first, because the failure texts below quote the game's name.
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
    std::cerr << "lottery: " << screen << ": run " << run << " " << results::Name(m.status);
    if (m.failure) std::cerr << " (" << m.failure->reason << ")";
    char took[32];
    std::snprintf(took, sizeof took, "%.2f", child.seconds);
    std::cerr << ", " << took << " s\n";
    Outcome o;
    // Both forms come from the same model, so page and API agree on a run. The tags are computed
    // here once, not for each request.
    o.json = ApiJson(m);
    o.json_etag = Etag(o.json);
    o.html = ScreenPage(m, run);
    o.html_etag = Etag(o.html);
    o.failed = m.status == results::Status::Failed;
    return o;
  }

  // The headers are set before the tag is compared, so that a 304 carries them too and the
  // client's copy gets a fresh lifetime.
  static void Body(const httplib::Request& req, httplib::Response& res, const std::string& body,
                   const std::string& etag, const char* type, const std::string& cache) {
    res.set_header("Cache-Control", cache);
    res.set_header("ETag", etag);
    if (Matches(req.get_header_value("If-None-Match"), etag)) {
      res.status = 304;
      return;
    }
    res.status = 200;
    res.set_content(body, type);
  }

  // Answers with the run's outcome, or with a loading state when none is there within the wait, by
  // default 1 s for a page and 10 s for the API.
  void Screen(const httplib::Request& req, httplib::Response& res, const std::string& screen,
              bool api) {
    const Runs::View v =
        runs.Get(screen, api ? options.api_wait : options.page_wait, RunNumber(req));
    const char* type = api ? "application/json" : "text/html; charset=utf-8";
    if (!v.outcome) {
      results::Model loading;
      loading.screen = screen;
      loading.game = std::string(app::Caption(screen));
      // A stored loading answer would hide the results once they are there.
      res.set_header("Cache-Control", "no-store");
      res.set_content(api ? ApiJson(loading) : ScreenPage(loading, v.run), type);
      return;
    }
    if (!api && TicketAsked(req, res, *v.outcome, v.run)) return;
    const std::string cache = "public, max-age=" + std::to_string(v.max_age);
    if (api)
      Body(req, res, v.outcome->json, v.outcome->json_etag, type, cache);
    else
      Body(req, res, v.outcome->html, v.outcome->html_etag, type, cache);
  }

  // A ticket checked on the page: rendered for this request alone from the
  // run's model, never cached, kept or logged.
  static bool TicketAsked(const httplib::Request& req, httplib::Response& res, const Outcome& outcome,
                          std::uint64_t run) {
    // Returns false before touching `res`, so Screen() can go on to the ordinary page.
    Query query;
    for (const auto& [key, value] : req.params) query.emplace(key, value);
    if (!AsksTicket(query)) return false;
    res.set_header("Cache-Control", "no-store");
    res.status = 200;
    // The model is read back from the JSON that Run() stored, so FromJson() has to be able to read
    // what ApiJson() writes.
    res.set_content(ScreenPage(results::FromJson(nlohmann::ordered_json::parse(outcome.json)), run, &query),
                    "text/html; charset=utf-8");
    return true;
  }

  // Every path returns Handled, so httplib's own routing is not reached. Fixed paths and assets
  // are tried before game names and win over a game of the same name.
  httplib::Server::HandlerResponse Route(const httplib::Request& req, httplib::Response& res) {
    if (req.method != "GET" && req.method != "HEAD") {
      res.status = 405;
      res.set_header("Allow", "GET, HEAD");
      res.set_content("Only GET and HEAD are served here.\n", "text/plain; charset=utf-8");
      return httplib::Server::HandlerResponse::Handled;
    }
    const std::string& path = req.path;
    if (path == "/") {
      Body(req, res, menu, menu_etag, "text/html; charset=utf-8", "public, max-age=300");
    } else if (path == "/healthz") {
      // Starts no run, so it tells only that the server answers.
      res.set_header("Cache-Control", "no-store");
      res.set_content("ok\n", "text/plain; charset=utf-8");
    } else if (const Asset* a = FindAsset(path)) {
      // The temporary content type lives until Body() returns; Body() must not keep the pointer.
      Body(req, res, std::string(a->body), Etag(a->body), std::string(a->content_type).c_str(),
           "public, max-age=3600");
    } else if (constexpr std::string_view api = "/api/results/"; path.rfind(api, 0) == 0) {
      // "/api/results/Pick3" looks up "Pick3".
      if (const auto screen = FindGame(std::string_view(path).substr(api.size())))
        Screen(req, res, *screen, true);
      else
        NotFound(res, true);
    } else if (const auto screen = path.find('/', 1) == std::string::npos
                                       ? FindGame(std::string_view(path).substr(1))
                                       : std::nullopt) {
      // Only a path of a single segment gets here: "/Pick3" can name a game, "/Pick3/x" is a 404.
      Screen(req, res, *screen, false);
    } else {
      NotFound(res, false);
    }
    return httplib::Server::HandlerResponse::Handled;
  }

  void NotFound(httplib::Response& res, bool api) {
    res.status = 404;
    res.set_header("Cache-Control", "no-store");
    if (api)
      res.set_content("{\"error\":\"no such screen\"}\n", "application/json");
    else
      res.set_content(NotFoundPage(), "text/html; charset=utf-8");
  }

  // The order matters: `runs` is built from `options`, and `menu_etag` from `menu`.
  SiteOptions options;
  Runs runs;
  BoundedServer server;
  const std::string menu = MenuPage();
  const std::string menu_etag = Etag(menu);
  int port = 0;
};

Site::Site(SiteOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  auto& s = impl_->server;
  // httplib takes ownership of the queue and deletes it when listening ends.
  s.new_task_queue = [] { return new ThreadPerConnection; };
  // Added to the answers httplib writes; the fixed texts of RefuseAndClose() go out without them.
  s.set_default_headers({{"Content-Security-Policy", kPolicy},
                         {"X-Content-Type-Options", "nosniff"},
                         {"Referrer-Policy", "no-referrer"}});
  s.set_payload_max_length(0);
  s.set_tcp_nodelay(true);
  // BoundedServer's loop does the counting and timing itself; these two keep the Keep-Alive header
  // httplib sends in step with it.
  s.set_keep_alive_max_count(kMaxRequestsPerConnection);
  s.set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(kIdleTime).count());
  s.set_pre_routing_handler(
      [this](const httplib::Request& req, httplib::Response& res) { return impl_->Route(req, res); });
  // Catches what Route() throws; the client gets a fixed text without the exception's message.
  s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content("The server could not answer this request.\n", "text/plain; charset=utf-8");
  });
}

// Defined here because unique_ptr needs the complete Impl to delete it.
Site::~Site() = default;

// Impl's port stays 0 until binding has worked, so 0 also marks failure below; a negative result
// from httplib is turned into 0 for that.
bool Site::Bind(std::string& error) {
  auto& s = impl_->server;
  if (impl_->options.port == 0) {
    impl_->port = s.bind_to_any_port(impl_->options.host);
    if (impl_->port <= 0) impl_->port = 0;
  } else if (s.bind_to_port(impl_->options.host, impl_->options.port)) {
    impl_->port = impl_->options.port;
  }
  if (impl_->port == 0) {
    error = "cannot listen on " + impl_->options.host + ":" + std::to_string(impl_->options.port);
    return false;
  }
  // httplib listens with a backlog of 5: a burst of clients would wait for
  // SYN retries. Listening again only changes the backlog.
  ::listen(s.listen_socket(), SOMAXCONN);
  return true;
}

// The port actually bound, also when the options asked for any free one; 0 before Bind() succeeds.
int Site::port() const { return impl_->port; }

// Blocks, and returns only after the task queue's shutdown() has seen every connection end.
void Site::Serve() { impl_->server.listen_after_bind(); }

// Idle connections notice within about 250 ms, at ReadHead()'s next check.
void Site::Stop() { impl_->server.stop(); }

}  // namespace web
