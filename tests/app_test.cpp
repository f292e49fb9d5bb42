// The app shell on the real engine: menu, back keys, launch screen, first-run
// notice, push topic subscription and the banner.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "app/ad_settings.h"
#include "app/banner.h"
#include "app/screens.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "retrieval/sites.h"
#include "tests/support/loopback_site.h"
#include "tests/support/refused_port.h"

namespace {

using ::testing::ElementsAre;

// Drives the real engine frame by frame and checks what the app's screens do with button presses,
// the back key, a manual clock, push tokens and messages, and banner requests. The fixture owns
// the clock and the engine, registers the screens on it and clears the shared debug log that
// several tests read. Loading a screen is a request that a later step carries out, so a test
// loads, runs a frame, then looks at the current screen. Tests that open a game first point the
// screens at a local address. Tests outside the fixture build their own engine or banner.
class AppTest : public ::testing::Test {
 protected:
  // Static because it runs while engine_ is still being constructed. It switches recording on over
  // whatever options a derived fixture passes.
  static engine::EngineOptions RecordingAds(engine::EngineOptions options) {
    options.ads.record_calls = true;
    return options;
  }
  explicit AppTest(engine::EngineOptions options = {}) : engine_(RecordingAds(std::move(options)), &clock_) {
    // The debug log outlives a single test, so lines left by an earlier one are dropped before the
    // screens can write new ones.
    engine::DebugLog().KeepInMemory(true);
    engine::DebugLog().Clear();
    app::RegisterScreens(engine_.screens(), {});
  }
  // Registers the screens again, reading these websites.
  void UseSites(const retrieval::Sites& sites) { app::RegisterScreens(engine_.screens(), sites); }
  // One base serves both websites, so a single loopback server or refused port is enough for a
  // test.
  void UseSites(const std::string& base) { UseSites({.florida = base, .illinois = base}); }

  // Load queues the change and Frame carries it out. A failed ASSERT here returns from Open alone,
  // and the calling test goes on.
  void Open(const std::string& screen) {
    engine_.screens().Load(screen);
    engine_.Frame();
    ASSERT_EQ(Name(), screen);
  }
  // Gives an empty name when there is no screen, so a failed load shows up as a mismatch and not
  // as a null dereference.
  std::string Name() const { return engine_.screen() ? engine_.screen()->name() : ""; }
  void Back() {
    engine_.input().Press(engine::kEscape);
    engine_.Frame();
  }
  bool NoticeShown() const { return engine_.screen()->Objects("FirstOpenPanelObj").objects[0]->active(); }

