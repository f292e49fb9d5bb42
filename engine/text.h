#pragma once
// Text operations of the platform. Texts are UTF-8; positions and lengths count
// characters (code points), never bytes, so non-ASCII text cuts the same way
// ASCII does. White space is Unicode's White_Space set (U+00A0 included).
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::text {

// Replaces every invalid UTF-8 sequence with U+FFFD.
std::string ToValidUtf8(std::string_view bytes);

std::size_t CodePointCount(std::string_view s);

// Byte offset of the code point `count` characters into `s`, or npos when `s`
// has fewer than `count` characters (an offset equal to s.size() is the end).
std::size_t ByteOffsetOf(std::string_view s, std::size_t count);

// The single character at code-point position `pos`; throws RangeError.
std::string_view CharAt(std::string_view s, std::size_t pos);

bool IsWhiteSpace(char32_t c);
std::string_view TrimStart(std::string_view s);
std::string_view TrimEnd(std::string_view s);
std::string_view Trim(std::string_view s);

// ASCII letters lowered; every other byte kept.
std::string AsciiLower(std::string_view s);

// Every occurrence of `from` replaced by `to`.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);

// `n` with its thousands grouped: "12,825", "-1,000".
std::string Grouped(long long n);
// Seconds as a person writes them: "3", "0.5", "1.25".
std::string SecondsText(double seconds);

// An amount of cents in dollars as the lotteries write prizes: "$500",
// "$4,812.50", "-$1.05".
std::string Money(long long cents);

}  // namespace engine::text
