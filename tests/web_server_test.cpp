// The web server's connection handling against clients and upstreams that
// misbehave: framing, limits per client address, head deadlines, stops and
// deaths, failures and ports. Raw sockets on loopback; 127.0.0.2 stands for
// a second client address.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <future>
#include <thread>

#include "app/child_run.h"
#include "tests/support/raw_server.h"
#include "tests/support/screen_run.h"
#include "tests/support/web_serve.h"
#include "web/runs.h"

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;
using testing_support::CountRequests;
using testing_support::LoopbackSite;
using testing_support::RawServer;
using testing_support::ServeProcess;
using testing_support::ServeSamplePages;

// A connected socket from `from` (an address of 127.0.0.0/8), -1 when it
// cannot connect.
int Connect(int port, const char* from = "127.0.0.1") {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, from, &local.sin_addr);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  return fd;
}

struct Reply {
  std::string bytes;
  bool closed = false;  // the server ended the connection
};

// Reads until the server closes or `limit` passes.
Reply ReadAll(int fd, std::chrono::milliseconds limit) {
  Reply r;
  const auto until = std::chrono::steady_clock::now() + limit;
  char buf[65536];
  while (true) {
    const auto left = std::max(
        0ms, std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()));
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) {
      r.closed = true;
      break;
    }
    r.bytes.append(buf, static_cast<std::size_t>(n));
  }
  return r;
}

