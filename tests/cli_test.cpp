// The command line and the headless contract, through the real program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/loopback_site.h"
#include "tests/support/refused_port.h"
#include "tests/support/screen_run.h"

namespace {

using ::testing::HasSubstr;
using testing_support::RunProgram;

TEST(CommandLine, BadUsageIsRefusedWithExitStatus2) {
  const std::vector<std::vector<std::string>> cases = {
      {"--no-such-flag"},
      {"--headless", "--screen", "NoSuchScreen"},
      {"--headless", "--florida-base", "ftp://example.org"},
      {"--headless", "--illinois-base", "https://example.org/path"},
      {"--headless", "--timeout", "soon"},
      {"--headless", "--timeout", "-1"},
      {"--headless", "--http-timeout", "0"},
      {"--headless", "--screen"},
  };
  for (const auto& args : cases) {
    const auto run = RunProgram(args);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
    EXPECT_THAT(run.err, HasSubstr("lottery: ")) << ::testing::PrintToString(args);
    // Nothing may reach stdout on bad usage, so a script that reads the output gets no partial
    // screen, only the message on stderr.
    EXPECT_EQ(run.out, "");
  }
  // A base from the environment goes through the same kind of check as one from a flag, and ends
  // in the same status 2.
  const auto env = RunProgram({"--headless", "--screen", "Lotto"}, {"LOTTERY_FLORIDA_BASE=nonsense"});
  EXPECT_EQ(env.status, 2);
}

TEST(CommandLine, SampleRunsOfflineAndPrintsTheJsonContract) {
  const auto run = RunProgram({"--sample", "--screen", "Lotto", "--headless", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["screen"], "Lotto");
  EXPECT_EQ(json["labels"]["GameJackpotObj"], "$2 Million");
  EXPECT_EQ(json["labels"]["BallsObj"].size(), 60u);
  EXPECT_EQ(json["log"].front(), "6");
  EXPECT_TRUE(json["visible"].is_object());
}

TEST(CommandLine, FlagWinsOverVariableAndVerboseExplainsFailures) {
  testing_support::LoopbackSite site;  // serves nothing: every page is a 404
  const testing_support::RefusedPort refused;
  // The flag names a server that answers 404 and the variable a port that refuses connections. The
  // kind of error therefore shows which one was used: HTTP 404 means the flag won.
  const auto run = RunProgram({"--headless", "--json", "--screen", "Lotto", "--verbose", "--florida-base", site.base()},
                              {"LOTTERY_FLORIDA_BASE=" + refused.base()});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr(site.base() + "/lotto: HTTP error status: HTTP 404"));
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["log"], nlohmann::json::array({"6", "HATA! Tarih Çekilemedi"}));

  // Without --verbose a failure is one line; --quiet silences it.
  const auto plain = RunProgram({"--headless", "--screen", "Lotto", "--florida-base", site.base()});
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(plain.err, "lottery: Lotto: " + site.base().substr(7) + " answered HTTP 404 for the Florida Lotto page\n");
  const auto quiet = RunProgram({"--headless", "--quiet", "--screen", "Lotto", "--florida-base", site.base()});
  EXPECT_EQ(quiet.status, 1);
  EXPECT_EQ(quiet.err, "");
}

TEST(CommandLine, TimeoutPrintsTheScreenAsItStandsAndExits3) {
  testing_support::LoopbackSite site;
  site.Stall("/lotto");
  const auto run = RunProgram(
      {"--headless", "--json", "--screen", "Lotto", "--timeout", "0.3", "--florida-base", site.base()});
  EXPECT_EQ(run.status, 3);
  const auto json = nlohmann::json::parse(run.out);
  // The log holds the "6" alone. A 404 adds a second line with the failure text, as the test above
  // shows, but a page still waiting at the time limit must not.
  EXPECT_EQ(json["log"], nlohmann::json::array({"6"}));
}

TEST(CommandLine, LogFileGetsEveryDebugLine) {
  const std::string path = ::testing::TempDir() + "/lottery-cli-log.txt";
  // A log left by an earlier run is removed first, so the lines read below come from this run
  // whether the program appends or truncates.
  std::remove(path.c_str());
  const auto run = RunProgram({"--sample", "--headless", "--screen", "Lotto", "--log", path});
  ASSERT_EQ(run.status, 0);
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // This has to be an ASSERT: the lines below index the vector and call back(), which is undefined
  // on an empty one.
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(lines[0], "6");
  EXPECT_EQ(lines[1], "gameJackpot = $2 Million");
  EXPECT_THAT(lines.back(), ::testing::StartsWith("Balls["));
}

}  // namespace
