#include "results/json_writer.h"

#include <nlohmann/json.hpp>

#include "results/model.h"

namespace results {

void JsonWriter::Newline(int depth) {
  static constexpr std::string_view kLine =
      "\n                                                                ";
  const auto n = static_cast<std::size_t>(1 + 2 * depth);
  if (n <= kLine.size()) out_.append(kLine.data(), n);
  else out_.append("\n").append(n - 1, ' ');
}

void JsonWriter::Before() {
  if (keyed_) {
    keyed_ = false;
    return;
  }
  if (open_.empty()) return;
  if (!open_.back().empty) out_ += ',';
  open_.back().empty = false;
  Newline(depth_ + static_cast<int>(open_.size()));
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  Before();
  // Keys are this program's own words: plain text, nothing to escape.
  out_ += '"';
  out_ += key;
  out_ += "\": ";
  keyed_ = true;
  return *this;
}

JsonWriter& JsonWriter::Object() {
  Before();
  out_ += '{';
  open_.push_back({'}'});
  return *this;
}

JsonWriter& JsonWriter::Array() {
  Before();
  out_ += '[';
  open_.push_back({']'});
  return *this;
}

JsonWriter& JsonWriter::End() {
  const Open o = open_.back();
  open_.pop_back();
  if (!o.empty) Newline(depth_ + static_cast<int>(open_.size()));
  out_ += o.close;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  Before();
  AppendJsonString(out_, text);
  return *this;
}

JsonWriter& JsonWriter::StringOrNull(const std::optional<std::string>& text) {
  return text ? String(std::string_view(*text)) : Null();
}

JsonWriter& JsonWriter::Strings(const std::vector<std::string>& texts) {
  Array();
  for (const std::string& t : texts) String(std::string_view(t));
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

}  // namespace results
