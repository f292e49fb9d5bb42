#pragma once
// One connection of the web server: reads a request's head, has the routes
// answer it, writes the answer, again until the client or a limit ends it.
// A head must arrive whole within 16 KB and the host's head time from its
// first byte (431 or 408, then closed); a connection idle for 5 seconds
// between requests is closed, and one after 1000 requests.
#include <chrono>
#include <string>
#include <utility>
// (<utility> first: Asio 1.74 uses std::exchange without it)
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "web/routes.h"
#include "web/shares.h"

namespace web {

struct ConnectionHost {
  std::chrono::milliseconds head_time;
  Shares& shares;  // the connection took one for its address; it gives it back when it ends
  Routes& routes;
};

// Serves `socket` (accepted from `address`) on `loop` until it ends.
void StartConnection(const ConnectionHost& host, boost::asio::io_context& loop, boost::asio::ip::tcp::socket socket,
                     std::string address);

}  // namespace web
