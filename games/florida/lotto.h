#pragma once
// The Florida Lotto screen: the latest draw (six numbers, multiplier, date),
// jackpot, next-jackpot and rollover lines, the five-row prize table with its
// Xtra columns, the latest EZmatch draw, and ten draws of the history search.
// Nothing reaches the labels before the history has been parsed.
#include "games/florida/jackpot_screen.h"

namespace florida {

class FloridaLotto : public JackpotScreen<FloridaLotto> {
 public:
  static constexpr std::string_view kPath = "/lotto";
  static constexpr std::string_view kGameName = "LOTTO";
  static constexpr history::JackpotRowShape kHistoryRows = history::kLottoRows;

  static inline std::string Recentballsmultiplier, EzMatchDate, EzMatchWinnerNumber,
      EzMatchPrizeAmount;

  std::vector<std::string> XtraPrizeAmount, XtraWinners;

  engine::Label* GameJackpotObj = nullptr;
  engine::Label* RecentBallRecentballsmultiplierObj = nullptr;
  engine::Label* NextOrTopPrizeObj = nullptr;
  engine::Label* nextJackpotDateObj = nullptr;
  engine::Label* RolloverObj = nullptr;
  engine::Label* RecentDateObj = nullptr;
  engine::LabelList RecentBallsObj;
  engine::LabelList PrizeLevelObj, LottoWinnersObj, LottoPrizeAmountObj, XtraWinnersObj,
      XtraPrizeAmountObj;
  engine::Label* EzMatchDateObj = nullptr;
  engine::Label* EzmatchWinnerNumberObj = nullptr;
  engine::Label* EzmatchPrizeAmountObj = nullptr;
  engine::LabelList DateObj, BallsMultiplierObj, BallsObj;

  void ParseGamePage();
  void DescribeMore(results::Model& m) const;
  void ClearObj();
  void WriteObj();

 private:
  void Show(const engine::LabelWriter& w);
};

// The "Lotto" screen's labels and controller.
void LottoLayout(engine::Screen& screen);

}  // namespace florida
