#pragma once
// JSON written value by value into a string, in the bytes nlohmann's
// dump(2, ' ', false, error_handler_t::replace) gives for the same document:
// for long outputs (a ticket checked against years of draws) that would
// otherwise build and free a document per draw.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace results {

class JsonWriter {
 public:
  // Writes into `out`; `depth` is the nesting the first value is written at
  // (its members are indented one step more).
  explicit JsonWriter(std::string& out, int depth = 0) : out_(out), depth_(depth) {}

  // Names the next value of the object being written: a word of the
  // program's own, written as it is (nothing in it needs escaping).
  JsonWriter& Key(std::string_view key);
  JsonWriter& Object();
  JsonWriter& Array();
  // Ends the object or array begun last.
  JsonWriter& End();

  JsonWriter& String(std::string_view text);
  JsonWriter& StringOrNull(const std::optional<std::string>& text);
  JsonWriter& Strings(const std::vector<std::string>& texts);  // an array of them
  JsonWriter& Int(std::int64_t n);
  JsonWriter& Double(double x);
  JsonWriter& Bool(bool b);
  JsonWriter& Null();

 private:
  // The separator and indent before a value; a key has written them already.
  void Before();
  void Newline(int depth);

  struct Open {
    char close;
    bool empty = true;
  };
  std::string& out_;
  const int depth_;
  std::vector<Open> open_;
  bool keyed_ = false;
};

}  // namespace results
