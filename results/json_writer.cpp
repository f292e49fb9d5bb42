#include "results/json_writer.h"

#include <cstring>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "results/model.h"

namespace results {

JsonWriter& JsonWriter::Key(std::string_view key) {
  Before();
  // Keys are this program's own words: plain text, nothing to escape. Put
  // together first, so that the text grows once a key.
  const std::size_t tail = indent_ < 0 ? 2 : 3;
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
  if (opened_ == kDeepest) throw std::length_error("JSON nested deeper than the writer keeps");
  out_ += open;
  open_[opened_++] = {close};
}

JsonWriter& JsonWriter::End() {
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
  // nlohmann's own number text (shortest form that reads back, "1.0" for whole).
  out_ += nlohmann::json(x).dump();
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
