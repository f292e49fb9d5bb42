// The benchmarks, or with --serve-sample a loopback server of the bundled
// sample pages for the end-to-end timings of scripts/bench: it prints its base
// URL on one line and serves until stdin closes.
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench/loopback_server.h"
#include "engine/log.h"

namespace bench {
void RegisterEndToEnd();
}

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--serve-sample") return bench::ServeSamplePages();
  // The parses log every value; the lines are built but not kept.
  engine::DebugLog().KeepInMemory(false);
  bench::RegisterEndToEnd();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
