#pragma once
// JSON read as events instead of a document (nlohmann's SAX reading): the
// Florida service's answers are tens of kilobytes of records of which a
// screen keeps a few fields, and building documents of them costs more than
// the download on a fast line. Nesting is kept on a heap stack, so any depth
// is safe. The reading is strict (RFC 8259, valid UTF-8 only).
#include <string>
#include <string_view>

namespace live {

class JsonEvents {
 public:
  virtual ~JsonEvents() = default;
  // Each returns false to stop the reading (the handler keeps its reason).
  virtual bool Null() = 0;
  virtual bool Bool(bool value) = 0;
  virtual bool Whole(long long value) = 0;  // an integer that fits
  virtual bool Fraction(double value) = 0;  // any other number (maybe inf)
  virtual bool Text(std::string&& value) = 0;
  virtual bool Key(std::string&& key) = 0;
  virtual bool BeginObject() = 0;
  virtual bool EndObject() = 0;
  virtual bool BeginArray() = 0;
  virtual bool EndArray() = 0;
};

// Reads `text` as one JSON value. Throws AnswerError ("not JSON: syntax
// error ... at line 1, column 7") when it is not one; returns false when a
// handler stopped it.
bool ReadJson(std::string_view text, JsonEvents& events);

// The reason a text is not JSON from the words of the parser's exception
// ("[json.exception.parse_error.101] parse error at line 1, ..."): "not
// JSON: parse error at line 1, ...".
std::string NotJson(std::string_view what);

}  // namespace live
