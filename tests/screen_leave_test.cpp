// Leaving a screen while its downloads run: the screen's tasks end with it,
// their transfers are cancelled (the server sees the client hang up) and
// nothing of the old controller runs after it is gone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/screens.h"
#include "cli/headless.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "retrieval/sites.h"
#include "tests/support/loopback_site.h"
#include "tests/support/raw_server.h"

namespace {

using testing_support::RawServer;
using testing_support::ReadSourceFile;

constexpr std::chrono::seconds kWaitLimit{20};

std::string Reply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

TEST(LeavingAScreen, CancelsItsDownloadsCleanly) {
  struct Case {
    const char* name;
    const char* stalled;  // the request left unanswered
    int requests;         // requests made before the screen is left
  };
  const std::vector<Case> cases = {
      {"during the game page", "GET /lotto", 1},
      {"during the history search", "GET /site/winningNumberSearch", 2},
  };
  const std::string page = ReadSourceFile("data/sample-site/lotto.html");
  testing_support::LoopbackSite good;
  good.Page("/lotto", page);
  good.Page("/site/winningNumberSearch", ReadSourceFile("tests/fixtures/lotto_search.html"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<int> hung_up{0};
    RawServer site([&](int fd, const std::string& request, const auto& stopping) {
      if (request.starts_with(c.stalled)) {
        if (RawServer::WaitForHangUp(fd, stopping)) ++hung_up;
      } else {
        RawServer::Send(fd, Reply(page));
      }
    });
    engine::Engine e;
    app::RegisterScreens(e.screens(), {.florida = site.base()});
    e.screens().Load("Lotto");
    // Every wait is bounded, and says what it waited for when it ran out.
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (site.accepted() < c.requests && std::chrono::steady_clock::now() < deadline) {
      e.WaitForWork({}, 10);
      e.Frame();
    }
    ASSERT_GE(site.accepted(), c.requests)
        << "the screen did not make its " << c.requests << " request(s) within " << kWaitLimit.count() << " s";
    // The stalled request has reached the server; now open another screen.
    engine::DebugLog().Clear();
    app::RegisterScreens(e.screens(), {.florida = good.base()});
    EXPECT_EQ(cli::RunUntilIdle(e, "Lotto", 30), cli::kExitOk);
    EXPECT_THAT(engine::DebugLog().Lines(), ::testing::Not(::testing::Contains("HATA! Tarih Çekilemedi")));
    const auto hang_up_deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (hung_up == 0 && std::chrono::steady_clock::now() < hang_up_deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(hung_up, 1) << "the server did not see the program hang up on \"" << c.stalled << "\" within "
                          << kWaitLimit.count() << " s of leaving the screen";
    EXPECT_EQ(site.accepted(), c.requests);
  }
}

}  // namespace
