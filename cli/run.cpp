#include "cli/run.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "app/child_run.h"
#include "app/results.h"
#include "app/screens.h"
#include "archive/archive.h"
#include "cli/archive_commands.h"
#include "cli/check.h"
#include "cli/headless.h"
#include "cli/options.h"
#include "cli/sample_site.h"
#include "cli/saved_tickets.h"
#include "cli/serve.h"
#include "cli/tickets.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/signals.h"
#include "live/service.h"
#include "results/games.h"
#include "retrieval/sites.h"
#include "sample/sample_day.h"
#include "terminal/archive_view.h"
#include "terminal/terminal.h"
#include "tickets/draw_rules.h"
#include "tickets/my_numbers.h"

namespace cli {
namespace {

std::string ScreenList(const engine::ScreenSystem& screens) {
  std::string list;
  for (const auto& name : screens.Names()) list += (list.empty() ? "" : ", ") + name;
  return list;
}

// Without a terminal on both stdin and stdout (a pipe, a file, cron, CI), or
// with a TERM that cannot draw screens, the program runs headless; the last
// case says so, since the person expected the interactive screens.
bool Headless(const ScreenRun& s, std::ostream& err) {
  if (s.headless || !::isatty(STDOUT_FILENO) || !::isatty(STDIN_FILENO)) return true;
  if (std::string why; !terminal::Usable(why)) {
    err << "lottery: " << why << "; printing the screen instead\n";
    return true;
  }
  return false;
}

}  // namespace

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  ParsedOptions parsed = ParseOptions(argc, argv, out, err);
  if (parsed.exit_code) return *parsed.exit_code;
  const Options& o = parsed.options;
  const Reading& reading = o.reading;

  engine::Diagnostics().EchoToStderr(reading.verbose);
  if (!o.screen.log.empty() && !engine::DebugLog().AppendToFile(o.screen.log)) {
    err << "lottery: cannot open the log file " << o.screen.log << "\n";
    return kExitUsage;
  }

  std::unique_ptr<SampleSite> sample;
  retrieval::Sites sites;
  // --sample points both sites and both data services at the sample server;
  // a base flag still wins.
  live::Bases bases;  // the data services, for --source auto and live
  if (reading.sample) {
    sample = std::make_unique<SampleSite>();
    if (std::string why; !sample->Start(why)) {
      err << "lottery: cannot start the sample site on 127.0.0.1: " << why << "\n";
      return kExitFailed;
    }
    sites.florida = sites.illinois = sample->base();
    bases.florida_api = bases.ny_data = bases.texas = sample->base();
    if (const char* day = std::getenv("LOTTERY_TODAY"); !day || !*day)  // children take it too
      ::setenv("LOTTERY_TODAY", std::string(sample_server::kSampleDay).c_str(), 1);
  }
  if (!reading.florida_base.empty()) sites.florida = reading.florida_base;
  if (!reading.illinois_base.empty()) sites.illinois = reading.illinois_base;
  if (!reading.florida_api_base.empty()) bases.florida_api = reading.florida_api_base;
  if (!reading.ny_data_base.empty()) bases.ny_data = reading.ny_data_base;
  if (!reading.texas_base.empty()) bases.texas = reading.texas_base;

  // The archive of this run: opened when first used, its first fault one line
  // on stderr; the run goes on without it.
  archive::Session archive(
      o.archive.none ? std::nullopt : std::optional(o.archive.path.empty() ? archive::DefaultPath() : o.archive.path),
      err);

  // --check and --serve run each screen in a child process with these.
  app::ChildSettings children;
  children.florida_base = sites.florida;
  children.illinois_base = sites.illinois;
  children.florida_api_base = bases.florida_api;
  children.ny_data_base = bases.ny_data;
  children.texas_base = bases.texas;
  children.ca_file = reading.ca_file;
  children.source = reading.source;
  children.timeout = reading.timeout;
  children.http_timeout = reading.http_timeout;
  children.sample = reading.sample;
  // The children write the archive; a fault is told here once, and they
  // keep nothing.
  const auto children_archive = [&] {
    if (archive.Get()) children.archive = *archive.path();
    else children.no_archive = true;
  };
  switch (o.mode) {
    case kHistoryMode: return RunHistory(o.query, archive, out);
    case kStatsMode: return RunStats(o.query, archive, out);
    case kSyncMode: return RunSync(o.sync, reading, archive, bases, out, err);
    case kSaveTicketMode: return RunSaveTicket(o.ticket, archive, out, err);
    case kForgetTicketMode: return RunForgetTicket(o.ticket, archive, out, err);
    case kCheckMode:
      children_archive();
      return RunCheck(o.check, children, archive.Get() ? &archive : nullptr, out, err);
    case kServeMode: children_archive(); return serve::RunServe(o.serve, children, out, err);
    default: break;
  }

