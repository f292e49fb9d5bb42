/*
 * Drives headless chromium tabs by exchanging JSON messages with the browser over a DevTools
 * websocket. BrowserTab::Open takes an address from Endpoint, opens a Connection to it, then
 * creates a browser context, a tab in that context and a session whose id tags the tab's later
 * calls. The io_context runs on the calling thread and only while an operation waits, so nothing
 * is read from the socket between calls. Events that arrive while a call waits for its answer are
 * queued, and Load searches that queue before it reads on. A timeout or socket error marks the
 * connection broken for good, and later operations on it fail at once.
 */
#include "tests/support/browser.h"

#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>

#include "app/child_run.h"

namespace testing_support {
namespace {

namespace beast = boost::beast;
namespace net = boost::asio;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Deadlines are points on the steady clock, so several steps can share one limit and a change of
// the system time does not move it.
Clock::time_point In(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

// Collects six bits per character and emits a byte whenever eight or more are pending. For "TWE=",
// T and W give 12 bits, of which the top 8 are 77 ('M') and 4 stay; E makes 10, giving 97 ('a'),
// and the last 2 bits are dropped.
std::string DecodeBase64(const std::string& in) {
  std::string out;
  out.reserve(in.size() / 4 * 3);
  unsigned value = 0;
  int bits = 0;
  for (const char c : in) {
    int d;
    if (c >= 'A' && c <= 'Z') d = c - 'A';
    else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
    else if (c >= '0' && c <= '9') d = c - '0' + 52;
    else if (c == '+') d = 62;
    else if (c == '/') d = 63;
    else continue;  // '=' and line breaks
    value = (value << 6) | static_cast<unsigned>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // Bits already written stay in the upper part of `value`, so the mask is needed; the
      // unsigned shift lets them fall off the top without undefined behaviour.
      out += static_cast<char>((value >> bits) & 0xff);
    }
  }
  return out;
}

}  // namespace

// One websocket to the browser, every operation bounded: an answer that does
// not come in time closes the socket and fails the call, saying so.
class BrowserTab::Connection {
 public:
  // `url`: ws://127.0.0.1:PORT/devtools/browser/ID, as the browser writes it.
  bool Open(const std::string& url, int limit_ms, std::string& why) {
    const std::string scheme = "ws://";
    const std::size_t slash = url.find('/', scheme.size());
    const std::size_t colon = url.rfind(':', slash);
    if (url.rfind(scheme, 0) != 0 || slash == std::string::npos || colon == std::string::npos ||
        colon < scheme.size()) {
      why = "not a DevTools address: \"" + url + "\"";
      return false;
    }
    const std::string host = url.substr(scheme.size(), colon - scheme.size());
    const std::string port = url.substr(colon + 1, slash - colon - 1);
    const auto until = In(limit_ms);
    beast::error_code ec;
    // Takes a numeric address only; a host name such as "localhost" is refused here, as no name
    // lookup is done.
    const auto address = net::ip::make_address(host, ec);
    if (ec) {
      why = "not a DevTools address: \"" + url + "\"";
      return false;
    }
    const net::ip::tcp::endpoint at(address, static_cast<unsigned short>(std::stoi(port)));
    if (!Run([&](auto done) { beast::get_lowest_layer(ws_).async_connect(at, done); }, until, "connect to " + url,
             why) ||
        !Run([&](auto done) { ws_.async_handshake(host + ":" + port, url.substr(slash), done); }, until,
             "open the DevTools socket " + url, why))
      return false;
    ws_.read_message_max(256u << 20);  // a screenshot comes as one message
    return true;
  }

  // The result of `method`, once its answer came; the events that came
  // before it are kept for WaitEvent.
  std::optional<json> Call(const std::string& method, const json& params, const std::string& session, int limit_ms,
                           std::string& why) {
    // One deadline covers the write and all the reads below, so a steady stream of events cannot
    // stretch the call beyond its limit.
    const auto until = In(limit_ms);
    // Ids count up within a connection, which is how an answer is matched to its call among the
    // other messages.
    const int id = next_id_++;
    json message = {{"id", id}, {"method", method}, {"params", params}};
    // Without a session id the message is for the browser itself, as for creating or disposing of
    // a context; with one it is for the attached tab.
    if (!session.empty()) message["sessionId"] = session;
    const std::string text = message.dump();
    if (!Run([&](auto done) { ws_.async_write(net::buffer(text), done); }, until, "send " + method, why))
      return std::nullopt;
    while (true) {
      auto got = Read(until, method, why);
      if (!got) return std::nullopt;
      if (got->contains("id")) {
        if ((*got)["id"] != id) continue;  // the answer to a call given up on
        if (got->contains("error")) {
          why = method + ": " + (*got)["error"].value("message", std::string("failed"));
          return std::nullopt;
        }
        // An answer without a result becomes an empty object, so nullopt keeps meaning failure.
        return got->value("result", json::object());
      }
      events_.push_back(std::move(*got));
    }
  }

