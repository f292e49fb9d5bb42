// Each results screen in-process against the loopback server, from a fresh
// engine to idle, next to libcurl fetching the same pages one after the other
// on one handle: the difference is what the frame loop, the tasks and the
// parses add to the transfers (a frame tick between a finished download and
// its parse would show here).
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/games.h"
#include "app/results.h"
#include "app/screens.h"
#include "bench/curl_fetch.h"
#include "cli/headless.h"
#include "engine/engine.h"
#include "results/model.h"
#include "retrieval/sites.h"
#include "sample/sample_pages.h"

namespace {

sample_server::SamplePagesServer& Server() {
  static sample_server::SamplePagesServer server({.compress = false});
  return server;
}

retrieval::Sites ServerSites() { return {.florida = Server().base(), .illinois = Server().base()}; }

int RunScreen(const std::string& name) {
  engine::Engine e;
  app::RegisterScreens(e.screens(), ServerSites());
  return cli::RunUntilIdle(e, name, 10);
}

// What the front ends add once a screen is idle: its results model, built
// from the controller, then (`output`) its JSON text or its text for a person.
enum class Output { None, Json, Text };
void Model(benchmark::State& state, const std::string& name, Output output) {
  engine::Engine e;
  app::RegisterScreens(e.screens(), ServerSites());
  if (cli::RunUntilIdle(e, name, 10) != cli::kExitOk) state.SkipWithError("the screen failed");
  for (auto _ : state) {
    const auto model = app::Results(*e.screen());
    if (output == Output::Json) benchmark::DoNotOptimize(results::ModelJson(*model));
    if (output == Output::Text) {
      std::ostringstream text;
      cli::PrintResults(*model, text);
      benchmark::DoNotOptimize(text.str());
    }
  }
}

void Screen(benchmark::State& state, const std::string& name) {
  for (auto _ : state)
    if (RunScreen(name) != cli::kExitOk) state.SkipWithError("the screen failed");
}

void Curl(benchmark::State& state, const std::string& name) {
  Server().TakeRequests();
  RunScreen(name);
  const std::vector<std::string> targets = Server().TakeRequests();
  bench::CurlFetchAll(state, Server().base(), targets);
  state.SetLabel(std::to_string(targets.size()) + " pages");
}

}  // namespace

namespace bench {

// One pair of benchmarks per results screen; called from main.
void RegisterEndToEnd() {
  for (const results::Game& game : results::MainMenuGames()) {
    const std::string name(game.screen);
    benchmark::RegisterBenchmark(("EndToEnd/" + name + "/lottery").c_str(), Screen, name)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("EndToEnd/" + name + "/curl").c_str(), Curl, name)->Unit(benchmark::kMicrosecond);
    for (const auto& [suffix, output] : {std::pair{"/model", Output::None}, std::pair{"/model+json", Output::Json},
                                         std::pair{"/model+text", Output::Text}})
      benchmark::RegisterBenchmark(("EndToEnd/" + name + suffix).c_str(), Model, name, output)
          ->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace bench
