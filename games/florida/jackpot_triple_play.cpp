#include "games/florida/jackpot_triple_play.h"

namespace florida {

void JackpotTriplePlay::ParseGamePage() {
  CutJackpot();
  CutCaption();
  CutNextDate("Next Jackpot:");
  CutRollover("</p>");
  CutColumn(RecentPayouts, "RecentPayouts",
            {.row = "columnLast", .advance = 12, .end = "</td></tr>", .rows = 11});
  CutColumn(RecentWinningResults, "RecentWinningResults",
            {.after = "rollover", .row = "column2", .rows = 11});
  CutColumn(PrizeLevels, "PrizeLevels",
            {.after = "rollover", .lead = "column1", .leads = 3, .row = "column1", .rows = 11});
  CutDrawDate();
  CutBalls(6);
  StartHistory();
}

void JackpotTriplePlayLayout(engine::Screen& s) {
  auto& c = JackpotTriplePlay::AddTopLabels(s, 6, 11);
  c.DateObj = s.AddLabels("DateObj", 10);
  c.BallsObj = s.AddLabels("BallsObj", 60);
}

}  // namespace florida
