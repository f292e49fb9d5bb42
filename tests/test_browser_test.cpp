// The browser the web pages' tests share: no chromium outlives whoever
// started it, and a case whose shared browser is gone starts its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/child_run.h"
#include "tests/support/processes.h"
#include "tests/support/refused_port.h"
#include "tests/support/temp_dir.h"
#include "tests/support/web_serve.h"

namespace {

using testing::HasSubstr;

// The processes of session `sid`: the holder (which leads one of its own)
// and every process chromium started, its helpers that left it included.
std::vector<int> Session(int sid) {
  std::vector<int> found;
  for (const testing_support::ProcessEntry& p : testing_support::Processes())
    if (p.session == sid) found.push_back(p.pid);
  return found;
}

struct Ending {
  const char* name;
  bool stop;  // `lottery-test-browser stop`, else the process that started it killed
};

// GoogleTest finds this by argument-dependent lookup and prints the parameter by its name, where
// it would otherwise print the raw bytes of the struct.
void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class TestBrowserEnds : public testing::TestWithParam<Ending> {};

TEST_P(TestBrowserEnds, LeavingNoProcessAndNoProfile) {
  if (!testing_support::BrowserPath()) GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
  const testing_support::TempDir dir("lottery-test-browser");
  // A starter that lives on after `start` has returned, as ctest does.
  app::Child starter;
  std::string why;
  // After sh -c and its script the next argument becomes $0 and the one after it $1, so neither
  // path needs quoting into the script. The sleep runs only if start succeeded, and exec gives it
  // the shell's own pid, so that ending the child leaves no sleep behind.
  ASSERT_TRUE(starter.Start(
      "/bin/sh",
      {"-c", std::string("\"$0\" start \"$1\" && exec sleep 60"), LOTTERY_TEST_BROWSER_PROGRAM, dir.path.string()}, {},
      why))
      << why;
  std::string endpoint;
  ASSERT_TRUE(starter.ReadLine(endpoint, 90'000)) << "no DevTools address from lottery-test-browser start";
  ASSERT_THAT(endpoint, testing::StartsWith("ws://127.0.0.1:"));
  std::ifstream file(dir / "endpoint");
  std::string written, holder_text;
  // The endpoint file holds two lines: the DevTools address, then the holder's pid.
  ASSERT_TRUE(std::getline(file, written) && std::getline(file, holder_text));
  EXPECT_EQ(written, endpoint);
  const int holder = std::stoi(holder_text);
  // Listed while the browser still runs: these pids are what is watched once it has been told to
  // end. The holder leads its session, so its pid is also the session id.
  const std::vector<int> processes = Session(holder);
  ASSERT_GE(processes.size(), 2u) << "no chromium under the holder " << holder;

  if (GetParam().stop) {
    const auto stopped = app::RunChild(LOTTERY_TEST_BROWSER_PROGRAM, {"stop", dir.path.string()}, 60);
    EXPECT_EQ(stopped.status, 0) << stopped.err;
  } else {
    starter.Stop(0);
  }
  for (const int pid : processes) EXPECT_TRUE(testing_support::GoneWithin(pid, 15'000)) << "process " << pid;
  EXPECT_FALSE(std::filesystem::exists(dir / "endpoint"));
  EXPECT_FALSE(std::filesystem::exists(dir / "profile"));
}

INSTANTIATE_TEST_SUITE_P(Endings, TestBrowserEnds,
                         testing::Values(Ending{"Stopped", true}, Ending{"ItsStarterKilled", false}),
                         [](const testing::TestParamInfo<Ending>& i) { return std::string(i.param.name); });

TEST(TestBrowser, ACaseWhoseSharedBrowserIsGoneStartsItsOwn) {
  if (!testing_support::BrowserPath()) GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
  const testing_support::TempDir dir("lottery-test-browser");
  const testing_support::RefusedPort gone;
  std::ofstream(dir / "endpoint") << "ws://127.0.0.1:" << gone.port() << "/devtools/browser/gone\n1\n";
  const char* before = std::getenv("LOTTERY_TEST_BROWSER");
  // Copied because setenv may invalidate the pointer getenv returned.
  const std::string kept = before ? before : "";
  ::setenv("LOTTERY_TEST_BROWSER", (dir / "endpoint").c_str(), 1);
  std::string why;
  testing_support::BrowserTab* tab = testing_support::CaseTab(390, 844, why);
  // Put back before the first assertion, since a failing ASSERT returns from the test and would
  // leave the changed variable to the cases after it.
  if (before) ::setenv("LOTTERY_TEST_BROWSER", kept.c_str(), 1);
  else ::unsetenv("LOTTERY_TEST_BROWSER");
  ASSERT_NE(tab, nullptr) << why;
  ASSERT_TRUE(tab->Load("data:text/html,<title>own</title><p id=p>a browser of its own</p>")) << tab->error();
  const auto dom = tab->Dom();
  ASSERT_TRUE(dom) << tab->error();
  // The page was loaded with id=p unquoted; the quotes here come from the browser's own
  // serialisation, so the text is that of a parsed page and not an echo of the URL.
  EXPECT_THAT(*dom, HasSubstr("<p id=\"p\">a browser of its own</p>"));
  EXPECT_EQ(tab->Evaluate("document.title"), "own");
}

}  // namespace
