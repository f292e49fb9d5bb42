#include "frontends/sample_site.h"

#include <httplib.h>

#include <thread>

#include "frontends/sample_files.h"

namespace frontends {
namespace {

const SampleFile* FindFile(std::string_view path) {
  for (std::size_t i = 0; i < kSampleFileCount; ++i)
    if (kSampleFiles[i].path == path) return &kSampleFiles[i];
  return nullptr;
}

}  // namespace

struct SampleSite::Impl {
  httplib::Server server;
  std::thread thread;
  int port = 0;
};

SampleSite::SampleSite() : impl_(std::make_unique<Impl>()) {}

SampleSite::~SampleSite() {
  if (impl_->thread.joinable()) {
    impl_->server.stop();
    impl_->thread.join();
  }
}

bool SampleSite::Start() {
  impl_->server.Get(R"(/.*)", [](const httplib::Request& req, httplib::Response& res) {
    std::string file;
    if (req.path == "/site/winningNumberSearch")
      file = "search/" + req.get_param_value("gameNameIn") + ".html";
    else
      file = req.path.substr(1) + ".html";
    const SampleFile* f = file.find("..") == std::string::npos ? FindFile(file) : nullptr;
    if (!f) {
      res.status = 404;
      res.set_content("no such sample page", "text/plain");
      return;
    }
    res.set_content(std::string(f->bytes), "text/html; charset=utf-8");
  });
  impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) return false;
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  while (!impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

std::string SampleSite::base() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

}  // namespace frontends
