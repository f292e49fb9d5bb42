#pragma once
// Key input as the frame sees it: a key "went down in this frame" when a press
// of it arrived since the previous frame. Front ends feed presses in.
#include <set>

namespace engine {

constexpr int kEscape = 27;

class Input {
 public:
  void Press(int key) { pressed_.insert(key); }
  bool GetKeyDown(int key) const { return current_.count(key) > 0; }
  // Called by the frame loop: presses fed since the last frame become this
  // frame's key-downs.
  void BeginFrame() {
    current_.swap(pressed_);
    pressed_.clear();
  }

 private:
  std::set<int> pressed_;
  std::set<int> current_;
};

}  // namespace engine
