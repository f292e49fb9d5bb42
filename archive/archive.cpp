#include "archive/archive.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <system_error>
#include <type_traits>

#include "archive/sqlite.h"
#include "results/json_writer.h"

namespace archive {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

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
};
constexpr int kSteps = static_cast<int>(std::size(kMigrations));
static_assert(kSteps == kSchemaVersion);

void OneFormVersions(sql::Db& db);
// What a step does beyond its SQL text, run after it in the same transaction
// (none for most).
constexpr void (*kMigrationCode[])(sql::Db&) = {nullptr, nullptr, OneFormVersions, nullptr, nullptr};
static_assert(std::size(kMigrationCode) == std::size(kMigrations));

// Whether the file, or the folder its journal goes into, cannot be written.
bool ReadOnly(const std::string& path) {
  std::error_code ec;
  // A file that does not exist yet is not called read-only, so Reason falls through to SQLite's
  // own message.
  if (!fs::exists(path, ec)) return false;
  // A bare file name has an empty parent path; making it absolute first gives access() a real
  // folder to test.
  const fs::path dir = fs::absolute(path, ec).parent_path();
  return ::access(path.c_str(), W_OK) != 0 || ::access(dir.c_str(), W_OK) != 0;
}

// A reason for people from SQLite's result code.
std::string Reason(const sql::Error& e, const std::string& path) {
  // Tested before the switch because an unwritable file or folder can surface as any of these
  // three codes, and this text tells the user more than SQLite's message does.
  if ((e.code() == SQLITE_CANTOPEN || e.code() == SQLITE_READONLY || e.code() == SQLITE_PERM) && ReadOnly(path))
    return "is read-only (it or its folder cannot be written)";
  switch (e.code()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "is locked by another program (waited " + std::to_string(kBusyTimeoutMs / 1000) + " s)";
    case SQLITE_FULL: return "cannot be written: the disk is full";
    case SQLITE_READONLY: return "is read-only (" + std::string(e.what()) + ")";
    case SQLITE_PERM:
    case SQLITE_AUTH: return "cannot be written: permission denied";
    case SQLITE_CANTOPEN: return "cannot be opened (" + std::string(e.what()) + ")";
    case SQLITE_IOERR: return "cannot be read or written (" + std::string(e.what()) + ")";
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return "is damaged (" + std::string(e.what()) + "); it is left as it is: move it aside (mv " + path +
             " " + path + ".damaged) and the next run starts a new archive";
    default: return e.what();
  }
}

// The result is both the stored form and what KeepDraws compares, so order counts: "4 11 23" and
// "11 4 23" are different versions.
std::string Joined(const std::vector<std::string>& numbers) {
  std::string s;
  for (const auto& n : numbers) s += (s.empty() ? "" : " ") + n;
  return s;
}

// The numbers of a stored text, into `out` (its strings keep their room).
void AssignSplit(std::vector<std::string>& out, std::string_view s) {
  std::size_t pieces = 0;
  for (std::size_t i = 0; i < s.size(); ++i) pieces += s[i] != ' ' && (i == 0 || s[i - 1] == ' ');
  out.reserve(pieces);
  std::size_t n = 0;
  while (!s.empty()) {
    const auto space = s.find(' ');
    if (space != 0) {
      if (n < out.size()) out[n].assign(s.substr(0, space));
      else out.emplace_back(s.substr(0, space));
      ++n;
    }
    if (space == std::string_view::npos) break;
    s.remove_prefix(space + 1);
  }
  out.resize(n);
}

std::vector<std::string> Split(std::string_view s) {
  std::vector<std::string> out;
  AssignSplit(out, s);
  return out;
}

std::optional<std::string> Value(const std::optional<results::Named>& n) {
  return n ? std::optional<std::string>(n->value) : std::nullopt;
}

