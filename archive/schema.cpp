// The archive's file: opening it, telling it is ours, its schema and the
// steps that migrate an older one.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <system_error>
#include <thread>

#include "archive/archive.h"
#include "archive/fault.h"
#include "archive/rows.h"
#include "archive/sqlite.h"

namespace archive {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// SQLite's application_id of a lottery archive ("LOTA").
constexpr std::int64_t kApplicationId = 0x4c4f5441;

// The schema, one step a version: kMigrations[i] takes a file from version i
// to i + 1. A step is only ever added, never changed.
constexpr const char* kMigrations[] = {
    // 1: draws and their versions, and where a sync stands.
    R"sql(
CREATE TABLE draws (
  id INTEGER PRIMARY KEY,
  game TEXT NOT NULL,
  date TEXT NOT NULL,
  time TEXT NOT NULL DEFAULT '',
  variant TEXT NOT NULL DEFAULT '',
  jackpot TEXT,
  source TEXT NOT NULL,
  disputed INTEGER NOT NULL DEFAULT 0,
  version INTEGER,
  first_seen TEXT NOT NULL,
  last_seen TEXT NOT NULL,
  UNIQUE (game, date, time, variant)
);
CREATE TABLE versions (
  id INTEGER PRIMARY KEY,
  draw INTEGER NOT NULL REFERENCES draws (id),
  date_text TEXT NOT NULL,
  numbers TEXT NOT NULL,
  bonus_name TEXT,
  bonus TEXT,
  multiplier_name TEXT,
  multiplier TEXT,
  prizes TEXT NOT NULL DEFAULT '[]',
  source TEXT NOT NULL,
  first_seen TEXT NOT NULL,
  last_seen TEXT NOT NULL
);
CREATE INDEX versions_of_draw ON versions (draw);
CREATE TABLE sync_state (
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
)sql",
    // 2: saved tickets ("my numbers", tickets/saved.h) and the prizes of
    // theirs already told.
    R"sql(
CREATE TABLE tickets (
  id INTEGER PRIMARY KEY,
  game TEXT NOT NULL,
  numbers TEXT NOT NULL,
  options TEXT NOT NULL DEFAULT '{}',
  label TEXT,
  saved TEXT NOT NULL,
  from_date TEXT NOT NULL,
  to_date TEXT,
  draws INTEGER
);
CREATE TABLE ticket_told (
  ticket INTEGER NOT NULL REFERENCES tickets (id),
  date TEXT NOT NULL,
  time TEXT NOT NULL DEFAULT '',
  told TEXT NOT NULL,
  PRIMARY KEY (ticket, date, time)
);
)sql",
    // 3: the versions' numbers, extra ball and multiplier in the one form the
    // roads keep (results::OneForm), and the versions that are then equal
    // merged: OneFormVersions below, after this text.
    "-- OneFormVersions",
    // 4: a game's draws newest first, the evening draw of a day before its
    // midday draw (kOrderKept): a history is read in this order, not sorted.
    R"sql(
CREATE INDEX draws_newest ON draws (game, date DESC, CASE time WHEN 'evening' THEN 0 WHEN 'midday' THEN 1 ELSE 2 END,
                                    time, variant);
)sql",
    // 5: a draw's key and a history's order in one index, draws_key: the
    // table is made again without its UNIQUE, whose index held the same key
    // in another order (every new draw was written into both). The ids stay,
    // so the versions' draws do too.
    R"sql(
CREATE TABLE draws_5 (
  id INTEGER PRIMARY KEY,
  game TEXT NOT NULL,
  date TEXT NOT NULL,
  time TEXT NOT NULL DEFAULT '',
  variant TEXT NOT NULL DEFAULT '',
  jackpot TEXT,
  source TEXT NOT NULL,
  disputed INTEGER NOT NULL DEFAULT 0,
  version INTEGER,
  first_seen TEXT NOT NULL,
  last_seen TEXT NOT NULL
);
INSERT INTO draws_5 (id, game, date, time, variant, jackpot, source, disputed, version, first_seen, last_seen)
  SELECT id, game, date, time, variant, jackpot, source, disputed, version, first_seen, last_seen FROM draws;
