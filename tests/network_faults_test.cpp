// Transport faults against loopback servers, through the real engine, libcurl
// and the Lotto screen: each failure is one download-error line and a
// diagnostic naming its kind, and the same engine then serves a good screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/screens.h"
#include "cli/headless.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "retrieval/sites.h"
#include "tests/support/loopback_site.h"
#include "tests/support/raw_server.h"
#include "tests/support/screen_run.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing_support::LoopbackSite;
using testing_support::RawServer;
using testing_support::ReadSourceFile;

// 65536 bytes: small enough that the size cases can go over it with little data.
constexpr std::size_t kSmallCap = 64 << 10;

// The flag true marks the input as complete, so one call also finishes the stream. The output may
// come in several pieces, hence the append.
std::string Gzip(const std::string& plain) {
  std::string out;
  httplib::detail::gzip_compressor().compress(plain.data(), plain.size(), true, [&](const char* data, std::size_t n) {
    out.append(data, n);
    return true;
  });
  return out;
}

// A served site: whichever server a case needs, and the base URL of it.
struct Served {
  // Site() fills this one and Raw() the other. Served owns the server, so it has to outlive the
  // run that uses its base.
  std::unique_ptr<LoopbackSite> site;
  std::unique_ptr<RawServer> raw;
  std::string base;
};

Served Site(const std::function<void(LoopbackSite&)>& serve) {
  Served s{std::make_unique<LoopbackSite>(), nullptr, ""};
  serve(*s.site);
  s.base = s.site->base();
  return s;
}

// With "https" only the URL changes: the reply still writes its bytes to the socket as they are.
Served Raw(RawServer::Reply reply, const std::string& scheme = "http") {
  Served s{nullptr, std::make_unique<RawServer>(std::move(reply)), ""};
  s.base = s.raw->base(scheme);
  return s;
}

// The handler runs long after this call returns, so it holds its own copies of the target and
// status. Equal from and to make an endless loop.
void Redirect(LoopbackSite& site, const std::string& from, const std::string& to, int status) {
  site.Handle(from, [to, status](const httplib::Request&, httplib::Response& res) { res.set_redirect(to, status); });
}

struct Outcome {
  int status;
  std::vector<std::string> log;
  std::vector<std::string> diagnostics;
  std::string jackpot;
};

// Can be called repeatedly on one engine. Both logs are shared outside the engine and are cleared
// first, or a second run would report the first one's lines; registering the screens again points
// Lotto at the new base.
Outcome RunLotto(engine::Engine& e, const std::string& base) {
  engine::DebugLog().Clear();
  engine::Diagnostics().Clear();
  app::RegisterScreens(e.screens(), {.florida = base});
  Outcome o;
  o.status = cli::RunUntilIdle(e, "Lotto", 30);
  o.log = engine::DebugLog().Lines();
  o.diagnostics = engine::Diagnostics().Lines();
  o.jackpot = e.screen()->Labels("GameJackpotObj").labels.front()->text();
  return o;
}

// The default cap is 16 MiB. The one-second limits keep the cases that must time out short.
engine::EngineOptions Options(std::size_t cap = 16u << 20) {
  engine::EngineOptions options;
  options.http.total_timeout_ms = 1000;
  options.http.connect_timeout_ms = 1000;
  options.http.max_body_bytes = cap;
  return options;
}

