// The web front end: its pages and run sharing in-process, and the real
// `lottery --serve` over HTTP against loopback lottery sites.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "app/navigation.h"
#include "cli/serve.h"
#include "tests/support/screen_run.h"
#include "tests/support/web_serve.h"
#include "web/pages.h"
#include "web/runs.h"

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;
using testing_support::CountRequests;
using testing_support::LoopbackSite;
using testing_support::ServeProcess;
using testing_support::ServeSamplePages;

// The lookup answers with the screen name, never the caption, so "Florida Lotto" and "lotto" both
// give "Lotto", the one name the cases below expect for that game.
TEST(WebPages, FindsGamesByNameOrCaptionInAnyCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"Lotto", "Lotto"},
      {"lotto", "Lotto"},
      {"Florida Lotto", "Lotto"},
      {"pick3", "Pick3"},
      {"Pick 3", "Pick3"},
      {"POWERBALL", "PowerBall"},
      {"Mega Millions", "MegaMillionsResults"},
      {"megamillionsresults", "MegaMillionsResults"},
  };
  for (const auto& [name, screen] : cases) EXPECT_EQ(web::FindGame(name), screen) << name;
  // Names must fit whole: a file name with its ending, a path or an empty string gives nothing
  // rather than the nearest game.
  for (const char* bad : {"", "MainMenu", "Launch", "Pick6", "../etc/passwd", "lotto.html"})
    EXPECT_EQ(web::FindGame(bad), std::nullopt) << bad;
}

TEST(WebPages, ReadsListenAddresses) {
  using cli::serve::ParseAddress;
  struct Case {
    const char* text;
    const char* host;
    int port;
  };
  // A port alone takes the loopback host, brackets are stripped from an IPv6 host, and port 0 is
  // accepted, which lets the system pick a free port.
  for (const Case& c :
       {Case{"127.0.0.1:8080", "127.0.0.1", 8080}, Case{"0.0.0.0:80", "0.0.0.0", 80}, Case{"9000", "127.0.0.1", 9000},
        Case{"[::1]:8080", "::1", 8080}, Case{"localhost:0", "localhost", 0}}) {
    const auto a = ParseAddress(c.text);
    // This one asserts, since the next lines read through the optional.
    ASSERT_TRUE(a) << c.text;
    EXPECT_EQ(a->host, c.host);
    EXPECT_EQ(a->port, c.port);
  }
  // 65536 is one more than a 16-bit port can hold. "::1:80" is refused because without brackets
  // its last colon could belong to the address.
  for (const char* bad : {"", ":8080", "host:", "host:65536", "host:80x", "::1:80", "[::1]8080", "a b:80"})
    EXPECT_EQ(ParseAddress(bad), std::nullopt) << bad;
}

// Every text of a model carries markup; none of it may reach the page as markup.
TEST(WebPages, EscapesEveryTextOfTheModel) {
  // The string holds the five characters that matter in HTML: both angle brackets, both quotes and
  // the ampersand. Its last three stand together so that the checks below can look for them as a
  // group.
  const std::string evil = "<img src=x onerror=alert(1)>\"'&";
  results::Model m;
  m.screen = "Lotto";
  m.game = "Florida Lotto";
  m.status = results::Status::Failed;
  m.failure = results::Failure{};
  m.failure->reason = evil;
  m.note = evil;
  m.source = evil;
  m.jackpot = evil;
  m.rollover = evil;
  m.next_draw = results::NextDraw{evil, std::nullopt, evil};
  m.ezmatch = results::EzMatch{evil, std::nullopt, evil, evil};
  results::Draw d;
  d.date = evil;
  d.date_iso = evil;
  d.time = "midday";
  d.numbers = {evil, "5"};
  d.bonus = results::Named{evil, evil};
  d.multiplier = results::Named{evil, evil};
  d.prizes = {{evil, evil, evil, evil, evil}};
  m.latest = {d};
  m.past = {d, d};
  for (const std::string& page : {web::ScreenPage(m, 1), web::ScreenPage(m, 2)}) {
    EXPECT_THAT(page, Not(HasSubstr("<img")));
    // Once escaped, the ampersand of "&amp;" follows the semicolon of "&#39;", so this pair can
    // only appear if the apostrophe came through raw.
    EXPECT_THAT(page, Not(HasSubstr("'&")));
    EXPECT_THAT(page, HasSubstr("&lt;img src=x onerror=alert(1)&gt;&quot;&#39;&amp;"));
  }
  const std::string json = web::ApiJson(m);
  EXPECT_THAT(json, Not(HasSubstr("<")));
  EXPECT_THAT(json, HasSubstr("\\u003cimg src=x onerror=alert(1)\\u003e\\\"'\\u0026"));
  // Escaping changes the spelling alone: parsing gives back the exact text.
  EXPECT_EQ(nlohmann::json::parse(json)["jackpot"], evil);
}

