/*
 * Runs one screen without a terminal and prints what it came to, as text or as one JSON object.
 * RunUntilIdle only drives the engine to an exit status; RunHeadless also refreshes a results
 * model after each frame, then prints through PrintScreen, which picks ScreenJson, PrintResults or
 * a plain listing. Both loops alternate waiting and frames until the work ends, the deadline
 * passes or a stop signal arrives. Text tables go through TextTable, which measures cells as they
 * are added and pads them only when written, so a row's cells must be complete before AppendTo.
 */
#include "cli/headless.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <sstream>

#include "app/navigation.h"
#include "app/results.h"
#include "engine/log.h"
#include "engine/text.h"
#include "results/display.h"
#include "results/json_writer.h"
#include "results/sources.h"

namespace cli {

int RunUntilIdle(engine::Engine& engine, const std::string& screen, double timeout_s, const engine::StopSignals* stop) {
  // Counted from before the load, so loading and the first frame use up part of the timeout. Zero
  // or less means no limit, and infinity lets the loop do the same arithmetic in both cases.
  const double deadline = timeout_s > 0 ? engine.clock().Now() + timeout_s : std::numeric_limits<double>::infinity();
  const std::array<int, 1> stop_fd{stop ? stop->fd() : -1};
  // The span points into stop_fd, which must outlive the loop. Without a usable descriptor it is
  // empty, so -1 is not passed on to be waited on.
  const std::span<const int> wait_on(stop_fd.data(), stop_fd[0] >= 0 ? 1 : 0);
  engine.screens().Load(screen);
  engine.Frame();
  while (!engine.Idle() && !engine.quit_requested()) {
    if (stop && stop->caught()) return stop->exit_status();
    const double left = deadline - engine.clock().Now();
    if (left <= 0) {
      const engine::Screen* s = engine.screen();
      if (s && !s->tasks().Busy()) break;  // only a timer left: nothing unfinished
      engine::Diagnose("gave up waiting after " + SecondsText(timeout_s) + " s");
      return kExitTimedOut;
    }
    // Rounded up, so 0.4 ms left waits 1 ms and not 0, which would spin. The cap of 1000 also
    // turns an infinite `left` into a value that fits an int; casting infinity would be undefined.
    engine.WaitForWork(wait_on, static_cast<int>(std::min(1000.0, std::ceil(left * 1000))));
    engine.Frame();
  }
  // Asked again because a signal may arrive during the last wait, after which an idle engine ends
  // the loop without reaching the test at its top. A stop outranks failures.
  if (stop && stop->caught()) return stop->exit_status();
  return engine.Failures() > 0 ? kExitFailed : kExitOk;
}

std::string ScreenJson(const engine::Screen& screen) { return ScreenJson(screen, app::Results(screen)); }

// The keys come in a fixed order: screen, labels, visible, log, then results, which is left out
// altogether when there is no model. End closes the innermost open object or array, so each call
// must stay paired with its opener.
std::string ScreenJson(const engine::Screen& screen, const std::optional<results::Model>& model) {
  std::string out;
  results::JsonWriter w(out);
  w.Object().Key("screen").String(screen.name());
  w.Key("labels").Object();
  for (const auto& f : screen.label_fields()) {
    w.Key(f.name);
    // The field's own `list` mark decides the shape, not the count: a list of one is still an
    // array and an empty list is []. A field that is not a list must hold at least one label for
    // front().
    if (!f.list) {
      w.String(f.labels.front()->text());
      continue;
    }
    w.Array();
    for (const engine::Label* l : f.labels) w.String(l->text());
    w.End();
  }
  w.End().Key("visible").Object();
  for (const auto& f : screen.object_fields()) {
    w.Key(f.name);
    if (!f.list) {
      w.Bool(f.objects.front()->active());
      continue;
    }
    w.Array();
    for (const engine::ScreenObject* o : f.objects) w.Bool(o->active());
    w.End();
  }
  w.End().Key("log").Strings(engine::DebugLog().Lines());
  if (model) results::WriteModel(w.Key("results"), *model);
  w.End();
  return out;
}

// Closes the cell that ends at the buffer's current end. rows_ holds the index of each row's first
// cell, so AddRow must come first. With cells "ab" and "c" in row one, ends_ is {2, 3} and rows_
// is {0, 2}; a "d" in row two then gets column 2 - 2 = 0 and starts at byte 3. Offsets are bytes,
// widths are code points.
void TextTable::EndCell() {
  const std::size_t column = ends_.size() - rows_.back();
  const std::size_t start = ends_.empty() ? 0 : ends_.back();
  if (widths_.size() <= column) widths_.resize(column + 1);
  widths_[column] = std::max(widths_[column], engine::text::CodePointCount(std::string_view(text_).substr(start)));
  ends_.push_back(text_.size());
}

void TextTable::AppendTo(std::string& out, std::string_view indent, const std::vector<std::string>& after) const {
  const std::string_view text = text_;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const std::size_t first = rows_[i], last = i + 1 < rows_.size() ? rows_[i + 1] : ends_.size();
    const std::size_t line = out.size();
    out += indent;
    for (std::size_t c = first; c < last; ++c) {
      const std::size_t start = c ? ends_[c - 1] : 0;
      const std::string_view cell = text.substr(start, ends_[c] - start);
      out += cell;
      // Pads to the column's width plus two: "ab" in a column of width 5 gets 5 - 2 + 2 = 5
      // spaces. EndCell kept the maximum, so the unsigned subtraction cannot wrap.
      if (c + 1 < last) out.append(widths_[c - first] - engine::text::CodePointCount(cell) + 2, ' ');
    }
    // Empty cells at a row's end leave padding behind, which is cut here from this line only, not
    // from what `out` already held.
    out.resize(line + engine::text::TrimEnd(std::string_view(out).substr(line)).size());
    out += '\n';
    if (i < after.size() && !after[i].empty()) out.append(indent).append("  ").append(after[i]).append("\n");
  }
}

