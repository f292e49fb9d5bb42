/*
 * Turns a JSON list into rows, one at a time: EachRow runs the JSON reader over the answer, and
 * the events fill a single reused row that goes to the callback once its element ends. The nesting
 * depth decides what each event means. Whether the answer was a list is judged only after the
 * reading.
 */
#include "live/ny_rows.h"

#include "engine/text.h"
#include "live/json_events.h"
#include "live/service.h"

namespace live::ny {
namespace {

// A list of rows of plain fields, handed on a row at a time.
class RowsReader final : public JsonEvents {
 public:
  explicit RowsReader(const std::function<void(const Row&, std::size_t)>& each) : each_(each) {}

  // What the answer is when not a list ("object"); empty for a list.
  const std::string& not_list() const { return not_list_; }
  std::size_t rows() const { return rows_; }

  bool Null() override { return Value(std::nullopt, "null"); }
  bool Bool(bool) override { return Value(std::nullopt, "boolean"); }
  bool Whole(long long v) override { return Value(std::to_string(v), "number"); }
  bool Fraction(double) override { return Value(std::nullopt, "number"); }
  bool Text(std::string&& v) override {
    const std::string_view trimmed = engine::text::Trim(v);
    if (trimmed.empty()) return Value(std::nullopt, "string");
    if (trimmed.size() != v.size()) return Value(std::string(trimmed), "string");
    return Value(std::move(v), "string");
  }
  bool Key(std::string&& key) override {
    // A key of an object nested in a field is passed over, so the outer field stays in the row
    // without text.
    if (depth_ == 2) row_.fields.push_back({std::move(key), std::nullopt});
    return true;
  }
  bool BeginObject() override { return Open("object", true); }
  bool EndObject() override { return Close(); }
  bool BeginArray() override { return Open("array", false); }
  bool EndArray() override { return Close(); }

 private:
  // A scalar: the whole answer, an element of the list, or a row's field.
  bool Value(std::optional<std::string> text, const char* type) {
    // Deeper values match no branch: in [{"a":[1,2]}] the 1 and 2 come at depth 3, and "a" keeps
    // no text.
    if (depth_ == 0) not_list_ = type;
    else if (depth_ == 1) EndRow(false);
    else if (depth_ == 2 && !row_.fields.empty()) row_.fields.back().text = std::move(text);
    return true;
  }
  bool Open(const char* type, bool object) {
    if (depth_ == 0 && object) not_list_ = type;
    if (depth_ == 1) row_ = Row{object, {}};
    ++depth_;
    return true;
  }
  bool Close() {
    --depth_;
    if (depth_ == 1) EndRow(row_.object);
    return true;
  }
  void EndRow(bool object) {
    row_.object = object;
    // In the answer {"a":1} the 1 arrives at depth 1, just as an element would; not_list_ is
    // already set, which keeps it from the callback.
    if (not_list_.empty()) each_(row_, rows_);
    ++rows_;
    // The callback saw this same row by reference, so it must have copied whatever it keeps.
    row_.fields.clear();
  }

  const std::function<void(const Row&, std::size_t)>& each_;
  std::string not_list_;
  int depth_ = 0;  // 1: in the list; 2: in a row
  std::size_t rows_ = 0;
  Row row_;
};

}  // namespace

const Field* Row::Find(std::string_view key) const {
  for (auto f = fields.rbegin(); f != fields.rend(); ++f)
    if (f->key == key) return &*f;
  return nullptr;
}

std::optional<std::string> Row::Text(std::string_view key) const {
  const Field* f = Find(key);
  // Nothing for a missing key and for a key without text alike; Has tells them apart.
  return f ? f->text : std::nullopt;
}

std::size_t EachRow(std::string_view answer, const std::function<void(const Row&, std::size_t)>& each) {
  RowsReader reader(each);
  ReadJson(answer, reader);
  if (!reader.not_list().empty()) throw AnswerError("not a list of draws but a JSON " + reader.not_list());
  return reader.rows();
}

}  // namespace live::ny
