// The layers of the source tree, held by the suite: a file may include
// headers of its own layer and of the layers below it, never of a layer above
// nor of another layer of its own height (layers side by side know nothing of
// each other: the service clients know no screen, the terminal no web page).
//   tools -> cli -> terminal, web -> app -> tickets -> games, archive -> retrieval, live, sample -> results -> engine
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The height of each layer's folder; a folder not listed is not a layer.
const std::map<std::string, int>& Heights() {
  static const std::map<std::string, int> heights = {
      {"engine", 0},  {"results", 1}, {"retrieval", 2}, {"live", 2}, {"sample", 2}, {"games", 3}, {"archive", 3},
      {"tickets", 4}, {"app", 5},     {"terminal", 6},  {"web", 6},  {"cli", 7},    {"tools", 8},
  };
  return heights;
}

std::optional<int> HeightOf(const std::string& path) {
  const auto it = Heights().find(path.substr(0, path.find('/')));
  if (it == Heights().end()) return std::nullopt;
  return it->second;
}

// The header of a line `#include "header"`, or nothing.
std::optional<std::string> Included(std::string_view line) {
  const auto word = [&](std::string_view w) {
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (!line.starts_with(w)) return false;
    line.remove_prefix(w.size());
    return true;
  };
  if (!word("#") || !word("include") || !word("\"")) return std::nullopt;
  const std::size_t end = line.find('"');
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(line.substr(0, end));
}

// "file: includes header" for every include of a layer above the file's own,
// or of another layer of the same height.
std::vector<std::string> UpwardIncludes(const fs::path& root) {
  std::vector<std::string> upward;
  for (const auto& [layer, height] : Heights()) {
    if (!fs::is_directory(root / layer)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        const auto header = Included(line);
        if (!header) continue;
        const std::string other = header->substr(0, header->find('/'));
        if (const auto h = HeightOf(*header); h && (*h > height || (*h == height && other != layer)))
          upward.push_back(fs::relative(entry.path(), root).string() + ": includes " + *header);
      }
    }
  }
  return upward;
}

TEST(Layering, NoLayerIncludesAHeaderOfALayerAboveIt) {
  const fs::path root = LOTTERY_SOURCE_DIR;
  ASSERT_TRUE(fs::is_directory(root / "engine"));
  EXPECT_THAT(UpwardIncludes(root), ::testing::IsEmpty());
}

TEST(Layering, TheCheckSeesAnUpwardInclude) {
  const fs::path root = fs::temp_directory_path() / ("lottery-layering-" + std::to_string(::getpid()));
  fs::create_directories(root / "engine");
  fs::create_directories(root / "games");
  std::ofstream(root / "engine" / "low.h") << "#pragma once\n  #  include \"games/high.h\"\n";
  std::ofstream(root / "games" / "high.h") << "#pragma once\n#include \"engine/low.h\"\n";
  const auto upward = UpwardIncludes(root);
  fs::remove_all(root);
  EXPECT_THAT(upward, ::testing::ElementsAre("engine/low.h: includes games/high.h"));
}

TEST(Layering, TheCheckSeesAnIncludeSideways) {
  const fs::path root = fs::temp_directory_path() / ("lottery-layering-side-" + std::to_string(::getpid()));
  fs::create_directories(root / "live");
  fs::create_directories(root / "retrieval");
  std::ofstream(root / "live" / "client.cpp") << "#include \"live/client.h\"\n#include \"retrieval/cutting.h\"\n";
  std::ofstream(root / "retrieval" / "cutting.h") << "#pragma once\n";
  const auto sideways = UpwardIncludes(root);
  fs::remove_all(root);
  EXPECT_THAT(sideways, ::testing::ElementsAre("live/client.cpp: includes retrieval/cutting.h"));
}

}  // namespace
