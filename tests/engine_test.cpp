// The platform's frame loop on a real engine with probe controllers: screen
// loads, hook failures, delayed calls, tasks started by tasks, the poll wait,
// push handlers removed from another thread, and the HTTP client's wakeup.
#include "engine/engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Records its hooks (and a method "Ping") into a list the test owns, so the
// record outlives the screen.
class Probe : public engine::Controller {
 public:
  Probe(std::vector<std::string>& record, std::string name) : record_(record), name_(std::move(name)) {
    RegisterMethod("Ping", [this] { record_.push_back(name_ + ".Ping"); });
  }
  void Awake() override { record_.push_back(name_ + ".Awake"); }
  void Start() override { record_.push_back(name_ + ".Start"); }
  void Update() override { record_.push_back(name_ + ".Update"); }
  void OnDestroy() override { record_.push_back(name_ + ".OnDestroy"); }

 private:
  std::vector<std::string>& record_;
  std::string name_;
};

// Throws from every hook: a standard exception or, with `odd`, something else.
class Thrower : public engine::Controller {
 public:
  explicit Thrower(bool odd) : odd_(odd) {}
  void Awake() override { Throw(); }
  void Start() override { Throw(); }
  void Update() override { Throw(); }

 private:
  void Throw() {
    if (odd_) throw 42;
    throw std::runtime_error("probe failure");
  }
  bool odd_;
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : engine_({}, &clock_) {
    engine::Diagnostics().KeepInMemory(true);
    engine::Diagnostics().Clear();
  }
  void Register(const std::string& name, engine::Layout layout) { engine_.screens().Register(name, std::move(layout)); }
  void RegisterProbe(const std::string& name) {
    Register(name, [this, name](engine::Screen& s) {
      built_.push_back(name);
      s.AddController<Probe>(record_, name);
    });
  }

  // Before the engine: its screen's controllers write here as they go.
  std::vector<std::string> record_;
  std::vector<std::string> built_;
  engine::ManualClock clock_;
  // Declared last so that it is destroyed first, while clock_, whose address it was given, and the
  // lists its controllers write to still exist.
  engine::Engine engine_;
};

TEST_F(EngineTest, ASecondLoadInOneFrameReplacesTheFirst) {
  RegisterProbe("A");
  RegisterProbe("B");
  engine_.screens().Load("A");
  engine_.screens().Load("B");
  engine_.Frame();
  ASSERT_NE(engine_.screen(), nullptr);
  EXPECT_EQ(engine_.screen()->name(), "B");
  EXPECT_THAT(built_, ElementsAre("B")) << "the first request is never built";
  EXPECT_THAT(record_, ElementsAre("B.Awake", "B.Start"));
}

TEST_F(EngineTest, AThrowingHookLeavesTheOtherControllersRunning) {
  for (bool odd : {false, true}) {
    SCOPED_TRACE(odd ? "not a standard exception" : "standard exception");
    record_.clear();
    engine::Diagnostics().Clear();
    Register("S", [this, odd](engine::Screen& s) {
      s.AddController<Probe>(record_, "before");
      s.AddController<Thrower>(odd);
      s.AddController<Probe>(record_, "after");
    });
    engine_.screens().Load("S");
    engine_.Frame();
    engine_.Frame();
    EXPECT_THAT(record_, ElementsAre("before.Awake", "after.Awake", "before.Start", "after.Start", "before.Update",
                                     "after.Update"));
    const auto diagnostics = engine::Diagnostics().Lines();
    ASSERT_EQ(diagnostics.size(), 3u);  // Awake, Start, one Update
    EXPECT_THAT(diagnostics[0], HasSubstr("Thrower.Awake stopped: "));
    EXPECT_THAT(diagnostics[2], HasSubstr(odd ? "unknown failure" : "probe failure"));
    engine_.screens().Unload();
  }
}

