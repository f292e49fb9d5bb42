#pragma once
// A ticket's check as the command line prints it (--ticket): the ticket and,
// draw by draw, what it matched and won, as text or as the one JSON
// document of the check; over several draws the text ends with a line that
// sums them up.
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "results/display.h"
#include "results/json_writer.h"
#include "results/model.h"
#include "tickets/check.h"
#include "tickets/request.h"

namespace tickets {

// The exit statuses of a check.
inline constexpr int kWon = 0;       // a prize in a checked draw
inline constexpr int kNothing = 1;   // nothing won
inline constexpr int kCannotBe = 2;  // a draw the ticket cannot have been for
inline constexpr int kNoDraw = 3;    // no draw checked

// A ticket's check written as its draws come, each checked at once; the
// whole written by Finish, in one piece (a fault found on a later draw
// leaves nothing printed but the fault).
class PrintedCheck {
 public:
  PrintedCheck(const Ticket& ticket, const DrawChoice& choice, const std::vector<results::Draw>& double_play,
               bool json);
  ~PrintedCheck();

  // Checks the next draw (newest first); false, and nothing more is checked,
  // when the ticket cannot have been for it.
  bool Add(results::Draw draw);

  // Writes the check, or why there is none ("lottery: ..." on `err`); the
  // exit status (kWon ... kNoDraw).
  int Finish(std::ostream& out, std::ostream& err);

 private:
  void Begin();
  void Piece();
  std::string Total() const;

  const Ticket& ticket_;
  const DrawChoice choice_;
  const bool json_;
  std::unordered_map<std::string, const results::Draw*> double_play_on_;
  static constexpr std::size_t kPiece = 1 << 20;
  std::vector<std::string> pieces_;  // the text written so far, before text_
  std::string text_;
  results::JsonWriter json_writer_;
  results::ShownDates dates_;
  std::string fault_;
  std::size_t checked_ = 0, won_ = 0;
  Cents total_ = 0;
  bool total_known_ = true;
};

// The ticket checked against `draws` (already picked, newest first).
int PrintCheck(const Ticket& ticket, const DrawChoice& choice, std::vector<results::Draw> draws,
               const std::vector<results::Draw>& double_play, bool json, std::ostream& out, std::ostream& err);

}  // namespace tickets
