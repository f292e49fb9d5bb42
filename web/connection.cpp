#include "web/connection.h"

#include <array>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "web/http.h"

namespace web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr std::size_t kMaxHead = 16 * 1024;            // request line and headers
constexpr auto kIdleTime = std::chrono::seconds(5);    // between requests of a connection
constexpr auto kWriteTime = std::chrono::seconds(10);  // to take one answer
constexpr auto kLingerTime = std::chrono::seconds(1);  // reading away after a refusal
constexpr std::size_t kLingerBytes = 256 * 1024;
constexpr std::size_t kMaxRequestsPerConnection = 1000;

// One connection: reads a request's head, answers it, again until the
// client or a limit ends it.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(const ConnectionHost& site, asio::io_context& loop, tcp::socket socket, std::string address)
      : socket_executor_(loop.get_executor()),
        site_(site),
        stream_(std::move(socket)),
        exec_(socket_executor_),
        deadline_(exec_),
        address_(std::move(address)),
        buffer_(kMaxHead) {}

  ~Connection() { site_.shares.Give(address_); }

  void Start() { WaitForRequest(site_.head_time); }

 private:
  // Before a request's first byte: at most `idle`, then closed without a word.
  void WaitForRequest(std::chrono::steady_clock::duration idle) {
    if (buffer_.size() > 0) return ReadHead();  // a pipelined request is there
    stream_.expires_after(idle);
    stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
      if (ec) return self->Close();
      self->buffer_.commit(n);
      self->ReadHead();
    });
  }

  void ReadHead() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(kMaxHead));
    // The head's deadline is a timer of its own: the stream's time-out would
    // close the socket before the 408 is written.
    stream_.expires_never();
    head_late_ = false;
    deadline_.expires_after(site_.head_time);
    deadline_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      self->head_late_ = true;
      beast::error_code ignored;
      self->stream_.socket().cancel(ignored);
    });
    http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->deadline_.cancel();
      self->OnHead(ec);
    });
  }

  void OnHead(beast::error_code ec) {
    if (head_late_) return Write(Refusal(408, "The request's head did not arrive in time.\n"));
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
      return Write(Refusal(431, "The request's head is too large.\n"));
    if (ec == http::error::end_of_stream || ec == asio::error::eof || ec == asio::error::connection_reset ||
        ec == asio::error::operation_aborted)
      return Close();
    if (ec) return Write(Refusal(400, "The request is malformed.\n"));

    const auto& req = parser_->get();
    version_ = req.version();
    keep_alive_ = req.keep_alive();
    if (version_ != 10 && version_ != 11) return Write(Refusal(505, "Only HTTP/1.0 and HTTP/1.1 are served here.\n"));
    // Framing a proxy in front could read otherwise than this server does.
    const std::size_t hosts = req.count(http::field::host);
    const std::size_t lengths = req.count(http::field::content_length);
    const bool chunked = req.count(http::field::transfer_encoding) > 0;
    const bool get = req.method() == http::verb::get || req.method() == http::verb::head;
    if (hosts > 1 || (version_ == 11 && hosts == 0) || lengths > 1 || (chunked && lengths > 0) || (get && chunked))
      return Write(Refusal(400, "The request's framing is malformed.\n"));
    // A body is never read: the connection ends after the answer.
    const bool body = chunked || parser_->content_length().value_or(0) > 0;
    if (!get) {
      Answer a = Answer::Text(405, "Only GET and HEAD are served here.\n");
      a.headers.emplace_back("Allow", "GET, HEAD");
      a.close = body;
      return Write(std::move(a));
    }
    if (body) keep_alive_ = false, unread_ = true;

    const std::string_view target(req.target().data(), req.target().size());
    const std::size_t q = target.find('?');
    auto path = Decode(target.substr(0, q));
    if (!path || path->empty() || path->front() != '/') {
      Answer a = Answer::Text(400, "The request's path is malformed.\n");
      a.close = true;
      return Write(std::move(a));
    }
    Request r;
    r.path = std::move(*path);
    if (q != std::string_view::npos) r.query = std::string(target.substr(q + 1));
    const auto inm = req.find(http::field::if_none_match);
    if (inm != req.end()) r.if_none_match = std::string(inm->value());
    r.head = req.method() == http::verb::head;
    r.address = address_;
    head_ = r.head;
    // An answer may come from a run's thread: it is written on this strand.
    auto self = shared_from_this();
    site_.routes.Route(r, [self](Answer a) {
      if (self->exec_.running_in_this_thread()) return self->Write(std::move(a));
      asio::post(self->exec_, [self, a = std::move(a)]() mutable { self->Write(std::move(a)); });
    });
  }

  void Write(Answer a) {
    ++served_;
    const bool close = a.close || !keep_alive_ || served_ >= kMaxRequestsPerConnection;
    std::string& h = out_head_;
    h.clear();
    h += version_ == 10 ? "HTTP/1.0 " : "HTTP/1.1 ";
    h += std::to_string(a.status);
    h += ' ';
    h += Reason(a.status);
    h += "\r\n";
    answer_ = std::move(a);
    const Answer& ans = answer_;
    const std::string_view body = ans.Body();
    if (ans.status != 304) {
      if (!ans.content_type.empty()) h += "Content-Type: " + ans.content_type + "\r\n";
      h += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    h += "Cache-Control: " + ans.cache + "\r\n";
    if (!ans.etag.empty()) h += "ETag: " + ans.etag + "\r\n";
    for (const auto& [name, value] : ans.headers) h += name + ": " + value + "\r\n";
    h += kSecurityHeaders;
    if (close) h += "Connection: close\r\n";
    else if (version_ == 10) h += "Connection: keep-alive\r\n";
    h += "\r\n";
    const bool with_body = !head_ && answer_.status != 304;
    std::array<asio::const_buffer, 2> bufs{asio::buffer(out_head_),
                                           with_body ? asio::buffer(body.data(), body.size()) : asio::const_buffer()};
    stream_.expires_after(kWriteTime);
    // Bytes of the client's may still be unread: read away before closing.
    const bool refused = answer_.close || unread_;
    asio::async_write(stream_, bufs, [self = shared_from_this(), close, refused](beast::error_code ec, std::size_t) {
      self->answer_ = Answer();
      if (ec) return self->Close();
      if (refused) return self->Linger();
      if (close) return self->Close();
      self->head_ = false;
      self->WaitForRequest(kIdleTime);
    });
  }

  // After a refusal: what the client still sends is read away for a moment,
  // so that closing does not reset the connection before it read the answer.
  void Linger() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    if (drained_ == 0) stream_.expires_after(kLingerTime);
    buffer_.consume(buffer_.size());
    stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
      self->drained_ += n;
      if (ec || self->drained_ > kLingerBytes) return self->Close();
      self->buffer_.commit(n);
      self->Linger();
    });
  }

  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  asio::io_context::executor_type socket_executor_;
  const ConnectionHost& site_;
  beast::tcp_stream stream_;
  asio::io_context::executor_type exec_;  // the loop of this connection (one thread)
  asio::steady_timer deadline_;           // for the request's head
  bool head_late_ = false;
  std::string address_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
  unsigned version_ = 11;
  bool keep_alive_ = true;
  bool head_ = false;
  bool unread_ = false;  // a request's body was not read
  std::size_t served_ = 0;
  std::size_t drained_ = 0;
  std::string out_head_;
  Answer answer_;  // the one being written (its body is in it)
};

}  // namespace

void StartConnection(const ConnectionHost& host, asio::io_context& loop, tcp::socket socket, std::string address) {
  std::make_shared<Connection>(host, loop, std::move(socket), std::move(address))->Start();
}

}  // namespace web
