#pragma once
// Drives a screen's download task on fuzz input without HTTP: a fresh screen
// is built by its layout for every input (its controller is constructed, not
// woken, so nothing is downloaded), and the task made by `make_task`
// (GetResult or HistoryResult) is handed the input as the page it brought.
// The websites point at a closed loopback port, so a parse that gets as far
// as starting its history download only meets a refused connection. After
// the parse the log and the results model must keep their invariants, and
// `check(screen, model)` those of the target.
#include <cstdint>
#include <string_view>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/screen.h"
#include "engine/text.h"
#include "fuzz/support/invariants.h"
#include "retrieval/download_task.h"
#include "retrieval/sites.h"

namespace fuzz {

inline engine::Engine& HarnessEngine() {
  static engine::Engine* e = [] {
    engine::DebugLog().KeepInMemory(true);
    return new engine::Engine();
  }();
  return *e;
}

inline const retrieval::Sites kClosedSites{.florida = "http://127.0.0.1:9", .illinois = "http://127.0.0.1:9"};

inline constexpr auto kNoCheck = [](const engine::Screen&, const results::Model&) {};

template <class C, class Layout, class MakeTask, class Check = decltype(kNoCheck)>
void DeliverPage(Layout layout, MakeTask make_task, std::string_view bytes, std::size_t max_past,
                 Check check = kNoCheck) {
  {
    engine::Screen screen(HarnessEngine(), "fuzz");
    layout(screen, kClosedSites);
    C& controller = *screen.Find<C>();
    const auto task = make_task(controller);
    dynamic_cast<retrieval::DownloadTask&>(*task).Deliver(engine::text::ToValidUtf8(bytes));
    RequireLog(engine::DebugLog().Lines());
    results::Model m;
    controller.Describe(m);
    RequireModel(m, max_past);
    check(screen, m);
  }
  engine::DebugLog().Clear();
  engine::Diagnostics().Clear();
}

inline constexpr auto kGetResult = [](auto& c) { return c.GetResult(); };
inline constexpr auto kHistoryResult = [](auto& c) { return c.HistoryResult(); };

}  // namespace fuzz