// The server renders the model it reads back from a screen run's JSON: for
// every screen on the sample pages that reads back to the same JSON.
TEST(WebPages, ReadsBackTheResultsOfEveryScreen) {
  // One site stands in for both the Florida and the Illinois base.
  LoopbackSite site;
  ServeSamplePages(site);
  for (const auto& e : results::MainMenuGames()) {
    const auto run = testing_support::RunScreen(std::string(e.screen), {site.base(), site.base()});
    const auto& json = run.json["results"];
    // Without this check a screen that failed to load could still pass the comparison below, with
    // an almost empty model on both sides.
    ASSERT_EQ(json["status"], "ok") << e.screen;
    // Both sides are compared parsed, so spacing does not count. The ordered type makes the order
    // of the keys count.
    EXPECT_EQ(nlohmann::ordered_json::parse(results::ModelJson(results::FromJson(json))), json) << e.screen;
  }
  // A model with a failure and everything absent.
  results::Model failed;
  failed.screen = "Lotto";
  failed.game = "Florida Lotto";
  failed.status = results::Status::Failed;
  failed.failure = results::Failure{results::Step::History,
                                    "http://x/y",
                                    "HTTP error status",
                                    503L,
                                    std::nullopt,
                                    "detail",
                                    "summary",
                                    "http://z/",
                                    "reason"};
  failed.failure->summary.clear();  // not part of the JSON
  const auto json = nlohmann::ordered_json::parse(results::ModelJson(failed));
  EXPECT_EQ(nlohmann::ordered_json::parse(results::ModelJson(results::FromJson(json))), json);
  // Whatever else a child printed reads as an empty, loading model.
  EXPECT_EQ(results::FromJson(nlohmann::ordered_json::parse("[1, {\"a\": 2}]")).status, results::Status::Loading);
  // "latest" is no array and reads as no draws. In "past" the 1 is dropped and the empty object
  // kept as one draw, hence the size of 1 below.
  const auto odd = results::FromJson(nlohmann::ordered_json::parse(R"({"latest": 3, "past": [1, {}]})"));
  EXPECT_TRUE(odd.latest.empty());
  EXPECT_EQ(odd.past.size(), 1u);
}

// Builds an outcome whose text names its screen and run number, such as "Lotto 1", so that a test
// can tell which run an answer came from.
web::Outcome Made(const std::string& screen, std::uint64_t run, bool failed = false) {
  web::Outcome o;
  o.json = screen + " " + std::to_string(run);
  o.failed = failed;
  return o;
}

