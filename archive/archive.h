#pragma once
// The archive: every draw the program reads, kept in an SQLite file so that
// history, statistics and the ticket check can look back past the ten draws a
// screen shows.
//
// A draw is keyed by (game, date, time of day, variant):
//   game     the screen name of the games table ("Lotto", "Pick3")
//   date     ISO yyyy-mm-dd
//   time     "" for a once-a-day game; "midday"/"evening" for a two-draw game;
//            "#1", "#2" when a source gives no time of day (the draws of one
//            day in the source's order, newest first), so two draws of one
//            day are never merged or disputed against each other
//   variant  "" for the main draw; "double-play" for a Double Play draw
// Each draw holds one or more versions (numbers in draw order, extra ball,
// multiplier, prize rows, the source that read it, first and last seen). A
// draw read again with the same numbers only updates when it was seen (and
// fills in an extra value or prize rows a source lacked); one read with other
// numbers, or with another extra ball or multiplier where both have one, gets
// a version of its own and the draw is marked disputed. Nothing is ever
// overwritten.
//
// Errors are archive::Fault with a reason for people; Session turns them into
// the one stderr line of a run. Files are WAL, with a 2 s busy time-out; the
// schema is PRAGMA user_version (kSchemaVersion), migrated on open. See the
// README ("The archive") for the tables.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/thread.h"
#include "results/games.h"
#include "results/model.h"

namespace archive {

namespace sql {
class Db;
}

inline constexpr int kSchemaVersion = 5;
inline constexpr int kBusyTimeoutMs = 2000;
// The room a history's printed text is given before its first row: ten years
// of a twice-daily game fit, and what a short history leaves unwritten costs
// nothing (pages are the system's until written to). Grown as it was
// written, the text's copies and the fresh pages under each larger copy took
// a fifth of a long history's run.
inline constexpr std::size_t kHistoryTextRoom = std::size_t{8} << 20;

// $XDG_DATA_HOME/lottery/draws.sqlite3, else ~/.local/share/lottery/draws.sqlite3.
std::string DefaultPath();

// Why the archive cannot be used, in a few words ("is locked by another
// program (waited 2 s)", "is damaged (...); move it aside: mv FILE FILE.bad").
class Fault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One version of a kept draw.
struct Version {
  std::vector<std::string> numbers;
  std::optional<results::Named> bonus;
  std::optional<results::Named> multiplier;
  std::string source;
  std::string first_seen, last_seen;  // UTC, "2026-12-24T11:40:03Z"
};

// A kept draw: `draw` is its version seen last, in the results model's
// draw shape; `versions` every version (that one first, then newest seen
// first).
struct Kept {
  std::string game;  // screen name
  std::string time;  // the key's time of day ("", "midday", "#1", ...)
  std::string variant;
  results::Draw draw;
  std::optional<std::string> jackpot;
  std::string source;  // the road that first read the draw
  bool disputed = false;
  std::string first_seen, last_seen;
  std::vector<Version> versions;
};

// A kept draw as statistics read it: its date, its numbers (space-separated,
// in draw order) and its extra ball, of the version seen last.
struct Drawn {
  std::string date;
  std::string numbers;
  std::optional<std::string> bonus;
};

// What a Keep did.
struct Counts {
  int added = 0;     // draws new to the archive
  int seen = 0;      // draws already kept with these numbers
  int disputed = 0;  // draws kept with other numbers: a version added
};

// Dates, both included; empty: no bound.
struct DateRange {
  std::string from, to;
};

class Archive {
 public:
  // Opens the file, creating it and its folder when missing, and migrates it
  // to kSchemaVersion. Throws Fault (a damaged file is left as it is).
  explicit Archive(std::string path);
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  const std::string& path() const { return path_; }

  // Keeps every draw of a game screen's model (latest and past; the jackpot
  // with the latest draw; its Double Play draws under their variant), in one
  // transaction. Draws without an ISO date, models of other screens, and
  // loading models keep nothing. Throws Fault.
  Counts Keep(const results::Model& model);
  // Keeps `draws` of `game` read from `source` (each under its variant), in
  // one transaction, with `state` (name, value pairs of sync_state: where a
  // sync stands) written in the same transaction.
  using State = std::vector<std::pair<std::string, std::string>>;
  Counts Keep(const results::Game& game, std::span<const results::Draw> draws, std::string_view source,
              const std::optional<std::string>& latest_jackpot = std::nullopt, const State& state = {});
  // Prepares the statements Keep runs (else the first Keep does), so that a
  // caller can have that done ahead, while it waits for the draws. Throws
  // Fault.
  void Prepare();
  // A value of sync_state; nothing when it was never written.
  std::optional<std::string> SyncState(std::string_view name);