TEST_F(EngineTest, ADelayedCallNeverFiresAfterItsScreenIsGone) {
  Register("Timer", [this](engine::Screen& s) {
    auto& p = s.AddController<Probe>(record_, "timer");
    p.Invoke("Ping", 1.0);
  });
  RegisterProbe("Other");
  engine_.screens().Load("Timer");
  engine_.Frame();
  clock_.Advance(0.5);
  engine_.Frame();
  // The call is due at 1.0 and the clock stands at 0.5 when the screen is replaced. The clock then
  // goes to 5.5, well past due, and three frames give the call every chance to fire.
  engine_.screens().Load("Other");
  engine_.Frame();
  clock_.Advance(5);
  for (int i = 0; i < 3; ++i) engine_.Frame();
  EXPECT_THAT(record_, ::testing::Not(::testing::Contains("timer.Ping")));
  EXPECT_TRUE(engine_.Idle());

  // The same call on a screen that stays fires once, when due.
  record_.clear();
  engine_.screens().Load("Timer");
  engine_.Frame();
  clock_.Advance(0.99);
  engine_.Frame();
  EXPECT_THAT(record_, ::testing::Not(::testing::Contains("timer.Ping")));
  clock_.Advance(0.01);
  engine_.Frame();
  engine_.Frame();
  EXPECT_EQ(std::count(record_.begin(), record_.end(), "timer.Ping"), 1);
}

// Resumes once, records, finishes; `then` runs inside that resume.
class StepTask : public engine::Task {
 public:
  StepTask(std::vector<std::string>& record, std::string name, std::function<void()> then = {})
      : record_(record), name_(std::move(name)), then_(std::move(then)) {}
  bool Waiting() const override { return false; }
  void Resume() override {
    record_.push_back(name_);
    // Runs before done_ is set, so a task started here reaches the runner while this one still
    // counts as unfinished.
    if (then_) then_();
    done_ = true;
  }
  bool Finished() const override { return done_; }

 private:
  std::vector<std::string>& record_;
  std::string name_;
  std::function<void()> then_;
  bool done_ = false;
};

TEST_F(EngineTest, ATaskStartedFromInsideATaskRuns) {
  Register("Tasks", [](engine::Screen&) {});
  engine_.screens().Load("Tasks");
  engine_.Frame();
  engine::TaskRunner& tasks = engine_.screen()->tasks();
  tasks.Start(std::make_unique<StepTask>(record_, "outer", [&] {
    tasks.Start(std::make_unique<StepTask>(record_, "inner",
                                           [&] { tasks.Start(std::make_unique<StepTask>(record_, "innermost")); }));
  }));
  engine_.Frame();
  EXPECT_THAT(record_, ElementsAre("outer", "inner", "innermost"));
  EXPECT_FALSE(tasks.Busy()) << "every finished task is dropped";
  EXPECT_EQ(tasks.failures(), 0);
}

TEST_F(EngineTest, ThePollWaitComesFromTheNextTimer) {
  Register("Timers", [this](engine::Screen& s) {
    auto& p = s.AddController<Probe>(record_, "t");
    // The later call is made first, so the wait must come from the earliest due time and not from
    // the first timer added.
    p.Invoke("Ping", 2.0);
    p.Invoke("Ping", 0.25);
  });
  RegisterProbe("Idle");
  EXPECT_EQ(engine_.WaitLimitMs(1000), 1000) << "no screen: the caller's limit";
  engine_.screens().Load("Timers");
  EXPECT_EQ(engine_.WaitLimitMs(1000), 0) << "a load is pending: no sleep";
  engine_.Frame();
  EXPECT_EQ(engine_.WaitLimitMs(1000), 250);
  EXPECT_EQ(engine_.WaitLimitMs(100), 100) << "the caller's limit when it is sooner";
  clock_.Advance(0.1);
  EXPECT_EQ(engine_.WaitLimitMs(1000), 150);
  clock_.Advance(0.2);
  // The clock is at 0.3 and the call was due at 0.25; the wait stops at 0 instead of going
  // negative. The next frame fires the call and leaves 2.0 - 0.3 = 1.7 s, which a limit of 1000
  // would hide, so 5000 is passed below.
  EXPECT_EQ(engine_.WaitLimitMs(1000), 0) << "overdue: at once";
  engine_.Frame();
  EXPECT_EQ(engine_.WaitLimitMs(5000), 1700) << "then the later call";
  engine_.screens().Load("Idle");
  engine_.Frame();
  EXPECT_EQ(engine_.WaitLimitMs(5000), 5000) << "the timers went with their screen";
}

