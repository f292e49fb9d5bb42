#pragma once
// The Powerball and Mega Millions screens: the current jackpot, the next
// draw's closing date and the last ten draws (day, date, multiplier, six
// balls) cut from the game's results page on the Illinois website. Both
// screens are one controller design; each game is its own class so that each
// keeps its own class-wide link and cutting state. Nothing reaches the labels
// before the whole page has been cut.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/controller.h"
#include "engine/date.h"
#include "engine/label.h"
#include "engine/screen.h"
#include "engine/task.h"
#include "results/games.h"
#include "results/model.h"
#include "retrieval/game_state.h"
#include "retrieval/sites.h"

namespace multistate {

inline constexpr int kDraws = 10;
inline constexpr int kBallsPerDraw = 6;

// G provides `static constexpr std::string_view kScreen`, its row of the games
// table (its page, the names of its extra ball and multiplier).
template <class G>
class ResultsScreen : public engine::Controller, public results::Source {
 public:
  static inline retrieval::GameState state;

  std::string Jackpot, DrawClose;
  std::vector<std::string> Balls, Day, Date, Multiplier;

  engine::Label* JackpotObj = nullptr;
  engine::Label* DrawCloseObj = nullptr;
  engine::LabelList BallsObj, DayObj, DateObj, MultiplierObj;

  // Where the download stands, and the next draw's day once it has been read.
  results::Progress progress;
  engine::DateTime next_draw_day{};

  explicit ResultsScreen(const retrieval::Sites& sites);

  // When the screen is created: the loading state, then fetch the page.
  void Awake() override;

  void ClearTexts();
  std::unique_ptr<engine::Task> GetResult();
  void ParseResultsPage();
  void WriteObjText();

  void Describe(results::Model& m) const override;

 private:
  // Every label after the jackpot, with `next_draw` in the next-draw label.
  void ShowDraws(const engine::LabelWriter& w, const std::string& next_draw);
};

class PowerBallResults : public ResultsScreen<PowerBallResults> {
 public:
  using ResultsScreen::ResultsScreen;

  static constexpr std::string_view kScreen = "PowerBall";
};

class MegaMillionsResults : public ResultsScreen<MegaMillionsResults> {
 public:
  using ResultsScreen::ResultsScreen;

  static constexpr std::string_view kScreen = "MegaMillionsResults";
};

// The "PowerBall" and "MegaMillionsResults" screens' labels and controller.
void PowerBallLayout(engine::Screen& screen, const retrieval::Sites& sites);
void MegaMillionsLayout(engine::Screen& screen, const retrieval::Sites& sites);

}  // namespace multistate
