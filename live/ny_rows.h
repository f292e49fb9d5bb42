#pragma once
// The rows of an answer of New York's open data (Socrata): a JSON list of
// objects, every value a string ("2026-09-28T00:00:00.000", "08 13 26 35 45
// 51", "9") and a field with no value left out of its row. The answer is read
// as events, a row at a time: no document of it is built.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace live::ny {

// A row's key with its value as text: a string trimmed and not empty, or an
// integer as its digits; nothing for anything else (null, an empty string,
// a fraction, a list...).
struct Field {
  std::string key;
  std::optional<std::string> text;
};

struct Row {
  bool object = false;        // false: the element of the list is not an object
  std::vector<Field> fields;  // in the row's order (a later key wins)

  const Field* Find(std::string_view key) const;
  bool Has(std::string_view key) const { return Find(key) != nullptr; }
  std::optional<std::string> Text(std::string_view key) const;
};

// Calls `each` with every element of the answer's list and its place in it
// (from 0), in the answer's order; returns how many there are. Throws
// AnswerError when the answer is not JSON or not a list ("not a list of draws
// but a JSON object").
std::size_t EachRow(std::string_view answer, const std::function<void(const Row&, std::size_t)>& each);

}  // namespace live::ny
