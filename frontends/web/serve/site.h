#pragma once
// The web server of `lottery --serve`: the menu, the game screens, their
// results as JSON, the assets and a health check, on cpp-httplib.
//
// Each connection has a thread of its own, and a request's head (request
// line and headers) must arrive whole within a few seconds and a few
// kilobytes, or the connection is closed: a slow or endless client holds only
// its own thread, never the others'.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace web {

struct SiteOptions {
  std::string host = "127.0.0.1";
  int port = 8080;                       // 0: any free port
  int cache_seconds = 60;
  std::string lottery;                   // the program that runs a screen
  std::vector<std::string> screen_flags; // the sites and settings for its runs
  double run_limit_s = 75;               // a run is stopped after this long
  std::chrono::milliseconds page_wait{1000};  // before a page shows the loading state
  std::chrono::milliseconds api_wait{10000};  // before the API answers "loading"
};

class Site {
 public:
  explicit Site(SiteOptions options);
  ~Site();

  // Binds the address; false with `error` set when it cannot.
  bool Bind(std::string& error);
  int port() const;
  // Serves until Stop() (from another thread or a signal handler thread).
  void Serve();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace web
