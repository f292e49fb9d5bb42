// Every fuzz target on every file of its corpus (fuzz/corpus/<target>/), so
// inputs that once crashed stay fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "fuzz/support/fuzz_target.h"

namespace fuzz {

// The map is a local static, built on first use, so a Register call from another file's static
// initializer finds it ready.
std::map<std::string, Entry>& Targets() {
  static std::map<std::string, Entry> targets;
  return targets;
}

// Returns a value so that a call can initialize a variable at namespace scope. A second entry
// under the same name replaces the first.
bool Register(const char* name, Entry entry) {
  Targets()[name] = entry;
  return true;
}

}  // namespace fuzz

namespace {

TEST(FuzzCorpus, EveryTargetRunsItsWholeCorpus) {
  namespace fs = std::filesystem;
  ASSERT_FALSE(fuzz::Targets().empty());
  for (const auto& [name, entry] : fuzz::Targets()) {
    SCOPED_TRACE(name);
    const fs::path dir = fs::path(LOTTERY_SOURCE_DIR) / "fuzz" / "corpus" / name;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int files = 0;
    for (const auto& file : fs::directory_iterator(dir)) {
      std::ifstream in(file.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      const std::string input = bytes.str();
      EXPECT_EQ(entry(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), 0) << file.path();
      ++files;
    }
    // Without this check an empty corpus directory would pass although the target never ran.
    EXPECT_GT(files, 0);
  }
}

}  // namespace
