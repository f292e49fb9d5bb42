#pragma once
// The interactive front end's second road: once a game screen's pages failed
// (--source auto), or from the start (--source live), its draws are read from
// the lottery's data service while the loop goes on, and the model shown is
// the combination (see live::Combine). Labels and the debug log stay the
// pages' own.
#include <memory>
#include <optional>

#include "engine/engine.h"
#include "frontends/headless.h"
#include "live/lookup.h"
#include "results/model.h"

namespace frontends::terminal {

class StandIn {
 public:
  StandIn(engine::Engine& engine, const Road& road) : engine_(engine), road_(road) {}

  // The model to show for the current screen, once per frame (after the
  // engine's frame, which moves the service's downloads along); nothing for
  // a screen without results.
  std::optional<results::Model> Update();

 private:
  std::optional<results::Model> Current();

  engine::Engine& engine_;
  Road road_;
  unsigned long screen_ = 0;  // the load the lookup belongs to
  std::unique_ptr<live::Lookup> lookup_;
  bool kept_ = false;  // the load's final model went into the archive
};

}  // namespace frontends::terminal
