/*
 * Runs an httplib server on a background thread that the constructor starts and the destructor
 * stops and joins. Pages and handlers are registered by path once the server is already up, so a
 * path must be added before a client asks for it. The request list and the closing flag are shared
 * between the test's thread and the server's workers, and mutex_ guards both. The functions at the
 * end read sample pages from the source tree and register them on a site.
 */
#include "tests/support/loopback_site.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

LoopbackSite::LoopbackSite(int port) {
  // Recorded when the request arrives, before any handler runs.
  server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
    std::lock_guard lock(mutex_);
    // Rebuilt from the parsed parameters, which are sorted by name and already decoded: a request
    // for /p?b=2&a=x%20y is recorded as "/p?a=x y&b=2".
    std::string query;
    for (const auto& [k, v] : req.params) query += (query.empty() ? "" : "&") + k + "=" + v;
    requests_.push_back(req.path + (query.empty() ? "" : "?" + query));
    // Unhandled lets the routing go on to the registered handlers; Handled would end the request
    // here.
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // bind_to_port answers only yes or no, so a failure is turned into -1 and one check covers both
  // ways of binding.
  port_ = port > 0 ? (server_.bind_to_port("127.0.0.1", port) ? port : -1) : server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() before the accept loop runs would leave it running forever.
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackSite::~LoopbackSite() {
  {
    // Set under the mutex, so that a Stall handler between its check of the flag and its sleep
    // cannot miss the notification.
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  closing_changed_.notify_all();
  // Comes after the wake-up: the accept loop waits for its workers before it returns, so a handler
  // still stalled would hold up the join.
  server_.stop();
  thread_.join();
}

void LoopbackSite::Page(const std::string& path, std::string body, int status, std::string content_type) {
  server_.Get(path, [body = std::move(body), status, content_type = std::move(content_type)](const httplib::Request&,
                                                                                             httplib::Response& res) {
    res.status = status;
    res.set_content(body, content_type);
  });
}

void LoopbackSite::Handle(const std::string& path, httplib::Server::Handler handler) {
  server_.Get(path, std::move(handler));
}

void LoopbackSite::Stall(const std::string& path) {
  server_.Get(path, [this](const httplib::Request&, httplib::Response& res) {
    std::unique_lock lock(mutex_);
    // The wait gives up the mutex while it sleeps, so other requests can still be recorded.
    closing_changed_.wait_for(lock, std::chrono::seconds(60), [this] { return closing_; });
    res.set_content("late", "text/html");
  });
}

std::vector<std::string> LoopbackSite::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::string ReadSourceFile(const std::string& relative_path) {
  std::ifstream in(std::string(LOTTERY_SOURCE_DIR) + "/" + relative_path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + relative_path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::vector<std::string>& SamplePagePaths() {
  static const std::vector<std::string> paths = {
      "lotto", "cash4Life", "fantasy5", "jackpotTriplePlay",     "pick2",
      "pick3", "pick4",     "pick5",    "dbg/results/powerball", "dbg/results/megamillions"};
  return paths;
}

void ServeSamplePages(LoopbackSite& site, const std::vector<std::string>& skip) {
  for (const auto& p : SamplePagePaths())
    if (std::find(skip.begin(), skip.end(), p) == skip.end())
      site.Page("/" + p, ReadSourceFile("data/sample-site/" + p + ".html"));
  // The gameNameIn parameter picks the file; for a name with no file ReadSourceFile throws inside
  // the handler and httplib answers 500.
  site.Handle("/site/winningNumberSearch", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(ReadSourceFile("data/sample-site/search/" + req.get_param_value("gameNameIn") + ".html"),
                    "text/html");
  });
}

}  // namespace testing_support
