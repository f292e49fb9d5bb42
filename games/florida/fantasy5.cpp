#include "games/florida/fantasy5.h"

namespace florida {

void Fantasy5Results::ParseGamePage() {
  CutJackpot();
  CutCaption();
  CutNextDate("Next Jackpot:");
  CutRollover("</p>");
  CutColumn(RecentPayouts, "RecentPayouts",
            {.row = "columnLast", .advance = 12, .end = "</td></tr>", .rows = 4});
  CutColumn(RecentWinningResults, "RecentWinningResults",
            {.after = "fantasy5 rollover", .lead = "column2", .leads = 1, .row = "column2", .rows = 4});
  CutColumn(PrizeLevels, "PrizeLevels",
            {.after = "rollover", .lead = "column1", .leads = 1, .row = "column1", .rows = 4});
  CutDrawDate();
  CutBalls(5);
  CutEzMatch(EzMatchDate, EzMatchWinnerNumber, EzMatchPrizeAmount);
  StartHistory();
}

void Fantasy5Layout(engine::Screen& s) {
  auto& c = Fantasy5Results::AddTopLabels(s, 5, 4);
  c.EzMatchDateObj = &s.AddLabel("EzMatchDateObj");
  c.EzmatchWinnerNumberObj = &s.AddLabel("EzmatchWinnerNumberObj");
  c.EzmatchPrizeAmountObj = &s.AddLabel("EzmatchPrizeAmountObj");
  c.DateObj = s.AddLabels("DateObj", 10);
  c.BallsObj = s.AddLabels("BallsObj", 50);
}

}  // namespace florida
