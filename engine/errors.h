#pragma once
// The two kinds of failure that cutting and reading raise. Tasks catch them
// (and anything else) in their catch-all; the message is for diagnostics only.
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// A cut or a list read outside the text or list.
struct RangeError : std::out_of_range {
  using std::out_of_range::out_of_range;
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
