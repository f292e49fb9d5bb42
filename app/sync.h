#pragma once
// --sync: the data services' whole history read into the archive, a page or
// a window at a time, each committed with where the sync stands, so that a
// sync stopped at any moment loses nothing it committed and the next one goes
// on from there; a second full sync adds nothing.
//
// Every data service of a game is read, in the order of its services()
// (Powerball: New York's data, then Texas's file; Cash4Life: Florida's
// service, then New York's rows), each kept as its own source. A further
// service that fails once the first read the game's history is a note, not
// a failure.
//
// New York's data sets (Powerball, Mega Millions) are read in pages from the
// offset the last sync reached; each page's rows must come past the last one
// read (else the service ignores $offset: a failure), and a game has no more
// rows than days since its first draw. The Florida games are read in windows
// from today back to the newest day the last complete sync covered, then on
// back from the oldest window read until the service answers 400 near its
// limit of about two years (the end of its history; a 400 elsewhere is a
// failure), a window holds no draw of the game, or the game's first draw.
// Only draws that pass the game's rules (tickets::RuleBroken) are kept; the
// others are counted as left out. A saved position that does not read is
// none (a note says so).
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
  int draws = 0;     // draws of this game read so far
  int added = 0;     // of them new to the archive
  int requests = 0;  // pages and windows of this game read so far
  int skipped = 0;   // rows left out: no draw the game can have drawn
  int left = -1;     // of this game, an estimate; -1 when not known
  std::string line;  // the same for a person
};

struct SyncOptions {
  live::Bases bases;
  engine::HttpOptions http;
  std::vector<const results::Game*> games;  // empty: every game a service carries
  std::string since;                        // ISO; empty: the whole history
  std::function<void(const SyncProgress&)> progress;
  std::string today;  // ISO; empty: the system's date
};

struct SyncResult {
  archive::Counts counts;
  int draws = 0;
  int requests = 0;
  int skipped = 0;                    // rows left out: no draw the game can have drawn
  std::vector<std::string> failures;  // one sentence a game that did not finish
  std::vector<std::string> notes;     // one sentence each: what the sync met and went on past
};

// Throws archive::Fault when the archive fails (what was committed stays).
SyncResult Sync(archive::Archive& archive, const SyncOptions& options);

}  // namespace app
