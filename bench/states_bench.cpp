// Reading the other states' feeds: Texas's whole Lotto Texas file (3,531
// draws, the real export) and a New York open-data answer of a thousand rows
// (a history page of Numbers and Win 4, both draws a day).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "live/ny_games.h"
#include "live/texas_files.h"
#include "results/games.h"

namespace {

// A file that can't be opened gives an empty string, not an exception; the draw count compared
// after the loop is what tells.
std::string SourceFile(const std::string& relative_path) {
  std::ifstream in(std::string(LOTTERY_SOURCE_DIR) + "/" + relative_path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr std::string_view kTwoDraws[] = {results::kMidday, results::kEvening};
constexpr results::Game kLottoTexas{.screen = "LottoTexas",
                                    .caption = "Lotto Texas",
                                    .handler = "GotoLottoTexas",
                                    .state = "TX",
                                    .kind = results::Kind::Jackpot,
                                    .numbers = 6,
                                    .range = {1, 54},
                                    .distinct = true};
// `distinct` is false because a digit can come twice in one draw, as the 5 does in the 5954 of the
// rows built below.
constexpr results::Game kWin4{.screen = "Win4",
                              .caption = "Win 4",
                              .handler = "GotoWin4",
                              .state = "NY",
                              .kind = results::Kind::Daily,
                              .numbers = 4,
                              .range = {0, 9},
                              .distinct = false,
                              .times = kTwoDraws,
                              .ny_open_data = {.dataset = "hsys-3def"}};

// The file is read once before the loop, so the time and the bytes per second are those of the
// parse without the disk.
void TexasWholeFile(benchmark::State& state) {
  const std::string file = SourceFile("tests/fixtures/states/lottotexas.csv");
  std::size_t draws = 0;
  for (auto _ : state) {
    auto read = live::texas::ReadFile(file, kLottoTexas);
    draws = read.draws.size();
    benchmark::DoNotOptimize(read);
  }
  // An exact count: a fixture with more or fewer draws needs this number changed with it.
  if (draws != 3531) state.SkipWithError("the file did not read whole");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
  state.SetLabel(std::to_string(draws) + " draws");
}
BENCHMARK(TexasWholeFile)->Unit(benchmark::kMillisecond);

void NewYorkThousandRows(benchmark::State& state) {
  std::string answer = "[";
  for (int i = 0; i < 1000; ++i) {
    // Days stop at 28, so every month is valid, and a year takes 28 * 12 = 336 rows, so no date
    // comes twice. Row 0 is 2020-01-01, row 28 is 2020-02-01, row 336 is 2019-01-01 and the last,
    // row 999, is 2018-12-20.
    const int day = 1 + i % 28, month = 1 + i / 28 % 12, year = 2020 - i / 336;
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02dT00:00:00.000", year, month, day);
    // The midday values carry no leading zeros: row 1 has "7" for Win 4, row 999 has "6993". The
    // comma goes before every row but the first, which keeps the array valid JSON.
    answer += std::string(i ? "," : "") + R"({"draw_date":")" + date + R"(","midday_daily":")" +
              std::to_string(i % 1000) + R"(","evening_daily":"503","midday_win_4":")" + std::to_string(i * 7 % 10000) +
              R"(","evening_win_4":"5954"})";
  }
  answer += "]";
  std::size_t draws = 0;
  for (auto _ : state) {
    auto read = live::ny::ReadGameRows(answer, kWin4, live::ny::kWin4Digits);
    draws = read.draws.size();
    benchmark::DoNotOptimize(read);
  }
  // Two Win 4 draws from each of the 1000 rows; the daily columns beside them don't count here.
  if (draws != 2000) state.SkipWithError("the answer did not read whole");
  state.SetLabel(std::to_string(draws) + " draws");
}
BENCHMARK(NewYorkThousandRows)->Unit(benchmark::kMillisecond);

}  // namespace
