#pragma once
// What the four Florida jackpot screens (Lotto, Cash4Life, Fantasy 5, Jackpot
// Triple Play) share: the class-wide state and single values of each class, the per-controller
// lists, the game-page steps their parses are written in, and the two download tasks.
//
// A game class G derives from JackpotScreen<G> (through PrizeTableScreen<G>)
// and provides
//   static constexpr std::string_view kScreen;  // its row of the games table
//   static constexpr history::JackpotRowShape kHistoryRows;
//   static constexpr int kRecentBalls, kPrizeRows;  // latest draw's numbers, prize rows
//   static constexpr bool kEzMatch;                 // the page has an EZmatch table
//   static std::span<const PrizeColumn<G>> PrizeColumns();  // in the order they are cut
//   void ParseGamePage();  // its steps, ending in CutDrawAndStartHistory(),
//                          // unless it is the usual one below
//   void ClearObj();  void WriteObj();
// and may hide DescribeMore(results::Model&) to add what only it shows.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/controller.h"
#include "engine/engine.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/text.h"
#include "games/history/jackpot_history.h"
#include "games/history/past_draws.h"
#include "results/games.h"
#include "results/model.h"
#include "retrieval/download_task.h"
#include "retrieval/game_state.h"
#include "retrieval/log_lines.h"
#include "retrieval/sites.h"

namespace florida {

// How one prize-table column is cut: optionally find `after` and step over
// `leads` marks of `lead` (advance 7 each), then for every prize row
// SkipPast(row, advance) and TakeUntil(end).
struct ColumnCut {
  std::string_view after{};  // empty: start from the top of the page
  std::string_view lead{};
  int leads = 0;
  std::string_view row{};
  int advance = 9;
  std::string_view end = "</td><td";
};

// One prize-table column of game G: the list its cut fills (logged under
// `name`), the label field that shows it, its place in the shown table (0 is
// the leftmost) and its cut.
template <class G>
struct PrizeColumn {
  std::vector<std::string> G::*list;
  std::string_view name;
  std::string_view field;
  int shown;
  ColumnCut cut;
};

// The latest EZmatch draw, when the page had one.
inline std::optional<results::EzMatch> EzMatchOf(const std::string& date, const std::string& winners,
                                                 const std::string& prize) {
  auto d = history::Given(date);
  if (!d) return std::nullopt;
  return results::EzMatch{*d, results::IsoDate(*d), history::Given(winners), history::Given(prize)};
}

template <class G>
class JackpotScreen : public engine::Controller, public results::Source {
 public:
  static inline retrieval::GameState state;
  static inline std::string gameJackpot, NextOrTopPrize, nextJackpotDate, Rollover;
  static inline std::string EzMatchDate, EzMatchWinnerNumber, EzMatchPrizeAmount;  // with kEzMatch

  std::vector<std::string> Balls, Date, PrizeLevels, RecentBalls, RecentDates, RecentPayouts, RecentWinningResults;
  // The history rows' extra values, where G::kHistoryRows has them.
  std::vector<std::string> BallsMultiplier;

  // Where this screen's two downloads stand, for the results model.
  results::Progress progress;

  explicit JackpotScreen(const retrieval::Sites& sites) {
    const results::Pages& pages = results::GameOf(G::kScreen).pages;
    state.ResultLink = sites.florida + std::string(pages.path);
    state.Başlangıç = retrieval::SearchHead(sites.florida, pages.search_name);
  }

  // When the screen is created: blank the labels, then fetch the game page.
  void Awake() override {
    progress.Reset();
    ClearLists();
    this->screen().tasks().Start(GetResult());
  }

  void ClearLists() {
    state.sayac = 0;
    Balls.clear();
    Date.clear();
    RecentBalls.clear();
    RecentDates.clear();
    RecentPayouts.clear();
    RecentWinningResults.clear();
    self().ClearObj();
  }

