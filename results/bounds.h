#pragma once
// How long one value may be: a jackpot, a date, a number, a prize, a name,
// whether cut from a lottery page or read from a data service's answer. The
// longest real one is a few dozen characters; a longer one is a changed page
// or an unexpected answer, never something to keep (a hostile upstream could
// otherwise fill the memory of every process that copies it).
#include <cstddef>
#include <string>

namespace results {

inline constexpr std::size_t kMaxValueBytes = 512;

inline bool TooLong(std::size_t bytes) { return bytes > kMaxValueBytes; }

// "a value of 15000000 bytes, more than the 512 a value may have"
inline std::string TooLongReason(std::size_t bytes) {
  return "a value of " + std::to_string(bytes) + " bytes, more than the " + std::to_string(kMaxValueBytes) +
         " a value may have";
}

}  // namespace results
