#pragma once
// Inside the archive: a draw's values as its rows hold them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "results/model.h"

namespace archive {

// Numbers as a row holds them: space-separated, in draw order.
inline std::string Joined(const std::vector<std::string>& numbers) {
  std::string s;
  for (const auto& n : numbers) s.append(s.empty() ? "" : " ").append(n);
  return s;
}

// The numbers of a stored text, into `out` (its strings keep their room).
inline void AssignSplit(std::vector<std::string>& out, std::string_view s) {
  std::size_t n = 0;
  while (!s.empty()) {
    const auto space = s.find(' ');
    if (space != 0) {
      if (n < out.size()) out[n].assign(s.substr(0, space));
      else out.emplace_back(s.substr(0, space));
      ++n;
    }
    if (space == std::string_view::npos) break;
    s.remove_prefix(space + 1);
  }
  out.resize(n);
}

inline std::vector<std::string> Split(std::string_view s) {
  std::vector<std::string> out;
  AssignSplit(out, s);
  return out;
}

inline std::optional<std::string> Value(const std::optional<results::Named>& n) {
  return n ? std::optional<std::string>(n->value) : std::nullopt;
}

// Two values of one thing disagree only when both are there.
template <class A, class B>
bool Differ(const std::optional<A>& a, const std::optional<B>& b) {
  return a && b && *a != *b;
}

// Prize rows as a row holds them: the draw's JSON of them ("[]" for none),
// as results::PrizesJson writes it; what Keep writes and what a migration
// brought every older text to, so that a read copies it as it is.
inline std::string PrizesText(const std::vector<results::PrizeRow>& prizes) { return results::PrizesJson(prizes); }

// Prize rows from any text: what the draw's JSON reader makes of it (none
// from a text that is not JSON).
std::vector<results::PrizeRow> ParsePrizes(std::string_view text);

}  // namespace archive
