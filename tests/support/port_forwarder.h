#pragma once
// Passes every connection made to a listening socket on to a loopback port,
// bytes both ways, until either side closes. With RefusedPort::TakeListening
// a test brings a site up on a port that refused a program before, without
// ever letting the port go (a port let go may be taken by a test beside).
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace testing_support {

class PortForwarder {
 public:
  // Takes `listening_fd` (closed with the forwarder).
  PortForwarder(int listening_fd, int target_port);
  ~PortForwarder();
  PortForwarder(const PortForwarder&) = delete;
  PortForwarder& operator=(const PortForwarder&) = delete;

 private:
  void Accept();
  void Pump(int client);

  int listen_fd_;
  int target_port_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<std::thread> pumps_;
  std::thread acceptor_;
};

}  // namespace testing_support
