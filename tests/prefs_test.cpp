// The prefs file against bad contents and interrupted writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "engine/log.h"
#include "engine/prefs.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder and an empty diagnostics list.
class PrefsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart. A folder left by a
    // killed run may carry the same id, hence the removal before the folder is created.
    dir_ = fs::temp_directory_path() / ("lottery-prefs-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::Diagnostics().Clear();
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path() const { return (dir_ / "prefs.json").string(); }
  void Write(const std::string& bytes) const { std::ofstream(Path(), std::ios::binary) << bytes; }
  // Returns an empty string for an empty or missing file.
  std::string Read() const {
    std::stringstream s;
    s << std::ifstream(Path(), std::ios::binary).rdbuf();
    return s.str();
  }

  fs::path dir_;
};

// The truncated case holds a readable "FirstOpen": 1 and must still give 0, so nothing is salvaged
// from a broken file. The binary case passes its length because it starts with a zero byte, which
// would otherwise end the string.
TEST_F(PrefsFile, BadContentsReadAsAbsentWithOneDiagnosticAndASetRepairsThem) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"truncated", "{\n  \"FirstOpen\": 1"},
      {"not JSON", "FirstOpen=1\n"},
      {"not an object", "[1]"},
      {"binary", std::string("\0\xFF\xFE{", 4)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    Write(bytes);
    engine::Diagnostics().Clear();
    engine::Prefs prefs(Path());
    EXPECT_EQ(prefs.GetInt("FirstOpen"), 0);
    EXPECT_FALSE(prefs.Has("FirstOpen"));
    // Two reads went before, so a count of one shows that the bad file is reported once and not
    // per read.
    EXPECT_EQ(engine::Diagnostics().Lines().size(), 1u);
    ASSERT_TRUE(prefs.SetInt("FirstOpen", 1));
    EXPECT_EQ(nlohmann::json::parse(Read()), nlohmann::json({{"FirstOpen", 1}}));
    EXPECT_EQ(engine::Prefs(Path()).GetInt("FirstOpen"), 1);
  }
}

TEST_F(PrefsFile, AMissingFileIsAbsentWithoutADiagnostic) {
  engine::Prefs prefs((dir_ / "state" / "prefs.json").string());
  EXPECT_EQ(prefs.GetInt("FirstOpen"), 0);
  EXPECT_TRUE(engine::Diagnostics().Lines().empty());
  ASSERT_TRUE(prefs.SetInt("FirstOpen", 1));  // creates the folder too
  EXPECT_EQ(engine::Prefs(prefs.path()).GetInt("FirstOpen"), 1);
}

TEST_F(PrefsFile, AnUnreadablePathIsAbsentAndASetFailsWithoutCrashing) {
  fs::create_directories(Path());  // a folder where the file should be
  engine::Prefs prefs(Path());
  EXPECT_EQ(prefs.GetInt("FirstOpen"), 0);
  // Counted before the set, so that only the read is measured.
  EXPECT_EQ(engine::Diagnostics().Lines().size(), 1u);
  EXPECT_FALSE(prefs.SetInt("FirstOpen", 1));
  EXPECT_EQ(prefs.GetInt("FirstOpen"), 1);  // kept in memory
}

// A writer killed at random moments never leaves a file that does not parse.
TEST_F(PrefsFile, AWriteKilledAtAnyPointLeavesTheOldOrTheNewFile) {
  engine::Prefs(Path()).SetInt("FirstOpen", 1);
  std::mt19937 random(12345);
  for (int round = 0; round < 25; ++round) {
    const pid_t child = ::fork();
    // fork() gives -1 on failure, and kill(-1, ...) would signal every process this user may
    // signal, so the test has to stop here.
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child loads the existing file first, which is why FirstOpen must survive its writes.
      // It sets 58 long keys over and over and never leaves the loop, so it ends only by the kill
      // and runs none of the checks.
      engine::Prefs prefs(Path());
      for (int value = 0;; ++value)
        for (int key = 0; key < 400; key += 7) prefs.SetInt("key" + std::to_string(key) + std::string(40, 'x'), value);
    }
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 30'000)(random));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    SCOPED_TRACE(round);
    // With exceptions off, a broken file gives a discarded value, which is not an object, and the
    // assert can then print the start of the contents.
    const auto json = nlohmann::json::parse(Read(), nullptr, false);
    ASSERT_TRUE(json.is_object()) << Read().substr(0, 200);
    EXPECT_EQ(json.value("FirstOpen", 0), 1);
  }
  // A killed writer's temporary file is cleared by the next write.
  engine::Prefs(Path()).SetInt("FirstOpen", 1);
  // One entry means that prefs.json is alone in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
