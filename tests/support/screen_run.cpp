/*
 * Runs a screen inside the test's process, or the built program as a child process, and returns
 * the outcome as plain data. The in-process run clears and later reads logs that belong to the
 * whole process, so two such runs must not overlap.
 */
#include "tests/support/screen_run.h"

#include <algorithm>

#include "app/child_run.h"
#include "app/screens.h"
#include "cli/headless.h"
#include "engine/log.h"
#include "retrieval/sites.h"

namespace testing_support {

ScreenRun RunScreen(const std::string& screen, const RunConfig& config) {
  engine::DebugLog().Clear();
  engine::Diagnostics().Clear();
  retrieval::Sites sites;
  if (!config.florida_base.empty()) sites.florida = config.florida_base;
  if (!config.illinois_base.empty()) sites.illinois = config.illinois_base;
  engine::EngineOptions options;
  options.http.total_timeout_ms = config.http_timeout_ms;
  // A total limit of 500 ms also caps the connect wait at 500 ms, while a shorter default stays as
  // it is.
  options.http.connect_timeout_ms = std::min(options.http.connect_timeout_ms, config.http_timeout_ms);
  options.http.ca_file = config.ca_file;
  ScreenRun run;
  {
    // The inner scope destroys the engine before the logs are copied, so lines written during its
    // shutdown are included.
    engine::Engine e(options);
    app::RegisterScreens(e.screens(), sites);
    run.status = cli::RunUntilIdle(e, screen, config.timeout_s);
    // The screen belongs to the engine, so its state is taken while the engine lives; without a
    // screen, json stays null.
    if (e.screen()) run.json = nlohmann::ordered_json::parse(cli::ScreenJson(*e.screen()));
  }
  run.log = engine::DebugLog().Lines();
  run.diagnostics = engine::Diagnostics().Lines();
  return run;
}

ProgramRun RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  // Longer than any run a test makes, shorter than the test's own time-out:
  // a run that hangs fails its test with what it printed and why it ended.
  constexpr double kLimit = 90;
  const app::ChildResult child = app::RunChild(LOTTERY_BINARY, args, kLimit, env);
  ProgramRun run;
  run.status = child.status;
  run.out = child.out;
  run.err = child.err;
  if (child.killed)
    run.err += "\n[the test's runner killed the program after " + std::to_string(child.seconds) +
               " s: it did not end within " + std::to_string(static_cast<int>(kLimit)) + " s]\n";
  return run;
}

}  // namespace testing_support
