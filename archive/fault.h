#pragma once
// Inside the archive: SQLite's errors (sql::Error) turned into archive::Fault
// at the boundary, with a reason for people.
#include <string>
#include <utility>

#include "archive/archive.h"
#include "archive/sqlite.h"

namespace archive {

// A reason for people from SQLite's result code.
std::string Reason(const sql::Error& e, const std::string& path);

// Runs `body`, its sql::Error thrown as Fault.
template <class Body>
decltype(auto) Guarded(const std::string& path, Body&& body) {
  try {
    return std::forward<Body>(body)();
  } catch (const sql::Error& e) {
    throw Fault(Reason(e, path));
  }
}

}  // namespace archive