// Two values of one thing disagree only when both are there.
template <class A, class B>
bool Differ(const std::optional<A>& a, const std::optional<B>& b) {
  return a && b && *a != *b;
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

  auto fold = db.Prepare(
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

// A draw without prize rows must give exactly "[]", since the seen_version update tests for that
// text to decide whether prizes may still be filled in. Bytes that are not UTF-8 are replaced,
// where the default dump would throw.
std::string PrizesText(const results::Draw& d) {
  if (d.prizes.empty()) return "[]";
  return results::ToJson(d)["prizes"].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Prize rows from any text: what the draw's JSON reader makes of it.
std::vector<results::PrizeRow> ParsePrizes(const std::string& text) {
  Json wrapped = Json::array();
  Json draw = Json::object();
  draw["prizes"] = Json::parse(text, nullptr, false);
  wrapped.push_back(std::move(draw));
  auto draws = results::DrawsFromJson(wrapped);
  return draws.empty() ? std::vector<results::PrizeRow>{} : std::move(draws.front().prizes);
}

}  // namespace

std::string DefaultPath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  fs::path base;
  // Only an absolute XDG_DATA_HOME counts; a relative or empty one falls back to HOME, and without
  // HOME the path starts at the current folder.
  if (data && *data == '/') base = data;
  else if (const char* home = std::getenv("HOME"); home && *home) base = fs::path(home) / ".local/share";
  else base = ".";
  return (base / "lottery" / "draws.sqlite3").string();
}

bool IsIsoDate(std::string_view t) {
  // The length is checked first, so the fixed positions read below all exist.
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
  for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (t[i] < '0' || t[i] > '9') return false;
  const auto num = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (t[i] - '0');
    return v;
  };
  const std::chrono::year_month_day ymd{std::chrono::year(num(0, 4)), std::chrono::month(static_cast<unsigned>(num(5, 2))),
                                        std::chrono::day(static_cast<unsigned>(num(8, 2)))};
  // The calendar check catches what the digits cannot: 2024-02-29 passes, while 2023-02-29 and
  // 2024-13-01 do not.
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

Archive::Archive(std::string path) : path_(std::move(path)) {
  std::error_code ec;
  if (fs::is_directory(path_, ec)) throw Fault("is a folder, not a file");
  const fs::path dir = fs::path(path_).parent_path();
  if (!dir.empty() && !fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) throw Fault("cannot be created (" + dir.string() + ": " + ec.message() + ")");
  }
  try {
    db_ = std::make_unique<sql::Db>(path_, true);
    db_->BusyTimeout(kBusyTimeoutMs);
    // The WAL is left for the next connection to fold in: a run does not wait
    // on that at its end (the file is whole either way).
    sqlite3_db_config(db_->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Reading the schema first: a file that is not a database says so here,
    // before anything could be written to it.
    const std::int64_t version = db_->PragmaInt("user_version");
    if (version > kSchemaVersion)
      throw Fault("was written by a newer lottery (schema " + std::to_string(version) + ", this one knows " +
                  std::to_string(kSchemaVersion) + "); it is left as it is");
    db_->Exec("PRAGMA journal_mode = WAL");
    db_->Exec("PRAGMA synchronous = NORMAL");
    // Reads of a long history straight from the file's pages.
    db_->Exec("PRAGMA mmap_size = 268435456");
    db_->Exec("PRAGMA cache_size = -16384");
    if (version < kSchemaVersion) {
      // The steps run with the foreign keys off: a step may make a table
      // again (its rows and ids copied as they are).
      sql::Transaction t(*db_);
      // Another process may have migrated it while this one waited.
      for (std::int64_t v = db_->PragmaInt("user_version"); v < kSchemaVersion; ++v) {
        db_->Exec(kMigrations[v]);
        if (kMigrationCode[v]) kMigrationCode[v](*db_);
        db_->Exec(("PRAGMA user_version = " + std::to_string(v + 1)).c_str());
      }
      t.Commit();
    }
    db_->Exec("PRAGMA foreign_keys = ON");
  } catch (const sql::Error& e) {
    db_.reset();
    throw Fault(Reason(e, path_));
  }
}

// Defined here because sql::Db is only declared in the header, and unique_ptr needs the full type
// to delete it.
Archive::~Archive() = default;

std::string Archive::Now() const { return now_.empty() ? NowUtc() : now_; }

// The fixed-width form makes text order the same as time order, which the last_seen sort in
// kOrderKept depends on.
std::string NowUtc() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

Counts Archive::Keep(const results::Model& model) {
  const results::Game* game = results::FindGame(model.screen);
  if (!game || model.status == results::Status::Loading) return {};
  std::vector<results::Draw> draws;
  draws.reserve(model.latest.size() + model.past.size() + model.double_play.size());
  draws.insert(draws.end(), model.latest.begin(), model.latest.end());
  draws.insert(draws.end(), model.past.begin(), model.past.end());
  draws.insert(draws.end(), model.double_play.begin(), model.double_play.end());
  return Keep(*game, draws, model.source, model.jackpot, {});
}

// Only translates errors; by the time the Fault is thrown, the transaction in KeepDraws has been
// rolled back, so a failed call keeps neither draws nor state.
Counts Archive::Keep(const results::Game& game, std::span<const results::Draw> draws, std::string_view source,
                     const std::optional<std::string>& latest_jackpot, const State& state) {
  try {
    return KeepDraws(game, draws, source, latest_jackpot, state);
  } catch (const sql::Error& e) {
    throw Fault(Reason(e, path_));
  }
}

std::optional<std::string> Archive::SyncState(std::string_view name) {
  try {
    auto s = db_->Prepare("SELECT value FROM sync_state WHERE name = ?");
    s.Bind(1, name);
    if (s.Step()) return s.Text(0);
    return std::nullopt;
  } catch (const sql::Error& e) {
    throw Fault(Reason(e, path_));
  }
}

// A version's row: its columns, and the parameters of one row of values.
constexpr const char* kAddVersion =
    "INSERT INTO versions (id, draw, date_text, numbers, bonus_name, bonus, multiplier_name, multiplier, prizes, "
    "source, first_seen, last_seen) VALUES ";
constexpr const char* kVersionValues = "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr int kVersionColumns = 12;
// The first versions of new draws are written this many to a statement.
constexpr int kVersionsAtOnce = 50;

// The statements of a Keep, prepared once a connection (the first Keep, or
// Prepare() ahead of it).
struct Archive::KeepStatements {
  explicit KeepStatements(sql::Db& db)
      : kept(db.Prepare(
            "SELECT d.id, d.date, d.time, d.variant, v.id, v.numbers, v.bonus, v.multiplier FROM draws d "
            "JOIN versions v ON v.draw = d.id WHERE d.game = ?1 AND d.date >= ?2 AND d.date <= ?3")),
        find_draw(db.Prepare("SELECT id FROM draws WHERE game = ? AND date = ? AND time = ? AND variant = ?")),
        versions(db.Prepare("SELECT id, numbers, bonus, multiplier FROM versions WHERE draw = ?")),
        // The id the next version gets (the write lock is held): a new draw
        // is written pointing at its first version, with no update after.
        next_version(db.Prepare("SELECT coalesce(max(id), 0) + 1 FROM versions")),
        add_draw(db.Prepare(
            "INSERT INTO draws (game, date, time, variant, jackpot, source, first_seen, last_seen, version) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING")),
        add_version(db.Prepare(std::string(kAddVersion) + kVersionValues)),
        seen_version(db.Prepare(
            "UPDATE versions SET last_seen = ?1, "
            "bonus_name = CASE WHEN bonus IS NULL THEN ?2 ELSE bonus_name END, bonus = coalesce(bonus, ?3), "
            "multiplier_name = CASE WHEN multiplier IS NULL THEN ?4 ELSE multiplier_name END, "
            "multiplier = coalesce(multiplier, ?5), "
            "prizes = CASE WHEN prizes = '[]' THEN ?6 ELSE prizes END WHERE id = ?7")),
        seen_draw(db.Prepare(
            "UPDATE draws SET last_seen = ?1, jackpot = coalesce(jackpot, ?2), disputed = max(disputed, ?3), "
            "version = ?5 WHERE id = ?4")),
        put_state(db.Prepare("INSERT OR REPLACE INTO sync_state (name, value) VALUES (?, ?)")) {}

  // Every statement ready to run again, none holding a read open nor a
  // bound text: at the end of every Keep, one that failed half-way too.
  void ResetAll() {
    for (sql::Statement* s :
         {&kept, &find_draw, &versions, &next_version, &add_draw, &add_version, &seen_version, &seen_draw, &put_state})
      s->Reset();
    if (many_versions) many_versions->Reset();
  }

  // kVersionsAtOnce rows of versions, prepared when first needed (a Keep of
  // that many new draws).
  sql::Statement& ManyVersions(sql::Db& db) {
    if (!many_versions) {
      std::string sql = kAddVersion;
      for (int i = 0; i < kVersionsAtOnce; ++i) sql.append(i ? ", " : "").append(kVersionValues);
      many_versions.emplace(db.Prepare(sql));
    }
    return *many_versions;
  }

  sql::Statement kept, find_draw, versions, next_version, add_draw, add_version, seen_version, seen_draw, put_state;
  std::optional<sql::Statement> many_versions;
};

void Archive::Prepare() {
  if (keep_) return;
  try {
    keep_ = std::make_unique<KeepStatements>(*db_);
  } catch (const sql::Error& e) {
    throw Fault(Reason(e, path_));
  }
}

Counts Archive::KeepDraws(const results::Game& game, std::span<const results::Draw> draws, std::string_view source,
                          const std::optional<std::string>& latest_jackpot, const State& state) {
  Counts counts;
  if (draws.empty() && state.empty()) return counts;
  const std::string now = Now();
  const std::vector<std::string> keys = TimeKeys(game, draws);
  if (!keep_) keep_ = std::make_unique<KeepStatements>(*db_);
  KeepStatements& k = *keep_;
  sql::Transaction t(*db_);
  // Declared after the transaction, so done before its rollback.
  struct Ready {
    KeepStatements& k;
    ~Ready() { k.ResetAll(); }
  } ready{k};
  // What every draw of this Keep shares, bound once.
  const std::string_view screen = game.screen;
  k.add_draw.BindView(1, screen).BindView(6, source).BindView(7, now).BindView(8, now);
  k.add_version.BindView(10, source).BindView(11, now).BindView(12, now);
  k.find_draw.BindView(1, screen);
  k.seen_version.BindView(1, now);
  k.seen_draw.BindView(1, now);
  const auto value = [](const std::optional<results::Named>& n) {
    return n ? std::optional<std::string_view>(n->value) : std::nullopt;
  };
  const auto name = [](const std::optional<results::Named>& n) {
    return n ? std::optional<std::string_view>(n->name) : std::nullopt;
  };
  std::optional<std::int64_t> next_version;  // the id the next version gets

  // A version's values from parameter `at` + 1 on (its source and times
  // bound apart).
  const auto bind_version = [&](sql::Statement& s, int at, std::int64_t id, std::int64_t draw_id,
                                const results::Draw& d, const std::string& numbers, const std::string& prizes) {
    s.Bind(at + 1, id).Bind(at + 2, draw_id).BindView(at + 3, d.date).BindView(at + 4, numbers);
    s.BindView(at + 5, name(d.bonus)).BindView(at + 6, value(d.bonus)).BindView(at + 7, name(d.multiplier));
    s.BindView(at + 8, value(d.multiplier)).BindView(at + 9, prizes);
  };
  // The first versions of the new draws not written yet: written
  // kVersionsAtOnce to a statement, the rest one by one, before a kept draw
  // is looked up (it may be one of them) and at the end.
  struct Pending {
    std::int64_t id, draw;
    const results::Draw* d;
    std::string numbers, prizes;
  };
  std::vector<Pending> pending;
  bool many_shared = false;  // the statement of many has this Keep's source and times
  const auto write_pending = [&] {
    std::size_t at = 0;
    for (; pending.size() - at >= kVersionsAtOnce; at += kVersionsAtOnce) {
      sql::Statement& many = k.ManyVersions(*db_);
      many.Again();
      for (int row = 0; row < kVersionsAtOnce; ++row) {
        const Pending& p = pending[at + static_cast<std::size_t>(row)];
        const int at_row = row * kVersionColumns;
        bind_version(many, at_row, p.id, p.draw, *p.d, p.numbers, p.prizes);
        if (!many_shared) many.BindView(at_row + 10, source).BindView(at_row + 11, now).BindView(at_row + 12, now);
      }
      many_shared = true;
      many.Step();
    }
    for (; at < pending.size(); ++at) {
      const Pending& p = pending[at];
      k.add_version.Again();
      bind_version(k.add_version, 0, p.id, p.draw, *p.d, p.numbers, p.prizes);
      k.add_version.Step();
    }
    pending.clear();
  };

  // The draws of these days kept already, with their versions, read at once:
  // a draw read again is then found without a lookup of its own.
  struct KnownVersion {
    std::int64_t id;
    std::string numbers;
    std::optional<std::string> bonus, multiplier;
  };
  struct Known {
    std::int64_t draw;
    std::vector<KnownVersion> versions;
  };
  std::map<std::string, Known, std::less<>> known;  // by KnownKey
  const auto known_key = [](std::string_view date, std::string_view time, std::string_view variant) {
    return std::string(date).append(1, '\x1f').append(time).append(1, '\x1f').append(variant);
  };
  {
    std::string_view from, to;
    for (const auto& d : draws) {
      if (!d.date_iso || d.numbers.empty()) continue;
      if (from.empty() || *d.date_iso < from) from = *d.date_iso;
      if (to.empty() || *d.date_iso > to) to = *d.date_iso;
    }
    if (!from.empty()) {
      k.kept.BindView(1, screen).BindView(2, from).BindView(3, to);
      while (k.kept.Step()) {
        Known& draw = known.try_emplace(known_key(k.kept.View(1), k.kept.View(2), k.kept.View(3)), Known{k.kept.Int(0), {}})
                          .first->second;
        draw.versions.push_back({k.kept.Int(4), k.kept.Text(5), k.kept.OptText(6), k.kept.OptText(7)});
      }
      k.kept.Reset();
    }
  }

  for (std::size_t i = 0; i < draws.size(); ++i) {
    const results::Draw& d = draws[i];
    if (!d.date_iso || d.numbers.empty()) continue;
    const std::optional<std::string_view> jackpot =
        i == 0 && latest_jackpot ? std::optional<std::string_view>(*latest_jackpot) : std::nullopt;
    std::string numbers = Joined(d.numbers);
    std::string prizes = PrizesText(d);
    const auto bonus = value(d.bonus), multiplier = value(d.multiplier);

    if (!next_version) {
      next_version = k.next_version.Step() ? k.next_version.Int(0) : 1;
      k.next_version.Reset();
    }
    std::int64_t draw_id = 0;
    std::optional<std::int64_t> same;
    // A draw kept before this Keep: its versions as read above (once: the
    // same draw twice in one Keep is looked up again the second time).
    if (const auto found = known.find(known_key(*d.date_iso, keys[i], d.variant)); found != known.end()) {
      draw_id = found->second.draw;
      for (const KnownVersion& v : found->second.versions)
        if (v.numbers == numbers && !Differ(v.bonus, bonus) && !Differ(v.multiplier, multiplier)) {
          same = v.id;
          break;
        }
      known.erase(found);
    } else {
      // A draw new to the archive is written at once, pointing at the
      // version it gets next; one already kept is left as it is by this
      // insert.
      k.add_draw.Again();
      k.add_draw.BindView(2, *d.date_iso).BindView(3, keys[i]).BindView(4, d.variant).BindView(5, jackpot);
      k.add_draw.Bind(9, *next_version);
      k.add_draw.Step();
      if (db_->Changes() == 1) {
        pending.push_back({(*next_version)++, db_->LastInsertId(), &d, std::move(numbers), std::move(prizes)});
        ++counts.added;
        continue;
      }

      write_pending();
      k.find_draw.Again();
      k.find_draw.BindView(2, *d.date_iso).BindView(3, keys[i]).BindView(4, d.variant);
      if (!k.find_draw.Step()) throw sql::Error(SQLITE_INTERNAL, "a kept draw could not be found again");
      draw_id = k.find_draw.Int(0);
      k.find_draw.Again();

      k.versions.Reset();
      k.versions.Bind(1, draw_id);
      while (k.versions.Step()) {
        if (k.versions.View(1) != numbers || Differ(k.versions.OptView(2), bonus) ||
            Differ(k.versions.OptView(3), multiplier))
          continue;
        same = k.versions.Int(0);
        break;
      }
      k.versions.Reset();
    }
    std::int64_t version = 0;
    if (same) {
      version = *same;
      k.seen_version.Again();
      k.seen_version.BindView(2, name(d.bonus)).BindView(3, bonus).BindView(4, name(d.multiplier));
      k.seen_version.BindView(5, multiplier).BindView(6, prizes).Bind(7, *same);
      k.seen_version.Step();
      ++counts.seen;
    } else {
      version = (*next_version)++;
      k.add_version.Again();
      bind_version(k.add_version, 0, version, draw_id, d, numbers, prizes);
      k.add_version.Step();
      ++counts.disputed;
    }
    k.seen_draw.Again();
    k.seen_draw.BindView(2, jackpot).Bind(3, std::int64_t{same ? 0 : 1}).Bind(4, draw_id).Bind(5, version);
    k.seen_draw.Step();
  }
  write_pending();
  for (const auto& [key, text] : state) {
    k.put_state.Reset();
    k.put_state.BindView(1, key).BindView(2, text);
    k.put_state.Step();
  }
  t.Commit();
  return counts;
}

namespace {

constexpr const char* kSelectKept =
    "SELECT d.id, d.game, d.date, d.time, d.variant, d.jackpot, d.source, d.disputed, d.first_seen, d.last_seen, "
    "d.version, v.id, v.date_text, v.numbers, v.bonus_name, v.bonus, v.multiplier_name, v.multiplier, v.source, "
    "v.first_seen, v.last_seen, CASE WHEN ?4 THEN v.prizes ELSE '[]' END, ";
// The same columns for the draws alone (Archive::Draws, Fields::Draw): what
// only a kept draw has (its game, jackpot, sources, when it was seen) left
// empty, so that the file's rows give less.
constexpr const char* kSelectDraws =
    "SELECT d.id, '', d.date, d.time, d.variant, NULL, '', d.disputed, '', '', "
    "d.version, v.id, v.date_text, v.numbers, v.bonus_name, v.bonus, v.multiplier_name, v.multiplier, '', "
    "'', '', CASE WHEN ?4 THEN v.prizes ELSE '[]' END, ";
constexpr const char* kFromKept =
    "CASE WHEN d.version IS NULL THEN EXISTS (SELECT 1 FROM versions o WHERE o.draw = d.id AND o.id < v.id) ELSE 0 END "
    "FROM draws d LEFT JOIN versions v "
    "ON v.id = coalesce(d.version, (SELECT max(id) FROM versions WHERE draw = d.id)) AND +v.draw = d.id ";
// Newest first, the evening draw of a day before its midday draw: the order
// of the index draws_key, so a long history is read without a sort.
constexpr const char* kOrderKept =
    " ORDER BY d.date DESC, CASE d.time WHEN 'evening' THEN 0 WHEN 'midday' THEN 1 ELSE 2 END, d.time, "
    "d.variant, d.id";
// Every version of one draw: the draw's own first, then newest seen first.
constexpr const char* kVersionsOf =
    "SELECT date_text, numbers, bonus_name, bonus, multiplier_name, multiplier, source, first_seen, last_seen, "
    "CASE WHEN ?3 THEN prizes ELSE '[]' END FROM versions WHERE draw = ?1 "
    "ORDER BY id = ?2 DESC, last_seen DESC, id DESC";
constexpr int kCurrentAt = 12;  // where kSelectKept's columns of the draw's version start
// kSelectKept's last column: the draw's version is not marked and it has
// others (then all are read apart, in kVersionsOf's order). A draw without a
// marked version is joined to its last version added: its only one when it
// has no others. (The unary + keeps the join on the version's rowid, not on
// the index of versions by draw.)
constexpr int kOthersAt = 22;

// A version as the columns of a row give it (kVersionsOf's, or kSelectKept's
// from kCurrentAt): views valid until the statement steps on.
struct VersionText {
  std::string_view date_text, numbers;
  std::optional<std::string_view> bonus_name, bonus, multiplier_name, multiplier;
  std::string_view source, first_seen, last_seen, prizes;
};

// What a read of kept draws gives: all of them (Kept), or the draws alone
// (the results model's draw: no source nor when it was seen).
enum class Fields { Kept, Draw };

VersionText VersionAt(const sql::Statement& s, int at, Fields fields = Fields::Kept) {
  VersionText v{s.View(at),        s.View(at + 1),    s.OptView(at + 2), s.OptView(at + 3), s.OptView(at + 4),
                s.OptView(at + 5), {},                {},                {},                s.View(at + 9)};
  if (fields == Fields::Kept) {
    v.source = s.View(at + 6);
    v.first_seen = s.View(at + 7);
    v.last_seen = s.View(at + 8);
  }
  return v;
}

// The same, owned, for a draw whose versions are read apart.
struct VersionCopy {
  std::string date_text, numbers;
  std::optional<std::string> bonus_name, bonus, multiplier_name, multiplier;
  std::string source, first_seen, last_seen, prizes;
};

std::optional<std::string> Copy(const std::optional<std::string_view>& v) {
  return v ? std::optional<std::string>(*v) : std::nullopt;
}
std::optional<std::string_view> ViewOf(const std::optional<std::string>& v) {
  return v ? std::optional<std::string_view>(*v) : std::nullopt;
}

VersionCopy CopyOf(const VersionText& v) {
  return {std::string(v.date_text), std::string(v.numbers), Copy(v.bonus_name), Copy(v.bonus),
          Copy(v.multiplier_name),  Copy(v.multiplier),     std::string(v.source), std::string(v.first_seen),
          std::string(v.last_seen), std::string(v.prizes)};
}

VersionText ViewOf(const VersionCopy& v) {
  return {v.date_text,        v.numbers,         ViewOf(v.bonus_name), ViewOf(v.bonus), ViewOf(v.multiplier_name),
          ViewOf(v.multiplier), v.source,        v.first_seen,         v.last_seen,     v.prizes};
}

// The fields below are filled in place: a Kept filled again for each draw
// keeps the room its strings and lists have.
void AssignOptional(std::optional<std::string>& out, const std::optional<std::string_view>& v) {
  if (!v) out.reset();
  else if (out) out->assign(*v);
  else out.emplace(*v);
}

void AssignNamed(std::optional<results::Named>& out, const std::optional<std::string_view>& name,
                 const std::optional<std::string_view>& value) {
  if (!value) {
    out.reset();
    return;
  }
  if (!out) out.emplace();
  out->name.assign(name.value_or(""));
  out->value.assign(*value);
}

void FillVersion(Version& v, const VersionText& t) {
  AssignSplit(v.numbers, t.numbers);
  AssignNamed(v.bonus, t.bonus_name, t.bonus);
  AssignNamed(v.multiplier, t.multiplier_name, t.multiplier);
  v.source.assign(t.source);
  v.first_seen.assign(t.first_seen);
  v.last_seen.assign(t.last_seen);
}

// A kept draw as its row gives it.
struct KeptText {
  std::string_view game, date, time, variant, source, first_seen, last_seen;
  std::optional<std::string_view> jackpot;
  bool disputed = false;
  VersionText current;  // the version seen last: the draw's
  // Every version, `current` first, when they were read apart (a disputed
  // draw, or one whose version is not marked); else null: `current` alone.
  const std::vector<VersionCopy>* versions = nullptr;
};

// Calls `each` with every draw kSelectKept's statement `s` gives, in its order.
// A draw has one version unless it is disputed: the row carries it. The others
// are read apart, by draw (also every version of a draw whose version is not
// marked and that has more than one).
// With Fields::Draw what only a kept draw has is left empty.
template <class Each>
void EachKept(sql::Db& db, sql::Statement& s, bool prizes, Each&& each, Fields fields = Fields::Kept) {
  // `each` may return false to stop.
  constexpr bool kStops = std::is_same_v<std::invoke_result_t<Each&, const KeptText&>, bool>;
  std::optional<sql::Statement> apart;
  std::vector<VersionCopy> versions;
  while (s.Step()) {
    KeptText k;
    k.date = s.View(2);
    k.time = s.View(3);
    k.variant = s.View(4);
    k.disputed = s.Int(7) != 0;
    if (fields == Fields::Kept) {
      k.game = s.View(1);
      k.jackpot = s.OptView(5);
      k.source = s.View(6);
      k.first_seen = s.View(8);
      k.last_seen = s.View(9);
    }
    if (!k.disputed && !s.IsNull(11) && s.Int(kOthersAt) == 0) {
      k.current = VersionAt(s, kCurrentAt, fields);
    } else {
      if (!apart) apart.emplace(db.Prepare(kVersionsOf));
      apart->Bind(1, s.Int(0));
      if (s.IsNull(10)) apart->BindNull(2);
      else apart->Bind(2, s.Int(10));
      apart->Bind(3, std::int64_t{prizes ? 1 : 0});
      versions.clear();
      while (apart->Step()) versions.push_back(CopyOf(VersionAt(*apart, 0)));
      apart->Reset();
      if (versions.empty()) continue;
      k.current = ViewOf(versions.front());
      k.versions = &versions;
    }
    if constexpr (kStops) {
      if (!each(k)) break;
    } else {
      each(k);
    }
  }
  s.Reset();
}

std::vector<results::PrizeRow> PrizesFrom(std::string_view text) {
  if (text.empty() || text == "[]") return {};
  std::vector<results::PrizeRow> rows;
  if (results::IsCanonicalPrizes(text, &rows)) return rows;
  return ParsePrizes(std::string(text));
}

// The draw in the results model's shape: its version seen last.
void FillDraw(results::Draw& d, const KeptText& t) {
  d.date.assign(t.current.date_text);
  AssignOptional(d.date_iso, t.date);
  AssignOptional(d.time, !t.time.empty() && t.time.front() != '#' ? std::optional(t.time) : std::nullopt);
  AssignSplit(d.numbers, t.current.numbers);
  AssignNamed(d.bonus, t.current.bonus_name, t.current.bonus);
  AssignNamed(d.multiplier, t.current.multiplier_name, t.current.multiplier);
  d.prizes = PrizesFrom(t.current.prizes);
  d.variant.assign(t.variant);
}

void FillKept(Kept& k, const KeptText& t) {
  k.game.assign(t.game);
  k.time.assign(t.time);
  k.variant.assign(t.variant);
  AssignOptional(k.jackpot, t.jackpot);
  k.source.assign(t.source);
  k.disputed = t.disputed;
  k.first_seen.assign(t.first_seen);
  k.last_seen.assign(t.last_seen);
  FillDraw(k.draw, t);
  k.versions.resize(t.versions ? t.versions->size() : 1);
  if (!t.versions) FillVersion(k.versions.front(), t.current);
  else
    for (std::size_t i = 0; i < t.versions->size(); ++i) FillVersion(k.versions[i], ViewOf((*t.versions)[i]));
}

Kept KeptFrom(const KeptText& t) {
  Kept k;
  FillKept(k, t);
  return k;
}

std::vector<Kept> ReadKept(sql::Db& db, sql::Statement& s, bool prizes) {
  std::vector<Kept> out;
  EachKept(db, s, prizes, [&](const KeptText& k) { out.push_back(KeptFrom(k)); });
  return out;
}

void SplitViews(std::string_view s, std::vector<std::string_view>& out) {
  out.clear();
  while (!s.empty()) {
    const auto space = s.find(' ');
    if (space != 0) out.push_back(s.substr(0, space));
    if (space == std::string_view::npos) break;
    s.remove_prefix(space + 1);
  }
}

// Writes what ToJson(Kept) gives, dumped as WriteHistoryJson's lines are, from
// the row's texts.
class KeptWriter {
 public:
  void Append(std::string& out, const KeptText& k) {
    results::DrawText d;
    d.date = k.current.date_text;
    d.date_iso = k.date;
    if (!k.time.empty() && k.time.front() != '#') d.time = k.time;
    SplitViews(k.current.numbers, numbers_);
    d.numbers = numbers_;
    d.bonus = Named(k.current.bonus_name, k.current.bonus);
    d.multiplier = Named(k.current.multiplier_name, k.current.multiplier);
    // Stored prize rows are the draw's JSON already; other texts are read
    // and written anew, as a read into a Kept would.
    if (results::IsCanonicalPrizes(k.current.prizes)) {
      d.prizes = k.current.prizes;
    } else {
      prizes_ = results::PrizesJson(PrizesFrom(k.current.prizes));
      d.prizes = prizes_;
    }
    results::JsonWriter w(out, 0, -1);
    w.Object();
    results::WriteFields(w, d);
    w.Key("jackpot").StringOrNull(k.jackpot);
    w.Key("source").String(k.source);
    w.Key("disputed").Bool(k.disputed);
    if (!k.variant.empty()) w.Key("variant").String(k.variant);
    if (k.disputed && k.versions) {
      w.Key("versions").Array();
      for (const VersionCopy& v : *k.versions) {
        SplitViews(v.numbers, numbers_);
        w.Object().Key("numbers").Strings(numbers_);
        results::WriteNamed(w.Key("bonus"), Named(ViewOf(v.bonus_name), ViewOf(v.bonus)));
        results::WriteNamed(w.Key("multiplier"), Named(ViewOf(v.multiplier_name), ViewOf(v.multiplier)));
        w.Key("source").String(v.source).Key("first_seen").String(v.first_seen);
        w.Key("last_seen").String(v.last_seen).End();
      }
      w.End();
    }
    w.End();
  }

 private:
  static std::optional<results::NamedText> Named(const std::optional<std::string_view>& name,
                                                 const std::optional<std::string_view>& value) {
    if (!value) return std::nullopt;
    return results::NamedText{name.value_or(""), *value};
  }

  std::vector<std::string_view> numbers_;
  std::string prizes_;
};

sql::Statement HistoryStatement(sql::Db& db, const results::Game& game, const DateRange& range, bool prizes,
                                const char* select = kSelectKept) {
  auto s = db.Prepare(std::string(select) + kFromKept + "WHERE d.game = ?1 AND d.date >= ?2 AND d.date <= ?3" +
                      kOrderKept);
  s.Bind(1, game.screen).Bind(2, range.from).Bind(3, range.to.empty() ? std::string("9999") : range.to);
  s.Bind(4, std::int64_t{prizes ? 1 : 0});
  return s;
}

}  // namespace

std::vector<Kept> Archive::History(const results::Game& game, const DateRange& range, bool prizes) {
  try {
    auto s = HistoryStatement(*db_, game, range, prizes);
    return ReadKept(*db_, s, prizes);
  } catch (const sql::Error& e) {
    throw Fault(Reason(e, path_));
  }
}

void Archive::EachHistoryDraw(const results::Game& game, const DateRange& range,
                              const std::function<void(const Kept&)>& each) {
  try {
    auto s = HistoryStatement(*db_, game, range, false);
    Kept kept;
    EachKept(*db_, s, false, [&](const KeptText& k) {
      FillKept(kept, k);
      each(kept);
    });
  } catch (const sql::Error& e) {
    throw Fault(Reason(e, path_));
  }
}

void Archive::Draws(const results::Game& game, const DateRange& range, bool prizes, std::vector<results::Draw>& main,
                    std::vector<results::Draw>& double_play) {
  try {
    // Room for them all at once: a long span is not moved again as it grows.
    auto count = db_->Prepare("SELECT count(*) FROM draws WHERE game = ?1 AND date >= ?2 AND date <= ?3");
    count.Bind(1, game.screen).Bind(2, range.from).Bind(3, range.to.empty() ? std::string("9999") : range.to);
    if (count.Step()) main.reserve(main.size() + static_cast<std::size_t>(count.Int(0)));
  } catch (const sql::Error& e) {
    throw Fault(Reason(e, path_));
  }
  EachDraw(game, range, prizes, [&](results::Draw& d) {
    (d.variant == results::kDoublePlay ? double_play : main).push_back(std::move(d));
    return true;
  });
}

void Archive::EachDraw(const results::Game& game, const DateRange& range, bool prizes,
                       const std::function<bool(results::Draw&)>& each) {
  try {
    auto s = HistoryStatement(*db_, game, range, prizes, kSelectDraws);
    results::Draw draw;
    EachKept(
        *db_, s, prizes,
        [&](const KeptText& k) {
          FillDraw(draw, k);
          return each(draw);
        },
        Fields::Draw);
  } catch (const sql::Error& e) {
    throw Fault(Reason(e, path_));
  }
}

bool Archive::Holds(const results::Game& game, const DateRange& range, bool double_play) {
  try {
    // A draw without any version is none (EachKept passes it by).
    auto s = db_->Prepare(
        "SELECT 1 FROM draws d WHERE d.game = ?1 AND d.date >= ?2 AND d.date <= ?3 AND (?4 OR d.variant <> ?5) "
        "AND EXISTS (SELECT 1 FROM versions WHERE draw = d.id) LIMIT 1");
    s.Bind(1, game.screen).Bind(2, range.from).Bind(3, range.to.empty() ? std::string("9999") : range.to);
    s.Bind(4, std::int64_t{double_play ? 1 : 0}).Bind(5, results::kDoublePlay);
    return s.Step();
  } catch (const sql::Error& e) {
    throw Fault(Reason(e, path_));
  }
}

void Archive::WriteHistoryJson(const results::Game& game, const DateRange& range, std::ostream& out) {
  std::string text;
  text.reserve(kHistoryTextRoom);
  text = "{\"schema\":1,\"screen\":";
  results::AppendJsonString(text, game.screen);
  text += ",\"game\":";
  results::AppendJsonString(text, game.caption);
  text += ",\"draws\":[";
  try {
    auto s = HistoryStatement(*db_, game, range, true);
    KeptWriter writer;
    bool first = true;
    EachKept(*db_, s, true, [&](const KeptText& k) {
      text += first ? "\n  " : ",\n  ";
      first = false;
      writer.Append(text, k);
    });
    text += first ? "]}\n" : "\n]}\n";
  } catch (const sql::Error& e) {
    throw Fault(Reason(e, path_));
  }
  // Written whole once read: a fault midway leaves nothing half written.
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::vector<Drawn> Archive::Drawings(const results::Game& game, const DateRange& range) {
  try {
    auto s = db_->Prepare(
        "SELECT d.date, v.numbers, v.bonus FROM draws d JOIN versions v ON v.id = d.version "
        "WHERE d.game = ?1 AND d.date >= ?2 AND d.date <= ?3 AND v.id = d.version AND d.variant = ''"
        " ORDER BY d.date DESC, CASE d.time WHEN 'evening' THEN 0 WHEN 'midday' THEN 1 ELSE 2 END, d.time, "
        "d.variant, d.id");
    s.Bind(1, game.screen).Bind(2, range.from).Bind(3, range.to.empty() ? std::string("9999") : range.to);
    std::vector<Drawn> out;
    while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.OptText(2)});
    return out;
  } catch (const sql::Error& e) {
    throw Fault(Reason(e, path_));
  }
}

