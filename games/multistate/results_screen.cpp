/*
 * Fills the two multi-state game screens, and the results model, from one downloaded results page.
 * Awake resets the progress, clears the lists and starts the page task. Its handler,
 * ParseResultsPage, cuts the page into texts and ends by calling WriteObjText, which turns the
 * closing time into a date and fills the labels. Describe later rebuilds draws from the same
 * lists, so their order must stay in step: entry i of Day, Date and Multiplier belongs with the
 * i-th group of kBallsPerDraw entries in Balls.
 */
#include "games/multistate/results_screen.h"

#include "engine/date.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/text.h"
#include "retrieval/download_task.h"
#include "retrieval/log_lines.h"

namespace multistate {
namespace {

constexpr std::string_view kBallMarker = "Game line number presented as a ball";

std::string Trimmed(std::string_view s) { return std::string(engine::text::Trim(s)); }

}  // namespace

template <class G>
ResultsScreen<G>::ResultsScreen(const retrieval::Sites& sites) {
  // The link is kept in the class-wide state and must be set before Awake, because GetResult reads
  // it from there.
  state.ResultLink = sites.illinois + std::string(results::GameOf(G::kScreen).pages.path);
}

template <class G>
void ResultsScreen<G>::Awake() {
  progress.Reset();
  ClearTexts();
  this->screen().tasks().Start(GetResult());
}

// The parse only appends, so without this a second Awake would leave the old draws at the front of
// the lists, where the labels read them. The lists are emptied before ShowDraws.
template <class G>
void ResultsScreen<G>::ClearTexts() {
  Multiplier.clear();
  Balls.clear();
  Day.clear();
  Date.clear();
  engine::LabelWriter::Write().Put(JackpotObj, "Loading...");
  ShowDraws(engine::LabelWriter::Blank(), {});
}

template <class G>
std::unique_ptr<engine::Task> ResultsScreen<G>::GetResult() {
  auto task = retrieval::PageTask(this->engine().http(), state.ResultLink, retrieval::OnFailure::LogHataCap, state.page,
                                  [this] { ParseResultsPage(); });
  task->ReportTo(progress, results::Step::Page);
  return task;
}

template <class G>
void ResultsScreen<G>::Describe(results::Model& m) const {
  m.status = progress.status();
  m.failure = progress.failure();
  // Until the page step is done the lists may be empty or half filled, so only status and failure
  // are given.
  if (!progress.Done(results::Step::Page)) return;
  constexpr std::string_view kJackpotHead = "Jackpot ";
  // Takes off the label's leading word: "Jackpot $120 million" becomes "$120 million".
  m.jackpot = std::string_view(Jackpot).starts_with(kJackpotHead) ? Jackpot.substr(kJackpotHead.size()) : Jackpot;
  results::NextDraw next;
  next.date = DrawClose;
  next.date_iso = results::IsoDate(next_draw_day);
  m.next_draw = next;
  for (std::size_t i = 0; i < Date.size(); ++i) {
    results::Draw d;
    d.date = Date[i];
    d.date_iso = results::IsoDate(d.date);
    for (std::size_t k = i * kBallsPerDraw; k < (i + 1) * kBallsPerDraw && k < Balls.size(); ++k) {
      // The last ball of a group is the bonus. With six balls per draw, draw 1 takes indexes 6 to
      // 10 as numbers and 11 as the bonus.
      if (k + 1 < (i + 1) * kBallsPerDraw) d.numbers.push_back(Balls[k]);
      else d.bonus = results::Named{std::string(results::GameOf(G::kScreen).extra->name), Balls[k]};
    }
    if (i < Multiplier.size() && !Multiplier[i].empty())
      d.multiplier = results::Named{std::string(results::GameOf(G::kScreen).multiplier), Multiplier[i]};
    m.past.push_back(std::move(d));
  }
  // The latest draw is the front entry after this ordering, so the page's own order does not
  // matter.
  results::NewestFirst(m.past);
  if (!m.past.empty()) m.latest.push_back(m.past.front());
}

template <class G>
void ResultsScreen<G>::ParseResultsPage() {
  // From the top of the page: SkipPast each (marker, advance), then TakeUntil(end).
  const auto cut = [](std::initializer_list<std::pair<std::string_view, int>> skips, std::string_view end) {
    state.page.Rewind();
    auto w = state.page.Main();
    for (const auto& [marker, advance] : skips) w.SkipPast(marker, advance);
    return w.TakeUntil(end);
  };
  Jackpot = "Jackpot $" + cut({{"jackpot-result", 16}}, "</span>") + " million";
  retrieval::LogNamed("Jackpot = ", Jackpot);
  DrawClose = cut({{"drawDate-container__time", 26}}, "</span>");
  retrieval::LogNamed("DrawClose = ", DrawClose);

  for (int d = 1; d <= kDraws; ++d) {
    const std::string draw = "draw-result-" + std::to_string(d);
    retrieval::AppendLogged(Day, "Day", cut({{draw, 13}, {"dbg-results__day-info", 23}}, "</span>"));
    retrieval::AppendLogged(Date, "Date", cut({{draw, 13}, {"dbg-results__date-info", 24}}, "</span>"));
    // Pushed even when empty, to keep the index equal to the draw's; Describe leaves an empty one
    // out.
    Multiplier.push_back(Trimmed(cut({{draw, 13}, {"Game line multiplier", 22}}, "</span>")));
  }

  for (int n = 1; n <= kDraws; ++n) {
    state.page.Rewind();
    auto w = state.page.Main();
    w.SkipPast("game-result-line-" + std::to_string(n), 18);
    for (int b = 0; b < kBallsPerDraw; ++b) {
      // The ball's text is cut from the second working text, while w moves just past the marker,
      // ready for the next ball.
      state.page.SyncSecond();
      auto ball = state.page.Second();
      ball.SkipPast(kBallMarker, 38);
      Balls.push_back(Trimmed(ball.TakeUntil("</div>")));
      w.SkipPast(kBallMarker, 38);
    }
  }
  for (std::size_t k = 0; k < kDraws * kBallsPerDraw; ++k) retrieval::LogIndexed("Balls", k, Balls);

  WriteObjText();
}

template <class G>
void ResultsScreen<G>::WriteObjText() {
  engine::LabelWriter::Write().Put(JackpotObj, Jackpot);
  // Drops what follows the last comma, the rest having to read as a date. DrawClose is then
  // overwritten with the long date, so this needs freshly parsed text on each call.
  const std::size_t comma = DrawClose.rfind(',');
  if (comma == std::string::npos) throw engine::RangeError("no \",\" in the closing time \"" + DrawClose + "\"");
  DrawClose = Trimmed(std::string_view(DrawClose).substr(0, comma));
  next_draw_day = engine::ParseDate(DrawClose);
  DrawClose = engine::FormatLongDate(next_draw_day);
  ShowDraws(engine::LabelWriter::Write(), "NEXT DRAW: " + DrawClose);
}

template <class G>
void ResultsScreen<G>::ShowDraws(const engine::LabelWriter& w, const std::string& next_draw) {
  w.Put(DrawCloseObj, next_draw);
  for (std::size_t i = 0; i < kDraws; ++i) {
    w.Put(DayObj, i, Day);
    w.Put(DateObj, i, Date);
    w.Put(MultiplierObj, i, Multiplier);
  }
  for (std::size_t k = 0; k < kDraws * kBallsPerDraw; ++k) w.Put(BallsObj, k, Balls);
}

// The member templates are defined in this file, so a further game needs its own instantiation
// here.
template class ResultsScreen<PowerBallResults>;
template class ResultsScreen<MegaMillionsResults>;

namespace {

template <class G>
void Layout(engine::Screen& s, const retrieval::Sites& sites) {
  auto& c = s.AddController<G>(sites);
  c.JackpotObj = &s.AddLabel("JackpotObj");
  c.DrawCloseObj = &s.AddLabel("DrawCloseObj");
  c.BallsObj = s.AddLabels("BallsObj", kDraws * kBallsPerDraw);
  c.DayObj = s.AddLabels("DayObj", kDraws);
  c.DateObj = s.AddLabels("DateObj", kDraws);
  c.MultiplierObj = s.AddLabels("MultiplierObj", kDraws);
}

}  // namespace

void PowerBallLayout(engine::Screen& screen, const retrieval::Sites& sites) { Layout<PowerBallResults>(screen, sites); }
void MegaMillionsLayout(engine::Screen& screen, const retrieval::Sites& sites) {
  Layout<MegaMillionsResults>(screen, sites);
}

}  // namespace multistate
