/*
 * Builds the history and statistics pages of one game from the archive file. ArchivePage looks up
 * the game, opens the archive for that one call, and either counts the numbers for StatsBody or
 * reads one page of draws into two Listed values for HistoryBody; Page then wraps the body in the
 * common frame with a status. RangeFault and PageIndex turn request values into usable ones
 * beforehand, and RefusedArchivePage answers a range that was turned down. The body helpers return
 * finished HTML, so outside text is escaped where it is put in.
 */
#include "web/archive_pages.h"

#include <algorithm>
#include <vector>

#include "archive/archive.h"
#include "archive/stats.h"
#include "results/display.h"
#include "results/games.h"
#include "web/pages.h"

namespace web {
namespace {

// Sets the page links, the read offset and the page count alike, for both lists.
constexpr std::size_t kPerPage = 50;

// `page` is an index from 0 while the address counts from 1: index 2 with no dates gives
// "?page=3". Index 0 is left out, so the first page has the plain address. The "&" is raw here;
// callers escape the whole link.
std::string Query(const std::string& from, const std::string& to, std::size_t page = 0) {
  std::string q;
  const auto add = [&](const std::string& k, const std::string& v) { q += (q.empty() ? "?" : "&") + k + "=" + v; };
  if (!from.empty()) add("from", from);
  if (!to.empty()) add("to", to);
  if (page > 0) add("page", std::to_string(page + 1));
  return q;
}

// Has no page field, so choosing a new range starts again at its first page.
std::string RangeForm(const std::string& action, const std::string& from, const std::string& to) {
  return "<form class=\"card range\" method=\"get\" action=\"" + EscapeHtml(action) +
         "\"><label>From <input type=\"date\" name=\"from\" value=\"" + EscapeHtml(from) +
         "\"></label> <label>To <input type=\"date\" name=\"to\" value=\"" + EscapeHtml(to) +
         "\"></label> <button type=\"submit\">Show</button></form>\n";
}

std::string Joined(const std::vector<std::string>& numbers) {
  std::string s;
  for (const auto& n : numbers) s += (s.empty() ? "" : " ") + n;
  return s;
}

// An unknown screen falls back to the name as given, which happens on the page that says there is
// no such game.
std::string Title(ArchiveView view, const std::string& screen) {
  const results::Game* game = results::FindGame(screen);
  return std::string(game ? game->caption : screen) + (view == ArchiveView::History ? " history" : " statistics");
}

// `body` goes in as it is and must already be HTML. The link at the foot leads to the other of the
// two views.
ArchivePageAnswer Page(ArchiveView view, const std::string& screen, int status, const std::string& body) {
  const std::string title = Title(view, screen);
  const std::string back = "<a href=\"/" + EscapeHtml(screen) + "\">The latest draws</a> &middot; <a href=\"/" +
                           EscapeHtml(screen) +
                           (view == ArchiveView::History ? "/stats\">Statistics" : "/history\">History") + "</a>";
  return ArchivePageAnswer{status, PageTop(title + " \u00b7 Lottery results", title) + body + PageFoot(back)};
}

// The draws of one list (the main draws or the Double Play draws): how many
// the range holds, and those of the page shown.
struct Listed {
  // Counts the whole range, so it can be above zero while `shown` is empty.
  std::size_t count = 0;
  std::vector<archive::Kept> shown;
};

// A disputed draw gets its chosen numbers first, then each version with its source on a line
// below.
std::string Rows(const std::vector<archive::Kept>& draws) {
  std::string h = "<div class=\"scroll\"><table>\n<thead><tr><th>Date</th><th>Numbers</th></tr></thead>\n<tbody>\n";
  for (const auto& k : draws) {
    std::string when = results::ShowDate(k.draw);
    if (const std::string t = results::TimeName(k.draw); !t.empty()) when += " " + t;
    std::string cell = EscapeHtml(Joined(k.draw.numbers));
    if (const std::string x = results::Extras(k.draw); !x.empty()) cell += " &middot; " + EscapeHtml(x);
    if (k.disputed) {
      cell += " <strong>disputed</strong>";
      for (const auto& v : k.versions)
        cell += "<br><small>" + EscapeHtml(Joined(v.numbers) + " (" + v.source + ")") + "</small>";
    }
    h += "<tr><td>" + EscapeHtml(when) + "</td><td>" + cell + "</td></tr>\n";
  }
  return h + "</tbody></table></div>\n";
}

std::string KeptCount(std::size_t n) { return std::to_string(n) + (n == 1 ? " draw" : " draws") + " kept"; }

std::string HistoryBody(const results::Game& game, const Listed& main, const Listed& double_play, const ArchiveQuery& q,
                        std::size_t pages) {
  const std::string self = "/" + std::string(game.screen) + "/history";
  std::string h = RangeForm(self, q.from, q.to);
  h += "<section class=\"card past\">\n<h2>" + KeptCount(main.count) + "</h2>\n";
  // The hint needs both lists empty. With Double Play draws alone, the first section says "0 draws
  // kept" and the second still follows.
  if (main.count == 0 && double_play.count == 0) {
    h += "<p>None yet in this range: opening the game's page keeps its draws, and <code>lottery --sync</code> "
         "reads the services' whole history.</p>\n</section>\n";
    return h;
  }
  // Both lists turn pages together, so the shorter one can run out: its count still shows, without
  // a table.
  if (!main.shown.empty()) h += Rows(main.shown);
  if (pages > 1) {
    h += "<p class=\"pages\">";
    // `q.page` is the page really shown, already brought into range by ArchivePage. At index 1 of
    // 3 pages this gives "Page 2 of 3", with a Newer link that has no page number and an Older
    // link to page=3.
    if (q.page > 0) h += "<a href=\"" + EscapeHtml(self + Query(q.from, q.to, q.page - 1)) + "\">&lsaquo; Newer</a> ";
    h += "Page " + std::to_string(q.page + 1) + " of " + std::to_string(pages);
    if (q.page + 1 < pages)
      h += " <a href=\"" + EscapeHtml(self + Query(q.from, q.to, q.page + 1)) + "\">Older &rsaquo;</a>";
    h += "</p>\n";
  }
  h += "</section>\n";
  if (double_play.count > 0) {
    h += "<section class=\"card past double-play\">\n<h2>" + EscapeHtml(std::string(game.caption)) +
         " Double Play: " + KeptCount(double_play.count) + "</h2>\n";
    if (!double_play.shown.empty()) h += Rows(double_play.shown);
    h += "</section>\n";
  }
  return h;
}

// Reads the main draws and the Double Play draws of the range, keeping those
// of page `page` of each.
void ReadHistory(archive::Archive& a, const results::Game& game, const archive::DateRange& range, std::size_t page,
                 Listed& main, Listed& double_play) {
  // Only the page shown is read, with the counts of the whole range.
  for (const auto& [list, variant] :
       {std::pair{&main, std::string_view()}, std::pair{&double_play, results::kDoublePlay}}) {
    // The same selection serves the count and the read, so the two agree on range and variant;
    // prizes are left out because the rows do not show them. An empty variant stands for the main
    // draws. Page index 2 asks for 50 draws after the first 100.
    archive::Selection which(game, range, archive::Prizes::None);
    which.variant = std::string(variant);
    list->count = static_cast<std::size_t>(a.Count(which));
    list->shown = a.ReadKept(which.Page(page * kPerPage, kPerPage));
  }
}

// Bars of every number's count, one row a number (its label, its bar, its
// count), in a viewBox that scales to the width it is given: a phone's
// width gives labels of about the text's size. The bars take the text
// colour (currentColor).
std::string Chart(const std::string& title, const std::vector<archive::NumberCount>& counts) {
  if (counts.empty()) return "";
  // Starts at 1 so that the division below holds when every count is 0.
  int top = 1;
  for (const auto& c : counts) top = std::max(top, c.count);
  const int row = 16, bar = 11, label = 26, room = 36, width = 320, font = 11;
  // What is left for the longest bar: 320 - 26 - 4 - 36 = 254 units.
  const int length = width - label - 4 - room;
  const int height = static_cast<int>(counts.size()) * row + 4;
  std::string svg = "<svg class=\"chart\" role=\"img\" viewBox=\"0 0 " + std::to_string(width) + " " +
                    std::to_string(height) +
                    "\" width=\"100%\" preserveAspectRatio=\"xMinYMin meet\">"
                    "<title>" +
                    EscapeHtml(title) + "</title>";
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const auto& c = counts[i];
    const int y = 2 + static_cast<int>(i) * row;
    // Multiplies before dividing, as whole numbers would otherwise drop to 0: a count of 10 with a
    // top of 20 gives 10 * 254 / 20 = 127.
    const int w = c.count * length / top;
    const std::string number = std::to_string(c.number), count = std::to_string(c.count);
    // Text is placed by its baseline, 4 units above the row's lower edge; the first row starts at
    // 2, so its baseline is 14.
    const std::string base = std::to_string(y + row - 4);
    svg += "<g><title>" + number + ": " + count + (c.count == 1 ? " time" : " times") + "</title>";
    svg += "<text x=\"" + std::to_string(label - 2) + "\" y=\"" + base + "\" font-size=\"" + std::to_string(font) +
           "\" text-anchor=\"end\" fill=\"currentColor\">" + number + "</text>";
    // At least 1 unit wide, so a number that never came up still has a visible mark. The bar is
    // centred in its row: (16 - 11) / 2 gives 2 units above it.
    svg += "<rect x=\"" + std::to_string(label + 2) + "\" y=\"" + std::to_string(y + (row - bar) / 2) + "\" width=\"" +
           std::to_string(std::max(w, 1)) + "\" height=\"" + std::to_string(bar) +
           "\" fill=\"currentColor\" opacity=\"0.75\"/>";
    // The count follows 4 units after its bar. Beside the longest bar it starts at 286, which
    // leaves 34 units for the digits.
    svg += "<text x=\"" + std::to_string(label + 2 + std::max(w, 1) + 4) + "\" y=\"" + base + "\" font-size=\"" +
           std::to_string(font) + "\" fill=\"currentColor\">" + count + "</text></g>";
  }
  return "<section class=\"card stats\">\n<h2>" + EscapeHtml(title) + "</h2>\n<div class=\"scroll\">" + svg +
         "</svg></div>\n</section>\n";
}

std::string List(const std::vector<int>& numbers) {
  std::string s;
  for (const int n : numbers) s += (s.empty() ? "" : ", ") + std::to_string(n);
  return s;
}

std::string StatsBody(const results::Game& game, const archive::Stats& s, const ArchiveQuery& q) {
  std::string h = RangeForm("/" + std::string(game.screen) + "/stats", q.from, q.to);
  h += "<p class=\"note\">" + EscapeHtml(archive::kNoPrediction) + "</p>\n";
  h += "<p>" + KeptCount(static_cast<std::size_t>(s.draws));
  if (s.from && s.to) h += " from " + EscapeHtml(*s.from) + " to " + EscapeHtml(*s.to);
  h += ".";
  // Skipped without draws, when no number can be called most or least frequent.
  if (s.draws > 0) h += " Most often: " + List(s.most) + "; least often: " + List(s.least) + ".";
  h += "</p>\n";
  h += Chart("How often each number came up", s.numbers);
  // Chart gives an empty string for no counts, so a chart without data leaves no empty card.
  if (game.extra) h += Chart(std::string(game.extra->name), s.extra);
  return h;
}

}  // namespace