DROP TABLE draws;
ALTER TABLE draws_5 RENAME TO draws;
CREATE UNIQUE INDEX draws_key ON draws (game, date DESC, CASE time WHEN 'evening' THEN 0 WHEN 'midday' THEN 1 ELSE 2 END,
                                        time, variant);
)sql",
    // 6: a draw kept without a time of day (a page's) folded into the timed
    // draw of its game, day and variant with the same numbers (the
    // service's), and every version's prize rows in the one form the draw's
    // JSON writes them: FoldUntimed below.
    "-- FoldUntimed",
    // 7: the draws of a day in draws_key latest first whatever their times
    // of day (a four-draw day: night, evening, day, morning), not only the
    // evening draw before the midday draw; a history is read in this order.
    R"sql(
DROP INDEX draws_key;
CREATE UNIQUE INDEX draws_key ON draws (game, date DESC,
                                        CASE time WHEN 'night' THEN 0 WHEN 'evening' THEN 1 WHEN 'day' THEN 2
                                                  WHEN 'midday' THEN 3 WHEN 'morning' THEN 4 ELSE 5 END,
                                        time, variant);
)sql",
};
constexpr int kSteps = static_cast<int>(std::size(kMigrations));

// The schema the steps above end at, for a new file made at once: what a
// step adds to the tables is added here too (a test compares the two).
constexpr const char* kSchema = R"sql(
CREATE TABLE draws (
  id INTEGER PRIMARY KEY,
  game TEXT NOT NULL,
  date TEXT NOT NULL,
  time TEXT NOT NULL DEFAULT '',
  variant TEXT NOT NULL DEFAULT '',
  jackpot TEXT,
  source TEXT NOT NULL,
  disputed INTEGER NOT NULL DEFAULT 0,
  version INTEGER,
  first_seen TEXT NOT NULL,
  last_seen TEXT NOT NULL
);
CREATE UNIQUE INDEX draws_key ON draws (game, date DESC,
                                        CASE time WHEN 'night' THEN 0 WHEN 'evening' THEN 1 WHEN 'day' THEN 2
                                                  WHEN 'midday' THEN 3 WHEN 'morning' THEN 4 ELSE 5 END,
                                        time, variant);
CREATE TABLE versions (
  id INTEGER PRIMARY KEY,
  draw INTEGER NOT NULL REFERENCES draws (id),
  date_text TEXT NOT NULL,
  numbers TEXT NOT NULL,
  bonus_name TEXT,
  bonus TEXT,
  multiplier_name TEXT,
  multiplier TEXT,
  prizes TEXT NOT NULL DEFAULT '[]',
  source TEXT NOT NULL,
  first_seen TEXT NOT NULL,
  last_seen TEXT NOT NULL
);
CREATE INDEX versions_of_draw ON versions (draw);
CREATE TABLE sync_state (
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE tickets (
  id INTEGER PRIMARY KEY,
  game TEXT NOT NULL,
  numbers TEXT NOT NULL,
  options TEXT NOT NULL DEFAULT '{}',
  label TEXT,
  saved TEXT NOT NULL,
  from_date TEXT NOT NULL,
  to_date TEXT,
  draws INTEGER
);
CREATE TABLE ticket_told (
  ticket INTEGER NOT NULL REFERENCES tickets (id),
  date TEXT NOT NULL,
  time TEXT NOT NULL DEFAULT '',
  told TEXT NOT NULL,
  PRIMARY KEY (ticket, date, time)
);
)sql";
static_assert(kSteps == kSchemaVersion);

void OneFormVersions(sql::Db& db);
void FoldUntimed(sql::Db& db);
// What a step does beyond its SQL text, run after it in the same transaction
// (none for most).
constexpr void (*kMigrationCode[])(sql::Db&) = {nullptr, nullptr,     OneFormVersions, nullptr,
                                                nullptr, FoldUntimed, nullptr};
