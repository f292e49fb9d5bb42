#include "web/pages.h"

#include <vector>

#include "app/navigation.h"
#include "results/display.h"
#include "results/games.h"
#include "results/sources.h"
#include "sample/sample_day.h"

namespace web {
namespace {

using results::Draw;
using results::Model;

std::string Head(std::string_view title, std::string_view extra = "") {
  std::string h =
      "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"color-scheme\" content=\"light dark\">\n<title>";
  h += EscapeHtml(title);
  h += "</title>\n<link rel=\"stylesheet\" href=\"/assets/style.css\">\n"
       "<script src=\"/assets/app.js\" defer></script>\n";
  h += extra;
  h += "</head>\n";
  return h;
}

// The page's foot: `more` (links, where the draws came from), then the line
// every page carries about how far the results can be trusted.
std::string Foot(const std::string& more = "") {
  std::string h = "<footer>";
  if (!more.empty()) h += "<p>" + more + "</p>";
  return h +
         "<p class=\"caveat\">Results may be late or wrong: the lottery's official results decide.</p>"
         "</footer>\n</main>\n</body>\n</html>\n";
}

bool IsPick(const Model& m) { return results::ViewOf(m) == results::Kind::Daily; }

// A text whose words each stay whole: a level such as "3-of-6 + 3-of-6"
// breaks only between its words, never at a hyphen inside one.
std::string Words(const std::string& text) {
  std::string h;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t to = std::min(text.find(' ', from), text.size());
    if (to > from) {
      if (!h.empty()) h += " ";
      h += "<span class=\"w\">" + EscapeHtml(text.substr(from, to - from)) + "</span>";
    }
    from = to + 1;
  }
  return h;
}

// The time of day of a draw as a chip; "" where the source does not say.
std::string TimeChip(const Draw& d) {
  const std::string t = results::TimeName(d);
  if (t.empty()) return "";
  // Classed by the draw's own time of day (midday, evening; morning ... night).
  return "<span class=\"time " + EscapeHtml(*d.time) + "\">" + EscapeHtml(t) + "</span>";
}

// The numbers as balls, the extra ball marked with its name.
std::string Balls(const Draw& d, bool small) {
  std::string h = small ? "<ul class=\"balls small\">" : "<ul class=\"balls\">";
  for (const auto& n : d.numbers) h += "<li class=\"ball\">" + EscapeHtml(n) + "</li>";
  if (d.bonus)
    h += "<li class=\"ball extra\" title=\"" + EscapeHtml(d.bonus->name) + "\"><span class=\"name\">" +
         EscapeHtml(d.bonus->name) + "</span> " + EscapeHtml(d.bonus->value) + "</li>";
  if (d.multiplier)
    h += "<li class=\"multiplier\">" + EscapeHtml(d.multiplier->name) + " " + EscapeHtml(d.multiplier->value) + "</li>";
  h += "</ul>";
  return h;
}

std::string DateLine(const Draw& d, bool timed) {
  std::string h = "<p class=\"date\">";
  if (const std::string chip = timed ? TimeChip(d) : ""; !chip.empty()) h += chip + " ";
  const std::string shown = results::ShowDate(d);
  if (d.date_iso) h += "<time datetime=\"" + EscapeHtml(*d.date_iso) + "\">" + EscapeHtml(shown) + "</time>";
  else h += EscapeHtml(shown);
  return h + "</p>";
}

// Lotto's XTRA winners and prizes go under the plain ones, in their own
// colour, so the table fits a phone.
std::string Cell(const std::optional<std::string>& s, const std::optional<std::string>& xtra, bool with_xtra) {
  std::string h = "<td>" + (s ? EscapeHtml(*s) : std::string("&ndash;"));
  if (with_xtra) h += "<span class=\"xtra\">XTRA " + (xtra ? EscapeHtml(*xtra) : std::string("&ndash;")) + "</span>";
  return h + "</td>";
}

std::string Prizes(const Draw& d) {
  if (d.prizes.empty()) return "";
  bool xtra = false;
  for (const auto& p : d.prizes) xtra = xtra || p.xtra_winners || p.xtra_prize;
  std::string h =
      "<table class=\"prizes\">\n<thead><tr><th>Match</th><th>Winners</th>"
      "<th>Prize</th></tr></thead>\n<tbody>\n";
  for (const auto& p : d.prizes) {
    const std::string by = results::ByMultiplier(p);
    h += std::string(by.empty() ? "<tr>" : "<tr class=\"split\">") + "<td>" +
         (p.level ? Words(*p.level) : std::string("&ndash;")) + "</td>" + Cell(p.winners, p.xtra_winners, xtra) +
         Cell(p.prize, p.xtra_prize, xtra) + "</tr>\n";
    // The level's winners by the multiplier on their tickets, under its row.
    if (!by.empty()) h += "<tr class=\"by\"><td colspan=\"3\">by multiplier: " + EscapeHtml(by) + "</td></tr>\n";
  }
  return h + "</tbody></table>\n";
}

std::string Figure(std::string_view name, const std::string& value, std::string_view cls = "") {
  std::string h = "<div class=\"figure";
  if (!cls.empty()) h += " " + std::string(cls);
  h += "\"><span>" + std::string(name) + "</span><strong>" + EscapeHtml(value) + "</strong></div>";
  return h;
}

std::string Figures(const Model& m) {
  std::string h;
  if (m.jackpot) h += Figure("Jackpot", *m.jackpot, "jackpot");
  if (m.next_draw) {
    if (m.next_draw->jackpot) h += Figure("Next jackpot", *m.next_draw->jackpot);
    if (m.next_draw->date) h += Figure("Next draw", results::ShowDate(*m.next_draw->date, m.next_draw->date_iso));
  }
  if (h.empty() && !m.rollover) return "";
  h = "<div class=\"figures\">" + h + "</div>\n";
  if (m.rollover) h += "<p class=\"rollover\">" + EscapeHtml(*m.rollover) + "</p>\n";
  return h;
}

std::string Latest(const Model& m) {
  if (m.latest.empty()) return "";
  std::string h;
  if (IsPick(m)) {
    h += "<section class=\"card latest\">\n<h2>Latest draws</h2>\n<div class=\"draws\">\n";
    for (const auto& d : m.latest) {
      h += "<div class=\"draw\">" + DateLine(d, results::NamesTimes(m)) + Balls(d, false);
      if (!d.prizes.empty()) {
        const auto& p = d.prizes.front();
        h += "<p class=\"payout\">";
        if (p.prize) h += "<strong>" + EscapeHtml(*p.prize) + "</strong>";
        if (p.winners) h += " <span>" + EscapeHtml(results::WinnersText(*p.winners)) + "</span>";
        h += "</p>";
      }
      h += "</div>\n";
    }
    h += "</div>\n" + Figures(m) + "</section>\n";
    return h;
  }
  for (const auto& d : m.latest) {
    h += "<section class=\"card latest\">\n<h2>Latest draw</h2>\n" + DateLine(d, results::NamesTimes(m)) +
         Balls(d, false) + "\n" + Figures(m);
    if (!d.prizes.empty()) h += "<h3>Prizes</h3>\n" + Prizes(d);
    h += "</section>\n";
  }
  return h;
}

std::string EzMatch(const Model& m) {
  if (!m.ezmatch) return "";
  const auto& e = *m.ezmatch;
  std::string h = "<section class=\"card\">\n<h2>EZmatch</h2>\n<p class=\"date\">" +
                  EscapeHtml(results::ShowDate(e.date, e.date_iso)) + "</p>\n<div class=\"figures\">";
  if (e.prize) h += Figure("Prize", *e.prize);
  if (e.winners) h += Figure(*e.winners == "1" ? "Winner" : "Winners", *e.winners);
  return h + "</div>\n</section>\n";
}

// A date cell that wraps after the weekday, never inside the date; a draw's
// time of day as a chip below where the source gives one.
std::string DayCell(const std::string& shown, const std::string& chip = "") {
  const std::size_t comma = shown.find(", ");
  std::string h = "<td class=\"day\">";
  if (comma == std::string::npos || comma > 3) h += EscapeHtml(shown);
  else h += EscapeHtml(shown.substr(0, comma + 1)) + " <span>" + EscapeHtml(shown.substr(comma + 2)) + "</span>";
  if (!chip.empty()) h += " " + chip;
  return h + "</td>";
}

std::string Past(const Model& m) {
  if (m.past.empty()) return "";
  std::string h = std::string("<section class=\"card past") + (IsPick(m) ? " daily" : "") +
                  "\">\n<h2>Past draws</h2>\n<div class=\"scroll\"><table>\n";
  if (IsPick(m)) {
    // One row a day: the midday draw, then the evening draw.
    const auto times = results::DayTimes(m);
    h += "<thead><tr><th>Date</th>";
    for (const std::string_view t : times) {
      results::Draw named;
      named.time = std::string(t);
      h += "<th>" + results::TimeName(named) + "</th>";
    }
    h += "</tr></thead>\n<tbody>\n";
    struct Day {
      std::string date;
      std::vector<std::string> cells;
    };
    std::vector<Day> days;
    for (const auto& d : m.past) {
      const std::string date = results::ShowDate(d);
      if (days.empty() || days.back().date != date) days.push_back({date, std::vector<std::string>(times.size())});
      days.back().cells[results::DayColumn(m, d)] = Balls(d, true);
    }
    for (const auto& day : days) {
      h += "<tr>" + DayCell(day.date);
      for (const std::string& cell : day.cells) h += "<td>" + cell + "</td>";
      h += "</tr>\n";
    }
  } else {
    h += "<thead><tr><th>Date</th><th>Numbers</th></tr></thead>\n<tbody>\n";
    for (const auto& d : m.past)
      h += "<tr>" + DayCell(results::ShowDate(d), results::NamesTimes(m) ? TimeChip(d) : "") + "<td>" + Balls(d, true) +
           "</td></tr>\n";
  }
  return h + "</tbody></table></div>\n</section>\n";
}

std::string Header(std::string_view title, bool back, std::string_view body_attributes = "") {
  std::string h = "<body" + std::string(body_attributes) + ">\n<header class=\"bar\">";
  if (back) h += "<a class=\"back\" href=\"/\" aria-label=\"All games\">&#8249; Games</a>";
  return h + "<h1>" + EscapeHtml(title) + "</h1></header>\n<main>\n";
}

}  // namespace

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string ApiJson(const Model& model) {
  const std::string raw = results::ModelJson(model, -1);
  std::string out;
  out.reserve(raw.size() + 16);
  for (const char c : raw) {
    // Only ever inside strings: the structure of JSON has none of these.
    if (c == '<') out += "\\u003c";
    else if (c == '>') out += "\\u003e";
    else if (c == '&') out += "\\u0026";
    else out += c;
  }
  return out + "\n";
}

