// Reading kept draws: one statement, the draws joined to their versions in
// the order of a history, read row by row.
#include <string>

#include <nlohmann/json.hpp>

#include "archive/archive.h"
#include "archive/fault.h"
#include "archive/rows.h"
#include "archive/sqlite.h"

namespace archive {
namespace {

// Newest first, the evening draw of a day before its midday draw: the order
// of the index draws_key, so a long history is read without a sort.
constexpr const char* kOrder =
    "d.date DESC, CASE d.time WHEN 'evening' THEN 0 WHEN 'midday' THEN 1 ELSE 2 END, d.time, d.variant, d.id";

// The SQL of a read: the draws `which` selects (?1 game, ?2 from, ?3 to,
// ?4 variant, ?5 limit, ?6 offset), each with its versions, the draw's own
// first, then newest seen first. Only the clauses are chosen here; every
// value is bound.
std::string ReadSql(const Selection& which) {
  std::string where = "d.date >= ?2 AND d.date <= ?3";
  if (which.game) where += " AND d.game = ?1";
  if (which.variant) where += " AND d.variant = ?4";
  if (which.disputed_only) where += " AND d.disputed";
  const bool page = which.offset > 0 || which.limit;
  std::string sql =
      "SELECT d.id, d.game, d.date, d.time, d.variant, d.jackpot, d.source, d.disputed, d.first_seen, d.last_seen, "
      "v.date_text, v.numbers, v.bonus_name, v.bonus, v.multiplier_name, v.multiplier, v.source, v.first_seen, "
      "v.last_seen, ";
  sql += which.prizes == Prizes::None ? "'[]'" : "v.prizes";
  if (page) {
    sql += " FROM (SELECT * FROM draws d WHERE " + where + " ORDER BY " + kOrder + " LIMIT ?5 OFFSET ?6) d";
  } else {
    sql += " FROM draws d";
  }
  sql += " JOIN versions v ON v.draw = d.id";
  if (!page) sql += " WHERE " + where;
  sql += std::string(" ORDER BY ") + kOrder + ", v.id = d.version DESC, v.last_seen DESC, v.id DESC";
  return sql;
}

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
    if (which.game) s.Bind(1, std::string_view(which.game->screen));
    s.Bind(2, which.range.from).Bind(3, which.range.to.empty() ? std::string("9999") : which.range.to);
    if (which.variant) s.Bind(4, *which.variant);
    if (which.offset > 0 || which.limit) {
      s.Bind(5, which.limit ? static_cast<std::int64_t>(*which.limit) : std::int64_t{-1});
      s.Bind(6, static_cast<std::int64_t>(which.offset));
    }

    Kept k;
    std::size_t versions = 0;
    std::int64_t draw = 0;
    bool open = false;
    const auto give = [&] {
      k.versions.resize(versions);
      return each(k);
    };
    while (s.Step()) {
      if (!open || s.Int(0) != draw) {
        if (open && !give()) return;
        open = true;
        draw = s.Int(0);
        versions = 0;
        k.game.assign(s.View(1));
        k.time.assign(s.View(3));
        k.variant.assign(s.View(4));
        AssignOptional(k.jackpot, s.OptView(5));
        k.source.assign(s.View(6));
        k.disputed = s.Int(7) != 0;
        k.first_seen.assign(s.View(8));
        k.last_seen.assign(s.View(9));
        // The draw in the results model's shape: its version seen last.
        results::Draw& d = k.draw;
        d.date.assign(s.View(10));
        AssignOptional(d.date_iso, s.View(2));
        AssignOptional(d.time, k.time.empty() || k.time.front() == '#' ? std::nullopt
                                                                       : std::optional<std::string_view>(k.time));
        AssignSplit(d.numbers, s.View(11));
        AssignNamed(d.bonus, s.OptView(12), s.OptView(13));
        AssignNamed(d.multiplier, s.OptView(14), s.OptView(15));
        d.variant.assign(k.variant);
        d.prizes.clear();
        k.prizes_json.clear();
        const std::string_view prizes = s.View(19);
        if (which.prizes == Prizes::Rows) {
          d.prizes = ParsePrizes(prizes);
        } else if (which.prizes == Prizes::Json) {
          // As kept when it is JSON (what Keep wrote); another writer's text
          // is read and written anew.
          if (written_prizes_ && (prizes == "[]" || nlohmann::json::accept(prizes))) k.prizes_json.assign(prizes);
          else k.prizes_json = PrizesText(ParsePrizes(prizes));
        }
      }
      if (versions == k.versions.size()) k.versions.emplace_back();
      Version& v = k.versions[versions++];
      AssignSplit(v.numbers, s.View(11));
      AssignNamed(v.bonus, s.OptView(12), s.OptView(13));
      AssignNamed(v.multiplier, s.OptView(14), s.OptView(15));
      v.source.assign(s.View(16));
      v.first_seen.assign(s.View(17));
      v.last_seen.assign(s.View(18));
    }
    if (open) give();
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
