#pragma once
// Small texts every front end shows the same way.
#include <optional>
#include <string>
#include <string_view>

#include "results/games.h"
#include "results/model.h"

namespace results {

// One date style everywhere: "Sat, Dec 19, 2026" where the date reads, the
// page's own text where it does not.
std::string ShowDate(std::string_view text, const std::optional<std::string>& iso);
inline std::string ShowDate(const Draw& d) { return ShowDate(d.date, d.date_iso); }
// ShowDate of draw after draw in a long list, worked out again only when the
// date changes (the two draws of a day share it).
class ShownDates {
 public:
  const std::string& Of(const Draw& d) {
    if (iso_ != d.date_iso || text_ != d.date) {
      iso_ = d.date_iso;
      text_ = d.date;
      shown_ = ShowDate(d);
    }
    return shown_;
  }

 private:
  std::optional<std::string> iso_;
  std::string text_, shown_;
};

// The extra ball and the multiplier: "XTRA x3", "Cash Ball 3",
// "Power Ball 26  Power Play 4X"; "" when the draw has neither.
std::string Extras(const Draw& d);
// The same appended to `out` after `before`; nothing when the draw has neither.
void AppendExtras(std::string& out, const Draw& d, std::string_view before = "");

// "Midday", "Evening", or "" when the time of day is not known.
std::string TimeName(const Draw& d);

// The kind of view of a model's game, from the games table (never from the
// data); a screen the table does not hold gets the plainest view.
Kind ViewOf(const Model& m);

// Whether the model's game draws more than once a day, so that each draw is
// named by its time of day (Pick, Fantasy 5); a game drawn once a day does
// not name the time the source may give.
bool NamesTimes(const Model& m);
// The times of day of a daily game's draws, in their order: the columns of
// its table of past days (midday and evening where the table does not say).
std::span<const std::string_view> DayTimes(const Model& m);
// The column of `d` among DayTimes(m): its time's, the last where it has none.
std::size_t DayColumn(const Model& m, const Draw& d);

// "1 winner", "13 winners", "1,872 winners".
std::string WinnersText(std::string_view count);

// A level's winners by the multiplier on their tickets, `sep` apart:
// "2X 9 · 3X 3 · 5X 1"; "" when the row does not break them down.
std::string ByMultiplier(const PrizeRow& p, std::string_view sep = " \u00b7 ");

// What every road says of a game that has ended: "Cash4Life has ended: its
// last draw was on Sat, Feb 21, 2026".
std::string EndedNote(const Game& game);

// Whether the results of `m` are old on the day `today` (ISO): the next draw
// (the one shown, or else the game's next draw day after the latest draw
// shown) passed more than the game's results lag ago, and still it is the
// next. The sentence that says so; nothing when they are not old, for a
// game that has ended, and for a model without draws.
//   "These results are old: the latest draw shown is of Sat, Dec 19, 2026,
//    and the next draw, Wed, Dec 23, 2026, was 12 days ago."
std::optional<std::string> OldNote(const Model& m, std::string_view today);

}  // namespace results
