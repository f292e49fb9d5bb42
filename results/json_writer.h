#pragma once
// JSON written value by value into a string, in the bytes nlohmann's
// dump(indent, ' ', false, error_handler_t::replace) gives for the same
// document (indented, or compact with an indent below 0): for long outputs
// (a ticket checked against years of draws, a long history) that would
// otherwise build and free a document per draw.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace results {

class JsonWriter {
 public:
  // Writes into `out`; `depth` is the nesting the first value is written at
  // (its members are indented one step more); `indent` is dump's: spaces a
  // step, or below 0 for the compact form (no line breaks, no spaces).
  explicit JsonWriter(std::string& out, int depth = 0, int indent = 2) : out_(out), depth_(depth), indent_(indent) {}

  // Names the next value of the object being written: a word of the
  // program's own, written as it is (nothing in it needs escaping).
  JsonWriter& Key(std::string_view key);
  JsonWriter& Object();
  JsonWriter& Array();
  // Ends the object or array begun last. Nesting deeper than kDeepest
  // throws std::length_error.
  JsonWriter& End();

  JsonWriter& String(std::string_view text);
  JsonWriter& StringOrNull(const std::optional<std::string_view>& text);
  JsonWriter& Strings(const std::vector<std::string>& texts);  // an array of them
  JsonWriter& Strings(std::span<const std::string_view> texts);
  JsonWriter& Int(std::int64_t n);
  JsonWriter& Double(double x);
  JsonWriter& Bool(bool b);
  JsonWriter& Null();
  // A value that is JSON text already, in this writer's layout.
  JsonWriter& Raw(std::string_view json);

 private:
  // The separator and indent before a value; a key has written them already.
  void Before();
  void Newline(int depth);
  void Begin(char open, char close);

  struct Open {
    char close;
    bool empty = true;
  };
  std::string& out_;
  const int depth_;
  const int indent_;
  // The objects and arrays begun and not ended, innermost last: a few for
  // any document this program writes, kept in place (a writer is made per
  // draw of a long list).
  static constexpr std::size_t kDeepest = 16;
  std::array<Open, kDeepest> open_;
  std::size_t opened_ = 0;
  bool keyed_ = false;
};

// Inline: called once a value, they are most of what a long list costs.
inline void JsonWriter::Newline(int depth) {
  if (indent_ < 0) return;
  static constexpr std::string_view kLine = "\n                                                                ";
  const auto n = static_cast<std::size_t>(1 + indent_ * depth);
  if (n <= kLine.size()) out_.append(kLine.data(), n);
  else out_.append("\n").append(n - 1, ' ');
}

inline void JsonWriter::Before() {
  if (keyed_) {
    keyed_ = false;
    return;
  }
  if (opened_ == 0) return;
  Open& in = open_[opened_ - 1];
  if (!in.empty) out_ += ',';
  in.empty = false;
  Newline(depth_ + static_cast<int>(opened_));
}

}  // namespace results
