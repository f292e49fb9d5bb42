#include "web/archive_pages.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "archive/stats.h"
#include "frontends/child_run.h"
#include "web/pages.h"
#include "results/display.h"
#include "results/games.h"

namespace web {
namespace {

using Json = nlohmann::ordered_json;
constexpr std::size_t kPerPage = 50;

std::string Text(const Json& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

// A date of the query, kept only when it is one ("" otherwise).
std::string DateParam(const std::function<std::optional<std::string>(std::string_view)>& param, const char* name) {
  const auto v = param(name);
  return v && archive::IsIsoDate(*v) ? *v : "";
}

std::string Query(const std::string& from, const std::string& to, std::size_t page = 0) {
  std::string q;
  const auto add = [&](const std::string& k, const std::string& v) { q += (q.empty() ? "?" : "&") + k + "=" + v; };
  if (!from.empty()) add("from", from);
  if (!to.empty()) add("to", to);
  if (page > 0) add("page", std::to_string(page + 1));
  return q;
}

std::string RangeForm(const std::string& action, const std::string& from, const std::string& to) {
  return "<form class=\"card range\" method=\"get\" action=\"" + EscapeHtml(action) +
         "\"><label>From <input type=\"date\" name=\"from\" value=\"" + EscapeHtml(from) +
         "\"></label> <label>To <input type=\"date\" name=\"to\" value=\"" + EscapeHtml(to) +
         "\"></label> <button type=\"submit\">Show</button></form>\n";
}

std::string Numbers(const Json& numbers) {
  std::string s;
  if (!numbers.is_array()) return s;
  for (const auto& n : numbers)
    if (n.is_string()) s += (s.empty() ? "" : " ") + n.get<std::string>();
  return s;
}

std::string HistoryBody(const results::Game& game, const Json& j, const std::string& from, const std::string& to,
                        std::size_t page) {
  const Json& draws = j["draws"];
  const std::size_t pages = std::max<std::size_t>(1, (draws.size() + kPerPage - 1) / kPerPage);
  page = std::min(page, pages - 1);
  const std::string self = "/" + std::string(game.screen) + "/history";
  std::string h = RangeForm(self, from, to);
  h += "<section class=\"card past\">\n<h2>" + std::to_string(draws.size()) + (draws.size() == 1 ? " draw" : " draws") +
       " kept</h2>\n";
  if (draws.empty()) {
    h += "<p>None yet in this range: opening the game's page keeps its draws, and <code>lottery --sync</code> "
         "reads the services' whole history.</p>\n</section>\n";
    return h;
  }
  h += "<div class=\"scroll\"><table>\n<thead><tr><th>Date</th><th>Numbers</th></tr></thead>\n<tbody>\n";
  Json shown_page = Json::array();
  for (std::size_t i = page * kPerPage; i < draws.size() && i < (page + 1) * kPerPage; ++i) shown_page.push_back(draws[i]);
  const std::vector<results::Draw> shown_draws = results::DrawsFromJson(shown_page);
  for (std::size_t k = 0; k < shown_draws.size(); ++k) {
    const Json& d = shown_page[k];
    const results::Draw& shown = shown_draws[k];
    std::string when = results::ShowDate(shown);
    if (const std::string t = results::TimeName(shown); !t.empty()) when += " " + t;
    std::string cell = EscapeHtml(Numbers(d["numbers"]));
    if (const std::string x = results::Extras(shown); !x.empty()) cell += " &middot; " + EscapeHtml(x);
    if (Text(d, "variant") == results::kDoublePlay) cell += " <em>Double Play</em>";
    if (d.value("disputed", false)) {
      cell += " <strong>disputed</strong>";
      for (const auto& v : d["versions"])
        cell += "<br><small>" + EscapeHtml(Numbers(v["numbers"]) + " (" + Text(v, "source") + ")") + "</small>";
    }
    h += "<tr><td>" + EscapeHtml(when) + "</td><td>" + cell + "</td></tr>\n";
  }
  h += "</tbody></table></div>\n";
  if (pages > 1) {
    h += "<p class=\"pages\">";
    if (page > 0) h += "<a href=\"" + EscapeHtml(self + Query(from, to, page - 1)) + "\">&lsaquo; Newer</a> ";
    h += "Page " + std::to_string(page + 1) + " of " + std::to_string(pages);
    if (page + 1 < pages) h += " <a href=\"" + EscapeHtml(self + Query(from, to, page + 1)) + "\">Older &rsaquo;</a>";
    h += "</p>\n";
  }
  return h + "</section>\n";
}

// Bars of every number's count, labelled, in a viewBox that scales to the
// width it is given; the bars take the text colour (currentColor).
std::string Chart(const std::string& title, const Json& counts) {
  if (!counts.is_array() || counts.empty()) return "";
  int top = 1;
  for (const auto& c : counts) top = std::max(top, c.value("count", 0));
  const int n = static_cast<int>(counts.size());
  const int bar = 12, gap = 4, height = 120, label = 16;
  const int width = n * (bar + gap) + gap;
  std::string svg = "<svg class=\"chart\" role=\"img\" viewBox=\"0 0 " + std::to_string(width) + " " +
                    std::to_string(height + 2 * label) + "\" width=\"100%\" preserveAspectRatio=\"xMinYMin meet\">"
                    "<title>" + EscapeHtml(title) + "</title>";
  for (int i = 0; i < n; ++i) {
    const auto& c = counts[static_cast<std::size_t>(i)];
    const int count = c.value("count", 0);
    const int h = count * height / top;
    const int x = gap + i * (bar + gap);
    const std::string number = std::to_string(c.value("number", 0));
    svg += "<g><title>" + number + ": " + std::to_string(count) + (count == 1 ? " time" : " times") + "</title>";
    svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(label + height - h) + "\" width=\"" +
           std::to_string(bar) + "\" height=\"" + std::to_string(std::max(h, 1)) + "\" fill=\"currentColor\" opacity=\"0.75\"/>";
    svg += "<text x=\"" + std::to_string(x + bar / 2) + "\" y=\"" + std::to_string(2 * label + height - 3) +
           "\" font-size=\"8\" text-anchor=\"middle\" fill=\"currentColor\">" + number + "</text>";
    svg += "<text x=\"" + std::to_string(x + bar / 2) + "\" y=\"" + std::to_string(label + height - h - 3) +
           "\" font-size=\"7\" text-anchor=\"middle\" fill=\"currentColor\">" + std::to_string(count) + "</text></g>";
  }
  return "<section class=\"card stats\">\n<h2>" + EscapeHtml(title) + "</h2>\n<div class=\"scroll\">" + svg +
         "</svg></div>\n</section>\n";
}

std::string List(const Json& numbers) {
  std::string s;
  for (const auto& n : numbers) s += (s.empty() ? "" : ", ") + std::to_string(n.get<int>());
  return s;
}

std::string StatsBody(const results::Game& game, const Json& j, const std::string& from, const std::string& to) {
  std::string h = RangeForm("/" + std::string(game.screen) + "/stats", from, to);
  const int draws = j.value("draws", 0);
  h += "<p class=\"note\">" + EscapeHtml(archive::kNoPrediction) + "</p>\n";
  h += "<p>" + std::to_string(draws) + (draws == 1 ? " draw" : " draws") + " kept";
  if (j["from"].is_string() && j["to"].is_string())
    h += " from " + EscapeHtml(j["from"].get<std::string>()) + " to " + EscapeHtml(j["to"].get<std::string>());
  h += ".";
  if (draws > 0)
    h += " Most often: " + List(j["most_frequent"]) + "; least often: " + List(j["least_frequent"]) + ".";
  h += "</p>\n";
  h += Chart("How often each number came up", j["numbers"]);
  if (j["extra_name"].is_string()) h += Chart(j["extra_name"].get<std::string>(), j["extra"]);
  return h;
}

}  // namespace

ArchivePageAnswer ArchivePage(ArchiveView view, const std::string& lottery, const std::vector<std::string>& flags,
                              const std::string& screen,
                              const std::function<std::optional<std::string>(std::string_view)>& param) {
  const results::Game* game = results::FindGame(screen);
  const std::string title = std::string(game ? game->caption : screen) +
                            (view == ArchiveView::History ? " history" : " statistics");
  const auto page = [&](int status, const std::string& body) {
    const std::string back = "<a href=\"/" + EscapeHtml(screen) + "\">The latest draws</a> &middot; <a href=\"/" +
                             EscapeHtml(screen) + (view == ArchiveView::History ? "/stats\">Statistics" : "/history\">History") +
                             "</a>";
    return ArchivePageAnswer{status, PageTop(title + " \u00b7 Lottery results", title) + body + PageFoot(back)};
  };
  if (!game) return page(404, "<section class=\"notice\"><p>There is no such game.</p></section>\n");
  std::vector<std::string> args = {view == ArchiveView::History ? "--history" : "--stats", screen, "--json"};
  for (std::size_t i = 0; i < flags.size(); ++i) {
    if (flags[i] == "--no-archive")
      return page(404, "<section class=\"notice\"><p>This server keeps no archive of draws.</p></section>\n");
    if (flags[i] == "--archive" && i + 1 < flags.size()) args.insert(args.end(), {"--archive", flags[i + 1]});
  }
  const std::string from = DateParam(param, "from"), to = DateParam(param, "to");
  if (!from.empty()) args.insert(args.end(), {"--from", from});
  if (!to.empty() && (from.empty() || from <= to)) args.insert(args.end(), {"--to", to});
  const frontends::ChildResult run = frontends::RunChild(lottery, args, 20);
  const Json j = Json::parse(run.out, nullptr, false);
  if (run.status != 0 || !j.is_object() || !j.contains("draws"))
    return page(502, "<section class=\"notice failed\" role=\"alert\"><h2>The archive could not be read</h2><p class=\"reason\">" +
                         EscapeHtml(run.err.empty() ? "no answer" : run.err) + "</p></section>\n");
  std::size_t number = 0;
  if (const auto p = param("page")) number = static_cast<std::size_t>(std::max(1, std::atoi(p->c_str()))) - 1;
  return page(200, view == ArchiveView::History ? HistoryBody(*game, j, from, to, number) : StatsBody(*game, j, from, to));
}

}  // namespace web
