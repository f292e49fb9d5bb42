/*
 * Cuts values out of a page by literal markers, moving a view forward rather than copying the
 * rest. WorkingText holds references, so a cut changes the caller's view and position fields
 * directly. Taking a value leaves the view at its start, and the next skip searches from there.
 */
#include "retrieval/cutting.h"

#include <limits>

#include "engine/errors.h"
#include "engine/text.h"
#include "results/bounds.h"

namespace retrieval {
namespace {

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::int32_t ToPosition(std::size_t chars) {
  if (chars > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw engine::RangeError("position beyond 32 bits");
  return static_cast<std::int32_t>(chars);
}

}  // namespace

std::int32_t Find(std::string_view text, std::string_view marker) {
  const std::size_t at = text.find(marker);
  return at == std::string_view::npos ? -1 : ToPosition(engine::text::CodePointCount(text.substr(0, at)));
}

void WorkingText::SkipPast(std::string_view marker, int advance) {
  const std::size_t at = text_.find(marker);
  if (at == std::string_view::npos)
    throw engine::RangeError("marker " + Quote(marker) + " not found", std::string(marker));
  // Searching bytes finds the same place as searching characters: UTF-8
  // never matches in the middle of a character.
  const std::size_t p = engine::text::CodePointCount(text_.substr(0, at));
  const std::size_t skip = advance < 0 ? 0 : static_cast<std::size_t>(advance);
  // The skip counts from the marker's first character, not its end. With "é<td>5</td>" and an
  // advance of 4, p is 1 and start_ becomes 5, while the view drops 2 + 4 = 6 bytes.
  const std::size_t offset = engine::text::ByteOffsetOf(text_.substr(at), skip);
  if (advance < 0 || offset == std::string_view::npos)
    throw engine::RangeError("skipping " + std::to_string(advance) + " past " + Quote(marker) +
                             " runs beyond the end of the text");
  // Both checks and the conversion come before the first write, so a skip that throws leaves
  // start_ and the view as they were.
  start_ = ToPosition(p + skip);
  text_ = text_.substr(at + offset);
}

std::string WorkingText::TakeUntil(std::string_view end_marker) {
  const std::size_t at = text_.find(end_marker);
  if (at == std::string_view::npos)
    throw engine::RangeError("end marker " + Quote(end_marker) + " not found", std::string(end_marker));
  // Measured in bytes, before the copy is made.
  if (results::TooLong(at)) throw engine::RangeError(results::TooLongReason(at));
  end_ = ToPosition(engine::text::CodePointCount(text_.substr(0, at)));
  return std::string(text_.substr(0, at));
}

std::string WorkingText::NextCell() {
  SkipPast("<td>", 4);
  return TakeUntil("</td>");
}

void WorkingText::TrimStart() { text_ = engine::text::TrimStart(text_); }

}  // namespace retrieval
