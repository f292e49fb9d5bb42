/*
 * Feeds JSON text to a JsonEvents handler as it is parsed, with no document built. Forward turns
 * each parser callback into a handler call and passes the bool back, so a false from the handler
 * stops the parse. Trouble is kept as text in Forward, and ReadJson throws it once the parser is
 * finished, the length limit ahead of a syntax error.
 */
#include "live/json_events.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "live/service.h"
#include "results/bounds.h"

namespace live {
namespace {

// nlohmann's SAX interface, handed on to a JsonEvents handler.
class Forward final : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit Forward(JsonEvents& events) : events_(events) {}

  bool null() override { return events_.Null(); }
  bool boolean(bool v) override { return events_.Bool(v); }
  bool number_integer(number_integer_t v) override { return events_.Whole(v); }
  // 7 goes on as Whole, but 9223372036854775808, one past the largest long long, goes on as
  // Fraction.
  bool number_unsigned(number_unsigned_t v) override {
    if (v <= static_cast<number_unsigned_t>(std::numeric_limits<long long>::max()))
      return events_.Whole(static_cast<long long>(v));
    return events_.Fraction(static_cast<double>(v));
  }
  bool number_float(number_float_t v, const string_t&) override { return events_.Fraction(v); }
  // The length test comes first, so an over-long text never reaches the handler.
  bool string(string_t& v) override { return Bounded(v) && events_.Text(std::move(v)); }
  bool binary(binary_t&) override { return events_.Null(); }
  bool start_object(std::size_t) override { return events_.BeginObject(); }
  bool key(string_t& k) override { return Bounded(k) && events_.Key(std::move(k)); }
  bool end_object() override { return events_.EndObject(); }
  bool start_array(std::size_t) override { return events_.BeginArray(); }
  bool end_array() override { return events_.EndArray(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    error = e.what();
    return false;
  }

  // Both stay empty when the handler itself stops the reading, which is how ReadJson knows to
  // return false instead of throwing.
  std::string error;
  std::string too_long;

 private:
  bool Bounded(const string_t& text) {
    if (!results::TooLong(text.size())) return true;
    too_long = results::TooLongReason(text.size());
    return false;
  }

  JsonEvents& events_;
};

}  // namespace

bool ReadJson(std::string_view text, JsonEvents& events) {
  Forward forward(events);
  bool read = false;
  try {
    read = nlohmann::json::sax_parse(text, &forward);
  } catch (const nlohmann::json::exception& e) {
    forward.error = e.what();
  }
  if (!forward.too_long.empty()) throw AnswerError(forward.too_long);
  if (!forward.error.empty()) throw AnswerError(NotJson(forward.error));
  return read;
}

std::string NotJson(std::string_view what) {
  // The parser's bracketed id is cut off with its "] ", two characters; words in another form pass
  // unchanged.
  if (const auto end = what.find("] "); what.starts_with("[json.") && end != std::string_view::npos)
    what.remove_prefix(end + 2);
  return "not JSON: " + std::string(what);
}

}  // namespace live
