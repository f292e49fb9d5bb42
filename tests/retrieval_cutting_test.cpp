#include <gtest/gtest.h>

#include "engine/errors.h"
#include "retrieval/cutting.h"
#include "retrieval/history_window.h"
#include "retrieval/sites.h"

namespace {

using engine::RangeError;
using retrieval::WorkingText;

struct Cut {
  std::string page;
  std::string_view w;
  std::int32_t start = 0, end = 0;
  explicit Cut(std::string p) : page(std::move(p)), w(page) {}
  WorkingText text() { return {w, start, end}; }
};

TEST(Primitives, SkipPastAdvancesFromTheMarker) {
  Cut c("<p class=\"gameJackpot\">$2 Million</p>");
  c.text().SkipPast("gameJackpot", 13);
  EXPECT_EQ(c.start, 23);
  EXPECT_EQ(c.text().TakeUntil("</p>"), "$2 Million");
  EXPECT_EQ(c.end, 10);
  EXPECT_EQ(c.w, "$2 Million</p>");  // TakeUntil leaves the working text alone
}

TEST(Primitives, EdgeBehaviour) {
  {  // a start exactly at the end empties the text
    Cut c("ab>");
    c.text().SkipPast(">", 1);
    EXPECT_EQ(c.w, "");
  }
  {  // an end marker at position 0 gives an empty value
    Cut c("</p>rest");
    EXPECT_EQ(c.text().TakeUntil("</p>"), "");
  }
  {  // a start past the end fails
    Cut c("ab>");
    EXPECT_THROW(c.text().SkipPast(">", 2), RangeError);
  }
  {  // an absent end marker fails, and leaves the text as it was
    Cut c("abc");
    EXPECT_THROW(c.text().TakeUntil("</p>"), RangeError);
    EXPECT_EQ(c.w, "abc");
  }
}

TEST(Primitives, AbsentSkipMarkerIsARangeFailure) {
  // Not a silent cut from position n - 1: a missing marker means the page changed.
  Cut c("<p class=\"jackpot\">$2 Million</p>");
  EXPECT_THROW(c.text().SkipPast("gameJackpot", 13), RangeError);
  EXPECT_EQ(c.w, c.page);
  Cut empty("");
  EXPECT_THROW(empty.text().SkipPast("x", 1), RangeError);
}

TEST(Primitives, NextCellTakesConsecutiveCells) {
  Cut c("<tbody><tr><td>12/19/2026</td><td>4</td><td>$2</td></tr>");
  auto w = c.text();
  EXPECT_EQ(w.NextCell(), "12/19/2026");
  EXPECT_EQ(w.NextCell(), "4");
  EXPECT_EQ(w.NextCell(), "$2");
  EXPECT_THROW(w.NextCell(), RangeError);
}

TEST(Primitives, NonAsciiTextCutsLikeAscii) {
  // Positions count characters: the same page with accented text and with
  // plain text gives the same positions and the same cuts.
  for (const std::string prefix : {"Çekiliş sonuçları: ", "Cekilis sonuclari: "}) {
    Cut c(prefix + "<p class=\"gameJackpot\">$2 Milyon ₺</p>");
    c.text().SkipPast("gameJackpot", 13);
    EXPECT_EQ(c.start, 42);
    EXPECT_EQ(c.text().TakeUntil("</p>"), "$2 Milyon ₺");
    EXPECT_EQ(c.end, 11);
  }
  Cut c("é>abc");
  c.text().SkipPast("é", 2);  // two characters, three bytes
  EXPECT_EQ(c.w, "abc");
}

TEST(Primitives, TrimStartTakesUnicodeWhiteSpace) {
  Cut c("\xC2\xA0\n  <p>date</p>");
  c.text().TrimStart();
  EXPECT_EQ(c.w, "<p>date</p>");
}

TEST(HistoryWindow, WorkedExampleCrossesYearEndAndLeapDay) {
  const auto w = retrieval::ComputeWindow("3/1/2020", 60, retrieval::SearchHead(retrieval::Sites{}.florida, "LOTTO"),
                                          retrieval::kSearchTail);
  EXPECT_EQ(w.Bugün, "02/29/2020");
  EXPECT_EQ(w.onbesgünöncesi, "12/31/2019");
  EXPECT_EQ(w.BugünYıl, "2020");
  EXPECT_EQ(w.OnbesGünOncesiGün, "31");
  EXPECT_EQ(w.HistoryLink,
            "http://www.flalottery.com/site/winningNumberSearch?searchTypeIn=range&gameNameIn=LOTTO"
            "&singleDateIn=&fromDateIn=12%2F31%2F2019&toDateIn=02%2F29%2F2020" +
                std::string(retrieval::kSearchTail));
  EXPECT_TRUE(w.HistoryLink.ends_with("&n24In=&submitForm=Submit"));
}

TEST(HistoryWindow, TimeOfDayAndPickLength) {
  const auto bare = retrieval::ComputeWindow("03/01/2020", 20, "", "");
  const auto timed = retrieval::ComputeWindow("03/01/2020, 10:59 pm", 20, "", "");
  EXPECT_EQ(bare.HistoryLink, timed.HistoryLink);
  EXPECT_EQ(bare.Bugün, "02/29/2020");
  EXPECT_EQ(bare.onbesgünöncesi, "02/09/2020");
  EXPECT_THROW(retrieval::ComputeWindow("soon", 20, "", ""), engine::FormatError);
}

TEST(Sites, BasesAreSchemeAndHostOnly) {
  for (std::string good : {"http://127.0.0.1:8080", "https://example.org/", "http://[::1]:80"}) {
    EXPECT_TRUE(retrieval::NormalizeBase(good)) << good;
    EXPECT_NE(good.back(), '/');
  }
  for (std::string bad : {"", "ftp://x", "http://", "http://a b", "http://h/path", "http://h:", "http://h:8x",
                          "file:///etc/passwd", "example.org"})
    EXPECT_FALSE(retrieval::NormalizeBase(bad)) << bad;
}

}  // namespace
