#include "tickets/prize_rules.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tickets {

using results::Game;
using results::Range;

namespace {

using K = Prize::Kind;
constexpr Prize kJackpot{K::Jackpot};
constexpr Prize kShared{K::PariMutuel};
constexpr Prize kNone{K::None};
constexpr Prize kUnpublished{K::NotPublished};
constexpr Prize Cash(Cents dollars) { return {K::Fixed, dollars * 100}; }
constexpr Prize Words(std::string_view text) { return {K::Text, 0, text}; }

constexpr int kMultiplied[] = {2, 3, 4, 5, 10};
constexpr int kTwoToFive[] = {2, 3, 4, 5};

// Powerball since the draw of 2015-10-07 (5 of 1-69 + 1-26): prize chart and
// Power Play from two or more sources, the lottery's own chart among them.
// Power Play multiplies every prize but the jackpot, and Match 5 with it is
// $2,000,000 whatever the multiplier (10X included).
constexpr Tier kPowerball[] = {
    {"5 + Powerball", 5, 1, kJackpot},           {"5", 5, 0, Cash(1'000'000), true, Cash(2'000'000)},
    {"4 + Powerball", 4, 1, Cash(50'000), true}, {"4", 4, 0, Cash(100), true},
    {"3 + Powerball", 3, 1, Cash(100), true},    {"3", 3, 0, Cash(7), true},
    {"2 + Powerball", 2, 1, Cash(7), true},      {"1 + Powerball", 1, 1, Cash(4), true},
    {"Powerball", 0, 1, Cash(4), true},
};
// Powerball's Double Play since 2021-08-23: fixed prizes that Power Play never
// multiplies. The top four from two sources; 3 + Powerball down to 1 +
// Powerball from one source only (the launch article); the Powerball-only
// prize is published as $7 on one page and $10 in another, so it is left
// unpublished here. The top prize is split among its winners.
constexpr Tier kPowerballDoublePlay[] = {
    {"5 + Powerball", 5, 1, Words("$10,000,000, shared by the Double Play's top winners")},
    {"5", 5, 0, Cash(500'000)},
    {"4 + Powerball", 4, 1, Cash(50'000)},
    {"4", 4, 0, Cash(500)},
    {"3 + Powerball", 3, 1, Cash(500)},  // one source
    {"3", 3, 0, Cash(20)},               // one source
    {"2 + Powerball", 2, 1, Cash(20)},   // one source
    {"1 + Powerball", 1, 1, Cash(10)},   // one source
    {"Powerball", 0, 1, kUnpublished},   // $7 or $10: sources disagree
};

// Mega Millions from 2017-10-31 to the draw of 2025-04-04 (5 of 1-70 + 1-25):
// the Megaplier, drawn with the numbers, multiplies every prize but the
// jackpot, Match 5 included.
constexpr Tier kMegaMillions2017[] = {
    {"5 + Mega Ball", 5, 1, kJackpot},           {"5", 5, 0, Cash(1'000'000), true},
    {"4 + Mega Ball", 4, 1, Cash(10'000), true}, {"4", 4, 0, Cash(500), true},
    {"3 + Mega Ball", 3, 1, Cash(200), true},    {"3", 3, 0, Cash(10), true},
    {"2 + Mega Ball", 2, 1, Cash(10), true},     {"1 + Mega Ball", 1, 1, Cash(4), true},
    {"Mega Ball", 0, 1, Cash(2), true},
};
// Mega Millions since the draw of 2025-04-08 (5 of 1-70 + 1-24): every ticket
// carries a multiplier printed at purchase. The official chart prints only the
// multiplied columns; these are the 1X figures they are multiples of.
constexpr Tier kMegaMillions2025[] = {
    {"5 + Mega Ball", 5, 1, kJackpot},           {"5", 5, 0, Cash(1'000'000), true},
    {"4 + Mega Ball", 4, 1, Cash(10'000), true}, {"4", 4, 0, Cash(500), true},
    {"3 + Mega Ball", 3, 1, Cash(200), true},    {"3", 3, 0, Cash(10), true},
    {"2 + Mega Ball", 2, 1, Cash(10), true},     {"1 + Mega Ball", 1, 1, Cash(7), true},
    {"Mega Ball", 0, 1, Cash(5), true},
};

// Cash4Life (5 of 1-60 + Cash Ball 1-4); the games table says when it ended.
// The two top prizes are annuities; their cash options (one source) are left out.
constexpr Tier kCash4Life[] = {
    {"5-of-5 + CB", 5, 1, Words("$1,000 a day for life")},
    {"5-of-5", 5, 0, Words("$1,000 a week for life")},
    {"4-of-5 + CB", 4, 1, Cash(2'500)},
    {"4-of-5", 4, 0, Cash(500)},
    {"3-of-5 + CB", 3, 1, Cash(100)},
    {"3-of-5", 3, 0, Cash(25)},
    {"2-of-5 + CB", 2, 1, Cash(10)},
    {"2-of-5", 2, 0, Cash(4)},
    {"1-of-5 + CB", 1, 1, Cash(2)},
};

// Florida Lotto before 2020-10-08 ($1 a play): every prize but 3-of-6 with
// XTRA is pari-mutuel, so it is the draw's own row (the XTRA column with
// XTRA). Whether the base 3-of-6 prize was a set $5 is uncertain: it is read
// from the draw as well. With XTRA, 3-of-6 paid $25 whatever the multiplier
// and 2-of-6 a free ticket.
constexpr Tier kLotto2009[] = {
    {"6-of-6", 6, -1, kJackpot},
    {"5-of-6", 5, -1, kShared, true},
    {"4-of-6", 4, -1, kShared, true},
    {"3-of-6", 3, -1, kShared, false, Cash(25)},
    {"2-of-6", 2, -1, kNone, false, Words("Free Quick Pick")},
};
// Florida Lotto since 2020-10-08: set prizes times the multiplier printed on
// the ticket (2X-10X), the jackpot and the free ticket not multiplied.
constexpr Tier kLotto2020[] = {
    {"6-of-6", 6, -1, kJackpot},      {"5-of-6", 5, -1, Cash(3'000), true},        {"4-of-6", 4, -1, Cash(50), true},
    {"3-of-6", 3, -1, Cash(5), true}, {"2-of-6", 2, -1, Words("Free Quick Pick")},
};
// Its Double Play: the $250,000 top prize is set and not multiplied; the
// 5-of-6 base of $3,500 comes from one source only (derived from "up to
// $35,000" with 10X); 4-of-6 and 3-of-6 were not found published.
constexpr Tier kLottoDoublePlay[] = {
    {"6-of-6", 6, -1, Cash(250'000)},
    {"5-of-6", 5, -1, Cash(3'500), true},  // one source, derived
    {"4-of-6", 4, -1, kUnpublished},
    {"3-of-6", 3, -1, kUnpublished},
    {"2-of-6", 2, -1, Words("Free Lotto with Double Play Quick Pick")},
};

// Jackpot Triple Play: every line checked on its own, every prize
// pari-mutuel (one source says so in as many words; the official chart lists
// no set amount). The Combo's tiers are the draw's own rows.
constexpr Tier kTriplePlay[] = {
    {"6-of-6", 6, -1, kJackpot},
    {"5-of-6", 5, -1, kShared},
    {"4-of-6", 4, -1, kShared},
    {"3-of-6", 3, -1, kShared},
};

// Fantasy 5: pari-mutuel down to 3-of-5 (a draw without a 5-of-5 winner rolls
// its top prize down into the 4-of-5 and 3-of-5 rows, so those rows are what
// is paid), 2-of-5 a free Quick Pick.
constexpr Tier kFantasy5[] = {
    {"5-of-5", 5, -1, kJackpot},
    {"4-of-5", 4, -1, kShared},
    {"3-of-5", 3, -1, kShared},
    {"2-of-5", 2, -1, Words("Free Quick Pick")},
};

constexpr Era kPowerballEras[] = {
    {.from = "2015-10-07",
     .multiplier = MultiplierKind::Drawn,
     .option = "--power-play",
     .option_name = "Power Play",
     .factors = kMultiplied,
     .tiers = kPowerball,
     .double_play = kPowerballDoublePlay,
     .double_play_from = "2021-08-23"},
};
constexpr Era kMegaMillionsEras[] = {
    {.from = "2017-10-31",
     .until = "2025-04-07",
     .extra_range = Range{1, 25},
     .multiplier = MultiplierKind::Drawn,
     .option = "--megaplier",
     .option_name = "Megaplier",
     .factors = kTwoToFive,
     .tiers = kMegaMillions2017},
    {.from = "2025-04-08", .multiplier = MultiplierKind::Printed, .factors = kMultiplied, .tiers = kMegaMillions2025},
};
constexpr Era kLottoEras[] = {
    {.until = "2020-10-07",
     .multiplier = MultiplierKind::Drawn,
     .option = "--xtra",
     .option_name = "XTRA",
     .option_from = "2009-10-14",
     .factors = kTwoToFive,
     .tiers = kLotto2009},
    {.from = "2020-10-08",
     .multiplier = MultiplierKind::Printed,
     .factors = kMultiplied,
     .tiers = kLotto2020,
     .double_play = kLottoDoublePlay,
     .double_play_from = "2020-10-08",
     .double_play_multiplied = true},
};
constexpr Era kTriplePlayEras[] = {
    {.tiers = kTriplePlay, .combo = true},
};
constexpr Era kCash4LifeEras[] = {
    {.tiers = kCash4Life},
};
constexpr Era kFantasy5Eras[] = {
    {.tiers = kFantasy5},
};

// New York Lotto: 3 of 6 a set $1, every other tier pari-mutuel (a share of
// 40% of sales); the Bonus counts at 5 matches only.
constexpr Tier kNewYorkLotto[] = {
    {"6 of 6", 6, -1, kJackpot}, {"5 + Bonus", 5, 1, kShared}, {"5 of 6", 5, 0, kShared},
    {"4 of 6", 4, -1, kShared},  {"3 of 6", 3, -1, Cash(1)},
};
// Take 5: every cash tier pari-mutuel; 2 of 5 a free Quick Pick.
constexpr Tier kTake5[] = {
    {"5 of 5", 5, -1, kShared},
    {"4 of 5", 4, -1, kShared},
    {"3 of 5", 3, -1, kShared},
    {"2 of 5", 2, -1, Words("Free Quick Pick")},
};
// Pick 10: 10 numbers played of the 20 drawn, set prizes (a $1 play).
constexpr Tier kPick10[] = {
    {"10 of 10", 10, -1, Cash(500'000)}, {"9 of 10", 9, -1, Cash(6'000)}, {"8 of 10", 8, -1, Cash(300)},
    {"7 of 10", 7, -1, Cash(40)},        {"6 of 10", 6, -1, Cash(10)},    {"0 of 10", 0, -1, Cash(4)},
};
// Texas's prize rules are not researched here: the tiers of the games'
// matrices, no amounts.
constexpr Tier kLottoTexas[] = {
    {"6 of 6", 6, -1, kUnpublished},
    {"5 of 6", 5, -1, kUnpublished},
    {"4 of 6", 4, -1, kUnpublished},
    {"3 of 6", 3, -1, kUnpublished},
};
constexpr Tier kTexasTwoStep[] = {
    {"4 + Bonus Ball", 4, 1, kUnpublished}, {"4 of 4", 4, 0, kUnpublished},
    {"3 + Bonus Ball", 3, 1, kUnpublished}, {"3 of 4", 3, 0, kUnpublished},
    {"2 + Bonus Ball", 2, 1, kUnpublished}, {"1 + Bonus Ball", 1, 1, kUnpublished},
    {"0 + Bonus Ball", 0, 1, kUnpublished},
};
constexpr Era kNewYorkLottoEras[] = {{.tiers = kNewYorkLotto}};
constexpr Era kTake5Eras[] = {{.tiers = kTake5}};
constexpr Era kPick10Eras[] = {{.tiers = kPick10}};
constexpr Era kLottoTexasEras[] = {{.tiers = kLottoTexas}};
constexpr Era kTexasTwoStepEras[] = {{.tiers = kTexasTwoStep}};

struct GameEras {
  std::string_view screen;
  std::span<const Era> eras;
};
constexpr GameEras kEras[] = {
    {"PowerBall", kPowerballEras},
    {"MegaMillionsResults", kMegaMillionsEras},
    {"Lotto", kLottoEras},
    {"JackpotTriplePlay", kTriplePlayEras},
    {"Cash4Life", kCash4LifeEras},
    {"Fantasy5", kFantasy5Eras},
    {"NewYorkLotto", kNewYorkLottoEras},
    {"Take5", kTake5Eras},
    {"Pick10", kPick10Eras},
    {"LottoTexas", kLottoTexasEras},
    {"TexasTwoStep", kTexasTwoStepEras},
};

// Pick: set prizes; a $0.50 play pays half a $1 play. Base columns from two
// or more sources (the lottery's own FAQ among them) unless said otherwise.
constexpr Cents D(double dollars) { return static_cast<Cents>(dollars * 100 + 0.5); }
constexpr Cents NS = kNotSold;
constexpr Cents NP = kNotPublished;

using P = Play;
constexpr Play kPick2Plays[] = {P::Straight, P::Box, P::StraightBox, P::FrontPair, P::BackPair};
constexpr Play kPick3Plays[] = {P::Straight, P::Box, P::StraightBox, P::Combo, P::FrontPair, P::BackPair};
constexpr Play kPick4Plays[] = {P::Straight, P::Box, P::StraightBox, P::Combo, P::FrontPair, P::MidPair, P::BackPair};
constexpr Play kPick5Plays[] = {P::Straight, P::Box, P::StraightBox};

// Pick 2's Fireball columns come from one source only.
constexpr PickPrize kPick2[] = {
    {P::Straight, 0, "", D(25), D(50), D(15), D(30)},
    {P::Box, 2, "", D(12.5), D(25), D(7.5), D(15)},
    {P::StraightBox, 2, "exact order", NS, D(37.5), NS, D(22.5)},
    {P::StraightBox, 2, "box only", NS, D(12.5), NS, D(7.5)},
    {P::FrontPair, 0, "", D(2.5), D(5), D(1.5), D(3)},
    {P::BackPair, 0, "", D(2.5), D(5), D(1.5), D(3)},
};
// Pick 3's Fireball columns come from one source only (a copy of the
// lottery's FAQ).
constexpr PickPrize kPick3[] = {
    {P::Straight, 0, "", D(250), D(500), D(100), D(200)},  {P::Box, 3, "", D(80), D(160), D(34), D(68)},
    {P::Box, 6, "", D(40), D(80), D(17), D(34)},           {P::StraightBox, 3, "exact order", NS, D(330), NS, D(134)},
    {P::StraightBox, 3, "box only", NS, D(80), NS, D(34)}, {P::StraightBox, 6, "exact order", NS, D(290), NS, D(117)},
    {P::StraightBox, 6, "box only", NS, D(40), NS, D(17)}, {P::Combo, 0, "", D(250), D(500), D(100), D(200)},
    {P::FrontPair, 0, "", D(25), D(50), D(10), D(20)},     {P::BackPair, 0, "", D(25), D(50), D(10), D(20)},
};
// Pick 4's Fireball chart was not found published.
constexpr PickPrize kPick4[] = {
    {P::Straight, 0, "", D(2'500), D(5'000), NP, NP},
    {P::Box, 4, "", D(599), D(1'198), NP, NP},
    {P::Box, 6, "", D(400), D(800), NP, NP},
    {P::Box, 12, "", D(200), D(400), NP, NP},
    {P::Box, 24, "", D(100), D(200), NP, NP},
    {P::StraightBox, 4, "exact order", NS, D(3'099), NS, NP},
    {P::StraightBox, 6, "exact order", NS, D(2'900), NS, NP},
    {P::StraightBox, 12, "exact order", NS, D(2'700), NS, NP},
    {P::StraightBox, 24, "exact order", NS, D(2'600), NS, NP},
    {P::StraightBox, 4, "box only", NS, D(599), NS, NP},
    {P::StraightBox, 6, "box only", NS, D(400), NS, NP},
    {P::StraightBox, 12, "box only", NS, D(200), NS, NP},
    {P::StraightBox, 24, "box only", NS, D(100), NS, NP},
    {P::Combo, 0, "", D(2'500), D(5'000), NP, NP},
    {P::FrontPair, 0, "", D(25), D(50), NP, NP},
    {P::MidPair, 0, "", D(25), D(50), NP, NP},
    {P::BackPair, 0, "", D(25), D(50), NP, NP},
};
// Pick 5: the straight, the 5-way box and Straight/Box top prizes from two
// sources, the other boxes from one; the $1 box prizes of the 30-, 60- and
// 120-way boxes are twice the published $0.50 ones. No Fireball chart was
// found published.
constexpr PickPrize kPick5[] = {
    {P::Straight, 0, "", D(25'000), D(50'000), NP, NP},
    {P::Box, 5, "", D(5'000), D(10'000), NP, NP},
    {P::Box, 10, "", D(2'500), D(5'000), NP, NP},
    {P::Box, 20, "", D(1'250), D(2'500), NP, NP},
    {P::Box, 30, "", D(830), D(1'660), NP, NP},
    {P::Box, 60, "", D(415), D(830), NP, NP},
    {P::Box, 120, "", D(208), D(416), NP, NP},
    {P::StraightBox, 5, "exact order", NS, D(30'000), NS, NP},
    {P::StraightBox, 10, "exact order", NS, D(27'500), NS, NP},
    {P::StraightBox, 20, "exact order", NS, D(26'250), NS, NP},
    {P::StraightBox, 30, "exact order", NS, D(25'830), NS, NP},
    {P::StraightBox, 60, "exact order", NS, D(25'415), NS, NP},
    {P::StraightBox, 120, "exact order", NS, D(25'208), NS, NP},
    {P::StraightBox, 5, "box only", NS, D(5'000), NS, NP},
    {P::StraightBox, 10, "box only", NS, D(2'500), NS, NP},
    {P::StraightBox, 20, "box only", NS, D(1'250), NS, NP},
    {P::StraightBox, 30, "box only", NS, D(830), NS, NP},
    {P::StraightBox, 60, "box only", NS, D(415), NS, NP},
    {P::StraightBox, 120, "box only", NS, D(208), NS, NP},
};

// Numbers: only the $1 straight's $500 (and $0.50's $250) is known. Win 4
// sells the same plays.
constexpr Play kNumbersPlays[] = {P::Straight, P::Box, P::StraightBox, P::Combo, P::FrontPair, P::BackPair};
constexpr PickPrize kNumbers[] = {
    {P::Straight, 0, "", D(250), D(500), NS, NS},
    {P::Box, 3, "", NP, NP, NS, NS},
    {P::Box, 6, "", NP, NP, NS, NS},
    {P::StraightBox, 3, "exact order", NS, NP, NS, NS},
    {P::StraightBox, 3, "box only", NS, NP, NS, NS},
    {P::StraightBox, 6, "exact order", NS, NP, NS, NS},
    {P::StraightBox, 6, "box only", NS, NP, NS, NS},
    {P::Combo, 0, "", D(250), D(500), NS, NS},
    {P::FrontPair, 0, "", NP, NP, NS, NS},
    {P::BackPair, 0, "", NP, NP, NS, NS},
};
// Win 4: set prizes from the state's regulation; the 12-way Straight/Box's
// box-only prize is left unpublished (its source's figure disagrees with
// the box column).
constexpr PickPrize kWin4[] = {
    {P::Straight, 0, "", D(2'500), D(5'000), NS, NS},
    {P::Box, 4, "", D(600), D(1'200), NS, NS},
    {P::Box, 6, "", D(400), D(800), NS, NS},
    {P::Box, 12, "", D(200), D(400), NS, NS},
    {P::Box, 24, "", D(100), D(200), NS, NS},
    {P::StraightBox, 4, "exact order", NS, D(3'100), NS, NS},
    {P::StraightBox, 6, "exact order", NS, D(2'900), NS, NS},
    {P::StraightBox, 12, "exact order", NS, D(2'700), NS, NS},
    {P::StraightBox, 24, "exact order", NS, D(2'600), NS, NS},
    {P::StraightBox, 4, "box only", NS, D(600), NS, NS},
    {P::StraightBox, 6, "box only", NS, D(400), NS, NS},
    {P::StraightBox, 12, "box only", NS, NP, NS, NS},
    {P::StraightBox, 24, "box only", NS, D(100), NS, NS},
    {P::Combo, 0, "", D(2'500), D(5'000), NS, NS},
    {P::FrontPair, 0, "", D(25), D(50), NS, NS},
    {P::BackPair, 0, "", D(25), D(50), NS, NS},
};
// Pick 3 (Texas): its prize rules are not researched here.
constexpr Play kTexasPick3Plays[] = {P::Straight, P::Box};
constexpr PickPrize kTexasPick3[] = {
    {P::Straight, 0, "", NP, NP, NP, NP},
    {P::Box, 3, "", NP, NP, NP, NP},
    {P::Box, 6, "", NP, NP, NP, NP},
};

constexpr PickRules kPicks[] = {
    {"Pick2", kPick2Plays, kPick2, "Number"},
    {"Pick3", kPick3Plays, kPick3, "Pair"},
    {"Pick4", kPick4Plays, kPick4, "Pair"},
    {"Pick5", kPick5Plays, kPick5, "Pair"},
    {"Numbers", kNumbersPlays, kNumbers, "Pair"},
    {"Win4", kNumbersPlays, kWin4, "Pair"},
    {"TexasPick3", kTexasPick3Plays, kTexasPick3, "Pair"},
};

constexpr std::string_view kPlayNames[] = {"straight",   "box",      "straight-box", "combo",
                                           "front-pair", "mid-pair", "back-pair"};

}  // namespace

std::span<const Era> Eras(const Game& game) {
  for (const GameEras& g : kEras)
    if (g.screen == game.screen) return g.eras;
  return {};
}

const Era* EraOn(const Game& game, std::string_view iso) {
  for (const Era& e : Eras(game))
    if ((e.from.empty() || iso >= e.from) && (e.until.empty() || iso <= e.until)) return &e;
  return nullptr;
}

std::string_view Name(Play play) { return kPlayNames[static_cast<int>(play)]; }

std::optional<Play> PlayNamed(std::string_view name) {
  for (int i = 0; i < static_cast<int>(std::size(kPlayNames)); ++i)
    if (kPlayNames[i] == name) return static_cast<Play>(i);
  return std::nullopt;
}

namespace {

// A weekday a game was first drawn on after its start (the games table gives
// the days it draws on now): Powerball's Monday draws began on 2021-08-23.
struct AddedDay {
  std::string_view screen;
  unsigned weekday;  // 0 Sunday .. 6 Saturday
  std::string_view from;
};
constexpr AddedDay kAddedDays[] = {
    {"PowerBall", 1, "2021-08-23"},
};

// The weekdays of the game's draws on `iso` (bit 0 Sunday, bit 6 Saturday).
unsigned DaysOn(const Game& game, std::string_view iso) {
  unsigned days = game.draw_days.mask;
  for (const AddedDay& a : kAddedDays)
    if (a.screen == game.screen && iso < a.from) days &= ~(1u << a.weekday);
  return days;
}

}  // namespace

bool DrawnOn(const Game& game, std::string_view iso) {
  int y = 0;
  unsigned m = 0, d = 0;
  if (std::sscanf(std::string(iso).c_str(), "%d-%u-%u", &y, &m, &d) != 3) return true;
  const std::chrono::year_month_day day{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
  if (!day.ok()) return true;
  const unsigned weekday = std::chrono::weekday(std::chrono::sys_days(day)).c_encoding();
  return (DaysOn(game, iso) >> weekday & 1u) != 0;
}

std::string DrawDaysText(const Game& game, std::string_view iso) {
  static constexpr const char* kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
  const unsigned days = DaysOn(game, iso);
  if (days == results::kEveryDay.mask) return "";
  std::vector<std::string> names;
  for (unsigned i = 1; i <= 7; ++i)  // Monday first, Sunday last
    if (days >> (i % 7) & 1u) names.emplace_back(kNames[i % 7]);
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

const PickRules* PickRulesOf(const Game& game) {
  for (const PickRules& r : kPicks)
    if (r.screen == game.screen) return &r;
  return nullptr;
}

}  // namespace tickets