  // The next event `name` of `session` whose params `match` (its params).
  std::optional<json> WaitEvent(const std::string& name, const std::string& session,
                                const std::function<bool(const json&)>& match, int limit_ms, std::string& why) {
    const auto until = In(limit_ms);
    while (true) {
      // Queued events come first, since the wanted one may have arrived during an earlier call.
      // Each event taken out is consumed: those of other sessions, other names or params that do
      // not match are dropped and cannot be waited for later.
      while (!events_.empty()) {
        json event = std::move(events_.front());
        events_.pop_front();
        if (event.value("sessionId", std::string()) != session) continue;
        const std::string method = event.value("method", std::string());
        if (method == name && match(event["params"])) return event["params"];
        // A crashed tab would send no further page events, so the wait ends here with the reason
        // instead of running to its deadline.
        if (method == "Inspector.targetCrashed") {
          why = "the tab crashed while waiting for " + name;
          return std::nullopt;
        }
      }
      auto got = Read(until, name, why);
      if (!got) return std::nullopt;
      // A new event goes through the queue, so the loop above does all the matching. A message
      // with an id answers some call and is dropped.
      if (!got->contains("id")) events_.push_back(std::move(*got));
    }
  }

  bool broken() const { return broken_; }

 private:
  // Starts an operation with `start(handler)` and runs it until it is done
  // or `until` has come.
  template <class Start>
  bool Run(Start start, Clock::time_point until, const std::string& what, std::string& why) {
    if (broken_) {
      why = "the DevTools socket was closed before: cannot " + what;
      return false;
    }
    bool done = false;
    beast::error_code ec;
    // The extra arguments differ by operation (a byte count for reads and writes, none for the
    // handshake), so the handler accepts any and ignores them.
    start([&](beast::error_code e, auto&&...) {
      ec = e;
      done = true;
    });
    // An io_context that ran out of work counts as stopped, and without this restart the next run
    // would return at once with the operation not done.
    ioc_.restart();
    ioc_.run_until(until);
    if (!done) {
      // Closing the socket makes the pending operation finish with an error. Its handler refers to
      // `ec` and `done` on this stack frame, so it must be given the chance to run before the
      // function returns.
      beast::error_code ignored;
      beast::get_lowest_layer(ws_).socket().close(ignored);
      ioc_.restart();
      ioc_.run_for(std::chrono::seconds(5));  // the cancelled operation's handler
      broken_ = true;
      why = "the browser did not answer in time: cannot " + what;
      return false;
    }
    if (ec) {
      broken_ = true;
      why = "cannot " + what + ": " + ec.message();
      return false;
    }
    return true;
  }

  std::optional<json> Read(Clock::time_point until, const std::string& waiting_for, std::string& why) {
    // async_read appends to the buffer, so the previous message has to go first or the two would
    // be parsed as one text.
    buffer_.clear();
    if (!Run([&](auto done) { ws_.async_read(buffer_, done); }, until, "read the answer to " + waiting_for, why))
      return std::nullopt;
    // With exceptions off, a parse failure yields a discarded value, which is not an object; the
    // check below thus catches both broken JSON and valid JSON of another kind.
    json message = json::parse(beast::buffers_to_string(buffer_.data()), nullptr, false);
    if (!message.is_object()) {
      why = "the browser sent what is not JSON while waiting for " + waiting_for;
      return std::nullopt;
    }
    return message;
  }

