/*
 * Appends a section for the saved tickets: each ticket's own line, wrapped, then its checked draws
 * as flowing chunks of date, numbers and bonus, with one date width measured over all tickets
 * before any row is built.
 */
#include "terminal/tickets_view.h"

#include <algorithm>

#include "results/display.h"

namespace terminal {

void AddTickets(std::vector<Line>& out, const std::vector<tickets::TicketReport>& tickets, int cols) {
  if (tickets.empty()) return;
  out.push_back({});
  out.push_back({{"My numbers", Style::Heading}});
  // The dates of every ticket's rows padded alike, so that their numbers line up.
  const auto when_of = [](const tickets::Checked& c) {
    std::string when = results::ShowDate(c.draw);
    if (const std::string time = results::TimeName(c.draw); !time.empty()) when += " " + time;
    return when;
  };
  int when_width = 0;
  for (const tickets::TicketReport& t : tickets)
    for (const tickets::Checked& c : t.checked) when_width = std::max(when_width, Width(when_of(c)));
  for (const tickets::TicketReport& t : tickets) {
    for (Line& l : Paragraph(t.line, cols)) out.push_back(std::move(l));
    for (const tickets::Checked& c : t.checked) {
      // The draw's numbers, those the ticket matched marked.
      std::vector<std::string> matched = tickets::MatchedNumbers(c);
      std::vector<Line> chunks;
      chunks.push_back({{PadRight(when_of(c), when_width), Style::Dim}});
      for (const std::string& n : c.draw.numbers) {
        // Each match is used up once marked, so a number drawn twice but matched once is marked
        // only the first time.
        const auto it = std::find(matched.begin(), matched.end(), n);
        const bool hit = it != matched.end();
        if (hit) matched.erase(it);
        chunks.push_back({{PadLeft(n, 2), hit ? Style::Selected : Style::Plain}});
      }
      // `parts` must hold at least one entry, with or without a bonus. The bonus is marked only
      // where the first part says it matched; an absent answer counts as no match.
      const auto& first = c.parts.front();
      if (c.draw.bonus)
        chunks.push_back({{c.draw.bonus->name + " " + c.draw.bonus->value,
                           first.extra_matched.value_or(false) ? Style::Selected : Style::Bonus}});
      for (Line& l : Flow(chunks, cols, 1, 2)) out.push_back(std::move(l));
    }
  }
}

}  // namespace terminal
