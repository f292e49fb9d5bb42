#include "live/json_events.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/text.h"
#include "live/service.h"

namespace live {
namespace {

class Parser {
 public:
  Parser(std::string_view text, JsonEvents& events) : s_(text), events_(events) {}

  bool Run() {
    enum class Expect { Value, ValueOrEnd, Key, KeyOrEnd, Colon, CommaOrEnd, Nothing };
    Expect expect = Expect::Value;
    const auto after_value = [&] { expect = stack_.empty() ? Expect::Nothing : Expect::CommaOrEnd; };
    while (true) {
      SkipBlank();
      if (i_ == s_.size()) {
        if (expect != Expect::Nothing) Fail("the text ends before the value does");
        return true;
      }
      const char c = s_[i_];
      switch (expect) {
        case Expect::Nothing:
          Fail("more text after the value");
        case Expect::Colon:
          if (c != ':') Fail("\":\" expected after a key");
          ++i_;
          expect = Expect::Value;
          continue;
        case Expect::CommaOrEnd: {
          const char end = stack_.back() == '{' ? '}' : ']';
          if (c == ',') {
            ++i_;
            expect = stack_.back() == '{' ? Expect::Key : Expect::Value;
          } else if (c == end) {
            ++i_;
            stack_.pop_back();
            if (!(end == '}' ? events_.EndObject() : events_.EndArray())) return false;
            after_value();
          } else {
            Fail(std::string("\",\" or \"") + end + "\" expected");
          }
          continue;
        }
        case Expect::Key:
        case Expect::KeyOrEnd:
          if (c == '}' && expect == Expect::KeyOrEnd) {
            ++i_;
            stack_.pop_back();
            if (!events_.EndObject()) return false;
            after_value();
            continue;
          }
          if (c != '"') Fail("a key (a string) expected");
          if (!events_.Key(String())) return false;
          expect = Expect::Colon;
          continue;
        case Expect::Value:
        case Expect::ValueOrEnd:
          if (c == ']' && expect == Expect::ValueOrEnd) {
            ++i_;
            stack_.pop_back();
            if (!events_.EndArray()) return false;
            after_value();
            continue;
          }
          if (c == '{') {
            ++i_;
            stack_.push_back('{');
            if (!events_.BeginObject()) return false;
            expect = Expect::KeyOrEnd;
            continue;
          }
          if (c == '[') {
            ++i_;
            stack_.push_back('[');
            if (!events_.BeginArray()) return false;
            expect = Expect::ValueOrEnd;
            continue;
          }
          if (!Scalar(c)) return false;
          after_value();
          continue;
      }
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw AnswerError("not JSON: " + what + " at byte " + std::to_string(i_));
  }

  void SkipBlank() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
  }

  bool Literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) Fail("not a value");
    i_ += word.size();
    return true;
  }

  bool Scalar(char c) {
    switch (c) {
      case '"': return events_.Text(String());
      case 't': return Literal("true") && events_.Bool(true);
      case 'f': return Literal("false") && events_.Bool(false);
      case 'n': return Literal("null") && events_.Null();
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return Number();
        Fail("not a value");
    }
  }

  bool Digits() {
    const std::size_t from = i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    return i_ > from;
  }

  bool Number() {
    const std::size_t from = i_;
    if (s_[i_] == '-') ++i_;
    if (i_ < s_.size() && s_[i_] == '0') ++i_;
    else if (!Digits()) Fail("a number without digits");
    bool whole = true;
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      whole = false;
      if (!Digits()) Fail("no digits after a decimal point");
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      whole = false;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (!Digits()) Fail("no digits in an exponent");
    }
    const char* first = s_.data() + from;
    const char* last = s_.data() + i_;
    if (whole) {
      long long v = 0;
      if (const auto r = std::from_chars(first, last, v); r.ec == std::errc() && r.ptr == last)
        return events_.Whole(v);
    }
    double d = 0;
    if (std::from_chars(first, last, d).ec == std::errc::result_out_of_range)
      d = std::strtod(std::string(first, last).c_str(), nullptr);  // +-inf, or 0 for a tiny one
    return events_.Fraction(d);
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  unsigned Hex4() {
    if (i_ + 4 > s_.size()) Fail("a short \\u escape");
    unsigned v = 0;
    for (int k = 0; k < 4; ++k) {
      const int h = Hex(s_[i_ + k]);
      if (h < 0) Fail("a \\u escape that is not hexadecimal");
      v = v * 16 + static_cast<unsigned>(h);
    }
    i_ += 4;
    return v;
  }

  static void Utf8(unsigned cp, std::string& out) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // The string at i_ (on its opening quote), unescaped.
  std::string String() {
    ++i_;
    std::string out;
    bool high = false;  // a byte above 0x7F: checked as UTF-8 at the end
    while (true) {
      const std::size_t from = i_;
      while (i_ < s_.size() && s_[i_] != '"' && s_[i_] != '\\' && static_cast<unsigned char>(s_[i_]) >= 0x20) {
        high = high || static_cast<unsigned char>(s_[i_]) >= 0x80;
        ++i_;
      }
      out.append(s_.substr(from, i_ - from));
      if (i_ == s_.size()) Fail("a string that does not end");
      const char c = s_[i_++];
      if (c == '"') break;
      if (c != '\\') Fail("a control character in a string");
      if (i_ == s_.size()) Fail("a string that does not end");
      switch (s_[i_++]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp = Hex4();
          if (cp >= 0xD800 && cp < 0xDC00 && s_.substr(i_, 2) == "\\u") {
            const std::size_t back = i_;
            i_ += 2;
            const unsigned low = Hex4();
            if (low >= 0xDC00 && low < 0xE000) cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            else i_ = back;
          }
          if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;  // a lone surrogate
          Utf8(cp, out);
          break;
        }
        default: Fail("an unknown escape in a string");
      }
    }
    if (high) out = engine::text::ToValidUtf8(out);
    return out;
  }

  std::string_view s_;
  JsonEvents& events_;
  std::size_t i_ = 0;
  std::vector<char> stack_;
};

}  // namespace

bool ReadJson(std::string_view text, JsonEvents& events) { return Parser(text, events).Run(); }

}  // namespace live
