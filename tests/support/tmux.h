#pragma once
// The interactive program in a private tmux server: one session of a given
// size running one command, keys sent to it, the screen read back.
#include <functional>
#include <string>
#include <utility>

namespace testing_support {

class Tmux {
 public:
  Tmux();
  ~Tmux();
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  static bool Available();

  bool Start(const std::string& command, int cols = 60, int rows = 40);
  std::string Screen();
  // Keys in tmux's send-keys words ("Enter", "Down", "r").
  void Keys(const std::string& keys);
  bool Running();

 private:
  std::pair<std::string, int> Run(const std::string& args);
  std::string socket_;
};

// A text quoted for the shell.
std::string ShellQuote(const std::string& s);

// Polls until `done` holds; false after a generous bound (20 s).
bool Eventually(const std::function<bool()>& done);

}  // namespace testing_support
