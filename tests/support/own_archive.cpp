// Every test process keeps its draws in an archive of its own: the programs
// a test runs (and their children) would otherwise share one file, and a
// draw one test serves with other numbers would show up as disputed in
// another test's --check. A folder under the temporary directory for as long
// as the process lives; a test that wants a given archive passes --archive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class OwnArchive : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("lottery-test-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    ::setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    ::unsetenv("LOTTERY_ARCHIVE");
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path dir_;
};

[[maybe_unused]] const ::testing::Environment* const kOwnArchive = ::testing::AddGlobalTestEnvironment(new OwnArchive);

}  // namespace
