/*
 * Relays TCP connections with one accepting thread and one pump thread per client. The threads
 * poll in 10 ms steps, so they notice `stopping_` soon after the destructor sets it.
 */
#include "tests/support/port_forwarder.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "tests/support/raw_server.h"

namespace testing_support {

// `acceptor_` is declared last, so the members its thread uses are already initialised when it
// starts.
PortForwarder::PortForwarder(int listening_fd, int target_port)
    : listen_fd_(listening_fd), target_port_(target_port), acceptor_([this] { Accept(); }) {}

PortForwarder::~PortForwarder() {
  stopping_ = true;
  // Joined first: after this no new pump can be added while the loop below walks `pumps_`.
  acceptor_.join();
  for (auto& t : pumps_) t.join();
  ::close(listen_fd_);
}

void PortForwarder::Accept() {
  while (!stopping_) {
    pollfd p{listen_fd_, POLLIN, 0};
    if (::poll(&p, 1, 10) <= 0) continue;
    const int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::lock_guard lock(mutex_);
    pumps_.emplace_back([this, client] { Pump(client); });
  }
}

void PortForwarder::Pump(int client) {
  const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(target_port_));
  if (server >= 0 && ::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    pollfd both[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    char buffer[16384];
    bool open = true;
    while (open && !stopping_) {
      if (::poll(both, 2, 10) <= 0) continue;
      for (int i = 0; i < 2 && open; ++i) {
        // A hang-up or error also goes to recv, which returns the remaining bytes or reports the
        // end.
        if (!(both[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = ::recv(both[i].fd, buffer, sizeof buffer, 0);
        // Either side ending, or a failed send, closes both directions.
        open = n > 0 && RawServer::Send(both[1 - i].fd, std::string(buffer, static_cast<std::size_t>(n)));
      }
    }
  }
  if (server >= 0) ::close(server);
  ::close(client);
}

}  // namespace testing_support
