#pragma once
// The one road driver: how every front end (headless, the terminal, --check
// and the web server's runs, which are headless children) gets the results
// model of the screen on show. The front ends differ only in how they draw it.
//
//   pages  the screen opens as the app does and its model is read
//          (app::Results);
//   live   no page is fetched: the game screens are registered idle
//          (RegisterScreens with Road::Live), so their labels stay as the
//          layout made them and the log stays empty, and the model comes
//          from the game's data service alone;
//   auto   the screen opens from its pages; when their model failed, the
//          service is read, and the model shown is the service's with a note
//          saying what failed first and what stands in (results::Combine).
//
// A game's services are read in their order (results::Game::services()):
// under live and auto, when one fails the next stands in for it, and the
// note says what failed before (Powerball: New York's open data, then
// Texas's files). RoadOptions::service names one service to read alone
// (the live road of --source texas-files, which --check's children run).
//
// The driver works frame by frame: call Update() after every engine frame
// (the terminal shows what it returns, "loading" and then final; headless
// runs frames until final() and prints it). Every model it returns passes
// Finish(): the numbers and extra values in one form, past draws without the
// latest.
//
// Every final model passes, once per opening of a screen, through
// RoadOptions::finished (the hook for whatever keeps the draws, such as an
// archive). --check combines the models of its children (each of which went
// through the hook already) with Combine below.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "live/service.h"
#include "results/model.h"

namespace live {
class Lookup;
}

namespace app {

enum class Road { Pages, Live, Auto };
// "pages", "live", "auto"; nothing for another word.
std::optional<Road> ParseRoad(std::string_view word);
const char* Name(Road road);

struct RoadOptions {
  Road road = Road::Auto;
  live::Bases bases;  // the data services
  // Under Road::Live: the one service to read (one of results::kServices);
  // empty: the game's services in their order. A game that service does
  // not carry fails ("no service").
  std::string service;
  // Called with every final model of a game screen, once per opening of the
  // screen, after Finish(); also with the model a run ends with when its
  // time ran out (GiveUp: status loading, or the pages' failure). May be
  // empty.
  std::function<void(const results::Model&)> finished;
  // The day (ISO) whose results are expected, for saying that those shown
  // are old (results::OldNote); empty: Today().
  std::string today;
};

// The day of the run: LOTTERY_TODAY where it holds an ISO date (a fixed
// clock for tests, and for the sample's world of its own days), else the
// machine's local date.
std::string Today();

class RoadDriver {
 public:
  RoadDriver(engine::Engine& engine, RoadOptions options);
  ~RoadDriver();
  RoadDriver(const RoadDriver&) = delete;
  RoadDriver& operator=(const RoadDriver&) = delete;

  // The model of the screen on show by the road, once per frame after the
  // engine's frame (which moves the service's downloads along); nothing for
  // a screen without results (the launch screen, the menu). A screen opened
  // anew (even of the same name) starts its road anew.
  std::optional<results::Model> Update();
  // Whether the model Update() last returned is final: no page and no
  // service request of the road is still waiting.
  bool final() const { return final_; }
  // Whether that model is (or will be) the service's: the live road, or auto
  // once the pages failed; or the pages' failure of a game that has none.
  // Headless takes its exit status from it then.
  bool read_service() const { return lookup_ != nullptr || no_pages_; }
  // Stops waiting for the service (the time ran out): the model stays
  // loading, its note says so; final() from then on.
  void GiveUp();

  // The screen whose labels and objects a front end shows: the one on show,
  // or under live the idle layout of the game screen on show.
  const engine::Screen* labels() const;

 private:
  engine::Engine& engine_;
  RoadOptions options_;
  unsigned long load_ = 0;  // the opening the state below belongs to
  std::unique_ptr<live::Lookup> lookup_;
  // The services of the screen on show, in the order they are read, and
  // the models of those that failed (each next one then stands in).
  std::vector<std::string_view> chain_;
  std::vector<results::Model> failed_;
  bool final_ = false;
  bool reported_ = false;
  bool given_up_ = false;
  bool no_pages_ = false;  // the pages' road of a game that has no pages
};

// The model as the road hands it on: numbers and extra values in one form
// (results::OneForm: "06" -> "6", "0" stays for Pick digits; a multiplier
// "04X" -> "4X"), no past draw that repeats a latest one, the note a sentence;
// for a game the games table says has ended, no draw after its last and no
// next draw, and a note that says it ended. Labels are never touched; they
// keep the page's text.
results::Model Finish(results::Model model);

// The `auto` road's model from the models of its two roads (see
// results::Combine; `between` the services that failed before `service`),
// finished.
results::Model Combine(results::Model pages, results::Model service, std::span<const results::Model> between = {});

}  // namespace app
