// The prefs loader on arbitrary file contents, then one set and a re-read.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/log.h"
#include "engine/prefs.h"
#include "fuzz/support/fuzz_target.h"

LOTTERY_FUZZ_TARGET(prefs) {
  static const std::string path = "/tmp/lottery-fuzz-prefs-" + std::to_string(::getpid()) + ".json";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  {
    engine::Prefs prefs(path);
    (void)prefs.GetInt("FirstOpen");
    prefs.SetInt("FirstOpen", prefs.GetInt("FirstOpen") + 1);
  }
  engine::Prefs reread(path);
  if (!reread.Has("FirstOpen")) __builtin_trap();
  engine::Diagnostics().Clear();
  return 0;
}
