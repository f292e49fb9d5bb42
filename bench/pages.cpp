/*
 * Builds the input texts for parse timings from files under the source tree. SamplePage reads one
 * whole; Padded then grows a page, or SearchAnswer sets its number of result rows, each returning
 * a new string so that one sample serves several sizes. A missing file, anchor or row throws,
 * which keeps a benchmark from timing an input it didn't ask for.
 */
#include "bench/pages.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace bench {
namespace {

// Site furniture of the kind a game page carries around its results: news
// teasers, promotions and links, ~1 KB a block.
constexpr std::string_view kFiller =
    "<div class=\"newsTeaser\">\n"
    "  <a class=\"teaserLink\" href=\"/news/2026/winners-claim-prizes-across-the-state\">\n"
    "    <img src=\"/images/news/teaser-claims.jpg\" alt=\"Winners at the district office\" "
    "width=\"320\" height=\"180\">\n"
    "    <h3 class=\"teaserHeading\">Winners claim prizes across the state</h3>\n"
    "  </a>\n"
    "  <span class=\"teaserDate\">December 12, 2026</span>\n"
    "  <div class=\"teaserText\">Players from Pensacola to Key West stopped by district "
    "offices this week to claim prizes from recent drawings and scratch-off games. "
    "Prizes of up to $599 can be claimed at any retailer.</div>\n"
    "</div>\n"
    "<aside class=\"promoTile\" data-slot=\"sidebar\">\n"
    "  <a href=\"/promotions/holiday-second-chance\"><strong>Holiday Second Chance</strong>"
    "</a>\n"
    "  <ul class=\"promoLinks\">\n"
    "    <li><a href=\"/retailers/find\">Find a retailer</a></li>\n"
    "    <li><a href=\"/how-to-claim\">How to claim</a></li>\n"
    "    <li><a href=\"/responsible-gaming\">Play responsibly</a></li>\n"
    "  </ul>\n"
    "</aside>\n";

// Padded looks for each of these in the filler on every call, case-sensitively; a marker that a
// parser newly searches for belongs here too.
constexpr std::string_view kMarkers[] = {
    "title",   "column",          "rollover",          "regWeight",    "gameJackpot", "gamePageBalls",
    "EZmatch", "Winning Numbers", "multiplier",        "Next Jackpot", "Top Prize",   "<p>",
    "<td>",    "<tbody>",         "Number of Winners", "paddingTop3",  "submitForm",  "fantasy5"};

}  // namespace

std::string SamplePage(const std::string& relative_path) {
  const std::string path = std::string(LOTTERY_SOURCE_DIR) + "/data/sample-site/" + relative_path;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Padded(const std::string& page, std::size_t bytes, std::string_view anchor) {
  for (std::string_view m : kMarkers)
    if (kFiller.find(m) != std::string_view::npos)
      throw std::logic_error("the filler holds the marker " + std::string(m));
  std::vector<std::size_t> places;
  for (std::size_t at = page.find(anchor); at != std::string::npos; at = page.find(anchor, at + 1))
    places.push_back(at);
  if (places.empty()) throw std::logic_error("no " + std::string(anchor) + " in the page");
  // Compared first because the sizes are unsigned: a page already past `bytes` gets share 0 and
  // comes back unchanged. Otherwise, growing 22400 bytes to 102400 over 4 anchors gives 80000 / 4
  // = 20000 a place, filled with whole filler blocks, so the result can fall somewhat short.
  const std::size_t share = bytes > page.size() ? (bytes - page.size()) / places.size() : 0;
  std::string block;
  while (block.size() + kFiller.size() <= share) block += kFiller;
  std::string out;
  out.reserve(page.size() + block.size() * places.size());
  std::size_t from = 0;
  for (std::size_t at : places) {
    out.append(page, from, at - from).append(block);
    from = at;
  }
  return out.append(page, from);
}

std::string SearchAnswer(const std::string& sample, int rows) {
  const std::size_t body = sample.find("<tbody>");
  const std::size_t first = sample.find("<tr>", body);
  // The 5 is the length of "</tr>". Without such a tag npos + 5 wraps to 4, which lies before any
  // row after "<tbody>", so the check below catches that too.
  const std::size_t end = sample.rfind("</tr>", sample.find("</tbody>")) + 5;
  if (body == std::string::npos || first == std::string::npos || end < first)
    throw std::logic_error("no result rows in the sample answer");
  std::vector<std::string_view> sample_rows;
  const std::string_view all(sample.data() + first, end - first);
  // A slice runs up to the next "<tr>", searched for 4 characters on to get past its own tag; text
  // between rows stays with the row before.
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t next = all.find("<tr>", at + 4);
    sample_rows.push_back(all.substr(at, (next == std::string_view::npos ? all.size() : next) - at));
    at = next == std::string_view::npos ? all.size() : next;
  }
  std::string out(sample, 0, first);
  // The sample's rows are used in turn: with 10 of them, r = 12 takes the third again.
  for (int r = 0; r < rows; ++r) out += sample_rows[static_cast<std::size_t>(r) % sample_rows.size()];
  return out.append(sample, end);
}

}  // namespace bench
