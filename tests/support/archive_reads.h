#pragma once
// Reads of the archive as the tests write them.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/history_json.h"

namespace testing_support {

// The kept draws of `game` in `range`, newest first.
inline std::vector<archive::Kept> History(archive::Archive& a, const results::Game& game,
                                          const archive::DateRange& range = {}, bool prizes = true) {
  return a.ReadKept(archive::Selection(game, range, prizes ? archive::Prizes::Rows : archive::Prizes::None));
}

// One kept draw as --history --json writes it.
inline nlohmann::ordered_json KeptJson(const archive::Kept& kept) {
  archive::Kept k = kept;
  if (k.prizes_json.empty()) k.prizes_json = results::PrizesJson(k.draw.prizes);
  std::string text;
  archive::HistoryJson json(text, *results::FindGame(k.game));
  json.Add(k);
  json.Finish();
  return nlohmann::ordered_json::parse(text)["draws"][0];
}

}  // namespace testing_support
