/*
 * Serves the bundled sample pages over HTTP on a loopback port from a background thread. The
 * request handler records each target under a mutex, and TakeRequests hands the list over and
 * empties it under the same mutex. ServeSamplePages wraps the server as a small program that lives
 * until its input ends.
 */
#include "bench/loopback_server.h"

#include <httplib.h>

#include <iostream>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "frontends/sample_files.h"

namespace bench {
namespace {

const frontends::SampleFile* FindFile(const std::string& path) {
  for (std::size_t i = 0; i < frontends::kSampleFileCount; ++i)
    if (frontends::kSampleFiles[i].path == path) return &frontends::kSampleFiles[i];
  return nullptr;
}

}  // namespace

struct SamplePagesServer::Impl {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::mutex mutex;
  std::vector<std::string> requests;
  bool echo = false;
};

SamplePagesServer::SamplePagesServer(bool echo_requests) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.echo = echo_requests;
  s.server.set_tcp_nodelay(true);
  // The handler and the thread keep a reference to the Impl, which stays valid because it lives on
  // the heap until the destructor has joined the thread.
  s.server.Get(R"(/.*)", [&s](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard lock(s.mutex);
      s.requests.push_back(req.target);
      if (s.echo) std::cerr << req.target << std::endl;
    }
    // "/lotto" looks up "lotto.html"; a search with gameNameIn=X looks up "search/X.html".
    const std::string file = req.path == "/site/winningNumberSearch"
                                 ? "search/" + req.get_param_value("gameNameIn") + ".html"
                                 : req.path.substr(1) + ".html";
    const frontends::SampleFile* f = file.find("..") == std::string::npos ? FindFile(file) : nullptr;
    if (!f) {
      res.status = 404;
      return;
    }
    // Not a compressible type, so the bytes go out as they are.
    res.set_content(std::string(f->bytes), "application/octet-stream");
  });
  s.port = s.server.bind_to_any_port("127.0.0.1");
  if (s.port <= 0) throw std::runtime_error("cannot bind a loopback port");
  // Binding came first, so the port is already known here. The constructor then waits until the
  // server runs, so that base() can be used at once and stop() has a running server to end.
  s.thread = std::thread([&s] { s.server.listen_after_bind(); });
  while (!s.server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

SamplePagesServer::~SamplePagesServer() {
  // stop() makes the listening call return; without it join() would wait forever.
  impl_->server.stop();
  impl_->thread.join();
}

std::string SamplePagesServer::base() const {
  return "http://127.0.0.1:" + std::to_string(impl_->port);
}

std::vector<std::string> SamplePagesServer::TakeRequests() {
  std::lock_guard lock(impl_->mutex);
  return std::exchange(impl_->requests, {});
}

int ServeSamplePages() {
  try {
    SamplePagesServer server(true);
    std::cout << server.base() << std::endl;
    // The maximum count means no limit, so this discards input until end of file.
    std::cin.ignore(std::numeric_limits<std::streamsize>::max());
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}

}  // namespace bench
