#include "app/road.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <span>

#include "app/games.h"
#include "app/results.h"
#include "app/shell.h"
#include "live/lookup.h"
#include "results/display.h"
#include "results/games.h"
#include "results/sources.h"

namespace app {
namespace {

// Whether two draws are the same draw: the same day (by date_iso where both
// have one) and the same time of day.
bool SameDraw(const results::Draw& a, const results::Draw& b) {
  // If either draw lacks the ISO date, the date texts are compared, and they match only when
  // written alike.
  const bool same_day = a.date_iso && b.date_iso ? *a.date_iso == *b.date_iso : a.date == b.date;
  return same_day && a.time == b.time;
}

// A game that has ended shows no draw after its last (a page that went on
// showing draws would be wrong) and no next draw, and says that it ended.
void Ended(const results::Game& g, results::Model& m) {
  const auto after = [&](const results::Draw& d) { return d.date_iso && *d.date_iso > g.last_draw; };
  const bool had_draws = !m.latest.empty() || !m.past.empty();
  std::erase_if(m.latest, after);
  std::erase_if(m.past, after);
  std::erase_if(m.double_play, after);
  if (m.latest.empty() && !m.past.empty()) {
    m.latest.push_back(std::move(m.past.front()));
    m.past.erase(m.past.begin());
  }
  m.next_draw.reset();
  if (!m.note && (had_draws || m.status == results::Status::Ok)) m.note = results::EndedNote(g);
  // A service's own note of where its draws come from says it too.
  else if (m.note && m.status == results::Status::Ok && *m.note == results::ServiceNote(m.source, m.screen))
    m.note = results::Sentence(results::EndedNote(g)) + " " + *m.note;
}

// The pages' model of a game that has none: failed, saying where its draws are.
results::Model NoPages(const results::Game& g) {
  results::Model m;
  m.screen = std::string(g.screen);
  m.game = std::string(g.caption);
  m.status = results::Status::Failed;
  results::Failure f;
  f.step = results::Step::Page;
  f.kind = "no pages";
  const std::string_view source = g.new_york() ? results::kNyOpenData : results::kTexasFiles;
  f.detail = std::string(g.caption) + " has no pages: its draws come from " + results::RoadName(source, g.screen) +
             " (--source live or auto)";
  f.summary = f.detail;
  f.reason = f.detail;
  m.failure = std::move(f);
  return m;
}

// The model of a service that does not carry the game: failed, naming the
// services that do.
results::Model NoService(const results::Game& g, std::string_view source) {
  results::Model m;
  m.screen = std::string(g.screen);
  m.game = std::string(g.caption);
  m.source = std::string(source);
  m.status = results::Status::Failed;
  results::Failure f;
  f.step = results::Step::Page;
  f.kind = "no service";
  std::string carried;
  for (const std::string_view s : g.services()) carried += (carried.empty() ? "" : ", ") + std::string(s);
  f.detail = std::string(g.caption) + " is not in " + results::RoadName(source, g.screen) +
             (carried.empty() ? ": it is read from its pages alone" : " (its services: " + carried + ")");
  f.summary = f.detail;
  f.reason = f.detail;
  m.failure = std::move(f);
  return m;
}

}  // namespace

std::optional<Road> ParseRoad(std::string_view word) {
  if (word == "pages") return Road::Pages;
  if (word == "live") return Road::Live;
  if (word == "auto") return Road::Auto;
  return std::nullopt;
}

const char* Name(Road road) {
  switch (road) {
    case Road::Pages: return "pages";
    case Road::Live: return "live";
    case Road::Auto: return "auto";
  }
  return "auto";
}

std::string Today() {
  if (const char* fixed = std::getenv("LOTTERY_TODAY"); fixed && results::IsoDate(fixed) == fixed) return fixed;
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  return text;
}

results::Model Finish(results::Model m) {
  if (const results::Game* g = results::FindGame(m.screen); g && g->ended()) Ended(*g, m);
  if (m.note) m.note = results::Sentence(std::move(*m.note));
  for (results::Draw& d : m.latest) results::OneForm(d);
  for (results::Draw& d : m.past) results::OneForm(d);
  for (results::Draw& d : m.double_play) results::OneForm(d);
  std::erase_if(m.past, [&](const results::Draw& p) {
    return std::any_of(m.latest.begin(), m.latest.end(), [&](const results::Draw& l) { return SameDraw(p, l); });
  });
  return m;
}

results::Model Combine(results::Model pages, results::Model service, std::span<const results::Model> between) {
  return Finish(results::Combine(std::move(pages), std::move(service), between));
}

RoadDriver::RoadDriver(engine::Engine& engine, RoadOptions options) : engine_(engine), options_(std::move(options)) {}

RoadDriver::~RoadDriver() = default;

const engine::Screen* RoadDriver::labels() const {
  const engine::Screen* s = engine_.screen();
  if (!s) return nullptr;
  if (const auto* idle = s->Find<IdleGame>()) return &idle->layout();
  return s;
}

std::optional<results::Model> RoadDriver::Update() {
  if (engine_.screens().loads() != load_) {
    load_ = engine_.screens().loads();
    lookup_.reset();
    chain_.clear();
    failed_.clear();
    final_ = reported_ = given_up_ = no_pages_ = false;
  }
  const engine::Screen* s = engine_.screen();
  if (!s) return std::nullopt;
  const results::Game* game = results::FindGame(s->name());
  if (game && chain_.empty())
    for (const std::string_view service : game->services())
      if (options_.service.empty() || service == options_.service) chain_.push_back(service);
  // The services' model as it stands: the one being read, each next service
  // started when the one before it failed.
  const auto read_services = [&]() -> results::Model {
    while (true) {
      if (!lookup_)
        lookup_ = std::make_unique<live::Lookup>(engine_.http(), options_.bases, std::string(game->screen),
                                                 std::string(game->caption), chain_[failed_.size()]);
      lookup_->Poll();
      if (given_up_ || !lookup_->done() || lookup_->model().status != results::Status::Failed ||
          failed_.size() + 1 >= chain_.size())
        return lookup_->model();
      failed_.push_back(lookup_->model());
      lookup_.reset();
    }
  };
  // `first` failed (the pages, or the first service); the model of the
  // services standing in for it, the note saying what failed.
  const auto stand_in = [&](const results::Model& first, std::span<const results::Model> between,
                            results::Model service) {
    results::Model combined = results::Combine(first, service, between);
    if (!lookup_->done()) {
      // While a service is read: its (loading) model, the note saying why.
      service.note = std::move(combined.note);
      return service;
    }
    return combined;
  };

  std::optional<results::Model> m;
  const bool by_services = options_.road == Road::Live || (game && game->service_only());
  if (game && game->service_only() && options_.road == Road::Pages) {
    m = NoPages(*game);
    final_ = no_pages_ = true;
  } else if (game && by_services && !options_.service.empty() && chain_.empty()) {
    m = NoService(*game, options_.service);
    final_ = no_pages_ = true;
  } else if (by_services && !chain_.empty()) {
    results::Model now = read_services();
    m = failed_.empty()
            ? std::move(now)
            : stand_in(failed_.front(), std::span<const results::Model>(failed_).subspan(1), std::move(now));
    final_ = lookup_->done();
  } else {
    m = Results(*s);
    if (!m) return std::nullopt;
    if (options_.road == Road::Auto && m->status == results::Status::Failed && !chain_.empty()) {
      results::Model now = read_services();
      m = stand_in(*m, failed_, std::move(now));
      final_ = lookup_->done();
    } else {
      final_ = m->status != results::Status::Loading;
    }
  }
  *m = Finish(std::move(*m));
  if (final_) m->old = results::OldNote(*m, options_.today.empty() ? Today() : options_.today);
  final_ = final_ || given_up_;
  if (final_ && !reported_) {
    reported_ = true;
    if (options_.finished) options_.finished(*m);
  }
  return m;
}

// The hook is not called from here; the next Update reports the model as it then stands, unless
// one was already reported for this opening.
void RoadDriver::GiveUp() {
  if (lookup_) lookup_->GiveUp();
  final_ = given_up_ = true;
}

}  // namespace app
