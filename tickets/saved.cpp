/*
 * Keeps saved tickets in the archive's SQLite database, along with a record of the draws each has
 * been told about. Every database operation runs through one wrapper that turns SQL errors into
 * archive faults, and those that write do so in a transaction. Labels have two helpers: one
 * refuses unfit text, the other repairs it. Saving stores the label as given, so the refusal has
 * to come first.
 */
#include "tickets/saved.h"

#include <chrono>
#include <ctime>

#include "archive/sqlite.h"
#include "engine/text.h"
#include "results/json_writer.h"

namespace tickets {
namespace {

using Json = nlohmann::ordered_json;

std::string UtcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  ::gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// The result is whatever `f` returns; other exceptions than SQL errors pass through unchanged.
template <typename F>
auto Guarded(F&& f) {
  try {
    return f();
  } catch (const archive::sql::Error& e) {
    throw archive::Fault("cannot be read or written (" + std::string(e.what()) + ")");
  }
}

// The code point at `at` of valid UTF-8 and its length in bytes.
std::pair<char32_t, std::size_t> CodePointAt(std::string_view s, std::size_t at) {
  const auto b = static_cast<unsigned char>(s[at]);
  // The lead byte's top bits give the length. For C3 A9, C3 >> 5 is 6, so two bytes: 3 << 6 | 0x29
  // = 0xE9.
  const std::size_t n = b < 0x80 ? 1 : b >> 5 == 6 ? 2 : b >> 4 == 14 ? 3 : 4;
  char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
  for (std::size_t i = 1; i < n && at + i < s.size(); ++i) c = c << 6 | (static_cast<unsigned char>(s[at + i]) & 0x3F);
  return {c, n};
}

// Takes code points, not bytes: 0x80 to 0x9F also occur as continuation bytes inside ordinary
// letters.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::optional<std::string> LabelFault(std::string_view label) {
  // Repair changes only invalid text, so any difference means a fault. The decoding below depends
  // on this check.
  if (engine::text::ToValidUtf8(label) != label) return "--label must be UTF-8 text";
  for (std::size_t at = 0; at < label.size();) {
    const auto [c, n] = CodePointAt(label, at);
    if (IsControl(c)) return "--label must be one line of text without control characters";
    at += n;
  }
  if (const std::size_t count = engine::text::CodePointCount(label); count > kLabelMost)
    return "--label is at most " + std::to_string(kLabelMost) + " characters, not " + std::to_string(count);
  return std::nullopt;
}

std::string SafeLabel(std::string_view label) {
  const std::string valid = engine::text::ToValidUtf8(label);
  std::string safe;
  std::size_t count = 0;
  for (std::size_t at = 0; at < valid.size() && count < kLabelMost; ++count) {
    const auto [c, n] = CodePointAt(valid, at);
    // A control character becomes U+FFFD and still counts as one, so "a", newline, "b" stays three
    // characters long. The limit counts whole characters, so none is cut in half.
    if (IsControl(c)) safe += "\xEF\xBF\xBD";
    else safe.append(valid, at, n);
    at += n;
  }
  return safe;
}

std::int64_t SavedTickets::Save(const SavedTicket& t) {
  return Guarded([&] {
    archive::sql::Db& db = archive_.db();
    archive::sql::Transaction tx(db);
    auto st = db.Prepare(
        "INSERT INTO tickets (game, numbers, options, label, saved, from_date, to_date, draws) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    std::string options;
    results::JsonWriter w(options, 0, -1);
    WriteJson(w, t.options);
    st.Bind(1, t.game).Bind(2, t.numbers).Bind(3, options).Bind(4, t.label);
    st.Bind(5, t.saved.empty() ? UtcNow() : t.saved).Bind(6, t.from).Bind(7, t.to);
    // No count is stored as NULL, which All() reads back as unset.
    if (t.draws) st.Bind(8, static_cast<std::int64_t>(*t.draws));
    else st.BindNull(8);
    st.Step();
    const std::int64_t id = db.LastInsertId();
    // The id is returned only once the commit has gone through; a failed one throws instead.
    tx.Commit();
    return id;
  });
}

std::vector<SavedTicket> SavedTickets::All(const std::string& game) {
  return Guarded([&] {
    auto st = archive_.db().Prepare(
        "SELECT id, game, numbers, options, label, saved, from_date, to_date, draws FROM tickets "
        "WHERE ? = '' OR game = ? ORDER BY id");
    // The game is bound twice, once per placeholder; an empty one makes the first condition true
    // for every row.
    st.Bind(1, game).Bind(2, game);
    std::vector<SavedTicket> out;
    while (st.Step()) {
      SavedTicket t;
      t.id = st.Int(0);
      t.game = st.Text(1);
      t.numbers = st.Text(2);
      // With exceptions off, unreadable JSON gives a discarded value rather than ending the whole
      // listing here.
      t.options = OptionsFromJson(Json::parse(st.Text(3), nullptr, false));
      t.label = st.OptText(4);
      t.saved = st.Text(5);
      t.from = st.Text(6);
      t.to = st.OptText(7);
      if (!st.IsNull(8)) t.draws = static_cast<int>(st.Int(8));
      out.push_back(std::move(t));
    }
    return out;
  });
}

bool SavedTickets::Forget(std::int64_t id) {
  return Guarded([&] {
    archive::sql::Db& db = archive_.db();
    archive::sql::Transaction tx(db);
    // Both deletes share the transaction, so a ticket and its told rows go together or not at all.
    auto told = db.Prepare("DELETE FROM ticket_told WHERE ticket = ?");
    told.Bind(1, id);
    told.Step();
    auto st = db.Prepare("DELETE FROM tickets WHERE id = ?");
    st.Bind(1, id);
    st.Step();
    // changes() reports the latest delete alone, so this must directly follow the one on tickets.
    // An unknown id gives 0, hence false.
    auto left = db.Prepare("SELECT changes()");
    left.Step();
    const bool dropped = left.Int(0) > 0;
    tx.Commit();
    return dropped;
  });
}

std::vector<bool> SavedTickets::Claim(std::int64_t id, const std::vector<DrawKey>& draws) {
  return Guarded([&] {
    archive::sql::Db& db = archive_.db();
    archive::sql::Transaction tx(db);
    // Relies on the table refusing a second row for the same ticket, date and time: the ignored
    // insert changes nothing and yields false. Answers keep the order of `draws`.
    auto st = db.Prepare("INSERT OR IGNORE INTO ticket_told (ticket, date, time, told) VALUES (?, ?, ?, ?)");
    const std::string now = UtcNow();
    std::vector<bool> claimed;
    claimed.reserve(draws.size());
    for (const auto& [date, time] : draws) {
      // A statement that has been stepped must be reset before SQLite accepts new bindings.
      st.Reset();
      st.Bind(1, id).Bind(2, date).Bind(3, time).Bind(4, now);
      st.Step();
      claimed.push_back(db.Changes() > 0);
    }
    tx.Commit();
    return claimed;
  });
}

}  // namespace tickets
