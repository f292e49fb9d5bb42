/*
 * Looks for a results source on the screen and lets it fill the model; a failure is put into words
 * afterwards, once Describe has set it.
 */
#include "app/results.h"

#include <string>

#include "app/games.h"

namespace app {

std::optional<results::Model> Results(const engine::Screen& screen) {
  const auto* source = screen.Find<results::Source>();
  if (!source) return std::nullopt;
  results::Model m;
  m.screen = screen.name();
  m.game = std::string(Caption(screen.name()));
  source->Describe(m);
  if (m.failure) m.failure->reason = results::Explain(*m.failure, m.game);
  return m;
}

}  // namespace app
