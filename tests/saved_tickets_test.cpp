// Saved tickets through the real program: kept in the archive, checked by
// every run of their game (headless text, the terminal), and each prize told
// once by --tickets --new.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>

#include "archive/archive.h"
#include "terminal/tickets_view.h"
#include "tests/support/screen_run.h"
#include "tests/support/tmux.h"
#include "tickets/saved.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing_support::RunProgram;

// Most of these tests run the program several times against one archive file, so what one run
// saves or tells is what the next one finds. ArchivePath names that file in a temporary folder
// marked with the process id and removes a leftover of the same name, so a test starts without
// tickets; calling it again for a name in use would delete the archive in the middle of a test.
// The claim test and the row padding test skip the program and call the store and the terminal's
// line builder directly.
std::string ArchivePath(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("lottery-tickets-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / name).string();
  std::filesystem::remove(path);
  return path;
}

TEST(SavedTickets, CheckedByEachRunOfTheirGameAndEachPrizeToldOnce) {
  const std::string file = ArchivePath("told.sqlite3");
  const std::vector<std::string> archive = {"--archive", file};
  // Adds --archive to every command, so all runs in this test share their tickets and the record
  // of which prizes were told.
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.end(), archive.begin(), archive.end());
    return RunProgram(args);
  };
  const auto saved = run({"--save-ticket", "3 15 20 22 1 2", "lotto", "--multiplier", "3", "--from", "2026-12-01"});
  ASSERT_EQ(saved.status, 0) << saved.err;
  EXPECT_EQ(saved.out, "Saved ticket 1: Florida Lotto 3 15 20 22 1 2 (3X), from Tue, Dec 1, 2026\n");

  // The screen's run tells the prize under the screen...
  const auto screen = run({"--sample", "--source", "pages", "--screen", "Lotto"});
  ASSERT_EQ(screen.status, 0) << screen.err;
  // The amount includes the ticket's 3X: $50 for 4 of 6, times 3, is $150.
  EXPECT_THAT(screen.out, HasSubstr("\nMy numbers 3 15 20 22 1 2: 4 of 6 on Sat, Dec 19, 2026: $150\n"));
  // ...so it is not new any more; the JSON of a screen stays the contract's.
  EXPECT_EQ(run({"--sample", "--tickets", "--new"}).out, "");
  const auto json = nlohmann::json::parse(run({"--sample", "--source", "pages", "--screen", "Lotto", "--json"}).out);
  EXPECT_FALSE(json.contains("tickets"));

  // A ticket no run has told: --new tells it once, then stays silent.
  ASSERT_EQ(run({"--save-ticket", "2 11 17 29 1", "fantasy5", "--label", "office", "--from", "2026-12-20"}).status, 0);
  const auto fresh = run({"--sample", "--source", "pages", "--tickets", "--new"});
  EXPECT_EQ(fresh.status, 0) << fresh.err;
  // The whole output is compared, so this also shows that ticket 1, told by the screen run above,
  // is not told again.
  EXPECT_EQ(fresh.out, "My numbers (office) 2 11 17 29 1: 4 of 5 on Tue, Dec 22, 2026: $742.50\n");
  EXPECT_EQ(run({"--sample", "--source", "pages", "--tickets", "--new"}).out, "");

  // Without --new the list still holds both tickets, though their prizes have been told: telling
  // changes what is new, not what is kept.
  const auto list = run({"--sample", "--source", "pages", "--tickets", "--json"});
  ASSERT_EQ(list.status, 0) << list.err;
  const auto tickets = nlohmann::json::parse(list.out)["tickets"];
  ASSERT_EQ(tickets.size(), 2u);
  EXPECT_EQ(tickets[0]["checked"][0]["tier"], "4-of-6");
  EXPECT_EQ(tickets[0]["checked"][0]["amount"], 150);
  EXPECT_EQ(tickets[1]["label"], "office");

  EXPECT_EQ(run({"--forget-ticket", "2"}).status, 0);
  const auto again = run({"--forget-ticket", "2"});
  EXPECT_EQ(again.status, 2);
  EXPECT_THAT(again.err, HasSubstr("no saved ticket 2"));
  // A ticket that cannot exist is not kept.
  EXPECT_EQ(run({"--save-ticket", "1 2 3 4 5 99", "lotto"}).status, 2);
  // Calls RunProgram directly because run would add --archive. The numbers are in order here, so
  // status 1 is for having nowhere to keep the ticket, unlike status 2 for bad input above.
  EXPECT_EQ(RunProgram({"--save-ticket", "1 2 3 4 5 6", "lotto", "--no-archive"}).status, 1);
}

