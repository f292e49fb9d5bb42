#include "results/games.h"

#include <string>

namespace results {
namespace {

constexpr std::string_view kTwoDraws[] = {kMidday, kEvening};
constexpr std::span<const std::string_view> kOneDraw{};

constexpr std::string_view kLotto[] = {"LOTTO"};
constexpr std::string_view kLottoDoublePlay[] = {"LOTTODP", "LOTTODOUBLEPLAY"};
constexpr std::string_view kCash4Life[] = {"CASH4LIFE"};
constexpr std::string_view kFantasy5[] = {"FANTASY5"};
constexpr std::string_view kTriplePlay[] = {"JACKPOTTRIPLEPLAY", "TRIPLEPLAY"};
constexpr std::string_view kPick2[] = {"PICK2"};
constexpr std::string_view kPick3[] = {"PICK3"};
constexpr std::string_view kPick4[] = {"PICK4"};
constexpr std::string_view kPick5[] = {"PICK5"};

// The first draw of a game whose own first draw is not known here: the
// Florida lottery's first day of sales, which no draw of its games precedes.
constexpr std::string_view kFloridaFirstDay = "1988-01-12";

constexpr Range kDigit{0, 9};
constexpr ExtraBall kFireball{"Fireball", kDigit};

constexpr Game Pick(std::string_view screen, std::string_view caption, std::string_view handler, int digits,
                    std::span<const std::string_view> names, int id, std::string_view first_draw) {
  return {screen, caption, handler, Kind::Daily, digits, kDigit, false, kFireball, "", kTwoDraws, 20,
          names, id, "", "", "", first_draw};
}

// Ranges are today's: Mega Millions' Mega Ball was 1-25 up to the draw of
// 2025-04-04 (the ticket rules hold the eras).
constexpr Game kGames[] = {
    {"PowerBall", "Powerball", "GotoPowerBall", Kind::Multistate, 5, {1, 69}, true,
     ExtraBall{"Power Ball", {1, 26}}, "Power Play", kOneDraw, 0, {}, 0, "d6yy-54nr", "", "", "1992-04-22", {}, 0,
     "double_play_winning_numbers"},
    {"MegaMillionsResults", "Mega Millions", "GotoMegaMillions", Kind::Multistate, 5, {1, 70}, true,
     ExtraBall{"Mega Ball", {1, 24}}, "Megaplier", kOneDraw, 0, {}, 0, "5xaw-6ayf", "mega_ball", "", "2002-05-17"},
    {"Lotto", "Florida Lotto", "GotoLotto", Kind::Jackpot, 6, {1, 53}, true, std::nullopt, "XTRA", kOneDraw, 60,
     kLotto, 3, "", "", "", "1988-05-07", kLottoDoublePlay, 5},
    {"JackpotTriplePlay", "Jackpot Triple Play", "GotoJackpotTriplePlay", Kind::Jackpot, 6, {1, 46}, true,
     std::nullopt, "", kOneDraw, 60, kTriplePlay, 23, "", "", "", kFloridaFirstDay},
    {"Cash4Life", "Cash4Life", "GotoCash4Life", Kind::Jackpot, 5, {1, 60}, true, ExtraBall{"Cash Ball", {1, 4}},
     "", kOneDraw, 60, kCash4Life, 138, "", "", "2026-02-21", "2014-06-16"},
    {"Fantasy5", "Fantasy 5", "GotoFantasy5", Kind::Jackpot, 5, {1, 36}, true, std::nullopt, "", kTwoDraws, 60,
     kFantasy5, 113, "", "", "", kFloridaFirstDay},
    Pick("Pick2", "Pick 2", "GotoPick2", 2, kPick2, 127, kFloridaFirstDay),
    Pick("Pick3", "Pick 3", "GotoPick3", 3, kPick3, 104, kFloridaFirstDay),
    Pick("Pick4", "Pick 4", "GotoPick4", 4, kPick4, 108, kFloridaFirstDay),
    Pick("Pick5", "Pick 5", "GotoPick5", 5, kPick5, 128, kFloridaFirstDay),
};

// Lower case, spaces, hyphens and underscores left out: "Mega Millions" ->
// "megamillions", "jackpot-triple-play" -> "jackpottripleplay".
std::string Folded(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (c == ' ' || c == '\t' || c == '-' || c == '_') continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

}  // namespace

const char* Name(Kind kind) {
  switch (kind) {
    case Kind::Jackpot: return "jackpot";
    case Kind::Daily: return "daily";
    case Kind::Multistate: return "multistate";
  }
  return "jackpot";
}

std::span<const Game> Games() { return kGames; }

const Game* FindGame(std::string_view screen) {
  for (const Game& g : kGames)
    if (g.screen == screen) return &g;
  return nullptr;
}

const Game* MatchGame(std::string_view name) {
  const std::string wanted = Folded(name);
  if (wanted.empty()) return nullptr;
  for (const Game& g : kGames)
    if (Folded(g.screen) == wanted || Folded(g.caption) == wanted) return &g;
  return nullptr;
}

}  // namespace results