void PrintTable(const std::vector<std::vector<std::string>>& rows, std::ostream& out, const std::string& indent,
                const std::vector<std::string>& after) {
  TextTable table;
  for (const auto& r : rows) {
    table.AddRow();
    for (const auto& cell : r) {
      table.cell() += cell;
      table.EndCell();
    }
  }
  std::string text;
  table.AppendTo(text, indent, after);
  out << text;
}

namespace {

// The numbers right-aligned in two columns each (Pick digits: one space apart).
std::string Numbers(const results::Draw& d, const char* gap = "  ") {
  // Lottery numbers {"5", "12"} give " 5  12", so columns line up. The one-space gap of Pick
  // digits turns padding off: "4 0 7".
  std::string s;
  const bool pad = std::string_view(gap).size() > 1;
  for (const auto& n : d.numbers)
    s += (s.empty() ? "" : gap) + (pad && n.size() < 2 ? std::string(2 - n.size(), ' ') : "") + n;
  const std::string extras = results::Extras(d);
  if (!extras.empty()) s += "   " + extras;
  return s;
}

// The pointer is the string's own buffer or the literal, so it may be used only while `v` lives.
const char* Or(const std::optional<std::string>& v, const char* none = "") { return v ? v->c_str() : none; }

void PrintPrizes(const results::Draw& d, std::ostream& out) {
  if (d.prizes.empty()) return;
  const bool xtra = std::any_of(d.prizes.begin(), d.prizes.end(),
                                [](const auto& p) { return p.xtra_winners || p.xtra_prize; });
  std::vector<std::vector<std::string>> rows;
  // Runs parallel to `rows`; the first empty entry stands for the heading, so that each note lands
  // under its own prize row.
  std::vector<std::string> by{""};
  rows.push_back({"Prize level", "Winners", "Prize"});
  if (xtra) rows.back().insert(rows.back().end(), {"XTRA winners", "XTRA prize"});
  for (const auto& p : d.prizes) {
    rows.push_back({Or(p.level), Or(p.winners), Or(p.prize)});
    if (xtra) rows.back().insert(rows.back().end(), {Or(p.xtra_winners), Or(p.xtra_prize)});
    const std::string each = results::ByMultiplier(p);
    by.push_back(each.empty() ? "" : "by multiplier: " + each);
  }
  out << "\n";
  PrintTable(rows, out, "  ", by);
}

// Declared ahead because PrintResults, outside the unnamed namespace, calls it before its
// definition.
void PrintPast(const results::Model& m, bool pick, std::ostream& out);

// The date of a draw, with its time of day where the source gives one.
std::string DateAndTime(const results::Draw& d) {
  const std::string time = results::TimeName(d);
  return results::ShowDate(d) + (time.empty() ? "" : "  " + time);
}

}  // namespace

