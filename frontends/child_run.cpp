/*
 * Runs a program, in RunSelf's case this very executable, as a child process and collects its
 * output, exit status, peak memory and run time. SettingsArgs and ScreenArgs build the command
 * line that hands the parent's settings on. RunChild spawns the child, reads both pipes until they
 * end or time runs out, and reaps it. ChildResults then turns the captured output into the
 * screen's JSON, or builds a failed result in the model's own JSON form when there is none.
 */
#include "frontends/child_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>

#include "app/navigation.h"
#include "frontends/headless.h"
#include "results/model.h"

extern char** environ;

namespace frontends {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

ChildResult RunSelf(const std::vector<std::string>& args, double limit_s) {
  return RunChild("/proc/self/exe", args, limit_s);
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     double limit_s) {
  ChildResult r;
  const auto start = Clock::now();
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return r;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return r;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  // Close-on-exec keeps the original pipe ends out of the child; the dup2 copies on 1 and 2 lose
  // that flag and stay.
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  std::vector<char*> argv;
  static char self[] = "lottery";
  argv.push_back(self);
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
  // The parent's write ends must go as well: while one stays open, the reads below never see the
  // end of output.
  posix_spawn_file_actions_destroy(&fa);
  ::close(out[1]);
  ::close(err[1]);
  if (spawned != 0) {
    ::close(out[0]);
    ::close(err[0]);
    r.err = std::string("cannot start a child process: ") + std::strerror(spawned);
    return r;
  }

  // Both pipes are watched together, since a child blocked on a full stderr pipe would never
  // finish its stdout.
  std::array<pollfd, 2> fds{{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&r.out, &r.err};
  int open = 2;
  char buf[16384];
  while (open > 0) {
    int wait_ms = -1;
    if (limit_s > 0) {
      const double left =
          limit_s - std::chrono::duration<double>(Clock::now() - start).count();
      if (left <= 0) {
        ::kill(pid, SIGKILL);
        r.killed = true;
        break;
      }
      // Rounded up: 0.4 ms left becomes 1, where 0 would make poll() return at once and the loop
      // spin.
      wait_ms = static_cast<int>(std::ceil(left * 1000));
    }
    if (::poll(fds.data(), fds.size(), wait_ms) < 0) {
      if (errno == EINTR) continue;
      ::kill(pid, SIGKILL);  // cannot watch it any more: do not wait on it unbounded
      r.killed = true;
      break;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // A hang-up counts as readable: read() then returns what is left and at last 0, which closes
      // the pipe.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        // poll() skips negative descriptors, and the cleanup below does too.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) ::close(f.fd);

  int status = 0;
  rusage usage{};
  // Reaps the child after a kill as well, so no zombie stays behind.
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  // The shell's convention: a child ended by SIGKILL, signal 9, gives 137.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.max_rss_kb = usage.ru_maxrss;
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return r;
}

std::vector<std::string> ScreenArgs(const ChildSettings& s, const std::string& screen) {
  std::vector<std::string> a = {"--headless", "--json", "--quiet", "--screen", screen};
  const auto settings = SettingsArgs(s);
  a.insert(a.end(), settings.begin(), settings.end());
  return a;
}

std::vector<std::string> SettingsArgs(const ChildSettings& s) {
  std::vector<std::string> a;
  const auto flag = [&](const char* name, const std::string& value) {
    if (!value.empty()) a.insert(a.end(), {name, value});
  };
  flag("--florida-base", s.florida_base);
  flag("--illinois-base", s.illinois_base);
  flag("--florida-api-base", s.florida_api_base);
  flag("--ny-data-base", s.ny_data_base);
  flag("--ca-file", s.ca_file);
  flag("--source", s.source);
  // Zero or less is not passed on, so the child gets no --timeout at all.
  if (s.timeout > 0) flag("--timeout", SecondsText(s.timeout));
  flag("--http-timeout", SecondsText(s.http_timeout));
  if (s.verbose) a.push_back("--verbose");
  if (s.no_archive) a.push_back("--no-archive");
  else flag("--archive", s.archive);
  return a;
}

nlohmann::ordered_json ChildResults(const ChildResult& run, const std::string& screen) {
  // Parsing without exceptions: broken output gives a discarded value, which is no object and so
  // falls through to the failure.
  const auto parsed = nlohmann::ordered_json::parse(run.out, nullptr, false);
  if (parsed.is_object() && parsed.contains("results") && parsed["results"].is_object())
    return parsed["results"];
  results::Model m;
  m.screen = screen;
  m.game = std::string(app::Caption(screen));
  m.status = results::Status::Failed;
  results::Failure f;
  f.kind = run.killed ? "timed out" : "no results";
  f.detail = run.err;
  f.reason = run.killed ? "the " + m.game + " screen did not finish in time and was stopped"
                        : "the " + m.game + " screen ended without results (exit status " +
                              std::to_string(run.status) + ")";
  m.failure = std::move(f);
  return results::ToJson(m);
}

}  // namespace frontends
