/*
 * Turns draws, prize rows and the games table into short texts and view choices. Dates pass
 * through ShowDate, which tries the strict CanonicalDay reader first and engine::ParseDate after
 * it. What depends on the game is looked up by the model's screen name, with a fallback for a
 * screen the table lacks. OldNote joins both: it reckons the next draw day from the model or the
 * game's draw days, then words the result with ShowDate.
 */
#include "results/display.h"

#include <chrono>

#include "engine/date.h"

namespace results {

namespace {

// "2026-12-19" that is a real day, read at once (the day ParseDate reads
// from it); anything else is left to ParseDate.
std::optional<std::chrono::sys_days> CanonicalDay(std::string_view iso) {
  // The length test comes first, so that indexes 4 and 7 exist.
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return std::nullopt;
  int parts[3] = {0, 0, 0};
  for (std::size_t i = 0, part = 0; i < iso.size(); ++i) {
    if (i == 4 || i == 7) {
      ++part;
      continue;
    }
    if (iso[i] < '0' || iso[i] > '9') return std::nullopt;
    parts[part] = parts[part] * 10 + (iso[i] - '0');
  }
  const std::chrono::year_month_day ymd{std::chrono::year{parts[0]},
                                        std::chrono::month{static_cast<unsigned>(parts[1])},
                                        std::chrono::day{static_cast<unsigned>(parts[2])}};
  // Without this, 2026-02-30 would turn into March 2 in the conversion to sys_days.
  if (!ymd.ok()) return std::nullopt;
  return std::chrono::sys_days{ymd};
}

}  // namespace

std::string ShowDate(std::string_view text, const std::optional<std::string>& iso) {
  if (!iso) return std::string(text);
  std::chrono::sys_days day;
  if (const auto canonical = CanonicalDay(*iso)) {
    day = *canonical;
  } else {
    try {
      day = engine::ParseDate(*iso).day;
    } catch (const std::exception&) {
      return std::string(text);
    }
  }
  return engine::FormatShortDate({day});
}

std::string Extras(const Draw& d) {
  std::string out;
  AppendExtras(out, d);
  return out;
}

void AppendExtras(std::string& out, const Draw& d, std::string_view before) {
  bool first = true;
  for (const auto* n : {&d.bonus, &d.multiplier}) {
    if (!*n) continue;
    // `before` goes ahead of the first part alone; a second part gets two spaces, even when
    // `before` is empty.
    out.append(first ? before : "  ").append((*n)->name).append(" ").append((*n)->value);
    first = false;
  }
}

std::string TimeName(const Draw& d) {
  if (!d.time || d.time->empty()) return "";
  std::string t = *d.time;
  if (t[0] >= 'a' && t[0] <= 'z') t[0] = static_cast<char>(t[0] - 'a' + 'A');
  return t;
}

Kind ViewOf(const Model& m) {
  const Game* g = FindGame(m.screen);
  return g ? g->kind : Kind::Multistate;
}

bool NamesTimes(const Model& m) {
  const Game* g = FindGame(m.screen);
  return g && g->draws_a_day() > 1;
}

std::span<const std::string_view> DayTimes(const Model& m) {
  static constexpr std::string_view kTwo[] = {kMidday, kEvening};
  const Game* g = FindGame(m.screen);
  if (g && g->draws_a_day() > 1) return g->times;
  return kTwo;
}

std::size_t DayColumn(const Model& m, const Draw& d) {
  const auto times = DayTimes(m);
  for (std::size_t i = 0; i < times.size(); ++i)
    if (d.time && *d.time == times[i]) return i;
  // DayTimes never gives an empty span, so this cannot wrap below zero.
  return times.size() - 1;
}

std::string WinnersText(std::string_view count) { return std::string(count) + (count == "1" ? " winner" : " winners"); }

std::string ByMultiplier(const PrizeRow& p, std::string_view sep) {
  std::string out;
  for (const Named& n : p.winners_by_multiplier) {
    if (!out.empty()) out += sep;
    out += n.name + " " + n.value;
  }
  return out;
}

std::string EndedNote(const Game& game) {
  const std::string last(game.last_draw);
  return std::string(game.caption) + " has ended: its last draw was on " + ShowDate(last, last);
}

std::optional<std::string> OldNote(const Model& m, std::string_view today) {
  const Game* game = FindGame(m.screen);
  const auto day = CanonicalDay(today);
  if (!game || game->ended() || !day || m.status != Status::Ok) return std::nullopt;
  std::optional<std::string> latest;
  // ISO dates compare as text in day order, so the draws may come in any order.
  for (const Draw& d : m.latest)
    if (d.date_iso && (!latest || *d.date_iso > *latest)) latest = d.date_iso;
  std::optional<std::chrono::sys_days> next;
  if (m.next_draw && m.next_draw->date_iso) next = CanonicalDay(*m.next_draw->date_iso);
  if (!next && latest)
    if (const auto after = CanonicalDay(*latest)) {
      // For draws on Wednesday and Saturday, a latest draw of Sat 2026-12-19 starts at Sunday the
      // 20th and steps three days to Wed the 23rd. The bound of 7 ends the search even if no
      // weekday is set.
      next = *after + std::chrono::days{1};
      for (int i = 0; i < 7 && !game->draw_days.Has(std::chrono::weekday(*next).c_encoding()); ++i)
        *next += std::chrono::days{1};
    }
  if (!next) return std::nullopt;
  const auto late = (*day - *next).count();
  // The count is signed, so a draw still to come is negative and gives no note. With a lag of 1, a
  // draw of the 23rd gives none on the 24th and "2 days ago" on the 25th.
  if (late <= game->results_lag_days) return std::nullopt;
  const std::string next_iso = IsoDate(engine::DateTime{*next, {}});
  std::string text = "These results are old: ";
  if (latest) text += "the latest draw shown is of " + ShowDate(*latest, latest) + ", and ";
  return text + "the next draw, " + ShowDate(next_iso, next_iso) + ", was " + std::to_string(late) + " days ago.";
}

}  // namespace results
