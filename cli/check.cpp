#include "cli/check.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>
#include <thread>

#include "app/games.h"
#include "app/road.h"
#include "cli/archive_commands.h"
#include "cli/headless.h"
#include "results/display.h"
#include "results/games.h"
#include "results/json_writer.h"
#include "results/model.h"
#include "results/sources.h"

namespace cli {
namespace {

std::string GameList() {
  std::string list;
  for (const auto& e : results::Games()) list += (list.empty() ? "" : ", ") + std::string(e.screen);
  return list;
}

// "host/path" of a URL, for telling whether a redirect led elsewhere.
std::string HostAndPath(std::string_view url) {
  if (const auto scheme = url.find("://"); scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
  url = url.substr(0, url.find_first_of("?#"));
  while (url.size() > 1 && url.back() == '/') url.remove_suffix(1);
  return std::string(url);
}

std::string Fixed(double seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", seconds);
  return buf;
}

// One road of a screen: what one source gave.
struct RoadLine {
  std::string status, seconds, source, reason;
  std::string diagnostics;  // the child's stderr
};

// A draw in the draw's shape without its prizes, and the source that read it.
struct SourcedDraw {
  results::Draw draw;
  std::string source;
};

void WriteSourced(results::JsonWriter& w, const SourcedDraw& d) {
  w.Object();
  results::WriteDrawFields(w, d.draw, results::PrizesAs::LeftOut());
  w.Key("source").String(d.source).End();
}

// A draw this check read with other numbers than the archive held: the
// versions held, and the one read.
struct Dispute {
  std::vector<SourcedDraw> archive;
  SourcedDraw read;
};

// Where two roads of a screen disagree: each draw as the earlier road (the
// pages, or a service before this one) and as the service gave it.
struct Disagreed {
  results::Draw pages, service;
  std::string pages_source, service_source;
};

struct Row {
  std::string screen;
  bool ok = false;
  // Under auto: the pages failed and the service stood in (the screen is
  // served, but a person watching the pages must hear of it).
  bool stood_in = false;
  std::vector<RoadLine> roads;
  std::string word;                    // the status word the summary counts it under
  std::vector<std::string> disagreed;  // the days its roads disagree on (ISO)
  std::vector<Dispute> disputed;       // the draws read with other numbers than the archive held
};

constexpr std::string_view kStoodIn = "the service stood in for the pages";

RoadLine MakeRoad(const results::Model& results, const app::ChildResult& run, double timeout) {
  RoadLine road;
  road.status = CheckStatus(results);
  road.seconds = Fixed(run.seconds);
  road.diagnostics = run.err;
  road.source = results.source.empty() ? "pages" : results.source;
  if (const auto& failure = results.failure) {
    road.reason = failure->reason;
    const std::string final_url = failure->final_url.value_or("");
    if (!final_url.empty() && HostAndPath(final_url) != HostAndPath(failure->url) &&
        road.reason.find(final_url) == std::string::npos)
      road.reason += " (the address now leads to " + final_url + ")";
  } else if (results.status == results::Status::Loading) {
    road.reason = "the " + results.game + " screen was still loading after " + Fixed(timeout) + " s";
  }
  // A service's note of where its draws come from is no reason.
  if (results.note && !results.note->empty()) {
    std::string note = *results.note;
    const std::string own = results::ServiceNote(road.source, results.screen);
    if (const auto at = note.find(own); at != std::string::npos) note.erase(at, own.size());
    while (!note.empty() && note.back() == ' ') note.pop_back();
    if (!note.empty()) road.reason += (road.reason.empty() ? "" : "; ") + note;
  }
  if (results.old && !results.old->empty()) road.reason += (road.reason.empty() ? "" : "; ") + *results.old;
  return road;
}

constexpr std::string_view kDisagree = "roads disagree";
constexpr std::string_view kDisputed = "disputed";

// The row of a screen whose roads disagree: the first draw they disagree on,
// both roads' numbers, and how many more there are.
RoadLine DisagreementRoad(const std::vector<results::Disagreement>& list, const results::Model& pages,
                          const results::Model& service) {
  const results::Draw& mine = *list.front().pages;
  const results::Draw& theirs = *list.front().service;
  RoadLine road;
  road.status = std::string(kDisagree);
  std::string when = results::ShowDate(mine);
  const results::Game* game = results::FindGame(pages.screen);
  if (game && game->draws_a_day() > 1)
    if (const auto& time = mine.time ? mine.time : theirs.time) when += ", " + *time;
  // "the Texas Lottery's files give", "New York's open data gives"
  const auto gives = [](const results::Model& m) {
    return results::RoadName(m.source, m.screen) + (m.source == results::kTexasFiles ? " give " : " gives ");
  };
  road.reason = when + ": " + gives(pages) + results::DrawLine(mine) + ", " + gives(service) +
                results::DrawLine(theirs);
  if (list.size() > 1)
    road.reason += " (and " + std::to_string(list.size() - 1) + (list.size() == 2 ? " more draw)" : " more draws)");
  return road;
}

void PrintTable(const std::vector<Row>& rows, bool header, bool verbose, std::ostream& out) {
  std::size_t w_screen = 6, w_status = 6, w_source = 6;
  for (const auto& r : rows) {
    w_screen = std::max(w_screen, r.screen.size());
    for (const auto& road : r.roads) {
      w_status = std::max(w_status, road.status.size());
      w_source = std::max(w_source, road.source.size());
    }
  }
  const auto line = [&](const std::string& screen, const std::string& status, const std::string& seconds,
                        const std::string& source, const std::string& reason) {
    std::ostringstream o;
    o << screen << std::string(w_screen - screen.size() + 2, ' ') << status
      << std::string(w_status - status.size() + 2, ' ')
      << std::string(7 - std::min<std::size_t>(7, seconds.size()), ' ') << seconds << "  " << source;
    if (!reason.empty()) o << std::string(w_source - source.size() + 2, ' ') << reason;
    out << o.str() << "\n";
  };
  if (header) line("screen", "status", "seconds", "source", "reason");
  for (const auto& r : rows) {
    for (std::size_t i = 0; i < r.roads.size(); ++i) {
      const RoadLine& road = r.roads[i];
      line(i == 0 ? r.screen : "", road.status, road.seconds, road.source, road.reason);
      if (verbose) {
        std::istringstream lines(road.diagnostics);
        for (std::string l; std::getline(lines, l);) out << "    " << l << "\n";
      }
    }
  }
}

std::string Summary(const std::vector<Row>& rows, double seconds) {
  std::size_t ok = 0, stood_in = 0;
  std::map<std::string, std::size_t> others;  // status word -> count
  std::vector<std::string> order;
  for (const auto& r : rows) {
    if (r.ok) {
      ++ok;
      stood_in += r.stood_in ? 1 : 0;
      continue;
    }
    const std::string& word = r.word.empty() ? r.roads.front().status : r.word;
    if (others[word]++ == 0) order.push_back(word);
  }
  std::string s = std::to_string(ok) + " of " + std::to_string(rows.size()) +
                  (rows.size() == 1 ? " screen ok" : " screens ok");
  if (stood_in) s += ", " + std::to_string(stood_in) + " of them by the service standing in for the pages";
  for (std::size_t i = 0; i < order.size(); ++i)
    s += (i == 0 ? "; " : ", ") + std::to_string(others[order[i]]) + " " + order[i];
  return s + " (" + Fixed(seconds) + " s)";
}

// A version of a kept draw, its source beside it.
SourcedDraw VersionDraw(const archive::Kept& k, const archive::Version& v) {
  SourcedDraw d{k.draw, v.source};
  d.draw.numbers = v.numbers;
  d.draw.bonus = v.bonus;
  d.draw.multiplier = v.multiplier;
  return d;
}

// What --check --json shows of a screen: the model (under auto, the one
// `--source auto` gives), where its roads disagree, and its disputes.
struct Shown {
  results::Model model;
  std::vector<Disagreed> disagreements;
};

// What `lottery` would show of a screen read by these roads, in their order:
// the first road's model where it answered; else the first road after it
// that answered, standing in with the roads that failed between them named
// in its note; none answered: the first road's, with what the others said.
results::Model ShownModel(const std::vector<results::Model>& roads) {
  if (roads.size() == 1) return roads.front();
  std::size_t k = 1;
  while (k + 1 < roads.size() && roads[k].status != results::Status::Ok) ++k;
  return app::Combine(roads.front(), roads[k], std::span<const results::Model>(roads).subspan(1, k - 1));
}

void WriteShown(results::JsonWriter& w, const Shown& shown, const std::vector<Dispute>& disputed) {
  results::WriteModel(w, shown.model, [&](results::JsonWriter& more) {
    if (!shown.disagreements.empty()) {
      more.Key("disagreements").Array();
      for (const Disagreed& d : shown.disagreements) {
        more.Object();
        // The pages' draw as "pages"; a service's that a later one was
        // compared with as "compared_with", with its source.
        if (d.pages_source == results::kPages) {
          more.Key("pages").Object();
          results::WriteDrawFields(more, d.pages, results::PrizesAs::LeftOut());
          more.End();
        } else {
          WriteSourced(more.Key("compared_with"), {d.pages, d.pages_source});
        }
        WriteSourced(more.Key("service"), {d.service, d.service_source});
        more.End();
      }
      more.End();
    }
    if (!disputed.empty()) {
      more.Key("disputed").Array();
      for (const Dispute& d : disputed) {
        more.Object().Key("archive").Array();
        for (const SourcedDraw& held : d.archive) WriteSourced(more, held);
        more.End();
        WriteSourced(more.Key("read"), d.read);
        more.End();
      }
      more.End();
    }
  });
}

// `text` with each run of spaces one space (the rows' columns in a sentence).
std::string OneSpaced(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  return out;
}

// The disputed draws the archive holds, each by its key with its number of
// versions; nothing when it cannot be read (its fault told once).
using Disputes = std::map<std::string, std::size_t>;
std::string DisputeKey(const archive::Kept& k) {
  return k.game + "|" + k.variant + "|" + k.draw.date_iso.value_or("") + "|" + k.time;
}
std::vector<archive::Kept> DisputedDraws(archive::Session& session) {
  archive::Archive* a = session.Get();
  if (!a) return {};
  try {
    return a->ReadKept(archive::Selection(archive::Prizes::None).DisputedOnly());
  } catch (const archive::Fault& f) {
    session.Failed(f);
    return {};
  }
}
Disputes DisputesNow(archive::Session& session) {
  Disputes now;
  for (const archive::Kept& k : DisputedDraws(session)) now[DisputeKey(k)] = k.versions.size();
  return now;
}

// The draws of the checked screens that this check read with other numbers
// than the archive held (disputed since `before`, or with a version more): a
// row under each such screen, the first draw and how many more; none where
// its roads disagree on the draw (their row says so).
void AddDisputes(archive::Session& session, const Disputes& before, std::vector<Row>& rows) {
  const std::vector<archive::Kept> disputed = DisputedDraws(session);
  for (Row& row : rows) {
    const results::Game* game = results::FindGame(row.screen);
    if (!game) continue;
    std::vector<std::string> lines;
    for (const archive::Kept& k : disputed) {
      if (k.game != row.screen || !k.variant.empty() || k.versions.size() < 2) continue;
      if (const auto it = before.find(DisputeKey(k)); it != before.end() && it->second >= k.versions.size()) continue;
      const std::string day = k.draw.date_iso.value_or("");
      if (std::find(row.disagreed.begin(), row.disagreed.end(), day) != row.disagreed.end()) continue;
      // The version seen last comes first: the one this check read.
      std::string held;
      Dispute entry;
      for (std::size_t v = 1; v < k.versions.size(); ++v) {
        held += (held.empty() ? "" : " / ") + VersionRow(*game, k.versions[v]);
        entry.archive.push_back(VersionDraw(k, k.versions[v]));
      }
      entry.read = VersionDraw(k, k.versions[0]);
      row.disputed.push_back(std::move(entry));
      std::string when = results::ShowDate(k.draw);
      if (const std::string t = results::TimeName(k.draw); !t.empty()) when += " " + t;
      lines.push_back(
          OneSpaced(when + ": the archive holds " + held + ", this check read " + VersionRow(*game, k.versions[0])));
    }
    if (lines.empty()) continue;
    RoadLine road;
    road.status = std::string(kDisputed);
    road.reason = lines.front();
    if (lines.size() > 1)
      road.reason += " (and " + std::to_string(lines.size() - 1) + (lines.size() == 2 ? " more draw)" : " more draws)");
    row.roads.push_back(std::move(road));
    row.ok = false;
    if (row.word.empty()) row.word = std::string(kDisputed);
  }
}

long OwnPeakKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

std::string CheckStatus(const results::Model& results) {
  if (results.status == results::Status::Ok) return "ok";
  if (results.status == results::Status::Loading) return "timed out";
  const auto& failure = results.failure;
  if (!failure) return "failed";
  if (failure->http_status) return "HTTP " + std::to_string(*failure->http_status);
  return failure->kind.empty() ? "failed" : failure->kind;
}

int RunCheck(const CheckRun& options, const app::ChildSettings& settings, archive::Session* archive, std::ostream& out,
             std::ostream& err) {
  std::vector<std::string> names = options.screens;
  if (options.screen) names.insert(names.begin(), *options.screen);
  std::vector<std::string> screens;
  for (const auto& name : names) {
    const results::Game* game = results::MatchGame(name);
    if (!game) {
      err << "lottery: no game screen named \"" << name << "\" (game screens: " << GameList() << ")\n";
      return kExitUsage;
    }
    if (std::find(screens.begin(), screens.end(), game->screen) == screens.end()) screens.emplace_back(game->screen);
  }
  // The main menu's games, or every game of one state with the multistate
  // ones; with one service named, those of them it carries.
  const bool one_service = std::find(std::begin(results::kServices), std::end(results::kServices), settings.source) !=
                           std::end(results::kServices);
  if (screens.empty())
    for (const auto& g : options.state.empty() ? results::MainMenuGames() : results::Games())
      if ((options.state.empty() || g.state == options.state || g.state == "US") &&
          (!one_service || g.services().Has(settings.source)))
        screens.emplace_back(g.screen);

  // Without --timeout a child waits for its two downloads, each bounded by
  // --http-timeout; the kill limit leaves it time to print what it has.
  app::ChildSettings child = settings;
  child.verbose = options.verbose;
  if (child.timeout <= 0) child.timeout = 2 * child.http_timeout + 5;
  const double kill_limit = child.timeout + 2 + child.timeout / 10;

  // The roads of each screen, each in a child of its own: with --source
  // auto the pages and every data service of the game (its
  // results::Game::services(), each a child's --source), so the table shows
  // whether the pages still read even when a service stands in for them;
  // --source live its services alone; --source pages or one service that
  // road alone. A game with no pages has its services' roads alone.
  const std::string& source = settings.source;
  const auto roads_of = [&](const std::string& screen) {
    const results::Game* g = results::FindGame(screen);
    std::vector<std::string> roads;
    if (source == "pages" || (source == "auto" && !(g && g->service_only()))) roads.emplace_back("pages");
    if (g && (source == "auto" || source == "live"))
      for (const std::string_view s : g->services()) roads.emplace_back(s);
    if (one_service) roads.push_back(source);
    if (roads.empty()) roads.emplace_back("live");
    return roads;
  };
  struct Job {
    std::size_t screen;
    std::string road;
  };
  std::vector<Job> jobs;
  for (std::size_t i = 0; i < screens.size(); ++i)
    for (const std::string& road : roads_of(screens[i])) jobs.push_back({i, road});

  const Disputes before = archive ? DisputesNow(*archive) : Disputes();
  const auto start = std::chrono::steady_clock::now();
  std::vector<app::ChildResult> runs(jobs.size());
  {
    std::vector<std::thread> threads;
    threads.reserve(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
      threads.emplace_back([&, i] {
        app::ChildSettings road = child;
        road.source = jobs[i].road;
        runs[i] = app::RunSelf(app::ScreenArgs(road, screens[jobs[i].screen]), kill_limit);
      });
    for (auto& t : threads) t.join();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::vector<Shown> models;
  std::vector<Row> rows;
  bool all_ok = true;
  long children_kb = 0;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    Row row;
    row.screen = screens[i];
    std::vector<results::Model> road_models;
    std::vector<std::string> jobs_of;  // the roads of road_models: "pages" or a service
    for (std::size_t k = 0; k < jobs.size(); ++k) {
      if (jobs[k].screen != i) continue;
      jobs_of.push_back(jobs[k].road);
      const app::ChildResult& run = runs[k];
      road_models.push_back(app::ScreenRunModel(run, screens[i]));
      row.roads.push_back(MakeRoad(road_models.back(), run, child.timeout));
      row.ok = row.ok || road_models.back().status == results::Status::Ok;
      children_kb += run.max_rss_kb;
    }
    // What `lottery` would give, and whether the roads agree: each road
    // after the first is compared with the nearest road before it that
    // answered (Texas's files with New York's open data, New York's
    // Cash4Life rows with Florida's service).
    Shown shown{ShownModel(road_models), {}};
    for (std::size_t k = 1; k < road_models.size(); ++k) {
      std::size_t j = k;
      while (j > 0 && road_models[j - 1].status != results::Status::Ok) --j;
      if (j == 0) continue;
      const results::Model& earlier = road_models[j - 1];
      const results::Model& service = road_models[k];
      const auto disagreements = results::Disagreements(earlier, service);
      if (disagreements.empty()) continue;
      const std::string earlier_source = jobs_of[j - 1] == "pages" ? std::string(results::kPages) : earlier.source;
      for (const auto& d : disagreements)
        shown.disagreements.push_back({*d.pages, *d.service, earlier_source, service.source});
      row.roads.push_back(DisagreementRoad(disagreements, earlier, service));
      for (const auto& d : disagreements) row.disagreed.push_back(d.pages->date_iso.value_or(""));
      row.ok = false;
      row.word = std::string(kDisagree);
    }
    // Under auto, a screen whose pages failed and a service stood in: the
    // line of the service that did says so.
    if (row.ok && road_models.size() > 1 && jobs_of.front() == "pages" &&
        road_models.front().status != results::Status::Ok) {
      row.stood_in = true;
      std::size_t k = 1;
      while (road_models[k].status != results::Status::Ok) ++k;
      RoadLine& standing = row.roads[k];
      standing.reason = std::string(kStoodIn) + (standing.reason.empty() ? "" : "; " + standing.reason);
    }
    models.push_back(std::move(shown));
    rows.push_back(std::move(row));
  }
  if (archive) AddDisputes(*archive, before, rows);
  for (const Row& row : rows) all_ok = all_ok && row.ok;
  // --quiet shows the screens not ok, and those whose pages failed while the
  // service stood in.
  const auto shown_quiet = [](const Row& r) { return !r.ok || r.stood_in; };

  if (options.json) {
    // --quiet as with the table: the screens not ok alone, nothing when all are.
    std::string shown;
    results::JsonWriter w(shown);
    w.Array();
    bool any = false;
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (!options.quiet || shown_quiet(rows[i])) {
        WriteShown(w, models[i], rows[i].disputed);
        any = true;
      }
    w.End();
    if (!options.quiet || any) out << shown << "\n";
    if (options.verbose)
      for (const auto& r : rows)
        for (const auto& road : r.roads)
          if ((!options.quiet || shown_quiet(r)) && !road.diagnostics.empty())
            err << road.diagnostics << (road.diagnostics.back() == '\n' ? "" : "\n");
  } else if (options.quiet) {
    // One line a screen: its first road, or where its roads disagree; the
    // pages' failure where the service stood in.
    std::vector<Row> failing;
    for (const auto& r : rows)
      if (shown_quiet(r)) {
        failing.push_back(r);
        RoadLine& first = failing.back().roads.front();
        if (!r.word.empty()) first = r.roads.back();  // the disagreement
        else if (r.stood_in) first.reason += (first.reason.empty() ? "" : "; ") + std::string(kStoodIn);
        failing.back().roads.resize(1);
      }
    PrintTable(failing, false, options.verbose, out);
  } else {
    PrintTable(rows, true, options.verbose, out);
    out << Summary(rows, seconds) << "\n";
    // The disputes kept from before, those new in this check being rows.
    if (archive)
      PrintDisputes(
          screens, *archive,
          [&](const archive::Kept& k) {
            const auto it = before.find(DisputeKey(k));
            return it == before.end() || it->second < k.versions.size();
          },
          out);
  }
  if (options.verbose) {
    const long own_kb = OwnPeakKb();
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "lottery: check: %zu %s in %.2f s; peak memory %.1f MB: %.1f MB in this "
                  "process, %.1f MB in the screens' processes (the sum of each one's peak)\n",
                  screens.size(), screens.size() == 1 ? "screen" : "screens", seconds,
                  static_cast<double>(own_kb + children_kb) / 1024.0, static_cast<double>(own_kb) / 1024.0,
                  static_cast<double>(children_kb) / 1024.0);
    err << buf;
  }
  return all_ok ? kExitOk : kExitFailed;
}

}  // namespace cli
