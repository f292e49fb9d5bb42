/*
 * Runs the sample server as a child process and learns its address from the first line it prints.
 * Start finds the program, spawns it with pipes on its stdin and stdout, and stores the address as
 * the base. The write end of the stdin pipe stays open as long as the object lives, because
 * closing it is how the destructor asks the child to stop.
 */
#include "frontends/sample_site.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

extern char** environ;

namespace frontends {
namespace {

// The first line the child writes, within `timeout_ms`.
bool ReadLine(int fd, std::string& line, int timeout_ms) {
  char c;
  while (true) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return false;
    // One byte at a time, so nothing past the newline is taken. End of file before a newline
    // counts as failure, as when the child exits early.
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') return true;
    line += c;
  }
}

}  // namespace

std::string ServerProgram(const char* name) {
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return name;
  // readlink adds no terminating null, so the length comes from its result.
  const std::string path(self, static_cast<std::size_t>(n));
  const std::string dir = path.substr(0, path.rfind('/') + 1);
  const std::string beside = dir + name;
  if (::access(beside.c_str(), X_OK) == 0) return beside;
  const std::string installed = dir + "../libexec/lottery/" + name;
  // For /usr/bin/lottery this tries /usr/bin/ first, then /usr/bin/../libexec/lottery/. When
  // neither holds the program, the path beside is returned, so that the spawn error names it.
  return ::access(installed.c_str(), X_OK) == 0 ? installed : beside;
}

bool SampleSite::Start(std::string& error) {
  const std::string server = ServerProgram("lottery-sample-site");
  int in[2], out[2];
  // Close-on-exec keeps other children from inheriting the write end, which would hold the
  // server's stdin open after the destructor closes it. The dup2 copies on 0 and 1 do not carry
  // the flag.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  char* argv[] = {const_cast<char*>(server.c_str()), nullptr};
  const int rc = ::posix_spawn(&pid_, server.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  to_child_ = in[1];
  if (rc != 0) {
    pid_ = -1;
    ::close(out[0]);
    // posix_spawn returns the error number itself, so rc is used here and not errno.
    error = server + ": " + std::strerror(rc);
    return false;
  }
  std::string line;
  const bool ok = ReadLine(out[0], line, 10'000) && line.rfind("http://127.0.0.1:", 0) == 0;
  ::close(out[0]);
  if (!ok) {
    error = server + " did not report its address";
    // pid_ and to_child_ stay set, so the destructor still stops and reaps the child.
    return false;
  }
  base_ = line;
  return true;
}

SampleSite::~SampleSite() {
  // Closing its stdin tells the server to stop.
  if (to_child_ >= 0) ::close(to_child_);
  if (pid_ > 0) {
    int status = 0;
    // Up to 200 checks 5 ms apart give the child about a second to leave. Once a check has reaped
    // it, the next waitpid returns -1, not 0, so the kill below is skipped.
    for (int i = 0; i < 200 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) ::usleep(5'000);
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
  }
}

}  // namespace frontends
