// The loopback copy of the services' whole history as a program of its own,
// for the --sync benchmark: prints its base URL, serves until stdin closes.
//   lottery-history-service [--delay-ms N] [--pick-days N]
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "tests/support/history_service.h"

int main(int argc, char** argv) {
  int delay = 0, pick_days = 730;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--delay-ms") == 0) delay = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--pick-days") == 0) pick_days = std::atoi(argv[i + 1]);
  }
  testing_support::LoopbackSite site;
  testing_support::HistoryService service(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()),
                                          pick_days);
  service.set_delay_ms(delay);
  service.Mount(site);
  std::cout << site.base() << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
