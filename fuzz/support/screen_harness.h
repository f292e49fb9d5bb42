#pragma once
// Runs a screen controller's page parse on fuzz input without HTTP. One engine
// and one screen live for the whole run; the websites point at a closed
// loopback port, so a parse that gets as far as starting its history download
// fails to connect instead of reaching the network. Tasks started by a parse
// are dropped after each input.
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/screen.h"
#include "retrieval/sites.h"

namespace fuzz {

class ScreenHarness {
 public:
  // `layout` builds the screen (its controllers are constructed, not woken).
  explicit ScreenHarness(engine::Layout layout) {
    retrieval::CurrentSites().florida = "http://127.0.0.1:9";
    retrieval::CurrentSites().illinois = "http://127.0.0.1:9";
    layout(screen_);
  }

  template <class C>
  C& Controller() { return *screen_.Find<C>(); }

  // Runs `parse` inside a catch-all, as the download task does.
  template <class F>
  void Run(F&& parse) {
    try {
      parse();
    } catch (...) {
    }
    screen_.tasks().Clear();
  }

 private:
  engine::Engine engine_{};
  engine::Screen screen_{engine_, "fuzz"};
};

}  // namespace fuzz
