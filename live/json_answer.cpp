#include "live/json_answer.h"

#include <cmath>
#include <cstdio>

#include "engine/text.h"
#include "live/service.h"

namespace live {
namespace {

constexpr int kMaxDepth = 64;

// The deepest nesting of arrays and objects outside strings.
int Depth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

nlohmann::json ParseAnswer(std::string_view text) {
  if (Depth(text) > kMaxDepth)
    throw AnswerError("not an answer of the service: nested deeper than " + std::to_string(kMaxDepth));
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // what(): "[json.exception.parse_error.101] parse error at line 1, ...".
    std::string words = e.what();
    if (const auto end = words.find("] "); words.starts_with("[json.") && end != std::string::npos)
      words.erase(0, end + 2);
    throw AnswerError("not JSON: " + words);
  }
}

std::optional<long long> WholeOf(const nlohmann::json& v) {
  if (v.is_number_integer()) return v.get<long long>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return static_cast<long long>(d);
    return std::nullopt;
  }
  if (!v.is_string()) return std::nullopt;
  const std::string_view s = engine::text::Trim(v.get_ref<const std::string&>());
  if (s.empty() || s.size() > 15) return std::nullopt;
  long long n = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::optional<std::string> TextOf(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (it->is_string()) {
    const std::string_view s = engine::text::Trim(it->get_ref<const std::string&>());
    if (s.empty()) return std::nullopt;
    return std::string(s);
  }
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  return std::nullopt;
}

std::string Grouped(long long n) {
  const unsigned long long magnitude =
      n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  std::string digits = std::to_string(magnitude);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
  return n < 0 ? "-" + digits : digits;
}

std::string Dollars(double amount) {
  if (!std::isfinite(amount) || std::fabs(amount) >= 1e15) return "?";
  const long long cents = std::llround(amount * 100);
  char tail[8];
  std::snprintf(tail, sizeof tail, ".%02lld", (cents < 0 ? -cents : cents) % 100);
  return (cents < 0 ? "-$" : "$") + Grouped((cents < 0 ? -cents : cents) / 100) + tail;
}

}  // namespace live
