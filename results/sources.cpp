/*
 * Puts into words where a screen's draws came from and what went wrong on the way, and joins the
 * models of two roads into one. Combine handles the fallback: once the pages have failed it gets a
 * note from StandInNote, which builds it from Unread, Cause, RoadName and ServiceNote, and puts it
 * on the model it returns. Disagreements stands apart and compares the draws of two models that
 * both answered. No state is kept between calls, but the result of Disagreements points into its
 * arguments, so both models must outlive it.
 */
#include "results/sources.h"

#include <algorithm>

#include "results/display.h"
#include "results/games.h"
#include "results/model.h"

namespace results {
// Trailing spaces and semicolons go first, so "left out; " ends as "Left out."; text made of
// nothing else comes back empty, without a full stop. Only a plain a-z first letter is raised.
std::string Sentence(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == ';')) text.pop_back();
  if (text.empty()) return text;
  if (text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  const char last = text.back();
  if (last != '.' && last != '!' && last != '?') text += '.';
  return text;
}

namespace {

// A multiplier's value as a number: "x3", "3X", "03" -> "3".
std::string MultiplierValue(std::string_view v) {
  std::string digits;
  for (const char c : v)
    if (c >= '0' && c <= '9') digits += c;
  // Leading zeros go, so "03" and "3" compare equal and "00" gives "0". Text without a digit is
  // returned whole and is then compared as words.
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? (digits.empty() ? std::string(v) : "0") : digits.substr(first);
}

// The ISO dates decide only when both draws have one; otherwise the dates must be written alike.
bool SameDay(const Draw& a, const Draw& b) {
  return a.date_iso && b.date_iso ? *a.date_iso == *b.date_iso : a.date == b.date;
}

// The numbers must be equal one by one, in the same order. An extra that only one side gives is
// passed over, not counted as a difference.
bool Agree(const Draw& a, const Draw& b) {
  if (a.numbers != b.numbers) return false;
  if (a.bonus && b.bonus && a.bonus->value != b.bonus->value) return false;
  if (a.multiplier && b.multiplier && MultiplierValue(a.multiplier->value) != MultiplierValue(b.multiplier->value))
    return false;
  return true;
}

}  // namespace

std::vector<Disagreement> Disagreements(const Model& pages, const Model& service) {
  std::vector<Disagreement> out;
  if (pages.status != Status::Ok || service.status != Status::Ok) return out;
  std::vector<const Draw*> theirs;
  for (const auto* list : {&service.latest, &service.past})
    for (const Draw& d : *list) theirs.push_back(&d);
  const Game* game = FindGame(pages.screen);
  // A screen the game table does not know counts as one draw a day, so a single candidate is then
  // enough to report.
  const std::size_t draws_a_day = game ? game->draws_a_day() : 1;
  for (const auto* list : {&pages.latest, &pages.past})
    for (const Draw& mine : *list) {
      // The same draw: the same day, the same time of day where both say.
      std::vector<const Draw*> same;
      for (const Draw* d : theirs)
        if (SameDay(mine, *d) && (!mine.time || !d->time || *mine.time == *d->time)) same.push_back(d);
      // One agreeing candidate clears the draw: without a time, it may be any of that day's draws.
      if (same.empty() || std::any_of(same.begin(), same.end(), [&](const Draw* d) { return Agree(mine, *d); }))
        continue;
      // Where a road does not say the time of day of a game's several draws
      // a day, the draw is one of the day's: it is known to disagree only
      // when the other road gives all of them (at the edge of a window one
      // may be missing).
      const bool timed = mine.time && std::all_of(same.begin(), same.end(), [](const Draw* d) { return d->time; });
      // With two draws a day and no time, one candidate is too few and is skipped; two candidates
      // that both differ are reported.
      if (!timed && same.size() < draws_a_day) continue;
      // Several candidates may differ; the first stands for them, the service's latest draws
      // coming before its past ones.
      out.push_back({&mine, same.front()});
    }
  return out;
}

std::string DrawLine(const Draw& d) {
  std::string s;
  for (const std::string& n : d.numbers) s += (s.empty() ? "" : " ") + n;
  if (const std::string extras = Extras(d); !extras.empty()) s += "  " + extras;
  return s;
}

// A service is named by its source alone. The screen matters only for the pages, where an unknown
// one falls to the Florida website.
std::string RoadName(std::string_view source, std::string_view screen) {
  if (source == kFloridaApi) return "the Florida Lottery's draw-games service";
  if (source == kNyOpenData) return "New York's open data";
  if (source == kTexasFiles) return "the Texas Lottery's files";
  const Game* g = FindGame(screen);
  if (g && g->kind == Kind::Multistate) return "the Illinois Lottery's website";
  return "the Florida Lottery's website";
}