  engine::EngineOptions eo;
  eo.http.total_timeout_ms = std::max(1L, std::lround(reading.http_timeout * 1000));
  eo.http.connect_timeout_ms = std::min(eo.http.connect_timeout_ms, eo.http.total_timeout_ms);
  eo.http.ca_file = reading.ca_file;
  eo.prefs_path = o.screen.prefs.empty() ? engine::DefaultPrefsPath() : o.screen.prefs;
  if (const char* house = std::getenv("LOTTERY_AD_HOUSE_TEXT")) eo.ads.house_text = house;
  engine::Engine engine(eo);
  Road road;
  // A service's name reads that service alone, on the live road.
  road.road.road = app::ParseRoad(reading.source).value_or(app::Road::Live);
  if (!app::ParseRoad(reading.source)) road.road.service = reading.source;
  road.road.bases = bases;
  road.sample = reading.sample;
  app::RegisterScreens(engine.screens(), sites, road.road.road);

  const bool tickets = o.mode != kScreenMode;  // --ticket or --tickets
  const std::string start = (tickets ? o.ticket.screen : o.screen.screen).value_or(std::string(app::kLaunchScreen));
  if (!engine.screens().Has(start)) {
    err << "lottery: no screen named \"" << start << "\" (screens: " << ScreenList(engine.screens()) << ")\n";
    return kExitUsage;
  }

  if (!tickets && !Headless(o.screen, err)) {
    engine::DebugLog().KeepInMemory(false);
    // Diagnostics would scribble over the screen: the ones written while it is
    // open wait until it is closed (the earlier ones were echoed already).
    const std::size_t echoed = engine::Diagnostics().Lines().size();
    engine::Diagnostics().EchoToStderr(false);
    // The archive's fault line waits, like the diagnostics, until the screen is closed.
    std::ostringstream archive_fault;
    archive::Session terminal_archive(archive.path(), archive_fault);
    road.road.finished = [&terminal_archive](const results::Model& m) {
      terminal_archive.Keep(tickets::Drawable(m, app::Today()));
    };
    road.saved_tickets = [&terminal_archive](const results::Model& m) {
      return tickets::CheckSavedTickets(m, terminal_archive);
    };
    road.older_draws = [&terminal_archive](const results::Model& m) {
      return terminal::OlderDraws(terminal_archive, m);
    };
    road.stats = [&terminal_archive](const results::Model& m) { return terminal::GameStats(terminal_archive, m); };
    const int status = terminal::Run(engine, start, road);
    err << archive_fault.str();
    const auto lines = engine::Diagnostics().Lines();
    if (reading.verbose)
      for (std::size_t i = echoed; i < lines.size(); ++i) err << "lottery: " << lines[i] << "\n";
    else if (const std::string& why = engine.prefs().write_error(); !why.empty()) err << "lottery: " << why << "\n";
    return status;
  }
  engine::DebugLog().KeepInMemory(true);
  const engine::StopSignals stop;
  road.timeout_s = reading.timeout;
  road.json = tickets ? o.ticket.json : o.screen.json;
  road.quiet = tickets ? o.ticket.quiet : o.screen.quiet;
  // Every final model the road gives is kept, by this one hook.
  road.road.finished = [&archive](const results::Model& m) { archive.Keep(tickets::Drawable(m, app::Today())); };
  road.saved_tickets = [&archive](const results::Model& m) { return tickets::CheckSavedTickets(m, archive); };
  if (o.mode == kTicketMode) return RunTicket(engine, o.ticket, road, archive, out, err);
  if (o.mode == kTicketsMode) return RunTickets(engine, o.ticket, road, archive, out, err);
  return RunHeadless(engine, start, road, out, err, &stop);
}

}  // namespace cli
