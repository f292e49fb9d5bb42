// Reading kept draws: one statement, each draw joined to the version it was
// seen with last, in the order of a history, read row by row; a disputed
// draw's versions read apart.
#include <string>

#include "archive/archive.h"
#include "archive/fault.h"
#include "archive/rows.h"
#include "archive/sqlite.h"

namespace archive {
namespace {

// Newest first, a day's later draws before its earlier ones (night,
// evening, day, midday, morning, then a draw without a time of day): the
// order of the index draws_key, so a long history is read without a sort.
// (The key is unique in a game; across games their draws of one day and time
// come in the order they were kept.)
constexpr const char* kOrder =
    "d.date DESC, CASE d.time WHEN 'night' THEN 0 WHEN 'evening' THEN 1 WHEN 'day' THEN 2 WHEN 'midday' THEN 3 "
    "WHEN 'morning' THEN 4 ELSE 5 END, d.time, d.variant";

// The draws `which` selects (?1 game, ?2 from, ?3 to, ?4 variant), each
// joined to its version seen last (none when it is not marked): the FROM and
// WHERE of a read and of a count. Only the clauses are chosen here; every
// value is bound.
std::string FromWhere(const Selection& which) {
  std::string sql = " FROM draws d LEFT JOIN versions v ON v.id = d.version WHERE d.date >= ?2 AND d.date <= ?3";
  if (which.game) sql += " AND d.game = ?1";
  if (which.variant) sql += " AND d.variant = ?4";
  if (which.disputed_only) sql += " AND d.disputed";
  // A draw without any version is none: not counted in a page either.
  sql += " AND (v.id IS NOT NULL OR EXISTS (SELECT 1 FROM versions WHERE draw = d.id))";
  return sql;
}

// The SQL of a read: the draws FromWhere selects, in their order, a page of
// them where `which` asks for one (?5 limit, ?6 offset).
std::string ReadSql(const Selection& which) {
  std::string sql =
      "SELECT d.id, d.game, d.date, d.time, d.variant, d.jackpot, d.source, d.disputed, d.first_seen, d.last_seen, "
      "v.date_text, v.numbers, v.bonus_name, v.bonus, v.multiplier_name, v.multiplier, v.source, v.first_seen, "
      "v.last_seen, ";
  sql += which.prizes == Prizes::None ? "'[]'" : "v.prizes";
  sql += ", v.id" + FromWhere(which);
  sql += std::string(" ORDER BY ") + kOrder + (which.game ? "" : ", d.id");
  if (which.offset > 0 || which.limit) sql += " LIMIT ?5 OFFSET ?6";
  return sql;
}

// Binds the values of FromWhere.
void BindSelection(sql::Statement& s, const Selection& which) {
  if (which.game) s.Bind(1, std::string_view(which.game->screen));
  s.Bind(2, which.range.from).Bind(3, which.range.to.empty() ? std::string("9999") : which.range.to);
  if (which.variant) s.Bind(4, *which.variant);
}

// Every version of a draw (?1), as the columns of a draw's row from 10 on:
// the draw's own (?2) first, then newest seen first.
constexpr const char* kVersionsOf =
    "SELECT id, id, id, id, id, id, id, id, id, id, date_text, numbers, bonus_name, bonus, multiplier_name, "
    "multiplier, source, first_seen, last_seen, CASE WHEN ?3 THEN prizes ELSE '[]' END FROM versions WHERE draw = ?1 "
    "ORDER BY id = ?2 DESC, last_seen DESC, id DESC";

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

}  // namespace

void Archive::EachKept(const Selection& which, const std::function<bool(const Kept&)>& each) {
  Guarded(path_, [&] {
    auto s = db_->Prepare(ReadSql(which));
    BindSelection(s, which);
    if (which.offset > 0 || which.limit) {
      s.Bind(5, which.limit ? static_cast<std::int64_t>(*which.limit) : std::int64_t{-1});
      s.Bind(6, static_cast<std::int64_t>(which.offset));
    }

    Kept k;
    std::optional<sql::Statement> apart;  // the versions of a disputed draw
    const auto version = [&](const sql::Statement& row, Version& v) {
      AssignSplit(v.numbers, row.View(11));
      AssignNamed(v.bonus, row.OptView(12), row.OptView(13));
      AssignNamed(v.multiplier, row.OptView(14), row.OptView(15));
      v.source.assign(row.View(16));
      v.first_seen.assign(row.View(17));
      v.last_seen.assign(row.View(18));
    };
    // The draw in the results model's shape from the row of its version
    // seen last.
    const auto draw = [&](const sql::Statement& row) {
      results::Draw& d = k.draw;
      d.date.assign(row.View(10));
      AssignOptional(d.date_iso, s.View(2));
      AssignOptional(d.time,
                     k.time.empty() || k.time.front() == '#' ? std::nullopt : std::optional<std::string_view>(k.time));
      AssignSplit(d.numbers, row.View(11));
      AssignNamed(d.bonus, row.OptView(12), row.OptView(13));
      AssignNamed(d.multiplier, row.OptView(14), row.OptView(15));
      d.variant.assign(k.variant);
      d.prizes.clear();
      k.prizes_json.clear();
      const std::string_view prizes = row.View(19);
      if (which.prizes == Prizes::Rows) {
        d.prizes = ParsePrizes(prizes);
      } else if (which.prizes == Prizes::Json) {
        // As kept (Keep and the migration to schema 6 wrote every text as
        // the draw's JSON writes it); an older file opened for reading has
        // its texts read and written anew.
        if (written_prizes_) k.prizes_json.assign(prizes.empty() ? std::string_view("[]") : prizes);
        else k.prizes_json = PrizesText(ParsePrizes(prizes));
      }
    };
    while (s.Step()) {
      k.game.assign(s.View(1));
      k.time.assign(s.View(3));
      k.variant.assign(s.View(4));
      AssignOptional(k.jackpot, s.OptView(5));
      k.source.assign(s.View(6));
      k.disputed = s.Int(7) != 0;
      k.first_seen.assign(s.View(8));
      k.last_seen.assign(s.View(9));
      if (!k.disputed && !s.IsNull(20)) {
        // One version: the row's.
        k.versions.resize(1);
        version(s, k.versions[0]);
        draw(s);
      } else {
        // A disputed draw, or one whose version is not marked: its versions
        // read apart, the first the draw's.
        if (!apart) apart.emplace(db_->Prepare(kVersionsOf));
        apart->Reset();
        apart->Bind(1, s.Int(0));
        if (s.IsNull(20)) apart->BindNull(2);
        else apart->Bind(2, s.Int(20));
        apart->Bind(3, std::int64_t{which.prizes == Prizes::None ? 0 : 1});
        std::size_t n = 0;
        while (apart->Step()) {
          if (n == k.versions.size()) k.versions.emplace_back();
          version(*apart, k.versions[n]);
          if (n++ == 0) draw(*apart);
        }
        k.versions.resize(n);
        apart->Reset();
      }
      if (!each(k)) return;
    }
  });
}

std::vector<Kept> Archive::ReadKept(const Selection& which) {
  std::vector<Kept> out;
  EachKept(which, [&](const Kept& k) {
    out.push_back(k);
    return true;
  });
  return out;
}

std::int64_t Archive::Count(const Selection& which) {
  return Guarded(path_, [&] {
    auto s = db_->Prepare("SELECT count(*)" + FromWhere(which));
    BindSelection(s, which);
    return s.Step() ? s.Int(0) : std::int64_t{0};
  });
}

std::int64_t Archive::Count(const results::Game* game) {
  return Guarded(path_, [&] {
    auto s = db_->Prepare("SELECT count(*) FROM draws WHERE ?1 IS NULL OR game = ?1");
    if (game) s.Bind(1, std::string_view(game->screen));
    return s.Step() ? s.Int(0) : std::int64_t{0};
  });
}

std::optional<std::string> Archive::SyncState(std::string_view name) {
  return Guarded(path_, [&]() -> std::optional<std::string> {
    auto s = db_->Prepare("SELECT value FROM sync_state WHERE name = ?");
    s.Bind(1, name);
    if (s.Step()) return s.Text(0);
    return std::nullopt;
  });
}

}  // namespace archive
