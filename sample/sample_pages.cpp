#include "sample/sample_pages.h"

#include <httplib.h>

#include <iostream>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "sample/sample_answers.h"
#include "sample/sample_files.h"

namespace sample_server {
namespace {

const SampleFile* FindFile(const std::string& path) {
  for (std::size_t i = 0; i < kSampleFileCount; ++i)
    if (kSampleFiles[i].path == path) return &kSampleFiles[i];
  return nullptr;
}

struct Answer {
  int status = 200;
  std::string body;
  bool json = false;
};

// The answer of a request: the game pages and searches of the Florida site,
// the results pages of the Illinois site (files of the sample), and the
// answers of the two data services (made from the sample's draws).
Answer AnswerOf(const httplib::Request& req) {
  const auto service = AnswerService(
      req.path, [&req](const std::string& name) { return req.get_param_value(name); },
      req.get_header_value("x-partner"));
  if (service) return {service->status, service->body, true};
  std::string file;
  if (req.path == "/site/winningNumberSearch") file = "search/" + req.get_param_value("gameNameIn") + ".html";
  else file = req.path.substr(1) + ".html";
  const SampleFile* found = !file.empty() && file.find("..") == std::string::npos ? FindFile(file) : nullptr;
  if (!found) return {404, "no such sample page", false};
  return {200, std::string(found->bytes), false};
}

}  // namespace

struct SamplePagesServer::Impl {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::mutex mutex;
  std::vector<std::string> requests;
  Options options;
};

SamplePagesServer::SamplePagesServer(Options options) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.options = options;
  s.server.set_tcp_nodelay(true);
  // A thread for every connection open at once: a worker stays with its
  // connection while the client keeps it alive, so a --check (some forty
  // connections from its screens' runs at once) against a smaller pool would
  // wait out other clients' keep-alive before being answered.
  s.server.new_task_queue = [] { return new httplib::ThreadPool(64); };
  s.server.Get(R"(/.*)", [&s](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard lock(s.mutex);
      s.requests.push_back(req.target);
      if (s.options.echo_requests) std::cerr << req.target << std::endl;
    }
    if (s.options.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(s.options.delay_ms));
    const Answer answer = AnswerOf(req);
    if (answer.status != 200) {
      res.status = answer.status;
      res.set_content(answer.body, answer.json ? "application/json" : "text/plain");
      return;
    }
    // The server compresses only the types it knows as text.
    res.set_content(answer.body, !s.options.compress ? "application/octet-stream"
                                 : answer.json       ? "application/json; charset=utf-8"
                                                     : "text/html; charset=utf-8");
  });
  s.port = s.server.bind_to_any_port("127.0.0.1");
  if (s.port <= 0) throw std::runtime_error("cannot bind a loopback port");
  s.thread = std::thread([&s] { s.server.listen_after_bind(); });
  while (!s.server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

SamplePagesServer::~SamplePagesServer() {
  impl_->server.stop();
  impl_->thread.join();
}

std::string SamplePagesServer::base() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

std::vector<std::string> SamplePagesServer::TakeRequests() {
  std::lock_guard lock(impl_->mutex);
  return std::exchange(impl_->requests, {});
}

}  // namespace sample_server
