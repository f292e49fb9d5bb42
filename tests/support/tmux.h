#pragma once
// The interactive front end driven through tmux: one private tmux server
// holding one session that runs a shell command in a real terminal.
#include <functional>
#include <string>

namespace testing_support {

// `s` quoted for sh.
std::string ShellQuote(const std::string& s);

class Tmux {
 public:
  Tmux();
  ~Tmux();

  static bool Available();

  // Runs `command` (through sh) in a window `cols` x `rows`.
  bool Start(const std::string& command, int cols = 60, int rows = 40);
  std::string Screen();
  // The same with the escape sequences of each cell's colours and attributes.
  std::string StyledScreen();
  // tmux send-keys arguments: key names ("Enter", "M-x") or, with -l, literal text.
  void Keys(const std::string& keys);
  bool Running();

  // Waits (as Eventually does) until the screen shows `text`.
  bool Shows(const std::string& text);
  // Waits until the screen no longer shows `text`.
  bool Hides(const std::string& text);
  // Waits until the program has ended and the session with it.
  bool Ends();

 private:
  std::pair<std::string, int> Run(const std::string& args);

  std::string socket_;
};

// Polls until `done` holds; gives up after a generous bound.
bool Eventually(const std::function<bool()>& done);

}  // namespace testing_support
