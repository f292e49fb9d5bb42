/*
 * Answers `--serve` with one line on `err` and the usage exit code.
 */
#include "frontends/web/server.h"

#include "frontends/headless.h"

namespace frontends::web {

int RunServe(const Options&, const ChildSettings&, std::ostream&, std::ostream& err) {
  err << "lottery: --serve is not available yet\n";
  return kExitUsage;
}

}  // namespace frontends::web
