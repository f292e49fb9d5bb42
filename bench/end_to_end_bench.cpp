// Each results screen in-process against the loopback server, from a fresh
// engine to idle, next to libcurl fetching the same pages one after the other
// on one handle: the difference is what the frame loop, the tasks and the
// parses add to the transfers (a frame tick between a finished download and
// its parse would show here).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <string>
#include <vector>

#include "app/screens.h"
#include "frontends/sample_server/sample_pages.h"
#include "engine/engine.h"
#include "frontends/headless.h"
#include "retrieval/sites.h"

namespace {

sample_server::SamplePagesServer& Server() {
  static sample_server::SamplePagesServer server({.compress = false});
  return server;
}

int RunScreen(const std::string& name) {
  engine::Engine e;
  app::RegisterScreens(e.screens());
  return frontends::RunUntilIdle(e, name, 10);
}

std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

void Screen(benchmark::State& state, const std::string& name) {
  retrieval::CurrentSites().florida = retrieval::CurrentSites().illinois = Server().base();
  for (auto _ : state)
    if (RunScreen(name) != frontends::kExitOk) state.SkipWithError("the screen failed");
}

void Curl(benchmark::State& state, const std::string& name) {
  retrieval::CurrentSites().florida = retrieval::CurrentSites().illinois = Server().base();
  Server().TakeRequests();
  RunScreen(name);
  const std::vector<std::string> targets = Server().TakeRequests();
  for (auto _ : state) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    for (const std::string& target : targets) {
      curl_easy_setopt(easy, CURLOPT_URL, (Server().base() + target).c_str());
      if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("curl failed");
    }
    curl_easy_cleanup(easy);
  }
  state.SetLabel(std::to_string(targets.size()) + " pages");
}

}  // namespace

namespace bench {

// One pair of benchmarks per results screen; called from main.
void RegisterEndToEnd() {
  engine::Engine e;
  app::RegisterScreens(e.screens());
  for (const std::string& name : e.screens().Names()) {
    if (name == app::kLaunchScreen || name == "MainMenu") continue;
    benchmark::RegisterBenchmark(("EndToEnd/" + name + "/lottery").c_str(), Screen, name)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("EndToEnd/" + name + "/curl").c_str(), Curl, name)
        ->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace bench
