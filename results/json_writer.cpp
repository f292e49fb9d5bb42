/*
 * Appends JSON to the caller's string as the calls come in, keeping a small stack of open objects
 * and arrays instead of a document. A value first goes through Before, which writes the comma and
 * line break it owes, or nothing when Key has just done so and set keyed_. Object and Array push
 * their closing character and End pops it, so calls must pair up, and a member needs its Key
 * first.
 */
#include "results/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "results/model.h"

namespace results {

JsonWriter& JsonWriter::Key(std::string_view key) {
  Before();
  // Keys are this program's own words: plain text, nothing to escape. Put
  // together first, so that the text grows once a key.
  const std::size_t tail = indent_ < 0 ? 2 : 3;
  // Holds the quote, the key and the tail: keys up to 60 bytes fit when indented, 61 when compact,
  // and longer ones are appended in pieces.
  char text[64];
  if (key.size() + 1 + tail <= sizeof text) {
    text[0] = '"';
    std::memcpy(text + 1, key.data(), key.size());
    std::memcpy(text + 1 + key.size(), "\": ", tail);
    out_.append(text, key.size() + 1 + tail);
  } else {
    out_.append(1, '"').append(key).append("\": ", tail);
  }
  keyed_ = true;
  return *this;
}

JsonWriter& JsonWriter::Object() {
  Before();
  Begin('{', '}');
  return *this;
}

JsonWriter& JsonWriter::Array() {
  Before();
  Begin('[', ']');
  return *this;
}

void JsonWriter::Begin(char open, char close) {
  // Before has already written any comma and indent by now, so out_ keeps those when this throws.
  if (opened_ == kDeepest) throw std::length_error("JSON nested deeper than the writer keeps");
  out_ += open;
  open_[opened_++] = {close};
}

JsonWriter& JsonWriter::End() {
  // Needs something open. Popping first puts the closing bracket at its parent's indent; an empty
  // container closes at once, as [].
  const Open o = open_[--opened_];
  if (!o.empty) Newline(depth_ + static_cast<int>(opened_));
  out_ += o.close;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  Before();
  AppendJsonString(out_, text);
  return *this;
}

JsonWriter& JsonWriter::StringOrNull(const std::optional<std::string_view>& text) {
  return text ? String(*text) : Null();
}

JsonWriter& JsonWriter::Strings(const std::vector<std::string>& texts) {
  Array();
  for (const std::string& t : texts) String(std::string_view(t));
  return End();
}

JsonWriter& JsonWriter::Strings(std::span<const std::string_view> texts) {
  Array();
  for (const std::string_view t : texts) String(t);
  return End();
}

JsonWriter& JsonWriter::Int(std::int64_t n) {
  Before();
  out_ += std::to_string(n);
  return *this;
}

JsonWriter& JsonWriter::Double(double x) {
  Before();
  if (!std::isfinite(x)) {
    out_ += "null";
    return *this;
  }
  // Zero is handled apart because -0.0 < 0 is false, so the sign test below would lose its minus.
  if (x == 0) {
    out_ += std::signbit(x) ? "-0.0" : "0.0";
    return *this;
  }
  if (x < 0) out_ += '-';
  // The shortest digits that read back, and where the point goes among
  // them: plain up to 15 digits before the point and 3 zeros after it
  // ("1.0" for a whole number), else d.ddde+NN.
  char sci[32];
  const auto end = std::to_chars(sci, sci + sizeof sci, std::fabs(x), std::chars_format::scientific).ptr;
  const std::string_view text(sci, static_cast<std::size_t>(end - sci));
  const std::size_t e = text.find('e');
  std::string digits(1, text[0]);
  // "1.25e+02" gives the digits 125; "5e+00" has its e at index 1 and no point to skip.
  if (e > 1) digits.append(text.substr(2, e - 2));
  int exponent = 0;
  // from_chars takes a minus sign but not a plus, so the plus is stepped over.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), end, exponent);
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;  // the point's place after the first digit
  // 1200 has digits 12 and n = 4, giving 1200.0; 12.5 has n = 2 and is split there; 0.00012 has n
  // = -3, so three zeros follow the point; 0.00001 has n = -4 and becomes 1e-05.
  if (k <= n && n <= 15) {
    out_.append(digits).append(static_cast<std::size_t>(n - k), '0').append(".0");
  } else if (0 < n && n <= 15) {
    out_.append(digits, 0, static_cast<std::size_t>(n)).append(1, '.').append(digits, static_cast<std::size_t>(n));
  } else if (-4 < n && n <= 0) {
    out_.append("0.").append(static_cast<std::size_t>(-n), '0').append(digits);
  } else {
    out_ += digits[0];
    if (k > 1) out_.append(1, '.').append(digits, 1);
    const int shown = n - 1;
    out_ += shown < 0 ? "e-" : "e+";
    const std::string magnitude = std::to_string(shown < 0 ? -shown : shown);
    if (magnitude.size() < 2) out_ += '0';
    out_ += magnitude;
  }
  return *this;
}

JsonWriter& JsonWriter::Bool(bool b) {
  Before();
  out_ += b ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  Before();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::Raw(std::string_view json) {
  Before();
  out_ += json;
  return *this;
}

}  // namespace results