void PrintResults(const results::Model& m, std::ostream& out) {
  out << m.game << "\n";
  if (m.status == results::Status::Failed && m.failure) out << "Failed: " << m.failure->reason << "\n";
  else if (m.status == results::Status::Loading) out << "Still loading\n";
  if (m.note) out << "Note: " << *m.note << "\n";
  if (m.old) out << *m.old << "\n";
  const bool pick = results::ViewOf(m) == results::Kind::Daily;
  if (pick) {
    out << "\n";
    std::vector<std::vector<std::string>> rows;
    for (const auto& d : m.latest) {
      // The conditional makes a temporary PrizeRow in either case, and the reference keeps it
      // alive until the row's strings have been copied from it.
      const auto& p = d.prizes.empty() ? results::PrizeRow{} : d.prizes.front();
      rows.push_back({results::TimeName(d), results::ShowDate(d), Numbers(d, " "), Or(p.prize),
                      p.winners ? results::WinnersText(*p.winners) : ""});
    }
    PrintTable(rows, out);
  } else {
    for (const auto& d : m.latest)
      out << (results::NamesTimes(m) ? DateAndTime(d) : results::ShowDate(d)) << "\n  " << Numbers(d) << "\n";
  }
  if (m.jackpot) out << "Jackpot: " << *m.jackpot << "\n";
  if (m.next_draw) {
    if (m.next_draw->jackpot) out << "Next jackpot: " << *m.next_draw->jackpot << "\n";
    if (m.next_draw->date) out << "Next draw: " << results::ShowDate(*m.next_draw->date, m.next_draw->date_iso) << "\n";
  }
  if (m.rollover) out << *m.rollover << "\n";
  if (!pick)
    for (const auto& d : m.latest) PrintPrizes(d, out);
  if (m.ezmatch) {
    out << "\nEZmatch " << results::ShowDate(m.ezmatch->date, m.ezmatch->date_iso) << ": "
        << results::WinnersText(Or(m.ezmatch->winners, "?")) << ", " << Or(m.ezmatch->prize, "?") << "\n";
  }
  if (!m.past.empty()) PrintPast(m, pick, out);
  // Where the draws shown came from.
  if (!m.latest.empty() || !m.past.empty()) out << "\n" << results::FromLine(m) << "\n";
}

namespace {

void PrintPast(const results::Model& m, bool pick, std::ostream& out) {
  out << "\nPast draws\n";
  std::vector<std::vector<std::string>> rows;
  if (pick) {
    // One row a day: the midday draw, then the evening draw.
    rows.push_back({"Date"});
    for (const std::string_view t : results::DayTimes(m)) {
      results::Draw named;
      named.time = std::string(t);
      rows.back().push_back(results::TimeName(named));
    }
    for (const auto& d : m.past) {
      // Compares with the last row only, so draws of one date must be adjacent in m.past. The new
      // row is as wide as the heading and filled with empty strings: a day with only its evening
      // draw leaves the midday cell blank.
      if (rows.size() == 1 || rows.back()[0] != results::ShowDate(d)) {
        rows.push_back(std::vector<std::string>(rows.front().size()));
        rows.back()[0] = results::ShowDate(d);
      }
      rows.back()[1 + results::DayColumn(m, d)] = Numbers(d, " ");
    }
  } else {
    const bool timed = results::NamesTimes(m) &&
                       std::any_of(m.past.begin(), m.past.end(), [](const auto& d) { return d.time; });
    for (const auto& d : m.past) {
      rows.push_back({results::ShowDate(d)});
      if (timed) rows.back().push_back(results::TimeName(d));
      rows.back().push_back(Numbers(d));
    }
  }
  PrintTable(rows, out);
}

}  // namespace

