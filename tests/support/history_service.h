#pragma once
// A loopback copy of the data services' whole history, for --sync: New
// York's Mega Millions data set (a draw every Tuesday and Friday from
// 2002-05-17 to the day before `today`, in the data set's row shape, paged by
// $order/$limit/$offset and filtered by $where draw_date>=) and Florida's Pick
// 3 search (a midday and an evening draw every day for the service's two
// years, windows by startDate/endDate, HTTP 400 for an endDate older than
// that). Numbers are generated from a fixed seed; every answer can be held a
// while, so that a sync can be stopped half-way. It can also answer as a
// broken or hostile service would (the setters below).
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/loopback_site.h"

namespace testing_support {

struct HistoryDraw {
  std::string iso;   // yyyy-mm-dd
  std::string time;  // "" or "midday"/"evening"
};

class HistoryService {
 public:
  // Pick 3 goes back `pick_days` from the day before `today` (the Florida
  // service's limit); Mega Millions to its first draw.
  explicit HistoryService(std::chrono::sys_days today, int pick_days = 730);
  // Serves both services on `site` (their own paths only).
  void Mount(LoopbackSite& site);
  void set_delay_ms(int ms) { delay_ms_ = ms; }
  // Compressed answers (as a real service gives them) instead of plain ones
  // (the default: the server's compression costs more than the rest of a
  // sync, on either side of a benchmark).
  void set_compressed(bool on) { compressed_ = on; }
  // New York's data set as it stood earlier: its first `rows` rows only
  // (all of them: the default).
  void set_mega_millions_rows(std::size_t rows) { mm_served_ = rows; }

  // New York's data set with `row` (a JSON object) at `index` of its rows.
  void insert_mega_millions_row(std::size_t index, std::string row);
  // Every page the first one, as a service that ignores $offset.
  void set_ignore_offset(bool on) { ignore_offset_ = on; }
  // Rows past the data set's end without end, a day apart (to 9999-12-31).
  void set_endless(bool on) { endless_ = on; }
  // Pick 3 records for every window asked for, however old (one a window,
  // on its last day), and no 400.
  void set_every_window(bool on) { every_window_ = on; }
  // HTTP 400 for every Pick 3 window ending before `day`.
  void set_refuse_before(std::chrono::sys_days day) { refuse_before_ = day; }
  // A Pick 3 record (a JSON object) answered beside the others for windows
  // holding `day`.
  void add_pick3_record(std::chrono::sys_days day, std::string record);

  // Every draw the services hold: Mega Millions, then Pick 3.
  const std::vector<HistoryDraw>& mega_millions() const { return mm_keys_; }
  const std::vector<HistoryDraw>& pick3() const { return pick_keys_; }

 private:
  std::vector<std::string> mm_rows_;  // JSON objects, oldest first
  std::vector<HistoryDraw> mm_keys_;
  std::chrono::sys_days mm_newest_{};
  std::vector<std::pair<std::chrono::sys_days, std::string>> pick_records_;  // newest first
  std::vector<HistoryDraw> pick_keys_;
  std::chrono::sys_days oldest_pick_{};
  std::atomic<int> delay_ms_{0};
  std::atomic<bool> compressed_{false};
  std::atomic<std::size_t> mm_served_{static_cast<std::size_t>(-1)};
  std::atomic<bool> ignore_offset_{false}, endless_{false}, every_window_{false};
  std::chrono::sys_days refuse_before_{};
  // The server compresses only the types it knows as text.
  const char* type() const { return compressed_ ? "application/json" : "application/octet-stream"; }
};

}  // namespace testing_support
