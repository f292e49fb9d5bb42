#include "frontends/options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>

#include "retrieval/sites.h"

namespace frontends {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

ParsedOptions ParseOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  CLI::App cli{"lottery: draw results of the Florida games, Powerball and Mega Millions", "lottery"};
  std::string screen;
  cli.add_option("--screen", screen, "start on this screen (Lotto, Pick3, PowerBall, ...)");
  cli.add_flag("--headless", o.headless, "no terminal UI: run until idle, then print the screen");
  cli.add_flag("--json", o.json, "headless output as one JSON object");
  cli.add_flag("--sample", o.sample, "serve the bundled sample pages on 127.0.0.1 and read those");
  cli.add_option("--florida-base", o.florida_base, "scheme and host of the Florida website");
  cli.add_option("--illinois-base", o.illinois_base, "scheme and host of the Illinois website");
  cli.add_option("--ca-file", o.ca_file, "extra CA bundle for HTTPS");
  cli.add_option("--prefs", o.prefs, "the persistent store file");
  cli.add_option("--log", o.log, "also append debug-log lines to this file");
  cli.add_flag("--verbose", o.verbose, "diagnostics on stderr");
  cli.add_option("--timeout", o.timeout, "headless and --check (per screen): give up waiting after this many seconds");
  cli.add_option("--http-timeout", o.http_timeout, "total seconds allowed for one download");
  cli.add_flag("--quiet", o.quiet, "headless: no failure line on stderr; --check: only the rows not ok");
  cli.add_flag("--check", o.check, "open every game screen (or those named) at once and report");
  std::string serve;
  cli.add_option("--serve", serve, "serve the app as web pages (default 127.0.0.1:8080)")
      ->expected(0, 1);
  cli.add_option("--cache-seconds", o.cache_seconds,
                 "serve: reuse a finished screen run this many seconds");
  cli.add_option("--source", o.source, "where results come from: auto, pages or live");
  cli.add_option("--florida-api-base", o.florida_api_base, "base URL of the Florida draw-games service");
  cli.add_option("--ny-data-base", o.ny_data_base, "base URL of New York's open data");
  cli.add_option("screens", o.screens, "screen names");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << cli.help();
    parsed.exit_code = 0;
    return parsed;
  } catch (const CLI::ParseError& e) {
    err << "lottery: " << e.what() << " (see --help)\n";
    parsed.exit_code = 2;
    return parsed;
  }
  if (!screen.empty()) o.screen = screen;
  if (cli.count("--serve")) o.serve = serve.empty() ? std::string("127.0.0.1:8080") : serve;
  if (!cli.count("--source")) {
    if (const std::string v = Env("LOTTERY_SOURCE"); !v.empty()) o.source = v;
  }
  if (o.florida_api_base.empty()) o.florida_api_base = Env("LOTTERY_FLORIDA_API_BASE");
  if (o.ny_data_base.empty()) o.ny_data_base = Env("LOTTERY_NY_DATA_BASE");
  if (o.florida_base.empty()) o.florida_base = Env("LOTTERY_FLORIDA_BASE");
  if (o.illinois_base.empty()) o.illinois_base = Env("LOTTERY_ILLINOIS_BASE");
  if (o.ca_file.empty()) o.ca_file = Env("LOTTERY_CA_FILE");
  if (o.prefs.empty()) o.prefs = Env("LOTTERY_PREFS");

  const auto refuse = [&](const std::string& why) {
    err << "lottery: " << why << "\n";
    parsed.exit_code = 2;
    return parsed;
  };
  for (auto* base : {&o.florida_base, &o.illinois_base})
    if (!base->empty() && !retrieval::NormalizeBase(*base))
      return refuse("not an http:// or https:// base URL (scheme and host only): " + *base);
  if (!(o.timeout >= 0) || !std::isfinite(o.timeout))
    return refuse("--timeout must be a number of seconds, 0 or more");
  if (!(o.http_timeout > 0) || !std::isfinite(o.http_timeout) || o.http_timeout > 86400)
    return refuse("--http-timeout must be a number of seconds above 0");
  if (o.source != "auto" && o.source != "pages" && o.source != "live")
    return refuse("--source must be auto, pages or live, not \"" + o.source + "\"");
  if (o.cache_seconds < 0) return refuse("--cache-seconds must be 0 or more");
  if (o.json && !o.serve) o.headless = true;
  return parsed;
}

}  // namespace frontends
