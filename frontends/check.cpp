/*
 * Reports on the error stream that --check is unavailable and returns kExitUsage.
 */
#include "frontends/check.h"

#include "frontends/headless.h"

namespace frontends {

int RunCheck(const Options&, const ChildSettings&, std::ostream&, std::ostream& err) {
  err << "lottery: --check is not available yet\n";
  return kExitUsage;
}

}  // namespace frontends
