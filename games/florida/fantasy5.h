#pragma once
// The Fantasy 5 screen: the latest draw (five balls, date), jackpot,
// next-jackpot and rollover lines, the four-row prize table, the latest
// EZmatch draw, and ten draws of the history search. Nothing reaches the
// labels before the history has been parsed.
#include "games/florida/prize_table_screen.h"

namespace florida {

class Fantasy5Results : public PrizeTableScreen<Fantasy5Results> {
 public:
  using PrizeTableScreen::PrizeTableScreen;

  static constexpr std::string_view kScreen = "Fantasy5";
  static constexpr history::JackpotRowShape kHistoryRows = history::kFantasy5Rows;
  static constexpr int kRecentBalls = 5;
  static constexpr int kPrizeRows = 4;
  static constexpr bool kEzMatch = true;
  static std::span<const PrizeColumn<Fantasy5Results>> PrizeColumns();
};

// The "Fantasy5" screen's labels and controller.
void Fantasy5Layout(engine::Screen& screen, const retrieval::Sites& sites);

}  // namespace florida
