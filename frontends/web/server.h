#pragma once
// lottery --serve: the game screens as web pages.
#include <ostream>

#include "frontends/child_run.h"
#include "frontends/options.h"

namespace frontends::web {

int RunServe(const Options& options, const ChildSettings& settings, std::ostream& out,
             std::ostream& err);

}  // namespace frontends::web
