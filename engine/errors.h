#pragma once
// The two kinds of failure that cutting and reading raise. Tasks catch them
// (and anything else) in their catch-all; the message is for diagnostics only.
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// A cut or a list read outside the text or list.
// `marker`, when set, is the text a cut looked for and did not find.
struct RangeError : std::out_of_range {
  explicit RangeError(const std::string& what, std::string missing = {})
      : std::out_of_range(what), marker(std::move(missing)) {}
  std::string marker;
};

// A text that does not read as what was asked for (a date).
struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Checked list access: an index at or beyond the count is a range failure.
template <class List>
auto& At(List& list, std::size_t i, const char* what = "list") {
  if (i >= list.size())
    throw RangeError(std::string(what) + "[" + std::to_string(i) + "] read, but it holds " +
                     std::to_string(list.size()));
  return list[i];
}

}  // namespace engine