static_assert(std::size(kMigrationCode) == std::size(kMigrations));

// Whether the file, or the folder its journal goes into, cannot be written.
bool ReadOnly(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return false;
  const fs::path dir = fs::absolute(path, ec).parent_path();
  return ::access(path.c_str(), W_OK) != 0 || ::access(dir.c_str(), W_OK) != 0;
}

// Folds version ?2 into version ?1 of the same draw: seen from the earlier
// first_seen to the later last_seen, a value one lacked taken from the other.
sql::Statement FoldStatement(sql::Db& db) {
  return db.Prepare(
      "UPDATE versions SET "
      "first_seen = min(first_seen, (SELECT first_seen FROM versions WHERE id = ?2)), "
      "last_seen = max(last_seen, (SELECT last_seen FROM versions WHERE id = ?2)), "
      "bonus_name = CASE WHEN bonus IS NULL THEN (SELECT bonus_name FROM versions WHERE id = ?2) ELSE bonus_name END, "
      "bonus = coalesce(bonus, (SELECT bonus FROM versions WHERE id = ?2)), "
      "multiplier_name = CASE WHEN multiplier IS NULL THEN (SELECT multiplier_name FROM versions WHERE id = ?2) "
      "ELSE multiplier_name END, "
      "multiplier = coalesce(multiplier, (SELECT multiplier FROM versions WHERE id = ?2)), "
      "prizes = CASE WHEN prizes = '[]' THEN (SELECT prizes FROM versions WHERE id = ?2) ELSE prizes END "
      "WHERE id = ?1");
}

// Files written before the roads and --sync kept one form held both "03 05"
// (the services) and "3 5" (the screens) for one draw, as two versions and a
// dispute. Every version is brought to the one form; a version then equal to
// an earlier one of its draw (by the rule Keep compares with) is folded into
// it: seen from the earlier first_seen to the later last_seen, a value one
// lacked taken from the other, the draw's version moved to it. A draw left
// with one version is no longer disputed. An extra ball kept without its
// name gets the game's.
void OneFormVersions(sql::Db& db) {
  struct Row {
    std::int64_t id, draw;
    std::string numbers;
    std::optional<std::string> bonus, multiplier;
  };
  std::vector<Row> rows;
  {
    auto s = db.Prepare("SELECT id, draw, numbers, bonus, multiplier FROM versions ORDER BY draw, id");
    while (s.Step()) rows.push_back({s.Int(0), s.Int(1), s.Text(2), s.OptText(3), s.OptText(4)});
  }
  auto put = db.Prepare("UPDATE versions SET numbers = ?2, bonus = ?3, multiplier = ?4 WHERE id = ?1");
  for (Row& r : rows) {
    results::Draw d;
    d.numbers = Split(r.numbers);
    if (r.bonus) d.bonus = results::Named{"", *r.bonus};
    if (r.multiplier) d.multiplier = results::Named{"", *r.multiplier};
    results::OneForm(d);
    const std::string numbers = Joined(d.numbers);
    const auto bonus = Value(d.bonus), multiplier = Value(d.multiplier);
    if (numbers == r.numbers && bonus == r.bonus && multiplier == r.multiplier) continue;
    r.numbers = numbers, r.bonus = bonus, r.multiplier = multiplier;
    put.Reset();
    put.Bind(1, r.id).Bind(2, r.numbers).Bind(3, r.bonus).Bind(4, r.multiplier);
    put.Step();
  }

  auto fold = FoldStatement(db);
  auto repoint = db.Prepare("UPDATE draws SET version = ?1 WHERE version = ?2");
  auto drop = db.Prepare("DELETE FROM versions WHERE id = ?1");
  for (std::size_t begin = 0; begin < rows.size();) {
    std::size_t end = begin;
    while (end < rows.size() && rows[end].draw == rows[begin].draw) ++end;
    std::vector<Row*> kept;
    for (std::size_t i = begin; i < end; ++i) {
      Row& r = rows[i];
      Row* into = nullptr;
      for (Row* k : kept)
        if (k->numbers == r.numbers && !Differ(k->bonus, r.bonus) && !Differ(k->multiplier, r.multiplier)) {
          into = k;
          break;
        }
      if (!into) {
        kept.push_back(&r);
        continue;
      }
      fold.Reset();
      fold.Bind(1, into->id).Bind(2, r.id);
      fold.Step();
      if (!into->bonus) into->bonus = r.bonus;
      if (!into->multiplier) into->multiplier = r.multiplier;
      repoint.Reset();
      repoint.Bind(1, into->id).Bind(2, r.id);
      repoint.Step();
      drop.Reset();
      drop.Bind(1, r.id);
      drop.Step();
    }
    begin = end;
  }
  db.Exec("UPDATE draws SET disputed = 0 WHERE disputed AND (SELECT count(*) FROM versions WHERE draw = draws.id) = 1");
  // --sync kept the Florida service's extra ball without its name ("Fireball").
  auto name = db.Prepare(
      "UPDATE versions SET bonus_name = ?2 WHERE bonus IS NOT NULL AND ifnull(bonus_name, '') = '' "
      "AND draw IN (SELECT id FROM draws WHERE game = ?1)");
  for (const results::Game& g : results::Games()) {
    if (!g.extra || std::string_view(g.extra->name).empty()) continue;
    name.Reset();
    name.Bind(1, std::string_view(g.screen)).Bind(2, std::string_view(g.extra->name));
    name.Step();
  }
}