std::vector<Kept> Archive::Disputed() {
  try {
    auto s = db_->Prepare(std::string(kSelectKept) + kFromKept + "WHERE d.disputed" + kOrderKept);
    s.Bind(4, std::int64_t{0});
    return ReadKept(*db_, s, false);
  } catch (const sql::Error& e) {
    throw Fault(Reason(e, path_));
  }
}

std::int64_t Archive::Count(const results::Game* game) {
  try {
    // Without a game the parameter stays unbound, which SQLite treats as NULL, so the first test
    // holds for each row.
    auto s = db_->Prepare("SELECT count(*) FROM draws WHERE ?1 IS NULL OR game = ?1");
    if (game) s.Bind(1, game->screen);
    return s.Step() ? s.Int(0) : 0;
  } catch (const sql::Error& e) {
    throw Fault(Reason(e, path_));
  }
}

Session::Session(std::optional<std::string> path, std::ostream& err) : path_(std::move(path)), err_(err) {}

Session::~Session() {
  if (opening_.joinable()) opening_.join();
}

void Session::OpenAhead() {
  if (!path_ || failed_ || archive_ || opening_.joinable()) return;
  try {
    opening_ = engine::Thread([this, path = *path_] {
      try {
        auto a = std::make_unique<Archive>(path);
        a->Prepare();
        opened_ = std::move(a);
      } catch (const Fault& f) {
        open_fault_ = f;
      } catch (const std::exception& e) {
        open_fault_ = Fault(e.what());
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: Get() opens it.
  }
}

void Session::Opened() {
  opening_.join();
  if (open_fault_) {
    Failed(*open_fault_);
    open_fault_.reset();
  }
  archive_ = std::move(opened_);
}

void Session::Prepare() {
  Archive* a = Get();
  if (!a) return;
  try {
    a->Prepare();
  } catch (const Fault& f) {
    Failed(f);
  }
}

Archive* Session::Get() {
  if (opening_.joinable()) Opened();
  if (!path_ || failed_) return nullptr;
  if (!archive_) {
    try {
      archive_ = std::make_unique<Archive>(*path_);
    } catch (const Fault& f) {
      Failed(f);
      return nullptr;
    }
  }
  return archive_.get();
}

void Session::Keep(const results::Model& model) {
  // Checked before Get, so a screen that is not a game does not create the file.
  if (!results::FindGame(model.screen)) return;
  Archive* a = Get();
  if (!a) return;
  try {
    a->Keep(model);
  } catch (const Fault& f) {
    Failed(f);
  }
}

// Destroys the archive, so a pointer got from Get earlier must not be used after this.
void Session::Failed(const Fault& fault) {
  if (!failed_ && path_) err_ << "lottery: archive " << *path_ << ": " << fault.what() << "\n" << std::flush;
  failed_ = true;
  archive_.reset();
}

namespace {

Json NamedJson(const std::optional<results::Named>& n) {
  if (!n) return nullptr;
  Json j = Json::object();
  j["name"] = n->name;
  j["value"] = n->value;
  return j;
}

}  // namespace

// Versions are listed only for a disputed draw; otherwise the draw itself already shows the
// numbers.
Json ToJson(const Kept& k) {
  Json j = results::ToJson(k.draw);
  j["jackpot"] = k.jackpot ? Json(*k.jackpot) : Json(nullptr);
  j["source"] = k.source;
  j["disputed"] = k.disputed;
  if (!k.variant.empty()) j["variant"] = k.variant;
  if (k.disputed) {
    Json& list = j["versions"] = Json::array();
    for (const Version& v : k.versions) {
      Json o = Json::object();
      // An ordered_json object keeps its members in a vector, so adding a key can move them. This
      // reference is finished with before "bonus" is added.
      Json& numbers = o["numbers"] = Json::array();
      for (const auto& n : v.numbers) numbers.push_back(n);
      o["bonus"] = NamedJson(v.bonus);
      o["multiplier"] = NamedJson(v.multiplier);
      o["source"] = v.source;
      o["first_seen"] = v.first_seen;
      o["last_seen"] = v.last_seen;
      list.push_back(std::move(o));
    }
  }
  return j;
}

Json HistoryJson(const results::Game& game, const std::vector<Kept>& draws) {
  Json j = Json::object();
  j["schema"] = 1;
  j["screen"] = game.screen;
  j["game"] = game.caption;
  // Has to stay the last key: the reference would not survive another insert, and WriteHistoryJson
  // cuts the text at the end of this array.
  Json& list = j["draws"] = Json::array();
  for (const Kept& k : draws) list.push_back(ToJson(k));
  return j;
}

}  // namespace archive
