#include "games/florida/lotto.h"

#include "engine/screen.h"

namespace florida {

void FloridaLotto::ParseGamePage() {
  CutJackpot();
  {  // The multiplier follows the jackpot line: no Rewind.
    auto w = Main();
    w.SkipPast("gamePageBalls", 13);
    w.SkipPast("balls multiplier", 16);
    w.SkipPast(">", 1);
    Recentballsmultiplier = w.TakeUntil("<");
    retrieval::LogNamed("Recentballsmultiplier = ", Recentballsmultiplier);
  }
  CutCaption();
  CutNextDate("Next Jackpot:");
  CutRollover("<");
  CutColumn(XtraPrizeAmount, "XtraPrizeAmount",
            {.row = "columnLast", .advance = 12, .end = "</td></tr>", .rows = 5});
  const auto after_rollover = [](std::string_view column) {
    return ColumnCut{.after = "rollover", .lead = column, .leads = 1, .row = column, .rows = 5};
  };
  CutColumn(RecentWinningResults, "RecentWinningResults", after_rollover("column2"));
  CutColumn(RecentPayouts, "RecentPayouts", after_rollover("column3"));
  CutColumn(XtraWinners, "XtraWinners", after_rollover("column4"));
  CutColumn(PrizeLevels, "PrizeLevels", after_rollover("column1"));
  CutDrawDate();
  CutBalls(6);
  CutEzMatch(EzMatchDate, EzMatchWinnerNumber, EzMatchPrizeAmount);
  StartHistory();
}

void FloridaLotto::DescribeMore(results::Model& m) const {
  using history::Given;
  results::Draw& d = m.latest.front();
  if (auto x = Given(Recentballsmultiplier)) d.multiplier = results::Named{"XTRA", *x};
  for (std::size_t i = 0; i < d.prizes.size(); ++i) {
    d.prizes[i].xtra_winners = Given(XtraWinners, i);
    d.prizes[i].xtra_prize = Given(XtraPrizeAmount, i);
  }
  m.ezmatch = EzMatchOf(EzMatchDate, EzMatchWinnerNumber, EzMatchPrizeAmount);
}

void FloridaLotto::Show(const engine::LabelWriter& w) {
  w.Put(GameJackpotObj, gameJackpot);
  w.Put(RecentBallRecentballsmultiplierObj, Recentballsmultiplier);
  w.Put(NextOrTopPrizeObj, NextOrTopPrize);
  w.Put(nextJackpotDateObj, nextJackpotDate);
  w.Put(RolloverObj, Rollover);
  w.Put(RecentDateObj, RecentDates, 0);
  if (w.blank()) engine::Log(std::to_string(RecentBallsObj.size()));
  for (std::size_t i = 0; i < RecentBallsObj.size(); ++i) w.Put(RecentBallsObj, i, RecentBalls);
  for (std::size_t i = 0; i < PrizeLevelObj.size(); ++i) {
    w.Put(PrizeLevelObj, i, PrizeLevels);
    w.Put(LottoWinnersObj, i, RecentWinningResults);
    w.Put(LottoPrizeAmountObj, i, RecentPayouts);
    w.Put(XtraWinnersObj, i, XtraWinners);
    w.Put(XtraPrizeAmountObj, i, XtraPrizeAmount);
  }
  w.Put(EzMatchDateObj, EzMatchDate);
  w.Put(EzmatchWinnerNumberObj, EzMatchWinnerNumber);
  w.Put(EzmatchPrizeAmountObj, EzMatchPrizeAmount);
  for (std::size_t i = 0; i < 10; ++i) {
    w.Put(DateObj, i, Date);
    w.Put(BallsMultiplierObj, i, BallsMultiplier);
  }
  for (std::size_t i = 0; i < 60; ++i) w.Put(BallsObj, i, Balls);
}

void FloridaLotto::ClearObj() { Show(engine::LabelWriter::Blank()); }
void FloridaLotto::WriteObj() { Show(engine::LabelWriter::Write()); }

void LottoLayout(engine::Screen& s) {
  auto& c = s.AddController<FloridaLotto>();
  c.GameJackpotObj = &s.AddLabel("GameJackpotObj");
  c.RecentBallRecentballsmultiplierObj = &s.AddLabel("RecentBallRecentballsmultiplierObj");
  c.NextOrTopPrizeObj = &s.AddLabel("NextOrTopPrizeObj");
  c.nextJackpotDateObj = &s.AddLabel("nextJackpotDateObj");
  c.RolloverObj = &s.AddLabel("RolloverObj");
  c.RecentDateObj = &s.AddLabel("RecentDateObj");
  c.RecentBallsObj = s.AddLabels("RecentBallsObj", 6);
  c.PrizeLevelObj = s.AddLabels("PrizeLevelObj", 5);
  c.LottoWinnersObj = s.AddLabels("LottoWinnersObj", 5);
  c.LottoPrizeAmountObj = s.AddLabels("LottoPrizeAmountObj", 5);
  c.XtraWinnersObj = s.AddLabels("XtraWinnersObj", 5);
  c.XtraPrizeAmountObj = s.AddLabels("XtraPrizeAmountObj", 5);
  c.EzMatchDateObj = &s.AddLabel("EzMatchDateObj");
  c.EzmatchWinnerNumberObj = &s.AddLabel("EzmatchWinnerNumberObj");
  c.EzmatchPrizeAmountObj = &s.AddLabel("EzmatchPrizeAmountObj");
  c.DateObj = s.AddLabels("DateObj", 10);
  c.BallsMultiplierObj = s.AddLabels("BallsMultiplierObj", 10);
  c.BallsObj = s.AddLabels("BallsObj", 60);
}

}  // namespace florida