TEST(NetworkFaults, EachFailureIsADownloadErrorAndTheEngineGoesOn) {
  // Ends after a header line, without the blank line that closes the headers, so each raw reply
  // can add its own before "\r\n\r\n".
  const std::string headers = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
  struct Case {
    const char* name;
    std::function<Served()> serve;
    const char* kind;
    std::size_t cap = 16u << 20;
  };
  const std::vector<Case> cases = {
      {"connection refused",
       [] {
         // Starting a server and dropping it yields an address where nothing listens any more; the
         // base string is a copy and survives the reset.
         Served s = Site([](LoopbackSite&) {});
         s.site.reset();
         return s;
       },
       "cannot connect"},
      {"reset in the middle of the body",
       [&] {
         return Raw([&](int fd, const std::string&, const auto&) {
           // Promises 100000 bytes and delivers 1000, so the client is still waiting for the body
           // when the reset comes.
           RawServer::Send(fd, headers + "Content-Length: 100000\r\n\r\n" + std::string(1000, 'a'));
           RawServer::ResetOnClose(fd);
         });
       },
       "connection broken"},
      {"closed before any answer", [] { return Raw([](int, const std::string&, const auto&) {}); },
       "connection broken"},
      {"accepts and never answers",
       [] {
         return Raw([](int fd, const std::string&, const auto& stopping) { RawServer::WaitForHangUp(fd, stopping); });
       },
       "timed out"},
      {"a trickle that never ends",
       [&] {
         return Raw([&](int fd, const std::string&, const auto& stopping) {
           // A byte every 20 ms keeps the connection busy, so a limit on idle time would not fire;
           // the limit on total time has to. The loop ends when the client hangs up or the server
           // stops.
           if (!RawServer::Send(fd, headers + "Content-Length: 1000000\r\n\r\n")) return;
           while (!stopping && RawServer::Send(fd, "x")) std::this_thread::sleep_for(std::chrono::milliseconds(20));
         });
       },
       "timed out"},
      {"redirect loop", [] { return Site([](LoopbackSite& s) { Redirect(s, "/lotto", "/lotto", 302); }); },
       "too many redirects"},
      {"redirect to file://",
       [] { return Site([](LoopbackSite& s) { Redirect(s, "/lotto", "file:///etc/passwd", 301); }); },
       "scheme refused"},
      {"HTTP 404", [] { return Site([](LoopbackSite&) {}); }, "HTTP 404"},
      {"HTTP 500", [] { return Site([](LoopbackSite& s) { s.Page("/lotto", "down", 500); }); }, "HTTP 500"},
      {"body over the cap, length known",
       [] { return Site([](LoopbackSite& s) { s.Page("/lotto", std::string(kSmallCap + 1, 'a')); }); },
       "body over the size limit", kSmallCap},
      {"body over the cap, chunked",
       [] {
         return Site([](LoopbackSite& s) {
           s.Handle("/lotto", [](const httplib::Request&, httplib::Response& res) {
             // A chunked answer announces no length, so the cap must be applied to the bytes as
             // they arrive: 16 chunks of 4096 make exactly 65536, and the 17th goes over. The
             // provider finishes by itself once past four times the cap.
             res.set_chunked_content_provider("text/html", [](std::size_t offset, httplib::DataSink& sink) {
               const std::string chunk(4096, 'a');
               sink.write(chunk.data(), chunk.size());
               if (offset > 4 * kSmallCap) sink.done();
               return true;
             });
           });
         });
       },
       "body over the size limit", kSmallCap},
      {"gzip bomb",
       [&] {
         // 1 MiB of zeros packs to far less than the cap, so the announced length looks harmless
         // and only counting the unpacked bytes catches it.
         const std::string bomb = Gzip(std::string(16 * kSmallCap, '\0'));
         // The reply outlives the lambda that builds it, so bomb is captured by copy; headers
         // belongs to the test body and can be a reference.
         return Raw([&, bomb](int fd, const std::string&, const auto&) {
           RawServer::Send(fd, headers + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) +
                                   "\r\n\r\n" + bomb);
         });
       },
       "body over the size limit", kSmallCap},
      {"plain text behind https://",
       [] {
         return Raw([](int fd, const std::string&,
                       const auto&) { RawServer::Send(fd, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"); },
                    "https");
       },
       "TLS failure"},
  };
  LoopbackSite good;
  good.Page("/lotto", ReadSourceFile("data/sample-site/lotto.html"));
  good.Page("/site/winningNumberSearch", ReadSourceFile("tests/fixtures/lotto_search.html"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Served served = c.serve();
    // A fresh engine for each case, because the cap is fixed in its options.
    engine::Engine e(Options(c.cap));
    const Outcome failed = RunLotto(e, served.base);
    EXPECT_EQ(failed.status, cli::kExitFailed);
    EXPECT_THAT(failed.log, ElementsAre("6", "HATA! Tarih Çekilemedi"));
    ASSERT_EQ(failed.diagnostics.size(), 1u);
    EXPECT_THAT(failed.diagnostics[0], HasSubstr(c.kind));
    EXPECT_EQ(failed.jackpot, "");

    // The same engine with only the base changed, so anything the failure left behind would show
    // here. The case's cap still applies, and the good pages have to fit in it.
    const Outcome next = RunLotto(e, good.base());
    EXPECT_EQ(next.status, cli::kExitOk) << ::testing::PrintToString(next.diagnostics);
    EXPECT_EQ(next.jackpot, "$2 Million");
  }
}

TEST(NetworkFaults, ARedirectLoopIsFollowedFiveTimesThenRefused) {
  LoopbackSite site;
  Redirect(site, "/lotto", "/lotto", 301);
  engine::Engine e(Options());
  RunLotto(e, site.base());
  // The first request and five followed redirects make six; the sixth redirect is not followed.
  EXPECT_EQ(site.requests().size(), 6u);
}

// What a successful download's text is made of.
TEST(NetworkFaults, BodiesAreDecodedAsUtf8AndRedirectsFollowed) {
  LoopbackSite site;
  // 0xFF can never occur in UTF-8, and 0xC3 opens a two-byte sequence that the end of the text
  // cuts off; each becomes one U+FFFD. The literal is split so that "b" is not read as another hex
  // digit.
  site.Page("/invalid",
            "a\xFF"
            "b\xC3",
            200, "text/html");
  // The header claims Latin-1 but the bytes are UTF-8. Expecting a single é shows that the charset
  // is ignored; obeying it would give two characters.
  site.Page("/latin1", "caf\xC3\xA9", 200, "text/html; charset=iso-8859-1");
  site.Page("/page", "the page");
  Redirect(site, "/moved", "/found", 301);
  Redirect(site, "/found", "/page", 302);
  const std::string gzipped = Gzip("unpacked page");
  site.Handle("/gzip", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "gzip");
    res.set_content(gzipped, "application/octet-stream");
  });
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/invalid",
       "a\uFFFD"
       "b\uFFFD"},
      {"/latin1", "caf\u00E9"},
      {"/moved", "the page"},
      {"/gzip", "unpacked page"},
  };
  engine::HttpClient http(Options().http);
  for (const auto& [path, text] : cases) {
    SCOPED_TRACE(path);
    const auto d = http.Get(site.base() + path);
    // No engine drives the client here, so the loop waits and polls until the download is done or
    // its one-second limit fails it.
    while (!d->done()) {
      http.Wait(100);
      http.Poll();
    }
    // The message is evaluated only when the check fails, so the error is not dereferenced when
    // there is none.
    EXPECT_FALSE(d->error()) << *d->error();
    EXPECT_EQ(d->text(), text);
  }
}

TEST(NetworkFaults, TheProgramEndsWhenTheServerNeverAnswers) {
  RawServer silent([](int fd, const std::string&, const auto& stopping) { RawServer::WaitForHangUp(fd, stopping); });
  // Runs the whole program, with its time limit set on the command line, and reads the diagnostic
  // from standard error.
  const auto run = testing_support::RunProgram(
      {"--headless", "--screen", "Lotto", "--florida-base", silent.base(), "--http-timeout", "1", "--verbose"});
  EXPECT_EQ(run.status, cli::kExitFailed);
  EXPECT_THAT(run.err, HasSubstr("timed out"));
}

}  // namespace
