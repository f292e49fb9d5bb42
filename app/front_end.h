#pragma once
// What a front end is given besides the engine: the road its results come by
// (see app::RoadDriver) and the hooks into what the program keeps. Each hook
// may be empty.
#include <functional>
#include <optional>
#include <vector>

#include "app/road.h"
#include "archive/stats.h"
#include "results/model.h"
#include "tickets/check.h"

namespace app {

struct FrontEnd {
  RoadOptions road;  // pages, live or auto, the data services, the keep hook
  // The saved tickets of a final model's game against its shown draws.
  std::function<std::vector<tickets::TicketReport>(const results::Model&)> saved_tickets;
  // The archive's draws of a final model's game older than it shows, and its
  // number counts (null: no archive).
  std::function<std::vector<results::Draw>(const results::Model&)> older_draws;
  std::function<std::optional<archive::Stats>(const results::Model&)> stats;
  bool sample = false;  // the results are the bundled sample's (--sample)
};

}  // namespace app
