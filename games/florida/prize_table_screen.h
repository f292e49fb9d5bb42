#pragma once
// The labels and the label walk that Cash4Life, Fantasy 5 and Jackpot Triple
// Play share: five single labels, the latest draw's numbers, a three-column
// prize table, ten history dates and ten draws of history numbers. A game adds
// its own labels through two hooks of the walk:
//   void ShowAfterPrizes(const engine::LabelWriter&);           // after the table
//   void ShowHistoryRow(const engine::LabelWriter&, std::size_t j);  // after DateObj[j]
#include <cstddef>
#include <string>

#include "engine/screen.h"
#include "games/florida/jackpot_screen.h"

namespace florida {

template <class G>
class PrizeTableScreen : public JackpotScreen<G> {
 public:
  using Base = JackpotScreen<G>;
  static constexpr std::size_t kHistoryDraws = 10;
  static constexpr std::size_t kHistoryBalls = kHistoryDraws * G::kHistoryRows.numbers;

  engine::Label* GameJackpotObj = nullptr;
  engine::Label* NextOrTopPrizeObj = nullptr;
  engine::Label* nextJackpotDateObj = nullptr;
  engine::Label* RolloverObj = nullptr;
  engine::Label* RecentDateObj = nullptr;
  engine::LabelList RecentBallsObj, PrizeLevelObj, WinnersObj, PrizeAmountObj, DateObj, BallsObj;

  void ClearObj() { Show(engine::LabelWriter::Blank()); }
  void WriteObj() { Show(engine::LabelWriter::Write()); }

  void ShowAfterPrizes(const engine::LabelWriter&) {}
  void ShowHistoryRow(const engine::LabelWriter&, std::size_t) {}

  // Adds the controller and the labels up to the prize table, in their order;
  // the game's layout adds the rest.
  static G& AddTopLabels(engine::Screen& s, int recent_balls, int prize_rows) {
    auto& c = s.AddController<G>();
    c.GameJackpotObj = &s.AddLabel("GameJackpotObj");
    c.NextOrTopPrizeObj = &s.AddLabel("NextOrTopPrizeObj");
    c.nextJackpotDateObj = &s.AddLabel("nextJackpotDateObj");
    c.RolloverObj = &s.AddLabel("RolloverObj");
    c.RecentDateObj = &s.AddLabel("RecentDateObj");
    c.RecentBallsObj = s.AddLabels("RecentBallsObj", recent_balls);
    c.PrizeLevelObj = s.AddLabels("PrizeLevelObj", prize_rows);
    c.WinnersObj = s.AddLabels("WinnersObj", prize_rows);
    c.PrizeAmountObj = s.AddLabels("PrizeAmountObj", prize_rows);
    return c;
  }

 private:
  void Show(const engine::LabelWriter& w) {
    G& g = static_cast<G&>(*this);
    w.Put(GameJackpotObj, Base::gameJackpot);
    w.Put(NextOrTopPrizeObj, Base::NextOrTopPrize);
    w.Put(nextJackpotDateObj, Base::nextJackpotDate);
    w.Put(RolloverObj, Base::Rollover);
    w.Put(RecentDateObj, this->RecentDates, 0);
    if (w.blank()) engine::Log(std::to_string(RecentBallsObj.size()));
    for (std::size_t k = 0; k < RecentBallsObj.size(); ++k) w.Put(RecentBallsObj, k, this->RecentBalls);
    for (std::size_t k = 0; k < PrizeLevelObj.size(); ++k) {
      w.Put(PrizeLevelObj, k, this->PrizeLevels);
      w.Put(WinnersObj, k, this->RecentWinningResults);
      w.Put(PrizeAmountObj, k, this->RecentPayouts);
    }
    g.ShowAfterPrizes(w);
    for (std::size_t j = 0; j < kHistoryDraws; ++j) {
      w.Put(DateObj, j, this->Date);
      g.ShowHistoryRow(w, j);
    }
    for (std::size_t k = 0; k < kHistoryBalls; ++k) w.Put(BallsObj, k, this->Balls);
  }
};

}  // namespace florida
