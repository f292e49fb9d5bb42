#include "tests/support/screen_run.h"

#include <algorithm>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/screens.h"
#include "engine/log.h"
#include "frontends/headless.h"
#include "retrieval/sites.h"

extern char** environ;

namespace testing_support {

ScreenRun RunScreen(const std::string& screen, const RunConfig& config) {
  engine::DebugLog().Clear();
  engine::Diagnostics().Clear();
  retrieval::Sites sites;
  if (!config.florida_base.empty()) sites.florida = config.florida_base;
  if (!config.illinois_base.empty()) sites.illinois = config.illinois_base;
  engine::EngineOptions options;
  options.http.total_timeout_ms = config.http_timeout_ms;
  options.http.connect_timeout_ms = std::min(options.http.connect_timeout_ms, config.http_timeout_ms);
  options.http.ca_file = config.ca_file;
  ScreenRun run;
  {
    engine::Engine e(options);
    app::RegisterScreens(e.screens(), sites);
    run.status = frontends::RunUntilIdle(e, screen, config.timeout_s);
    if (e.screen()) run.json = frontends::ScreenJson(*e.screen());
  }
  run.log = engine::DebugLog().Lines();
  run.diagnostics = engine::Diagnostics().Lines();
  return run;
}

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  char out_path[] = "/tmp/lottery-test-out-XXXXXX";
  char err_path[] = "/tmp/lottery-test-err-XXXXXX";
  const int out_fd = mkstemp(out_path);
  const int err_fd = mkstemp(err_path);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  std::vector<std::string> argv_s{LOTTERY_BINARY};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The given variables replace inherited ones of the same name.
  std::vector<std::string> env_s;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry = *e;
    const std::string_view name = entry.substr(0, entry.find('='));
    if (std::none_of(env.begin(), env.end(), [&](const std::string& v) {
          return std::string_view(v).substr(0, v.find('=')) == name;
        }))
      env_s.emplace_back(entry);
  }
  env_s.insert(env_s.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (auto& e : env_s) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  ProgramRun run;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  close(out_fd);
  close(err_fd);
  run.out = Slurp(out_path);
  run.err = Slurp(err_path);
  unlink(out_path);
  unlink(err_path);
  return run;
}

}  // namespace testing_support
