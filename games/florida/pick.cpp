/*
 * Runs a Pick game's screen, for N digits per draw, through two chained downloads. Awake resets
 * the lists and labels and fetches the game page; its parse fills the latest-draw lists, writes
 * them to the labels and starts the history download, whose link comes from the first draw date.
 * The history parse then fills Date and Balls and writes the remaining labels. The lists are
 * parallel, tied together by draw index, and Describe reads the same lists for the results model.
 */
#include "games/florida/pick.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/text.h"
#include "games/history/past_draws.h"
#include "games/history/pick_history.h"
#include "retrieval/download_task.h"
#include "retrieval/log_lines.h"

namespace florida {
namespace {

constexpr const char* kLoading = "Loading...";

void Show(const engine::ObjectList& icons, std::size_t i, bool shown, const char* name) {
  engine::At(icons, i, name)->SetActive(shown);
}

}  // namespace

template <int N>
PickResults<N>::PickResults(const retrieval::Sites& sites) {
  const results::Pages& pages = Row().pages;
  state.ResultLink = sites.florida + std::string(pages.path);
  state.Başlangıç = retrieval::SearchHead(sites.florida, pages.search_name);
}

template <int N>
void PickResults<N>::Awake() {
  progress.Reset();
  ClearLists();
  this->screen().tasks().Start(GetResult());
}

// Writes to every label list, so the layout must have filled them before Awake runs.
template <int N>
void PickResults<N>::ClearLists() {
  using engine::At;
  const auto w = engine::LabelWriter::Write();
  state.sayac = 0;
  // The cuts only append, so values left from an earlier run would keep the low indexes that the
  // labels and Describe read.
  for (auto* list : {&Balls, &Date, &RecentBalls, &RecentDates, &RecentVakits, &RecentPayouts, &RecentWinningResults})
    list->clear();
  for (std::size_t k = 0; k < kHistoryDigits; ++k) w.Put(At(BallsText, k, "BallsText"), "");
  for (std::size_t i = 0; i < kHistoryDays; ++i) {
    w.Put(At(Dates1Text, i, "Dates1Text"), kLoading);
    w.Put(At(Dates2Text, i, "Dates2Text"), "");
  }
  for (std::size_t i = 0; i < kDraws; ++i) {
    w.Put(At(RecentMidEvenText, i, "RecentMidEvenText"), "");
    w.Put(At(RecentNumberOfWinners, i, "RecentNumberOfWinners"), "");
    w.Put(At(RecentDateText, i, "RecentDateText"), "");
    w.Put(At(AmountText, i, "AmountText"), "");
    // Neither icon shows until the page has told which draw is which.
    Show(Moon, i, false, "Moon");
    Show(Sun, i, false, "Sun");
  }
  for (std::size_t k = 0; k < kLatestDigits; ++k) w.Put(At(RecentBallsText, k, "RecentBallsText"), "");
  // Has to follow the loop above, which blanks this same label.
  w.Put(At(RecentMidEvenText, 0, "RecentMidEvenText"), kLoading);
}

// Needs all five latest-draw lists complete, so ParseGamePage calls it after its last cut.
template <int N>
void PickResults<N>::RecentObjWrite() {
  using engine::At;
  const auto w = engine::LabelWriter::Write();
  for (std::size_t i = 0; i < kDraws; ++i) {
    w.Put(RecentMidEvenText, i, RecentVakits);
    w.Put(At(RecentNumberOfWinners, i, "RecentNumberOfWinners"),
          "Number of Winners: " + At(RecentWinningResults, i, "RecentWinningResults"));
    w.Put(RecentDateText, i, RecentDates);
    w.Put(AmountText, i, RecentPayouts);
  }
  for (std::size_t k = 0; k < kLatestDigits; ++k) w.Put(RecentBallsText, k, RecentBalls);
  for (std::size_t i = 0; i < kDraws; ++i) {
    // The match is exact and case-sensitive: any other text shows the moon.
    const bool midday = At(RecentVakits, i, "RecentVakits") == "Midday";
    Show(Moon, i, !midday, "Moon");
    Show(Sun, i, midday, "Sun");
  }
}

// Date[i] goes to both date labels of row i, since the list holds one entry for the two.
template <int N>
void PickResults<N>::HistoricalBallsWrite() {
  const auto w = engine::LabelWriter::Write();
  for (std::size_t i = 0; i < kHistoryDays; ++i) {
    w.Put(Dates1Text, i, Date);
    w.Put(Dates2Text, i, Date);
  }
  for (std::size_t k = 0; k < kHistoryDigits; ++k) w.Put(BallsText, k, Balls);
}

// The callback captures this, so the controller must outlive the task.
template <int N>
std::unique_ptr<engine::Task> PickResults<N>::GetResult() {
  auto task = retrieval::PageTask(this->engine().http(), state.ResultLink, retrieval::OnFailure::Silent, state.page,
                                  [this] { ParseGamePage(); });
  task->ReportTo(progress, results::Step::Page);
  return task;
}

// ParseGamePage calls this after CutDates, which builds HistoryLink. If the history parse throws,
// the labels are not written and the first date column keeps its loading text.
template <int N>
std::unique_ptr<engine::Task> PickResults<N>::HistoryResult() {
  auto task = retrieval::PageTask(this->engine().http(), state.window.HistoryLink, retrieval::OnFailure::LogHata,
                                  state.history, [this] {
                                    history::ParsePickHistory({state.history, state.sayac, Date, Balls}, N);
                                    HistoricalBallsWrite();
                                  });
  task->ReportTo(progress, results::Step::History);
  return task;
}

// Each half is filled only once its download is done, so a failed history still leaves the latest
// draws in the model.
template <int N>
void PickResults<N>::Describe(results::Model& m) const {
  using history::Given;
  m.status = progress.status();
  m.failure = progress.failure();
  if (progress.Done(results::Step::Page)) {
    for (std::size_t i = 0; i < kDraws && i < RecentDates.size(); ++i) {
      results::Draw d;
      d.date = RecentDates[i];
      d.date_iso = results::IsoDate(d.date);
      if (i < RecentVakits.size()) {
        const std::string time = engine::text::AsciiLower(engine::text::Trim(RecentVakits[i]));
        // Any other text leaves the time unset.
        if (time == "midday" || time == "evening") d.time = time;
      }
      // RecentBalls is one flat list: for Pick 3, draw 0 owns indexes 0 to 2 and draw 1 owns 3 to
      // 5. The size check keeps a short list from being overrun.
      for (std::size_t k = i * N; k < (i + 1) * N && k < RecentBalls.size(); ++k) d.numbers.push_back(RecentBalls[k]);
      d.prizes.push_back({.winners = Given(RecentWinningResults, i), .prize = Given(RecentPayouts, i)});
      m.latest.push_back(std::move(d));
    }
    // Sorted only after the loop, because i must match the page order shared by all the lists.
    results::NewestFirst(m.latest);
  }
  if (progress.Done(results::Step::History)) m.past = history::PickPastDraws(Date, Balls, N, kHistoryDays);
}

// Rewinds first, so each call searches from the top of the page whatever was cut before. Appends
// one value per draw, in page order.
template <int N>
void PickResults<N>::CutTwice(std::vector<std::string>& list, std::string_view name, std::string_view marker,
                              int advance, std::string_view end) {
  state.page.Rewind();
  auto w = state.page.Main();
  for (std::size_t i = 0; i < kDraws; ++i) {
    w.SkipPast(marker, advance);
    retrieval::AppendLogged(list, name, w.TakeUntil(end));
  }
}

template <int N>
void PickResults<N>::CutDates() {
  state.page.Rewind();
  auto w = state.page.Main();
  for (std::size_t i = 0; i < kDraws; ++i) {
    w.SkipPast(">Winning Numbers:</p>", 20);
    w.TrimStart();
    w.SkipPast("<p>", 3);
    retrieval::AppendLogged(RecentDates, "RecentDates", w.TakeUntil("</p>"));
    // The history window hangs on the first date alone; the second is only stored and logged.
    if (i == 0) state.BuildHistoryLink(engine::At(RecentDates, 0, "RecentDates"), Row().pages.history_days);
  }
}

// Per draw: the first N "title" spans after its "gamePageBalls", cut on the
// second working text; logged after both draws.
template <int N>
void PickResults<N>::CutDigits() {
  state.page.Rewind();
  auto draw = state.page.Main();
  // Taken once, before any sync: it works on the page's second text itself, so each SyncSecond
  // below moves it to the current draw.
  auto digit = state.page.Second();
  for (std::size_t i = 0; i < kDraws; ++i) {
    draw.SkipPast("gamePageBalls", 13);
    // Cutting digits on the second text leaves the main one just past this draw's marker, ready to
    // find the next "gamePageBalls".
    state.page.SyncSecond();
    for (int j = 0; j < N; ++j) {
      digit.SkipPast("title", 5);
      digit.SkipPast(">", 1);
      RecentBalls.push_back(digit.TakeUntil("<"));
    }
  }
  for (std::size_t k = 0; k < kLatestDigits; ++k) retrieval::LogIndexed("RecentBalls", k, RecentBalls);
}

// The order matters at the end: the labels need every list, and the history task needs the link
// from CutDates. If a cut throws, neither of the last two steps runs.
template <int N>
void PickResults<N>::ParseGamePage() {
  // The advance counts from the start of the marker: "gameJackpot" has 11 letters, so 13 passes
  // two more characters before the value begins.
  CutTwice(RecentPayouts, "RecentPayouts", "gameJackpot", 13, "</p>");
  CutTwice(RecentWinningResults, "RecentWinningResults", "Number of Winners:</em></span>", 30, "</p>");
  CutDates();
  CutDigits();
  CutTwice(RecentVakits, "RecentVakits", "paddingTop3", 13, "</h2>");
  RecentObjWrite();
  this->screen().tasks().Start(HistoryResult());
}

// The list sizes are the constants the write loops run to, so changing a count there changes the
// labels made here too.
template <int N>
void PickLayout(engine::Screen& s, const retrieval::Sites& sites) {
  using P = PickResults<N>;
  auto& c = s.AddController<P>(sites);
  c.RecentMidEvenText = s.AddLabels("RecentMidEvenText", P::kDraws);
  c.RecentNumberOfWinners = s.AddLabels("RecentNumberOfWinners", P::kDraws);
  c.RecentDateText = s.AddLabels("RecentDateText", P::kDraws);
  c.AmountText = s.AddLabels("AmountText", P::kDraws);
  c.RecentBallsText = s.AddLabels("RecentBallsText", P::kLatestDigits);
  c.Dates1Text = s.AddLabels("Dates1Text", P::kHistoryDays);
  c.Dates2Text = s.AddLabels("Dates2Text", P::kHistoryDays);
  c.BallsText = s.AddLabels("BallsText", P::kHistoryDigits);
  c.Sun = s.AddObjects("Sun", P::kDraws);
  c.Moon = s.AddObjects("Moon", P::kDraws);
}

// The template bodies are defined in this source file, so each digit count has to be instantiated
// here; a new one needs both a class and a layout line, or its users will not link.
template class PickResults<2>;
template class PickResults<3>;
template class PickResults<4>;
template class PickResults<5>;
template void PickLayout<2>(engine::Screen&, const retrieval::Sites&);
template void PickLayout<3>(engine::Screen&, const retrieval::Sites&);
template void PickLayout<4>(engine::Screen&, const retrieval::Sites&);
template void PickLayout<5>(engine::Screen&, const retrieval::Sites&);

}  // namespace florida
