#pragma once
// The labels, the label walk and the layout of the four Florida jackpot
// screens: five single labels, the latest draw's numbers, the prize table
// with the game's columns, the latest EZmatch draw where the game has one,
// ten history dates (each followed by its extra value where the rows have
// one) and ten draws of history numbers. Every count is one of the constants
// the parse uses. A game may add labels after the jackpot line through
//   static void AddAfterJackpot(engine::Screen&, G&);  // in the layout
//   void ShowAfterJackpot(const engine::LabelWriter&);  // in the walk
#include <cstddef>
#include <string>
#include <vector>

#include "engine/screen.h"
#include "games/florida/jackpot_screen.h"

namespace florida {

template <class G>
class PrizeTableScreen : public JackpotScreen<G> {
 public:
  using Base = JackpotScreen<G>;
  using Base::Base;
  static constexpr std::size_t kHistoryDraws = 10;
  static constexpr std::size_t kHistoryBalls = kHistoryDraws * G::kHistoryRows.numbers;

  engine::Label* GameJackpotObj = nullptr;
  engine::Label* NextOrTopPrizeObj = nullptr;
  engine::Label* nextJackpotDateObj = nullptr;
  engine::Label* RolloverObj = nullptr;
  engine::Label* RecentDateObj = nullptr;
  engine::Label* EzMatchDateObj = nullptr;  // with kEzMatch
  engine::Label* EzmatchWinnerNumberObj = nullptr;
  engine::Label* EzmatchPrizeAmountObj = nullptr;
  engine::LabelList RecentBallsObj, DateObj, BallsMultiplierObj, BallsObj;
  // The labels of G::PrizeColumns()[i], at index i.
  std::vector<engine::LabelList> PrizeColumnObj;

  // Blanks the single labels, logs the number of latest-draw labels, blanks the rest.
  void ClearObj() {
    const auto w = engine::LabelWriter::Blank();
    ShowSingles(w);
    engine::Log(std::to_string(RecentBallsObj.size()));
    ShowLists(w);
  }
  void WriteObj() {
    const auto w = engine::LabelWriter::Write();
    ShowSingles(w);
    ShowLists(w);
  }

  static void AddAfterJackpot(engine::Screen&, G&) {}
  void ShowAfterJackpot(const engine::LabelWriter&) {}

  // The controller and its labels, in their order.
  static void Layout(engine::Screen& s, const retrieval::Sites& sites) {
    auto& c = s.AddController<G>(sites);
    c.GameJackpotObj = &s.AddLabel("GameJackpotObj");
    G::AddAfterJackpot(s, c);
    c.NextOrTopPrizeObj = &s.AddLabel("NextOrTopPrizeObj");
    c.nextJackpotDateObj = &s.AddLabel("nextJackpotDateObj");
    c.RolloverObj = &s.AddLabel("RolloverObj");
    c.RecentDateObj = &s.AddLabel("RecentDateObj");
    c.RecentBallsObj = s.AddLabels("RecentBallsObj", G::kRecentBalls);
    const auto columns = G::PrizeColumns();
    c.PrizeColumnObj.resize(columns.size());
    for (std::size_t i : ShownOrder()) c.PrizeColumnObj[i] = s.AddLabels(std::string(columns[i].field), G::kPrizeRows);
    if constexpr (G::kEzMatch) {
      c.EzMatchDateObj = &s.AddLabel("EzMatchDateObj");
      c.EzmatchWinnerNumberObj = &s.AddLabel("EzmatchWinnerNumberObj");
      c.EzmatchPrizeAmountObj = &s.AddLabel("EzmatchPrizeAmountObj");
    }
    c.DateObj = s.AddLabels("DateObj", kHistoryDraws);
    if constexpr (G::kHistoryRows.has_extra()) c.BallsMultiplierObj = s.AddLabels("BallsMultiplierObj", kHistoryDraws);
    c.BallsObj = s.AddLabels("BallsObj", kHistoryBalls);
  }

 private:
  // Indices into G::PrizeColumns(), left to right as shown.
  static const std::vector<std::size_t>& ShownOrder() {
    static const std::vector<std::size_t> order = [] {
      const auto columns = G::PrizeColumns();
      std::vector<std::size_t> o;
      for (std::size_t place = 0; place < columns.size(); ++place)
        for (std::size_t i = 0; i < columns.size(); ++i)
          if (static_cast<std::size_t>(columns[i].shown) == place) o.push_back(i);
      return o;
    }();
    return order;
  }

  // The walk over every label, in two parts: the single labels up to the
  // latest draw's date, then the lists (and the EZmatch labels among them).
  void ShowSingles(const engine::LabelWriter& w) {
    w.Put(GameJackpotObj, Base::gameJackpot);
    static_cast<G&>(*this).ShowAfterJackpot(w);
    w.Put(NextOrTopPrizeObj, Base::NextOrTopPrize);
    w.Put(nextJackpotDateObj, Base::nextJackpotDate);
    w.Put(RolloverObj, Base::Rollover);
    w.Put(RecentDateObj, this->RecentDates, 0);
  }

  void ShowLists(const engine::LabelWriter& w) {
    G& g = static_cast<G&>(*this);
    for (std::size_t k = 0; k < G::kRecentBalls; ++k) w.Put(RecentBallsObj, k, this->RecentBalls);
    const auto columns = G::PrizeColumns();
    const std::vector<std::size_t>& order = ShownOrder();
    for (std::size_t k = 0; k < G::kPrizeRows; ++k)
      for (std::size_t i : order) w.Put(PrizeColumnObj[i], k, g.*columns[i].list);
    if constexpr (G::kEzMatch) {
      w.Put(EzMatchDateObj, Base::EzMatchDate);
      w.Put(EzmatchWinnerNumberObj, Base::EzMatchWinnerNumber);
      w.Put(EzmatchPrizeAmountObj, Base::EzMatchPrizeAmount);
    }
    for (std::size_t j = 0; j < kHistoryDraws; ++j) {
      w.Put(DateObj, j, this->Date);
      if constexpr (G::kHistoryRows.has_extra()) w.Put(BallsMultiplierObj, j, this->BallsMultiplier);
    }
    for (std::size_t k = 0; k < kHistoryBalls; ++k) w.Put(BallsObj, k, this->Balls);
  }
};

}  // namespace florida