// A draw kept without a time of day (a page gives none) is the draw of its
// game, day and variant kept with a time (a service's) that has a version
// with its numbers: each of its versions is folded into that draw's version
// with the same numbers, or moved to that draw as a version of its own (the
// draw then disputed), and it goes. And every version's prize rows are
// written as Keep writes them.
void FoldUntimed(sql::Db& db) {
  struct Ver {
    std::int64_t id;
    std::string numbers;
    std::optional<std::string> bonus, multiplier;
  };
  const auto versions_of = [&db](std::int64_t draw) {
    std::vector<Ver> out;
    auto s = db.Prepare(
        "SELECT v.id, v.numbers, v.bonus, v.multiplier FROM versions v JOIN draws d ON d.id = v.draw "
        "WHERE v.draw = ?1 ORDER BY v.id = d.version DESC, v.last_seen DESC, v.id DESC");
    s.Bind(1, draw);
    while (s.Step()) out.push_back({s.Int(0), s.Text(1), s.OptText(2), s.OptText(3)});
    return out;
  };
  const auto same = [](const Ver& a, const Ver& b) {
    return a.numbers == b.numbers && !Differ(a.bonus, b.bonus) && !Differ(a.multiplier, b.multiplier);
  };
  struct Untimed {
    std::int64_t id;
    std::string game, date, time, variant;
  };
  std::vector<Untimed> untimed;
  {
    auto s = db.Prepare("SELECT id, game, date, time, variant FROM draws WHERE time LIKE '#%' ORDER BY id");
    while (s.Step()) untimed.push_back({s.Int(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4)});
  }
  auto timed = db.Prepare(
      "SELECT id FROM draws WHERE game = ?1 AND date = ?2 AND variant = ?3 AND time <> '' AND time NOT LIKE '#%' "
      "ORDER BY id");
  auto fold = FoldStatement(db);
  auto move = db.Prepare("UPDATE versions SET draw = ?1 WHERE id = ?2");
  auto drop_version = db.Prepare("DELETE FROM versions WHERE id = ?1");
  auto merge_draw = db.Prepare(
      "UPDATE draws SET first_seen = min(first_seen, (SELECT first_seen FROM draws WHERE id = ?2)), "
      "last_seen = max(last_seen, (SELECT last_seen FROM draws WHERE id = ?2)), "
      "jackpot = coalesce(jackpot, (SELECT jackpot FROM draws WHERE id = ?2)), disputed = max(disputed, ?3) "
      "WHERE id = ?1");
  auto told = db.Prepare(
      "UPDATE OR IGNORE ticket_told SET time = ?4 WHERE date = ?2 AND time = ?3 "
      "AND ticket IN (SELECT id FROM tickets WHERE game = ?1)");
  auto drop_draw = db.Prepare("DELETE FROM draws WHERE id = ?1");
  for (const Untimed& u : untimed) {
    const std::vector<Ver> mine = versions_of(u.id);
    if (mine.empty()) continue;
    std::optional<std::int64_t> into;
    std::vector<Ver> theirs;
    timed.Reset();
    timed.Bind(1, u.game).Bind(2, u.date).Bind(3, u.variant);
    std::vector<std::int64_t> candidates;
    while (timed.Step()) candidates.push_back(timed.Int(0));
    std::string into_time;
    for (const std::int64_t t : candidates) {
      theirs = versions_of(t);
      if (std::any_of(theirs.begin(), theirs.end(), [&](const Ver& v) { return same(v, mine.front()); })) {
        into = t;
        break;
      }
    }
    if (!into) continue;
    bool disputed = false;
    for (const Ver& m : mine) {
      const auto match = std::find_if(theirs.begin(), theirs.end(), [&](const Ver& v) { return same(v, m); });
      if (match != theirs.end()) {
        fold.Reset();
        fold.Bind(1, match->id).Bind(2, m.id);
        fold.Step();
        drop_version.Reset();
        drop_version.Bind(1, m.id);
        drop_version.Step();
      } else {
        move.Reset();
        move.Bind(1, *into).Bind(2, m.id);
        move.Step();
        disputed = true;
      }
    }
    merge_draw.Reset();
    merge_draw.Bind(1, *into).Bind(2, u.id).Bind(3, std::int64_t{disputed ? 1 : 0});
    merge_draw.Step();
    {
      auto t = db.Prepare("SELECT time FROM draws WHERE id = ?1");
      t.Bind(1, *into);
      if (t.Step()) into_time = t.Text(0);
    }
    told.Reset();
    told.Bind(1, u.game).Bind(2, u.date).Bind(3, u.time).Bind(4, into_time);
    told.Step();
    drop_draw.Reset();
    drop_draw.Bind(1, u.id);
    drop_draw.Step();
  }

  // Prize rows in the one form.
  struct Prizes {
    std::int64_t id;
    std::string text;
  };
  std::vector<Prizes> other;
  {
    auto s = db.Prepare("SELECT id, prizes FROM versions WHERE prizes <> '[]'");
    while (s.Step()) {
      const std::string text = s.Text(1);
      std::string one = PrizesText(ParsePrizes(text));
      if (one != text) other.push_back({s.Int(0), std::move(one)});
    }
  }
  auto put = db.Prepare("UPDATE versions SET prizes = ?2 WHERE id = ?1");
  for (const Prizes& p : other) {
    put.Reset();
    put.Bind(1, p.id).Bind(2, p.text);
    put.Step();
  }
}

