#pragma once
// A bare TCP server on 127.0.0.1 for the transport faults an HTTP server
// library will not produce: each accepted connection gets its request read
// (whatever arrives first) and is then handed to `reply`, which writes what it
// likes. The connection is closed when `reply` returns; `reply` must return
// once `stopping` turns true.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace testing_support {

class RawServer {
 public:
  using Reply = std::function<void(int fd, const std::string& request, const std::atomic<bool>& stopping)>;

  explicit RawServer(Reply reply);
  ~RawServer();

  std::string base(const std::string& scheme = "http") const {
    return scheme + "://127.0.0.1:" + std::to_string(port_);
  }
  int accepted() const { return accepted_; }

  // Sends all of `bytes`; false when the peer is gone.
  static bool Send(int fd, const std::string& bytes);
  // Makes the close that follows a reset (RST) instead of an orderly end.
  static void ResetOnClose(int fd);
  // Waits until the peer hangs up (true) or `stopping` turns true (false).
  static bool WaitForHangUp(int fd, const std::atomic<bool>& stopping);

 private:
  void Serve();

  Reply reply_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

}  // namespace testing_support
