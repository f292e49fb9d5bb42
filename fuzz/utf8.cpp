// UTF-8 decoding and the code-point text operations on its result.
#include "engine/text.h"
#include "fuzz/support/fuzz_target.h"

LOTTERY_FUZZ_TARGET(utf8) {
  namespace text = engine::text;
  const std::string_view raw = fuzz::AsText(data, size);
  (void)text::Trim(raw);  // trims never read past undecoded bytes
  const std::string valid = text::ToValidUtf8(fuzz::AsText(data, size));
  if (text::ToValidUtf8(valid) != valid) __builtin_trap();
  const std::size_t count = text::CodePointCount(valid);
  if (text::ByteOffsetOf(valid, count) != valid.size()) __builtin_trap();
  const std::string_view trimmed = text::Trim(valid);
  if (text::TrimStart(text::TrimEnd(valid)) != trimmed) __builtin_trap();
  if (text::CodePointCount(trimmed) > count) __builtin_trap();
  if (count > 0) (void)text::CharAt(valid, count / 2);
  return 0;
}