TEST(WebRuns, ConcurrentRequestsShareOneRun) {
  // The counter is atomic because the run function need not be called on the thread that reads the
  // count.
  std::atomic<int> runs{0};
  web::Runs r(
      [&](const std::string& s, std::uint64_t id) {
        ++runs;
        // The run lasts long enough for the other clients to ask while it is still going.
        std::this_thread::sleep_for(200ms);
        return Made(s, id);
      },
      60s, 10s);
  std::vector<std::thread> clients;
  // Sized before the threads start, so each one writes to its own slot without a lock and nothing
  // is reallocated under them.
  std::vector<std::string> got(50);
  // The index is captured by value because the loop goes on changing it. The wait of 10 s is far
  // longer than the run, so an outcome is there to read.
  for (int i = 0; i < 50; ++i) clients.emplace_back([&, i] { got[i] = r.Get("Lotto", 10s).outcome->json; });
  for (auto& t : clients) t.join();
  EXPECT_EQ(runs, 1);
  EXPECT_THAT(got, testing::Each(std::string("Lotto 1")));
  // Reused afterwards, with the seconds left of the minute.
  const auto again = r.Get("Lotto", 0ms);
  // The zero wait is enough here, as a finished result is at hand and no run has to be awaited.
  EXPECT_EQ(again.outcome->json, "Lotto 1");
  // The age counts down from 60, and two seconds are allowed for a slow machine.
  EXPECT_GE(again.max_age, 58);
  EXPECT_LE(again.max_age, 60);
  // Another screen has runs of its own.
  EXPECT_EQ(r.Get("Pick3", 10s).outcome->json, "Pick3 2");
  // Run numbers are shared by all screens, which is why the first run of Pick3 is number 2.
  EXPECT_EQ(runs, 2);
}

// With both reuse times at zero a result is kept only for those who ask for it by its run number.
TEST(WebRuns, WithoutReuseEveryRequestRunsAnewButALoadingPageGetsItsRun) {
  std::atomic<int> runs{0};
  web::Runs r(
      [&](const std::string& s, std::uint64_t id) {
        ++runs;
        std::this_thread::sleep_for(100ms);
        return Made(s, id);
      },
      0s, 0s);
  // A zero wait returns before the 100 ms run can end: there is no outcome yet, only the number of
  // the run to ask for.
  const auto loading = r.Get("Lotto", 0ms);
  EXPECT_EQ(loading.outcome, nullptr);
  EXPECT_EQ(loading.run, 1u);
  // The loading page asks for its run: it waits for that one, no new run.
  const auto done = r.Get("Lotto", 10s, loading.run);
  ASSERT_NE(done.outcome, nullptr);
  EXPECT_EQ(done.outcome->json, "Lotto 1");
  EXPECT_EQ(done.max_age, 0);
  // Asking for the same run again still finds its result, so reloading that page does not start
  // another.
  EXPECT_EQ(r.Get("Lotto", 10s, loading.run).outcome->json, "Lotto 1");
  EXPECT_EQ(runs, 1);
  // Anyone else opens the screen anew.
  EXPECT_EQ(r.Get("Lotto", 10s).outcome->json, "Lotto 2");
  // No run has the number 12345, so the request is treated like one without a number and starts
  // run 3.
  EXPECT_EQ(r.Get("Lotto", 10s, 12345).outcome->json, "Lotto 3");
  EXPECT_EQ(runs, 3);
}

TEST(WebRuns, AFailureIsReusedOnlyBriefly) {
  std::atomic<int> runs{0};
  // The last argument is the reuse time of failed outcomes. At zero the second request runs again,
  // although a success would have been kept for 60 s.
  web::Runs r([&](const std::string& s, std::uint64_t id) { return ++runs, Made(s, id, true); }, 60s, 0s);
  EXPECT_EQ(r.Get("Lotto", 10s).outcome->json, "Lotto 1");
  EXPECT_EQ(r.Get("Lotto", 10s).outcome->json, "Lotto 2");
}

// --- the real server -------------------------------------------------------

