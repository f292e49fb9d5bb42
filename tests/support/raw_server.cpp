/*
 * One thread accepts, reads and answers connections one after the other, so a reply that lingers
 * keeps the next client waiting in the backlog. The loop polls in steps of 10 ms to notice the
 * stop flag, which the destructor sets before it joins and which the reply is given too. The
 * static helpers are meant for use inside a reply and leave closing the descriptor to the loop.
 */
#include "tests/support/raw_server.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

RawServer::RawServer(Reply reply) : reply_(std::move(reply)) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // The port in addr is still 0, so bind picks a free one and getsockname reads back which.
  if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
      ::listen(listen_fd_, 8) != 0 || ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("cannot open a loopback socket");
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

RawServer::~RawServer() {
  stopping_ = true;
  // Joined before the close, so the loop never polls a descriptor number that has been closed or
  // reused.
  thread_.join();
  ::close(listen_fd_);
}

void RawServer::Serve() {
  while (!stopping_) {
    pollfd p{listen_fd_, POLLIN, 0};
    if (::poll(&p, 1, 10) <= 0) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++accepted_;
    pollfd in{fd, POLLIN, 0};
    char buffer[4096];
    std::string request;
    // A client that sends nothing for a second is still handed to the reply, with an empty
    // request; a long request is cut at the first 4096 bytes.
    if (::poll(&in, 1, 1000) > 0) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n > 0) request.assign(buffer, static_cast<std::size_t>(n));
    }
    reply_(fd, request, stopping_);
    ::close(fd);
  }
}

bool RawServer::Send(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    // Without MSG_NOSIGNAL, writing to a peer that has gone would raise SIGPIPE and end the test
    // process.
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void RawServer::ResetOnClose(int fd) {
  const linger hard{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
}

bool RawServer::WaitForHangUp(int fd, const std::atomic<bool>& stopping) {
  while (!stopping) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 10) <= 0) continue;
    char c;
    // 0 is an orderly end and -1 a reset; bytes that still arrive are read and dropped.
    if (::recv(fd, &c, 1, MSG_DONTWAIT) <= 0) return true;
  }
  return false;
}

}  // namespace testing_support
