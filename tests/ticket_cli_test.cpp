// --ticket through the real program, against the bundled sample draws: the
// tier and the prize of the prize charts, where the prize came from, and the
// exit status of the ticket contract.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "archive/archive.h"
#include "tests/support/screen_run.h"
#include "tests/support/temp_dir.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::RunProgram;

// The expectations are JSON values so that a default-made one, null, can be compared like the
// rest: a losing ticket has null in all four, and a prize that is no fixed sum of money, such as a
// jackpot or a free ticket, has a null amount only.
struct Held {
  std::vector<std::string> args;
  int status;
  nlohmann::json tier, prize, amount, source;
};

TEST(TicketCommand, HeldBackTicketsAgainstTheSampleDraws) {
  using J = nlohmann::json;
  // The first two rows are one ticket with and without --power-play: $50,000 becomes $200,000,
  // four times as much. The second also writes its numbers with commas. Of the two Pick 3 rows,
  // 407 wins in its exact order, while 7 4 0 wins only as a box, three different digits having six
  // orders. The source is "draw" in the one row whose prize, $742.50, is taken from the draw
  // instead of the rules.
  const std::vector<Held> held = {
      {{"--ticket", "24 25 58 60 1 + 26", "powerball", "--power-play"},
       0,
       "4 + Powerball",
       "$200,000",
       200000,
       "rules"},
      {{"--ticket", "24, 25, 58, 60, 1 + 26", "powerball"}, 0, "4 + Powerball", "$50,000", 50000, "rules"},
      {{"--ticket", "1 2 3 4 5 + 7", "powerball"}, 1, J(), J(), J(), J()},
      {{"--ticket", "10-12-37-45-66 + 1", "Mega Millions", "--multiplier", "10"},
       0,
       "5",
       "$10,000,000",
       10000000,
       "rules"},
      {{"--ticket", "10 12 37 45 66 + 1", "megamillions"},
       0,
       "5",
       "$1,000,000 × the ticket's multiplier",
       J(),
       "rules"},
      {{"--ticket", "3 15 20 22 1 2", "lotto", "--multiplier", "3"}, 0, "4-of-6", "$150", 150, "rules"},
      {{"--ticket", "3 15 20 22 43 46", "lotto", "--multiplier", "3"}, 0, "6-of-6", "Jackpot", J(), "rules"},
      {{"--ticket", "2 11 17 29 1", "fantasy5"}, 0, "4-of-5", "$742.50", 742.5, "draw"},
      {{"--ticket", "2 11 1 3 4", "fantasy5"}, 0, "2-of-5", "Free Quick Pick", J(), "rules"},
      // Cash4Life ended with its draw of Feb 21, 2026, as the service says.
      {{"--ticket", "4 19 27 38 52 + 3", "cash4life", "--source", "live"},
       0,
       "5-of-5 + CB",
       "$1,000 a day for life",
       J(),
       "rules"},
      {{"--ticket", "4 19 27 1 2 + 1", "cash4life"}, 0, "3-of-5", "$25", 25, "rules"},
      {{"--ticket", "407", "pick3"}, 0, "Straight", "$500", 500, "rules"},
      {{"--ticket", "7 4 0", "pick3", "--play", "box", "--amount", "0.50"}, 0, "Box 6-way", "$40", 40, "rules"},
  };
  for (const Held& h : held) {
    std::vector<std::string> args = {"--sample", "--no-archive", "--json"};
    args.insert(args.end(), h.args.begin(), h.args.end());
    // A row that names its own source keeps it, as the Cash4Life one with "live" does; the others
    // read the pages.
    if (std::find(args.begin(), args.end(), "--source") == args.end()) args.insert(args.end(), {"--source", "pages"});
    SCOPED_TRACE(::testing::PrintToString(h.args));
    const auto run = RunProgram(args);
    // Fatal, because parsing the output of a run that failed would throw and hide the message in
    // run.err. It also ends the test, so the rows after a failing one are not run.
    ASSERT_EQ(run.status, h.status) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["schema"], 1);
    ASSERT_EQ(json["draws"].size(), 1u);
    const auto& d = json["draws"][0];
    EXPECT_EQ(d["tier"], h.tier);
    EXPECT_EQ(d["prize"], h.prize);
    // nlohmann compares numbers by value across integer and floating types, so 200000 here equals
    // 200000.0, and null equals only null.
    EXPECT_EQ(d["amount"], h.amount);
    EXPECT_EQ(d["prize_source"], h.source);
  }
}

