#pragma once
// What a screen's layout shows: text labels and objects that can be shown or
// hidden (panels, icons). The layout owns them; controllers hold pointers.
#include <string>
#include <vector>

namespace engine {

class Label {
 public:
  void SetText(std::string text) { text_ = std::move(text); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

class ScreenObject {
 public:
  void SetActive(bool shown) { active_ = shown; }
  bool active() const { return active_; }

 private:
  bool active_ = true;
};

using LabelList = std::vector<Label*>;
using ObjectList = std::vector<ScreenObject*>;

}  // namespace engine

namespace engine {

// Writes texts into labels, or blanks them, with every index checked: a
// missing label or text is a RangeError at that point, so a write stops where
// it fails and what it wrote before stays. One walk over a screen's labels
// serves both its write and its clear method.
class LabelWriter {
 public:
  static LabelWriter Write() { return LabelWriter(false); }
  static LabelWriter Blank() { return LabelWriter(true); }

  bool blank() const { return blank_; }

  void Put(Label* label, const std::string& value) const;
  // Label `i` of `labels` := element `j` of `texts` (the texts are only read
  // when writing).
  void Put(const LabelList& labels, std::size_t i, const std::vector<std::string>& texts, std::size_t j) const;
  void Put(const LabelList& labels, std::size_t i, const std::vector<std::string>& texts) const {
    Put(labels, i, texts, i);
  }
  // A single label from element `j` of `texts`.
  void Put(Label* label, const std::vector<std::string>& texts, std::size_t j) const;

 private:
  explicit LabelWriter(bool blank) : blank_(blank) {}
  bool blank_;
};

}  // namespace engine