struct Served {
  // Starts a site and a server pointed at it. The site comes first because its address goes into
  // the server's arguments.
  explicit Served(std::vector<std::string> args = {}, bool sample_pages = true) {
    if (sample_pages) ServeSamplePages(site);
    args.insert(args.end(), {"--florida-base", site.base(), "--illinois-base", site.base(), "--http-timeout", "10"});
    server = std::make_unique<ServeProcess>(args);
  }
  httplib::Client Client() const {
    httplib::Client c("127.0.0.1", server->port());
    // Longer than the server's own 10 s limit for a download, so a stuck site shows up as the
    // server's answer and not as a client timeout.
    c.set_read_timeout(30, 0);
    return c;
  }
  // Declared before the server, so it is destroyed after it: the server never outlives the site it
  // reads from.
  LoopbackSite site;
  std::unique_ptr<ServeProcess> server;
};

TEST(WebServer, ServesPagesWithCachingAndSecurityHeaders) {
  Served s({"--cache-seconds", "60"});
  ASSERT_FALSE(s.server->base().empty());
  auto c = s.Client();
  const auto page = c.Get("/Lotto");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_THAT(page->get_header_value("Content-Security-Policy"), HasSubstr("default-src 'self'"));
  // An "unsafe-inline" in the policy would let injected markup run scripts, so the word may not
  // occur in it at all.
  EXPECT_THAT(page->get_header_value("Content-Security-Policy"), Not(HasSubstr("unsafe")));
  EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff");
  EXPECT_THAT(page->body, HasSubstr("Florida Lotto"));
  EXPECT_THAT(page->body, Not(HasSubstr("<script>")));  // the script is its own file
  const std::string etag = page->get_header_value("ETag");
  ASSERT_FALSE(etag.empty());
  const std::string cache = page->get_header_value("Cache-Control");
  ASSERT_THAT(cache, HasSubstr("max-age="));
  // The 8 is the length of "max-age=", and stoi stops at the first character that is no digit.
  const int age = std::stoi(cache.substr(cache.find("max-age=") + 8));
  EXPECT_GE(age, 50);
  EXPECT_LE(age, 60);

  // Another spelling of the name leads to the same page with the same tag, so the answer is 304
  // without a body.
  const auto same = c.Get("/lotto", {{"If-None-Match", etag}});
  ASSERT_TRUE(same);
  EXPECT_EQ(same->status, 304);
  EXPECT_TRUE(same->body.empty());
  // The header may list several tags. The first one here does not match and the second does, which
  // is enough for a 304.
  EXPECT_EQ(c.Get("/Florida%20Lotto", {{"If-None-Match", "W/\"x\", " + etag}})->status, 304);
  EXPECT_EQ(c.Get("/Lotto", {{"If-None-Match", "\"other\""}})->status, 200);

  const auto api = c.Get("/api/results/Lotto");
  ASSERT_TRUE(api);
  EXPECT_EQ(api->get_header_value("Content-Type"), "application/json");
  const auto model = nlohmann::json::parse(api->body);
  EXPECT_EQ(model["status"], "ok");
  EXPECT_EQ(model["jackpot"], "$2 Million");
  // The JSON and the page come from one run but are different documents, so they must not share a
  // tag.
  EXPECT_NE(api->get_header_value("ETag"), etag);
  // One run served all of these.
  EXPECT_EQ(CountRequests(s.site, "/lotto"), 1);
  EXPECT_EQ(CountRequests(s.site, "/site/winningNumberSearch"), 1);

  const auto head = c.Head("/Lotto");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_TRUE(head->body.empty());

  EXPECT_EQ(c.Get("/")->status, 200);
  EXPECT_EQ(c.Get("/healthz")->body, "ok\n");
  EXPECT_EQ(c.Get("/assets/style.css")->get_header_value("Content-Type"), "text/css; charset=utf-8");
  // These cover an unknown name, an empty one, an extra path segment, and climbing out of the
  // asset folder both plainly and with the dots percent-encoded.
  for (const char* path : {"/nothing", "/api/results/Nope", "/api/results/", "/Lotto/x", "/assets/../CMakeLists.txt",
                           "/%2e%2e/%2e%2e/etc/passwd", "/MainMenu"}) {
    const auto r = c.Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(r->status, 404) << path;
    EXPECT_EQ(r->get_header_value("X-Content-Type-Options"), "nosniff") << path;
  }
  for (const auto& r : {c.Post("/Lotto", "x", "text/plain"), c.Put("/", "x", "text/plain"),
                        c.Delete("/api/results/Lotto"), c.Options("/")}) {
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 405);
    // HTTP requires a 405 answer to say which methods are allowed.
    EXPECT_EQ(r->get_header_value("Allow"), "GET, HEAD");
  }
}

