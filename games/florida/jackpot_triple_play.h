#pragma once
// The Jackpot Triple Play screen: the latest draw (six balls, date), jackpot,
// next-jackpot and rollover lines, the eleven-row prize table, and ten draws
// of the history search. Nothing reaches the labels before the history has
// been parsed.
#include "games/florida/prize_table_screen.h"

namespace florida {

class JackpotTriplePlay : public PrizeTableScreen<JackpotTriplePlay> {
 public:
  using PrizeTableScreen::PrizeTableScreen;

  static constexpr std::string_view kScreen = "JackpotTriplePlay";
  static constexpr history::JackpotRowShape kHistoryRows = history::kJackpotTriplePlayRows;
  static constexpr int kRecentBalls = 6;
  static constexpr int kPrizeRows = 11;
  static constexpr bool kEzMatch = false;
  static std::span<const PrizeColumn<JackpotTriplePlay>> PrizeColumns();
};

// The "JackpotTriplePlay" screen's labels and controller.
void JackpotTriplePlayLayout(engine::Screen& screen, const retrieval::Sites& sites);

}  // namespace florida