std::string FromLine(const Model& model) { return "From " + RoadName(model.source, model.screen); }

std::string Cause(const Failure& f) {
  if (f.kind == kPageChanged) {
    std::string s = f.marker ? "it no longer has \"" + *f.marker + "\"" : "it no longer reads as expected";
    if (f.final_url) s += "; the address now leads to " + *f.final_url;
    return s;
  }
  // Without a host there is nobody to name, so the bare kind has to do. Below, an HTTP status is
  // preferred to the kind, as it says more.
  const std::string host = Host(f.url);
  if (host.empty()) return f.kind.empty() ? "it failed" : f.kind;
  if (f.http_status) return host + " answered HTTP " + std::to_string(*f.http_status);
  if (f.kind == "timed out") return "timed out waiting for " + host;
  if (f.kind.empty()) return "it failed at " + host;
  return f.kind + (f.kind == "cannot connect" ? " to " : " from ") + host;
}

namespace {

// What failed of a road, in a sentence: "The Florida Lotto page could not be
// read (cannot connect to 127.0.0.1:9).", "New York's open data could not be
// read either (data.ny.gov answered HTTP 503)."
std::string Unread(const Model& m, bool either) {
  // The failure is read unchecked: callers must make sure the model has one.
  const Failure& f = *m.failure;
  if (!m.source.empty() && m.source != kPages)
    return Sentence(RoadName(m.source, m.screen) + " could not be read" + (either ? " either" : "") + " (" + Cause(f) +
                    ")");
  const std::string game = m.game.empty() ? m.screen : m.game;
  return "The " + game + (f.step == Step::Page ? " page" : " history search") + " could not be read (" + Cause(f) +
         ").";
}

}  // namespace

std::string StandInNote(const Model& pages, const Model& service, std::span<const Model> between) {
  std::string note;
  if (pages.failure) note = Unread(pages, false);
  for (const Model& m : between)
    if (m.failure) note += (note.empty() ? "" : " ") + Unread(m, !note.empty());
  // A service model that has no screen yet borrows the pages' screen, so the road and its note can
  // still be worded.
  const std::string road = RoadName(service.source, service.screen.empty() ? pages.screen : service.screen);
  std::string then;
  if (service.status == Status::Ok) {
    then = ServiceNote(service.source, service.screen.empty() ? pages.screen : service.screen);
    // A service may already carry the ServiceNote text as its own note; comparing the finished
    // sentences keeps it from being said twice.
    if (service.note && Sentence(*service.note) != then) then += " " + Sentence(*service.note);
  } else if (service.status == Status::Failed) {
    then = "Nothing stands in for it: " +
           (service.failure && !service.failure->reason.empty() ? service.failure->reason : road + " failed too") + ".";
  } else if (service.note) {
    then = Sentence(*service.note);  // it gave up waiting
  } else {
    // The dots already end in a full stop, so Sentence only raises the first letter.
    then = Sentence("reading " + road + " instead...");
  }
  return note.empty() ? then : note + " " + then;
}

std::string ServiceNote(std::string_view source, std::string_view screen) {
  // Only games off the main menu get the longer wording; a source without one here falls through
  // to the general sentences below.
  if (const Game* g = FindGame(screen); g && !g->on_main_menu) {
    if (source == kNyOpenData)
      return "These draws come from New York's open data, which publishes no jackpot or prize amounts and is "
             "often a day or more behind the draw.";
    if (source == kTexasFiles)
      return "These draws come from the Texas Lottery's files, which publish no jackpot or prize amounts.";
  }
  if (source == kTexasFiles) return "These draws come from the Texas Lottery's files, which have no jackpot.";
  return "These draws come from " + RoadName(source, screen) +
         (source == kNyOpenData ? ", which has no jackpot." : ".");
}

Model Combine(Model pages, Model service, std::span<const Model> between) {
  if (pages.status != Status::Failed || !pages.failure) return pages;
  // The note must be built before anything is overwritten, since it reads the service's own screen
  // and note.
  std::string note = StandInNote(pages, service, between);
  if (service.status == Status::Ok) {
    // The service's model takes over the screen and game that were asked for but keeps its source,
    // so FromLine still names the service.
    service.screen = pages.screen;
    service.game = pages.game;
    service.note = std::move(note);
    return service;
  }
  // The pages' model keeps its failed status and its failure; only the note changes.
  pages.note = std::move(note);
  return pages;
}

}  // namespace results
