/*
 * Turns SQLite result codes into Error exceptions and ties handles to object lifetimes. Db owns
 * the connection, Statement owns one compiled query and borrows the connection's raw pointer to
 * look up messages, and Transaction drives the same connection through Exec. Prepare hands out a
 * Statement, which is bound, stepped and read column by column, and a column read refers to the
 * row of the latest Step. Failures reach the caller by exception, except in Reset and the
 * destructors.
 */
#include "archive/sqlite.h"

#include <sqlite3.h>

namespace archive::sql {
namespace {

// The low byte of a result code is its primary code: SQLITE_CONSTRAINT_UNIQUE, 2067, gives 2067 &
// 0xff = 19, SQLITE_CONSTRAINT.
[[noreturn]] void Fail(sqlite3* db, int rc) {
  const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  throw Error(rc & 0xff, message ? message : sqlite3_errstr(rc));
}

void Check(sqlite3* db, int rc) {
  if (rc != SQLITE_OK) Fail(db, rc);
}

// SQLite's count of the memory it holds takes a global lock on every
// allocation; nothing here reads it. Set before the library starts (a
// process that started it already keeps counting).
void Configure() {
  // The static's initializer runs once even when several threads open connections together.
  // sqlite3_config has to come before the library starts, and opening a connection starts it.
  static const bool configured = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)configured;
}

}  // namespace

Db::Db(const std::string& path, Mode mode) {
  Configure();
  // SQLite takes no mutex for this connection, so two threads must not use it, or its statements,
  // at the same time.
  int flags = SQLITE_OPEN_NOMUTEX;
  std::string name = path;
  switch (mode) {
    case Mode::Write: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case Mode::Read: flags |= SQLITE_OPEN_READONLY; break;
    case Mode::Snapshot: {
      flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
      // The path as a URI: '%', '?' and '#' written as escapes.
      name = "file:";
      // Unescaped, '?' would start the query part, '#' the fragment, and '%' an escape. Each
      // becomes its two hex digits: '#' is 0x23, so 0x23 >> 4 = 2 and 0x23 & 15 = 3 give "%23".
      for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
          static constexpr char kHex[] = "0123456789ABCDEF";
          name += '%';
          name += kHex[static_cast<unsigned char>(c) >> 4];
          name += kHex[static_cast<unsigned char>(c) & 15];
        } else {
          name += c;
        }
      }
      // Added after the escaping, so that this '?' keeps its meaning as the start of the
      // parameters.
      name += "?immutable=1";
      break;
    }
  }
  const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle, and a throwing constructor gets no destructor
    // call, so it is closed here. The message is copied first because its buffer belongs to the
    // connection.
    const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw Error(rc & 0xff, message);
  }
  sqlite3_extended_result_codes(db_, 0);
}

// Unlike sqlite3_close, this form accepts statements not yet finalized and frees the connection
// after the last of them.
Db::~Db() { sqlite3_close_v2(db_); }

void Db::Exec(const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    // The text is allocated by SQLite, so it is copied and freed before the throw.
    const std::string what = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    throw Error(rc & 0xff, what);
  }
}

Statement Db::Prepare(std::string_view sql) { return Statement(*this, sql); }

std::int64_t Db::PragmaInt(const char* pragma) {
  Statement s(*this, std::string("PRAGMA ") + pragma);
  return s.Step() ? s.Int(0) : 0;
}

std::int64_t Db::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int Db::Changes() const { return sqlite3_changes(db_); }

void Db::BusyTimeout(int ms) { Check(db_, sqlite3_busy_timeout(db_, ms)); }

bool Db::ReadOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }

Statement::Statement(Db& db, std::string_view sql) : db_(db.handle()) {
  // The length is passed along, so the text needs no closing NUL. Only the first statement in it
  // is compiled.
  Check(db_, sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr));
}

// The source gives up its pointer so that the query is finalized once; finalizing null does
// nothing.
Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before Step.
  Check(db_, sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::Bind(int index, std::int64_t value) {
  Check(db_, sqlite3_bind_int64(stmt_, index, value));
  return *this;
}

Statement& Statement::Bind(int index, const std::optional<std::string>& text) {
  return text ? Bind(index, std::string_view(*text)) : BindNull(index);
}

Statement& Statement::Bind(int index, const std::optional<std::string_view>& text) {
  return text ? Bind(index, *text) : BindNull(index);
}

Statement& Statement::BindNull(int index) {
  Check(db_, sqlite3_bind_null(stmt_, index));
  return *this;
}

bool Statement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(db_, rc);
}

void Statement::Reset() {
  // sqlite3_reset repeats the error of the last step, which Step has already thrown, so its result
  // is dropped.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::string Statement::Text(int column) const {
  const auto* p = sqlite3_column_text(stmt_, column);
  // The length is asked after the text, since fetching the text may convert the value and change
  // its size. NULL comes back as an empty string; OptText tells the two apart.
  return p ? std::string(reinterpret_cast<const char*>(p),
                         static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
           : std::string();
}

std::optional<std::string> Statement::OptText(int column) const {
  if (IsNull(column)) return std::nullopt;
  return Text(column);
}

std::string_view Statement::View(int column) const {
  // The bytes as the row holds them: sqlite3_column_text would first copy a
  // text to end it with a NUL.
  const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string_view();
}

std::optional<std::string_view> Statement::OptView(int column) const {
  // Asked for its type only when it has no bytes (NULL or empty).
  const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  if (p) return std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
  if (IsNull(column)) return std::nullopt;
  return std::string_view();
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

Transaction::Transaction(Db& db) : db_(db) { db_.Exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  if (!open_) return;
  try {
    // An exception leaving a destructor would end the program, so a failed rollback is swallowed.
    db_.Exec("ROLLBACK");
  } catch (const Error&) {
    // A failed statement may have rolled it back already.
  }
}

void Transaction::Commit() {
  db_.Exec("COMMIT");
  // Reached only when COMMIT succeeds; if it throws, open_ stays true and the destructor rolls
  // back.
  open_ = false;
}

}  // namespace archive::sql
