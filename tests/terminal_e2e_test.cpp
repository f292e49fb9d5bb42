// The interactive front end, driven through tmux: the real program on the
// bundled sample site, keys sent to it, the screen read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "app/navigation.h"

namespace {

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// One private tmux server holding one session that runs the program.
class Tmux {
 public:
  Tmux() : socket_("lottery-e2e-" + std::to_string(::getpid())) {}
  ~Tmux() { Run("kill-server"); }

  static bool Available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

  bool Start(const std::string& command) {
    return Run("-f /dev/null new-session -d -s app -x 60 -y 40 " + Quote(command)).second == 0;
  }
  std::string Screen() { return Run("capture-pane -p -t app").first; }
  void Keys(const std::string& keys) { Run("send-keys -t app " + keys); }
  bool Running() { return Run("has-session -t app").second == 0; }

 private:
  std::pair<std::string, int> Run(const std::string& args) {
    const std::string cmd = "tmux -L " + socket_ + " " + args + " 2>/dev/null";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return {"", -1};
    std::string out;
    std::array<char, 4096> buf;
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;)
      out.append(buf.data(), n);
    return {out, ::pclose(p)};
  }

  std::string socket_;
};

// Polls until `done` holds; gives up after a generous bound.
bool Eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 400; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(TerminalEndToEnd, NoticeThenLottoAndBackThenQuit) {
  if (!Tmux::Available()) GTEST_SKIP() << "tmux is not installed";
  const auto dir =
      std::filesystem::temp_directory_path() / ("lottery-tui-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string prefs = (dir / "prefs.json").string();
  std::ofstream(prefs).close();  // an empty store

  Tmux tmux;
  ASSERT_TRUE(tmux.Start("LC_CTYPE=C.UTF-8 exec " + Quote(LOTTERY_BINARY) + " --sample --prefs " +
                         Quote(prefs) + " 2>" + Quote((dir / "stderr").string())));
  auto shows = [&](const std::string& text) {
    return Eventually([&] { return tmux.Screen().find(text) != std::string::npos; });
  };

  ASSERT_TRUE(shows("Before you start")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("Choose a game"), std::string::npos);
  tmux.Keys("Enter");
  ASSERT_TRUE(Eventually([&] {
    return tmux.Screen().find("Before you start") == std::string::npos;
  })) << tmux.Screen();

  int lotto = 0;
  for (const auto& e : app::Menu()) {
    if (e.screen == "Lotto") break;
    ++lotto;
  }
  for (int i = 0; i < lotto; ++i) tmux.Keys("Down");
  tmux.Keys("Enter");
  ASSERT_TRUE(shows("$2 Million")) << tmux.Screen();
  ASSERT_TRUE(shows("Past draws")) << tmux.Screen();
  ASSERT_TRUE(shows("(46)")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("Florida Lotto"), std::string::npos);

  tmux.Keys("Escape");
  ASSERT_TRUE(shows("Choose a game")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("Before you start"), std::string::npos);

  tmux.Keys("Escape");
  ASSERT_TRUE(Eventually([&] { return !tmux.Running(); })) << tmux.Screen();

  std::ifstream in(prefs);
  const auto stored = nlohmann::json::parse(in);
  EXPECT_EQ(stored["FirstOpen"], 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
