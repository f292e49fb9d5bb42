// lottery-test-browser: the headless chromium the browser tests share.
//
//   lottery-test-browser start DIR   starts it with a profile in DIR, writes
//                                    DIR/endpoint (its DevTools address, then
//                                    the pid of the process that holds it),
//                                    prints the address and returns
//   lottery-test-browser start DIR --remove
//                                    the same, and DIR is removed when it stops
//   lottery-test-browser stop DIR    stops it, waiting until it has gone
//
// The browser is held by a process of its own that stops it when told to,
// when the process that ran `start` (ctest, or a test process) has ended, or
// after an hour: no browser outlives the suite, even one that is stopped.
// With no chromium installed, `start` says so and succeeds (the tests skip).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "app/child_run.h"
#include "tests/support/browser.h"
#include "tests/support/processes.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

volatile sig_atomic_t g_stop = 0;
void OnStop(int) { g_stop = 1; }

// True while `pid` runs (a zombie has ended).
bool Running(pid_t pid) {
  if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
}

// The processes of session `sid` other than this one.
std::vector<pid_t> SessionMembers(pid_t sid) {
  std::vector<pid_t> found;
  for (const testing_support::ProcessEntry& p : testing_support::Processes())
    if (p.session == sid && p.pid != ::getpid() && p.state != 'Z') found.push_back(p.pid);
  return found;
}

