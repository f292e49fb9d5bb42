#include "terminal/tickets_view.h"

#include <algorithm>

#include "results/display.h"

namespace terminal {

void AddTickets(std::vector<Line>& out, const std::vector<results::TicketReport>& tickets, int cols) {
  if (tickets.empty()) return;
  out.push_back({});
  out.push_back({{"My numbers", Style::Heading}});
  for (const results::TicketReport& t : tickets) {
    for (Line& l : Paragraph(t.line, cols)) out.push_back(std::move(l));
    // The draws' dates and times padded to the widest, so their numbers line up.
    const auto when_of = [](const results::Draw& d) {
      std::string when = results::ShowDate(d);
      if (const std::string time = results::TimeName(d); !time.empty()) when += " " + time;
      return when;
    };
    int when_w = 0;
    for (const results::Checked& c : t.checked) when_w = std::max(when_w, Width(when_of(c.draw)));
    for (const results::Checked& c : t.checked) {
      // The draw's numbers, those the ticket matched marked.
      std::vector<std::string> matched;
      for (const results::Part& p : c.parts)
        if (p.label != "Combo" && p.label != "Fireball")
          for (const auto& n : p.matched)
            if (std::find(matched.begin(), matched.end(), n) == matched.end()) matched.push_back(n);
      std::vector<Line> chunks;
      chunks.push_back({{PadRight(when_of(c.draw), when_w), Style::Dim}});
      for (const std::string& n : c.draw.numbers) {
        const auto it = std::find(matched.begin(), matched.end(), n);
        const bool hit = it != matched.end();
        if (hit) matched.erase(it);
        chunks.push_back({{PadLeft(n, 2), hit ? Style::Selected : Style::Plain}});
      }
      const auto& first = c.parts.front();
      if (c.draw.bonus)
        chunks.push_back({{c.draw.bonus->name + " " + c.draw.bonus->value,
                           first.extra_matched.value_or(false) ? Style::Selected : Style::Bonus}});
      for (Line& l : Flow(chunks, cols, 1, 2)) out.push_back(std::move(l));
    }
  }
}

}  // namespace terminal