TEST(WebServer, WithoutReuseEachRequestOpensTheScreenAnew) {
  Served s({"--cache-seconds", "0"});
  auto c = s.Client();
  for (int i = 0; i < 3; ++i) {
    const auto r = c.Get("/api/results/Pick3");
    ASSERT_TRUE(r);
    EXPECT_EQ(nlohmann::json::parse(r->body)["status"], "ok");
    EXPECT_EQ(r->get_header_value("Cache-Control"), "public, max-age=0");
  }
  // Counted at the site, which proves that each request caused a download and not just a new
  // header.
  EXPECT_EQ(CountRequests(s.site, "/pick3"), 3);
}

// Raw sockets: `n` connections at once, each sending `request` whole.
std::vector<std::string> Simultaneous(int port, int n, const std::string& request) {
  std::vector<int> fds;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int i = 0; i < n; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // All connections are opened before anything is sent. If one fails the loop ends, and callers
    // notice by the number of replies.
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) break;
    fds.push_back(fd);
  }
  // Without MSG_NOSIGNAL, writing to a connection the server has already closed would raise
  // SIGPIPE and end the test program.
  for (const int fd : fds) ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::vector<std::string> replies(fds.size());
  std::vector<pollfd> polls;
  // Same order as the sockets, so reply i belongs to connection i.
  for (const int fd : fds) polls.push_back({fd, POLLIN, 0});
  std::size_t open = fds.size();
  char buf[65536];
  // The 30 s limit applies to each wait, not to the whole loop. When it passes in silence, the
  // replies received so far are returned.
  while (open > 0 && ::poll(polls.data(), polls.size(), 30'000) > 0) {
    for (std::size_t i = 0; i < polls.size(); ++i) {
      // A closed connection has its descriptor set to -1, which poll ignores, so its slot stays
      // and the indexes remain valid.
      if (polls[i].fd < 0 || !polls[i].revents) continue;
      const ssize_t got = ::read(polls[i].fd, buf, sizeof buf);
      if (got > 0) {
        replies[i].append(buf, static_cast<std::size_t>(got));
      } else {
        ::close(polls[i].fd);
        polls[i].fd = -1;
        --open;
      }
    }
  }
  for (const auto& p : polls)
    if (p.fd >= 0) ::close(p.fd);
  return replies;
}

