#pragma once
// The second road to a screen's results: its draws read from one of the
// game's data services (Florida's draw-games service for the Florida games,
// New York's open data for Powerball and Mega Millions and its own games,
// Texas's files; results::Game::services() lists a game's) over the
// engine's HTTP client, into the results model the screen's page would have
// filled. Which service stands in when one fails is the road driver's.
// Labels and the debug log are never touched here.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/http.h"
#include "live/florida_api.h"
#include "live/service.h"
#include "results/games.h"
#include "results/model.h"

namespace live {

// One screen's lookup, moved along by Poll() after the client's own Poll()
// (so a front end can drive it from its frame loop). Florida: the latest
// draws of every game and a search of the game's draws before them, both
// sent at once (the search id and window come from the games table; the
// window counts back from today, and is asked for again back from the
// newest draw when that is old); New York: one request; Texas: the game's
// files at once (a file a time of day), merged.
class Lookup {
 public:
  // `screen` must be one a service carries (see results::Game); `game` is
  // the menu's caption; `source` the service to read (one of the game's
  // services(); empty: its first).
  Lookup(engine::HttpClient& http, const Bases& bases, std::string screen, std::string game,
         std::string_view source = {});
  ~Lookup();
  Lookup(const Lookup&) = delete;
  Lookup& operator=(const Lookup&) = delete;

  // Starts the next request when one finished; true once the model is final.
  bool Poll();
  bool done() const { return done_; }
  // Loading until done; then ok, or failed with the reason.
  const results::Model& model() const { return model_; }
  // Stops waiting: the model stays loading, its note says so.
  void GiveUp();

 private:
  // Texas: Poll() once the files are asked for.
  bool PollFiles();
  // A download that failed; `what` it was for ("the latest draws").
  void FailDownload(const engine::Download& d, results::Step step, const std::string& what);
  // An answer that does not read (or no download at all).
  void FailAnswer(const engine::Download* d, results::Step step, const std::string& words);

  engine::HttpClient& http_;
  Bases bases_;
  results::Model model_;
  const results::Game* game_ = nullptr;
  std::string_view source_;                     // the service read: one of results::kServices
  std::unique_ptr<engine::Download> download_;  // the latest draws (New York: the rows)
  std::unique_ptr<engine::Download> search_;    // Florida: the search of the past draws
  // Texas: the game's files, one a time of day, in the order of its times.
  std::vector<std::unique_ptr<engine::Download>> files_;
  // Florida: the latest draws read, while the search is asked for again.
  std::optional<std::vector<florida::Record>> latest_;
  int id_ = 0;
  bool done_ = false;
};

}  // namespace live