  // The kept draws of `game` in `range`, newest first (the evening draw of a
  // day before its midday draw). Without `prizes` the prize rows are not read.
  std::vector<Kept> History(const results::Game& game, const DateRange& range = {}, bool prizes = true);
  // The same draws without prize rows, one at a time: `each` is given one Kept
  // filled anew for each draw (valid during the call), for long histories
  // written as they are read.
  void EachHistoryDraw(const results::Game& game, const DateRange& range, const std::function<void(const Kept&)>& each);
  // The same draws as the results model's (each its version seen last),
  // without what only a kept draw has: what the ticket check reads. The main
  // draws are appended to `main`, the Double Play draws to `double_play`.
  void Draws(const results::Game& game, const DateRange& range, bool prizes, std::vector<results::Draw>& main,
             std::vector<results::Draw>& double_play);
  // The same draws (Double Play draws among them) one at a time, in that
  // order: `each` is given one draw filled anew for each (its room kept) and
  // returns false to stop.
  void EachDraw(const results::Game& game, const DateRange& range, bool prizes,
                const std::function<bool(results::Draw&)>& each);
  // Whether Draws would give a main draw of `game` in `range` (or any draw,
  // a Double Play draw too, with `double_play`).
  bool Holds(const results::Game& game, const DateRange& range, bool double_play);
  // --history --json of those draws (HistoryJson, one draw a line) written
  // straight from the file's rows, for long histories; nothing is written
  // when the read fails.
  void WriteHistoryJson(const results::Game& game, const DateRange& range, std::ostream& out);
  // The main draws (no Double Play draw) for counting, newest first: no
  // versions, no prize rows.
  std::vector<Drawn> Drawings(const results::Game& game, const DateRange& range = {});
  // The disputed draws of every game, newest first.
  std::vector<Kept> Disputed();
  // How many draws of `game` are kept (every game when null).
  std::int64_t Count(const results::Game* game = nullptr);

  // For layers built on the archive (saved tickets): the connection, inside
  // which they keep tables of their own (added by a migration in archive.cpp).
  sql::Db& db() { return *db_; }

  // "now" for first/last seen; tests set it.
  void SetClock(std::string now) { now_ = std::move(now); }

 private:
  std::string Now() const;
  Counts KeepDraws(const results::Game& game, std::span<const results::Draw> draws, std::string_view source,
                   const std::optional<std::string>& latest_jackpot, const State& state);

  struct KeepStatements;

  std::string path_;
  std::unique_ptr<sql::Db> db_;
  std::unique_ptr<KeepStatements> keep_;  // after db_: finalized before it is closed
  std::string now_;
};

// The archive of one run of the program: opened when first used; its first
// fault is written once to `err` as "lottery: archive FILE: REASON" and from
// then on the run goes on without it. A disabled session (--no-archive)
// keeps nothing and says nothing.
class Session {
 public:
  Session(std::optional<std::string> path, std::ostream& err);
  ~Session();

  // Opens the archive now (if it is not), with the statements of a Keep
  // prepared: for a run to call while it waits for its downloads. A fault is
  // reported and ends the session.
  void Prepare();
  // Starts opening it (as Prepare) on a thread of its own, while this one
  // goes on; Get() waits for it. Nothing when disabled or opened already.
  void OpenAhead();
  // The archive, or null when disabled or after a fault.
  Archive* Get();
  // Keeps the model's draws; a fault is reported and ends the session.
  void Keep(const results::Model& model);
  // Reports `fault` (once) and ends the session.
  void Failed(const Fault& fault);
  bool failed() const { return failed_; }
  const std::optional<std::string>& path() const { return path_; }

 private:
  // Takes what OpenAhead's thread made, waiting for it.
  void Opened();

  std::optional<std::string> path_;
  std::ostream& err_;
  std::unique_ptr<Archive> archive_;
  bool failed_ = false;
  // OpenAhead's: the thread, and what it made (the archive, or its fault).
  engine::Thread opening_;
  std::unique_ptr<Archive> opened_;
  std::optional<Fault> open_fault_;
};

// The time-of-day keys of a model's draws of `game`, in their order (see the
// key above).
std::vector<std::string> TimeKeys(const results::Game& game, std::span<const results::Draw> draws);

// --history --json: {"schema": 1, "screen", "game", "draws": [...]}, each
// draw in the results model's shape plus source and disputed, and versions
// for a disputed draw.
nlohmann::ordered_json HistoryJson(const results::Game& game, const std::vector<Kept>& draws);
nlohmann::ordered_json ToJson(const Kept& kept);

// The time now as first_seen and last_seen write it ("2026-12-24T11:40:03Z").
std::string NowUtc();

// A date of the command line: "yyyy-mm-dd" that is a real day.
bool IsIsoDate(std::string_view text);

}  // namespace archive