Reply Exchange(int port, const std::string& bytes, std::chrono::milliseconds limit = 5s) {
  const int fd = Connect(port);
  if (fd < 0) return {};
  ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  Reply r = ReadAll(fd, limit);
  ::close(fd);
  return r;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void ExpectSecurityHeaders(const std::string& reply, const std::string& what) {
  EXPECT_THAT(reply, HasSubstr("\r\nContent-Security-Policy: default-src 'self'")) << what;
  EXPECT_THAT(reply, HasSubstr("\r\nX-Content-Type-Options: nosniff\r\n")) << what;
}

struct Served {
  explicit Served(std::vector<std::string> args = {}) {
    ServeSamplePages(site);
    args.insert(args.end(), {"--florida-base", site.base(), "--illinois-base", site.base(), "--http-timeout", "10"});
    server = std::make_unique<ServeProcess>(args);
  }
  int port() const { return server->port(); }
  LoopbackSite site;
  std::unique_ptr<ServeProcess> server;
};

// The runs behind the pages: a failure is served only until the retry
// interval after its run started (then the next request runs again, once
// for everyone asking); Await calls back when a run ends; Peek reads what
// is cached without starting a run.
TEST(WebRunsRetry, AFailureIsRetriedOncePerIntervalAndPeekStartsNothing) {
  std::atomic<int> runs{0};
  web::Runs r(
      [&](const std::string& s, std::uint64_t id) {
        ++runs;
        web::Outcome o;
        o.json = s + " " + std::to_string(id);
        o.failed = true;
        return o;
      },
      60s, 2s);
  EXPECT_EQ(r.Peek("Lotto"), nullptr);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(r.Get("Lotto", 10s).outcome->json, "Lotto 1");
  EXPECT_EQ(r.Get("Lotto", 10s).outcome->json, "Lotto 1");  // within the interval
  EXPECT_EQ(r.Get("Lotto", 10s).max_age, 0);                // never cached by others
  std::this_thread::sleep_for(2100ms);
  const auto again = r.Get("Lotto", 0ms);  // started now, not waited for
  std::promise<void> ended;
  r.Await("Lotto", again.run, [&] { ended.set_value(); });
  ASSERT_EQ(ended.get_future().wait_for(10s), std::future_status::ready);
  EXPECT_EQ(r.Get("Lotto", 0ms, again.run).outcome->json, "Lotto 2");
  EXPECT_EQ(r.Peek("Lotto")->json, "Lotto 2");
  EXPECT_EQ(runs, 2);
}

// Framing that a proxy in front could read otherwise than this server: each
// a 400 and the connection closed, the request behind it never answered.
TEST(WebServerFraming, ConflictingOrMalformedFramingIsA400AndTheConnectionCloses) {
  Served s;
  ASSERT_FALSE(s.server->base().empty());
  const std::string next = "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n";
  const std::pair<const char*, std::string> cases[] = {
      {"two Content-Length", "GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n"},
      {"Content-Length with a space before the colon",
       "GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length : 5\r\n\r\n"},
      {"Content-Length not a number", "GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: 5x\r\n\r\n"},
      {"Transfer-Encoding on a GET", "GET /healthz HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
      {"Transfer-Encoding on a HEAD",
       "HEAD /healthz HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
      {"Transfer-Encoding and Content-Length",
       "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n"},
      {"no Host on HTTP/1.1", "GET /healthz HTTP/1.1\r\n\r\n"},
      {"two Host", "GET /healthz HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n"},
      {"a broken request line", "GET /healthz HTTP/1.1 extra\r\nHost: x\r\n\r\n"},
      {"bytes that are no request", std::string("\x01\x02 hello\r\n\r\n", 12)},
      {"a broken escape in the path", "GET /Lot%zzto HTTP/1.1\r\nHost: x\r\n\r\n"},
  };
  for (const auto& [what, request] : cases) {
    const Reply r = Exchange(s.port(), request + next);
    EXPECT_EQ(r.bytes.rfind("HTTP/1.1 400 ", 0), 0u) << what << ": " << r.bytes;
    EXPECT_EQ(Count(r.bytes, "HTTP/1.1 "), 1) << what << ": the request behind it was answered";
    EXPECT_TRUE(r.closed) << what;
    EXPECT_THAT(r.bytes, HasSubstr("\r\nConnection: close\r\n")) << what;
    ExpectSecurityHeaders(r.bytes, what);
  }
  EXPECT_EQ(CountRequests(s.site, "/"), 0);
  // A GET with a body: answered, the body never read as a request of its
  // own, the connection closed.
  const std::string smuggled = "GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n";
  const Reply body = Exchange(s.port(), "GET /healthz HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                                            std::to_string(smuggled.size()) + "\r\n\r\n" + smuggled);
  EXPECT_EQ(body.bytes.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << body.bytes;
  EXPECT_EQ(Count(body.bytes, "HTTP/1.1 "), 1) << body.bytes;
  EXPECT_TRUE(body.closed);
  // The same connection goes on after a request framed right.
  const Reply two = Exchange(s.port(), next + "GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(Count(two.bytes, "HTTP/1.1 200 OK"), 2) << two.bytes;
}

// Every answer there is, the refusals included, carries the security
// headers; methods other than GET and HEAD, in any spelling, are a 405.
TEST(WebServerFraming, EveryAnswerCarriesTheSecurityHeaders) {
  Served s;
  ASSERT_FALSE(s.server->base().empty());
  struct Case {
    const char* what;
    std::string request;
    const char* status;
  };
  const Case cases[] = {
      {"the menu", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", "200"},
      {"a page", "GET /Lotto HTTP/1.1\r\nHost: x\r\n\r\n", "200"},
      {"a 404", "GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n", "404"},
      {"PROPFIND", "PROPFIND / HTTP/1.1\r\nHost: x\r\n\r\n", "405"},
      {"a lower-case get", "get / HTTP/1.1\r\nHost: x\r\n\r\n", "405"},
      {"POST with a body", "POST /Lotto HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc", "405"},
      {"a 431", "GET / HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(20'000, 'a') + "\r\n\r\n", "431"},
      {"HTTP/2.0 in plain text", "GET / HTTP/2.0\r\nHost: x\r\n\r\n", "400"},
      {"a trailing slash", "GET /Lotto/?run=3 HTTP/1.1\r\nHost: x\r\n\r\n", "301"},
      {"the icon", "GET /favicon.ico HTTP/1.1\r\nHost: x\r\n\r\n", "200"},
  };
  for (const auto& c : cases) {
    const Reply r = Exchange(s.port(), c.request + "\r\n", 2s);
    EXPECT_EQ(r.bytes.rfind(std::string("HTTP/1.1 ") + c.status + " ", 0), 0u) << c.what << ": " << r.bytes;
    ExpectSecurityHeaders(r.bytes, c.what);
  }
  const Reply redirect = Exchange(s.port(), "GET /Lotto/?run=3 HTTP/1.1\r\nHost: x\r\n\r\n", 2s);
  EXPECT_THAT(redirect.bytes, HasSubstr("\r\nLocation: /Lotto?run=3\r\n"));
  const Reply icon = Exchange(s.port(), "GET /favicon.ico HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_THAT(icon.bytes, HasSubstr("\r\nContent-Type: image/x-icon\r\n"));
  EXPECT_NE(icon.bytes.find(std::string("\r\n\r\n\0\0\1\0\1\0", 10)), std::string::npos);  // an ICO
  const Reply not_allowed = Exchange(s.port(), "PROPFIND / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_THAT(not_allowed.bytes, HasSubstr("\r\nAllow: GET, HEAD\r\n"));
}

// A Range header is ignored: the whole page, 200, its own validators.
TEST(WebServerFraming, RangeNeverYieldsAPartialAnswer) {
  Served s({"--cache-seconds", "60"});
  ASSERT_FALSE(s.server->base().empty());
  const Reply whole = Exchange(s.port(), "GET /Lotto HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  ASSERT_EQ(whole.bytes.rfind("HTTP/1.1 200 ", 0), 0u) << whole.bytes;
  const std::string body = whole.bytes.substr(whole.bytes.find("\r\n\r\n") + 4);
  for (const char* range : {"bytes=0-10", "bytes=-5", "bytes=999999-", "bytes=0-1,5-9", "bytes=x"}) {
    const Reply r = Exchange(
        s.port(), std::string("GET /Lotto HTTP/1.1\r\nHost: x\r\nRange: ") + range + "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(r.bytes.rfind("HTTP/1.1 200 ", 0), 0u) << range << ": " << r.bytes.substr(0, 200);
    EXPECT_THAT(r.bytes, Not(HasSubstr("Content-Range"))) << range;
    EXPECT_EQ(r.bytes.substr(r.bytes.find("\r\n\r\n") + 4), body) << range;
  }
}

// A client that trickles its request gets a 408 once the head's deadline
// (here 400 ms from its first byte, LOTTERY_WEB_HEAD_MS) passed, whatever it
// still sends; others are answered meanwhile.
TEST(WebServerLimits, ATricklingClientGetsA408AtTheHeadDeadlineAndHoldsNoOneUp) {
  ::setenv("LOTTERY_WEB_HEAD_MS", "400", 1);
  Served s;
  ::unsetenv("LOTTERY_WEB_HEAD_MS");
  ASSERT_FALSE(s.server->base().empty());
  constexpr int kSlow = 20;
  std::vector<int> slow;
  for (int i = 0; i < kSlow; ++i) slow.push_back(Connect(s.port(), "127.0.0.2"));
  const std::string req = "GET /Lotto HTTP/1.1\r\nHost: x\r\n\r\n";
  std::vector<Reply> replies(kSlow);
  // A byte every 50 ms from each, never the whole head, until it is answered
  // (or 14 s passed).
  std::thread trickle([&] {
    std::vector<bool> answered(kSlow, false);
    for (std::size_t k = 0; k < 280 && std::count(answered.begin(), answered.end(), false) > 0; ++k) {
      for (int i = 0; i < kSlow; ++i) {
        if (answered[i] || slow[i] < 0) continue;
        ::send(slow[i], &req[k % 20], 1, MSG_NOSIGNAL);
        Reply got = ReadAll(slow[i], 0ms);
        replies[i].bytes += got.bytes;
        if (!got.bytes.empty() || got.closed) {
          replies[i].bytes += ReadAll(slow[i], 2s).bytes;
          answered[i] = true;
        }
      }
      std::this_thread::sleep_for(50ms);
    }
  });
  // Meanwhile others are answered, over many connections.
  for (int i = 0; i < 40; ++i) {
    const Reply r = Exchange(s.port(), std::string("GET ") + (i % 2 ? "/Lotto" : "/api/results/Lotto") +
                                           " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(r.bytes.rfind("HTTP/1.1 200 ", 0), 0u) << i;
  }
  trickle.join();
  for (int i = 0; i < kSlow; ++i) {
    ASSERT_GE(slow[i], 0);
    EXPECT_EQ(replies[i].bytes.rfind("HTTP/1.1 408 Request Timeout\r\n", 0), 0u) << i << ": " << replies[i].bytes;
    ExpectSecurityHeaders(replies[i].bytes, "408");
    EXPECT_TRUE(ReadAll(slow[i], 3s).closed) << i;
    ::close(slow[i]);
  }
}

// One client address holding far more connections than its share, 10,000
// trickling a request or 4,200 sending a request each: the ones over its
// share are closed at once, and another client's requests are answered.
TEST(WebServerLimits, OneClientAddressHoldsOnlyItsShareOfTheConnections) {
  std::string why;
  if (!testing_support::RaiseFileLimit(12'000, why)) GTEST_SKIP() << why;
  Served s({"--cache-seconds", "600"});
  ASSERT_FALSE(s.server->base().empty());
  ASSERT_EQ(
      Exchange(s.port(), "GET /Lotto HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n").bytes.rfind("HTTP/1.1 200 ", 0),
      0u);
  const std::pair<std::size_t, std::string> crowds[] = {
      {10'000, "G"},                                        // slowloris
      {4'200, "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"},  // keep-alive
  };
  for (const auto& [count, first] : crowds) {
    SCOPED_TRACE(count);
    std::vector<int> held;
    for (std::size_t i = 0; i < count; ++i) {
      const int fd = Connect(s.port(), "127.0.0.2");
      if (fd < 0) break;
      ::send(fd, first.data(), first.size(), MSG_NOSIGNAL);
      held.push_back(fd);
    }
    EXPECT_EQ(held.size(), count);
    // The honest client, from 127.0.0.1: answered, page and health check.
    for (int i = 0; i < 20; ++i) {
      const Reply r = Exchange(s.port(), std::string("GET ") + (i % 2 ? "/Lotto" : "/healthz") +
                                             " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
      EXPECT_EQ(r.bytes.rfind("HTTP/1.1 200 ", 0), 0u) << i;
    }
    // Of the crowd the server kept a bounded share open; it closed the rest.
    std::size_t open = 0;
    for (const int fd : held) {
      const Reply r = ReadAll(fd, 0ms);
      char c;
      open += !r.closed && ::recv(fd, &c, 1, MSG_DONTWAIT) < 0 && errno == EAGAIN;
      ::close(fd);
    }
    EXPECT_GT(open, 0u);
    EXPECT_LE(open, 1024u);
  }
}

// `lottery --serve` with the run of a page stalled upstream: Start() asks for
// /Lotto and waits for its run to reach the upstream; then web() is the
// lottery-web process and run() the screen's run under it. The client is
// joined last, once the server is gone.
class StalledRun {
 public:
  StalledRun()
      : upstream_([this](int fd, const std::string&, const std::atomic<bool>& stopping) {
          ++stalled_;
          RawServer::WaitForHangUp(fd, stopping);
        }),
        server_({"--florida-base", upstream_.base(), "--source", "pages"}) {}

  void Start() {
    ASSERT_FALSE(server_.base().empty());
    client_ = std::jthread([this] { Exchange(server_.port(), "GET /Lotto HTTP/1.1\r\nHost: x\r\n\r\n", 20s); });
    for (int i = 0; i < 2000 && stalled_ == 0; ++i) std::this_thread::sleep_for(5ms);
    ASSERT_GT(stalled_, 0) << "the run never reached the upstream";
    const auto web = testing_support::ChildrenOf(server_.pid());
    ASSERT_EQ(web.size(), 1u);
    web_ = web[0];
    const auto runs = testing_support::ChildrenOf(web_);
    ASSERT_EQ(runs.size(), 1u);
    run_ = runs[0];
  }
  ServeProcess& server() { return server_; }
  int web() const { return web_; }
  int run() const { return run_; }

 private:
  std::jthread client_;
  std::atomic<int> stalled_{0};
  RawServer upstream_;
  ServeProcess server_;
  int web_ = -1, run_ = -1;
};

// SIGTERM, SIGINT, SIGHUP with a run stalled upstream: the server, its run
// and the program that started it end, with 143, 130, 129.
TEST(WebServerStops, ASignalEndsTheRunsInFlightAndTheServer) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE("signal " + std::to_string(sig));
    StalledRun s;
    ASSERT_NO_FATAL_FAILURE(s.Start());
    EXPECT_EQ(s.server().Stop(sig, 5000), 128 + sig);
    EXPECT_TRUE(testing_support::GoneWithin(s.web(), 2000));
    EXPECT_TRUE(testing_support::GoneWithin(s.run(), 2000));
  }
}

// Whichever process is killed, no run is left behind.
TEST(WebServerStops, KilledServersLeaveNoRunBehind) {
  for (const bool kill_web : {true, false}) {
    SCOPED_TRACE(kill_web ? "lottery-web killed" : "lottery killed");
    StalledRun s;
    ASSERT_NO_FATAL_FAILURE(s.Start());
    ::kill(kill_web ? s.web() : s.server().pid(), SIGKILL);
    EXPECT_TRUE(testing_support::GoneWithin(s.run(), 2000));
    EXPECT_TRUE(testing_support::GoneWithin(s.web(), 2000));
  }
}

// A failed run: 502 and no-store on page and API alike; the next request
// after the retry interval reaches the lottery site again, so a site that is
// back is seen at once.
TEST(WebServerFailures, AFailedRunIsA502NoStoreAndTryAgainReachesTheSiteAgain) {
  LoopbackSite site;
  ServeSamplePages(site, {"lotto"});
  std::atomic<bool> back{false};
  const std::string lotto = testing_support::ReadSourceFile("data/sample-site/lotto.html");
  site.Handle("/lotto", [&](const httplib::Request&, httplib::Response& res) {
    if (back) res.set_content(lotto, "text/html");
    else res.status = 503;
  });
  ServeProcess server(
      {"--florida-base", site.base(), "--illinois-base", site.base(), "--source", "pages", "--cache-seconds", "60"});
  ASSERT_FALSE(server.base().empty());
  for (const char* path : {"/Lotto", "/api/results/Lotto"}) {
    const Reply r = Exchange(server.port(),
                             std::string("GET ") + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 30s);
    EXPECT_EQ(r.bytes.rfind("HTTP/1.1 502 Bad Gateway\r\n", 0), 0u) << path << ": " << r.bytes.substr(0, 300);
    EXPECT_THAT(r.bytes, HasSubstr("\r\nCache-Control: no-store\r\n")) << path;
    EXPECT_THAT(r.bytes, Not(HasSubstr("ETag")));
  }
  // Both answers came from one run (the second within its retry interval).
  EXPECT_EQ(CountRequests(site, "/lotto"), 1);
  back = true;
  std::this_thread::sleep_for(5100ms);  // the retry interval: one run per 5 s at most
  const Reply again = Exchange(server.port(), "GET /Lotto HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 30s);
  EXPECT_EQ(again.bytes.rfind("HTTP/1.1 200 ", 0), 0u) << again.bytes.substr(0, 300);
  EXPECT_EQ(CountRequests(site, "/lotto"), 2);
}

// Peak resident memory of a process, in kB (VmHWM); 0 when it is gone.
long PeakKb(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// The most a process of the hostile-upstream test may hold. AddressSanitizer
// keeps freed memory in quarantine and adds its shadow, which multiplies a
// peak; the bound there still catches the gigabytes an unbounded value took.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kPeakLimitKb = 256 * 1024;
#else
constexpr long kPeakLimitKb = 64 * 1024;
#endif

// A hostile upstream: a jackpot of 15,000,000 '"' (under the body cap). The
// screen fails, saying why, and no process holds more than 64 MB.
TEST(WebServerMemory, AHugeFieldFailsTheScreenAndMemoryStaysBounded) {
  std::string lotto = testing_support::ReadSourceFile("data/sample-site/lotto.html");
  const std::string jackpot = "<p class=\"gameJackpot\">$2 Million</p>";
  ASSERT_NE(lotto.find(jackpot), std::string::npos);
  lotto.replace(lotto.find(jackpot), jackpot.size(),
                "<p class=\"gameJackpot\">" + std::string(15'000'000, '"') + "</p>");
  LoopbackSite site;
  ServeSamplePages(site, {"lotto"});
  site.Page("/lotto", lotto);
  // The run by itself, as the server makes it.
  const auto child = app::RunChild(
      LOTTERY_BINARY,
      {"--headless", "--json", "--quiet", "--screen", "Lotto", "--florida-base", site.base(), "--source", "pages"}, 60);
  const auto model = nlohmann::ordered_json::parse(results::ModelJson(app::ScreenRunModel(child, "Lotto")));
  const auto& results = model;
  EXPECT_EQ(results["status"], "failed");
  // Refused as larger than any real page before it is read into memory.
  EXPECT_THAT(results["failure"]["detail"].get<std::string>(), HasSubstr("the body is larger than"));
  EXPECT_LT(child.max_rss_kb, kPeakLimitKb);
  EXPECT_LT(child.out.size(), 64u * 1024);
  // The server over it, asked for page and API.
  ServeProcess server({"--florida-base", site.base(), "--illinois-base", site.base(), "--source", "pages"});
  ASSERT_FALSE(server.base().empty());
  for (const char* path : {"/api/results/Lotto", "/Lotto"}) {
    const Reply r = Exchange(server.port(),
                             std::string("GET ") + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 60s);
    EXPECT_EQ(r.bytes.rfind("HTTP/1.1 502 ", 0), 0u) << path;
    EXPECT_LT(r.bytes.size(), 64u * 1024) << path;
  }
  const auto web = testing_support::ChildrenOf(server.pid());
  ASSERT_EQ(web.size(), 1u);
  EXPECT_LT(PeakKb(web[0]), kPeakLimitKb);
}

// The port is owned: a second server on it is refused with the system's
// words; a port out of range is said so.
TEST(WebServerPorts, APortInUseIsRefusedNeverShared) {
  ServeProcess first({"--sample"});
  ASSERT_FALSE(first.base().empty());
  const auto second = testing_support::RunProgram({"--serve", "127.0.0.1:" + std::to_string(first.port()), "--sample"});
  EXPECT_EQ(second.status, 1) << second.err;
  EXPECT_THAT(second.err,
              HasSubstr("cannot listen on 127.0.0.1:" + std::to_string(first.port()) + ": Address already in use"));
  const auto range = testing_support::RunProgram({"--serve", "127.0.0.1:99999", "--sample"});
  EXPECT_EQ(range.status, 2);
  EXPECT_THAT(range.err, HasSubstr("--serve port 99999 is out of range (0 to 65535)"));
  // An address this machine does not have: the system's reason.
  const auto foreign = testing_support::RunProgram({"--serve", "192.0.2.1:8080", "--sample"});
  EXPECT_EQ(foreign.status, 1);
  EXPECT_THAT(foreign.err, HasSubstr("cannot listen on 192.0.2.1:8080: Cannot assign requested address"));
}

}  // namespace
