#pragma once
// The archive: every draw the program reads, kept in an SQLite file so that
// history, statistics and the ticket check can look back past the ten draws a
// screen shows.
//
// A draw is keyed by (game, date, time of day, variant):
//   game     the screen name of the games table ("Lotto", "Pick3")
//   date     ISO yyyy-mm-dd
//   time     "" for a once-a-day game; "midday"/"evening" for a two-draw game,
//            the game's own times for another ("morning" ... "night");
//            "#1", "#2" when a source gives no time of day (the draws of one
//            day in the source's order, newest first), so two draws of one
//            day are never merged or disputed against each other
//   variant  "" for the main draw; "double-play" for a Double Play draw
// A draw read without a time of day is the same draw as a timed one of its
// game, day and variant with the same numbers: it is kept once, and a timed
// read of a draw kept without a time gives it that time.
// Each draw holds one or more versions (numbers in draw order, extra ball,
// multiplier, prize rows, the source that read it, first and last seen). A
// draw read again with the same numbers only updates when it was seen (and
// fills in an extra value or prize rows a source lacked); one read with other
// numbers, or with another extra ball or multiplier where both have one, gets
// a version of its own and the draw is marked disputed. Nothing is ever
// overwritten.
//
// Files (schema.cpp) are SQLite's, marked as this program's by their
// application_id, in WAL mode while a program has them open and one whole
// file once the last one closed it. Every error at this boundary is
// archive::Fault, with a reason for people; Session turns it into the one
// stderr line of a run.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "results/games.h"
#include "results/model.h"

namespace archive {

namespace sql {
class Db;
}

inline constexpr int kSchemaVersion = 7;
inline constexpr int kBusyTimeoutMs = 2000;

// What a Keep on an archive opened for reading throws.
inline constexpr const char* kReadOnlyReason = "is read-only (it or its folder cannot be written)";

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
  // The draw's prize rows as the draw's JSON writes them, when a read asks
  // for them so (Prizes::Json; draw.prizes is then empty).
  std::string prizes_json;
};

// A draw a Keep found kept with other numbers: the key of the draw and the
// numbers this Keep read.
struct DisputedDraw {
  std::string date, time, variant;
  results::Draw read;
};

// What a Keep did.
struct Counts {
  int added = 0;                       // draws new to the archive
  int seen = 0;                        // draws already kept with these numbers
  int disputed = 0;                    // draws kept with other numbers: a version added
  std::vector<DisputedDraw> disputes;  // those draws, in the order read
};

// Dates, both included; empty: no bound.
struct DateRange {
  std::string from, to;
};

// How a read gives the prize rows.
enum class Prizes {
  None,  // not read
  Rows,  // in draw.prizes
  Json,  // in prizes_json, as they are kept (for a history written as JSON)
};

// Which kept draws a read gives: Selection(game, range, prizes), narrowed
// by its calls (Selection(game).MainDraws().Page(40, 20)).
struct Selection {
  Selection() = default;
  explicit Selection(Prizes p) : prizes(p) {}
  Selection(const results::Game& g, DateRange r = {}, Prizes p = Prizes::Rows)
      : game(&g), range(std::move(r)), prizes(p) {}
  // Only the main draws (no Double Play draw).
  Selection& MainDraws() { return variant = "", *this; }
  Selection& DisputedOnly() { return disputed_only = true, *this; }
  // `offset` draws passed over, at most `limit` given.
  Selection& Page(std::size_t from, std::size_t count) { return offset = from, limit = count, *this; }

  const results::Game* game = nullptr;  // null: every game's
  DateRange range;
  Prizes prizes = Prizes::Rows;
  std::optional<std::string> variant;  // only draws of this variant ("": the main draws); none: all
  bool disputed_only = false;
  // A page of the draws in their order: `offset` passed over, at most
  // `limit` given (none: all).
  std::size_t offset = 0;
  std::optional<std::size_t> limit;
};

class Archive {
 public:
  // Opens the file, creating it and its folder when missing, and migrates it
  // to kSchemaVersion. A file this user may only read is opened for reading
  // (read_only(); a Keep then throws Fault). Throws Fault; a file that is not
  // a lottery archive, damaged or newer is left as it is.
  explicit Archive(std::string path);
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  const std::string& path() const { return path_; }
  bool read_only() const { return read_only_; }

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
  // A value of sync_state; nothing when it was never written.
  std::optional<std::string> SyncState(std::string_view name);

  // The one read of kept draws: those `which` selects, newest first (the
  // evening draw of a day before its midday draw; every game's in the order
  // of their screen names), each given to `each` filled in (one Kept filled
  // anew for each draw, valid during the call); `each` returns false to stop.
  // Throws Fault.
  void EachKept(const Selection& which, const std::function<bool(const Kept&)>& each);
  // The same draws, collected.
  std::vector<Kept> ReadKept(const Selection& which);
  // How many draws of `game` are kept (every game when null).
  std::int64_t Count(const results::Game* game = nullptr);
  // How many draws `which` selects (its page aside).
  std::int64_t Count(const Selection& which);

  // For layers built on the archive (saved tickets): the connection, inside
  // which they keep tables of their own (added by a migration in schema.cpp).
  sql::Db& db() { return *db_; }

  // "now" for first/last seen; tests set it.
  void SetClock(std::string now) { now_ = std::move(now); }

 private:
  void Open();
  std::string Now() const;
  Counts KeepDraws(const results::Game& game, std::span<const results::Draw> draws, std::string_view source,
                   const std::optional<std::string>& latest_jackpot, const State& state);

  std::string path_;
  std::unique_ptr<sql::Db> db_;
  bool read_only_ = false;
  // Every prize text is as Keep writes it (a file migrated to schema 6; one
  // opened for reading may be older).
  bool written_prizes_ = true;
  std::string now_;
};

// The time-of-day keys of a model's draws of `game`, in their order (see the
// key above).
std::vector<std::string> TimeKeys(const results::Game& game, std::span<const results::Draw> draws);

// The time now as first_seen and last_seen write it ("2026-12-24T11:40:03Z").
std::string NowUtc();

// A date of the command line: "yyyy-mm-dd" that is a real day.
bool IsIsoDate(std::string_view text);

}  // namespace archive

#include "archive/session.h"