// Checks the form of both dates before their order, because comparing them as text is right only
// for YYYY-MM-DD. An empty side is open, and equal dates pass as a range of one day.
std::optional<std::string> RangeFault(std::string_view from, std::string_view to) {
  for (const auto& [flag, value] : {std::pair{"--from", from}, {"--to", to}})
    if (!value.empty() && !archive::IsIsoDate(value))
      return std::string(flag) + " needs a date as YYYY-MM-DD, not \"" + std::string(value) + "\"";
  if (!from.empty() && !to.empty() && from > to)
    return "--from " + std::string(from) + " is after --to " + std::string(to);
  return std::nullopt;
}

// Turns the page number of an address into an index: "3" gives 2, and "0", "x" or nothing gives 0.
// The limit of 9 digits keeps stoul from throwing on overflow, even where unsigned long has 32
// bits.
std::size_t PageIndex(const std::optional<std::string>& page) {
  if (!page || page->empty() || page->size() > 9 || page->find_first_not_of("0123456789") != std::string::npos)
    return 0;
  const std::size_t n = std::stoul(*page);
  return n == 0 ? 0 : n - 1;
}

// The form comes back blank instead of repeating the refused dates; the reason, which may quote
// them, is escaped.
ArchivePageAnswer RefusedArchivePage(ArchiveView view, const std::string& screen, const std::string& reason) {
  const std::string action = "/" + screen + (view == ArchiveView::History ? "/history" : "/stats");
  return Page(view, screen, 400,
              RangeForm(action, "", "") + "<section class=\"notice failed\" role=\"alert\"><p class=\"reason\">" +
                  EscapeHtml(reason) + "</p></section>\n");
}

