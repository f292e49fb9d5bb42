// The benchmarks, or with --serve-sample a loopback server of the bundled
// sample pages for the end-to-end timings of scripts/bench: it prints its base
// URL on one line and serves until stdin closes.
#include <benchmark/benchmark.h>

#include <iostream>
#include <string_view>

#include "engine/log.h"
#include "frontends/sample_site.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--serve-sample") {
    frontends::SampleSite site;
    if (!site.Start()) {
      std::cerr << "cannot start the sample site\n";
      return 1;
    }
    std::cout << site.base() << std::endl;
    std::cin.ignore(std::numeric_limits<std::streamsize>::max());
    return 0;
  }
  // The parses log every value; the lines are built but not kept.
  engine::DebugLog().KeepInMemory(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
