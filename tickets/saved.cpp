#include "tickets/saved.h"

#include <chrono>
#include <ctime>

#include "archive/sqlite.h"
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

template <typename F>
auto Guarded(F&& f) {
  try {
    return f();
  } catch (const archive::sql::Error& e) {
    throw archive::Fault("cannot be read or written (" + std::string(e.what()) + ")");
  }
}

}  // namespace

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
    if (t.draws) st.Bind(8, static_cast<std::int64_t>(*t.draws));
    else st.BindNull(8);
    st.Step();
    const std::int64_t id = db.LastInsertId();
    tx.Commit();
    return id;
  });
}

std::vector<SavedTicket> SavedTickets::All(const std::string& game) {
  return Guarded([&] {
    auto st = archive_.db().Prepare(
        "SELECT id, game, numbers, options, label, saved, from_date, to_date, draws FROM tickets "
        "WHERE ? = '' OR game = ? ORDER BY id");
    st.Bind(1, game).Bind(2, game);
    std::vector<SavedTicket> out;
    while (st.Step()) {
      SavedTicket t;
      t.id = st.Int(0);
      t.game = st.Text(1);
      t.numbers = st.Text(2);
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
    auto told = db.Prepare("DELETE FROM ticket_told WHERE ticket = ?");
    told.Bind(1, id);
    told.Step();
    auto st = db.Prepare("DELETE FROM tickets WHERE id = ?");
    st.Bind(1, id);
    st.Step();
    auto left = db.Prepare("SELECT changes()");
    left.Step();
    const bool dropped = left.Int(0) > 0;
    tx.Commit();
    return dropped;
  });
}

bool SavedTickets::Told(std::int64_t id, const std::string& date, const std::string& time) {
  return Guarded([&] {
    auto st = archive_.db().Prepare("SELECT 1 FROM ticket_told WHERE ticket = ? AND date = ? AND time = ?");
    st.Bind(1, id).Bind(2, date).Bind(3, time);
    return st.Step();
  });
}

void SavedTickets::MarkTold(std::int64_t id, const std::string& date, const std::string& time) {
  Guarded([&] {
    auto st = archive_.db().Prepare(
        "INSERT OR IGNORE INTO ticket_told (ticket, date, time, told) VALUES (?, ?, ?, ?)");
    st.Bind(1, id).Bind(2, date).Bind(3, time).Bind(4, UtcNow());
    st.Step();
    return 0;
  });
}

}  // namespace tickets
