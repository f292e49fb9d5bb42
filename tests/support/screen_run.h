#pragma once
// Runs one screen in-process, the way the headless front end does: a fresh
// engine with every screen registered, the websites pointed at the given
// bases, frames until idle. Debug log and diagnostics are cleared first.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace testing_support {

struct RunConfig {
  std::string florida_base{};
  std::string illinois_base{};
  std::string ca_file{};
  double timeout_s = 20;
  long http_timeout_ms = 10'000;
};

struct ScreenRun {
  int status = -1;
  nlohmann::ordered_json json;  // the headless JSON of the screen at the end
  std::vector<std::string> log;
  std::vector<std::string> diagnostics;

  std::string Label(const std::string& field) const { return json["labels"][field]; }
  std::vector<std::string> Labels(const std::string& field) const {
    return json["labels"][field].get<std::vector<std::string>>();
  }
};

ScreenRun RunScreen(const std::string& screen, const RunConfig& config);

// Runs the real program with these arguments and environment entries
// ("NAME=VALUE", replacing an inherited NAME); stdin is /dev/null. A program
// still running after 90 s is killed, and `err` ends with a line saying so.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};
ProgramRun RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

}  // namespace testing_support
