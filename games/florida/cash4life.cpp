#include "games/florida/cash4life.h"

namespace florida {

void Cash4life::ParseGamePage() {
  CutCaption();
  CutNextDate("Next Drawing:");
  try {  // an unreadable rollover line is left empty
    CutRollover("<");
  } catch (...) {
    Rollover.clear();
  }
  const auto after_rollover = [](std::string_view column, int leads, std::string_view end) {
    return ColumnCut{.after = "rollover", .lead = column, .leads = leads, .row = column, .end = end,
                     .rows = 9};
  };
  CutColumn(RecentWinningResults, "RecentWinningResults", after_rollover("column2", 3, "</td><td"));
  CutColumn(RecentPayouts, "RecentPayouts", after_rollover("column3", 1, "<"));
  CutColumn(PrizeLevels, "PrizeLevels", after_rollover("column1", 3, "</td><td"));
  CutDrawDate();
  CutBalls(6);
  StartHistory();
}

void Cash4LifeLayout(engine::Screen& s) {
  auto& c = Cash4life::AddTopLabels(s, 6, 9);
  c.DateObj = s.AddLabels("DateObj", 10);
  c.BallsMultiplierObj = s.AddLabels("BallsMultiplierObj", 10);
  c.BallsObj = s.AddLabels("BallsObj", 50);
}

}  // namespace florida
