/*
 * Starts child processes with fork and exec, collects their output through pipes and turns a
 * screen run's output into a results model. Child owns one pid and its pipe ends, and Stop
 * releases both; RunChild drives a Child from start to exit, using its private fields and reaping
 * it itself. g_mutex guards the set of running pids and the stopping flag that RunChild and
 * StopAllChildren share. SettingsArgs and ScreenArgs build a screen run's command line, and
 * ScreenRunModel reads the ChildResult that comes of it.
 */
#include "app/child_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/navigation.h"
#include "engine/text.h"
#include "results/model.h"

extern char** environ;

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxOutput = 8u << 20;  // what a child may print, stdout and stderr

// The children RunChild is running, for StopAllChildren.
std::mutex g_mutex;
std::set<pid_t> g_running;
// Not cleared again once set, so every later RunChild is refused.
bool g_stopping = false;

// Resetting to -1 makes a second call harmless: the cleanup paths may close an end that was closed
// before.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Folds a wait status into one number: exit code 3 gives 3, death by SIGKILL (9) gives 128 + 9 =
// 137.
int ExitStatus(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace

Child::~Child() { Stop(1000); }

bool Child::Start(const std::string& program, const std::vector<std::string>& args, const Setup& setup,
                  std::string& error) {
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  const auto fail = [&](const std::string& what) {
    for (int* p : {in, out, err})
      for (int k = 0; k < 2; ++k) CloseFd(p[k]);
    error = what;
    return false;
  };
  // O_CLOEXEC keeps these ends out of children started at the same time by other threads; a stray
  // copy of a write end would hold back end of file. The dup2 copies made in the child lose the
  // flag and so survive exec.
  if (::pipe2(out, O_CLOEXEC) != 0 || (setup.stdin_pipe && ::pipe2(in, O_CLOEXEC) != 0) ||
      (setup.stderr_pipe && ::pipe2(err, O_CLOEXEC) != 0))
    return fail(std::string("cannot make a pipe: ") + std::strerror(errno));

  // Everything the child needs is made before fork: after it, the child only
  // makes async-signal-safe calls.
  std::vector<std::string> argv_s;
  // "/usr/bin/tool" becomes "tool"; a name without a slash stays whole, as npos + 1 is 0. The self
  // link would otherwise show up as "exe".
  argv_s.push_back(program == "/proc/self/exe" ? "lottery" : program.substr(program.rfind('/') + 1));
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_s;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry = *e;
    // The name keeps its '=', so an override of "PATH=" does not also drop "PATHEXT=".
    const std::string_view name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const auto& v : setup.env) replaced = replaced || std::string_view(v).substr(0, v.find('=') + 1) == name;
    if (!replaced) env_s.emplace_back(entry);
  }
  env_s.insert(env_s.end(), setup.env.begin(), setup.env.end());
  std::vector<char*> envp;
  for (auto& e : env_s) envp.push_back(e.data());
  envp.push_back(nullptr);
  const int null_in = setup.stdin_pipe ? -1 : ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Taken before fork so that the child can compare it with getppid: a parent that died before
  // prctl took effect would send no death signal.
  const pid_t parent = ::getpid();
  int report[2];  // the child writes errno here when exec fails
  if (::pipe2(report, O_CLOEXEC) != 0) {
    if (null_in >= 0) ::close(null_in);
    return fail(std::string("cannot make a pipe: ") + std::strerror(errno));
  }

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, setup.death_signal);
    if (::getppid() != parent) ::_exit(127);  // the parent ended before the line above
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::dup2(setup.stdin_pipe ? in[0] : null_in, 0);
    ::dup2(out[1], 1);
    if (setup.stderr_pipe) ::dup2(err[1], 2);
    ::execve(program.c_str(), argv.data(), envp.data());
    const int e = errno;
    [[maybe_unused]] const ssize_t n = ::write(report[1], &e, sizeof e);
    ::_exit(127);
  }
  if (null_in >= 0) ::close(null_in);
  ::close(report[1]);
  // The parent must let go of the child's ends: while it held out[1] or err[1] itself, reading the
  // other end would never reach end of file.
  CloseFd(in[0]);
  CloseFd(out[1]);
  CloseFd(err[1]);
  if (pid < 0) {
    ::close(report[0]);
    return fail(std::string("cannot start a child process: ") + std::strerror(errno));
  }
  int exec_errno = 0;
  ssize_t got;
  // Blocks until exec is decided. A successful exec closes the last write end and the read gives
  // 0; a failed one delivers errno first.
  while ((got = ::read(report[0], &exec_errno, sizeof exec_errno)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (got > 0) {
    int status = 0;
    // Reaps the child whose exec failed, so that no zombie is left; pid_ is still unset and Stop
    // would not do it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return fail(program + ": " + std::strerror(exec_errno));
  }
  pid_ = pid;
  in_ = in[1];
  out_ = out[0];
  err_ = err[0];
  return true;
}

bool Child::ReadLine(std::string& line, int timeout_ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
  char c;
  while (out_ >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    pollfd p{out_, POLLIN, 0};
    const int ready = ::poll(&p, 1, left <= 0 ? 0 : static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    // On a timeout the bytes read so far stay in `line`, which is appended to and not cleared
    // here.
    if (ready <= 0) return false;
    // One byte at a time, so that whatever follows the newline stays in the pipe for the next
    // reader of out().
    const ssize_t n = ::read(out_, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') return true;
    line += c;
  }
  return false;
}

int Child::Stop(int grace_ms) {
  // A child that reads its stdin sees end of file here and can end by itself within the grace
  // time.
  CloseFd(in_);
  CloseFd(out_);
  CloseFd(err_);
  // Already stopped: the status kept from the first call; -1 if nothing was ever started.
  if (pid_ <= 0) return status_;
  int status = 0;
  pid_t done = 0;
  // Checks every 5 ms, so a grace of 1000 allows up to 200 sleeps; a grace of 0 checks once and
  // goes straight to the kill.
  for (int waited = 0; (done = ::waitpid(pid_, &status, WNOHANG)) == 0 && waited < grace_ms; waited += 5)
    ::usleep(5'000);
  if (done == 0) {
    ::kill(pid_, SIGKILL);
    while ((done = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
  }
  status_ = done == pid_ ? ExitStatus(status) : -1;
  pid_ = -1;
  return status_;
}

ChildResult RunSelf(const std::vector<std::string>& args, double limit_s) {
  return RunChild("/proc/self/exe", args, limit_s);
}

void StopAllChildren() {
  std::lock_guard lock(g_mutex);
  g_stopping = true;
  // Only sends the signal; each RunChild call still reaps its own child.
  for (const pid_t pid : g_running) ::kill(pid, SIGKILL);
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args, double limit_s,
                     const std::vector<std::string>& env) {
  ChildResult r;
  const auto start = Clock::now();
  Child child;
  Child::Setup setup;
  setup.env = env;
  {
    // Started under the lock, so StopAllChildren cannot miss it.
    std::lock_guard lock(g_mutex);
    if (g_stopping) {
      r.err = "the server is stopping";
      return r;
    }
    // Start has put the reason in r.err; status stays at -1.
    if (!child.Start(program, args, setup, r.err)) return r;
    g_running.insert(child.pid_);
  }

  // The sinks follow the order of the descriptors: index 0 is stdout, 1 is stderr.
  std::array<pollfd, 2> fds{{{child.out_, POLLIN, 0}, {child.err_, POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&r.out, &r.err};
  int open = 2;
  char buf[16384];
  while (open > 0) {
    int wait_ms = -1;
    if (limit_s > 0) {
      const double left = limit_s - std::chrono::duration<double>(Clock::now() - start).count();
      if (left <= 0) {
        ::kill(child.pid_, SIGKILL);
        r.killed = true;
        break;
      }
      // Rounded up: with 0.4 ms left, truncation would give 0 and make the loop spin until the
      // limit.
      wait_ms = static_cast<int>(std::ceil(left * 1000));
    }
    if (::poll(fds.data(), fds.size(), wait_ms) < 0) {
      if (errno == EINTR) continue;
      ::kill(child.pid_, SIGKILL);  // cannot watch it any more: do not wait on it unbounded
      r.killed = true;
      break;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // A hang-up can arrive with data still in the pipe, so it is read like input until read
      // returns 0.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
        // The limit is on both streams together: 8u << 20 is 8388608 bytes, and shifting back by
        // 20 gives the 8 in the message.
        if (r.out.size() + r.err.size() > kMaxOutput) {
          // A screen's JSON is tens of kilobytes; this much is a fault.
          ::kill(child.pid_, SIGKILL);
          r.killed = true;
          r.err += "\nlottery: the child printed more than " + std::to_string(kMaxOutput >> 20) +
                   " MiB and was stopped";
          // The break leaves only the inner loop; zero ends the outer one.
          open = 0;
          break;
        }
      } else if (n == 0 || errno != EINTR) {
        // poll skips negative descriptors, so the finished stream drops out while the other is
        // still read.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  CloseFd(child.out_);
  CloseFd(child.err_);

  int status = 0;
  rusage usage{};
  const pid_t pid = child.pid_;
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  // The pid is reaped and may be reused; with -1 the destructor's Stop neither waits for it nor
  // kills it.
  child.pid_ = -1;
  {
    std::lock_guard lock(g_mutex);
    g_running.erase(pid);
  }
  r.status = ExitStatus(status);
  r.max_rss_kb = usage.ru_maxrss;
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return r;
}

std::vector<std::string> ScreenArgs(const ChildSettings& s, const std::string& screen) {
  return ScreenArgs(SettingsArgs(s), screen);
}

std::vector<std::string> ScreenArgs(const std::vector<std::string>& settings_args, const std::string& screen) {
  std::vector<std::string> a = {"--headless", "--json", "--quiet", "--screen", screen};
  a.insert(a.end(), settings_args.begin(), settings_args.end());
  return a;
}

std::vector<std::string> SettingsArgs(const ChildSettings& s) {
  std::vector<std::string> a;
  const auto flag = [&](const char* name, const std::string& value) {
    // An empty setting gives no flag at all, which leaves the child to its own default or
    // environment.
    if (!value.empty()) a.insert(a.end(), {name, value});
  };
  flag("--florida-base", s.florida_base);
  flag("--illinois-base", s.illinois_base);
  flag("--florida-api-base", s.florida_api_base);
  flag("--ny-data-base", s.ny_data_base);
  flag("--texas-base", s.texas_base);
  flag("--ca-file", s.ca_file);
  flag("--source", s.source);
  // A timeout of 0 is left out, while the HTTP timeout is always passed.
  if (s.timeout > 0) flag("--timeout", engine::text::SecondsText(s.timeout));
  flag("--http-timeout", engine::text::SecondsText(s.http_timeout));
  if (s.verbose) a.push_back("--verbose");
  // no_archive wins: an archive path set beside it is not passed on.
  if (s.no_archive) a.push_back("--no-archive");
  else flag("--archive", s.archive);
  return a;
}

results::Model ScreenRunModel(const ChildResult& run, const std::string& screen) {
  // With exceptions off, broken or empty output gives a discarded value, which is not an object
  // and falls through to the failed model.
  const auto parsed = nlohmann::ordered_json::parse(run.out, nullptr, false);
  // Only the output decides: a child that printed its whole JSON and was then killed still gives
  // its results.
  if (parsed.is_object() && parsed.contains("results") && parsed["results"].is_object())
    return results::FromJson(parsed["results"]);
  results::Model m;
  m.screen = screen;
  m.game = std::string(app::Caption(screen));
  m.status = results::Status::Failed;
  results::Failure f;
  f.kind = run.killed ? "timed out" : "no results";
  f.detail = run.err;
  f.reason = run.killed
                 ? "the " + m.game + " screen did not finish in time and was stopped"
                 : "the " + m.game + " screen ended without results (exit status " + std::to_string(run.status) + ")";
  m.failure = std::move(f);
  return m;
}

}  // namespace app
