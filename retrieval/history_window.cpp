/*
 * Works out the date range of a history search and spells it into the search link. ComputeWindow
 * turns the draw date into two dates, splits their texts into month, day and year, and joins those
 * between the caller's head and tail. The head must end where the first date belongs, as
 * SearchHead's does. LogWindow then writes out the finished parts.
 */
#include "retrieval/history_window.h"

#include "engine/log.h"
#include "retrieval/log_lines.h"

namespace retrieval {
namespace {

// "MM/dd/yyyy" into month, day and year: characters 0-1, characters 3-4, and
// the text after the first "/" of the text after the first "/".
void Split(const std::string& date, std::string& month, std::string& day, std::string& year) {
  month = date.substr(0, 2);
  day = date.substr(3, 2);
  const std::string after_first = date.substr(date.find('/') + 1);
  year = after_first.substr(after_first.find('/') + 1);
}

}  // namespace

std::string SearchHead(std::string_view florida_base, std::string_view game_name) {
  return std::string(florida_base) +
         "/site/winningNumberSearch?searchTypeIn=range&gameNameIn=" + std::string(game_name) +
         "&singleDateIn=&fromDateIn=";
}

WindowParts ComputeWindow(std::string_view draw_date, int days, std::string_view head, std::string_view tail) {
  WindowParts w;
  const engine::DateTime draw = engine::ParseDate(draw_date);
  w.Bugün = engine::FormatMonthDayYear(engine::AddDays(draw, -1));
  // Counted from Bugün, so the range opens days + 1 days before the draw. For a draw on January
  // 10, 2027 and 15 days, Bugün is 01/09/2027 and the start 12/25/2026.
  w.onbesgünöncesiDateTime = engine::AddDays(engine::ParseDate(w.Bugün), -days);
  w.onbesgünöncesi = engine::FormatMonthDayYear(w.onbesgünöncesiDateTime);
  Split(w.Bugün, w.BugünAy, w.BugünGün, w.BugünYıl);
  Split(w.onbesgünöncesi, w.OnbesGünOncesiAy, w.OnbesGünOncesiGün, w.OnbesGünOncesiYıl);
  // %2F is the escaped "/" of a date inside a query, as in 12%2F25%2F2026.
  w.HistoryLink = std::string(head) + w.OnbesGünOncesiAy + "%2F" + w.OnbesGünOncesiGün + "%2F" + w.OnbesGünOncesiYıl +
                  "&toDateIn=" + w.BugünAy + "%2F" + w.BugünGün + "%2F" + w.BugünYıl + std::string(tail);
  return w;
}

void LogWindow(const WindowParts& w) {
  LogNamed("Bugün = ", w.Bugün);
  LogNamed("Onbeş Gün öncesi = ", w.onbesgünöncesi);
  LogNamed("BugünAy = ", w.BugünAy);
  LogNamed("BugünGün = ", w.BugünGün);
  LogNamed("BugünYıl = ", w.BugünYıl);
  LogNamed("OnbesGünOncesiGün = ", w.OnbesGünOncesiGün);
  LogNamed("OnbesGünOncesiAy = ", w.OnbesGünOncesiAy);
  LogNamed("OnbesGunOncesiYıl = ", w.OnbesGünOncesiYıl);
  engine::Log(w.HistoryLink);
}

}  // namespace retrieval
