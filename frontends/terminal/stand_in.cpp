/*
 * Decides on each call which model a screen shows: the one built from its pages, the live
 * lookup's, or both combined. Update calls Current first and then archives the outcome at most
 * once per load. Current holds the lookup's whole life: dropped when the load count moves, created
 * at need, polled until the loop leaves the screen.
 */
#include "frontends/terminal/stand_in.h"

#include "app/results.h"

namespace frontends::terminal {

std::optional<results::Model> StandIn::Update() {
  std::optional<results::Model> model = Current();
  // Loading models and unfinished lookups are held back, since kept_ allows a single Keep and an
  // interim model would use it up.
  if (model && !kept_ && road_.archive && model->status != results::Status::Loading &&
      (!lookup_ || lookup_->done())) {
    kept_ = true;
    road_.archive->Keep(*model);
  }
  return model;
}

std::optional<results::Model> StandIn::Current() {
  if (engine_.screens().loads() != screen_) {
    screen_ = engine_.screens().loads();
    lookup_.reset();
    kept_ = false;
  }
  const engine::Screen* s = engine_.screen();
  if (!s) return std::nullopt;
  std::optional<results::Model> pages = app::Results(*s);
  if (!pages || !live::Serves(pages->screen)) return pages;
  const bool live_only = road_.source == "live";
  if (!lookup_ && (live_only || (road_.source == "auto" && pages->status == results::Status::Failed)))
    lookup_ = std::make_unique<live::Lookup>(engine_.http(), road_.bases, pages->screen, pages->game);
  if (!lookup_) return pages;
  lookup_->Poll();
  if (live_only) return lookup_->model();
  if (!lookup_->done()) {
    // Still the pages' failure, said as a note, while the service is read.
    results::Model waiting = lookup_->model();
    waiting.note = pages->failure->reason + "; reading " + live::ServiceName(waiting.source) + "...";
    return waiting;
  }
  return live::Combine(std::move(*pages), lookup_->model());
}

}  // namespace frontends::terminal
