#pragma once
// lottery --check: every game screen (or those named) at once, one row each.
#include <ostream>

#include "frontends/child_run.h"
#include "frontends/options.h"

namespace frontends {

int RunCheck(const Options& options, const ChildSettings& settings, std::ostream& out,
             std::ostream& err);

}  // namespace frontends
