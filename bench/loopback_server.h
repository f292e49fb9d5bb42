#pragma once
// A loopback server of the bundled sample pages for the end-to-end timings,
// routed like the --sample site ("/lotto" is lotto.html, the winning-number
// search answers with search/<gameNameIn>.html). Unlike that site it sends the
// pages as they are (no compression: the server's brotli pass costs more than
// the whole client) with TCP_NODELAY (no delayed-ACK stalls on a kept-alive
// connection), so a timing measures the client.
#include <memory>
#include <string>
#include <vector>

namespace bench {

class SamplePagesServer {
 public:
  // Serves from a thread of its own; throws when no port can be bound. With
  // `echo_requests` every target goes to stderr as it arrives.
  explicit SamplePagesServer(bool echo_requests = false);
  ~SamplePagesServer();

  std::string base() const;
  // The targets ("/path?query") requested since the last call.
  std::vector<std::string> TakeRequests();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// For scripts/bench: prints the base URL on stdout and the target of every
// request on stderr; serves until stdin closes.
int ServeSamplePages();

}  // namespace bench