  // Declared before engine_, which holds its address: members are built in this order and
  // destroyed in reverse, so the clock outlives the engine.
  engine::ManualClock clock_;
  engine::Engine engine_;
};

TEST_F(AppTest, EveryMenuButtonLoadsItsGame) {
  // Button and screen names do not always match: GotoMegaMillions loads MegaMillionsResults.
  const std::vector<std::pair<std::string, std::string>> handlers = {
      {"GotoPowerBall", "PowerBall"},
      {"GotoMegaMillions", "MegaMillionsResults"},
      {"GotoCash4Life", "Cash4Life"},
      {"GotoFantasy5", "Fantasy5"},
      {"GotoJackpotTriplePlay", "JackpotTriplePlay"},
      {"GotoLotto", "Lotto"},
      {"GotoPick2", "Pick2"},
      {"GotoPick3", "Pick3"},
      {"GotoPick4", "Pick4"},
      {"GotoPick5", "Pick5"},
  };
  const testing_support::RefusedPort refused;  // nothing answers there
  UseSites(refused.base());
  for (const auto& [button, screen] : handlers) {
    Open("MainMenu");
    engine_.screen()->Press(button);
    EXPECT_EQ(Name(), "MainMenu") << "a load waits for the frame's end";
    engine_.Frame();
    EXPECT_EQ(Name(), screen) << button;
  }
  Open("MainMenu");
  // Ten handlers make eleven buttons, so a button added to the menu without a row in the table
  // fails here.
  EXPECT_EQ(engine_.screen()->buttons().size(), handlers.size() + 1);  // and the notice's OK
}

TEST_F(AppTest, BackReturnsToTheMenuFromEveryGameAndQuitsFromTheMenu) {
  const testing_support::RefusedPort refused;  // nothing answers there
  UseSites(refused.base());
  for (const char* game : {"Lotto", "Pick3", "PowerBall", "Cash4Life"}) {
    Open(game);
    engine_.Frame();
    EXPECT_EQ(Name(), game) << "no press, no action";
    Back();
    EXPECT_EQ(Name(), "MainMenu") << game;
    // The menu answers the same key by quitting, so a press still pending after the change of
    // screen would show in this extra frame.
    engine_.Frame();
    EXPECT_FALSE(engine_.quit_requested()) << "the press that left " << game << " is not seen again";
  }
  Back();
  EXPECT_TRUE(engine_.quit_requested()) << "the first press on the menu quits";
}

TEST_F(AppTest, BackLeavesAScreenWhoseDownloadIsStillRunning) {
  testing_support::LoopbackSite site;
  // Atomic because the test writes it while the handler reads it on a server thread.
  std::atomic<bool> release{false};
  site.Handle("/lotto", [&](const httplib::Request&, httplib::Response& res) {
    // Holds the reply for at most 500 waits of 10 ms, about five seconds, so a test that stops
    // early cannot hang the server.
    for (int i = 0; i < 500 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.set_content("", "text/html");
  });
  UseSites(site.base());
  Open("Lotto");
  // Frames run until the site has received the request, which puts the download in progress before
  // Back is pressed.
  for (int i = 0; i < 500 && site.requests().empty(); ++i) {
    engine_.WaitForWork({}, 10);
    engine_.Frame();
  }
  ASSERT_TRUE(engine_.screen()->tasks().Busy());
  Back();
  EXPECT_EQ(Name(), "MainMenu");
  // The current screen is now the menu, so this looks at the menu's tasks: the game's download did
  // not come along.
  EXPECT_FALSE(engine_.screen()->tasks().Busy());
  release = true;
}

TEST_F(AppTest, LaunchScreenOpensTheMenuAfterOneAndAHalfSeconds) {
  Open(std::string(app::kLaunchScreen));
  // Time moves only through Advance: at 1.0 the launch screen stays, and at exactly 1.0 + 0.5 =
  // 1.5 the menu opens.
  clock_.Advance(1.0);
  engine_.Frame();
  EXPECT_EQ(Name(), "Launch");
  clock_.Advance(0.5);
  engine_.Frame();
  EXPECT_EQ(Name(), "MainMenu");
}

TEST(FirstOpen, StoredValueDecidesTheNoticeAndConfirmingStoresOne) {
  struct Case {
    std::optional<int> stored;
    bool shown;
  };
  // A missing value and 0 show the notice; 1 and 2 keep it hidden.
  const Case cases[] = {{std::nullopt, true}, {0, true}, {1, false}, {2, false}};
  // The process id in the name keeps two test runs at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("lottery-app-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "prefs.json").string();
  for (const auto& c : cases) {
    std::filesystem::remove(path);
    // Written before the engine is built on the same path, so the engine finds the value already
    // there.
    if (c.stored) engine::Prefs(path).SetInt("FirstOpen", *c.stored);
    engine::EngineOptions options;
    options.prefs_path = path;
    engine::Engine engine(options);
    app::RegisterScreens(engine.screens(), {});
    engine.screens().Load("MainMenu");
    engine.Frame();
    auto& panel = *engine.screen()->Objects("FirstOpenPanelObj").objects[0];
    EXPECT_EQ(panel.active(), c.shown) << (c.stored ? *c.stored : -1);
    engine.screen()->Press("OKbutton");
    EXPECT_FALSE(panel.active());
    // A new Prefs object reads the file again, so the 1 is on disk while the engine still runs. A
    // stored 2 also becomes 1, though its notice was hidden.
    EXPECT_EQ(engine::Prefs(path).GetInt("FirstOpen"), 1);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(AppTest, EveryTokenSubscribesToTheTopic) {
  Open("MainMenu");
  engine_.Frame();  // the token issued at start
  EXPECT_THAT(engine_.push().Subscriptions(), ElementsAre("/topics/all"));
  engine_.push().PostToken("second");
  engine_.Frame();
  // The topic is listed once per token, so two tokens give the same entry twice.
  EXPECT_THAT(engine_.push().Subscriptions(), ElementsAre("/topics/all", "/topics/all"));
}

// What --verbose shows of the subscription says in words what it is; the
// debug log does not change.
TEST_F(AppTest, TheSubscriptionIsExplainedInTheDiagnostics) {
  // The diagnostics are a separate log that the fixture does not clear. This comes before Open,
  // which already runs a frame.
  engine::Diagnostics().Clear();
  Open("MainMenu");
  engine_.Frame();
  EXPECT_THAT(engine::Diagnostics().Lines(),
              ::testing::Contains("push notifications: the app subscribed to the topic /topics/all (news sent to "
                                  "every player); this program has no push service, so the subscription goes "
                                  "nowhere and no message arrives"));
}

TEST_F(AppTest, MessagesFromAnotherThreadAreLoggedWithTheirSender) {
  Open("MainMenu");
  std::thread poster([this] {
    engine_.push().PostMessage({"", "{}"});
    engine_.push().PostMessage({"1234567890", "{}"});
  });
  // Stops at two lines or after 1000 rounds, so a lost message fails the comparison below and does
  // not hang the test.
  for (int i = 0; i < 1000 && engine::DebugLog().Lines().size() < 2; ++i) {
    engine_.WaitForWork({}, 10);
    engine_.Frame();
  }
  poster.join();
  EXPECT_THAT(engine::DebugLog().Lines(),
              ElementsAre("Received a new message from: ", "Received a new message from: 1234567890"));
}

TEST_F(AppTest, EveryMessageReachesExactlyOneHandlerWhileScreensComeAndGo) {
  constexpr int kMessages = 200;
  std::thread poster([this] {
    for (int i = 0; i < kMessages; ++i) engine_.push().PostMessage({std::to_string(i), "{}"});
  });
  // Even rounds open the launch screen and odd ones the menu, while the other thread keeps
  // posting.
  for (int i = 0; i < 100; ++i) Open(i % 2 ? "MainMenu" : std::string(app::kLaunchScreen));
  poster.join();
  Open("MainMenu");
  // The poster has finished by now, so these frames only drain what is still queued.
  for (int i = 0; i < 1000 && engine_.push().Deliverable(); ++i) engine_.Frame();
  const auto lines = engine::DebugLog().Lines();
  // Asserted before the lines are indexed. With the order check below, 200 lines rule out a lost,
  // repeated or reordered message.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kMessages));
  for (int i = 0; i < kMessages; ++i) EXPECT_EQ(lines[i], "Received a new message from: " + std::to_string(i));
}

TEST_F(AppTest, ControllerGoneBeforeTheTokenLeavesNoHandler) {
  // Built and destroyed between frames, before the start-up token went out.
  engine_.screens().Load("MainMenu");
  // ApplyPending changes the screen without running a frame, so the menu is gone before anything
  // is delivered to it.
  engine_.screens().ApplyPending();
  engine_.screens().Load(std::string(app::kLaunchScreen));
  engine_.screens().ApplyPending();
  engine_.push().PostMessage({"late", "{}"});
  for (int i = 0; i < 3; ++i) engine_.Frame();
  EXPECT_TRUE(engine_.push().Subscriptions().empty());
  EXPECT_TRUE(engine::DebugLog().Lines().empty());
  // A message was posted, yet nothing can be delivered: the destroyed menu left no handler behind.
  EXPECT_FALSE(engine_.push().Deliverable());
}

TEST_F(AppTest, MenuAndGamesRequestOneBottomBannerAfterInitialising) {
  const testing_support::RefusedPort refused;  // nothing answers there
  UseSites(refused.base());
  std::size_t opened = 0;
  for (const char* screen : {"MainMenu", "Lotto"}) {
    Open(screen);
    ++opened;
    const Quorvane_Tamblerow::Banner* banner = engine_.screen()->Find<Quorvane_Tamblerow::Banner>();
    ASSERT_NE(banner, nullptr) << screen;
    const auto& calls = engine_.ads().calls();
    // The recorded calls add up across screens: 3 after the menu, 6 after Lotto. Asserting the
    // size also makes end() - 3 below valid.
    ASSERT_EQ(calls.size(), 3 * opened) << "three calls per screen, nothing else";
    EXPECT_THAT(std::vector<std::string>(calls.end() - 3, calls.end()),
                ElementsAre("initialize " + banner->AppID, "banner " + banner->BannerID + " smart bottom",
                            "load " + banner->BannerID))
        << screen;
    EXPECT_EQ(engine_.ads().BannerText(engine::AdPosition::Bottom), engine::AdOptions{}.house_text);
    EXPECT_EQ(engine_.ads().Banner(engine::AdPosition::Top), nullptr);
  }
}

class NoFillTest : public AppTest {
 protected:
  // Static, since it supplies the base class's argument before this object is built.
  static engine::EngineOptions NoHouseText() {
    engine::EngineOptions o;
    o.ads.house_text = "";
    return o;
  }
  NoFillTest() : AppTest(NoHouseText()) {}
};

TEST_F(NoFillTest, AFailedLoadLeavesNoBanner) {
  Open("MainMenu");
  ASSERT_NE(engine_.ads().Banner(engine::AdPosition::Bottom), nullptr);
  // The banner object still exists after the failed load; what it lacks is a text to show.
  EXPECT_EQ(engine_.ads().BannerText(engine::AdPosition::Bottom), std::nullopt);
}

TEST(AdSettings, IdsComeFromTheEnvironmentWithPlaceholderDefaults) {
  ::unsetenv("LOTTERY_AD_APP_ID");
  ::unsetenv("LOTTERY_AD_BANNER_ID");
  EXPECT_EQ(Quorvane_Tamblerow::Banner().AppID, services::kDefaultAdAppId);
  ::setenv("LOTTERY_AD_APP_ID", "app-7", 1);
  ::setenv("LOTTERY_AD_BANNER_ID", "unit-9", 1);
  // The ids are read when a Banner is constructed, so the variables have to be set before this
  // line. They are unset afterwards to keep them from later tests in the process.
  const Quorvane_Tamblerow::Banner banner;
  EXPECT_EQ(banner.AppID, "app-7");
  EXPECT_EQ(banner.BannerID, "unit-9");
  ::unsetenv("LOTTERY_AD_APP_ID");
  ::unsetenv("LOTTERY_AD_BANNER_ID");
}

}  // namespace
