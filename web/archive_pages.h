#pragma once
// The archive's pages of a game: /<Screen>/history?from=&to=&page= (the kept
// draws, newest first, a page of 50 at a time) and /<Screen>/stats?from=&to=
// (how often each number came up, as a bar chart in SVG drawn on the server:
// no script, colours from the page's own text colour so it reads in dark
// mode, scaled to the screen's width). Both read the archive through
// `lottery --history/--stats --json` (the server itself does not open it).
#include <string>
#include <string_view>
#include <functional>
#include <optional>
#include <vector>

namespace web {

enum class ArchiveView { History, Stats };

struct ArchivePageAnswer {
  int status = 200;
  std::string html;
};

// The page of `screen`; `param` reads the query. `lottery` is the program,
// `flags` the screen runs' flags (their --archive or --no-archive is used).
ArchivePageAnswer ArchivePage(ArchiveView view, const std::string& lottery, const std::vector<std::string>& flags,
                              const std::string& screen,
                              const std::function<std::optional<std::string>(std::string_view)>& param);

}  // namespace web