// Holds the browser until told to stop or `watched` ends; `ready` gets the
// DevTools address (or what went wrong) once.
int Hold(const fs::path& dir, pid_t watched, int ready, bool remove) {
  const auto say = [&](const std::string& line) {
    if (ready < 0) return;
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t n = ::write(ready, text.data(), text.size());
    ::close(ready);
    ready = -1;
  };
  struct sigaction sa {};
  sa.sa_handler = OnStop;
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  const fs::path profile = dir / "profile";
  std::error_code ec;
  fs::remove_all(profile, ec);
  fs::create_directories(profile, ec);
  auto args = testing_support::BrowserArgs(profile.string());
  const std::string program = args.front();
  args.erase(args.begin());
  args.insert(args.end(), {"--remote-debugging-port=0", "--remote-debugging-address=127.0.0.1", "about:blank"});
  app::Child chromium;
  app::Child::Setup setup;
  setup.stderr_pipe = false;  // into DIR/browser.log with this process's
  std::string why;
  if (!chromium.Start(program, args, setup, why)) {
    say("cannot start " + program + ": " + why);
    return 1;
  }
  ::fcntl(chromium.out(), F_SETFL, ::fcntl(chromium.out(), F_GETFL) | O_NONBLOCK);
  const auto drain = [&] {
    char buf[4096];
    while (::read(chromium.out(), buf, sizeof buf) > 0) {
    }
  };

  // chromium writes its port and the browser's path there once it listens.
  std::string endpoint;
  for (const auto until = Clock::now() + 60s; endpoint.empty() && Clock::now() < until && !g_stop;) {
    std::ifstream in(profile / "DevToolsActivePort");
    std::string port, path;
    if (std::getline(in, port) && std::getline(in, path) && !port.empty() && path.rfind("/devtools/", 0) == 0)
      endpoint = "ws://127.0.0.1:" + port + path;
    else if (!Running(chromium.pid())) break;
    else std::this_thread::sleep_for(20ms);
    drain();
  }
  if (!endpoint.empty()) {
    const fs::path file = dir / "endpoint", part = dir / "endpoint.part";
    std::ofstream(part) << endpoint << "\n" << ::getpid() << "\n";
    fs::rename(part, file, ec);
    say(endpoint);
    std::cerr << "lottery-test-browser: " << program << " (pid " << chromium.pid() << ") at " << endpoint
              << ", held for pid " << watched << "\n";
    for (const auto until = Clock::now() + 1h;
         !g_stop && Running(watched) && Running(chromium.pid()) && Clock::now() < until;) {
      drain();
      std::this_thread::sleep_for(100ms);
    }
    fs::remove(file, ec);
  } else {
    say("chromium did not say where it listens within 60 s (see " + (dir / "browser.log").string() + ")");
  }
  std::cerr << "lottery-test-browser: stopping the browser\n";
  ::kill(chromium.pid(), SIGTERM);
  chromium.Stop(5'000);
  // What chromium started and left behind (its helpers end with it).
  for (const auto until = Clock::now() + 2s; !SessionMembers(::getpid()).empty() && Clock::now() < until;)
    std::this_thread::sleep_for(20ms);
  for (const pid_t pid : SessionMembers(::getpid())) ::kill(pid, SIGKILL);
  fs::remove_all(remove ? dir : profile, ec);
  return endpoint.empty() ? 1 : 0;
}

int Start(const fs::path& dir, bool remove) {
  if (!testing_support::BrowserPath()) {
    std::cout << "no chromium installed: the browser tests skip (scripts/setup installs it)\n";
    return 0;
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  fs::remove(dir / "endpoint", ec);
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) {
    std::cerr << "lottery-test-browser: cannot make a pipe: " << std::strerror(errno) << "\n";
    return 1;
  }
  const pid_t watched = ::getppid();
  std::cout.flush();
  const pid_t pid = ::fork();
  if (pid < 0) {
    std::cerr << "lottery-test-browser: cannot fork: " << std::strerror(errno) << "\n";
    return 1;
  }
  if (pid == 0) {
    // Away from the caller's terminal and pipes: ctest waits for every
    // writer of a test's output to close it.
    ::close(ready[0]);
    ::setsid();
    const int null = ::open("/dev/null", O_RDONLY);
    const int log = ::open((dir / "browser.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(null, 0);
    ::dup2(log >= 0 ? log : null, 1);
    ::dup2(log >= 0 ? log : null, 2);
    // Nothing else of the caller's is held open (a test's listening socket
    // would stay bound as long as the browser lives).
    ::dup2(ready[1], 3);
    ::fcntl(3, F_SETFD, FD_CLOEXEC);
    ::close_range(4, ~0U, 0);
    std::_Exit(Hold(dir, watched, 3, remove));
  }
  ::close(ready[1]);
  std::string line;
  char c;
  for (const auto until = Clock::now() + 90s; Clock::now() < until;) {
    pollfd p{ready[0], POLLIN, 0};
    const int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
    const int n = ::poll(&p, 1, std::max(left, 0));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || ::read(ready[0], &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  ::close(ready[0]);
  if (line.rfind("ws://", 0) != 0) {
    std::cerr << "lottery-test-browser: " << (line.empty() ? "the browser did not start within 90 s" : line) << "\n";
    ::kill(pid, SIGTERM);
    return 1;
  }
  std::cout << line << "\n";
  return 0;
}

int Stop(const fs::path& dir) {
  std::ifstream in(dir / "endpoint");
  std::string endpoint, pid_text;
  if (!std::getline(in, endpoint) || !std::getline(in, pid_text)) return 0;  // none running
  const pid_t pid = static_cast<pid_t>(std::stol(pid_text));
  // Only the holder this file names, not a process that took its pid since.
  std::ifstream cmdline("/proc/" + pid_text + "/cmdline");
  std::string argv0;
  std::getline(cmdline, argv0, '\0');
  if (argv0.find("lottery-test-browser") == std::string::npos) return 0;
  ::kill(pid, SIGTERM);
  for (const auto until = Clock::now() + 20s; Running(pid) && Clock::now() < until;) std::this_thread::sleep_for(20ms);
  if (Running(pid)) {
    std::cerr << "lottery-test-browser: the browser's holder (pid " << pid << ") did not stop in 20 s; killed\n";
    ::kill(pid, SIGKILL);  // chromium goes with it
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc >= 3 ? argv[1] : "";
  const bool remove = argc == 4 && std::string(argv[3]) == "--remove";
  if (what == "start" && (argc == 3 || remove)) return Start(argv[2], remove);
  if (what == "stop" && argc == 3) return Stop(argv[2]);
  std::cerr << "usage: lottery-test-browser start DIR [--remove] | stop DIR\n";
  return 2;
}
