#pragma once
// The archive's commands: --history and --stats print what the archive keeps
// of a game, --sync fills it from the data services.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "cli/options.h"
#include "live/service.h"

namespace cli {

// --history SCREEN [--from] [--to] [--json]: 0, or 1 when the archive cannot
// be read (its one line on stderr).
int RunHistory(const ArchiveQuery& q, archive::Session& archive, std::ostream& out);
// --stats SCREEN [--from] [--to] [--json], the same way.
int RunStats(const ArchiveQuery& q, archive::Session& archive, std::ostream& out);

// --sync [SCREEN...] [--since DATE]: 0 when every page and window was read,
// 1 otherwise (the reasons on stderr); what was read is kept either way.
// Progress on stderr: one line updated in place on a terminal, plain lines
// otherwise.
int RunSync(const SyncRun& s, const Reading& reading, archive::Session& archive, const live::Bases& bases,
            std::ostream& out, std::ostream& err);

// A version of a kept draw as the rows write it, its source after it:
// "3 15 20 22 43 46  XTRA x3 (pages)".
std::string VersionRow(const results::Game& game, const archive::Version& v);

// After --check's table: the disputed draws the archive holds of the games
// checked (`screens`, every game when empty), one line each; nothing when
// there are none. Those `told` (in this check: a row of the table says so
// already) are left out.
void PrintDisputes(const std::vector<std::string>& screens, archive::Session& archive,
                   const std::function<bool(const archive::Kept&)>& told, std::ostream& out);

}  // namespace cli