  // Declared before the stream that uses it, so that it is built first and destroyed last.
  net::io_context ioc_;
  beast::websocket::stream<beast::tcp_stream> ws_{ioc_};
  beast::flat_buffer buffer_;
  // Events read but not yet looked at by WaitEvent, oldest first.
  std::deque<json> events_;
  int next_id_ = 1;
  // Set by a timeout or a socket error and not reset: a new try needs a new Connection.
  bool broken_ = false;
};

namespace {

// This process's own browser, for a test run with no shared one: started
// by the program that starts the shared one, which stops it when this
// process ends however it ends; stopped here when it ends normally.
struct OwnBrowser {
  std::string dir, endpoint;
  // `stop` waits for the browser's holder to go before the directory is removed under it. The
  // holder removes the directory too, so an error here is ignored.
  ~OwnBrowser() {
    app::RunChild(LOTTERY_TEST_BROWSER_PROGRAM, {"stop", dir}, 30);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// A file that is missing or cannot be read gives an empty line, which makes Endpoint fall through
// to a browser of this process's own.
std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Where the browser listens: the shared one unless `own` (or there is
// none), else this process's own, started now if it was not yet.
std::optional<std::string> Endpoint(bool own, std::string& why) {
  static std::mutex mutex;
  static std::unique_ptr<OwnBrowser> mine;
  // Held while the browser starts, so a second thread waits for it and then uses the same one.
  std::lock_guard lock(mutex);
  // Once this process has its own browser, it is used even when `own` is false; a shared browser
  // found dead is not tried again by each new tab.
  if (!own && !mine) {
    const char* file = std::getenv("LOTTERY_TEST_BROWSER");
    if (file && *file) {
      const std::string line = FirstLine(file);
      if (!line.empty()) return line;
    }
  }
  if (!mine) {
    auto started = std::make_unique<OwnBrowser>();
    started->dir = (std::filesystem::temp_directory_path() /
                    ("lottery-browser-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}())))
                       .string();
    const auto run = app::RunChild(LOTTERY_TEST_BROWSER_PROGRAM, {"start", started->dir, "--remove"}, 90);
    started->endpoint = run.out.substr(0, run.out.find('\n'));
    if (run.status != 0 || started->endpoint.rfind("ws://", 0) != 0) {
      why = "cannot start a browser: " + run.out + run.err;
      return std::nullopt;
    }
    mine = std::move(started);
  }
  return mine->endpoint;
}

}  // namespace

std::optional<std::string> BrowserPath() {
  for (const char* p : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (::access(p, X_OK) == 0) return std::string(p);
  return std::nullopt;
}

// Needs an installed chromium: BrowserPath() is dereferenced unchecked, so callers test it first.
// The program's path is the first element, and the holder splits it from the flags.
std::vector<std::string> BrowserArgs(const std::string& profile) {
  std::vector<std::string> a = {*BrowserPath(), "--headless", "--disable-gpu", "--no-first-run",
                                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                "--hide-scrollbars",
                                // Every tab runs as a page in front would, whatever else is open.
                                "--disable-background-timer-throttling", "--disable-backgrounding-occluded-windows",
                                "--disable-renderer-backgrounding", "--user-data-dir=" + profile};
  // Chromium refuses to start as root with its sandbox on.
  if (::geteuid() == 0) a.push_back("--no-sandbox");
  return a;
}

BrowserTab::BrowserTab(std::unique_ptr<Connection> c, std::string context, std::string session)
    : connection_(std::move(c)), context_(std::move(context)), session_(std::move(session)) {}

// Sent without a session because contexts belong to the browser. A failure is ignored, as a
// destructor has no caller to report it to.
BrowserTab::~BrowserTab() {
  // Closes the tab with its context; a socket closed does as much.
  std::string ignored;
  if (!connection_->broken())
    connection_->Call("Target.disposeBrowserContext", {{"browserContextId", context_}}, "", 10'000, ignored);
}

std::unique_ptr<BrowserTab> BrowserTab::Open(int width, int height, std::string& why) {
  auto connection = std::make_unique<Connection>();
  const auto shared = Endpoint(false, why);
  if (!shared) return nullptr;
  if (!connection->Open(*shared, 10'000, why)) {
    // A shared browser that is gone: this process starts its own.
    std::cerr << "browser: " << why << "; starting a browser of this process's own\n";
    const auto own = Endpoint(true, why);
    // A fresh object is needed, since a failed connect leaves the old one marked broken.
    connection = std::make_unique<Connection>();
    if (!own || !connection->Open(*own, 10'000, why)) return nullptr;
  }
  const auto context = connection->Call("Target.createBrowserContext", json::object(), "", 30'000, why);
  if (!context) return nullptr;
  const std::string context_id = context->value("browserContextId", std::string());
  const auto target = connection->Call("Target.createTarget",
                                       {{"url", "about:blank"},
                                        {"browserContextId", context_id},
                                        {"newWindow", true},
                                        {"width", width},
                                        {"height", height}},
                                       "", 30'000, why);
  if (!target) return nullptr;
  // With `flatten`, the tab's messages travel on this same socket, marked with its sessionId,
  // which is the form Connection writes and filters by.
  const auto session = connection->Call("Target.attachToTarget",
                                        {{"targetId", target->value("targetId", std::string())}, {"flatten", true}}, "",
                                        30'000, why);
  if (!session) return nullptr;
  std::unique_ptr<BrowserTab> tab(
      new BrowserTab(std::move(connection), context_id, session->value("sessionId", std::string())));
  // Load waits for Page.lifecycleEvent, which the browser sends only after both of these are
  // switched on.
  if (!tab->Call("Page.enable", json::object()) || !tab->Call("Page.setLifecycleEventsEnabled", {{"enabled", true}}) ||
      !tab->SetViewport(width, height)) {
    why = tab->error();
    return nullptr;
  }
  return tab;
}

std::optional<json> BrowserTab::Call(const std::string& method, const json& params, int limit_ms) {
  return connection_->Call(method, params, session_, limit_ms, error_);
}

bool BrowserTab::Load(const std::string& url) {
  const auto navigated = Call("Page.navigate", {{"url", url}});
  if (!navigated) return false;
  // A navigation that failed, such as a refused connection, is still a successful protocol call;
  // the failure shows only in errorText.
  if (const std::string e = navigated->value("errorText", std::string()); !e.empty()) {
    error_ = "cannot open " + url + ": " + e;
    return false;
  }
  // The load of this navigation's document, not of one the page went to
  // by itself before (a refresh, a script).
  const std::string loader = navigated->value("loaderId", std::string());
  return connection_
      ->WaitEvent(
          "Page.lifecycleEvent", session_,
          [&](const json& e) { return e.value("name", "") == "load" && e.value("loaderId", "") == loader; }, 60'000,
          error_)
      .has_value();
}

bool BrowserTab::SetViewport(int width, int height) {
  // The stored size starts at 0 x 0 and changes only after the browser accepted a new one, so the
  // first call goes through and a failed one can be repeated.
  if (width == width_ && height == height_) return true;
  if (!Call("Emulation.setDeviceMetricsOverride",
            {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}}))
    return false;
  width_ = width;
  height_ = height;
  return true;
}

std::optional<json> BrowserTab::Evaluate(const std::string& expression) {
  const auto r = Call("Runtime.evaluate",
                      {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
  if (!r) return std::nullopt;
  // A script that throws is a normal answer at the protocol level, so it is told apart here from a
  // call that failed.
  if (r->contains("exceptionDetails")) {
    const json& d = (*r)["exceptionDetails"];
    error_ = "the script threw: " + (d.contains("exception") ? d["exception"].value("description", std::string())
                                                             : d.value("text", std::string()));
    return std::nullopt;
  }
  // An expression that yields undefined has no value in the answer and comes back as JSON null,
  // not as nullopt.
  return (*r)["result"].value("value", json());
}

// Tests the expression at least once, even with a limit of 0. Only the JSON value true ends the
// wait; 1 or a non-empty string does not. The limit is checked between attempts, so one slow
// Evaluate can overrun it.
bool BrowserTab::WaitUntil(const std::string& expression, int limit_ms) {
  const auto until = In(limit_ms);
  while (true) {
    // While the page goes to another, it may have no document to run in.
    if (const auto v = Evaluate(expression); v && *v == true) return true;
    // No later attempt could succeed, and error_ already tells what broke the socket.
    if (connection_->broken()) return false;
    if (Clock::now() >= until) {
      error_ = "waited " + std::to_string(limit_ms) + " ms for " + expression;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::optional<std::string> BrowserTab::Dom() {
  // outerHTML of the root element leaves the doctype out, so it is serialized separately and put
  // in front.
  const auto dom = Evaluate(
      "(document.doctype ? new XMLSerializer().serializeToString(document.doctype) + '\\n' : '') + "
      "document.documentElement.outerHTML");
  if (!dom || !dom->is_string()) {
    // When Evaluate itself failed, it has set error_ already, and that message is kept.
    if (dom) error_ = "the page has no DOM";
    return std::nullopt;
  }
  return dom->get<std::string>();
}

bool BrowserTab::Screenshot(const std::string& png_path) {
  const auto shot = Call("Page.captureScreenshot", {{"format", "png"}}, 60'000);
  if (!shot) return false;
  const std::string png = DecodeBase64(shot->value("data", std::string()));
  // The temporary stream is closed at the end of this statement, so the size compared below is
  // that of the finished file; a short write or an unwritable path shows up there.
  std::ofstream(png_path, std::ios::binary | std::ios::trunc) << png;
  if (png.empty() || !std::filesystem::exists(png_path) || std::filesystem::file_size(png_path) != png.size()) {
    error_ = "no screenshot written to " + png_path;
    return false;
  }
  return true;
}

}  // namespace testing_support
