/*
 * Walks UTF-8 bytes by hand for the platform's text operations. ValidSequenceLength is the one
 * judge of what is well-formed: ToValidUtf8 uses it to repair input, and Decode uses it so that
 * the trimming functions can read even unrepaired bytes. CodePointCount, ByteOffsetOf and CharAt
 * only look for bytes that are not continuations, so their positions are meaningful for valid
 * text. The functions that return a view point into the caller's text, which must outlive the
 * result.
 */
#include "engine/text.h"

#include <sstream>

#include "engine/errors.h"

namespace engine::text {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the valid sequence starting at s[i], or 0 when it is invalid;
// `bad` is then the length of its maximal ill-formed part (one U+FFFD each).
std::size_t ValidSequenceLength(std::string_view s, std::size_t i, std::size_t* bad = nullptr) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t need;
  // Only the second byte's range depends on the lead byte: E0 80 would be overlong, ED A0 would
  // encode a surrogate. Later bytes need only be continuations.
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) need = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    need = 3;
    if (c == 0xE0) lo = 0xA0;  // overlong
    if (c == 0xED) hi = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 4;
    if (c == 0xF0) lo = 0x90;  // overlong
    if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    if (bad) *bad = 1;
    return 0;
  }
  std::size_t k = 1;
  for (; k < need && i + k < s.size(); ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (k == 1 ? (b < lo || b > hi) : !IsContinuation(b)) break;
  }
  if (k == need) return need;
  // The k bytes read so far fit together, the next one did not. E2 82 41 gives 2, so one U+FFFD
  // replaces E2 82 and the 41 is read afresh.
  if (bad) *bad = k;
  return 0;
}

// Decodes the code point at s[i] and its length. A byte that does not start a
// valid sequence (the text was never decoded) reads as one U+FFFD.
char32_t Decode(std::string_view s, std::size_t i, std::size_t* len) {
  if (ValidSequenceLength(s, i) == 0) {
    *len = 1;
    return 0xFFFD;
  }
  const auto c = static_cast<unsigned char>(s[i]);
  const auto b = [&](std::size_t k) { return static_cast<char32_t>(s[i + k] & 0x3F); };
  if (c < 0x80) {
    *len = 1;
    return c;
  }
  if (c < 0xE0) {
    *len = 2;
    return (char32_t(c & 0x1F) << 6) | b(1);
  }
  if (c < 0xF0) {
    *len = 3;
    return (char32_t(c & 0x0F) << 12) | (b(1) << 6) | b(2);
  }
  *len = 4;
  return (char32_t(c & 0x07) << 18) | (b(1) << 12) | (b(2) << 6) | b(3);
}

// Length of the white-space character ending at byte `end`, or 0.
std::size_t WhiteSpaceBefore(std::string_view s, std::size_t end) {
  // Needs end > 0. Steps back over continuation bytes to a possible lead byte.
  std::size_t start = end - 1;
  while (start > 0 && IsContinuation(static_cast<unsigned char>(s[start]))) --start;
  std::size_t len = 0;
  const char32_t c = Decode(s, start, &len);
  // A space followed by a stray 80 decodes with length 1, short of `end`, so nothing is trimmed.
  return start + len == end && IsWhiteSpace(c) ? len : 0;
}

}  // namespace

std::string ToValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  // Fast path: most pages are valid; return them with one copy.
  while (i < bytes.size()) {
    const std::size_t n = ValidSequenceLength(bytes, i);
    if (n == 0) break;
    i += n;
  }
  if (i == bytes.size()) return std::string(bytes);
  std::string out(bytes.substr(0, i));
  out.reserve(bytes.size() + 16);
  while (i < bytes.size()) {
    std::size_t bad = 0;
    const std::size_t n = ValidSequenceLength(bytes, i, &bad);
    if (n == 0) {
      out += kReplacement;
      i += bad;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::size_t CodePointCount(std::string_view s) {
  std::size_t n = 0;
  // In valid text each character has exactly one byte that is no continuation, so counting those
  // counts characters.
  for (const char c : s) n += !IsContinuation(static_cast<unsigned char>(c));
  return n;
}

std::size_t ByteOffsetOf(std::string_view s, std::size_t count) {
  std::size_t i = 0;
  for (; count > 0; --count) {
    // For a single two-byte character, count 1 returns 2, the end; count 2 finds nothing left and
    // returns npos.
    if (i >= s.size()) return std::string_view::npos;
    ++i;
    while (i < s.size() && IsContinuation(static_cast<unsigned char>(s[i]))) ++i;
  }
  return i;
}

std::string_view CharAt(std::string_view s, std::size_t pos) {
  const std::size_t start = ByteOffsetOf(s, pos);
  // A position equal to the length is an offset ByteOffsetOf accepts, but no character starts
  // there.
  if (start == std::string_view::npos || start >= s.size())
    throw RangeError("character " + std::to_string(pos) + " read from a text of " + std::to_string(CodePointCount(s)) +
                     " characters");
  return s.substr(start, ByteOffsetOf(s.substr(start), 1));
}

bool IsWhiteSpace(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000: return true;
    default: return c >= 0x2000 && c <= 0x200A;
  }
}

std::string_view TrimStart(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t len = 0;
    if (!IsWhiteSpace(Decode(s, i, &len))) break;
    i += len;
  }
  return s.substr(i);
}

std::string_view TrimEnd(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0) {
    const std::size_t len = WhiteSpaceBefore(s, end);
    if (len == 0) break;
    end -= len;
  }
  return s.substr(0, end);
}

std::string_view Trim(std::string_view s) { return TrimEnd(TrimStart(s)); }

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty pattern would match at every position without moving pos on.
  if (from.empty()) return std::string(s);
  std::string out;
  std::size_t pos = 0;
  // The search resumes after the match in `s`, so text put in from `to` is never searched again.
  for (std::size_t hit; (hit = s.find(from, pos)) != std::string_view::npos; pos = hit + from.size())
    out.append(s.substr(pos, hit - pos)).append(to);
  out.append(s.substr(pos));
  return out;
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string SecondsText(double seconds) {
  std::ostringstream text;
  // Default stream format: no trailing zeros, six significant digits at most.
  text << seconds;
  return text.str();
}

std::string Grouped(long long n) {
  // Negated as unsigned, since the lowest long long has no positive counterpart.
  const unsigned long long magnitude = n < 0 ? 0ULL - static_cast<unsigned long long>(n)
                                             : static_cast<unsigned long long>(n);
  const std::string digits = std::to_string(magnitude);
  std::string out = n < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where a multiple of three digits is left: 12825 gets it at i = 2, with 5 - 2 =
    // 3.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string Money(long long cents) {
  const unsigned long long magnitude = cents < 0 ? 0ULL - static_cast<unsigned long long>(cents)
                                                 : static_cast<unsigned long long>(cents);
  std::string out = cents < 0 ? "-$" : "$";
  out += Grouped(static_cast<long long>(magnitude / 100));
  // Cents appear only when they are not zero: 105 leaves 5, written .05, while 50000 gives $500.
  if (const auto c = magnitude % 100) out += "." + std::string(c < 10 ? "0" : "") + std::to_string(c);
  return out;
}

}  // namespace engine::text
