/*
 * Stores a caught signal's number, then writes a byte to a pipe that a loop can poll; all of this
 * state is file-wide, so only one StopSignals may live at a time.
 */
#include "engine/signals.h"

#include <fcntl.h>
#include <unistd.h>

namespace engine {
namespace {

volatile std::sig_atomic_t g_caught = 0;
int g_pipe[2] = {-1, -1};
struct sigaction g_old[3];
constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};

void OnStop(int sig) {
  g_caught = sig;
  StopSignals::Poke();
}

}  // namespace

StopSignals::StopSignals() {
  g_caught = 0;
  // Non-blocking, so a full pipe cannot hang the handler and Drain() stops at an empty one.
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
  for (int i = 0; i < 3; ++i) {
    struct sigaction sa {};
    sa.sa_handler = OnStop;
    sigemptyset(&sa.sa_mask);
    sigaction(kSignals[i], &sa, &g_old[i]);
  }
}

StopSignals::~StopSignals() {
  // The old handlers go back first, while the pipe OnStop writes to is still open.
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &g_old[i], nullptr);
  for (int& fd : g_pipe)
    if (fd >= 0) ::close(fd), fd = -1;
}

int StopSignals::fd() const { return g_pipe[0]; }

int StopSignals::caught() const { return g_caught; }

void StopSignals::Drain() const {
  char drain[64];
  while (g_pipe[0] >= 0 && ::read(g_pipe[0], drain, sizeof drain) > 0) {
  }
}

void StopSignals::Poke() {
  if (g_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_pipe[1], &byte, 1);
  }
}

}  // namespace engine
