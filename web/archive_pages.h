#pragma once
// The archive's pages of a game: /<Screen>/history?from=&to=&page= (the kept
// draws, newest first, a page of 50 at a time, the Double Play draws apart)
// and /<Screen>/stats?from=&to= (how often each number came up, as a bar
// chart in SVG drawn on the server: one row a number, no script, colours from
// the page's own text colour so it reads in dark mode, scaled to the
// screen's width). Both read the archive file themselves, on the thread
// that calls them, and close it before they return.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace web {

enum class ArchiveView { History, Stats };

struct ArchivePageAnswer {
  int status = 200;
  std::string html;
};

// What a page of the archive is asked for, as its query reads once checked:
// the range's dates ("" for no bound) and the page (0 the newest).
struct ArchiveQuery {
  ArchiveView view = ArchiveView::History;
  std::string screen;
  std::string from, to;
  std::size_t page = 0;
};

// The query's range as a page takes it: nullopt when `from` and `to` are
// each empty or a date and in order, else why not, in the command line's
// words ("--from needs a date as YYYY-MM-DD, not \"x\"", "--from A is after
// --to B"). An absent value is an empty one.
std::optional<std::string> RangeFault(std::string_view from, std::string_view to);

// The page number of a query's `page` (1 the first): 0 for anything that is
// not a whole number of 1 or more.
std::size_t PageIndex(const std::optional<std::string>& page);

// The page of `q.screen` read from the archive at `archive` (nullopt: the
// server keeps none, a 404). A page past the last is the last; `pages` is
// set to how many there are (history only).
ArchivePageAnswer ArchivePage(const std::optional<std::string>& archive, const ArchiveQuery& q,
                              std::size_t* pages = nullptr);

// The page that refuses a query: `reason` (from RangeFault) under the range's
// form, status 400.
ArchivePageAnswer RefusedArchivePage(ArchiveView view, const std::string& screen, const std::string& reason);

}  // namespace web
