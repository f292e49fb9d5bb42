/*
 * Cuts the Florida Lotto page, which adds a multiplier and two Xtra prize columns to the shared
 * steps. The page parse fills the lists and starts the history download; DescribeMore later adds
 * the extra values to the draw the base class has described.
 */
#include "games/florida/lotto.h"

#include "engine/screen.h"

namespace florida {
namespace {

// One lead and five prize rows read marks 2 to 6 of the column.
constexpr ColumnCut AfterRollover(std::string_view column) {
  return {.after = "rollover", .lead = column, .leads = 1, .row = column};
}

constexpr PrizeColumn<FloridaLotto> kColumns[] = {
    {&FloridaLotto::XtraPrizeAmount,
     "XtraPrizeAmount",
     "XtraPrizeAmountObj",
     4,
     {.row = "columnLast", .advance = 12, .end = "</td></tr>"}},
    {&FloridaLotto::RecentWinningResults, "RecentWinningResults", "LottoWinnersObj", 1, AfterRollover("column2")},
    {&FloridaLotto::RecentPayouts, "RecentPayouts", "LottoPrizeAmountObj", 2, AfterRollover("column3")},
    {&FloridaLotto::XtraWinners, "XtraWinners", "XtraWinnersObj", 3, AfterRollover("column4")},
    {&FloridaLotto::PrizeLevels, "PrizeLevels", "PrizeLevelObj", 0, AfterRollover("column1")},
};

}  // namespace

std::span<const PrizeColumn<FloridaLotto>> FloridaLotto::PrizeColumns() { return kColumns; }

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
  // Must run before CutNextDate, which compares the caption stored here and would otherwise test
  // an older one.
  CutCaption();
  CutNextDate("Next Jackpot:");
  CutRollover("<");
  CutPrizeTable();
  CutDrawAndStartHistory();
}

void FloridaLotto::DescribeMore(results::Model& m) const {
  using history::Given;
  // front() relies on Describe having pushed the latest draw before it calls this.
  results::Draw& d = m.latest.front();
  if (auto x = Given(Recentballsmultiplier)) d.multiplier = results::Named{"XTRA", *x};
  // Describe made one prize per PrizeLevels entry, so index i is the same table row in the Xtra
  // lists.
  for (std::size_t i = 0; i < d.prizes.size(); ++i) {
    d.prizes[i].xtra_winners = Given(XtraWinners, i);
    d.prizes[i].xtra_prize = Given(XtraPrizeAmount, i);
  }
}

void LottoLayout(engine::Screen& s, const retrieval::Sites& sites) { FloridaLotto::Layout(s, sites); }

}  // namespace florida