TEST(SavedTickets, OverlappingNewRunsTellEachPrizeOnce) {
  const std::string file = ArchivePath("overlap.sqlite3");
  // Two tickets that won on the sample's draws: four prizes in all.
  ASSERT_EQ(RunProgram({"--save-ticket", "407", "pick3", "--from", "2026-12-21", "--archive", file}).status, 0);
  // Two equal digits leave three orders, 077, 707 and 770, which is why the prize below is a 3-way
  // box.
  ASSERT_EQ(RunProgram({"--save-ticket", "7 0 7", "pick3", "--play", "box", "--from", "2026-12-21", "--archive", file})
                .status,
            0);
  // The async policy gives each run its own thread at once; under the default policy runs could
  // wait for get() and go one after another, never overlapping.
  std::vector<std::future<testing_support::ProgramRun>> runs;
  for (int i = 0; i < 8; ++i)
    runs.push_back(std::async(std::launch::async, [&] {
      return RunProgram({"--sample", "--source", "pages", "--tickets", "--new", "--archive", file});
    }));
  std::string told;
  for (auto& r : runs) {
    const auto run = r.get();
    EXPECT_EQ(run.status, 0) << run.err;
    told += run.out;
  }
  // The eight outputs are counted together because it is open which run tells which ticket. One
  // line for each ticket makes 2; if every run told both, there would be 16.
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 2) << told;
  EXPECT_THAT(told, HasSubstr("My numbers 407: Straight on Tue, Dec 22, 2026 Evening: $500\n"));
  EXPECT_THAT(told, HasSubstr("My numbers 707: Box 3-way on Mon, Dec 21, 2026 Evening: $160\n"));
}

TEST(SavedTickets, APrizeIsClaimedOnce) {
  archive::Archive a(ArchivePath("claim.sqlite3"));
  tickets::SavedTickets store(a);
  tickets::SavedTicket t;
  t.game = "Pick3";
  t.numbers = "407";
  t.from = "2026-12-21";
  // The same t is saved once more at the end and can claim the evening of December 22 again, so
  // claims belong to the id and not to the numbers.
  const std::int64_t id = store.Save(t);
  // The answer has one flag for each draw, in the order asked: true where this call is the first
  // to claim it.
  EXPECT_THAT(store.Claim(id, {{"2026-12-22", "evening"}, {"2026-12-21", "evening"}}), ElementsAre(true, true));
  // The evening was claimed above but the midday draw of the same date was not, so a claim is
  // keyed by date and time together.
  EXPECT_THAT(store.Claim(id, {{"2026-12-22", "evening"}, {"2026-12-22", "midday"}}), ElementsAre(false, true));
  // Another ticket's prizes are its own.
  EXPECT_THAT(store.Claim(store.Save(t), {{"2026-12-22", "evening"}}), ElementsAre(true));
}

