/*
 * Runs the server under test as a child process, checks on processes and limits, and drives one
 * browser tab per test case. ServeProcess spawns the binary, reads the address it announces on
 * standard output, and later signals and reaps it. DumpDom and Screenshot both get their tab from
 * CaseTab, so calls within one test share it; a GoogleTest listener drops it when the test ends.
 */
#include "tests/support/web_serve.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/processes.h"

extern char** environ;

namespace testing_support {

ServeProcess::ServeProcess(const std::vector<std::string>& args) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  // The copy on descriptor 1 does not inherit close-on-exec, so it survives into the program while
  // both original pipe ends close there.
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  std::vector<std::string> all = {LOTTERY_BINARY, "--serve", "127.0.0.1:0"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into `all`, which must not change until posix_spawn has returned.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    return;
  }
  pid_ = pid;
  // "lottery: serving http://127.0.0.1:PORT/"
  std::string line;
  char c;
  // Reads byte by byte up to the newline, waiting at most 20 seconds for each byte. The parent's
  // write end is already closed, so a child that exits early gives end of file here rather than a
  // timeout.
  while (true) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 20'000) <= 0 || ::read(out[0], &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  ::close(out[0]);
  const std::string prefix = "lottery: serving ";
  // With any other first line `base_` stays empty and `port_` 0, but `pid_` is set, so the
  // destructor still stops the child.
  if (line.rfind(prefix, 0) != 0) return;
  base_ = line.substr(prefix.size());
  if (!base_.empty() && base_.back() == '/') base_.pop_back();
  port_ = std::stoi(base_.substr(base_.rfind(':') + 1));
}

ServeProcess::~ServeProcess() { Stop(SIGTERM, 10'000); }

std::optional<int> ServeProcess::Stop(int sig, int limit_ms) {
  if (pid_ <= 0) return std::nullopt;
  ::kill(pid_, sig);
  int status = 0;
  pid_t done = 0;
  // WNOHANG makes waitpid return 0 while the child runs. Only the 5 ms sleeps are counted, so the
  // real wait can run somewhat over `limit_ms`.
  for (int waited = 0; (done = ::waitpid(pid_, &status, WNOHANG)) == 0 && waited < limit_ms; waited += 5)
    ::usleep(5'000);
  const bool ended = done == pid_;
  if (!ended) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }
  // The child is reaped and its pid may be reused, so a later Stop, the destructor's included,
  // must find nothing to signal.
  pid_ = -1;
  if (!ended) return std::nullopt;
  // A program ended by SIGTERM (15) without handling it gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<int> ChildrenOf(int pid) {
  std::vector<int> found;
  for (const ProcessEntry& p : Processes())
    if (p.ppid == pid) found.push_back(p.pid);
  return found;
}

bool GoneWithin(int pid, int limit_ms) {
  for (int waited = 0;; waited += 10) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // The name in parentheses may itself hold spaces or parentheses, so the last ')' is the one
    // that ends it; the state letter is two places on. In "12 (a) b) Z 1" that is the Z.
    const std::size_t close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') return true;
    // Checked after the look at /proc, so a limit of 0 still looks once.
    if (waited >= limit_ms) return false;
    ::usleep(10'000);
  }
}

bool RaiseFileLimit(unsigned long need, std::string& why) {
  rlimit lim{};
  ::getrlimit(RLIMIT_NOFILE, &lim);
  if (lim.rlim_cur != RLIM_INFINITY && lim.rlim_cur >= need) return true;
  if (lim.rlim_max != RLIM_INFINITY && lim.rlim_max < need) {
    why = "this test needs " + std::to_string(need) + " open files and the hard limit here is " +
          std::to_string(lim.rlim_max) + " (raise it with ulimit -Hn as root)";
    return false;
  }
  // Only the soft limit changes; the hard one goes back as it was read, which needs no privilege.
  lim.rlim_cur = need;
  if (::setrlimit(RLIMIT_NOFILE, &lim) != 0) {
    why = std::string("cannot raise the open-file limit: ") + std::strerror(errno);
    return false;
  }
  return true;
}

int CountRequests(const LoopbackSite& site, const std::string& prefix) {
  int n = 0;
  // Searching backwards from position 0 can match only at the start, so this adds 1 for a request
  // that begins with `prefix`.
  for (const auto& r : site.requests()) n += r.rfind(prefix, 0) == 0;
  return n;
}

namespace {

std::unique_ptr<BrowserTab>& TheCasesTab() {
  static std::unique_ptr<BrowserTab> tab;
  return tab;
}

// Closes the tab after each test, so the next one cannot see its page or profile; for a test that
// opened none, the reset does nothing.
class CloseTheCasesTab : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override { TheCasesTab().reset(); }
};
// Initialised before main runs, which registers the listener in time for the first test.
// GoogleTest takes ownership of it.
[[maybe_unused]] const bool kCloseTheCasesTab =
    (testing::UnitTest::GetInstance()->listeners().Append(new CloseTheCasesTab), true);

}  // namespace

BrowserTab* CaseTab(int width, int height, std::string& why) {
  auto& tab = TheCasesTab();
  // A failed Open leaves the pointer null, so the next call tries again.
  if (!tab) {
    tab = BrowserTab::Open(width, height, why);
    return tab.get();
  }
  if (!tab->SetViewport(width, height)) {
    why = tab->error();
    return nullptr;
  }
  return tab.get();
}

std::string DumpDom(const std::string& url, const std::string& until, int limit_ms) {
  std::string why;
  BrowserTab* tab = CaseTab(390, 844, why);
  if (!tab) {
    ADD_FAILURE() << "browser: " << why;
    return "";
  }
  // A failed load skips the wait, so the two together report one failure at most; an empty `until`
  // means no wait at all.
  if (!tab->Load(url) || (!until.empty() && !tab->WaitUntil(until, limit_ms)))
    ADD_FAILURE() << "browser: " << tab->error();  // what the page shows is still read
  const auto dom = tab->Dom();
  if (!dom) ADD_FAILURE() << "browser: " << tab->error();
  return dom.value_or("");
}

bool Screenshot(const std::string& url, const std::string& png_path, int width, int height) {
  std::string why;
  BrowserTab* tab = CaseTab(width, height, why);
  if (!tab) {
    ADD_FAILURE() << "browser: " << why;
    return false;
  }
  // No picture is taken after a failed load.
  if (!tab->Load(url) || !tab->Screenshot(png_path)) {
    ADD_FAILURE() << "browser: " << tab->error();
    return false;
  }
  return true;
}

}  // namespace testing_support
