// Failures in the interactive front end, driven through tmux against loopback
// sites: the reason stands where the results would be, the spinner stops,
// and `r` opens the screen again with a fresh request.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/text.h"
#include "terminal/text.h"
#include "tests/support/loopback_site.h"
#include "tests/support/port_forwarder.h"
#include "tests/support/refused_port.h"
#include "tests/support/tmux.h"

namespace {

using testing_support::Eventually;
using testing_support::LoopbackSite;
using testing_support::ReadSourceFile;
using testing_support::ShellQuote;
using testing_support::Tmux;

int Count(const LoopbackSite& site, const std::string& path) {
  int n = 0;
  for (const auto& r : site.requests()) n += r == path;
  return n;
}

// The program on one screen in a tmux window, with a store of its own, told
// by COLUMNS and LINES (which ncurses takes over the window's size) how wide
// a terminal it has.
class Session {
 public:
  Session(const std::string& screen, const std::string& florida_base, int cols, const std::string& more_args = "") {
    dir_ = std::filesystem::temp_directory_path() / ("lottery-tui-fail-" + std::to_string(::getpid()) + "-" + screen);
    std::filesystem::create_directories(dir_);
    const std::string prefs = (dir_ / "prefs.json").string();
    std::ofstream(prefs).close();
    started_ = tmux_.Start("LC_CTYPE=C.UTF-8 COLUMNS=" + std::to_string(cols) + " LINES=30 exec " +
                           ShellQuote(LOTTERY_BINARY) + " --screen " + screen + " --florida-base " +
                           ShellQuote(florida_base) + " --prefs " + ShellQuote(prefs) + " " + more_args + " 2>" +
                           ShellQuote((dir_ / "stderr").string()));
  }
  ~Session() { std::filesystem::remove_all(dir_); }

  bool started() const { return started_; }
  // The screen's words, frame glyphs left out and every run of white space
  // one space, so a reason wrapped over lines reads whole.
  std::string Text() {
    std::string out;
    for (char c : engine::text::ReplaceAll(tmux_.Screen(), "\u2502", " ")) {
      if (c == '\n' || c == '\t') c = ' ';
      if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    }
    return out;
  }
  bool Shows(const std::string& text) {
    return Eventually([&] { return Text().find(text) != std::string::npos; });
  }
  void Keys(const std::string& keys) { tmux_.Keys(keys); }
  std::string Raw() { return tmux_.Screen(); }

 private:
  Tmux tmux_;
  std::filesystem::path dir_;
  bool started_ = false;
};

bool Spinning(const std::string& screen) {
  for (const char* glyph : {"⠋", "⠙", "⠹", "⠸", "⠼", "⠴", "⠦", "⠧", "⠇", "⠏"})
    if (screen.find(glyph) != std::string::npos) return true;
  return false;
}

TEST(TerminalFailures, RefusedConnectionStatesTheReasonAndReloadFetchesAgain) {
  if (!Tmux::Available()) GTEST_SKIP() << "tmux is not installed";
  testing_support::RefusedPort refused;
  const int port = refused.port();
  ASSERT_GT(port, 0);
  LoopbackSite site;  // comes up on the refused port below; outlives the program
  testing_support::ServeSamplePages(site);
  std::optional<testing_support::PortForwarder> forwarder;
  Session app("Pick3", "http://127.0.0.1:" + std::to_string(port), 36);
  ASSERT_TRUE(app.started());
  const std::string reason = "cannot connect to 127.0.0.1:" + std::to_string(port) + ": Couldn't connect to server";
  ASSERT_TRUE(app.Shows(reason)) << app.Raw();
  EXPECT_TRUE(app.Shows("r reload")) << app.Raw();
  EXPECT_FALSE(Spinning(app.Raw())) << app.Raw();
  EXPECT_EQ(app.Text().find("Loading"), std::string::npos) << app.Raw();
  // Wrapped within the 36 columns, not cut.
  std::istringstream rows(app.Raw());
  for (std::string row; std::getline(rows, row);) EXPECT_LE(terminal::Width(engine::text::TrimEnd(row)), 36) << row;

  // The site comes up where the program could not connect; `r` reaches it.
  // The port is never let go: it starts listening and passes on to the site.
  forwarder.emplace(refused.TakeListening(), site.port());
  app.Keys("r");
  ASSERT_TRUE(app.Shows("Past draws")) << app.Raw();
  EXPECT_TRUE(app.Shows("Evening")) << app.Raw();
  EXPECT_EQ(Count(site, "/pick3"), 1);
  EXPECT_EQ(app.Text().find("cannot connect"), std::string::npos) << app.Raw();
}

TEST(TerminalFailures, EachKindStatesItsReasonStopsTheSpinnerAndEachReloadAsksAgain) {
  if (!Tmux::Available()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    std::string screen, path;
    int cols;
    std::string args;
    std::function<void(LoopbackSite&, const std::atomic<bool>& over)> serve;
    std::function<std::string(int port)> reason;
  };
  const std::vector<Case> cases{
      {"Pick3", "/pick3", 60, "",
       [](LoopbackSite& site, const std::atomic<bool>&) { site.Page("/pick3", "oops", 500); },
       [](int port) { return "127.0.0.1:" + std::to_string(port) + " answered HTTP 500 for the Pick 3 page"; }},
      // The page is answered only once the case is over, long after the time-out.
      {"Pick3", "/pick3", 40, "--http-timeout 0.3",
       [](LoopbackSite& site, const std::atomic<bool>& over) {
         site.Handle("/pick3", [&over](const httplib::Request&, httplib::Response& res) {
           for (int i = 0; i < 1000 && !over; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
           res.set_content("late", "text/html");
         });
       },
       [](int port) { return "timed out waiting for 127.0.0.1:" + std::to_string(port); }},
      {"Lotto", "/lotto", 40, "",
       [](LoopbackSite& site, const std::atomic<bool>&) {
         site.Page("/lotto",
                   engine::text::ReplaceAll(ReadSourceFile("data/sample-site/lotto.html"), "gamePageBalls", "(gone)"));
         testing_support::ServeSamplePages(site, {"lotto"});
       },
       [](int) { return std::string("the Florida Lotto page no longer has \"gamePageBalls\""); }},
  };
  for (const Case& c : cases) {
    std::atomic<bool> over{false};
    LoopbackSite site;
    c.serve(site, over);
    const struct Over {
      std::atomic<bool>& over;
      ~Over() { over = true; }
    } at_the_end{over};
    Session app(c.screen, site.base(), c.cols, c.args);
    ASSERT_TRUE(app.started());
    const std::string reason = c.reason(site.port());
    SCOPED_TRACE(reason);
    ASSERT_TRUE(app.Shows(reason)) << app.Raw();
    EXPECT_TRUE(app.Shows("r reload")) << app.Raw();
    EXPECT_FALSE(Spinning(app.Raw())) << app.Raw();
    EXPECT_EQ(Count(site, c.path), 1);
    for (int requests : {2, 3}) {
      app.Keys("r");
      ASSERT_TRUE(Eventually([&] { return Count(site, c.path) == requests; })) << app.Raw();
      EXPECT_TRUE(app.Shows(reason)) << app.Raw();
    }
  }
}

}  // namespace
