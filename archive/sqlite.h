#pragma once
// A thin layer over SQLite's C API: a connection, prepared statements with
// bound parameters (values never go into the SQL text), and errors that keep
// SQLite's result code so a caller can say what went wrong.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace archive::sql {

// A failed call: SQLite's primary result code (SQLITE_BUSY, SQLITE_FULL, ...)
// and its message.
class Error : public std::runtime_error {
 public:
  Error(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

class Statement;

class Db {
 public:
  enum class Mode {
    Write,     // read-write, the file created when missing
    Read,      // read-only
    Snapshot,  // read-only, the file taken as no other program changes it
               // (no locks, no -shm: a read-only file in a read-only folder)
  };
  // Opens the file. Throws Error.
  Db(const std::string& path, Mode mode);
  ~Db();
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  // Runs SQL text without parameters (schema, pragmas, BEGIN/COMMIT).
  void Exec(const char* sql);
  Statement Prepare(std::string_view sql);
  // The value of a pragma that returns one integer ("user_version").
  std::int64_t PragmaInt(const char* pragma);
  std::int64_t LastInsertId() const;
  // Rows the last INSERT, UPDATE or DELETE changed.
  int Changes() const;
  void BusyTimeout(int ms);
  // Whether the connection can only read (the file or its folder cannot be
  // written).
  bool ReadOnly() const;

  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// A prepared statement. Bind parameters by position (1-based), then Step()
// until it returns false; Reset() to run it again.
class Statement {
 public:
  Statement(Db& db, std::string_view sql);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& operator=(Statement&&) = delete;

  Statement& Bind(int index, std::string_view text);
  Statement& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, const std::optional<std::string>& text);       // null when absent
  Statement& Bind(int index, const std::optional<std::string_view>& text);  // null when absent
  Statement& BindNull(int index);

  // True while there is a row to read.
  bool Step();
  // Ready to run again, the bindings cleared.
  void Reset();

  std::string Text(int column) const;
  std::optional<std::string> OptText(int column) const;  // absent for NULL
  // The text of a column without a copy: valid until the next Step or Reset.
  std::string_view View(int column) const;
  std::optional<std::string_view> OptView(int column) const;  // absent for NULL
  std::int64_t Int(int column) const;
  bool IsNull(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN IMMEDIATE on construction (so the write lock is taken before any
// read, and a busy file waits its time-out here), ROLLBACK unless Commit().
class Transaction {
 public:
  explicit Transaction(Db& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Db& db_;
  bool open_ = true;
};

}  // namespace archive::sql