// Whether the file's tables are a lottery archive's of a schema before its
// application_id was written.
bool OlderArchive(sql::Db& db, std::int64_t version) {
  if (version < 1 || version > kSchemaVersion) return false;
  auto s = db.Prepare(
      "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('draws', 'versions', 'sync_state')");
  return s.Step() && s.Int(0) == 3;
}

std::int64_t Tables(sql::Db& db) {
  auto s = db.Prepare("SELECT count(*) FROM sqlite_master");
  return s.Step() ? s.Int(0) : 0;
}

// What the file is, read before anything is written to it.
enum class Kind { Ours, Older, New };

// Its marks and tables as one snapshot: a read transaction of its own
// unless one is open.
Kind Identify(sql::Db& db);
Kind IdentifyAtOnce(sql::Db& db) {
  db.Exec("BEGIN");
  try {
    const Kind kind = Identify(db);
    db.Exec("COMMIT");
    return kind;
  } catch (...) {
    try {
      db.Exec("ROLLBACK");
    } catch (const sql::Error&) {
    }
    throw;
  }
}

Kind Identify(sql::Db& db) {
  const std::int64_t id = db.PragmaInt("application_id");
  const std::int64_t version = db.PragmaInt("user_version");
  if (id == kApplicationId) {
    if (version > kSchemaVersion)
      throw Fault("was written by a newer lottery (schema " + std::to_string(version) + ", this one knows " +
                  std::to_string(kSchemaVersion) + "); it is left as it is");
    return Kind::Ours;
  }
  if (id == 0 && Tables(db) == 0 && version == 0) return Kind::New;
  if (id == 0 && OlderArchive(db, version)) return Kind::Older;
  if (id == 0 && version > kSchemaVersion)
    throw Fault("was written by a newer lottery (schema " + std::to_string(version) + ", this one knows " +
                std::to_string(kSchemaVersion) + "); it is left as it is");
  throw Fault("is not a lottery archive (another program's SQLite file); it is left as it is");
}