std::string MenuNote(const Model& m) {
  if (m.status != results::Status::Ok || m.latest.empty()) return "";
  const Draw& d = m.latest.front();
  std::string h = "<span class=\"when\">" + EscapeHtml(results::ShowDate(d)) + "</span>";
  const std::optional<std::string>& next = m.next_draw && m.next_draw->jackpot ? m.next_draw->jackpot : m.jackpot;
  if (next) h += " <span class=\"next\">Next jackpot " + EscapeHtml(*next) + "</span>";
  return h;
}

std::string MenuPage(const std::map<std::string, std::string>& notes, bool sample) {
  std::string h = Head("Lottery results") + Header("Lottery results", false);
  if (sample) h += "<p class=\"note sample\">" + EscapeHtml(sample_server::kSampleNotice) + "</p>\n";
  h += "<nav class=\"card menu\" aria-label=\"Games\">\n<h2>Choose a game</h2>\n<ul>\n";
  const auto entry = [&](const results::Game& e) {
    h += std::string(e.on_main_menu ? "<li>" : "<li class=\"other\">") + "<a href=\"/" + EscapeHtml(e.screen) + "\">" +
         EscapeHtml(e.caption) + "</a>";
    if (const auto it = notes.find(std::string(e.screen)); it != notes.end() && !it->second.empty())
      h += "<p class=\"latest\">" + it->second + "</p>";
    h += "</li>\n";
  };
  for (const auto& e : results::MainMenuGames()) entry(e);
  h += "</ul>\n</nav>\n";
  // The other states' own games, under each state.
  h += "<nav class=\"card menu\" aria-label=\"Other states\">\n<h2>Other states</h2>\n";
  std::string_view state;
  for (const auto& e : results::OtherStatesGames()) {
    if (e.state != state) {
      if (!state.empty()) h += "</ul>\n";
      state = e.state;
      h += std::string("<h3>") +
           (state == "NY"   ? "New York"
            : state == "TX" ? "Texas"
                            : EscapeHtml(state)) +
           "</h3>\n<ul>\n";
    }
    entry(e);
  }
  if (!state.empty()) h += "</ul>\n";
  h += "</nav>\n";
  return h + Foot();
}

