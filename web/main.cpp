// lottery-web: the web server behind `lottery --serve`, a program of its own
// so that `lottery` does not load the HTTP server's libraries on every start.
// `lottery --serve` starts it with:
//   --host H --port P --cache-seconds N --lottery PATH --run-limit S
//   (--archive FILE | --no-archive) [--sample] -- FLAGS...
// where PATH runs a screen, FILE is the archive the history and statistics
// pages read (without either, the default archive), --sample says that the
// sites are the bundled sample's (the menu then says so) and FLAGS are the
// sites and settings for a screen's run. LOTTERY_WEB_HEAD_MS, when set, is the
// time a request's head may take in milliseconds (10000 by default).
// Prints "lottery: serving http://H:P/" on stdout once it listens; stops on
// SIGINT, SIGTERM or SIGHUP (ending the runs in flight, exit status 128 +
// the signal), and when the program that started it ends.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "app/child_run.h"
#include "archive/archive.h"
#include "web/site.h"

namespace {

bool Number(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end && *end == '\0' && end != text;
}

}  // namespace

int main(int argc, char** argv) {
  const pid_t parent = ::getppid();
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) return 0;  // it ended before the line above

  web::SiteOptions o;
  o.archive = archive::DefaultPath();
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      o.screen_flags.assign(argv + i + 1, argv + argc);
      break;
    }
    if (arg == "--no-archive") {
      o.archive.reset();
      continue;
    }
    if (arg == "--sample") {
      o.sample = true;
      continue;
    }
    double number = 0;
    if (i + 1 >= argc) {
      std::cerr << "lottery-web: " << arg << " needs a value\n";
      return 2;
    }
    const char* value = argv[++i];
    if (arg == "--host") {
      o.host = value;
    } else if (arg == "--lottery") {
      o.lottery = value;
    } else if (arg == "--archive" && *value) {
      o.archive = value;
    } else if ((arg == "--port" || arg == "--cache-seconds" || arg == "--run-limit") && Number(value, number) &&
               number >= 0) {
      if (arg == "--port") o.port = static_cast<int>(number);
      if (arg == "--cache-seconds") o.cache_seconds = static_cast<int>(number);
      if (arg == "--run-limit") o.run_limit_s = number;
    } else {
      std::cerr << "lottery-web: bad argument " << arg << " " << value << "\n";
      return 2;
    }
  }
  if (const char* ms = std::getenv("LOTTERY_WEB_HEAD_MS"); ms && *ms) {
    double number = 0;
    if (!Number(ms, number) || number < 1 || number > 3'600'000) {
      std::cerr << "lottery-web: LOTTERY_WEB_HEAD_MS must be a number of milliseconds from 1 to 3600000, not \"" << ms
                << "\"\n";
      return 2;
    }
    o.head_time = std::chrono::milliseconds(static_cast<long>(number));
  }
  if (o.lottery.empty()) {
    std::cerr << "lottery-web: --lottery PATH is needed\n";
    return 2;
  }

  // A socket for each open connection.
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }

  // A client or a pipe that went away is an error where it is written, not
  // the end of the server (run children get the default back).
  ::signal(SIGPIPE, SIG_IGN);
  // Signals are taken by one thread, which stops the server.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  web::Site site(o);
  std::string error;
  if (!site.Bind(error)) {
    std::cerr << "lottery: " << error << "\n";
    return 1;
  }
  const bool v6 = o.host.find(':') != std::string::npos;
  std::cout << "lottery: serving http://" << (v6 ? "[" + o.host + "]" : o.host) << ":" << site.port() << "/"
            << std::endl;
  int caught = 0;
  std::thread waiter([&] {
    int sig = 0;
    sigwait(&stop, &sig);
    caught = sig;
    // The runs in flight end with their children, the server with them.
    app::StopAllChildren();
    site.Stop();
  });
  site.Serve();
  // Serve() also ends when listening fails; the waiter must not outlive main.
  ::kill(::getpid(), SIGTERM);
  waiter.join();
  return 128 + (caught ? caught : SIGTERM);
}
