// The ticket check against the games' prize charts: a table of tickets and
// draws per game with the tier and the prize each must give.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "results/games.h"
#include "results/json_writer.h"
#include "tickets/check.h"
#include "tickets/saved.h"

namespace {

using results::Draw;
using results::Named;
using results::PrizeRow;
using tickets::TicketOptions;

// Feeds ticket text through tickets::ParseTicket and tickets::Check against hand-written draws and
// compares the tier, prize text, cents and prize source that come back. One table of Case rows
// drives a parameterised test: a row's DrawSpec becomes a results::Draw through MakeDraw, the game
// is looked up, the ticket is parsed, FaultOn is asked about the draw's date, and then the check
// runs. The plain tests after it cover what one row cannot hold, such as refusals, several lines
// on a ticket, a second draw, Fireball, labels and the summary text. Parsing has to come first
// everywhere, because FaultOn and Check take the parsed ticket. The tests share no changing state,
// so they can run alone or in any order.
struct DrawSpec {
  std::string date;
  std::vector<std::string> numbers;
  // The empty initialisers let a row stop early: {"2026-12-22", {"4", "0", "7"}} is a draw with no
  // bonus, multiplier or prize rows. The fields are filled by position, so a row that needs prizes
  // but neither of the others must still write {} twice before them.
  std::optional<Named> bonus{};
  std::optional<Named> multiplier{};
  // The texts of a row are positional too: the tier comes first and the plain prize third. A fifth
  // text is the prize with XTRA, so the old Lotto row for 5-of-6 gives $4,812.50 to a plain ticket
  // and $14,437.50 to one with XTRA.
  std::vector<PrizeRow> prizes{};
};

// Starts from a default Draw, so anything a DrawSpec has no field for, such as the time of day,
// keeps its default. A test that needs such a field sets it on the returned draw.
Draw MakeDraw(const DrawSpec& s) {
  Draw d;
  d.date = s.date;
  // Both date fields get the same ISO text here. TheSummaryLine later replaces date with a long
  // form to show that the summary still prints its own short date.
  d.date_iso = s.date;
  d.numbers = s.numbers;
  d.bonus = s.bonus;
  d.multiplier = s.multiplier;
  d.prizes = s.prizes;
  return d;
}

// Filled by position in the table, so adding or moving a field here means changing the rows with
// it.
struct Case {
  // Also the source of the test's name, so it must stay distinct from the other rows even after
  // punctuation and spaces have been turned into underscores.
  const char* what;
  const char* screen;
  const char* ticket;
  TicketOptions options;
  DrawSpec draw;
  // Empty means that the ticket wins nothing. A tier with an empty prize is a different answer:
  // the ticket has won, but the amount is not known.
  std::optional<std::string> tier;
  std::optional<std::string> prize;
  // Empty whenever the prize is not a settled sum of money, even if there is a prize text:
  // "Jackpot", "Free Quick Pick", "$1,000 a day for life" and "$50 × the ticket's multiplier" have
  // no cents.
  std::optional<tickets::Cents> cents;
  // "rules" when the prize comes from the game's chart, "draw" when it is read from the draw's own
  // prize rows, and empty when there is no prize to name.
  std::optional<std::string> source;
};

// Sets the multiplier printed on the ticket, which is a number the ticket brings with it. Power
// Play, Megaplier and XTRA below are plain yes-or-no options whose number belongs to the draw.
TicketOptions Mult(int m) {
  TicketOptions o;
  o.multiplier = m;
  return o;
}
// Says only that the option was bought. The factor is the draw's: with 4X drawn, $50,000 becomes
// $200,000, and with no multiplier in the draw the prize stays the text "$100 × the draw's Power
// Play" without cents.
TicketOptions PowerPlay() {
  TicketOptions o;
  o.power_play = true;
  return o;
}
// Valid for the older Mega Millions draws only. The table uses it on 2025-04-04 with 3X drawn, and
// the refusal test shows it turned down for 2025-04-11.
TicketOptions Megaplier() {
  TicketOptions o;
  o.megaplier = true;
  return o;
}
// For Lotto draws of the older rules. It does not simply multiply: 3-of-6 pays $25 although x5 was
// drawn, and 5-of-6 takes the XTRA prize of the draw's row.
TicketOptions Xtra() {
  TicketOptions o;
  o.xtra = true;
  return o;
}
// The amount is the stake in cents, so the default of 100 is a $1 play and 50 is $0.50. Prizes
// scale with it: a Pick 3 straight pays $500 at 100 and $250 at 50.
TicketOptions Pick(tickets::Play play, tickets::Cents amount = 100, bool fireball = false) {
  TicketOptions o;
  o.play = play;
  o.amount = amount;
  o.fireball = fireball;
  return o;
}

// Shared by the Powerball rows, so that between them just the ticket, the options and the drawn
// multiplier differ.
const std::vector<std::string> kPbDraw = {"11", "21", "45", "47", "64"};
const Named kPb24{"Power Ball", "24"};
// Takes the multiplier as the draw writes it, a text with its X such as "4X", not a number.
Named PP(const char* x) { return {"Power Play", x}; }

// The table is a function-local static: it is built on the first call and then lives until the
// program ends, so the returned reference stays valid.
const std::vector<Case>& Cases() {
  using P = tickets::Play;
  // Reading a row: ticket 11 21 45 47 1 + 24 matches four of the drawn numbers and the Power Ball,
  // so the tier is "4 + Powerball"; with 4X the $50,000 becomes $200,000, written as 20'000'000
  // cents. The "way" of a box is the number of different orders of its digits: 112 has 3, 1123 has
  // 12 and 11223 has 30. Games whose rules changed have rows on both sides of the change, so keep
  // the dates when editing a row.
  static const std::vector<Case> cases = {
      // Powerball: fixed prizes, Power Play multiplies them but Match 5 is $2,000,000.
      {"PB 4 + PB",
       "PowerBall",
       "11 21 45 47 1 + 24",
       {},
       {"2026-12-21", kPbDraw, kPb24, PP("4X")},
       "4 + Powerball",
       "$50,000",
       5'000'000,
       "rules"},
      {"PB 4 + PB with Power Play 4X",
       "PowerBall",
       "11 21 45 47 1 + 24",
       PowerPlay(),
       {"2026-12-21", kPbDraw, kPb24, PP("4X")},
       "4 + Powerball",
       "$200,000",
       20'000'000,
       "rules"},
      {"PB Match 5 with 10X",
       "PowerBall",
       "11 21 45 47 64 + 1",
       PowerPlay(),
       {"2026-12-21", kPbDraw, kPb24, PP("10X")},
       "5",
       "$2,000,000",
       200'000'000,
       "rules"},
      {"PB Match 5 without Power Play",
       "PowerBall",
       "11 21 45 47 64 + 1",
       {},
       {"2026-12-21", kPbDraw, kPb24, PP("10X")},
       "5",
       "$1,000,000",
       100'000'000,
       "rules"},
      {"PB Powerball only, 10X",
       "PowerBall",
       "1 2 3 4 5 + 24",
       PowerPlay(),
       {"2026-12-21", kPbDraw, kPb24, PP("10X")},
       "Powerball",
       "$40",
       4'000,
       "rules"},
      {"PB 2 whites win nothing",
       "PowerBall",
       "11 21 3 4 5 + 1",
       {},
       {"2026-12-21", kPbDraw, kPb24},
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt},
      {"PB jackpot",
       "PowerBall",
       "11 21 45 47 64 + 24",
       PowerPlay(),
       {"2026-12-21", kPbDraw, kPb24, PP("2X")},
       "5 + Powerball",
       "Jackpot",
       std::nullopt,
       "rules"},
      {"PB Power Play with no drawn multiplier",
       "PowerBall",
       "11 21 45 1 2 + 24",
       PowerPlay(),
       {"2026-12-21", kPbDraw, kPb24},
       "3 + Powerball",
       "$100 × the draw's Power Play",
       std::nullopt,
       "rules"},

      // Mega Millions either side of 2025-04-08.
      {"MM 2025-04-04 Mega Ball only",
       "MegaMillionsResults",
       "1 2 3 4 5 + 25",
       {},
       {"2025-04-04", {"10", "12", "37", "45", "66"}, Named{"Mega Ball", "25"}, Named{"Megaplier", "3X"}},
       "Mega Ball",
       "$2",
       200,
       "rules"},
      {"MM old Match 5 with Megaplier 3X",
       "MegaMillionsResults",
       "10 12 37 45 66 + 1",
       Megaplier(),
       {"2025-04-04", {"10", "12", "37", "45", "66"}, Named{"Mega Ball", "25"}, Named{"Megaplier", "3X"}},
       "5",
       "$3,000,000",
       300'000'000,
       "rules"},
      {"MM new Mega Ball only without the ticket's multiplier",
       "MegaMillionsResults",
       "1 2 3 4 5 + 5",
       {},
       {"2025-04-08", {"10", "12", "37", "45", "66"}, Named{"Mega Ball", "5"}},
       "Mega Ball",
       "$5 × the ticket's multiplier",
       std::nullopt,
       "rules"},
      {"MM new 1 + MB with 2X",
       "MegaMillionsResults",
       "10 2 3 4 5 + 5",
       Mult(2),
       {"2025-04-08", {"10", "12", "37", "45", "66"}, Named{"Mega Ball", "5"}},
       "1 + Mega Ball",
       "$14",
       1'400,
       "rules"},
      {"MM new Match 5 with 10X",
       "MegaMillionsResults",
       "10 12 37 45 66 + 1",
       Mult(10),
       {"2026-12-22", {"10", "12", "37", "45", "66"}, Named{"Mega Ball", "5"}},
       "5",
       "$10,000,000",
       1'000'000'000,
       "rules"},

      // Florida Lotto either side of 2020-10-08.
      {"Lotto new 4-of-6 without multiplier",
       "Lotto",
       "3 15 20 22 1 2",
       {},
       {"2026-12-19", {"3", "15", "20", "22", "43", "46"}},
       "4-of-6",
       "$50 × the ticket's multiplier",
       std::nullopt,
       "rules"},
      {"Lotto new 5-of-6 with 10X",
       "Lotto",
       "3 15 20 22 43 2",
       Mult(10),
       {"2020-10-10", {"3", "15", "20", "22", "43", "46"}},
       "5-of-6",
       "$30,000",
       3'000'000,
       "rules"},
      {"Lotto new 2-of-6 free ticket, not multiplied",
       "Lotto",
       "3 15 1 2 4 5",
       Mult(3),
       {"2026-12-19", {"3", "15", "20", "22", "43", "46"}},
       "2-of-6",
       "Free Quick Pick",
       std::nullopt,
       "rules"},
      {"Lotto new jackpot row $0 with no winners",
       "Lotto",
       "3 15 20 22 43 46",
       Mult(3),
       {"2026-12-19", {"3", "15", "20", "22", "43", "46"}, {}, {}, {{"6-of-6", "0", "$0.00"}}},
       "6-of-6",
       "Jackpot",
       std::nullopt,
       "rules"},
      // A jackpot row that gives the amount is the prize.
      {"Lotto jackpot row in millions",
       "Lotto",
       "3 15 20 22 43 46",
       Mult(3),
       {"2026-12-19", {"3", "15", "20", "22", "43", "46"}, {}, {}, {{"6-of-6", "1", "$8.5 Million"}}},
       "6-of-6",
       "$8.5 Million",
       850'000'000,
       "draw"},
      {"Triple Play jackpot row",
       "JackpotTriplePlay",
       "6 13 21 30 38 44",
       {},
       {"2026-12-22", {"6", "13", "21", "30", "38", "44"}, {}, {}, {{"6-of-6", "1", "$1,250,000.00"}}},
       "6-of-6",
       "$1,250,000.00",
       125'000'000,
       "draw"},
      {"Lotto old 5-of-6 is the draw's row",
       "Lotto",
       "3 15 20 22 43 2",
       {},
       {"2020-10-07",
        {"3", "15", "20", "22", "43", "46"},
        {},
        Named{"XTRA", "x3"},
        {{"5-of-6", "12", "$4,812.50", "3", "$14,437.50"}}},
       "5-of-6",
       "$4,812.50",
       481'250,
       "draw"},
      {"Lotto old 5-of-6 with XTRA is the XTRA column",
       "Lotto",
       "3 15 20 22 43 2",
       Xtra(),
       {"2020-10-07",
        {"3", "15", "20", "22", "43", "46"},
        {},
        Named{"XTRA", "x3"},
        {{"5-of-6", "12", "$4,812.50", "3", "$14,437.50"}}},
       "5-of-6",
       "$14,437.50",
       1'443'750,
       "draw"},
      {"Lotto old 3-of-6 with XTRA is $25 whatever the multiplier",
       "Lotto",
       "3 15 20 1 2 4",
       Xtra(),
       {"2019-01-02", {"3", "15", "20", "22", "43", "46"}, {}, Named{"XTRA", "x5"}},
       "3-of-6",
       "$25",
       2'500,
       "rules"},
      {"Lotto old 2-of-6 without XTRA wins nothing",
       "Lotto",
       "3 15 1 2 4 5",
       {},
       {"2019-01-02", {"3", "15", "20", "22", "43", "46"}, {}, Named{"XTRA", "x5"}},
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt},
      {"Lotto old 4-of-6 with no prize row: not known",
       "Lotto",
       "3 15 20 22 1 2",
       {},
       {"2019-01-02", {"3", "15", "20", "22", "43", "46"}},
       "4-of-6",
       std::nullopt,
       std::nullopt,
       std::nullopt},

      // Cash4Life.
      {"C4L 5 + CB",
       "Cash4Life",
       "4 19 27 38 52 + 3",
       {},
       {"2025-12-22", {"4", "19", "27", "38", "52"}, Named{"Cash Ball", "3"}},
       "5-of-5 + CB",
       "$1,000 a day for life",
       std::nullopt,
       "rules"},
      {"C4L 2-of-5",
       "Cash4Life",
       "4 19 1 2 5 + 1",
       {},
       {"2025-12-22", {"4", "19", "27", "38", "52"}, Named{"Cash Ball", "3"}},
       "2-of-5",
       "$4",
       400,
       "rules"},
      {"C4L nothing after its last draw",
       "Cash4Life",
       "4 19 27 38 52 + 3",
       {},
       {"2026-02-22", {"4", "19", "27", "38", "52"}, Named{"Cash Ball", "3"}},
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt},
      {"C4L Cash Ball alone wins nothing",
       "Cash4Life",
       "1 2 3 5 6 + 3",
       {},
       {"2025-12-22", {"4", "19", "27", "38", "52"}, Named{"Cash Ball", "03"}},
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt},

      // Fantasy 5: every cash tier the draw's own row, roll-down draws included.
      {"F5 roll-down 4-of-5",
       "Fantasy5",
       "2 11 17 29 1",
       {},
       {"2026-12-22",
        {"2", "11", "17", "29", "34"},
        {},
        {},
        {{"5-of-5", "0", "$0.00"}, {"4-of-5", "298", "$555.00"}, {"3-of-5", "9,114", "$41.20"}}},
       "4-of-5",
       "$555.00",
       55'500,
       "draw"},
      {"F5 roll-down 3-of-5",
       "Fantasy5",
       "2 11 17 1 3",
       {},
       {"2026-12-22",
        {"2", "11", "17", "29", "34"},
        {},
        {},
        {{"5-of-5", "0", "$0.00"}, {"4-of-5", "298", "$555.00"}, {"3-of-5", "9,114", "$41.20"}}},
       "3-of-5",
       "$41.20",
       4'120,
       "draw"},
      {"F5 3-of-5 with no row: null, never guessed",
       "Fantasy5",
       "2 11 17 1 3",
       {},
       {"2026-12-22", {"2", "11", "17", "29", "34"}},
       "3-of-5",
       std::nullopt,
       std::nullopt,
       std::nullopt},
      {"F5 2-of-5",
       "Fantasy5",
       "2 11 1 3 4",
       {},
       {"2026-12-22", {"2", "11", "17", "29", "34"}},
       "2-of-5",
       "Free Quick Pick",
       std::nullopt,
       "rules"},

      // Pick.
      {"Pick 3 straight $1", "Pick3", "407", {}, {"2026-12-22", {"4", "0", "7"}}, "Straight", "$500", 50'000, "rules"},
      {"Pick 3 straight $0.50",
       "Pick3",
       "4 0 7",
       Pick(P::Straight, 50),
       {"2026-12-22", {"4", "0", "7"}},
       "Straight",
       "$250",
       25'000,
       "rules"},
      {"Pick 3 box on a draw with a repeated digit",
       "Pick3",
       "112",
       Pick(P::Box),
       {"2026-12-22", {"1", "2", "1"}},
       "Box 3-way",
       "$160",
       16'000,
       "rules"},
      {"Pick 3 box 6-way $0.50",
       "Pick3",
       "123",
       Pick(P::Box, 50),
       {"2026-12-22", {"3", "2", "1"}},
       "Box 6-way",
       "$40",
       4'000,
       "rules"},
      {"Pick 3 straight/box box only",
       "Pick3",
       "707",
       Pick(P::StraightBox),
       {"2026-12-22", {"7", "7", "0"}},
       "Straight/Box 3-way: box only",
       "$80",
       8'000,
       "rules"},
      {"Pick 3 straight/box exact",
       "Pick3",
       "123",
       Pick(P::StraightBox),
       {"2026-12-22", {"1", "2", "3"}},
       "Straight/Box 6-way: exact order",
       "$290",
       29'000,
       "rules"},
      {"Pick 3 back pair",
       "Pick3",
       "07",
       Pick(P::BackPair),
       {"2026-12-22", {"4", "0", "7"}},
       "Back Pair",
       "$50",
       5'000,
       "rules"},
      {"Pick 4 box 12-way",
       "Pick4",
       "1123",
       Pick(P::Box),
       {"2026-12-22", {"3", "1", "2", "1"}},
       "Box 12-way",
       "$400",
       40'000,
       "rules"},
      {"Pick 4 mid pair",
       "Pick4",
       "9 1 5 9",
       Pick(P::MidPair, 50),
       {"2026-12-22", {"3", "1", "5", "6"}},
       "Mid Pair",
       "$25",
       2'500,
       "rules"},
      {"Pick 4 combo",
       "Pick4",
       "6513",
       Pick(P::Combo),
       {"2026-12-22", {"3", "1", "5", "6"}},
       "Combo 24-way",
       "$5,000",
       500'000,
       "rules"},
      {"Pick 2 front number",
       "Pick2",
       "4 9",
       Pick(P::FrontPair),
       {"2026-12-22", {"4", "0"}},
       "Front Number",
       "$5",
       500,
       "rules"},
      {"Pick 5 box 30-way",
       "Pick5",
       "11223",
       Pick(P::Box, 50),
       {"2026-12-22", {"2", "1", "3", "2", "1"}},
       "Box 30-way",
       "$830",
       83'000,
       "rules"},
      {"Pick 5 straight miss",
       "Pick5",
       "11223",
       {},
       {"2026-12-22", {"2", "1", "3", "2", "1"}},
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt},

      // New York's and Texas's own games: the known set prizes, every other
      // tier named without an amount.
      {"Win 4 straight $1",
       "Win4",
       "5954",
       {},
       {"2026-12-22", {"5", "9", "5", "4"}},
       "Straight",
       "$5,000",
       500'000,
       "rules"},
      {"Win 4 box 12-way",
       "Win4",
       "1123",
       Pick(P::Box),
       {"2026-12-22", {"3", "1", "2", "1"}},
       "Box 12-way",
       "$400",
       40'000,
       "rules"},
      {"Win 4 straight/box 12-way box only is not published",
       "Win4",
       "1123",
       Pick(P::StraightBox),
       {"2026-12-22", {"3", "1", "2", "1"}},
       "Straight/Box 12-way: box only",
       std::nullopt,
       std::nullopt,
       std::nullopt},
      {"Numbers straight $1",
       "Numbers",
       "019",
       {},
       {"2026-12-22", {"0", "1", "9"}},
       "Straight",
       "$500",
       50'000,
       "rules"},
      {"Numbers box is not published",
       "Numbers",
       "910",
       Pick(P::Box),
       {"2026-12-22", {"0", "1", "9"}},
       "Box 6-way",
       std::nullopt,
       std::nullopt,
       std::nullopt},
      {"Pick 10 ten of the twenty drawn",
       "Pick10",
       "2 5 11 14 19 23 27 30 34 38",
       {},
       {"2026-12-22", {"2",  "5",  "11", "14", "19", "23", "27", "30", "34", "38",
                       "41", "47", "52", "56", "60", "63", "68", "71", "75", "79"}},
       "10 of 10",
       "$500,000",
       50'000'000,
       "rules"},
      {"Pick 10 none of ten pays",
       "Pick10",
       "1 3 4 6 7 8 9 10 12 13",
       {},
       {"2026-12-22", {"2",  "5",  "11", "14", "19", "23", "27", "30", "34", "38",
                       "41", "47", "52", "56", "60", "63", "68", "71", "75", "79"}},
       "0 of 10",
       "$4",
       400,
       "rules"},
      {"New York Lotto 5 and the Bonus among the ticket's numbers",
       "NewYorkLotto",
       "8 13 26 35 45 9",
       {},
       {"2026-12-19", {"8", "13", "26", "35", "45", "51"}, Named{"Bonus", "9"}},
       "5 + Bonus",
       std::nullopt,
       std::nullopt,
       std::nullopt},
      {"New York Lotto 5 without the Bonus",
       "NewYorkLotto",
       "8 13 26 35 45 1",
       {},
       {"2026-12-19", {"8", "13", "26", "35", "45", "51"}, Named{"Bonus", "9"}},
       "5 of 6",
       std::nullopt,
       std::nullopt,
       std::nullopt},
      {"New York Lotto 3 of 6 $1",
       "NewYorkLotto",
       "8 13 26 1 2 3",
       {},
       {"2026-12-19", {"8", "13", "26", "35", "45", "51"}, Named{"Bonus", "9"}},
       "3 of 6",
       "$1",
       100,
       "rules"},
      {"Lotto Texas is not researched",
       "LottoTexas",
       "46 40 35 17 15 53",
       {},
       {"2026-12-21", {"46", "40", "35", "17", "15", "53"}},
       "6 of 6",
       std::nullopt,
       std::nullopt,
       std::nullopt},
      {"Texas Two Step's Bonus Ball alone is a tier",
       "TexasTwoStep",
       "1 2 3 4 + 13",
       {},
       {"2026-12-21", {"9", "10", "22", "35"}, Named{"Bonus Ball", "13"}},
       "0 + Bonus Ball",
       std::nullopt,
       std::nullopt,
       std::nullopt},
      {"Pick 3 (Texas) is not researched",
       "TexasPick3",
       "362",
       {},
       {"2026-12-22", {"3", "6", "2"}},
       "Straight",
       std::nullopt,
       std::nullopt,
       std::nullopt},
  };
  return cases;
}

// The fixture needs no members, since the row arrives through GetParam(). Its suite is registered
// as Charts/TicketRules, which keeps it apart from the plain TEST(TicketRules, ...) cases below
// even though they use the same name.
class TicketRules : public ::testing::TestWithParam<Case> {};

TEST_P(TicketRules, TierAndPrizeAsTheChartSays) {
  const Case& c = GetParam();
  const results::Game* game = results::FindGame(c.screen);
  // A fatal check, because the game is dereferenced on the next statement. A misspelt screen name
  // in a row stops here.
  ASSERT_NE(game, nullptr);
  std::string fault;
  const auto ticket = tickets::ParseTicket(*game, c.ticket, c.options, fault);
  // ParseTicket returns an empty result on refusal and puts the reason in fault, so the reason is
  // printed with the failure.
  ASSERT_TRUE(ticket) << fault;
  // ParseTicket is given no date, so rules that depend on one are asked for separately: Mega Ball
  // 25 is accepted for 2025-04-04 but refused for 2025-04-08. A game that has ended is not a
  // fault: the Cash4Life row for 2026-02-22 passes here and then wins nothing.
  ASSERT_EQ(tickets::FaultOn(*ticket, c.draw.date), std::nullopt);
  const tickets::Checked checked = tickets::Check(*ticket, MakeDraw(c.draw));
  ASSERT_FALSE(checked.parts.empty());
  // No row has a second line, Double Play or Fireball, so the first part carries the whole answer.
  const tickets::Part& p = checked.parts.front();
  EXPECT_EQ(p.tier, c.tier);
  EXPECT_EQ(p.prize, c.prize);
  EXPECT_EQ(p.amount, c.cents);
  EXPECT_EQ(p.source, c.source);
  // Winning follows the tier, not the prize. Six of six in Lotto Texas counts as won although its
  // prize is empty, and so does "0 of 10" in Pick 10, which pays $4.
  EXPECT_EQ(checked.won(), c.tier.has_value());
}

INSTANTIATE_TEST_SUITE_P(Charts, TicketRules, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           // googletest accepts only letters, digits and underscores in a
                           // parameter's name and rejects duplicates, so "PB 4 + PB" becomes
                           // PB_4___PB.
                           std::string name;
                           // The characters go through unsigned char because std::isalnum is
                           // undefined for negative values, which a plain char can hold for a byte
                           // outside ASCII.
                           for (const char* s = param.param.what; *s; ++s)
                             name += std::isalnum(static_cast<unsigned char>(*s)) ? *s : '_';
                           return name;
                         });

// Tickets that cannot exist, and options a game did not have on a date.
TEST(TicketRules, RefusesWhatCannotExist) {
  // A row with an empty date must be refused by ParseTicket itself. A row with a date must parse
  // and then be refused by FaultOn for that date.
  struct Bad {
    const char* screen;
    const char* ticket;
    TicketOptions options;
    const char* date;  // "" : refused whatever the date
    // A fragment to look for in the message, so the wording around it can change without breaking
    // the row.
    const char* fault_has;
  };
  // The same option can fail at either stage. A Lotto multiplier of 6 is refused outright, since
  // 6X is never printed, while 3 parses and is refused just for 2020-10-07, before the rules that
  // brought the multiplier in.
  const Bad bad[] = {
      {"PowerBall", "1 2 3 4 + 5", {}, "", "has 5 numbers, not 4"},
      {"PowerBall", "1 2 3 4 70 + 5", {}, "", "70 is out of range"},
      {"PowerBall", "1 2 3 4 4 + 5", {}, "", "4 is on the ticket twice"},
      {"PowerBall", "1 2 3 4 5", {}, "", "Power Ball after \"+\""},
      {"Lotto", "1 2 3 4 5 6", Mult(6), "", "never print 6X"},
      {"Lotto", "1 2 3 4 5 6", PowerPlay(), "", "no --power-play"},
      {"Lotto", "1 2 3 4 5 6", Mult(3), "2020-10-07", "no printed multiplier on Wed, Oct 7, 2020"},
      {"Lotto", "1 2 3 4 5 6", Xtra(), "2020-10-10", "no XTRA option on Sat, Oct 10, 2020"},
      {"Lotto", "1 2 3 4 5 6", Xtra(), "2009-10-10", "no XTRA option"},
      {"MegaMillionsResults", "1 2 3 4 5 + 25", {}, "2025-04-08", "Mega Ball 25 is out of range"},
      {"MegaMillionsResults", "1 2 3 4 5 + 5", Megaplier(), "2025-04-11", "no Megaplier option"},
      {"MegaMillionsResults", "1 2 3 4 5 + 5", Mult(2), "2025-04-04", "no printed multiplier"},
      {"PowerBall", "1 2 3 4 5 + 5",
       [] {
         // Double Play has no helper above, so this row builds its options in a lambda that is
         // called on the spot.
         TicketOptions o;
         o.double_play = true;
         return o;
       }(),
       "2021-08-21", "no Double Play"},
      {"JackpotTriplePlay", "1 2 3 4 5 6 / 1 2 3 4 5", {}, "", "line 2 of a Jackpot Triple Play ticket has 6"},
      {"Fantasy5", "1 2 3 4 5 / 6 7 8 9 10", {}, "", "one line"},
      {"Pick3", "1 2", {}, "", "has 3 digits, not 2"},
      {"Pick3", "111", Pick(tickets::Play::Box), "", "two different digits"},
      {"Pick3", "123", Pick(tickets::Play::StraightBox, 50), "", "$1 only"},
      {"Pick3", "123", Pick(tickets::Play::MidPair), "", "no mid-pair play"},
      {"Pick5", "12345", Pick(tickets::Play::Combo), "", "no combo play"},
      {"Lotto", "1 2 3 4 5 x", {}, "", "\"x\" is not a number"},
  };
  for (const Bad& b : bad) {
    // Names the row in a failure message, since the loop runs every row inside one test.
    SCOPED_TRACE(std::string(b.screen) + " " + b.ticket);
    std::string fault;
    // The lookup is dereferenced at once, so the screen of each row must be one that FindGame
    // knows.
    const auto ticket = tickets::ParseTicket(*results::FindGame(b.screen), b.ticket, b.options, fault);
    if (!*b.date) {
      EXPECT_FALSE(ticket);
      EXPECT_NE(fault.find(b.fault_has), std::string::npos) << fault;
      continue;
    }
    ASSERT_TRUE(ticket) << fault;
    // If FaultOn finds nothing wrong, the empty text stands in for the message and the search
    // below fails as an ordinary expectation, without reading an empty optional.
    const std::string on = tickets::FaultOn(*ticket, b.date).value_or("");
    EXPECT_NE(on.find(b.fault_has), std::string::npos) << on;
  }
}

// The three lines match five, four and none of the drawn numbers. The result has one part per line
// in ticket order, followed by one for the Combo, and the assertions rely on those positions.
TEST(TicketRules, TriplePlayLinesEachCheckedAndTheComboFromTheDrawsRow) {
  std::string fault;
  TicketOptions combo;
  combo.combo = true;
  const auto ticket = tickets::ParseTicket(*results::FindGame("JackpotTriplePlay"),
                                           "6 13 21 30 38 1 / 6 13 21 30 2 3 / 7 8 9 10 11 12", combo, fault);
  ASSERT_TRUE(ticket) << fault;
  const Draw draw = MakeDraw(
      {"2026-12-22",
       {"6", "13", "21", "30", "38", "44"},
       {},
       {},
       {{"5-of-6", "14", "$1,525.00"}, {"5-of-6 + 4-of-6", "1", "$2,150.00"}, {"4-of-6", "612", "$50.00"}}});
  const tickets::Checked c = tickets::Check(*ticket, draw);
  // Fatal, because the parts are indexed up to 3 below.
  ASSERT_EQ(c.parts.size(), 4u);
  EXPECT_EQ(c.parts[0].tier, "5-of-6");
  EXPECT_EQ(c.parts[0].amount, 152'500);
  EXPECT_EQ(c.parts[1].tier, "4-of-6");
  EXPECT_EQ(c.parts[1].prize, "$50.00");
  // A losing line keeps its part, with an empty tier, so the parts after it do not move up.
  EXPECT_EQ(c.parts[2].tier, std::nullopt);
  EXPECT_EQ(c.parts[3].label, "Combo");
  EXPECT_EQ(c.parts[3].tier, "5-of-6 + 4-of-6");
  // The Combo is paid from its own row, $2,150.00, and not by adding up the lines' prizes.
  EXPECT_EQ(c.parts[3].amount, 215'000);
  EXPECT_EQ(c.parts[3].source, "draw");
  std::string text;
  results::JsonWriter w(text);
  tickets::WriteJson(w, c);
  const auto json = nlohmann::json::parse(text);
  // The JSON total is in dollars, whereas the parts above hold cents: $1,525 + $50 + $2,150 =
  // $3,725.
  EXPECT_EQ(json["amount"], 3'725.0);
  EXPECT_EQ(json["prize_source"], "draw");
  EXPECT_EQ(json["parts"].size(), 4u);

  // A Combo the draw gives no row for: a tier without a published prize.
  const Draw bare = MakeDraw({"2026-12-22", {"6", "13", "21", "30", "38", "44"}});
  const tickets::Checked b = tickets::Check(*ticket, bare);
  // The tier's name comes from what the lines matched, so it is there even when the draw has no
  // prize rows at all.
  EXPECT_EQ(b.parts[3].tier, "5-of-6 + 4-of-6");
  EXPECT_EQ(b.parts[3].prize, std::nullopt);
  EXPECT_EQ(b.parts[3].source, std::nullopt);
}

// The Double Play draw is passed to Check as a pointer after the main draw, and its result is the
// second part. The same ticket is checked with and without that draw.
TEST(TicketRules, DoublePlayByItsOwnChart) {
  std::string fault;
  TicketOptions o;
  o.double_play = true;
  o.power_play = true;
  const auto pb = tickets::ParseTicket(*results::FindGame("PowerBall"), "1 2 3 4 5 + 6", o, fault);
  ASSERT_TRUE(pb) << fault;
  const Draw main = MakeDraw({"2026-12-21", kPbDraw, kPb24, PP("3X")});
  // Matches 1, 2, 3 and the Power Ball, worth $500. The draw carries 3X as well, so applying the
  // multiplier by mistake would show up as 150'000 cents.
  const Draw dp = MakeDraw({"2026-12-21", {"1", "2", "3", "40", "50"}, Named{"Power Ball", "6"}, PP("3X")});
  const tickets::Checked c = tickets::Check(*pb, main, &dp);
  ASSERT_EQ(c.parts.size(), 2u);
  EXPECT_EQ(c.parts[1].label, "Double Play");
  EXPECT_EQ(c.parts[1].tier, "3 + Powerball");
  EXPECT_EQ(c.parts[1].amount, 50'000);  // Power Play never applies
  const tickets::Checked unknown = tickets::Check(*pb, main);
  // With no Double Play draw given, the part is still present. Its tier is empty and a note is
  // set, which tells "not known" apart from a plain loss.
  EXPECT_EQ(unknown.parts[1].tier, std::nullopt);
  EXPECT_TRUE(unknown.parts[1].note);

  TicketOptions lo;
  lo.double_play = true;
  lo.multiplier = 2;
  const auto lotto = tickets::ParseTicket(*results::FindGame("Lotto"), "1 2 3 4 5 6", lo, fault);
  ASSERT_TRUE(lotto) << fault;
  // Shares no number with the ticket, so the main part loses and the win checked below can come
  // only from the Double Play draw, which has 1, 2, 3 and 4.
  const Draw lmain = MakeDraw({"2026-12-19", {"7", "8", "9", "10", "11", "12"}});
  const Draw ldp = MakeDraw({"2026-12-19", {"1", "2", "3", "4", "11", "12"}});
  const tickets::Checked l = tickets::Check(*lotto, lmain, &ldp);
  EXPECT_EQ(l.parts[1].tier, "4-of-6");
  EXPECT_EQ(l.parts[1].prize, std::nullopt);  // not published
  // One winning part is enough, even when its prize is not known.
  EXPECT_TRUE(l.won());
}

// The ticket 4 1 7 misses the draw 4 0 7, but putting the Fireball 1 in place of the middle digit
// gives 4 1 7. The plain play and the Fireball play are reported as two parts, in that order.
TEST(TicketRules, FireballStandsInForEachDrawnDigit) {
  std::string fault;
  const auto t = tickets::ParseTicket(*results::FindGame("Pick3"), "4 1 7", Pick(tickets::Play::Straight, 100, true),
                                      fault);
  ASSERT_TRUE(t) << fault;
  const Draw d = MakeDraw({"2026-12-22", {"4", "0", "7"}, Named{"Fireball", "1"}});
  const tickets::Checked c = tickets::Check(*t, d);
  ASSERT_EQ(c.parts.size(), 2u);
  EXPECT_EQ(c.parts[0].tier, std::nullopt);
  EXPECT_EQ(c.parts[1].tier, "Fireball Straight");
  // A $1 straight won through the Fireball pays $200 here, less than the $500 of a plain straight.
  EXPECT_EQ(c.parts[1].amount, 20'000);
  // Pick 4's Fireball chart is not published.
  const auto t4 = tickets::ParseTicket(*results::FindGame("Pick4"), "4 1 7 2", Pick(tickets::Play::Straight, 100, true),
                                       fault);
  const tickets::Checked c4 = tickets::Check(*t4,
                                             MakeDraw({"2026-12-22", {"4", "0", "7", "2"}, Named{"Fireball", "1"}}));
  // The substitution works as in Pick 3, so the tier is known and the ticket counts as a win; just
  // the prize and the amount are empty.
  EXPECT_EQ(c4.parts[1].tier, "Fireball Straight");
  EXPECT_EQ(c4.parts[1].prize, std::nullopt);
  EXPECT_EQ(c4.parts[1].amount, std::nullopt);
}

// Walks the whole list of games, so a newly added game is covered without a change here and fails
// if its own example does not parse with default options.
TEST(TicketRules, EveryGamesExampleIsATicketOfIt) {
  for (const results::Game& g : results::Games()) {
    if (!tickets::PickRulesOf(g) && tickets::Eras(g).empty()) continue;  // no tickets (the menu's screens)
    std::string fault;
    const std::string example = tickets::ExampleText(g);
    EXPECT_TRUE(tickets::ParseTicket(g, example, {}, fault)) << g.screen << ": " << example << ": " << fault;
  }
  // These two pin the written form: digits separated by spaces, and a bonus ball after a "+".
  EXPECT_EQ(tickets::ExampleText(*results::FindGame("Pick2")), "4 0");
  EXPECT_EQ(tickets::ExampleText(*results::FindGame("Cash4Life")), "4 8 19 27 36 + 2");
}

TEST(TicketRules, AFaultNamesTheWholeCharacter) {
  std::string fault;
  EXPECT_FALSE(tickets::ParseTicket(*results::FindGame("Pick3"), "\uFF14\uFF10\uFF17", {}, fault));
  EXPECT_EQ(fault, "\"\uFF14\" is not a number");
  // The text is split into two literals because a hex escape takes every hex digit that follows,
  // so "\xEF7" would be read as one escape. The lone byte is not a complete character and is shown
  // as U+FFFD.
  EXPECT_FALSE(tickets::ParseTicket(*results::FindGame("Pick3"),
                                    "4\xEF"
                                    "7",
                                    {}, fault));
  EXPECT_EQ(fault, "\"\uFFFD\" is not a number");
}

// LabelFault judges a label that is being given and returns the message, or nothing if it is fine.
// SafeLabel takes a stored label and repairs it instead of refusing it.
TEST(TicketRules, ALabelIsOneLineOfText) {
  EXPECT_EQ(tickets::LabelFault("office pool \u00e9"), std::nullopt);
  EXPECT_EQ(tickets::LabelFault(std::string(80, 'x')), std::nullopt);
  EXPECT_EQ(tickets::LabelFault(std::string(81, 'x')), "--label is at most 80 characters, not 81");
  for (const std::string bad : {"a\x1b]0;title\x07", "two\nlines", "c1 \u009b", "tab\t"})
    EXPECT_THAT(tickets::LabelFault(bad), ::testing::Optional(::testing::HasSubstr("without control characters")))
        << bad;
  // The byte 0xFF cannot occur anywhere in UTF-8, so this fails as an encoding fault, with its own
  // message.
  EXPECT_EQ(tickets::LabelFault("\xff"), "--label must be UTF-8 text");
  // What the archive holds is printed safe, whatever wrote it.
  EXPECT_EQ(tickets::SafeLabel("bad\x1b[2J\nx\xff"), "bad\uFFFD[2J\uFFFDx\uFFFD");
  // A label over the limit is cut to 80 characters here, where LabelFault would refuse it.
  EXPECT_EQ(tickets::SafeLabel(std::string(100, 'x')), std::string(80, 'x'));
}

TEST(TicketRules, TheSummaryLine) {
  std::string fault;
  // Commas followed by spaces separate numbers as well as spaces alone do.
  const auto t = tickets::ParseTicket(*results::FindGame("Lotto"), "3, 15, 20, 22, 1, 2", {}, fault);
  ASSERT_TRUE(t) << fault;
  Draw d = MakeDraw({"2026-12-19", {"3", "15", "20", "22", "43", "46"}});
  // Only the display date changes and date_iso keeps 2026-12-19, yet the summary still reads "Sat,
  // Dec 19, 2026".
  d.date = "Saturday, December 19, 2026";
  EXPECT_EQ(tickets::Summary(*t, tickets::Check(*t, d)), "4 of 6 on Sat, Dec 19, 2026: $50 × the ticket's multiplier");
  // The time of day as --ticket writes it.
  const auto f5 = tickets::ParseTicket(*results::FindGame("Fantasy5"), "1 2 3 4 5", {}, fault);
  Draw evening = MakeDraw({"2026-12-22", {"6", "7", "8", "9", "10"}});
  // The time is stored in lower case and printed with a capital after the date. A draw without
  // one, as above, ends at the year.
  evening.time = "evening";
  EXPECT_EQ(tickets::Summary(*f5, tickets::Check(*f5, evening)), "0 of 5 on Tue, Dec 22, 2026 Evening: no prize");
  // What the draw does not say is said, as --ticket says it.
  const auto p3 = tickets::ParseTicket(*results::FindGame("Pick3"), "4 0 7", Pick(tickets::Play::Straight, 100, true),
                                       fault);
  // The draw has no Fireball although the ticket played it. The main play and the Fireball are
  // told apart by a semicolon, and the reason for the second is added in brackets.
  EXPECT_EQ(tickets::Summary(*p3, tickets::Check(*p3, MakeDraw({"2026-12-22", {"1", "2", "3"}}))),
            "0 of 3 digits on Tue, Dec 22, 2026: no prize; Fireball: nothing: no prize (the draw's Fireball is not "
            "known)");
}

}  // namespace
