#pragma once
// What must hold after any input, checked by the fuzz targets: a broken
// invariant stops the program with its name on stderr (the fuzzer reports it
// as a crash; the corpus replay test fails on it).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/screen.h"
#include "results/model.h"

namespace fuzz {

inline void Require(bool holds, std::string_view what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

// Every debug-log line has one of the forms the parsers write: "name = value"
// (the name may carry an index, "Balls[3]"), a bare count, a failure line, or
// the history search link.
inline bool WellFormedLogLine(std::string_view line) {
  if (line == "hata" || line == "Hata" || line == "HATA! Tarih Çekilemedi") return true;
  if (line.starts_with("http://") || line.starts_with("https://")) return true;
  if (!line.empty() && line.find_first_not_of("0123456789") == std::string_view::npos) return true;
  const std::size_t eq = line.find(" = ");
  if (eq == std::string_view::npos || eq == 0 || line.front() == ' ') return false;
  return line.substr(0, eq).find('=') == std::string_view::npos;
}

inline void RequireLog(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) Require(WellFormedLogLine(line), "a log line of a known form");
}

// The results model never claims more than the screens can show, and its
// status agrees with its failure.
inline void RequireModel(const results::Model& m, std::size_t max_past) {
  Require((m.status == results::Status::Failed) == m.failure.has_value(),
          "a failure exactly when the status says failed");
  Require(m.latest.size() <= 2, "at most two latest draws");
  Require(m.past.size() <= max_past, "no more past draws than the screen shows");
  for (const auto* draws : {&m.latest, &m.past})
    for (const results::Draw& d : *draws) {
      Require(d.numbers.size() <= 6, "no draw with more numbers than its labels");
      Require(d.prizes.size() <= 11, "no prize table longer than its labels");
    }
}

// Every label of the fields named in `fields` (all fields when empty) holds
// the empty text.
inline bool LabelsBlank(const engine::Screen& s, const std::vector<std::string>& fields = {}) {
  for (const auto& f : s.label_fields()) {
    if (!fields.empty() && std::find(fields.begin(), fields.end(), f.name) == fields.end()) continue;
    for (const engine::Label* l : f.labels)
      if (!l->text().empty()) return false;
  }
  return true;
}

inline bool PageFailed(const results::Model& m) { return m.failure && m.failure->step == results::Step::Page; }

// Jackpot games: nothing reaches the labels before the history is in.
inline constexpr auto kNoLabelBeforeHistory = [](const engine::Screen& s, const results::Model&) {
  Require(LabelsBlank(s), "no label written before the history");
};

}  // namespace fuzz
