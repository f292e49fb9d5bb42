// The benchmarks.
#include <benchmark/benchmark.h>

#include "engine/log.h"

namespace bench {
void RegisterEndToEnd();
void RegisterLive();
}  // namespace bench

int main(int argc, char** argv) {
  // The parses log every value; the lines are built but not kept.
  engine::DebugLog().KeepInMemory(false);
  bench::RegisterEndToEnd();
  bench::RegisterLive();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
