#pragma once
// For the web front end's tests: the real `lottery --serve` on a free
// loopback port, request counts of a LoopbackSite, and Debian's chromium,
// headless.
#include <optional>
#include <string>
#include <vector>

#include "tests/support/browser.h"
#include "tests/support/loopback_site.h"

namespace testing_support {

// `lottery --serve 127.0.0.1:0 ARGS...`, stopped (SIGTERM) when destroyed.
class ServeProcess {
 public:
  explicit ServeProcess(const std::vector<std::string>& args);
  ~ServeProcess();
  ServeProcess(const ServeProcess&) = delete;
  ServeProcess& operator=(const ServeProcess&) = delete;

  // "http://127.0.0.1:PORT"; empty when the server did not come up.
  const std::string& base() const { return base_; }
  int port() const { return port_; }
  int pid() const { return pid_; }
  // Sends `sig` and waits at most `limit_ms` for the program to end: its exit
  // status (128 + signal when a signal ended it), nullopt when it did not
  // end in time (it is then killed).
  std::optional<int> Stop(int sig, int limit_ms);

 private:
  int pid_ = -1;
  std::string base_;
  int port_ = 0;
};

// The processes whose parent is `pid`, as pids.
std::vector<int> ChildrenOf(int pid);
// True once no process `pid` is left (gone, or a zombie its parent has not
// reaped), waiting at most `limit_ms`.
bool GoneWithin(int pid, int limit_ms);
// Raises the soft limit on open files to `need` when the hard limit allows;
// false (with `why` saying so) when it does not.
bool RaiseFileLimit(unsigned long need, std::string& why);

// How many requests `site` got whose path starts with `prefix`.
int CountRequests(const LoopbackSite& site, const std::string& prefix);

// The running test case's tab in the suite's headless chromium (a browser
// context of its own, as a fresh profile), its viewport set to `width` x
// `height`: opened on first use, closed when the case ends. nullptr with
// `why` set when no browser answered.
BrowserTab* CaseTab(int width, int height, std::string& why);
// A page in the case's tab at a phone's 390x844: its DOM once it has loaded
// and, with `until`, once that script expression is true in it (at most
// `limit_ms`). A browser that does not answer fails the test, saying why.
std::string DumpDom(const std::string& url, const std::string& until = "", int limit_ms = 0);
// Its viewport `width` x `height` as a PNG file once it has loaded.
bool Screenshot(const std::string& url, const std::string& png_path, int width = 390, int height = 844);

}  // namespace testing_support
