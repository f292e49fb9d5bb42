// The jackpot games' history search parse; the first byte picks the row shape.
#include "games/history/jackpot_history.h"

#include <vector>

#include "engine/log.h"
#include "engine/text.h"
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/invariants.h"

LOTTERY_FUZZ_TARGET(jackpot_history) {
  static constexpr history::JackpotRowShape kShapes[] = {history::kLottoRows, history::kCash4LifeRows,
                                                         history::kFantasy5Rows, history::kJackpotTriplePlayRows};
  if (size == 0) return 0;
  // A first byte of 6 gives index 2, the Fantasy 5 rows.
  const auto& shape = kShapes[data[0] % 4];
  retrieval::PageState answer;
  answer.Load(engine::text::ToValidUtf8(fuzz::AsText(data + 1, size - 1)));
  std::int32_t sayac = 0;
  std::vector<std::string> dates, balls, multipliers;
  try {
    history::ParseJackpotHistory({answer, sayac, dates, balls}, multipliers, shape);
    // Reached only when the parse returns; a std::exception from it is an accepted way to refuse
    // the text. With five numbers a row, 3 dates need exactly 15 balls.
    fuzz::Require(balls.size() == dates.size() * static_cast<std::size_t>(shape.numbers),
                  "every row's numbers, and nothing else");
    fuzz::Require(multipliers.size() == (shape.has_extra() ? dates.size() : 0),
                  "an extra value per row exactly where the rows have one");
  } catch (const std::exception&) {
  }
  // Checked after a refused parse too, then cleared so that the next input in this process starts
  // with an empty log.
  fuzz::RequireLog(engine::DebugLog().Lines());
  engine::DebugLog().Clear();
  return 0;
}