TEST(SavedTickets, ALabelIsOneLineAndPrintedSafe) {
  const std::string file = ArchivePath("label.sqlite3");
  // A terminal escape sequence, a line break and 81 characters are each refused with an error that
  // names the option.
  for (const std::string& bad : std::vector<std::string>{"\x1b]0;owned\x07", "two\nlines", std::string(81, 'x')}) {
    const auto run = RunProgram({"--save-ticket", "407", "pick3", "--label", bad, "--archive", file});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_THAT(run.err, HasSubstr("--label"));
  }
  ASSERT_EQ(
      RunProgram({"--save-ticket", "407", "pick3", "--label", "ok", "--from", "2026-12-22", "--archive", file}).status,
      0);
  // A label another program wrote into the file.
  ASSERT_EQ(
      std::system(
          ("sqlite3 " + file + " \"UPDATE tickets SET label = 'a' || char(27) || '[2J' || char(10) || 'b'\"").c_str()),
      0);
  // Escape and line feed each come out as U+FFFD, while the harmless "[2J" between them stays as
  // text. Checks made when saving can't cover this label, so it has to be cleaned when printed.
  const auto list = RunProgram({"--sample", "--source", "pages", "--tickets", "--archive", file});
  EXPECT_THAT(list.out, HasSubstr("\"a\uFFFD[2J\uFFFDb\""));
  const auto screen = RunProgram({"--sample", "--source", "pages", "--screen", "Pick3", "--archive", file});
  EXPECT_THAT(screen.out, HasSubstr("My numbers (a\uFFFD[2J\uFFFDb) 407"));
  EXPECT_EQ(screen.out.find('\x1b'), std::string::npos);
}

TEST(SavedTickets, TheTerminalRowsPadTheirDates) {
  const auto draw = [](const char* iso) {
    results::Draw d;
    d.date = iso;
    d.date_iso = iso;
    d.numbers = {"3", "15", "20", "22", "43", "46"};
    return d;
  };
  tickets::TicketReport report;
  report.line = "My numbers 3 15 20 22 1 2";
  // Both dates are Saturdays in December, so only the day's digits, 19 against 5, can make the
  // dates differ in width.
  report.checked = {{draw("2026-12-19"), {{}}}, {draw("2026-12-05"), {{}}}};
  std::vector<terminal::Line> lines;
  terminal::AddTickets(lines, {report}, 80);
  // Stops the test before lines[3] and lines[4], the two draws' rows, are read out of range.
  ASSERT_EQ(lines.size(), 5u);
  const std::string late = terminal::Plain(lines[3]), early = terminal::Plain(lines[4]);
  EXPECT_EQ(late.find(" 3 15"), early.find(" 3 15")) << late << "\n" << early;
}

TEST(SavedTickets, TheTerminalShowsTheLineAndMarksTheMatchedNumbers) {
  if (!testing_support::Tmux::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::string file = ArchivePath("terminal.sqlite3");
  // --from with --draws 1 limits the ticket to the draw of December 19.
  ASSERT_EQ(RunProgram(
                {"--save-ticket", "3 15 20 22 1 2", "lotto", "--from", "2026-12-19", "--draws", "1", "--archive", file})
                .status,
            0);
  const std::string prefs = ArchivePath("prefs.json");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // program starts.
  std::ofstream(prefs) << "{\"FirstOpen\": 1}\n";  // the notice was confirmed
  testing_support::Tmux tmux;
  ASSERT_TRUE(tmux.Start("LC_CTYPE=C.UTF-8 exec " + testing_support::ShellQuote(LOTTERY_BINARY) +
                         " --sample --source pages --prefs " + testing_support::ShellQuote(prefs) + " --archive " +
                         testing_support::ShellQuote(file) + " Lotto 2>/dev/null"));
  // Keys are sent only after the screen has appeared; an earlier End could reach a program not yet
  // ready for it.
  ASSERT_TRUE(tmux.Shows("Past draws")) << tmux.Screen();
  tmux.Keys("End");
  ASSERT_TRUE(tmux.Shows("My numbers 3 15 20 22 1 2: 4 of 6 on")) << tmux.Screen();
  // This ticket was saved without --multiplier, so the prize stays a product instead of the $150
  // of the 3X ticket.
  EXPECT_THAT(tmux.Screen(), HasSubstr("$50 × the ticket's")) << tmux.Screen();
  tmux.Keys("q");
}

}  // namespace
