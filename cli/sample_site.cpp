/*
 * Locates helper programs near the running executable and keeps the sample server running as a
 * child process for as long as its SampleSite lives. base() holds an address only after Start has
 * succeeded.
 */
#include "cli/sample_site.h"

#include <unistd.h>

#include <climits>
#include <string>

namespace cli {

std::string ServerProgram(const char* name) {
  char self[PATH_MAX];
  // readlink writes no terminating zero, so the path is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return name;
  const std::string path(self, static_cast<std::size_t>(n));
  const std::string dir = path.substr(0, path.rfind('/') + 1);
  const std::string beside = dir + name;
  if (::access(beside.c_str(), X_OK) == 0) return beside;
  const std::string installed = dir + "../libexec/lottery/" + name;
  // When neither path is executable, the one beside the program is returned, and a failed start
  // names it.
  return ::access(installed.c_str(), X_OK) == 0 ? installed : beside;
}

bool SampleSite::Start(std::string& error) {
  const std::string server = ServerProgram("lottery-sample-site");
  app::Child::Setup setup;
  setup.stdin_pipe = true;  // closing it tells the server to stop
  setup.stderr_pipe = false;
  if (!child_.Start(server, {}, setup, error)) return false;
  std::string line;
  if (!child_.ReadLine(line, 10'000) || line.rfind("http://127.0.0.1:", 0) != 0) {
    error = server + " did not report its address";
    return false;
  }
  base_ = line;
  return true;
}

SampleSite::~SampleSite() { child_.Stop(1000); }

}  // namespace cli