  std::unique_ptr<engine::Task> GetResult() {
    auto task = retrieval::PageTask(this->engine().http(), state.ResultLink, retrieval::OnFailure::Silent, state.page,
                                    [this] { self().ParseGamePage(); });
    task->ReportTo(progress, results::Step::Page);
    return task;
  }

  std::unique_ptr<engine::Task> HistoryResult() {
    auto task = retrieval::PageTask(
        this->engine().http(), state.window.HistoryLink, retrieval::OnFailure::LogHata, state.history, [this] {
          history::ParseJackpotHistory({state.history, state.sayac, Date, Balls}, BallsMultiplier, G::kHistoryRows);
          self().WriteObj();
        });
    task->ReportTo(progress, results::Step::History);
    return task;
  }

  // The usual game-page parse: jackpot, caption, next jackpot, rollover,
  // prize table, then the latest draw and the history.
  void ParseGamePage() {
    CutJackpot();
    CutCaption();
    CutNextDate("Next Jackpot:");
    CutRollover("</p>");
    CutPrizeTable();
    CutDrawAndStartHistory();
  }

  // What the page and the history brought, once each has been read.
  void Describe(results::Model& m) const override {
    using Extra = history::JackpotRowShape::Extra;
    using history::Given;
    m.status = progress.status();
    m.failure = progress.failure();
    if (progress.Done(results::Step::Page)) {
      m.jackpot = Given(gameJackpot);
      m.rollover = Given(Rollover);
      if (auto next = Given(nextJackpotDate)) {
        results::NextDraw n;
        if ((n.date_iso = results::IsoDate(*next))) n.date = next;
        else n.jackpot = next;
        m.next_draw = n;
      }
      results::Draw d;
      if (!RecentDates.empty()) d.date = RecentDates[0];
      d.date_iso = results::IsoDate(d.date);
      const auto count = static_cast<std::size_t>(G::kHistoryRows.numbers);
      for (std::size_t k = 0; k < RecentBalls.size(); ++k) {
        if (k < count) d.numbers.push_back(RecentBalls[k]);
        else if (G::kHistoryRows.extra == Extra::CashBall)
          d.bonus = results::Named{G::kHistoryRows.extra_name(), RecentBalls[k]};
      }
      for (std::size_t k = 0; k < PrizeLevels.size(); ++k)
        d.prizes.push_back({.level = Given(PrizeLevels, k),
                            .winners = Given(RecentWinningResults, k),
                            .prize = Given(RecentPayouts, k)});
      m.latest.push_back(std::move(d));
      if constexpr (G::kEzMatch) m.ezmatch = EzMatchOf(EzMatchDate, EzMatchWinnerNumber, EzMatchPrizeAmount);
      self().DescribeMore(m);
    }
    if (progress.Done(results::Step::History)) {
      m.past = history::JackpotPastDraws({.Date = Date,
                                          .Balls = Balls,
                                          .extras = G::kHistoryRows.has_extra() ? &BallsMultiplier : nullptr,
                                          .per_row = count_per_row(),
                                          .extra_name = G::kHistoryRows.extra_name(),
                                          .extra_is_bonus = G::kHistoryRows.extra == Extra::CashBall},
                                         kShownDraws);
    }
  }

  void DescribeMore(results::Model&) const {}

 protected:
  static constexpr std::size_t kShownDraws = 10;
  static constexpr std::size_t count_per_row() { return static_cast<std::size_t>(G::kHistoryRows.numbers); }

  G& self() { return static_cast<G&>(*this); }
  const G& self() const { return static_cast<const G&>(*this); }
  static retrieval::WorkingText Main() { return state.page.Main(); }

  // SkipPast(marker, advance); TakeUntil("</p>") into gameJackpot.
  void CutJackpot() {
    auto w = Main();
    w.SkipPast("gameJackpot", 13);
    gameJackpot = w.TakeUntil("</p>");
    retrieval::LogNamed("gameJackpot = ", gameJackpot);
  }

  // The first "regWeight" paragraph.
  void CutCaption() {
    state.page.Rewind();
    auto w = Main();
    w.SkipPast("regWeight", 11);
    NextOrTopPrize = w.TakeUntil("</p>");
    retrieval::LogNamed("NextOrTopPrize = ", NextOrTopPrize);
  }

