/*
 * Drives a game's screen until its model has settled, and checks one ticket against the draws of
 * the archive and that screen. RunTicket parses the ticket and first lets CheckKeptDraws answer;
 * failing that, it loads the kept draws and opens the screen only when they do not settle the
 * request. The merged draws, newest first, go through Pick to PrintCheck, whose result is
 * returned.
 */
#include "cli/tickets.h"

#include <algorithm>
#include <cmath>

#include <limits>

#include "app/road.h"
#include "tickets/kept_draws.h"
#include "tickets/printed_check.h"

namespace cli {

std::optional<results::Model> ScreenModel(engine::Engine& engine, const std::string& screen, const Road& road) {
  app::RoadDriver driver(engine, road.road);
  // A timeout of zero or less means no deadline.
  const double deadline = road.timeout_s > 0 ? engine.clock().Now() + road.timeout_s
                                             : std::numeric_limits<double>::infinity();
  engine.screens().Load(screen);
  engine.Frame();
  std::optional<results::Model> model = driver.Update();
  // An idle engine is not enough while there is a model: the driver must also call it final. Idle
  // with no model ends the loop too, and the caller gets nullopt.
  while (!engine.quit_requested() && !(engine.Idle() && (!model || driver.final()))) {
    const double left = deadline - engine.clock().Now();
    if (left <= 0) {
      driver.GiveUp();
      return driver.Update();
    }
    // Wakes at least once a second. Rounding up matters near the deadline: 0.4 ms left waits 1 ms,
    // where 0 would make the loop spin. With no deadline, min picks 1000 before the cast, so
    // infinity never becomes an int.
    engine.WaitForWork({}, static_cast<int>(std::min(1000.0, std::ceil(left * 1000))));
    engine.Frame();
    model = driver.Update();
  }
  return model;
}

// The numbers come separately because --ticket and --save-ticket each hold their own, while the
// other flags are shared.
tickets::TicketRequest RequestOf(const TicketFlags& o, const std::string& numbers) {
  tickets::TicketRequest r;
  r.numbers = numbers;
  r.multiplier = o.ticket_multiplier;
  r.power_play = o.power_play;
  r.megaplier = o.megaplier;
  r.xtra = o.xtra;
  r.double_play = o.double_play;
  r.combo = o.combo;
  r.fireball = o.fireball;
  r.play = o.play;
  r.amount = o.amount;
  r.draws.date = o.date;
  r.draws.from = o.from;
  r.draws.to = o.to;
  r.draws.count = o.draws;
  r.draws.time = o.time;
  return r;
}

int RunTicket(engine::Engine& engine, const TicketFlags& o, const Road& road, archive::Session& session,
              std::ostream& out, std::ostream& err) {
  const results::Game* game = o.screen ? results::FindGame(*o.screen) : nullptr;
  if (!game) {
    err << "lottery: --ticket needs the game's screen (lottery --ticket \"4 8 19 27 64 + 21\" powerball)\n";
    return kExitUsage;
  }
  const tickets::TicketRequest request = RequestOf(o, *o.ticket);
  std::string fault;
  const auto ticket = tickets::TicketOf(*game, request, fault);
  if (!ticket) {
    err << "lottery: " << fault << "\n";
    return kExitUsage;
  }
  const tickets::DrawChoice& choice = request.draws;
  // A status here is the final answer; without one the check goes on below.
  if (const auto status = tickets::CheckKeptDraws(*ticket, choice, session, o.json, out, err)) return *status;
  // The archive's draws of the days asked for (Pick prizes are all the
  // rules' own: their prize rows are not read).
  const bool prizes = game->kind != results::Kind::Daily;
  std::vector<results::Draw> pool, double_play;
  tickets::KeptDraws(session, *game, tickets::RangeOf(choice), prizes, pool, double_play);
  // The screen is opened unless the archive holds what was asked: the day
  // asked for, or a draw on or after the last day of a span.
  bool open = choice.date.empty() && choice.to.empty();
  // ISO dates compare as text in date order. A draw without a date never satisfies either test, as
  // an empty optional is unequal to, and less than, any string.
  if (!choice.date.empty())
    open = std::none_of(pool.begin(), pool.end(), [&](const results::Draw& d) { return d.date_iso == choice.date; });
  else if (!choice.to.empty() &&
           std::none_of(pool.begin(), pool.end(), [&](const results::Draw& d) { return d.date_iso >= choice.to; }))
    open = !tickets::HoldsKept(session, *game, {choice.to, ""}, true);
  if (open) {
    if (const auto model = ScreenModel(engine, std::string(game->screen), road)) {
      std::vector<results::Draw> shown = tickets::DrawsOf(*model);
      // Where both hold the same draw, the archive's copy stays and the screen's is dropped.
      for (results::Draw& d : shown)
        if (std::none_of(pool.begin(), pool.end(), [&](const results::Draw& k) { return tickets::SameDraw(k, d); }))
          pool.push_back(std::move(d));
      // The screen's draws were appended after the archive's, so the order has to be restored.
      results::NewestFirst(pool);
      // The Double Play draws the road read beside them (kept in the archive
      // too, after the archive was read above).
      for (const results::Draw& d : model->double_play)
        if (std::none_of(double_play.begin(), double_play.end(),
                         [&](const results::Draw& k) { return tickets::SameDraw(k, d); }))
          double_play.push_back(d);
      // The screen's failure is told only when there is no draw at all to check against.
      if (pool.empty() && model->failure && !road.quiet)
        err << "lottery: " << model->screen << ": " << model->failure->reason << "\n";
    }
  }
  // Undated draws stay, since only a date can be compared with the game's last draw.
  std::erase_if(pool, [&](const results::Draw& d) { return d.date_iso && tickets::AfterLastDraw(*game, *d.date_iso); });
  return tickets::PrintCheck(*ticket, choice, tickets::Pick(std::move(pool), choice), double_play, o.json, out, err);
}

}  // namespace cli
