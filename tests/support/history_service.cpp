/*
 * Imitates two lottery data services on a loopback site with generated draws. The constructor
 * builds the Mega Millions rows and Pick 3 records as JSON text, along with keys for the generated
 * draws, and the two handlers installed by Mount cut the requested page or date window out of
 * them. Rows and records added by a test are served among the generated ones just as they were
 * given. Settings such as the delay, the number of rows served and the refusals are read on each
 * request, so they shape answers after mounting too.
 */
#include "tests/support/history_service.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <thread>

namespace testing_support {
namespace {

using namespace std::chrono;

// Year first and zero-padded, so comparing two of these strings as text compares their dates; the
// era limits and the $where filter rely on that.
std::string Iso(sys_days d) {
  const year_month_day ymd{d};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return buf;
}

// The date form of the Pick 3 records: 17 May 2002 becomes "05/17/2002 12:00:00 AM".
std::string Us(sys_days d) {
  const year_month_day ymd{d};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04d 12:00:00 AM", static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()));
  return buf;
}

// "3-NOV-2026" as the Florida search takes it.
std::optional<sys_days> SearchDay(const std::string& text) {
  static const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  unsigned d = 0;
  int y = 0;
  char m[4] = {};
  // All three parts must be read. The month is limited to 3 letters, which with the closing null
  // fill `m`.
  if (std::sscanf(text.c_str(), "%u-%3[A-Za-z]-%d", &d, m, &y) != 3) return std::nullopt;
  for (unsigned i = 0; i < 12; ++i)
    if (std::string(kMonths[i]) == m) {
      const year_month_day ymd{year(y), month(i + 1), day(d)};
      // A day the month does not have, such as 30-FEB-2026, ends as nullopt, as does a month not
      // in capitals.
      if (ymd.ok()) return sys_days(ymd);
    }
  return std::nullopt;
}

// Shuffles 1 to `high` and keeps the first `count`, so the numbers are distinct, then sorts them.
// `count` must not exceed `high`, or the resize would add zeros.
std::vector<int> Pick(std::mt19937& random, int count, int high) {
  std::vector<int> pool(static_cast<std::size_t>(high));
  for (int i = 0; i < high; ++i) pool[static_cast<std::size_t>(i)] = i + 1;
  std::shuffle(pool.begin(), pool.end(), random);
  pool.resize(static_cast<std::size_t>(count));
  std::sort(pool.begin(), pool.end());
  return pool;
}

std::string Two(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

}  // namespace

// An index past the end appends the row. No key is added for it: mm_keys_ lists generated draws
// only.
void HistoryService::insert_mega_millions_row(std::size_t index, std::string row) {
  mm_rows_.insert(mm_rows_.begin() + static_cast<std::ptrdiff_t>(std::min(index, mm_rows_.size())), std::move(row));
}

// The record is served for windows that contain `day`, whatever its own text says, and gets no key
// either.
void HistoryService::add_pick3_record(sys_days day, std::string record) {
  pick_records_.emplace_back(day, std::move(record));
}

HistoryService::HistoryService(sys_days today, int pick_days) {
  // The fixed seed makes the draws repeat from run to run for the same arguments. Both games take
  // from this one generator in turn, so an extra random() call changes everything generated after
  // it.
  std::mt19937 random(2002);
  // Mega Millions: Tuesdays and Fridays; the ranges of its eras.
  for (sys_days d = sys_days(2002y / May / 17); d < today; d += days(1)) {
    const weekday w{d};
    if (w != Tuesday && w != Friday) continue;
    const std::string iso = Iso(d);
    // The highest number by draw date: a draw of 2010-01-05 takes five numbers from 1 to 56 and a
    // mega ball from 1 to 46.
    const int high = iso < "2005-06-22" ? 52 : iso < "2013-10-19" ? 56 : iso < "2017-10-28" ? 75 : 70;
    const int mega = iso < "2005-06-22"   ? 52
                     : iso < "2013-10-19" ? 46
                     : iso < "2017-10-28" ? 15
                     : iso < "2025-04-08" ? 25
                                          : 24;
    std::string numbers;
    for (int n : Pick(random, 5, high)) {
      if (!numbers.empty()) numbers += ' ';
      numbers += Two(n);
    }
    // The closing brace is left off until the row is stored, so that a multiplier can still be
    // appended.
    std::string row = "{\"draw_date\":\"" + iso + "T00:00:00.000\",\"winning_numbers\":\"" + numbers +
                      "\",\"mega_ball\":\"" + Two(1 + static_cast<int>(random() % static_cast<unsigned>(mega))) + "\"";
    if (iso >= "2011-01-04" && iso < "2025-04-08") {
      row += ",\"multiplier\":\"0";
      // Gives 2 to 5, written after the 0 as "02" to "05".
      row += std::to_string(2 + random() % 4);
      row += '"';
    }
    mm_rows_.push_back(row + "}");
    mm_keys_.push_back({iso, ""});
    mm_newest_ = d;
  }
  // Pick 3: `pick_days` back from yesterday, midday and evening.
  const sys_days newest = today - days(1);
  // Both ends count: with the newest day 2026-12-22 and 30 days, the oldest is 2026-11-23.
  oldest_pick_ = newest - days(pick_days - 1);
  // Newest day first and evening before midday, the order in which the records are served.
  for (sys_days d = newest; d >= oldest_pick_; d -= days(1))
    for (const char* type : {"EVENING", "MIDDAY"}) {
      std::string record = "{\"Id\":104,\"GameName\":\"PICK 3\",\"DrawDate\":\"" + Us(d) + "\",\"DrawType\":\"" + type +
                           "\",\"DrawNumbers\":[";
      for (int i = 1; i <= 3; ++i)
        record += "{\"NumberPick\":" + std::to_string(random() % 10) + ",\"NumberType\":\"wn" + std::to_string(i) +
                  "\"},";
      record += "{\"NumberPick\":" + std::to_string(random() % 10) +
                ",\"NumberType\":\"fb\"}],\"Tiers\":[{\"PrizeLevel\":\"Straight\",\"Winners\":" +
                std::to_string(random() % 3000) + ",\"PrizeAmount\":500}]}";
      pick_records_.emplace_back(d, std::move(record));
      pick_keys_.push_back({Iso(d), std::string(type) == "EVENING" ? "evening" : "midday"});
    }
}

// The handlers keep `this`, so the service must outlive their use by the site.
void HistoryService::Mount(LoopbackSite& site) {
  site.Handle("/resource/5xaw-6ayf.json", [this](const httplib::Request& req, httplib::Response& res) {
    std::this_thread::sleep_for(milliseconds(delay_ms_.load()));
    if (req.get_param_value("$order") != "draw_date ASC") {
      res.status = 400;
      res.set_content("{\"message\":\"this copy pages only by draw_date ASC\"}", "application/json");
      return;
    }
    std::size_t first = 0;
    if (const std::string where = req.get_param_value("$where"); !where.empty()) {
      // draw_date>='2020-01-01T00:00:00.000'
      const auto quote = where.find('\'');
      // Takes the 10 characters of the date after the first quote. Without a quote the text is
      // empty and no row is skipped.
      const std::string since = quote == std::string::npos ? "" : where.substr(quote + 1, 10);
      while (first < mm_keys_.size() && mm_keys_[first].iso < since) ++first;
    }
    const std::size_t limit = req.has_param("$limit") ? std::stoul(req.get_param_value("$limit")) : 1000;
    // With ignore_offset_ set, each page starts again at the first matching row, whatever offset
    // was asked for.
    const std::size_t offset = ignore_offset_             ? 0
                               : req.has_param("$offset") ? std::stoul(req.get_param_value("$offset"))
                                                          : 0;
    std::string body = "[";
    // Rows beyond mm_served_ are held back. With `first` 5, a limit of 1000 and an offset of 2000,
    // rows 2005 to 3004 are sent, as far as they are served; past the end the page is an empty
    // array unless endless_ is set.
    const std::size_t served = std::min(mm_rows_.size(), mm_served_.load());
    for (std::size_t i = first + offset; i < served && i < first + offset + limit; ++i)
      body += (body.size() > 1 ? "," : "") + mm_rows_[i];
    // Endless: row `served + k` is a draw k + 1 days after the newest.
    for (std::size_t i = std::max(first + offset, served); endless_ && i < first + offset + limit; ++i) {
      // Capped at the last day of 9999, so the year keeps its four digits however far a client
      // pages.
      const sys_days d = std::min(mm_newest_ + days(static_cast<int>(i - served) + 1), sys_days(9999y / December / 31));
      body += (body.size() > 1 ? "," : "") +
              ("{\"draw_date\":\"" + Iso(d) +
               "T00:00:00.000\",\"winning_numbers\":\"01 02 03 04 05\",\"mega_ball\":\"06\"}");
    }
    res.set_content(body + "]", type());
  });
  site.Handle("/drawgamesapp/searchgames", [this](const httplib::Request& req, httplib::Response& res) {
    std::this_thread::sleep_for(milliseconds(delay_ms_.load()));
    const auto from = SearchDay(req.get_param_value("startDate"));
    const auto to = SearchDay(req.get_param_value("endDate"));
    if (req.get_header_value("x-partner") != "web" || req.get_param_value("id") != "104" || !from || !to ||
        (*to < oldest_pick_ && !every_window_) || *to < refuse_before_) {
      res.status = 400;
      res.set_content("{\"statusCode\":400,\"message\":\"endDate is out of range\"}", "application/json");
      return;
    }
    // Both ends of the window count. With every_window_ set, a window that ends before the oldest
    // record also gets one made-up evening draw on its last day, so a client going back in time
    // does not run out of results.
    std::string body = "[";
    for (const auto& [d, record] : pick_records_)
      if (d >= *from && d <= *to) body += (body.size() > 1 ? "," : "") + record;
    if (every_window_ && *to < oldest_pick_)
      body += (body.size() > 1 ? "," : "") + ("{\"Id\":104,\"GameName\":\"PICK 3\",\"DrawDate\":\"" + Us(*to) +
                                              "\",\"DrawType\":\"EVENING\",\"DrawNumbers\":[{\"NumberPick\":1,"
                                              "\"NumberType\":\"wn1\"},{\"NumberPick\":2,\"NumberType\":\"wn2\"},"
                                              "{\"NumberPick\":3,\"NumberType\":\"wn3\"}]}");
    res.set_content(body + "]", type());
  });
}

}  // namespace testing_support
