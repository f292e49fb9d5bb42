#pragma once
// The Pick 2 to Pick 5 screens: the two latest draws (time of day with a sun
// or moon icon, date, digits, amount, number of winners) and ten days of the
// history search with both daily draws. The four games differ only in the
// number of digits per draw, N, from which their links follow; each is its
// own class with its own class-wide state record.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "engine/label.h"
#include "engine/screen.h"
#include "engine/task.h"
#include "results/games.h"
#include "results/model.h"
#include "retrieval/game_state.h"
#include "retrieval/sites.h"

namespace florida {

template <int N>
class PickResults : public engine::Controller, public results::Source {
 public:
  static_assert(N >= 2 && N <= 5);
  static constexpr std::size_t kDraws = 2;         // draws a day, both on the game page
  static constexpr std::size_t kHistoryDays = 10;  // days of history shown
  static constexpr std::size_t kLatestDigits = kDraws * N;
  static constexpr std::size_t kHistoryDigits = kHistoryDays * kDraws * N;

  static inline retrieval::GameState state;
  // Its row of the games table.
  static const results::Game& Row() { return results::GameOf("Pick" + std::to_string(N)); }

  std::vector<std::string> RecentPayouts, RecentWinningResults, RecentDates, RecentBalls, RecentVakits, Date, Balls;

  engine::LabelList RecentMidEvenText, RecentNumberOfWinners, RecentDateText, AmountText, RecentBallsText, Dates1Text,
      Dates2Text, BallsText;
  engine::ObjectList Sun, Moon;

  // Where this screen's two downloads stand, for the results model.
  results::Progress progress;

  explicit PickResults(const retrieval::Sites& sites);

  // When the screen is created: the loading state, then fetch the game page.
  void Awake() override;

  void ClearLists();
  void RecentObjWrite();
  void HistoricalBallsWrite();

  std::unique_ptr<engine::Task> GetResult();
  std::unique_ptr<engine::Task> HistoryResult();

  void Describe(results::Model& m) const override;

 private:
  void ParseGamePage();
  // From the top of the page, twice: SkipPast(marker, advance), TakeUntil(end).
  void CutTwice(std::vector<std::string>& list, std::string_view name, std::string_view marker, int advance,
                std::string_view end);
  void CutDates();
  void CutDigits();
};

using Pick2Results = PickResults<2>;
using Pick3Results = PickResults<3>;
using Pick4Results = PickResults<4>;
using Pick5Results = PickResults<5>;

// The "Pick2" .. "Pick5" screens' labels, icons and controller.
template <int N>
void PickLayout(engine::Screen& screen, const retrieval::Sites& sites);

extern template class PickResults<2>;
extern template class PickResults<3>;
extern template class PickResults<4>;
extern template class PickResults<5>;
extern template void PickLayout<2>(engine::Screen&, const retrieval::Sites&);
extern template void PickLayout<3>(engine::Screen&, const retrieval::Sites&);
extern template void PickLayout<4>(engine::Screen&, const retrieval::Sites&);
extern template void PickLayout<5>(engine::Screen&, const retrieval::Sites&);

}  // namespace florida
