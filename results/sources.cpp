#include "results/sources.h"

#include "results/games.h"
#include "results/model.h"

namespace results {

std::string RoadName(std::string_view source, std::string_view screen) {
  if (source == kFloridaApi) return "the Florida Lottery's draw-games service";
  if (source == kNyOpenData) return "New York's open data";
  const Game* g = FindGame(screen);
  if (g && g->kind == Kind::Multistate) return "the Illinois Lottery's website";
  return "the Florida Lottery's website";
}

std::string FromLine(const Model& model) { return "From " + RoadName(model.source, model.screen); }

}  // namespace results
