/*
 * Drives a terminal program for tests through the tmux command line. Run puts the object's own
 * socket name into its commands, so the session "app" of one object is apart from that of another.
 * Start comes first, then keys are sent and the screen is read; the waiting methods poll through
 * Eventually, and the destructor kills the server with whatever still runs in it.
 */
#include "tests/support/tmux.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace testing_support {

std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  // A single quote closes the string, adds an escaped quote and opens it again: it's becomes
  // 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

Tmux::Tmux() {
  static std::atomic<int> count{0};
  socket_ = "lottery-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(count++);
}

Tmux::~Tmux() { Run("kill-server"); }

bool Tmux::Available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

bool Tmux::Start(const std::string& command, int cols, int rows) {
  return Run("-f /dev/null new-session -d -s app -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " " +
             ShellQuote(command))
             .second == 0;
}

std::string Tmux::Screen() { return Run("capture-pane -p -t app").first; }

std::string Tmux::StyledScreen() { return Run("capture-pane -e -p -t app").first; }

void Tmux::Keys(const std::string& keys) { Run("send-keys -t app " + keys); }

bool Tmux::Running() { return Run("has-session -t app").second == 0; }

bool Tmux::Shows(const std::string& text) {
  return Eventually([&] { return Screen().find(text) != std::string::npos; });
}

bool Tmux::Hides(const std::string& text) {
  // A failed capture gives an empty screen, so a session that has ended counts as hiding the text.
  return Eventually([&] { return Screen().find(text) == std::string::npos; });
}

bool Tmux::Ends() {
  return Eventually([&] { return !Running(); });
}

std::pair<std::string, int> Tmux::Run(const std::string& args) {
  const std::string cmd = "tmux -L " + socket_ + " " + args + " 2>/dev/null";
  std::FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return {"", -1};
  std::string out;
  std::array<char, 4096> buf;
  for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
  // This is the wait status from pclose, not a plain exit code; callers compare it with 0 only.
  return {out, ::pclose(p)};
}

bool Eventually(const std::function<bool()>& done) {
  // 400 tries 50 ms apart make about 20 seconds, plus the time `done` itself takes.
  for (int i = 0; i < 400; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace testing_support
