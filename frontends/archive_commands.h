#pragma once
// The archive's commands: --history and --stats print what the archive keeps
// of a game, --sync fills it from the data services.
#include <ostream>

#include "archive/archive.h"
#include "frontends/options.h"

namespace frontends {

// --history SCREEN [--from] [--to] [--json]: 0, or 1 when the archive cannot
// be read (its one line on stderr).
int RunHistory(const Options& o, archive::Session& archive, std::ostream& out);
// --stats SCREEN [--from] [--to] [--json], the same way.
int RunStats(const Options& o, archive::Session& archive, std::ostream& out);

}  // namespace frontends
