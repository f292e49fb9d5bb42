#pragma once
// The cutting state of one page and the primitives every page parser is
// written in. A working text is a view into the page (cuts never copy the rest
// of the page); positions count characters, not bytes.
//
//   SkipPast(marker, n): p := first occurrence of marker; start := p + n;
//                        W := W from start. An absent marker, or a start past
//                        the end, is a RangeError.
//   TakeUntil(end):      q := first occurrence of end; the result is W up to q
//                        (W is unchanged). An absent end marker, or a result
//                        longer than a value may be (results/bounds.h), is a
//                        RangeError.
//   NextCell():          SkipPast("<td>", 4) then TakeUntil("</td>").
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace retrieval {

// One working text with the start and end fields that go with it.
class WorkingText {
 public:
  WorkingText(std::string_view& text, std::int32_t& start, std::int32_t& end) : text_(text), start_(start), end_(end) {}

  void SkipPast(std::string_view marker, int advance);
  std::string TakeUntil(std::string_view end_marker);
  std::string NextCell();
  // Removes leading white space from the working text.
  void TrimStart();

  std::string_view text() const { return text_; }

 private:
  std::string_view& text_;
  std::int32_t& start_;
  std::int32_t& end_;
};

// First occurrence of `marker` in `text`, in characters; -1 when absent.
std::int32_t Find(std::string_view text, std::string_view marker);

// The cutting fields of one page (a game page, a results page or a history
// search answer): `index` holds the page, `indexnew` and `indexneww` are
// views into it, and the last cut's start and end positions.
struct PageState {
  std::string index;
  std::string_view indexnew;
  std::string_view indexneww;
  std::int32_t IndexStart = 0;
  std::int32_t IndexEnd = 0;

  // Takes the page and rewinds the working text to its top.
  void Load(std::string page) {
    index = std::move(page);
    Rewind();
  }
  void Rewind() { indexnew = index; }
  WorkingText Main() { return {indexnew, IndexStart, IndexEnd}; }
  WorkingText Second() { return {indexneww, IndexStart, IndexEnd}; }
  // The second working text starts again where the main one stands.
  void SyncSecond() { indexneww = indexnew; }
};

}  // namespace retrieval
