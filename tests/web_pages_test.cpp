// The web pages rendered from results models, without a browser: the view
// of each game's kind, the road in words and the caveat on every page, the
// winners by multiplier, one winner or many, levels that break only between
// their words, the menu's line for a cached run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "web/pages.h"

namespace {

using results::Draw;
using results::Model;
using results::PrizeRow;
using testing::HasSubstr;
using testing::Not;

// Each search resumes one character past the last match, so overlapping matches count too: "aa" is
// found twice in "aaa". Tests use it where a text must appear exactly once, which HasSubstr cannot
// tell.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The one string fills both date fields, and the prizes stay empty until a test sets them. Leaving
// out the time gives a draw with no time of day at all, which differs from an empty one.
Draw At(std::string iso, std::vector<std::string> numbers, std::optional<std::string> time = std::nullopt) {
  Draw d;
  d.date = iso;
  d.date_iso = iso;
  d.numbers = std::move(numbers);
  d.time = std::move(time);
  return d;
}

// Florida Lotto as the service gives it: every draw with a time of day, the
// levels' winners by multiplier.
Model ServiceLotto() {
  Model m;
  m.screen = "Lotto";
  m.game = "Florida Lotto";
  m.status = results::Status::Ok;
  m.source = "florida-api";
  m.note =
      "The Florida Lotto page could not be read (cannot connect to 127.0.0.1:9). "
      "These draws come from the Florida Lottery's draw-games service.";
  Draw d = At("2026-12-19", {"3", "15", "20", "22", "43", "46"}, "evening");
  // The multiplier counts add up to the level's winners, 9 + 3 + 1 = 13. The first level has no
  // such counts, so one model covers rows with and without the extra line.
  d.prizes = {PrizeRow{.level = "6-of-6", .winners = "0", .prize = "$0.00"},
              PrizeRow{.level = "5-of-6",
                       .winners = "13",
                       .prize = "$3,000 × multiplier",
                       .winners_by_multiplier = {{"2X", "9"}, {"3X", "3"}, {"5X", "1"}}}};
  m.latest = {d};
  m.past = {At("2026-12-16", {"4", "20", "37", "42", "45", "47"}, "evening")};
  // The next draw is optional and has to be created before its jackpot can be set.
  m.next_draw.emplace().jackpot = "$3.5 Million";
  return m;
}

TEST(WebPages, AJackpotGameKeepsItsLayoutWhateverTheDataLooksLike) {
  const std::string h = web::ScreenPage(ServiceLotto(), 1);
  EXPECT_THAT(h, HasSubstr("<h2>Latest draw</h2>"));
  EXPECT_THAT(h, HasSubstr("<h3>Prizes</h3>"));
  // Every draw in this model is an evening one, so a midday slot could only come from a layout for
  // games drawn several times a day.
  EXPECT_THAT(h, Not(HasSubstr("Midday")));
  EXPECT_THAT(h, Not(HasSubstr("class=\"time")));  // drawn once a day: no time named
  EXPECT_THAT(h, Not(HasSubstr("class=\"payout\"")));
  EXPECT_THAT(h, HasSubstr("<tr class=\"by\"><td colspan=\"3\">by multiplier: 2X 9 \u00b7 3X 3 \u00b7 5X 1</td></tr>"));
  // The note once, the road in words under the draws, no machine id.
  EXPECT_EQ(Count(h, "could not be read"), 1);
  // The capital "From" and the closing separator tell this line from the note, which says "come
  // from the" in mid-sentence.
  EXPECT_THAT(h, HasSubstr("From the Florida Lottery&#39;s draw-games service &middot;"));
  EXPECT_THAT(h, Not(HasSubstr("Source:")));
  // The leading ">" limits the check to text that opens an element, so the id inside an attribute
  // would not fail it.
  EXPECT_THAT(h, Not(HasSubstr(">florida-api")));
}

TEST(WebPages, TwoDrawsADayNameTheirTimeInTheJackpotLayout) {
  Model m;
  m.screen = "Fantasy5";
  m.game = "Fantasy 5";
  m.status = results::Status::Ok;
  // Both draws have the same date, so only the time tells them apart, one in the latest draws and
  // one in the past ones.
  m.latest = {At("2026-12-22", {"1", "3", "4", "5", "30"}, "evening")};
  m.past = {At("2026-12-22", {"1", "8", "14", "29", "36"}, "midday")};
  const std::string h = web::ScreenPage(m, 1);
  EXPECT_THAT(h, HasSubstr("<span class=\"time evening\">Evening</span> <time"));
  EXPECT_THAT(h, HasSubstr("<span class=\"time midday\">Midday</span></td>"));
  EXPECT_THAT(h, Not(HasSubstr("<th>Midday</th>")));
}

// Texas Pick 3's four times of day are each classed as what they are.
TEST(WebPages, ADrawsTimeChipIsClassedByItsOwnTimeOfDay) {
  Model m;
  m.screen = "TexasPick3";
  m.game = "Pick 3 (Texas)";
  m.status = results::Status::Ok;
  m.latest = {At("2026-12-22", {"1", "3", "4"}, "night"), At("2026-12-22", {"2", "2", "9"}, "day"),
              At("2026-12-22", {"5", "0", "7"}, "morning")};
  const std::string h = web::ScreenPage(m, 1);
  for (const char* time : {"night", "morning", "day"})
    EXPECT_THAT(h, HasSubstr(std::string("<span class=\"time ") + time + "\">")) << time;
  // No draw here is an evening one, so this fails if a time such as "night" falls back to the
  // evening class.
  EXPECT_THAT(h, Not(HasSubstr("class=\"time evening\"")));
}

TEST(WebPages, WinnersReadAsWordsAndLevelsBreakOnlyBetweenWords) {
  Model pick;
  pick.screen = "Pick3";
  pick.game = "Pick 3";
  pick.status = results::Status::Ok;
  for (const char* winners : {"1", "4,318"}) {
    Draw d = At("2026-12-22", {"4", "0", "7"}, "evening");
    d.prizes = {PrizeRow{.winners = winners, .prize = "$500"}};
    pick.latest.push_back(d);
  }
  const std::string p = web::ScreenPage(pick, 1);
  EXPECT_THAT(p, HasSubstr("<span>1 winner</span>"));
  EXPECT_THAT(p, HasSubstr("<span>4,318 winners</span>"));
  // "4,318 winners" ends in "8 winners", so it cannot trip this check; only a wrong plural for the
  // single winner can.
  EXPECT_THAT(p, Not(HasSubstr("1 winners")));

  Model jtp;
  jtp.screen = "JackpotTriplePlay";
  jtp.game = "Jackpot Triple Play";
  jtp.status = results::Status::Ok;
  Draw d = At("2026-12-22", {"6", "13", "21", "30", "38", "44"});
  d.prizes = {PrizeRow{.level = "3-of-6 + 3-of-6 + 3-of-6", .winners = "18", .prize = "$15.00"}};
  jtp.latest = {d};
  // The level is split at its spaces into five spans, three matches and two plus signs. The plain
  // spaces between the spans are the only places left for a line break.
  EXPECT_THAT(
      web::ScreenPage(jtp, 1),
      HasSubstr("<td><span class=\"w\">3-of-6</span> <span class=\"w\">+</span> <span class=\"w\">3-of-6</span> "
                "<span class=\"w\">+</span> <span class=\"w\">3-of-6</span></td>"));
}

TEST(WebPages, EveryPageSaysTheOfficialResultsDecide) {
  Model failed;
  failed.screen = "Lotto";
  failed.game = "Florida Lotto";
  failed.status = results::Status::Failed;
  failed.failure.emplace().reason = "cannot connect to 127.0.0.1:9";
  // Copied once the failure is filled in, so the reason must be cleared again for a run that is
  // still loading.
  Model loading = failed;
  loading.status = results::Status::Loading;
  loading.failure.reset();
  for (const std::string& page : {web::MenuPage(), web::NotFoundPage(), web::ScreenPage(ServiceLotto(), 1),
                                  web::ScreenPage(failed, 1), web::ScreenPage(loading, 1)}) {
    // The apostrophe may be escaped or plain depending on the page. Adding both counts accepts
    // either form, yet still fails on a missing or repeated caveat.
    EXPECT_EQ(
        Count(page,
              "<p class=\"caveat\">Results may be late or wrong: the lottery&#39;s official results decide.</p>") +
            Count(page, "<p class=\"caveat\">Results may be late or wrong: the lottery's official results decide.</p>"),
        1);
  }
  // A failed run names no road: nothing came by it.
  EXPECT_THAT(web::ScreenPage(failed, 1), Not(HasSubstr("From the")));
}

TEST(WebPages, TheMenuShowsACachedRunsLatestDrawAndNextJackpot) {
  const std::string note = web::MenuNote(ServiceLotto());
  // The date comes from the latest draw, 2026-12-19, and not from the past one of December 16.
  EXPECT_EQ(note,
            "<span class=\"when\">Sat, Dec 19, 2026</span> <span class=\"next\">Next jackpot $3.5 Million</span>");
  Model failed = ServiceLotto();
  failed.status = results::Status::Failed;
  // The copy still holds its draws and jackpot, so the status alone empties the note.
  EXPECT_EQ(web::MenuNote(failed), "");
  Model hostile = ServiceLotto();
  hostile.next_draw->jackpot = "<img src=x>";
  EXPECT_THAT(web::MenuNote(hostile), HasSubstr("&lt;img src=x&gt;"));
  // The menu puts the note in as markup, without escaping it again, so MenuNote has to escape
  // upstream text itself. Pick3 has no entry here and gets a bare link.
  const std::string menu = web::MenuPage({{"Lotto", note}});
  EXPECT_THAT(menu, HasSubstr("<li><a href=\"/Lotto\">Florida Lotto</a><p class=\"latest\">" + note + "</p></li>"));
  EXPECT_THAT(menu, HasSubstr("<li><a href=\"/Pick3\">Pick 3</a></li>"));
}

}  // namespace
