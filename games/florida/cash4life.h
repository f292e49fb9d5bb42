#pragma once
// The Cash4Life screen: the latest draw (six balls, date), the next-drawing
// and rollover lines, the nine-row prize table, and ten draws of the history
// search with their cash balls. The game has no jackpot line: GameJackpotObj
// stays empty. Nothing reaches the labels before the history has been parsed.
#include "games/florida/prize_table_screen.h"

namespace florida {

class Cash4life : public PrizeTableScreen<Cash4life> {
 public:
  using PrizeTableScreen::PrizeTableScreen;

  static constexpr std::string_view kScreen = "Cash4Life";
  static constexpr history::JackpotRowShape kHistoryRows = history::kCash4LifeRows;
  static constexpr int kRecentBalls = 6;
  static constexpr int kPrizeRows = 9;
  static constexpr bool kEzMatch = false;
  static std::span<const PrizeColumn<Cash4life>> PrizeColumns();

  void ParseGamePage();
};

// The "Cash4Life" screen's labels and controller.
void Cash4LifeLayout(engine::Screen& screen, const retrieval::Sites& sites);

}  // namespace florida
