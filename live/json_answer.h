#pragma once
// Reading the services' JSON answers: the parse with its error in words, and
// the few value forms both services use.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace live {

// The answer as JSON. Throws AnswerError ("not JSON: syntax error ... at
// line 1, column 7") when it is not. (The parser keeps its own stack: any
// depth of nesting is safe.)
nlohmann::json ParseAnswer(std::string_view text);

// A string (trimmed, not empty) or an integer as text; nothing for anything else.
std::optional<std::string> TextOf(const nlohmann::json& object, std::string_view key);
// A whole number given as a number or as a text of digits.
std::optional<long long> WholeOf(const nlohmann::json& value);

// 4812.5 -> "$4,812.50".
std::string Dollars(double amount);

}  // namespace live
