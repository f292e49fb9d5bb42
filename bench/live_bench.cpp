// Each results screen read from the sample copies of the data services by
// the live road in-process (a headless run: a fresh engine, the road driver,
// the model printed as JSON), next to libcurl making the same requests one
// after the other on one handle: the difference is what the engine, the
// lookup, its JSON reading and the model add.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/screens.h"
#include "bench/curl_fetch.h"
#include "cli/headless.h"
#include "engine/engine.h"
#include "sample/sample_pages.h"

namespace {

// The sample services answering at once, or holding every answer 5 ms (a
// real service takes tens of milliseconds: the Florida lookup's two requests
// go out together, so it waits for one answer's time where curl, one request
// after the other, waits for two).
sample_server::SamplePagesServer& Server(bool held) {
  if (held) {
    static sample_server::SamplePagesServer server({.compress = false, .delay_ms = 5});
    return server;
  }
  static sample_server::SamplePagesServer server({.compress = false});
  return server;
}

live::Bases Bases(bool held) { return {Server(held).base(), Server(held).base()}; }

// A headless run of `screen` by the live road, as `lottery --source live
// --json` makes it; its exit status.
int RunLive(const std::string& screen, bool held) {
  engine::Engine e;
  app::RegisterScreens(e.screens(), {}, app::Road::Live);
  cli::Road road;
  road.road.road = app::Road::Live;
  road.road.bases = Bases(held);
  road.timeout_s = 10;
  road.json = true;
  road.quiet = true;
  std::ostringstream out, err;
  return cli::RunHeadless(e, screen, road, out, err);
}

void Lookup(benchmark::State& state, const std::string& screen, bool held) {
  for (auto _ : state)
    if (RunLive(screen, held) != cli::kExitOk) state.SkipWithError("the lookup failed");
}

void Curl(benchmark::State& state, const std::string& screen, bool held) {
  Server(held).TakeRequests();
  RunLive(screen, held);
  std::vector<std::string> targets = Server(held).TakeRequests();
  std::sort(targets.begin(), targets.end());  // the latest draws first, as they arrive in no fixed order
  bench::CurlFetchAll(state, Server(held).base(), targets, "x-partner: web");
  state.SetLabel(std::to_string(targets.size()) + " requests");
}

}  // namespace

namespace bench {

// One pair per screen a service carries; called from main.
void RegisterLive() {
  for (const char* screen : {"Lotto", "Cash4Life", "Fantasy5", "JackpotTriplePlay", "Pick2", "Pick3", "Pick4", "Pick5",
                             "PowerBall", "MegaMillionsResults"}) {
    for (const bool held : {false, true}) {
      const std::string name = std::string("EndToEnd/Live") + (held ? "Held5ms" : "") + screen;
      benchmark::RegisterBenchmark((name + "/lottery").c_str(), Lookup, std::string(screen), held)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark((name + "/curl").c_str(), Curl, std::string(screen), held)
          ->Unit(benchmark::kMicrosecond);
    }
  }
}

}  // namespace bench
