#pragma once
// The Florida Lotto screen: the latest draw (six numbers, multiplier, date),
// jackpot, next-jackpot and rollover lines, the five-row prize table with its
// Xtra columns, the latest EZmatch draw, and ten draws of the history search.
// Nothing reaches the labels before the history has been parsed.
#include "games/florida/prize_table_screen.h"

namespace florida {

class FloridaLotto : public PrizeTableScreen<FloridaLotto> {
 public:
  using PrizeTableScreen::PrizeTableScreen;

  static constexpr std::string_view kScreen = "Lotto";
  static constexpr history::JackpotRowShape kHistoryRows = history::kLottoRows;
  static constexpr int kRecentBalls = 6;
  static constexpr int kPrizeRows = 5;
  static constexpr bool kEzMatch = true;
  static std::span<const PrizeColumn<FloridaLotto>> PrizeColumns();

  static inline std::string Recentballsmultiplier;

  std::vector<std::string> XtraPrizeAmount, XtraWinners;

  engine::Label* RecentBallRecentballsmultiplierObj = nullptr;

  void ParseGamePage();
  void DescribeMore(results::Model& m) const;

  static void AddAfterJackpot(engine::Screen& s, FloridaLotto& c) {
    c.RecentBallRecentballsmultiplierObj = &s.AddLabel("RecentBallRecentballsmultiplierObj");
  }
  void ShowAfterJackpot(const engine::LabelWriter& w) {
    w.Put(RecentBallRecentballsmultiplierObj, Recentballsmultiplier);
  }
};

// The "Lotto" screen's labels and controller.
void LottoLayout(engine::Screen& screen, const retrieval::Sites& sites);

}  // namespace florida
