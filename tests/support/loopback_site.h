#pragma once
// A real HTTP server on 127.0.0.1 (a free port) for end-to-end tests: serves
// fixed pages by path (the query is ignored), or any handler, and records the
// requests it got.
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LoopbackSite {
 public:
  // On a free port, or on `port` (for a site that comes up where a program
  // already failed to connect).
  explicit LoopbackSite(int port = 0);
  ~LoopbackSite();

  void Page(const std::string& path, std::string body, int status = 200,
            std::string content_type = "text/html; charset=utf-8");
  void Handle(const std::string& path, httplib::Server::Handler handler);
  // Holds every request for `path` until the site closes (at most 60 s), then
  // answers "late": a download still waiting when the program gives up, and
  // no fixed wait in the test.
  void Stall(const std::string& path);

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }
  // "path?query" of every request, in order.
  std::vector<std::string> requests() const;

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::condition_variable closing_changed_;
  bool closing_ = false;
};

// A file of the source tree (fixtures, sample pages), read whole.
std::string ReadSourceFile(const std::string& relative_path);

// The game pages of data/sample-site under their paths ("lotto", ...,
// "dbg/results/powerball"), all but those in `skip`, and the history search
// answers. (A path is answered by its first handler: skip the ones a test
// serves otherwise.)
void ServeSamplePages(LoopbackSite& site, const std::vector<std::string>& skip = {});
// Those paths, in the order of the list above.
const std::vector<std::string>& SamplePagePaths();

}  // namespace testing_support
