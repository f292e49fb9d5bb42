// Leaving a screen while its downloads run: the screen's tasks end with it,
// their transfers are cancelled (the server sees the client hang up) and
// nothing of the old controller runs after it is gone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/screens.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "frontends/headless.h"
#include "retrieval/sites.h"
#include "tests/support/loopback_site.h"
#include "tests/support/raw_server.h"

namespace {

using testing_support::RawServer;
using testing_support::ReadSourceFile;

std::string Reply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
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
    while (site.accepted() < c.requests) {
      e.WaitForWork({}, 10);
      e.Frame();
    }
    // The stalled request has reached the server; now open another screen.
    engine::DebugLog().Clear();
    app::RegisterScreens(e.screens(), {.florida = good.base()});
    EXPECT_EQ(frontends::RunUntilIdle(e, "Lotto", 30), frontends::kExitOk);
    EXPECT_THAT(engine::DebugLog().Lines(),
                ::testing::Not(::testing::Contains("HATA! Tarih Çekilemedi")));
    while (hung_up == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(site.accepted(), c.requests);
  }
}

}  // namespace
