// Each results screen read from the sample copies of the data services (the
// live road) in-process, from a fresh HTTP client to the final model, next
// to libcurl making the same requests one after the other on one handle:
// the difference is what the lookup, its JSON reading and the model add.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/curl_fetch.h"
#include "engine/http.h"
#include "frontends/sample_server/sample_pages.h"
#include "live/lookup.h"

namespace {

sample_server::SamplePagesServer& Server() {
  static sample_server::SamplePagesServer server({.compress = false});
  return server;
}

live::Bases Bases() { return {Server().base(), Server().base()}; }

void Lookup(benchmark::State& state, const std::string& screen) {
  for (auto _ : state) {
    engine::HttpClient http;
    const auto model = live::Fetch(http, Bases(), screen, screen, 10);
    if (model.status != results::Status::Ok) state.SkipWithError("the lookup failed");
  }
}

void Curl(benchmark::State& state, const std::string& screen) {
  Server().TakeRequests();
  {
    engine::HttpClient http;
    live::Fetch(http, Bases(), screen, screen, 10);
  }
  const std::vector<std::string> targets = Server().TakeRequests();
  bench::CurlFetchAll(state, Server().base(), targets, "x-partner: web");
  state.SetLabel(std::to_string(targets.size()) + " requests");
}

}  // namespace

namespace bench {

// One pair per screen a service carries; called from main.
void RegisterLive() {
  for (const char* screen : {"Lotto", "Cash4Life", "Fantasy5", "JackpotTriplePlay", "Pick2", "Pick3", "Pick4",
                             "Pick5", "PowerBall", "MegaMillionsResults"}) {
    const std::string name = std::string("EndToEnd/Live") + screen;
    benchmark::RegisterBenchmark((name + "/lottery").c_str(), Lookup, std::string(screen))
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/curl").c_str(), Curl, std::string(screen))
        ->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace bench
