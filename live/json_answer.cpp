/*
 * Turns answer text into a JSON document and reads loosely typed values out of it. ParseAnswer
 * reports bad JSON and over-long text alike as AnswerError, while WholeOf and TextOf return
 * nothing when a value has another form. Dollars goes the other way, from a number to text.
 */
#include "live/json_answer.h"

#include <cmath>
#include <cstdio>

#include "engine/text.h"
#include "live/json_events.h"
#include "live/service.h"
#include "results/bounds.h"

namespace live {

nlohmann::json ParseAnswer(std::string_view text) {
  // No text longer than a value may be is kept (results/bounds.h).
  const nlohmann::json::parser_callback_t bounded = [](int, nlohmann::json::parse_event_t event,
                                                       nlohmann::json& parsed) {
    // Checked as each key or string is read, so the parse stops at the first one that is too long.
    if ((event == nlohmann::json::parse_event_t::value || event == nlohmann::json::parse_event_t::key) &&
        parsed.is_string() && results::TooLong(parsed.get_ref<const std::string&>().size()))
      throw AnswerError(results::TooLongReason(parsed.get_ref<const std::string&>().size()));
    return true;
  };
  try {
    return nlohmann::json::parse(text, bounded);
  } catch (const nlohmann::json::exception& e) {
    // A syntax error, or a number too large for a double (out_of_range).
    throw AnswerError(NotJson(e.what()));
  }
}

std::optional<long long> WholeOf(const nlohmann::json& v) {
  if (v.is_number_integer()) return v.get<long long>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // 12.0 gives 12 and 12.5 nothing. Below 1e15 a double still holds whole numbers exactly and
    // the cast fits.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return static_cast<long long>(d);
    return std::nullopt;
  }
  if (!v.is_string()) return std::nullopt;
  const std::string_view s = engine::text::Trim(v.get_ref<const std::string&>());
  // At most 15 digits, so n cannot overflow below; "007" gives 7, while "-5" and "1,000" give
  // nothing.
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

std::string Dollars(double amount) {
  // Under 1e15 dollars the cents stay within 1e17, which a long long holds.
  if (!std::isfinite(amount) || std::fabs(amount) >= 1e15) return "?";
  const long long cents = std::llround(amount * 100);
  char tail[8];
  std::snprintf(tail, sizeof tail, ".%02lld", (cents < 0 ? -cents : cents) % 100);
  // Both parts come from the absolute cents, so the sign is put in front: -4812.5 gives
  // "-$4,812.50".
  return (cents < 0 ? "-$" : "$") + engine::text::Grouped((cents < 0 ? -cents : cents) / 100) + tail;
}

}  // namespace live
