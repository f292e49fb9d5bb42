// The terminal's layout of a full game screen at three window widths: the
// screen run once against the sample pages, then its view laid out from the
// model (`view`), or the model built from the controller and laid out, which
// is what each redraw does (`frame`).
#include <benchmark/benchmark.h>

#include <string>

#include "app/results.h"
#include "app/screens.h"
#include "cli/headless.h"
#include "engine/engine.h"
#include "retrieval/sites.h"
#include "sample/sample_pages.h"
#include "terminal/views.h"

namespace {

namespace term = ::terminal;

// `e` left idle on the screen `name`.
void Open(engine::Engine& e, const std::string& name, benchmark::State& state) {
  static sample_server::SamplePagesServer server({.compress = false});
  app::RegisterScreens(e.screens(), {.florida = server.base(), .illinois = server.base()});
  if (cli::RunUntilIdle(e, name, 10) != cli::kExitOk) state.SkipWithError("the screen failed");
}

void View(benchmark::State& state, const std::string& name) {
  engine::Engine e;
  Open(e, name, state);
  const auto model = app::Results(*e.screen());
  const int cols = term::ContentWidth(static_cast<int>(state.range(0)));
  std::size_t lines = 0;
  for (auto _ : state) {
    const auto view = term::GameView(*model, cols);
    lines = view.size();
    benchmark::DoNotOptimize(view.data());
  }
  state.SetLabel(std::to_string(lines) + " lines");
}

void Frame(benchmark::State& state, const std::string& name) {
  engine::Engine e;
  Open(e, name, state);
  const int cols = term::ContentWidth(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto model = app::Results(*e.screen());
    const auto view = term::GameView(*model, cols);
    benchmark::DoNotOptimize(view.data());
  }
}

void Menu(benchmark::State& state) {
  const int cols = term::ContentWidth(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(term::MenuView(3, true, cols).data());
}

#define TERMINAL_LAYOUT(screen)                          \
  BENCHMARK_CAPTURE(View, screen, std::string(#screen))  \
      ->Name("TerminalLayout/" #screen "/view")          \
      ->Arg(36)                                          \
      ->Arg(40)                                          \
      ->Arg(60)                                          \
      ->Unit(benchmark::kMicrosecond);                   \
  BENCHMARK_CAPTURE(Frame, screen, std::string(#screen)) \
      ->Name("TerminalLayout/" #screen "/frame")         \
      ->Arg(36)                                          \
      ->Arg(40)                                          \
      ->Arg(60)                                          \
      ->Unit(benchmark::kMicrosecond)

TERMINAL_LAYOUT(Lotto);
TERMINAL_LAYOUT(Cash4Life);
TERMINAL_LAYOUT(Pick5);
TERMINAL_LAYOUT(PowerBall);
BENCHMARK(Menu)->Name("TerminalLayout/MainMenu")->Arg(36)->Arg(40)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