std::string ScreenPage(const Model& m, std::uint64_t run, const Query* ticket, const std::string& saved) {
  const std::string self = "/" + EscapeHtml(m.screen);
  // While loading, the page asks again for its run, a ticket sent with it
  // still on.
  const std::string again = self + "?" + EscapeHtml(ticket ? TicketQueryString(*ticket) : "") +
                            "run=" + std::to_string(run);
  std::string extra;
  if (m.status == results::Status::Loading)
    extra = "<noscript><meta http-equiv=\"refresh\" content=\"2;url=" + again + "\"></noscript>\n";
  std::string h = Head(m.game + " \u00b7 Lottery results", extra);
  h += Header(m.game, true,
              " data-screen=\"" + EscapeHtml(m.screen) + "\" data-status=\"" + results::Name(m.status) +
                  "\" data-run=\"" + std::to_string(run) + "\"" +
                  (m.status == results::Status::Loading ? " data-again=\"" + again + "\"" : ""));
  if (m.status == results::Status::Loading) {
    h += "<section class=\"notice loading\" aria-live=\"polite\"><span class=\"spinner\" "
         "aria-hidden=\"true\"></span><p>Loading the latest results&hellip;</p>"
         "<p class=\"small\"><a href=\"" +
         again + "\">Check again</a></p></section>\n";
  } else if (m.status == results::Status::Failed) {
    h += "<section class=\"notice failed\" role=\"alert\"><h2>The results could not be read</h2>"
         "<p class=\"reason\">" +
         EscapeHtml(m.failure ? m.failure->reason : "the screen's run failed") + "</p><p><a class=\"button\" href=\"" +
         self + "\">Try again</a></p></section>\n";
  }
  if (m.note) h += "<p class=\"note\">" + EscapeHtml(*m.note) + "</p>\n";
  if (m.old) h += "<p class=\"note old\">" + EscapeHtml(*m.old) + "</p>\n";
  if (ticket && m.status != results::Status::Loading) h += TicketSection(m, *ticket);
  h += saved;
  h += Latest(m) + EzMatch(m) + Past(m);
  if (m.status == results::Status::Ok) h += TicketForm(m, ticket ? *ticket : Query{});
  std::string more;
  if (!m.latest.empty() || !m.past.empty()) more = EscapeHtml(results::FromLine(m)) + " &middot; ";
  // The game's archive: every draw kept, and how often each number came up.
  more += "<a href=\"" + self + "/history\">History</a> &middot; <a href=\"" + self +
          "/stats\">Statistics</a> &middot; ";
  more += "<a href=\"/api/results" + self + "\">These results as JSON</a>";
  return h + Foot(more);
}

std::string NotFoundPage() {
  return Head("Not found \u00b7 Lottery results") + Header("Not found", true) +
         "<section class=\"notice\"><p>There is no page here.</p><p><a class=\"button\" "
         "href=\"/\">All games</a></p></section>\n" +
         Foot();
}

std::string PageTop(std::string_view title, std::string_view heading) { return Head(title) + Header(heading, true); }

std::string PageFoot(const std::string& more) { return Foot(more); }

std::optional<std::string> FindGame(std::string_view name) {
  const results::Game* g = results::MatchGame(name);  // the launch screen and the menu are not pages
  return g ? std::optional<std::string>(g->screen) : std::nullopt;
}

}  // namespace web
