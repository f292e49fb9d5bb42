#include "games/history/jackpot_history.h"

#include "engine/errors.h"
#include "engine/text.h"
#include "games/history/search_rows.h"
#include "results/model.h"
#include "retrieval/log_lines.h"

namespace history {
namespace {

using engine::text::ByteOffsetOf;
using engine::text::Trim;
using engine::text::TrimEnd;

// The row text J of a row whose numbers text C ends in an extra value that
// begins with `separator`. The numbers before it lose one trailing "-", so
// "5-12-26-39-45-CB 02" reads like "5-12-26-39-45 CB 02".
std::string RowWithExtra(std::string_view c, std::string_view separator, std::int32_t& start, std::int32_t& end) {
  const std::int32_t p = retrieval::Find(c, separator);
  start = p;
  if (p < 0) throw engine::RangeError("numbers text without \"" + std::string(separator) + "\": " + std::string(c));
  const std::size_t at = ByteOffsetOf(c, static_cast<std::size_t>(p));
  const std::string_view x = c.substr(at);
  retrieval::LogNamed("Indeks2 = ", x);
  end = p;
  std::string_view n = Trim(c.substr(0, at));
  if (!n.empty() && n.back() == '-') n = TrimEnd(n.substr(0, n.size() - 1));
  std::string j = "- ";
  j.append(n).append(" - ").append(x).append(" -");
  return j;
}

// Whether a row of the day `date` whose numbers text is `c` comes without
// its extra value: only after the shape's `extra_until`, and only when the
// text is numbers and dashes alone (anything else is an extra, read or
// refused as such).
bool WithoutExtra(const JackpotRowShape& shape, std::string_view date, std::string_view c) {
  if (shape.extra_until.empty()) return false;
  const auto iso = results::IsoDate(date);
  if (!iso || *iso <= shape.extra_until) return false;
  return c.find_first_not_of("0123456789- \t\r\n") == std::string_view::npos;
}

}  // namespace

// Leaves `j` at the start of the returned field, not behind it, so the dash that closes one field
// opens the next: "- 5-12 -" gives "5", then "12", and a third call throws.
std::string NextDashField(std::string_view& j, std::int32_t& start, std::int32_t& end) {
  start = retrieval::Find(j, "-") + 1;
  j = j.substr(ByteOffsetOf(j, static_cast<std::size_t>(start)));
  end = retrieval::Find(j, "-");
  if (end < 0) throw engine::RangeError("row text without a further \"-\"");
  return std::string(Trim(j.substr(0, ByteOffsetOf(j, static_cast<std::size_t>(end)))));
}

void ParseJackpotHistory(const HistoryTarget& t, std::vector<std::string>& BallsMultiplier,
                         const JackpotRowShape& shape) {
  using Extra = JackpotRowShape::Extra;
  const int rows = CountRows(t.answer, t.sayac, 2);
  retrieval::WorkingText w = t.answer.Main();
  for (int r = 0; r < rows; ++r) {
    w.SkipPast(kRowMarker, kRowMarkerAdvance);
    t.Date.push_back(w.TakeUntil("</div></a></td>"));
    w.SkipPast(kRowMarker, kRowMarkerAdvance);
    const std::string c = w.TakeUntil("</div></a>");
    const bool bare = shape.extra == Extra::None || WithoutExtra(shape, t.Date.back(), c);
    std::string row;
    if (bare) {
      row = "- " + c + " -";
    } else {
      row = RowWithExtra(c, shape.extra == Extra::Multiplier ? "x" : "CB", t.answer.IndexStart, t.answer.IndexEnd);
    }
    retrieval::LogNamed("Indeks = ", row);
    std::string_view j = row;
    for (int k = 0; k < shape.numbers; ++k) t.Balls.push_back(NextDashField(j, t.answer.IndexStart, t.answer.IndexEnd));
    if (bare && shape.has_extra()) {
      BallsMultiplier.emplace_back();  // a draw without one
    } else if (shape.extra == Extra::Multiplier) {
      BallsMultiplier.push_back(NextDashField(j, t.answer.IndexStart, t.answer.IndexEnd));
    } else if (shape.extra == Extra::CashBall) {
      const std::string value = NextDashField(j, t.answer.IndexStart, t.answer.IndexEnd);
      BallsMultiplier.emplace_back(Trim(engine::text::ReplaceAll(value, "CB", "")));
    }
  }
  ReverseAndLog(rows, t.Date, t.Balls, shape.has_extra() ? &BallsMultiplier : nullptr);
}

}  // namespace history
