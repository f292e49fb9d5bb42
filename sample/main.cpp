// lottery-sample-site: serves the bundled sample pages on 127.0.0.1. Prints
// its base URL on the first line of stdout, then serves until stdin closes.
//   --plain  send the pages uncompressed
//   --echo   print every request target on stderr
//   --delay-ms N  hold every answer N milliseconds
#include <charconv>
#include <iostream>
#include <limits>
#include <string_view>

#include "sample/sample_pages.h"

int main(int argc, char** argv) {
  sample_server::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--plain") {
      options.compress = false;
    } else if (arg == "--echo") {
      options.echo_requests = true;
    } else if (arg == "--delay-ms" && i + 1 < argc) {
      const std::string_view value = argv[++i];
      int ms = -1;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
      if (ec != std::errc() || end != value.data() + value.size() || ms < 0 || ms > 600'000) {
        std::cerr << "lottery-sample-site: --delay-ms wants milliseconds (0 to 600000)\n";
        return 2;
      }
      options.delay_ms = ms;
    } else {
      std::cerr << "lottery-sample-site: unknown argument " << arg << "\n";
      return 2;
    }
  }
  try {
    sample_server::SamplePagesServer server(options);
    std::cout << server.base() << std::endl;
    std::cin.ignore(std::numeric_limits<std::streamsize>::max());
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "lottery-sample-site: " << e.what() << "\n";
    return 1;
  }
}