TEST(TicketCommand, ASpanEndsWithOneLineThatSumsItUp) {
  const auto run = RunProgram(
      {"--sample", "--source", "pages", "--no-archive", "--ticket", "4 0 7", "pick3", "--draws", "4"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The leading newline makes the summary a line of its own, and EndsWith makes it the last.
  EXPECT_THAT(run.out, ::testing::EndsWith("\n4 draws checked, 1 won: $500 in all\n"));
  // A prize without an amount leaves the total out.
  const auto lotto = RunProgram(
      {"--sample", "--source", "pages", "--no-archive", "--ticket", "3 15 20 22 1 2", "lotto", "--draws", "2"});
  // The same numbers are worth $150 in the table of held-back tickets, where --multiplier 3 is
  // given. Here no multiplier is, and the win is counted without an amount.
  ASSERT_EQ(lotto.status, 0) << lotto.err;
  EXPECT_THAT(lotto.out, ::testing::EndsWith("\n2 draws checked, 1 won (not every prize has an amount: no total)\n"));
  // One draw is no span; the JSON is the contract's.
  EXPECT_THAT(RunProgram({"--sample", "--source", "pages", "--no-archive", "--ticket", "4 0 7", "pick3"}).out,
              Not(HasSubstr("checked")));
  const auto json = RunProgram(
      {"--sample", "--source", "pages", "--no-archive", "--json", "--ticket", "4 0 7", "pick3", "--draws", "4"});
  // The JSON lists every draw checked, the three that did not win included.
  EXPECT_EQ(nlohmann::json::parse(json.out)["draws"].size(), 4u);
}

TEST(TicketCommand, NoTicketWinsOnADrawAfterTheGamesEnd) {
  // The ticket of Cash4Life's last draw, asked about a day after the game ended.
  const auto run = RunProgram({"--sample", "--source", "pages", "--no-archive", "--json", "--ticket",
                               "4 19 27 38 52 + 3", "cash4life", "--date", "2026-03-04"});
  // These numbers win the top prize in the table of held-back tickets, so a fallback from the date
  // asked about to the last real draw would show up as status 0 and a prize for life. Status 3 is
  // the one for a draw that cannot be given.
  EXPECT_EQ(run.status, 3);
  EXPECT_THAT(run.out, Not(HasSubstr("a day for life")));
  EXPECT_THAT(run.err, HasSubstr("Cash4Life ended with its draw of Sat, Feb 21, 2026"));
}

TEST(TicketCommand, TriplePlayWinsOnTwoLinesAndItsCombo) {
  const auto run = RunProgram({"--sample", "--source", "pages", "--no-archive", "--json", "--ticket",
                               "6 13 21 30 38 1 / 6 13 21 30 2 3 / 7 8 9 10 11 12", "JackpotTriplePlay", "--combo"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto d = nlohmann::json::parse(run.out)["draws"][0];
  // Slashes separate the ticket's three lines, which are parts 0 to 2; --combo adds part 3. The
  // size is asserted first because the checks below index up to 3.
  ASSERT_EQ(d["parts"].size(), 4u);
  EXPECT_EQ(d["parts"][0]["prize"], "$1,525.00");
  EXPECT_EQ(d["parts"][1]["prize"], "$50.00");
  // The combo's tier joins those of the two winning lines, five and four numbers matched.
  EXPECT_EQ(d["parts"][3]["tier"], "5-of-6 + 4-of-6");
  EXPECT_EQ(d["parts"][3]["prize_source"], "draw");
  // The amount is the sum over the parts: the first two lines give 1,525 + 50 = 1,575, which
  // leaves 2,150 for the combo when the third line wins nothing.
  EXPECT_EQ(d["amount"], 3725);
}

TEST(TicketCommand, TicketsThatCannotExistAndDrawsNotKnown) {
  struct Bad {
    std::vector<std::string> args;
    // 2 for a ticket, option or date that is not valid in itself, 3 for a valid ticket whose draw
    // cannot be given.
    int status;
    const char* says;
  };
  // The last row is 407 in full-width digits, which look like numbers but are not ASCII. The
  // message must quote the first one whole, not a single byte of its UTF-8.
  const std::vector<Bad> bad = {
      {{"--ticket", "1 2 3 + 4", "powerball"}, 2, "has 5 numbers, not 3"},
      {{"--ticket", "1 2 3 4 5 6", "lotto", "--multiplier", "6"}, 2, "never print 6X"},
      {{"--ticket", "1 2 3 4 5 + 25", "megamillions"}, 2, "out of range"},
      {{"--ticket", "1 2 3 4 5 + 5", "megamillions", "--megaplier"}, 2, "no Megaplier option"},
      {{"--ticket", "1 2 3 4 5 6", "lotto", "--date", "2001-01-01"}, 3, "no draw of Florida Lotto"},
      {{"--ticket", "1 2 3", "pick3", "--play", "sideways"}, 2, "--play must be"},
      {{"--ticket", "1 2 3 4 5 + 5", "megamillions", "--multiplier", "0x3"}, 2, "--multiplier must be"},
      {{"--ticket", "1 2 3 4 5 6", "lotto", "--date", "2026-13-01"}, 2, "YYYY-MM-DD"},
      // Lotto is drawn on Wednesdays and Saturdays.
      {{"--ticket", "1 2 3 4 5 6", "lotto", "--date", "2026-12-20"},
       3,
       "no draw of Florida Lotto on Sun, Dec 20, 2026: it is drawn on Wednesday and Saturday"},
      // Powerball is drawn on Mondays too, from 2021-08-23 on.
      {{"--ticket", "1 2 3 4 5 + 6", "powerball", "--date", "2021-08-16"},
       3,
       "no draw of Powerball on Mon, Aug 16, 2021: it is drawn on Wednesday and Saturday"},
      {{"--ticket", "1 2 3 4 5 + 6", "powerball", "--date", "2026-12-22"},
       3,
       "no draw of Powerball on Tue, Dec 22, 2026: it is drawn on Monday, Wednesday and Saturday"},
      // The pages still show draws after the game's last one.
      {{"--ticket", "18 19 36 37 43 + 2", "cash4life", "--date", "2026-12-20"},
       3,
       "Cash4Life ended with its draw of Sat, Feb 21, 2026"},
      {{"--ticket", "\uFF14\uFF10\uFF17", "pick3"}, 2, "\"\uFF14\" is not a number"},
  };
  for (const Bad& b : bad) {
    std::vector<std::string> args = {"--sample", "--source", "pages", "--no-archive"};
    args.insert(args.end(), b.args.begin(), b.args.end());
    SCOPED_TRACE(::testing::PrintToString(b.args));
    const auto run = RunProgram(args);
    EXPECT_EQ(run.status, b.status);
    EXPECT_THAT(run.err, HasSubstr(b.says));
    // Exactly one newline: the error is a single line, with no usage text after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // A refused ticket leaves standard output empty, so a reader of the output never takes an
    // error for a result.
    EXPECT_EQ(run.out, "");
  }
}

TEST(TicketCommand, ADateOfATwoDrawGameChecksBothDrawsForAPerson) {
  const auto run = RunProgram(
      {"--sample", "--source", "pages", "--no-archive", "--ticket", "4 0 7", "pick3", "--date", "2026-12-22"});
  // One winning draw is enough for status 0, although the Midday draw of that day does not win.
  ASSERT_EQ(run.status, 0) << run.err;
  // Neither --play nor --amount was given, so this line also checks the defaults, a straight play
  // for $1.
  EXPECT_THAT(run.out, HasSubstr("Pick 3 ticket 407 (straight, $1)"));
  EXPECT_THAT(run.out, HasSubstr("Tue, Dec 22, 2026 Evening: 4 0 7\n  matched 3 (4 0 7): Straight, $500"));
  EXPECT_THAT(run.out, HasSubstr("Tue, Dec 22, 2026 Midday"));
  const auto one = RunProgram({"--sample", "--source", "pages", "--no-archive", "--json", "--ticket", "4 0 7", "pick3",
                               "--date", "2026-12-22", "--time", "midday"});
  // The win was the evening's. With only the midday draw picked nothing wins, and the status
  // becomes 1.
  EXPECT_EQ(one.status, 1) << one.err;
  EXPECT_EQ(nlohmann::json::parse(one.out)["draws"].size(), 1u);
}

// A check over many kept draws is written a draw at a time: its JSON is still
// the one document the contract gives, dumped with an indent of 2 (what
// parsing it and dumping it again gives back, byte for byte).
// Four weeks of Pick 3 (2026-11-01 to 2026-11-28, both draws a day, some
// without their Fireball) and of Powerball (every third day, Double Play
// drawings on every sixth) kept in an archive at `path`.
void KeepFourWeeks(const std::string& path) {
  {
    // The inner block closes the archive before the function returns, so the program under test
    // opens a file that nothing here still holds.
    archive::Archive a(path);
    results::Model pick, power;
    pick.screen = "Pick3", power.screen = "PowerBall";
    pick.status = power.status = results::Status::Ok;
    // Counts down, and takes evening before midday, so that the draws are appended newest first.
    for (int day = 28; day >= 1; --day) {
      const std::string iso = "2026-11-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
      for (const char* time : {"evening", "midday"}) {
        results::Draw d;
        // emplace returns a reference to the new value, so both date fields get the same ISO text.
        d.date = d.date_iso.emplace(iso);
        d.time = time;
        // Day 1 gives 1, 7, 7, which is the straight-box ticket exactly. Day 2 gives 2, 4, 7 with
        // Fireball 4, and putting the 4 in place of the 2 makes the box ticket 4 4 7.
        d.numbers = {std::to_string(day % 10), std::to_string((day * 7) % 10), std::to_string(day % 3 ? 7 : 4)};
        // Days 5, 10, 15, 20 and 25 have no Fireball. Otherwise it is 4, except on multiples of
        // four, which take the day's last digit: 8 on day 28.
        if (day % 5) d.bonus = results::Named{"Fireball", std::to_string(day % 4 ? 4 : day % 10)};
        pick.past.push_back(d);
      }
      // Days 3, 6 and so on to 27 remain, nine Powerball draws.
      if (day % 3) continue;
      results::Draw p;
      p.date = p.date_iso.emplace(iso);
      // Day 9 gives 4, 8, 19, 27, 64, and being odd it has Power Ball 21, so one ticket below
      // matches it whole and another all but the ball. The third number would repeat 27 only on
      // day 17, which is not a multiple of three.
      p.numbers = {"4", "8", std::to_string(10 + day), "27", "64"};
      p.bonus = results::Named{"Power Ball", day % 2 ? "21" : "3"};
      p.multiplier = results::Named{"Power Play", "2X"};
      power.past.push_back(p);
      if (day % 2) continue;
      // The list holds a copy of p already, so p is reused for the Double Play drawing of days 6,
      // 12, 18 and 24. It keeps the date and the Power Ball, and drops the multiplier.
      p.variant = std::string(results::kDoublePlay);
      p.numbers = {"4", "8", "19", "27", std::to_string(30 + day)};
      p.multiplier.reset();
      power.double_play.push_back(p);
    }
    a.Keep(pick);
    a.Keep(power);
  }
}

TEST(TicketCommand, TheJsonOfAChecksManyKeptDrawsIsOneDocument) {
  testing_support::TempDir dir;
  const std::string path = dir / "a.sqlite3";
  KeepFourWeeks(path);
  const std::vector<std::vector<std::string>> tickets = {
      {"4 4 7", "pick3", "--play", "box", "--amount", "0.50", "--fireball"},
      {"1 7 7", "pick3", "--play", "straight-box", "--fireball"},
      {"4 8 19 27 64 + 21", "powerball", "--double-play", "--power-play"},
      {"4 8 19 27 64 + 3", "powerball"},
  };
  for (const auto& t : tickets) {
    std::vector<std::string> args = {"--json",     "--archive", path,         "--from",
                                     "2026-11-01", "--to",      "2026-11-28", "--ticket"};
    args.insert(args.end(), t.begin(), t.end());
    SCOPED_TRACE(::testing::PrintToString(t));
    const auto run = RunProgram(args);
    // Winning or losing does not matter here, but any other status means that no check was made.
    ASSERT_TRUE(run.status == 0 || run.status == 1) << run.err;
    // ordered_json keeps the keys in the order the program wrote them. The plain type sorts them,
    // and the dump below would then differ from the output.
    const auto json = nlohmann::ordered_json::parse(run.out);
    // 28 days of two Pick 3 draws are 56. Powerball has 9: the four Double Play drawings do not
    // count as draws of their own.
    EXPECT_EQ(json["draws"].size(), t[1] == "pick3" ? 56u : 9u);
    EXPECT_EQ(run.out, json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
  }
}

// The kept draws a day, a span, a time of day and a count pick, as the
// archive alone gives them (the screen is not opened: nothing is fetched).
TEST(TicketCommand, TheKeptDrawsPickedByDaySpanTimeAndCount) {
  testing_support::TempDir dir;
  const std::string path = dir / "a.sqlite3";
  KeepFourWeeks(path);
  struct Case {
    std::vector<std::string> choice;
    std::vector<std::string> draws;  // date and time, newest first
  };
  // In the third case --draws counts draws and not days: three back from the end of November 10
  // stop at the evening of the 9th, leaving out its midday.
  const std::vector<Case> cases = {
      {{"--date", "2026-11-05"}, {"2026-11-05 evening", "2026-11-05 midday"}},
      {{"--date", "2026-11-05", "--time", "midday"}, {"2026-11-05 midday"}},
      {{"--to", "2026-11-10", "--draws", "3"}, {"2026-11-10 evening", "2026-11-10 midday", "2026-11-09 evening"}},
      {{"--from", "2026-11-20", "--to", "2026-11-22", "--time", "evening"},
       {"2026-11-22 evening", "2026-11-21 evening", "2026-11-20 evening"}},
      {{"--from", "2026-11-27", "--to", "2026-11-28"},
       {"2026-11-28 evening", "2026-11-28 midday", "2026-11-27 evening", "2026-11-27 midday"}},
      {{"--to", "2026-11-02", "--time", "evening"}, {"2026-11-02 evening", "2026-11-01 evening"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--json", "--archive", path, "--ticket", "4 0 7", "pick3", "--fireball"};
    args.insert(args.end(), c.choice.begin(), c.choice.end());
    SCOPED_TRACE(::testing::PrintToString(c.choice));
    const auto run = RunProgram(args);
    ASSERT_TRUE(run.status == 0 || run.status == 1) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    std::vector<std::string> draws;
    for (const auto& d : json["draws"])
      draws.push_back(d["date"].get<std::string>() + " " + d["time"].get<std::string>());
    // Comparing whole vectors checks the order and the number of draws as well as which ones were
    // picked.
    EXPECT_EQ(draws, c.draws);
  }
}

}  // namespace
