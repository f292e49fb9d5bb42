#pragma once
// Runs a results screen's parses without HTTP: the screen is built by its
// real layout on a real engine (not created, so no download starts), the page
// goes into the class-wide state record and the controller's parse runs on it.
//
// A jackpot game-page parse ends by starting the history task; its download
// goes to a closed loopback port and is dropped right away.
#include <stdexcept>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/screen.h"
#include "retrieval/download_task.h"
#include "retrieval/sites.h"

namespace bench {

inline constexpr const char* kClosedSite = "http://127.0.0.1:9";

template <class G>
class ParseHarness {
 public:
  template <class Layout>
  explicit ParseHarness(Layout layout) {
    layout(screen_, retrieval::Sites{.florida = kClosedSite, .illinois = kClosedSite});
    controller_ = screen_.Find<G>();
    if (!controller_) throw std::logic_error("the layout has no such controller");
  }

  G& controller() { return *controller_; }

  void SetGamePage(std::string page) { G::state.page.index = std::move(page); }
  std::size_t page_size() const { return G::state.page.index.size(); }
  void SetHistoryPage(std::string page) { history_page_ = std::move(page); }

  // What GetResult does once the page is in: Rewind, then the parse. True
  // when the parse got to its end (it started the history task).
  bool ParseGamePage() {
    controller_->ClearLists();
    G::state.page.Rewind();
    controller_->ParseGamePage();
    const bool finished = screen_.tasks().Busy();
    screen_.tasks().Clear();
    return finished;
  }

  // The controller's own history task, handed the answer as if its download
  // had brought it: the parse, then WriteObj (which also shows the game
  // page's values: parse one first). True when nothing failed.
  bool ParseHistory() {
    G::state.sayac = 0;
    controller_->Date.clear();
    controller_->Balls.clear();
    controller_->BallsMultiplier.clear();
    const auto task = controller_->HistoryResult();
    auto& download = dynamic_cast<retrieval::DownloadTask&>(*task);
    download.Deliver(history_page_);
    return !download.Failed();
  }

  // What a multi-state GetResult does once the page is in; the parse ends in
  // WriteObjText.
  void ParseResultsPage() {
    controller_->ClearTexts();
    G::state.page.Rewind();
    controller_->ParseResultsPage();
  }

 private:
  engine::Engine engine_;
  engine::Screen screen_{engine_, "bench"};
  G* controller_ = nullptr;
  std::string history_page_;
};

}  // namespace bench