bool Busy(const sql::Error& e) { return e.code() == SQLITE_BUSY || e.code() == SQLITE_LOCKED; }

}  // namespace

std::string Reason(const sql::Error& e, const std::string& path) {
  if ((e.code() == SQLITE_CANTOPEN || e.code() == SQLITE_READONLY || e.code() == SQLITE_PERM) && ReadOnly(path))
    return kReadOnlyReason;
  switch (e.code()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "is locked by another program (waited " + std::to_string(kBusyTimeoutMs / 1000) + " s)";
    case SQLITE_FULL: return "cannot be written: the disk is full";
    case SQLITE_READONLY: return "is read-only (" + std::string(e.what()) + ")";
    case SQLITE_PERM:
    case SQLITE_AUTH: return "cannot be written: permission denied";
    case SQLITE_CANTOPEN: return "cannot be opened (" + std::string(e.what()) + ")";
    case SQLITE_IOERR: return "cannot be read or written (" + std::string(e.what()) + ")";
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return "is damaged (" + std::string(e.what()) + "); it is left as it is: move it aside (mv " + path + " " + path +
             ".damaged) and the next run starts a new archive";
    default: return e.what();
  }
}

std::string DefaultPath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  fs::path base;
  if (data && *data == '/') base = data;
  else if (const char* home = std::getenv("HOME"); home && *home) base = fs::path(home) / ".local/share";
  else base = ".";
  return (base / "lottery" / "draws.sqlite3").string();
}

bool IsIsoDate(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
  for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (t[i] < '0' || t[i] > '9') return false;
  const auto num = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (t[i] - '0');
    return v;
  };
  const std::chrono::year_month_day ymd{std::chrono::year(num(0, 4)),
                                        std::chrono::month(static_cast<unsigned>(num(5, 2))),
                                        std::chrono::day(static_cast<unsigned>(num(8, 2)))};
  return ymd.ok();
}

std::vector<std::string> TimeKeys(const results::Game& game, std::span<const results::Draw> draws) {
  std::vector<std::string> keys;
  std::map<std::string, int> untimed;  // per date and variant: draws without a time so far
  for (const auto& d : draws) {
    // A once-a-day game's draw is the day's, whatever time a road names.
    if (game.draws_a_day() == 1) keys.emplace_back();
    else if (d.time && !d.time->empty()) keys.push_back(*d.time);
    else
      keys.push_back(
          std::string(1, '#').append(std::to_string(++untimed[d.date_iso.value_or(d.date) + "/" + d.variant])));
  }
  return keys;
}

std::vector<results::PrizeRow> ParsePrizes(std::string_view text) {
  if (text.empty() || text == "[]") return {};
  Json wrapped = Json::array();
  Json draw = Json::object();
  draw["prizes"] = Json::parse(text, nullptr, false);
  wrapped.push_back(std::move(draw));
  auto draws = results::DrawsFromJson(wrapped);
  return draws.empty() ? std::vector<results::PrizeRow>{} : std::move(draws.front().prizes);
}