  // The paragraph after `caption` when the caption is exactly that, else "".
  void CutNextDate(std::string_view caption) {
    if (NextOrTopPrize == caption) {
      state.page.Rewind();
      auto w = Main();
      w.SkipPast(caption, 17);
      w.SkipPast("<p>", 3);
      nextJackpotDate = w.TakeUntil("</p>");
    } else {
      nextJackpotDate.clear();
    }
    retrieval::LogNamed("nextJackpotDate = ", nextJackpotDate);
  }

  // The rollover line up to `end`, trimmed.
  void CutRollover(std::string_view end) {
    state.page.Rewind();
    auto w = Main();
    w.SkipPast("rollover", 8);
    w.SkipPast(">", 1);
    Rollover = std::string(engine::text::Trim(w.TakeUntil(end)));
    retrieval::LogNamed("Rollover = ", Rollover);
  }

  // Every prize column, in the order the game cuts them.
  void CutPrizeTable() {
    for (const PrizeColumn<G>& column : G::PrizeColumns()) {
      const ColumnCut& c = column.cut;
      state.page.Rewind();
      auto w = Main();
      if (!c.after.empty()) w.SkipPast(c.after, static_cast<int>(c.after.size()));
      for (int k = 0; k < c.leads; ++k) w.SkipPast(c.lead, 7);
      for (int k = 0; k < G::kPrizeRows; ++k) {
        w.SkipPast(c.row, c.advance);
        retrieval::AppendLogged(self().*column.list, column.name, w.TakeUntil(c.end));
      }
    }
  }

  // The steps every game's parse ends with: the latest draw's date (and the
  // history window from it), its numbers, the EZmatch draw where the game
  // has one, then the history download.
  void CutDrawAndStartHistory() {
    CutDrawDate();
    CutBalls(G::kRecentBalls);
    if constexpr (G::kEzMatch) CutEzMatch();
    StartHistory();
  }

  // The latest draw's date, and the history window from it.
  void CutDrawDate() {
    state.page.Rewind();
    auto w = Main();
    w.SkipPast(">Winning Numbers:</p>", 20);
    w.TrimStart();
    w.SkipPast("<p>", 3);
    retrieval::AppendLogged(RecentDates, "RecentDates", w.TakeUntil("</p>"));
    state.BuildHistoryLink(engine::At(RecentDates, 0), results::GameOf(G::kScreen).pages.history_days);
  }

  // `count` balls after "gamePageBalls", on the second working text; logged
  // after the last one.
  void CutBalls(int count) {
    state.page.Rewind();
    Main().SkipPast("gamePageBalls", 13);
    state.page.SyncSecond();
    auto w = state.page.Second();
    for (int k = 0; k < count; ++k) {
      w.SkipPast("title", 5);
      w.SkipPast(">", 1);
      RecentBalls.push_back(w.TakeUntil("<"));
    }
    for (int k = 0; k < count; ++k) retrieval::LogIndexed("RecentBalls", k, RecentBalls);
  }

  // The first row of the EZmatch table: three cells, logged after the third.
  void CutEzMatch() {
    std::string& date = EzMatchDate;
    std::string& winners = EzMatchWinnerNumber;
    std::string& prize = EzMatchPrizeAmount;
    state.page.Rewind();
    auto w = Main();
    w.SkipPast("gameJackpot", 11);
    w.SkipPast("EZmatch", 7);
    w.SkipPast("<tbody>", 7);
    date = w.NextCell();
    winners = w.NextCell();
    prize = w.NextCell();
    retrieval::LogNamed("EzMatchDate = ", date);
    retrieval::LogNamed("EzMatchWinnerNumber = ", winners);
    retrieval::LogNamed("EzMatchPrizeAmount = ", prize);
  }

  void StartHistory() { this->screen().tasks().Start(HistoryResult()); }
};

}  // namespace florida
