#pragma once
// What the server answers, by path: the menu, each game's page and its
// results as JSON (from its screen's runs), the archive's pages of a game,
// the assets and a health check. Answers come at once or later, from a
// run's or the archive's threads; the connection writes them.
#include <chrono>
#include <functional>
#include <memory>

#include "web/http.h"
#include "web/site.h"

namespace web {

class Routes {
 public:
  // Calls a function after a while, off the caller's thread.
  using Later = std::function<void(std::chrono::milliseconds, std::function<void()>)>;
  // Calls a function soon on one of the server's loops.
  using Post = std::function<void(std::function<void()>)>;
  // `options` must outlive the routes.
  Routes(const SiteOptions& options, Later later, Post post);
  ~Routes();  // waits for the runs and pages still being made
  Routes(const Routes&) = delete;
  Routes& operator=(const Routes&) = delete;

  void Route(const Request& req, Respond respond);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace web
