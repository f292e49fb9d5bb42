/*
 * Starts the web server helper as a child process with this run's settings as arguments, then
 * waits until it ends. The address and cache time are checked before anything is started. The
 * signals are blocked before the spawn, so that neither a stop signal nor the child's end can slip
 * past the sigwait loop, which passes stop signals on and collects the child's status.
 */
#include "cli/serve.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "cli/headless.h"
#include "cli/sample_site.h"

extern char** environ;

namespace cli::serve {
namespace {

// Gives an empty string when the link cannot be read.
std::string ThisProgram() {
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string();
}

std::optional<int> Port(const std::string& text) {
  // Digits only, so signs and spaces fail, and at most five of them, so stoi cannot overflow:
  // 99999 gets past this line and is refused by the range test. Port 0 is accepted.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int port = std::stoi(text);
  if (port > 65535) return std::nullopt;
  return port;
}

}  // namespace

std::optional<Address> ParseAddress(const std::string& text) {
  if (const auto port = Port(text)) return Address{"127.0.0.1", *port};
  std::string host, port;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    // The closing bracket must be followed by a colon. For "[::1]:8080" close is 4, the host is
    // "::1" and the port "8080".
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return std::nullopt;
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    const std::size_t colon = text.rfind(':');
    // A second colon without brackets is refused, since an IPv6 address could not be told from its
    // port.
    if (colon == std::string::npos || text.find(':') != colon) return std::nullopt;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  const auto number = Port(port);
  // Blanks and the characters that separate the parts of a URL cannot be in a host name.
  if (host.empty() || !number || host.find_first_of(" \t\r\n/?#@") != std::string::npos) return std::nullopt;
  return Address{host, *number};
}

int RunServe(const ServeRun& o, const app::ChildSettings& settings, std::ostream& out, std::ostream& err) {
  const auto address = ParseAddress(o.address);
  if (!address) {
    // A number where the port goes, but too large for one.
    const std::string& text = o.address;
    const std::string port = text.substr(text.rfind(':') == std::string::npos ? 0 : text.rfind(':') + 1);
    if (!port.empty() && port.find_first_not_of("0123456789") == std::string::npos) {
      err << "lottery: --serve port " << port << " is out of range (0 to 65535)\n";
      return kExitUsage;
    }
    err << "lottery: --serve needs HOST:PORT (such as 127.0.0.1:8080), not \"" << o.address << "\"\n";
    return kExitUsage;
  }
  if (o.cache_seconds < 0) {
    err << "lottery: --cache-seconds cannot be negative\n";
    return kExitUsage;
  }
  const std::string self = ThisProgram();
  const std::string helper = ServerProgram("lottery-web");
  // A run that outlives both downloads and its own --timeout is stopped.
  const double limit = 2 * settings.http_timeout + (settings.timeout > 0 ? settings.timeout : 0) + 15;
  std::vector<std::string> args = {helper,
                                   "--host",
                                   address->host,
                                   "--port",
                                   std::to_string(address->port),
                                   "--cache-seconds",
                                   std::to_string(o.cache_seconds),
                                   "--run-limit",
                                   std::to_string(limit),
                                   "--lottery",
                                   self};
  // The archive the history and statistics pages read, as the runs keep it.
  if (settings.no_archive || settings.archive.empty()) args.push_back("--no-archive");
  else args.insert(args.end(), {"--archive", settings.archive});
  if (settings.sample) args.push_back("--sample");
  // Keeps the helper's own options apart from the settings flags that follow.
  args.push_back("--");
  for (auto& flag : app::SettingsArgs(settings)) args.push_back(std::move(flag));
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change from here until the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // This process only waits: the signals that stop the server are passed on.
  sigset_t stop, old;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGHUP);
  // The child's end arrives as SIGCHLD, so one sigwait covers both it and the stop signals.
  sigaddset(&stop, SIGCHLD);
  sigprocmask(SIG_BLOCK, &stop, &old);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child gets the mask from before the block; otherwise it would inherit the blocked signals,
  // and a SIGTERM passed on to it would stay pending.
  posix_spawnattr_setsigmask(&attr, &old);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  out.flush();
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, helper.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    sigprocmask(SIG_SETMASK, &old, nullptr);
    // posix_spawn returns its error number instead of setting errno.
    err << "lottery: cannot start " << helper << ": " << std::strerror(rc) << "\n";
    return kExitFailed;
  }
  int status = 0;
  int caught = 0;
  while (true) {
    int sig = 0;
    sigwait(&stop, &sig);
    if (sig != SIGCHLD) {
      // The server ends its runs and itself; this one ends with the status
      // the signal stands for (143, 130, 129).
      if (!caught) caught = sig;
      ::kill(pid, sig);
    }
    // WNOHANG, because waking does not prove that the child has ended: a stop signal was perhaps
    // just passed on, or SIGCHLD came for a child that was only paused. The loop then waits for
    // the next signal.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (caught) return 128 + caught;
  // A helper that was itself killed by a signal has no exit status and counts as a failure.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return kExitFailed;
}

}  // namespace cli::serve
