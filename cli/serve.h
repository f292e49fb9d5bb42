#pragma once
// lottery --serve: the game screens as web pages. The server itself is the
// helper program lottery-web (web/); this starts it beside
// this program, with the effective sites and settings, and waits for it.
#include <optional>
#include <ostream>
#include <string>

#include "app/child_run.h"
#include "cli/options.h"

namespace cli::serve {

struct Address {
  std::string host;
  int port = 0;
};

// "HOST:PORT", "[IPv6]:PORT" or a bare "PORT" (on 127.0.0.1); nullopt when
// it is none of these.
std::optional<Address> ParseAddress(const std::string& text);

int RunServe(const ServeRun& options, const app::ChildSettings& settings, std::ostream& out, std::ostream& err);

}  // namespace cli::serve
