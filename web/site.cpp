#include "web/site.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
// (<utility> first: Asio 1.74 uses std::exchange without it)
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "web/connection.h"
#include "web/routes.h"
#include "web/shares.h"

namespace web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

constexpr std::size_t kMaxConnections = 16384;  // and never more than the open-file limit allows
constexpr std::size_t kMaxPerAddress = 1024;

std::size_t Threads(std::size_t asked) { return asked > 0 ? asked : std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace

struct Site::Impl {
  explicit Impl(SiteOptions o) : options(std::move(o)) {
    for (std::size_t i = 1; i < Threads(options.threads); ++i) workers.push_back(std::make_unique<asio::io_context>(1));
  }

  SiteOptions options;
  // The connections' count, which a connection's end (even in the loop's
  // destruction) lowers.
  Shares connections{kMaxConnections, kMaxPerAddress};
  int port = 0;
  int listen_fd = -1;
  // The loops before the routes (a run that finishes posts to one), after the
  // rest (their connections use it while they are destroyed). One loop per
  // thread: `ioc` has the listener and the timers, each of `workers` (and
  // `ioc`) a share of the connections, so no two threads contend for one
  // loop's lock.
  // `workers` before `ioc`: ioc's timers hold connections of the workers,
  // so ioc is destroyed first, while the workers are still there.
  std::vector<std::unique_ptr<asio::io_context>> workers;
  asio::io_context ioc{1};
  std::size_t next_loop = 0;  // the listener's round robin (on ioc's thread only)
  std::optional<tcp::acceptor> acceptor;
  Routes routes{options,
                [this](std::chrono::milliseconds wait, std::function<void()> fn) {
                  auto timer = std::make_shared<asio::steady_timer>(ioc, wait);
                  timer->async_wait([timer, fn = std::move(fn)](beast::error_code) { fn(); });
                },
                [this](std::function<void()> fn) { asio::post(ioc, std::move(fn)); }};
  const ConnectionHost host{options.head_time, connections, routes};
};

namespace {

void Accept(Site::Impl& site) {
  const std::size_t loops = site.workers.size() + 1;
  const std::size_t k = site.next_loop++ % loops;
  asio::io_context& loop = k == 0 ? site.ioc : *site.workers[k - 1];
  site.acceptor->async_accept(loop, [&site, &loop](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted || !site.acceptor->is_open()) return;
    if (ec) {
      // Out of files or memory for a moment: try again shortly, without spinning.
      auto timer = std::make_shared<asio::steady_timer>(site.ioc, std::chrono::milliseconds(50));
      timer->async_wait([&site, timer](beast::error_code) {
        if (site.acceptor->is_open()) Accept(site);
      });
      return;
    }
    beast::error_code addr_ec;
    const auto remote = socket.remote_endpoint(addr_ec);
    std::string address = addr_ec ? std::string() : remote.address().to_string();
    if (site.connections.Take(address)) {
      socket.set_option(tcp::no_delay(true), addr_ec);
      StartConnection(site.host, loop, std::move(socket), std::move(address));
    } else {
      // Over a limit: closed at once, never queued in front of the others.
      socket.close(addr_ec);
    }
    Accept(site);
  });
}

}  // namespace

Site::Site(SiteOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Site::~Site() = default;

bool Site::Bind(std::string& error) {
  const auto& o = impl_->options;
  const std::string where = (o.host.find(':') != std::string::npos ? "[" + o.host + "]" : o.host) + ":" +
                            std::to_string(o.port);
  if (o.port < 0 || o.port > 65535) {
    error = "cannot listen on " + where + ": the port is out of range (0 to 65535)";
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int rc = ::getaddrinfo(o.host.c_str(), std::to_string(o.port).c_str(), &hints, &found); rc != 0) {
    error = "cannot listen on " + where + ": " + ::gai_strerror(rc);
    return false;
  }
  std::string reason = "no address";
  int fd = -1;
  for (addrinfo* a = found; a; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      reason = std::strerror(errno);
      continue;
    }
    // SO_REUSEADDR only lets a restart bind over connections still closing;
    // a port another socket listens on stays refused (no SO_REUSEPORT).
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (a->ai_family == AF_INET6) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
      sockaddr_storage bound{};
      socklen_t len = sizeof bound;
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
      impl_->port = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                                : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
      try {
        impl_->acceptor.emplace(impl_->ioc);
        impl_->acceptor->assign(a->ai_family == AF_INET6 ? tcp::v6() : tcp::v4(), fd);
      } catch (const std::exception& e) {
        ::freeaddrinfo(found);
        error = "cannot listen on " + where + ": " + e.what();
        return false;
      }
      ::freeaddrinfo(found);
      impl_->listen_fd = fd;
      // A socket for each connection, and a few for everything else.
      rlimit files{};
      if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        impl_->connections.SetTotal(
            std::min<std::size_t>(kMaxConnections, files.rlim_cur > 128 ? files.rlim_cur - 64 : 64));
      return true;
    }
    reason = std::strerror(errno);
    ::close(fd);
    fd = -1;
  }
  ::freeaddrinfo(found);
  error = "cannot listen on " + where + ": " + reason;
  return false;
}

int Site::port() const { return impl_->port; }

void Site::Serve() {
  Accept(*impl_);
  std::vector<std::thread> pool;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> busy;
  for (auto& w : impl_->workers) {
    busy.push_back(asio::make_work_guard(*w));
    pool.emplace_back([&loop = *w] { loop.run(); });
  }
  impl_->ioc.run();
  for (auto& w : impl_->workers) w->stop();
  for (auto& t : pool) t.join();
}

void Site::Stop() {
  asio::post(impl_->ioc, [impl = impl_.get()] {
    beast::error_code ignored;
    if (impl->acceptor) impl->acceptor->close(ignored);
    impl->ioc.stop();
  });
}
}  // namespace web