TEST(PushClient, RemovingAHandlerWaitsForItsDeliveryInProgress) {
  engine::PushClient push;
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> running{false};
  const auto id = push.AddMessageReceived([&](const engine::MessageReceivedEventArgs&) {
    running = true;
    entered.set_value();
    released.wait();
    running = false;
  });
  push.PostMessage({"sender", "{}"});
  std::thread frame([&] { push.Dispatch(); });
  entered.get_future().wait();

  std::atomic<bool> removed{false};
  std::thread remover([&] {
    push.RemoveMessageReceived(id);
    removed = true;
    EXPECT_FALSE(running) << "removal returned while the handler ran";
  });
  // Gives the remover time to get into the call; a removal that did not wait would have set
  // `removed` by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(removed);
  // Has to come before the joins: the frame thread sits in the handler and the remover waits for
  // it, so joining first would hang.
  release.set_value();
  remover.join();
  frame.join();
  EXPECT_TRUE(removed);

  // A handler may remove itself from inside its own delivery.
  engine::PushClient::HandlerId self = 0;
  int calls = 0;
  // `self` is captured by reference because the id is known only once the add call returns.
  // Removal here must not wait for the delivery it is part of, or it would never return. The
  // second message is already queued by then, yet calls stays at 1.
  self = push.AddMessageReceived([&](const engine::MessageReceivedEventArgs&) {
    ++calls;
    push.RemoveMessageReceived(self);
  });
  push.PostMessage({"a", "{}"});
  push.PostMessage({"b", "{}"});
  push.Dispatch();
  EXPECT_EQ(calls, 1);
}

// A client that has not downloaded anything has no libcurl handle yet; a
// Wakeup from another thread still ends its Wait, and one made before the
// Wait makes it return at once.
TEST(HttpClient, AWakeupFromAnotherThreadEndsTheWaitOfAClientThatNeverDownloaded) {
  engine::HttpClient http;
  const auto waited = [&http] {
    const auto start = std::chrono::steady_clock::now();
    http.Wait(60'000);
    return std::chrono::steady_clock::now() - start;
  };
  std::promise<void> waiting;
  std::thread waker([&] {
    waiting.get_future().wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    http.Wakeup();
  });
  waiting.set_value();
  EXPECT_LT(waited(), std::chrono::seconds(30)) << "the Wait ran to its time-out";
  waker.join();
  http.Wakeup();
  EXPECT_LT(waited(), std::chrono::seconds(30)) << "a Wakeup before the Wait was lost";
}

// A Get puts its request on the wire at once, and an answer that is there at
// once (or a download that fails at once, as here) ends inside the Get: the
// next Wait must not sleep before the frame has looked at it, or a run whose
// last answer came that fast waits out a whole time-out for nothing.
TEST(HttpClient, ADownloadThatEndedInsideItsGetIsNotSleptOn) {
  engine::HttpClient http;
  const auto download = http.Get("ftp://127.0.0.1:9/never");
  ASSERT_TRUE(download->done());
  EXPECT_TRUE(download->error());
  const auto start = std::chrono::steady_clock::now();
  http.Wait(60'000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "the Wait slept on a done download";
  // Once a Poll has begun since, the client sleeps as usual (woken here).
  http.Poll();
  http.Wakeup();
  http.Wait(60'000);
}

}  // namespace
