// Parse cost of the jackpot screens on realistic pages, and how it grows with
// the page (padded game pages) and with the rows of the search answer.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "bench/harness.h"
#include "bench/pages.h"
#include "games/florida/cash4life.h"
#include "games/florida/fantasy5.h"
#include "games/florida/jackpot_triple_play.h"
#include "games/florida/lotto.h"

namespace {

using bench::JackpotHarness;

struct JackpotGame {
  const char* page;     // game page under data/sample-site
  const char* answer;   // search answer under data/sample-site
  // Where filler goes: before the first cut and between the page's sections.
  std::vector<std::string_view> anchors;
};

template <class G>
const JackpotGame& Game();
template <>
const JackpotGame& Game<florida::FloridaLotto>() {
  static const JackpotGame g{"lotto.html", "search/LOTTO.html",
                             {"<section class=\"gameHero\">", "<section class=\"prizeBreakdown\">",
                              "<section class=\"ezmatchBox\">"}};
  return g;
}

template <class G>
engine::Layout LayoutOf();
template <>
engine::Layout LayoutOf<florida::FloridaLotto>() { return florida::LottoLayout; }

// A parse that stopped early leaves RecentBalls short; a benchmark of that
// would measure the wrong thing.
template <class G>
bool GamePageParsed(JackpotHarness<G>& h) {
  return h.controller().RecentBalls.size() > 0 && !h.controller().RecentDates.empty();
}

template <class G>
void GamePage(benchmark::State& state) {
  JackpotHarness<G> h(LayoutOf<G>());
  const std::string page = bench::SamplePage(Game<G>().page);
  h.SetGamePage(state.range(0) ? bench::Padded(page, state.range(0), Game<G>().anchors) : page);
  for (auto _ : state) h.ParseGamePage();
  if (!GamePageParsed(h)) state.SkipWithError("the game-page parse stopped early");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(G::index.size()));
  state.counters["page_bytes"] = static_cast<double>(G::index.size());
}

template <class G>
void History(benchmark::State& state) {
  JackpotHarness<G> h(LayoutOf<G>());
  h.SetGamePage(bench::SamplePage(Game<G>().page));
  h.ParseGamePage();
  const std::string sample = bench::SamplePage(Game<G>().answer);
  h.SetHistoryPage(state.range(0) ? bench::SearchAnswer(sample, static_cast<int>(state.range(0)))
                                  : sample);
  for (auto _ : state) h.ParseHistory();
  const auto rows = static_cast<int64_t>(h.controller().Date.size());
  if (rows < 10) state.SkipWithError("the history parse stopped early");
  state.SetItemsProcessed(state.iterations() * rows);
  state.counters["rows"] = static_cast<double>(rows);
}

// Range 0: the sample page as bundled; otherwise the padded size in bytes, or
// the row count of the answer.
#define JACKPOT_BENCHMARKS(G, name)                                                            \
  BENCHMARK(GamePage<G>)->Name(name "/GamePage/sample")->Arg(0);                               \
  BENCHMARK(GamePage<G>)->Name(name "/GamePage/padded")->Arg(100 << 10)->Arg(1 << 20)->Arg(10 << 20); \
  BENCHMARK(History<G>)->Name(name "/History/sample")->Arg(0);                                 \
  BENCHMARK(History<G>)->Name(name "/History/rows")->Arg(10)->Arg(100)->Arg(2000)

JACKPOT_BENCHMARKS(florida::FloridaLotto, "Lotto");

}  // namespace