void PrintScreen(const engine::Screen& screen, const std::optional<results::Model>& model, bool json,
                 std::ostream& out) {
  if (json) {
    out << ScreenJson(screen, model) << "\n";
    return;
  }
  if (model) {
    PrintResults(*model, out);
    return;
  }
  if (screen.name() == app::kMainMenu) {
    out << "Games\n";
    for (const auto& e : results::MainMenuGames()) out << "  " << e.caption << "\n";
    return;
  }
  out << screen.name() << "\n";
}

}  // namespace cli

namespace cli {

int RunHeadless(engine::Engine& engine, const std::string& screen, const Road& road, std::ostream& out,
                std::ostream& err, const engine::StopSignals* stop) {
  app::RoadDriver driver(engine, road.road);
  const double deadline = road.timeout_s > 0 ? engine.clock().Now() + road.timeout_s
                                             : std::numeric_limits<double>::infinity();
  const std::array<int, 1> stop_fd{stop ? stop->fd() : -1};
  const std::span<const int> wait_on(stop_fd.data(), stop_fd[0] >= 0 ? 1 : 0);
  engine.screens().Load(screen);
  engine.Frame();
  std::optional<results::Model> model = driver.Update();
  bool timed_out = false;
  std::string waited_for;  // what the run still waited for when --timeout ran out
  // Idle alone is enough when there is no model; with one, the driver must also call it final,
  // since the results may still be changing.
  while (!engine.quit_requested() && !(engine.Idle() && (!model || driver.final()))) {
    if (stop && stop->caught()) return stop->exit_status();
    const double left = deadline - engine.clock().Now();
    if (left <= 0) {
      const engine::Screen* s = engine.screen();
      if (s && !s->tasks().Busy() && (!model || driver.final())) break;  // only a timer left
      engine::Diagnose("gave up waiting after " + SecondsText(road.timeout_s) + " s");
      // Gathered before GiveUp, so the message names what was in flight when the time ran out.
      for (const std::string& url : engine.http().InFlight()) waited_for += (waited_for.empty() ? "" : " and ") + url;
      driver.GiveUp();
      model = driver.Update();
      timed_out = true;
      break;
    }
    engine.WaitForWork(wait_on, static_cast<int>(std::min(1000.0, std::ceil(left * 1000))));
    engine.Frame();
    model = driver.Update();
  }
  if (stop && stop->caught()) return stop->exit_status();  // stopped: no screen half-way through
  const engine::Screen* s = driver.labels();
  if (!s) return kExitOk;
  // Engine failures count first, but a time-out overrides them, and otherwise so does the model
  // once a service was read. Pages that failed followed by a service that answered thus end in
  // kExitOk; a model neither Ok nor Failed gives kExitTimedOut.
  int status = engine.Failures() > 0 ? kExitFailed : kExitOk;
  if (timed_out) status = kExitTimedOut;
  else if (model && driver.read_service())
    status = model->status == results::Status::Ok       ? kExitOk
             : model->status == results::Status::Failed ? kExitFailed
                                                        : kExitTimedOut;
  // Printed even with --quiet, which holds back only the lines on `err`. Ticket lines follow in
  // text mode alone, as they would spoil the single JSON object.
  PrintScreen(*s, model, road.json, out);
  if (model && !road.json && road.saved_tickets)
    for (const tickets::TicketReport& t : road.saved_tickets(*model)) out << t.line << "\n";
  if (model && model->failure && !road.quiet)
    err << "lottery: " << model->screen << ": " << model->failure->reason << "\n";
  if (road.quiet) return status;
  const std::string given = SecondsText(road.timeout_s);
  // The second message is for a run that ended well with a timer pending. Its due time is rounded
  // to tenths: 1.4632 becomes 14.632, then 15, then 1.5.
  if (status == kExitTimedOut)
    err << "lottery: " << s->name() << ": gave up after " << given << " s (--timeout), still waiting for "
        << (waited_for.empty() ? "a download" : waited_for) << "\n";
  else if (status == kExitOk && road.timeout_s > 0 && s->HasTimers())
    err << "lottery: " << s->name() << ": printed as it stood after " << given
        << " s (--timeout) with its timer still to come, due "
        << SecondsText(std::round((s->NextDue() - engine.clock().Now()) * 10) / 10)
        << " s later; without --timeout the run waits for it and prints the screen it opens\n";
  return status;
}

}  // namespace cli
