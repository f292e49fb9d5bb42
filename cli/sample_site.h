#pragma once
// The bundled sample site for --sample: runs lottery-sample-site (built beside
// this program, installed in PREFIX/libexec/lottery/) as a child process
// serving 127.0.0.1, and stops it when destroyed. The program itself stays free of the server's libraries.
#include <string>

#include "app/child_run.h"

namespace cli {

// A helper program of this one (lottery-sample-site, lottery-web): beside it
// (a build folder), else where an installed copy keeps it
// (PREFIX/libexec/lottery/ beside PREFIX/bin/).
std::string ServerProgram(const char* name);

class SampleSite {
 public:
  SampleSite() = default;
  ~SampleSite();
  SampleSite(const SampleSite&) = delete;
  SampleSite& operator=(const SampleSite&) = delete;

  // False (with `error` set) when the server could not be started.
  bool Start(std::string& error);
  const std::string& base() const { return base_; }

 private:
  app::Child child_;
  std::string base_;
};

}  // namespace cli
