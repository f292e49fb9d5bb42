#pragma once
// The web server of `lottery --serve`: the menu, the game screens, their
// results as JSON, the assets and a health check, on Boost.Beast (HTTP/1.1
// parsing and Asio's epoll loop).
//
// Connections cost a socket and a few kilobytes, never a thread: a pool of
// one thread per core serves them all, and a request waiting for its run
// waits on a timer, not in a thread. A client address holds at most
// kMaxPerAddress connections and everyone together kMaxConnections; one over
// either limit is closed at once, never queued in front of the others. A
// request's head (request line and headers) must arrive whole within 16 KB
// and `head_time` of its first byte (431 or 408 and the connection closed);
// a connection idle for 5 seconds between requests is closed.
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace web {

struct SiteOptions {
  std::string host = "127.0.0.1";
  int port = 8080;  // 0: any free port
  int cache_seconds = 60;
  std::string lottery;                         // the program that runs a screen
  std::vector<std::string> screen_flags;       // the sites and settings for its runs
  std::optional<std::string> archive;          // the archive file its pages read; none: no archive
  bool sample = false;                         // the runs read the bundled sample: the menu says so
  double run_limit_s = 75;                     // a run is stopped after this long
  std::chrono::milliseconds page_wait{1000};   // before a page shows the loading state
  std::chrono::milliseconds api_wait{10000};   // before the API answers "loading"
  std::chrono::milliseconds head_time{10000};  // for a request's head, from its first byte
  std::size_t threads = 0;                     // 0: one per core
};

class Site {
 public:
  explicit Site(SiteOptions options);
  ~Site();

  // Binds the address (never sharing a port another socket holds); false
  // with `error` set, the system's reason in it, when it cannot.
  bool Bind(std::string& error);
  int port() const;
  // Serves until Stop() (from another thread).
  void Serve();
  void Stop();

  struct Impl;  // in site.cpp, where the connections use it

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace web