Archive::Archive(std::string path) : path_(std::move(path)) {
  std::error_code ec;
  if (fs::is_directory(path_, ec)) throw Fault("is a folder, not a file");
  const fs::path dir = fs::path(path_).parent_path();
  if (!dir.empty() && !fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) throw Fault("cannot be created (" + dir.string() + ": " + ec.message() + ")");
  }
  // Programs that open the file at once (a new one made by each, or one being
  // migrated) wait for each other: a busy step that SQLite does not wait on
  // itself is tried again from the start, for as long as a busy write waits.
  const auto started = std::chrono::steady_clock::now();
  for (int attempt = 0;; ++attempt) {
    try {
      Open();
      return;
    } catch (const sql::Error& e) {
      db_.reset();
      const auto waited = std::chrono::steady_clock::now() - started;
      if (Busy(e) && waited < std::chrono::milliseconds(kBusyTimeoutMs)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(5 + 5 * attempt, 50)));
        continue;
      }
      if (Busy(e)) {
        const double seconds = std::chrono::duration<double>(waited).count();
        throw Fault("is locked by another program (waited " + std::to_string(std::lround(seconds)) + " s)");
      }
      throw Fault(Reason(e, path_));
    } catch (const Fault&) {
      db_.reset();
      throw;
    }
  }
}

void Archive::Open() {
  db_ = std::make_unique<sql::Db>(path_, sql::Db::Mode::Write);
  db_->BusyTimeout(kBusyTimeoutMs);
  read_only_ = db_->ReadOnly();
  if (read_only_) {
    // A read-only file in a folder that cannot be written has no room for
    // the file of a WAL reader's shared memory: read as a snapshot.
    try {
      IdentifyAtOnce(*db_);
      written_prizes_ = db_->PragmaInt("user_version") >= 6;
    } catch (const sql::Error& e) {
      if (e.code() != SQLITE_CANTOPEN && e.code() != SQLITE_READONLY) throw;
      db_ = std::make_unique<sql::Db>(path_, sql::Db::Mode::Snapshot);
      IdentifyAtOnce(*db_);
      written_prizes_ = db_->PragmaInt("user_version") >= 6;
    }
    return;
  }
  // What the file is, read first: another program's file, or a damaged one,
  // says so here, before anything could be written to it.
  const Kind first = IdentifyAtOnce(*db_);
  if (first == Kind::New) {
    // An empty file goes to WAL before anything is in it, so its tables are
    // written once, into the WAL, and reach the file at the close's
    // checkpoint with the draws (the WAL synced, then the file). Nothing of
    // the making is synced on its own: the switch writes only an empty
    // first page, and a new WAL holds no older frames that its unsynced
    // header could be mistaken with; a making cut short leaves a file that
    // is again empty, made anew at the next open.
    db_->Exec("PRAGMA synchronous = OFF");
    db_->Exec("PRAGMA journal_mode = WAL");
  } else {
    db_->Exec("PRAGMA synchronous = NORMAL");
  }
  if (first != Kind::Ours || db_->PragmaInt("user_version") < kSchemaVersion) {
    // The steps run with the foreign keys off: a step may make a table
    // again (its rows and ids copied as they are).
    sql::Transaction t(*db_);
    // Another program may have made or migrated it while this one waited.
    const Kind kind = Identify(*db_);
    // The mark first: nothing is written to a file before it says it is ours.
    if (kind != Kind::Ours) db_->Exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
    if (kind == Kind::New) {
      // A new file is made at the current schema in one step.
      db_->Exec(kSchema);
      db_->Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    }
    for (std::int64_t v = db_->PragmaInt("user_version"); v < kSchemaVersion; ++v) {
      db_->Exec(kMigrations[v]);
      if (kMigrationCode[v]) kMigrationCode[v](*db_);
      db_->Exec(("PRAGMA user_version = " + std::to_string(v + 1)).c_str());
    }
    t.Commit();
  }
  db_->Exec("PRAGMA synchronous = NORMAL");
  db_->Exec("PRAGMA journal_mode = WAL");
  db_->Exec("PRAGMA foreign_keys = ON");
}

Archive::~Archive() = default;

std::string Archive::Now() const { return now_.empty() ? NowUtc() : now_; }

std::string NowUtc() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace archive
