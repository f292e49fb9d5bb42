#pragma once
// A loopback port that refuses connections for as long as this lives: the
// socket is bound but never listens, so a connection gets a reset at once
// and no other test can take the port in the meantime (a port merely freed
// by a closed server may be taken by a test running beside it).
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace testing_support {

class RefusedPort {
 public:
  RefusedPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {  // not inherited by children
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      throw std::runtime_error("cannot bind a loopback port");
    port_ = ntohs(a.sin_port);
  }
  ~RefusedPort() { Release(); }
  RefusedPort(const RefusedPort&) = delete;
  RefusedPort& operator=(const RefusedPort&) = delete;

  int port() const { return port_; }
  // Lets the port go (from then on another test may take it; to bring a
  // server up on the port, TakeListening keeps it).
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The port's socket, listening from now on and handed over (a site that
  // comes up where a program could not connect, on the port never let go):
  // see PortForwarder.
  int TakeListening() {
    if (fd_ < 0 || ::listen(fd_, 16) != 0) throw std::runtime_error("cannot listen on the port");
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
  int port_ = 0;
};

}  // namespace testing_support
