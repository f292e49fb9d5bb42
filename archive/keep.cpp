// Keeping draws: each draw of a Keep looked up by its key and its numbers,
// and written with a plain prepared statement, all in one transaction.
#include <algorithm>

#include "archive/archive.h"
#include "archive/fault.h"
#include "archive/rows.h"
#include "archive/sqlite.h"

namespace archive {
namespace {

// TimeKeys gives "#1", "#2" and so on to draws without a time. The empty key of a once-a-day game
// is not one of these and is handled like a time.
bool Untimed(std::string_view time) { return !time.empty() && time.front() == '#'; }

// The statements of one Keep.
struct Statements {
  // The sixth column of `same` is true only if version and draw were both seen today, the draw
  // already points to this version, and neither a jackpot nor prize rows would be gained. In
  // `seen_version` the CASE tests see the row as it was before the UPDATE, so a name is replaced
  // only together with its missing value.
  explicit Statements(sql::Db& db)
      : same(db.Prepare("SELECT d.id, d.time, v.id, v.bonus, v.multiplier, "
                        "substr(v.last_seen, 1, 10) = ?5 AND substr(d.last_seen, 1, 10) = ?5 AND d.version = v.id "
                        "AND (d.jackpot IS NOT NULL OR ?6 IS NULL) AND (v.prizes <> '[]' OR ?7 = '[]') "
                        "FROM draws d JOIN versions v ON v.draw = d.id "
                        "WHERE d.game = ?1 AND d.date = ?2 AND d.variant = ?3 AND v.numbers = ?4 ORDER BY d.id, v.id")),
        find(db.Prepare("SELECT id FROM draws WHERE game = ?1 AND date = ?2 AND time = ?3 AND variant = ?4")),
        add_draw(db.Prepare("INSERT INTO draws (game, date, time, variant, jackpot, source, first_seen, last_seen) "
                            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7)")),
        add_version(db.Prepare(
            "INSERT INTO versions (draw, date_text, numbers, bonus_name, bonus, multiplier_name, multiplier, prizes, "
            "source, first_seen, last_seen) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10)")),
        seen_version(
            db.Prepare("UPDATE versions SET last_seen = ?1, "
                       "bonus_name = CASE WHEN bonus IS NULL THEN ?2 ELSE bonus_name END, bonus = coalesce(bonus, ?3), "
                       "multiplier_name = CASE WHEN multiplier IS NULL THEN ?4 ELSE multiplier_name END, "
                       "multiplier = coalesce(multiplier, ?5), "
                       "prizes = CASE WHEN prizes = '[]' THEN ?6 ELSE prizes END WHERE id = ?7")),
        seen_draw(db.Prepare(
            "UPDATE draws SET last_seen = ?1, jackpot = coalesce(jackpot, ?2), disputed = max(disputed, ?3), "
            "version = ?4 WHERE id = ?5")),
        timed(db.Prepare("UPDATE draws SET time = ?2 WHERE id = ?1")),
        put_state(db.Prepare("INSERT OR REPLACE INTO sync_state (name, value) VALUES (?1, ?2)")) {}

  sql::Statement same, find, add_draw, add_version, seen_version, seen_draw, timed, put_state;
};

std::optional<std::string_view> NameOf(const std::optional<results::Named>& n) {
  return n ? std::optional<std::string_view>(n->name) : std::nullopt;
}
std::optional<std::string_view> ValueOf(const std::optional<results::Named>& n) {
  return n ? std::optional<std::string_view>(n->value) : std::nullopt;
}

}  // namespace

Counts Archive::Keep(const results::Model& model) {
  const results::Game* game = results::FindGame(model.screen);
  if (!game || model.status == results::Status::Loading) return {};
  std::vector<results::Draw> draws;
  // The latest draws go in first because KeepDraws gives the jackpot to index 0 alone.
  draws.reserve(model.latest.size() + model.past.size() + model.double_play.size());
  draws.insert(draws.end(), model.latest.begin(), model.latest.end());
  draws.insert(draws.end(), model.past.begin(), model.past.end());
  draws.insert(draws.end(), model.double_play.begin(), model.double_play.end());
  return Keep(*game, draws, model.source, model.jackpot, {});
}

Counts Archive::Keep(const results::Game& game, std::span<const results::Draw> draws, std::string_view source,
                     const std::optional<std::string>& latest_jackpot, const State& state) {
  // Tested before the read-only check, so a call with nothing to write returns zero counts on a
  // read-only archive instead of throwing.
  if (draws.empty() && state.empty()) return {};
  if (read_only_) throw Fault(kReadOnlyReason);
  return Guarded(path_, [&] { return KeepDraws(game, draws, source, latest_jackpot, state); });
}

Counts Archive::KeepDraws(const results::Game& game, std::span<const results::Draw> draws, std::string_view source,
                          const std::optional<std::string>& latest_jackpot, const State& state) {
  Counts counts;
  const std::string now = Now();
  // Made from the whole span, draws skipped below included, so that keys[i] belongs to draws[i].
  const std::vector<std::string> keys = TimeKeys(game, draws);
  sql::Transaction t(*db_);
  Statements s(*db_);
  const std::string_view screen = game.screen;

  for (std::size_t i = 0; i < draws.size(); ++i) {
    const results::Draw& d = draws[i];
    // Without an ISO date or numbers there is nothing to look a draw up by; it is passed over and
    // enters none of the counts.
    if (!d.date_iso || d.numbers.empty()) continue;
    const std::string& key = keys[i];
    const std::optional<std::string_view> jackpot = i == 0 && latest_jackpot
                                                        ? std::optional<std::string_view>(*latest_jackpot)
                                                        : std::nullopt;
    const std::string numbers = Joined(d.numbers);
    const auto bonus = ValueOf(d.bonus), multiplier = ValueOf(d.multiplier);

    // The draw of this day kept with these numbers: under this key; for a
    // draw without a time, under any key; for a timed one, one kept without
    // a time, which is given this one's.
    struct Match {
      std::int64_t draw = 0, version = 0;
      std::string time;
      // Read already today as it is now, with nothing it could learn from this read.
      bool known = false;
    };
    const std::string prizes = PrizesText(d.prizes);
    std::optional<Match> exact, any_time, untimed;
    s.same.Reset();
    s.same.Bind(1, screen).Bind(2, *d.date_iso).Bind(3, d.variant).Bind(4, numbers);
    s.same.Bind(5, std::string_view(now).substr(0, 10)).Bind(6, jackpot).Bind(7, prizes);
    while (s.same.Step()) {
      // A value missing on either side is no disagreement: a kept bonus "5" matches a read without
      // one, but not a read with "7".
      if (Differ(s.same.OptText(3), bonus) || Differ(s.same.OptText(4), multiplier)) continue;
      // The SQL check does not look at the bonus or multiplier, so a read that brings one the
      // version lacks must clear `known` here, or it would be skipped as already seen today.
      const bool fills = (bonus && !s.same.OptText(3)) || (multiplier && !s.same.OptText(4));
      Match m{s.same.Int(0), s.same.Int(2), s.same.Text(1), !fills && s.same.Int(5) != 0};
      // Rows come by draw id, then version id, so each of the three keeps the match stored first.
      if (m.time == key && !exact) exact = m;
      if (!any_time) any_time = m;
      if (Untimed(m.time) && !untimed) untimed = m;
    }
    s.same.Reset();
    std::optional<Match> found = exact;
    // A read keyed "#1" thus finds the draw already kept as "evening" with the same numbers, and
    // no second draw is made.
    if (!found && Untimed(key)) found = any_time;

    std::optional<std::int64_t> kept_draw;  // the draw under this key
    if (!found) {
      s.find.Reset();
      s.find.Bind(1, screen).Bind(2, *d.date_iso).Bind(3, key).Bind(4, d.variant);
      if (s.find.Step()) kept_draw = s.find.Int(0);
      s.find.Reset();
      // Only when no draw holds this key may the untimed one take it, since draws_key is unique. A
      // kept "#1" becomes "evening"; if "evening" exists with other numbers, the read becomes a
      // dispute there instead.
      if (!kept_draw && !Untimed(key) && untimed) {
        found = untimed;
        s.timed.Reset();
        s.timed.Bind(1, untimed->draw).Bind(2, key);
        s.timed.Step();
      }
    }

    if (found) {
      ++counts.seen;
      // A draw read again the same day with nothing new is not written: a run
      // that learns nothing leaves the file as it was (no write, no sync).
      if (found->known) continue;
      s.seen_version.Reset();
      s.seen_version.Bind(1, now).Bind(2, NameOf(d.bonus)).Bind(3, bonus).Bind(4, NameOf(d.multiplier));
      s.seen_version.Bind(5, multiplier).Bind(6, prizes).Bind(7, found->version);
      s.seen_version.Step();
      s.seen_draw.Reset();
      // The 0 goes through max(), so it never clears an earlier dispute. The draw's version moves
      // to the one just seen, which may be an older one coming back.
      s.seen_draw.Bind(1, now).Bind(2, jackpot).Bind(3, std::int64_t{0}).Bind(4, found->version).Bind(5, found->draw);
      s.seen_draw.Step();
      continue;
    }
    std::int64_t draw_id = 0;
    // The key is taken but no version agrees, so the read joins that draw as a further version.
    if (kept_draw) {
      draw_id = *kept_draw;
    } else {
      s.add_draw.Reset();
      // The version column stays null for now: the version row needs this draw's id first, and
      // `seen_draw` sets the pointer below.
      s.add_draw.Bind(1, screen).Bind(2, *d.date_iso).Bind(3, key).Bind(4, d.variant).Bind(5, jackpot);
      s.add_draw.Bind(6, source).Bind(7, now);
      s.add_draw.Step();
      draw_id = db_->LastInsertId();
    }
    s.add_version.Reset();
    s.add_version.Bind(1, draw_id).Bind(2, d.date).Bind(3, numbers).Bind(4, NameOf(d.bonus)).Bind(5, bonus);
    s.add_version.Bind(6, NameOf(d.multiplier)).Bind(7, multiplier).Bind(8, prizes).Bind(9, source).Bind(10, now);
    s.add_version.Step();
    // Taken straight after the insert, as another insert would change the last id.
    const std::int64_t version = db_->LastInsertId();
    s.seen_draw.Reset();
    // A new draw gets its version pointer here; a draw kept before is also marked disputed and now
    // shows the numbers just read.
    s.seen_draw.Bind(1, now).Bind(2, jackpot).Bind(3, std::int64_t{kept_draw ? 1 : 0}).Bind(4, version);
    s.seen_draw.Bind(5, draw_id);
    s.seen_draw.Step();
    if (kept_draw) {
      ++counts.disputed;
      counts.disputes.push_back({*d.date_iso, key, d.variant, d});
    } else {
      ++counts.added;
    }
  }
  // Written in the same transaction as the draws, so a stored sync position is not committed
  // without the draws it came with.
  for (const auto& [name, value] : state) {
    s.put_state.Reset();
    s.put_state.Bind(1, name).Bind(2, value);
    s.put_state.Step();
  }
  t.Commit();
  return counts;
}

}  // namespace archive
