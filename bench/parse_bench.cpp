// Parse cost of the jackpot and multi-state screens on realistic pages, and
// how it grows with the page (padded pages) and with the rows of the search
// answer.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/harness.h"
#include "bench/pages.h"
#include "games/florida/cash4life.h"
#include "games/florida/fantasy5.h"
#include "games/florida/jackpot_triple_play.h"
#include "games/florida/lotto.h"
#include "games/multistate/results_screen.h"
#include "results/games.h"

namespace {

// The bundled pages of game G: "/lotto" is lotto.html, its answer
// search/LOTTO.html.
template <class G>
std::string GamePageOf() {
  // The path's leading slash is dropped because SamplePage puts one before the name it is given.
  return bench::SamplePage(std::string(results::GameOf(G::kScreen).pages.path.substr(1)) + ".html");
}
template <class G>
std::string AnswerOf() {
  return bench::SamplePage("search/" + std::string(results::GameOf(G::kScreen).pages.search_name) + ".html");
}

// Called after the timed loop, when the iteration count is final. The size comes from the page
// held in G's state, so a padded page is counted at its real length and not at the size asked for.
template <class G>
void Sized(benchmark::State& state, const bench::ParseHarness<G>& h) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(h.page_size()));
  state.SetLabel(std::to_string(h.page_size()) + " bytes");
}

// Range 0: the bundled page; otherwise the padded size in bytes.
template <class G, auto Layout>
void GamePage(benchmark::State& state) {
  // The state behind the harness is class-wide: two harnesses of one G would share a page, so each
  // run sets its own. Reading and padding happen before the loop and aren't timed.
  bench::ParseHarness<G> h(Layout);
  const std::string page = GamePageOf<G>();
  h.SetGamePage(state.range(0) ? bench::Padded(page, state.range(0)) : page);
  bool finished = false;
  for (auto _ : state) finished = h.ParseGamePage();
  // `finished` holds the last pass, which stands for the others as the page is the same in each. A
  // parse that gave up early would otherwise show as a very fast one.
  if (!finished) state.SkipWithError("the game-page parse stopped early");
  Sized(state, h);
}

// Range 0: the bundled answer; otherwise an answer of that many rows.
template <class G, auto Layout>
void History(benchmark::State& state) {
  bench::ParseHarness<G> h(Layout);
  h.SetGamePage(GamePageOf<G>());
  // Run once and untimed, for the values that WriteObj reads in the history parses below.
  h.ParseGamePage();
  const std::string sample = AnswerOf<G>();
  h.SetHistoryPage(state.range(0) ? bench::SearchAnswer(sample, static_cast<int>(state.range(0))) : sample);
  bool finished = false;
  for (auto _ : state) finished = h.ParseHistory();
  // ParseHistory empties the lists before it parses, so this is the row count of one pass, not a
  // sum. The smallest row argument, 10, just meets the floor checked next.
  const auto rows = static_cast<int64_t>(h.controller().Date.size());
  if (!finished || rows < 10) state.SkipWithError("the history parse stopped early");
  state.SetItemsProcessed(state.iterations() * rows);
  state.SetLabel(std::to_string(rows) + " rows");
}

// Range 0: the bundled results page; otherwise the padded size in bytes.
template <class G, auto Layout>
void ResultsPage(benchmark::State& state) {
  bench::ParseHarness<G> h(Layout);
  const std::string page = bench::SamplePage(std::string(results::GameOf(G::kScreen).pages.path.substr(1)) + ".html");
  h.SetGamePage(state.range(0) ? bench::Padded(page, state.range(0)) : page);
  for (auto _ : state) h.ParseResultsPage();
  // ParseResultsPage returns nothing, so the number of balls it left behind is the test that it
  // got through the page.
  if (h.controller().Balls.size() < 60) state.SkipWithError("the results parse stopped early");
  Sized(state, h);
}

// `name` must be a string literal, as it is joined to the suffix at compile time: "Lotto" gives
// "Lotto/GamePage/sample". The padded sizes are 102400, 1048576 and 10485760 bytes, about ten
// times apart, to show whether the time grows in step with the page. The last statement has no
// semicolon; the use supplies it.
#define JACKPOT_BENCHMARKS(G, layout, name)                                                                   \
  BENCHMARK(GamePage<G, layout>)->Name(name "/GamePage/sample")->Arg(0);                                      \
  BENCHMARK(GamePage<G, layout>)->Name(name "/GamePage/padded")->Arg(100 << 10)->Arg(1 << 20)->Arg(10 << 20); \
  BENCHMARK(History<G, layout>)->Name(name "/History/sample")->Arg(0);                                        \
  BENCHMARK(History<G, layout>)->Name(name "/History/rows")->Arg(10)->Arg(100)->Arg(2000)

JACKPOT_BENCHMARKS(florida::FloridaLotto, florida::LottoLayout, "Lotto");
JACKPOT_BENCHMARKS(florida::Cash4life, florida::Cash4LifeLayout, "Cash4Life");
JACKPOT_BENCHMARKS(florida::Fantasy5Results, florida::Fantasy5Layout, "Fantasy5");
JACKPOT_BENCHMARKS(florida::JackpotTriplePlay, florida::JackpotTriplePlayLayout, "JackpotTriplePlay");

#define RESULTS_BENCHMARKS(G, layout, name)                                    \
  BENCHMARK(ResultsPage<G, layout>)->Name(name "/ResultsPage/sample")->Arg(0); \
  BENCHMARK(ResultsPage<G, layout>)->Name(name "/ResultsPage/padded")->Arg(100 << 10)->Arg(1 << 20)->Arg(10 << 20)

RESULTS_BENCHMARKS(multistate::PowerBallResults, multistate::PowerBallLayout, "PowerBall");
RESULTS_BENCHMARKS(multistate::MegaMillionsResults, multistate::MegaMillionsLayout, "MegaMillionsResults");

}  // namespace