// The dates are passed on as given, so RangeFault belongs before this call. `pages_out` may be
// null and is set only when a history page was read; statistics and failures leave it alone. Only
// archive::Fault becomes a 502 page, other exceptions go through to the caller.
ArchivePageAnswer ArchivePage(const std::optional<std::string>& path, const ArchiveQuery& q, std::size_t* pages_out) {
  const results::Game* game = results::FindGame(q.screen);
  if (!game) return Page(q.view, q.screen, 404, "<section class=\"notice\"><p>There is no such game.</p></section>\n");
  if (!path)
    return Page(q.view, q.screen, 404,
                "<section class=\"notice\"><p>This server keeps no archive of draws.</p></section>\n");
  const archive::DateRange range{q.from, q.to};
  try {
    archive::Archive a(*path);
    if (q.view == ArchiveView::Stats)
      return Page(q.view, q.screen, 200, StatsBody(*game, archive::Count(a, *game, range), q));
    Listed main, double_play;
    ReadHistory(a, *game, range, q.page, main, double_play);
    // Rounds up: 50 draws make 1 page, 51 make 2, and none make 0, which the 1 in the max below
    // lifts to a single page. The longer list decides the count.
    const auto pages_of = [](std::size_t n) { return (n + kPerPage - 1) / kPerPage; };
    const std::size_t pages = std::max<std::size_t>({1, pages_of(main.count), pages_of(double_play.count)});
    ArchiveQuery shown = q;
    if (shown.page >= pages) {
      // Past the last page: the last one.
      shown.page = pages - 1;
      // The page count is known only after the first read, so a page too far costs a second one,
      // which overwrites both lists.
      ReadHistory(a, *game, range, shown.page, main, double_play);
    }
    if (pages_out) *pages_out = pages;
    return Page(q.view, q.screen, 200, HistoryBody(*game, main, double_play, shown, pages));
  } catch (const archive::Fault& f) {
    return Page(
        q.view, q.screen, 502,
        "<section class=\"notice failed\" role=\"alert\"><h2>The archive could not be read</h2><p class=\"reason\">" +
            EscapeHtml("lottery: archive " + *path + ": " + f.what()) + "</p></section>\n");
  }
}

}  // namespace web
