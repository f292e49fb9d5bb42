// The terminal's archive parts: the older draws under a game screen's past
// draws and the number chart on the s key; their layout from a small archive
// made here, then the real program in tmux.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "archive/archive.h"
#include "terminal/archive_view.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux.h"

namespace {

namespace fs = std::filesystem;
using terminal::Line;
using terminal::Plain;

using testing_support::TempDir;

// One ISO string fills both date and date_iso, so a later check on date_iso tells which draw came
// back. Fields not set here keep the defaults of results::Draw.
results::Draw D(const std::string& iso, std::vector<std::string> numbers) {
  results::Draw d;
  d.date = iso;
  d.date_iso = iso;
  d.numbers = std::move(numbers);
  return d;
}

// Both the archive's contents and the screen shown are built here, so the two agree on screen,
// game and source and differ only in their draws. The caption is looked up with FindGame rather
// than typed out, which keeps it equal to the one the program's game table holds.
results::Model Lotto(std::vector<results::Draw> latest, std::vector<results::Draw> past) {
  results::Model m;
  m.screen = "Lotto";
  m.game = std::string(results::FindGame("Lotto")->caption);
  m.status = results::Status::Ok;
  m.source = "pages";
  m.latest = std::move(latest);
  m.past = std::move(past);
  return m;
}

// Each line ends in a newline, so a position found in the result also tells which of two lines
// stands higher.
std::string Text(const std::vector<Line>& lines) {
  std::string s;
  for (const Line& l : lines) s += Plain(l) + "\n";
  return s;
}

TEST(TerminalArchive, OlderDrawsBelowThePastDrawsAndTheChartOfTheKeptDraws) {
  TempDir dir;
  {
    // The inner scope closes this archive before the session below opens the same file.
    archive::Archive a(dir / "draws.sqlite3");
    // The counts checked in the chart rest on these sets: 2 is in the draws of the 19th, 16th and
    // 12th but not the 9th, hence 3.
    a.Keep(Lotto({D("2026-12-19", {"1", "2", "3", "4", "5", "6"})},
                 {D("2026-12-16", {"1", "2", "3", "4", "5", "7"}), D("2026-12-12", {"1", "2", "8", "9", "10", "11"}),
                  D("2026-12-09", {"1", "12", "13", "14", "15", "16"})}));
  }
  std::ostringstream err;
  archive::Session session(dir / "draws.sqlite3", err);
  // The screen shows the two newest: the two before them are the older draws, newest first.
  const auto shown = Lotto({D("2026-12-19", {"1", "2", "3", "4", "5", "6"})},
                           {D("2026-12-16", {"1", "2", "3", "4", "5", "7"})});
  const auto older = terminal::OlderDraws(session, shown);
  ASSERT_EQ(older.size(), 2u);
  EXPECT_EQ(older[0].date_iso, "2026-12-12");
  EXPECT_EQ(older[1].date_iso, "2026-12-09");
  // The third argument caps the result: two older draws are kept, one is returned.
  EXPECT_EQ(terminal::OlderDraws(session, shown, 1).size(), 1u);

  std::vector<Line> lines;
  terminal::AddOlderDraws(lines, shown, older, 40);
  const std::string text = Text(lines);
  EXPECT_NE(text.find("Older draws (from the archive)"), std::string::npos) << text;
  // Numbers are padded to two places, so single digits have an extra space before them.
  EXPECT_NE(text.find(" 1  2  8  9 10 11"), std::string::npos) << text;
  // 10 11 occurs in the set of the 12th and 12 13 in that of the 9th, so the newer draw has to
  // come first.
  EXPECT_LT(text.find("10 11"), text.find("12 13")) << text;
  // AddOlderDraws adds to the vector it is given, so it is emptied first; with no older draws not
  // even the heading may appear.
  lines.clear();
  terminal::AddOlderDraws(lines, shown, {}, 40);
  EXPECT_TRUE(lines.empty());

  const auto stats = terminal::GameStats(session, shown);
  ASSERT_TRUE(stats);
  // All four kept draws count here, the two on the screen included, unlike in OlderDraws.
  EXPECT_EQ(stats->draws, 4);
  // With {false} the bars are made of '#', which the row checks below look for; the running
  // program in a UTF-8 locale draws blocks instead.
  const auto chart = terminal::StatsView(*results::FindGame("Lotto"), stats, 40, {false});
  const std::string c = Text(chart);
  EXPECT_NE(c.find("In 4 kept draws"), std::string::npos) << c;
  EXPECT_NE(c.find("do not predict"), std::string::npos) << c;
  // 1 came up in all four draws (the longest bar), 2 in three, 53 never.
  bool one = false, two = false, never = false;
  for (const Line& l : chart) {
    const std::string s = Plain(l);
    EXPECT_LE(terminal::Width(s), 40) << s;
    // rfind with position 0 tests how the row starts, and the row's last character is the end of
    // its count. A row that is missing leaves its flag false and fails the check after the loop.
    if (s.rfind(" 1 ", 0) == 0) one = s.find("####") != std::string::npos && s.back() == '4';
    if (s.rfind(" 2 ", 0) == 0) two = s.back() == '3';
    if (s.rfind("53 ", 0) == 0) never = s.find('#') == std::string::npos && s.back() == '0';
  }
  EXPECT_TRUE(one && two && never) << c;
  EXPECT_TRUE(err.str().empty()) << err.str();

  // Without an archive: nothing older, and the chart says there is nothing to count.
  archive::Session none(std::nullopt, err);
  EXPECT_TRUE(terminal::OlderDraws(none, shown).empty());
  EXPECT_FALSE(terminal::GameStats(none, shown));
  EXPECT_NE(Text(terminal::StatsView(*results::FindGame("Lotto"), std::nullopt, 40)).find("No archive"),
            std::string::npos);
}

TEST(TerminalArchive, TheStatsKeyShowsTheChartAndTheOlderDrawsScrollOn) {
  using testing_support::ShellQuote;
  using testing_support::Tmux;
  if (!Tmux::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  {
    archive::Archive a(dir / "draws.sqlite3");
    a.Keep(Lotto({D("2016-01-02", {"7", "17", "27", "37", "47", "51"})}, {}));
  }
  // FirstOpen set to 1 keeps the first-start notice from covering the game screen. The temporary
  // stream closes at the end of the statement, so the file is complete before the program starts.
  std::ofstream(dir / "prefs.json") << "{\"FirstOpen\": 1}\n";
  Tmux tmux;
  ASSERT_TRUE(tmux.Start("LC_CTYPE=C.UTF-8 exec " + ShellQuote(LOTTERY_BINARY) + " --sample --prefs " +
                         ShellQuote(dir / "prefs.json") + " --archive " + ShellQuote(dir / "draws.sqlite3") +
                         " --screen Lotto 2>" + ShellQuote(dir / "stderr")));
  ASSERT_TRUE(tmux.Shows("Past draws")) << tmux.Screen();
  ASSERT_TRUE(tmux.Shows("s stats")) << tmux.Screen();
  // The older draws stand below the past draws, so the view has to go to its end to show them.
  tmux.Keys("End");
  ASSERT_TRUE(tmux.Shows("Older draws (from the archive)")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("7 17 27 37 47 51"), std::string::npos) << tmux.Screen();

  tmux.Keys("s");
  ASSERT_TRUE(tmux.Shows("how often each number came up")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("kept draws"), std::string::npos) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("do not predict"), std::string::npos) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("█"), std::string::npos) << tmux.Screen();

  // Escape closes the chart and returns to the game screen, not to the menu.
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.Shows("Past draws")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("how often each number"), std::string::npos) << tmux.Screen();
  // The first q goes from the game back to the menu, the second leaves the program.
  tmux.Keys("q");
  tmux.Keys("q");
  EXPECT_TRUE(tmux.Ends()) << tmux.Screen();
}

}  // namespace
