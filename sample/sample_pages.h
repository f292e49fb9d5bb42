#pragma once
// A loopback server of the bundled sample pages: "/lotto" is lotto.html, the
// winning-number search answers with search/<gameNameIn>.html; and of sample
// answers of the data services: /drawgamesapp/getLatestDrawGames and
// /drawgamesapp/searchgames?id=ID (every record of the game, whatever the
// dates) with the header "x-partner: web", /resource/<dataset>.json. Serves
// from a thread of its own on 127.0.0.1 (a free port).
#include <memory>
#include <string>
#include <vector>

namespace sample_server {

struct Options {
  // Compress like a real website (gzip/brotli when the client asks). Off, the
  // bytes go out as they are, so a timing measures the client alone.
  bool compress = true;
  // Every request target to stderr as it arrives.
  bool echo_requests = false;
  // Hold every answer this long, like a slow website (benchmarks); the
  // server then keeps enough threads to hold many answers at once.
  int delay_ms = 0;
};

class SamplePagesServer {
 public:
  // Throws when no port can be bound.
  explicit SamplePagesServer(Options options = {});
  ~SamplePagesServer();

  std::string base() const;
  // The targets ("/path?query") requested since the last call.
  std::vector<std::string> TakeRequests();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sample_server
