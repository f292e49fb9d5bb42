// Child runs of a screen (--check, --serve): the real program as the child.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/child_run.h"
#include "results/model.h"
#include "tests/support/loopback_site.h"
#include "tests/support/raw_server.h"

namespace {

using app::ChildSettings;
using app::RunChild;
using app::ScreenArgs;
using ::testing::HasSubstr;
using testing_support::LoopbackSite;
using testing_support::RawServer;

// What a child run gave, in the results model's JSON.
nlohmann::ordered_json ChildResults(const app::ChildResult& run, const std::string& screen) {
  // Parsing the text back makes malformed JSON throw, which fails the test that asked for it.
  return nlohmann::ordered_json::parse(results::ModelJson(app::ScreenRunModel(run, screen)));
}

TEST(ChildRun, AScreenRunGivesItsResultsOutputAndPeakMemory) {
  LoopbackSite site;
  testing_support::ServeSamplePages(site);
  ChildSettings s;
  // Both bases point at the one loopback server, so the child's pages for either state come from
  // this process.
  s.florida_base = s.illinois_base = site.base();
  s.http_timeout = 5;
  s.verbose = true;
  // The limit of 30 s lies well above the 5 s HTTP timeout, so a single slow download gives up
  // before the child would be killed.
  const auto run = RunChild(LOTTERY_BINARY, ScreenArgs(s, "Pick4"), 30);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(run.killed);
  EXPECT_GT(run.max_rss_kb, 0);
  EXPECT_GT(run.seconds, 0);
  const auto results = ChildResults(run, "Pick4");
  EXPECT_EQ(results["screen"], "Pick4");
  EXPECT_EQ(results["status"], "ok");
  EXPECT_EQ(results["latest"].size(), 2u);
}

TEST(ChildRun, AChildPastItsLimitIsKilledAndIsAFailedModel) {
  // The handler sends no reply of its own, so the child's download stays unfinished until the 0.5
  // s limit below ends the run.
  RawServer stalled(
      [](int fd, const std::string&, const std::atomic<bool>& stopping) { RawServer::WaitForHangUp(fd, stopping); });
  ChildSettings s;
  s.florida_base = stalled.base();
  const auto run = RunChild(LOTTERY_BINARY, ScreenArgs(s, "Lotto"), 0.5);
  EXPECT_TRUE(run.killed);
  // SIGKILL is signal 9, so the expected status is 128 + 9 = 137, as a shell reports it.
  EXPECT_EQ(run.status, 128 + SIGKILL);
  const auto results = ChildResults(run, "Lotto");
  EXPECT_EQ(results["schema"], 1);
  EXPECT_EQ(results["game"], "Florida Lotto");
  EXPECT_EQ(results["status"], "failed");
  EXPECT_EQ(results["failure"]["kind"], "timed out");
  EXPECT_EQ(results["failure"]["reason"], "the Florida Lotto screen did not finish in time and was stopped");
  // A failed model still carries the array, so a reader can loop over it without testing the
  // status first.
  EXPECT_TRUE(results["latest"].is_array());
}

TEST(ChildRun, AChildEndingWithoutResultsIsAFailedModelWithItsExitStatus) {
  const auto run = RunChild(LOTTERY_BINARY, {"--json", "--screen", "Nowhere"}, 30);
  EXPECT_EQ(run.status, 2);
  const auto results = ChildResults(run, "Nowhere");
  EXPECT_EQ(results["status"], "failed");
  EXPECT_EQ(results["failure"]["kind"], "no results");
  EXPECT_THAT(results["failure"]["reason"].get<std::string>(), HasSubstr("exit status 2"));
  EXPECT_THAT(results["failure"]["detail"].get<std::string>(), HasSubstr("no screen named"));

  // A program that cannot be started must still come back as a run that ScreenRunModel can turn
  // into a failed model. The exact status is left open; it just has to be nonzero.
  const auto missing = RunChild("/nonexistent/lottery", {}, 5);
  EXPECT_NE(missing.status, 0);
  EXPECT_EQ(ChildResults(missing, "Lotto")["status"], "failed");
}

}  // namespace
