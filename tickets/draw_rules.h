#pragma once
// Whether a draw is one the game can have drawn: the rules every draw read
// from outside passes before it is kept.
#include <optional>
#include <string>
#include <string_view>

#include "results/games.h"
#include "results/model.h"

namespace tickets {

// Why `draw` is no draw of `game`, in a few words ("7 numbers, not 6", "99
// is out of 1-70", "12 twice", "2031-01-01 is after tomorrow"); nothing when
// it passes: its ISO date no earlier than the game's first draw, no later
// than the day after `today` (ISO) nor than the game's last draw when it
// ended; the game's count of numbers, each in the range of the game's
// numbers on that date, all different where the game's are; its extra ball,
// when it has one, in the extra ball's range on that date.
std::optional<std::string> RuleBroken(const results::Game& game, const results::Draw& draw, std::string_view today);

// `model` with only the draws its game can have drawn on or before the day
// after `today` (see RuleBroken): what the archive keeps of a screen's run,
// whatever a page or a service sent. The jackpot goes with the latest draw
// only while that draw stays. A model of no game comes back as it is.
results::Model Drawable(results::Model model, std::string_view today);

}  // namespace tickets
