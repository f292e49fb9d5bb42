#pragma once
// The two forms of debug-log line every parser writes right after it stores a
// value: named ("gameJackpot = $2 Million") and indexed ("Balls[3] = 22").
#include <string>
#include <string_view>
#include <vector>

#include "engine/errors.h"
#include "engine/log.h"

namespace retrieval {

inline void LogNamed(std::string_view prefix, std::string_view value) {
  std::string line(prefix);
  line += value;
  engine::Log(line);
}

// "name[i] = " and element i of `list` (a range failure when it has none).
inline void LogIndexed(std::string_view name, std::size_t i, const std::vector<std::string>& list) {
  const std::string& value = engine::At(list, i, std::string(name).c_str());
  std::string line(name);
  line += '[';
  line += std::to_string(i);
  line += "] = ";
  line += value;
  engine::Log(line);
}

// Appends and logs in one go: the usual "append, then log element i".
inline void AppendLogged(std::vector<std::string>& list, std::string_view name, std::string value) {
  list.push_back(std::move(value));
  LogIndexed(name, list.size() - 1, list);
}

}  // namespace retrieval
