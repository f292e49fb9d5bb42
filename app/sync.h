#pragma once
// --sync: the data services' whole history read into the archive, a page or
// a window at a time, each committed with where the sync stands, so that a
// sync stopped at any moment loses nothing it committed and the next one goes
// on from there; a second full sync adds nothing.
//
// New York's data sets (Powerball, Mega Millions) are read in pages from the
// offset the last sync reached; the Florida games in windows from today back
// to the newest day the last complete sync covered, then on back from the
// oldest window read until the service answers 400 (the end of its history).
#include <functional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "engine/http.h"
#include "live/service.h"
#include "results/games.h"

namespace app {

struct SyncProgress {
  const results::Game* game = nullptr;
  int draws = 0;          // draws read so far, every game
  int added = 0;          // of them new to the archive
  int requests = 0;       // pages and windows read so far
  int left = -1;          // of this game, an estimate; -1 when not known
  std::string line;       // the same for a person
};

struct SyncOptions {
  live::Bases bases;
  engine::HttpOptions http;
  std::vector<const results::Game*> games;  // empty: every game a service carries
  std::string since;                        // ISO; empty: the whole history
  std::function<void(const SyncProgress&)> progress;
  std::string today;                        // ISO; empty: the system's date
};

struct SyncResult {
  archive::Counts counts;
  int draws = 0;
  int requests = 0;
  std::vector<std::string> failures;  // one sentence a game that did not finish
};

// Throws archive::Fault when the archive fails (what was committed stays).
SyncResult Sync(archive::Archive& archive, const SyncOptions& options);

}  // namespace app
