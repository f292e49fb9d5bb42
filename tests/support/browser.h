#pragma once
// Debian's chromium, headless, for the web pages' tests: one browser for the
// whole suite, and a tab of its own for every page a test opens, driven over
// the browser's DevTools protocol (a websocket on loopback).
//
// Under ctest the browser tests share the browser that the `browser_start`
// fixture started (LOTTERY_TEST_BROWSER names the file where it listens); a
// test process with no shared browser (the test binary run by hand) starts
// one of its own on first use and stops it when it ends.
// tests/support/browser_main.cpp is the program that starts and stops them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

// Debian's chromium; nullopt when it is not installed.
std::optional<std::string> BrowserPath();
// chromium's flags for a headless browser with the profile `profile`.
std::vector<std::string> BrowserArgs(const std::string& profile);

// A tab in a browser context of its own (nothing shared with another tab:
// cookies, cache, storage), closed when destroyed. Every call waits a bounded
// time; a browser that does not answer makes it fail, saying so in error().
class BrowserTab {
 public:
  // A tab whose viewport is `width` x `height` CSS pixels; nullptr with
  // `why` set when no browser answered.
  static std::unique_ptr<BrowserTab> Open(int width, int height, std::string& why);
  ~BrowserTab();
  BrowserTab(const BrowserTab&) = delete;
  BrowserTab& operator=(const BrowserTab&) = delete;

  // Opens `url` and waits for its load event.
  bool Load(const std::string& url);
  // Sets the viewport to `width` x `height` CSS pixels.
  bool SetViewport(int width, int height);
  // The value of a script's expression, run in the page (a promise is
  // waited for); nullopt when it threw or the browser did not answer.
  std::optional<nlohmann::json> Evaluate(const std::string& expression);
  // Waits until `expression` is true in the page, at most `limit_ms`.
  bool WaitUntil(const std::string& expression, int limit_ms);
  // The page as its DOM stands now, with its doctype, as --dump-dom prints it.
  std::optional<std::string> Dom();
  // The viewport as a PNG file.
  bool Screenshot(const std::string& png_path);

  const std::string& error() const { return error_; }

  class Connection;

 private:
  BrowserTab(std::unique_ptr<Connection> c, std::string context, std::string session);
  std::optional<nlohmann::json> Call(const std::string& method, const nlohmann::json& params, int limit_ms = 30'000);

  std::unique_ptr<Connection> connection_;
  std::string context_, session_;
  std::string error_;
  int width_ = 0, height_ = 0;
};

}  // namespace testing_support
