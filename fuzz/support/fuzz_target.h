#pragma once
// One fuzz target per file in fuzz/. LOTTERY_FUZZ_TARGET(name) opens the body
// of the target's entry: built with LOTTERY_FUZZING it is the fuzzer's
// LLVMFuzzerTestOneInput; otherwise it registers the body under `name` so the
// test suite can replay fuzz/corpus/<name>/ through it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

// Defined by the replay test; returns true.
bool Register(const char* name, Entry entry);

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz

#ifdef LOTTERY_FUZZING
#define LOTTERY_FUZZ_TARGET(name)                                                     \
  static int name##_entry(const std::uint8_t*, std::size_t);                          \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    return name##_entry(data, size);                                                  \
  }                                                                                   \
  static int name##_entry(const std::uint8_t* data, std::size_t size)
#else
#define LOTTERY_FUZZ_TARGET(name)                                                              \
  static int name##_entry(const std::uint8_t*, std::size_t);                                   \
  [[maybe_unused]] static const bool name##_registered = fuzz::Register(#name, &name##_entry); \
  static int name##_entry(const std::uint8_t* data, std::size_t size)
#endif