TEST(WebServer, AThousandSimultaneousRequestsCauseOneDownloadOfEachPage) {
  std::string why;
  // A thousand client sockets need more descriptors than many systems allow by default. The extra
  // hundred leave room for the test's other files.
  if (!testing_support::RaiseFileLimit(1100, why)) GTEST_SKIP() << why;
  LoopbackSite site;
  ServeSamplePages(site, {"lotto"});
  // The game page is slow, so every request arrives while the run goes.
  const std::string lotto = testing_support::ReadSourceFile("data/sample-site/lotto.html");
  site.Handle("/lotto", [lotto](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(1500ms);
    res.set_content(lotto, "text/html");
  });
  ServeProcess server({"--florida-base", site.base(), "--illinois-base", site.base()});
  ASSERT_FALSE(server.base().empty());
  const auto replies = Simultaneous(server.port(), 1000,
                                    "GET /api/results/Lotto HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  ASSERT_EQ(replies.size(), 1000u);
  int ok = 0;
  for (const auto& r : replies)
    ok += r.rfind("HTTP/1.1 200", 0) == 0 && r.find("\"status\":\"ok\"") != std::string::npos;
  // Every client must get the full result, not just a reply: the count takes only answers with
  // status 200 whose model is "ok".
  EXPECT_EQ(ok, 1000);
  EXPECT_EQ(CountRequests(site, "/lotto"), 1);
  EXPECT_EQ(CountRequests(site, "/site/winningNumberSearch"), 1);
}

TEST(WebServer, ClientsSendingOneByteASecondDelayNoOne) {
  Served s;
  ASSERT_FALSE(s.server->base().empty());
  // Twenty clients trickle a request, one byte a second.
  std::atomic<bool> stop{false};
  std::atomic<int> slow_answered{0};
  std::vector<std::thread> slow;
  for (int i = 0; i < 20; ++i) {
    slow.emplace_back([&] {
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_port = htons(static_cast<uint16_t>(s.server->port()));
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        // The request has 32 bytes, so at one byte a second it would take about half a minute to
        // complete.
        const std::string req = "GET /Lotto HTTP/1.1\r\nHost: x\r\n\r\n";
        for (std::size_t k = 0; k < req.size() && !stop; ++k) {
          ::send(fd, &req[k], 1, MSG_NOSIGNAL);
          // The second is split into ten short sleeps so that a client sees the stop flag within
          // about 100 ms and the joins below are quick.
          for (int t = 0; t < 10 && !stop; ++t) std::this_thread::sleep_for(100ms);
        }
        // Before its head is whole (and its deadline passed), a slow client
        // is neither answered nor closed: it still holds its connection.
        char c;
        pollfd p{fd, POLLIN, 0};
        // A reply makes recv return a positive number and a closed connection makes it return 0.
        // Both count as answered, and only a quiet open connection does not.
        if (::poll(&p, 1, 0) != 0 || ::recv(fd, &c, 1, MSG_DONTWAIT) >= 0) ++slow_answered;
      }
      ::close(fd);
    });
  }
  // Gives the slow clients time to connect and send their first byte or two.
  std::this_thread::sleep_for(1500ms);
  // Meanwhile others are answered, over many connections.
  for (int i = 0; i < 40; ++i) {
    // A new client each time means a new connection, which has to be accepted while the twenty
    // slow ones are open.
    auto c = s.Client();
    const auto r = c.Get(i % 2 ? "/Lotto" : "/api/results/Lotto");
    ASSERT_TRUE(r) << i;
    EXPECT_EQ(r->status, 200);
  }
  // ... while every slow one is still sending its first line.
  stop = true;
  // The threads use this function's variables by reference, so they must end before it returns,
  // and before the count is read.
  for (auto& t : slow) t.join();
  EXPECT_EQ(slow_answered, 0);
}

TEST(WebServer, RefusesOversizedRequestHeads) {
  Served s;
  // The padding makes one header field of 40,000 characters, with the request otherwise well
  // formed.
  const std::string huge = "GET /Lotto HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(40'000, 'a') + "\r\n\r\n";
  const auto replies = Simultaneous(s.server->port(), 1, huge);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].rfind("HTTP/1.1 431", 0), 0u) << replies[0];
  // Here the request line itself is too long. It is answered with 431 as well, not with 414.
  const auto lines = Simultaneous(s.server->port(), 1, "GET /" + std::string(20'000, 'a') + " HTTP/1.1\r\n\r\n");
  EXPECT_EQ(lines[0].rfind("HTTP/1.1 431", 0), 0u) << lines[0];
  EXPECT_EQ(CountRequests(s.site, "/"), 0);
}

TEST(WebServer, RefusesABadAddress) {
  // "nowhere" is neither a port nor a host with one. The program has to notice this and exit
  // before it starts serving, or this call would not return.
  const auto run = testing_support::RunProgram({"--serve", "nowhere", "--sample"});
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("--serve needs HOST:PORT"));
}

}  // namespace
