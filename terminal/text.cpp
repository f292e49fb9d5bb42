/*
 * Measures, cuts, pads and arranges UTF-8 text in display columns. Measuring goes through Decode
 * and CodePointWidth, so clipping, padding, wrapping and tables agree on how wide a character is.
 * Paragraph builds on Wrap, while Flow places whole chunks and falls back on Clip. Table finds its
 * column widths first, then tries to narrow one column, and otherwise spreads the columns over
 * groups. Nothing is kept between calls.
 */
#include "terminal/text.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace terminal {
namespace {

// Above the largest code point, 0x10FFFF, so no decoded character can equal it.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// The code point at `i` and its length in bytes; kInvalid and 1 for a byte
// that does not start a well-formed sequence.
std::pair<char32_t, std::size_t> Decode(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return {b, 1};
  // Bytes 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only start an overlong
  // two-byte form, so all of them get 0.
  std::size_t n = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) return {kInvalid, 1};
  // Keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for four. E2
  // 82 AC gives 0x2, then 0x82, then 0x20AC.
  char32_t c = b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    // Only the lead byte is consumed here, so the caller resumes at the next byte and a good
    // character starting there is not lost.
    if ((t & 0xC0) != 0x80) return {kInvalid, 1};
    c = (c << 6) | (t & 0x3F);
  }
  const bool overlong = (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {kInvalid, 1};
  return {c, n};
}

// Sets `len` to at least 1, even for an invalid byte, so the loops that step by it come to an end.
int WidthAt(std::string_view s, std::size_t i, std::size_t& len) {
  const auto [c, n] = Decode(s, i);
  len = n;
  return c == kInvalid ? 1 : CodePointWidth(c);
}

struct Range {
  char32_t from, to;
};

// This table and kWide must stay sorted by `from` and free of overlaps, because In searches them
// by halves.
constexpr Range kZero[] = {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD},  {0x0610, 0x061A}, {0x064B, 0x065F},
                           {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E},  {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
                           {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x2064},  {0x20D0, 0x20FF}, {0xFE00, 0xFE0F},
                           {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF}};

constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
    {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
    {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A}, {0x1F200, 0x1F251}, {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB},
    {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}};

template <std::size_t N>
bool In(const Range (&ranges)[N], char32_t c) {
  // Finds the first range that starts after `c`, so only the one before it can hold `c`. For
  // 0x0301 in kZero that leaves 0x0300 to 0x036F, which matches.
  const auto* it = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                                    [](char32_t v, const Range& r) { return v < r.from; });
  return it != std::begin(ranges) && c <= (it - 1)->to;
}

// The ASCII stand-in of a few common punctuation marks, one column each
// like the marks themselves; null for any other character.
const char* Ascii(char32_t c) {
  switch (c) {
    case 0x00B7: return "-";  // middle dot
    case 0x2013:              // en dash
    case 0x2014:              // em dash
    case 0x2212: return "-";  // minus
    case 0x2018:
    case 0x2019: return "'";
    case 0x201C:
    case 0x201D: return "\"";
    case 0x00A0: return " ";
    case 0x2022: return "*";  // bullet
    default: return nullptr;
  }
}

}  // namespace

int CodePointWidth(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return 0;
  // Neither table has anything below 0x300, so Latin text skips both searches.
  if (c < 0x300) return 1;
  if (In(kZero, c)) return 0;
  return In(kWide, c) ? 2 : 1;
}

int Width(std::string_view text) {
  int cols = 0;
  for (std::size_t i = 0, n = 0; i < text.size(); i += n) cols += WidthAt(text, i, n);
  return cols;
}

int Width(const Line& line) {
  int cols = 0;
  for (const auto& s : line) cols += Width(s.text);
  return cols;
}

std::string Plain(const Line& line) {
  std::string out;
  for (const auto& s : line) out += s.text;
  return out;
}

std::string Clip(std::string_view text, int cols) {
  int used = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = 0;
    const int w = WidthAt(text, i, n);
    // A zero-width character passes even when the columns are used up. A wide one that would stick
    // out by half ends the prefix: two wide characters clipped to 3 columns leave one.
    if (used + w > cols) break;
    used += w;
    i += n;
  }
  return std::string(text.substr(0, i));
}

Line Clip(const Line& line, int cols) {
  Line out;
  for (const auto& s : line) {
    const int w = Width(s.text);
    if (w <= cols) {
      out.push_back(s);
      cols -= w;
      continue;
    }
    // The first segment that does not fit ends the line, even where a later, shorter one would
    // fit, so the result stays a prefix.
    if (std::string part = Clip(s.text, cols); !part.empty()) out.push_back({part, s.style});
    break;
  }
  return out;
}

// The output is as wide as Width says the input is, so a width measured on the raw text still
// holds.
std::string Printable(std::string_view text, bool utf8) {
  std::string out;
  for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
    const auto [c, len] = Decode(text, i);
    n = len;
    if (c == kInvalid) {
      out += '?';
    } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      // Tested before `utf8`, so the controls 0x80 to 0x9F, which arrive as two well-formed bytes,
      // are left out in UTF-8 mode as well.
      continue;
    } else if (utf8 || c < 0x80) {
      out.append(text.substr(i, n));
    } else if (const char* ascii = Ascii(c)) {
      out += ascii;
    } else {
      out.append(static_cast<std::size_t>(CodePointWidth(c)), '?');
    }
  }
  return out;
}

std::string PadRight(std::string text, int cols) {
  // Text already wider than `cols` comes back whole, not clipped; without the max, the negative
  // count would turn into a huge size.
  return text + std::string(static_cast<std::size_t>(std::max(0, cols - Width(text))), ' ');
}

std::string PadLeft(std::string text, int cols) {
  return std::string(static_cast<std::size_t>(std::max(0, cols - Width(text))), ' ') + text;
}

std::string Center(std::string text, int cols) {
  return std::string(static_cast<std::size_t>(std::max(0, (cols - Width(text)) / 2)), ' ') + text;
}

std::vector<std::string> Wrap(std::string_view text, int cols) {
  std::vector<std::string> lines;
  if (cols <= 0) return lines;
  std::string line;
  int line_w = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // After the last word `end` is the text's size and `i` one past it, which ends the loop. Runs
    // of spaces give empty words, which are skipped.
    const std::size_t end = std::min(text.find(' ', i), text.size());
    std::string word(text.substr(i, end - i));
    i = end + 1;
    if (word.empty()) continue;
    int word_w = Width(word);
    // A word wider than a whole line passes this test too, so the loop below starts it on a line
    // of its own. "ab abcdefgh" at 5 columns gives "ab", "abcde" and "fgh", and "fgh" stays open
    // for the next word to join.
    if (line_w > 0 && line_w + 1 + word_w > cols) {
      lines.push_back(std::move(line));
      line.clear();
      line_w = 0;
    }
    while (word_w > cols) {  // a word longer than a line
      std::string head = Clip(word, cols - line_w - (line_w ? 1 : 0));
      // Clip gives nothing for a two-column character in a one-column line. Taking it whole
      // overruns the line but shortens the word, so the loop ends.
      if (head.empty()) head = word.substr(0, Decode(word, 0).second);  // wider than the line
      line += (line_w ? " " : "") + head;
      lines.push_back(std::move(line));
      line.clear();
      line_w = 0;
      word.erase(0, head.size());
      word_w = Width(word);
    }
    if (word.empty()) continue;
    line += (line_w ? " " : "") + word;
    line_w += (line_w ? 1 : 0) + word_w;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::vector<Line> Paragraph(std::string_view text, int cols, Style style, int indent) {
  std::vector<Line> out;
  const std::string pad(static_cast<std::size_t>(std::max(0, indent)), ' ');
  for (auto& l : Wrap(text, cols - indent)) {
    Line line;
    if (indent > 0) line.push_back({pad});
    line.push_back({std::move(l), style});
    out.push_back(std::move(line));
  }
  return out;
}

std::vector<Line> Flow(const std::vector<Line>& chunks, int cols, int gap, int indent) {
  std::vector<Chunk> with_gaps;
  for (const Line& c : chunks) with_gaps.push_back({c, gap});
  return Flow(with_gaps, cols, indent);
}

std::vector<Line> Flow(const std::vector<Chunk>& chunks, int cols, int indent) {
  std::vector<Line> out;
  Line line;
  int used = 0;
  bool fresh = true;  // nothing but the indent on the line yet
  for (const Chunk& chunk : chunks) {
    const int w = Width(chunk.line);
    if (w == 0) continue;
    // Only a line that already holds a chunk is closed; otherwise a chunk too wide for any line
    // would leave an empty one before it.
    if (!fresh && used + chunk.gap + w > cols) {
      out.push_back(std::move(line));
      line = {{std::string(static_cast<std::size_t>(indent), ' ')}};
      used = indent;
      fresh = true;
    }
    const int sep = fresh ? 0 : chunk.gap;
    if (sep) line.push_back({std::string(static_cast<std::size_t>(sep), ' ')});
    // Cuts only the first chunk of a line, as later ones have passed the test above. On a further
    // line the room is `cols` less the indent.
    const Line kept = Clip(chunk.line, cols - used - sep);
    line.insert(line.end(), kept.begin(), kept.end());
    used += sep + Width(kept);
    fresh = false;
  }
  if (!fresh) out.push_back(std::move(line));
  return out;
}

namespace {

std::vector<int> ColumnWidths(const std::vector<Column>& columns, const std::vector<std::vector<Segment>>& rows) {
  std::vector<int> w(columns.size(), 0);
  for (std::size_t c = 0; c < columns.size(); ++c) w[c] = Width(columns[c].title);
  for (const auto& r : rows)
    for (std::size_t c = 0; c < columns.size() && c < r.size(); ++c) w[c] = std::max(w[c], Width(r[c].text));
  return w;
}

}  // namespace

int TableWidth(const std::vector<Column>& columns, const std::vector<std::vector<Segment>>& rows, int gap) {
  int total = 0;
  for (int w : ColumnWidths(columns, rows)) total += w + gap;
  // The loop adds one gap too many: widths 4, 6 and 5 with gap 2 sum to 21, and the table needs
  // 19.
  return columns.empty() ? 0 : total - gap;
}

namespace {

// One line of table cells: each padded to its column's width (the last one
// of a line only where it is right-aligned), `gap` apart.
Line Cells(const std::vector<Column>& columns, const std::vector<Segment>& cells, const std::vector<std::size_t>& which,
           const std::vector<int>& w, int gap, int indent, int cols) {
  Line line;
  if (indent > 0) line.push_back({std::string(static_cast<std::size_t>(indent), ' ')});
  for (std::size_t k = 0; k < which.size(); ++k) {
    const std::size_t c = which[k];
    Segment cell = c < cells.size() ? cells[c] : Segment{};
    cell.text = columns[c].right        ? PadLeft(cell.text, w[c])
                : k + 1 == which.size() ? cell.text
                                        : PadRight(cell.text, w[c]);
    if (k) line.push_back({std::string(static_cast<std::size_t>(gap), ' ')});
    line.push_back(std::move(cell));
  }
  return Clip(line, cols);
}

std::vector<Segment> Titles(const std::vector<Column>& columns) {
  std::vector<Segment> t;
  for (const auto& c : columns) t.push_back({c.title, Style::Dim});
  return t;
}

// A row whose cell in the wrapped column is wider than the column, on one
// line where the cells after it have room to give: each keeps its place where
// the long cell leaves it room, and moves right to `gap` after the cell before
// it where not. Nothing where the row does not fit `cols`.
std::optional<Line> Overflowing(const std::vector<Column>& columns, const std::vector<Segment>& cells,
                                const std::vector<int>& w, int gap, int cols) {
  Line line;
  int x = 0, start = 0;  // the line's width so far; where the column starts
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const Segment cell = c < cells.size() ? cells[c] : Segment{};
    const int cw = Width(cell.text);
    // With widths 10 and 7, gap 2 and 19 columns, a first cell of 13 and a right-aligned "$50"
    // give max(12 + 7 - 3, 13 + 2) = 16, the second cell's usual place, and the row ends at 19. A
    // first cell of 15 pushes it to 17, and the row, ending at 20, is refused.
    const int belongs = columns[c].right ? start + w[c] - cw : start;
    const int at = std::max(belongs, c > 0 ? x + gap : 0);
    if (at > x) line.push_back({std::string(static_cast<std::size_t>(at - x), ' ')});
    line.push_back(cell);
    x = at + cw;
    start += w[c] + gap;
  }
  if (x > cols) return std::nullopt;
  return line;
}

// The widest word of a text.
int WidestWord(std::string_view text) {
  int widest = 0;
  for (std::size_t from = 0; from <= text.size();) {
    const std::size_t to = std::min(text.find(' ', from), text.size());
    widest = std::max(widest, Width(text.substr(from, to - from)));
    from = to + 1;
  }
  return widest;
}

}  // namespace

std::vector<Line> Table(const std::vector<Column>& columns, const std::vector<std::vector<Segment>>& rows, int cols,
                        int gap, const std::vector<std::vector<Line>>& after) {
  constexpr int kIndent = 2;
  constexpr int kNarrowest = 8;  // a wrapped column is never narrower
  const std::size_t n = columns.size();
  if (n == 0) return {};
  std::vector<int> w = ColumnWidths(columns, rows);
  const int total = TableWidth(columns, rows, gap);
  std::vector<std::size_t> all(n);
  for (std::size_t c = 0; c < n; ++c) all[c] = c;
  std::vector<Line> out;
  auto below = [&](std::size_t r) {
    if (r < after.size()) out.insert(out.end(), after[r].begin(), after[r].end());
  };

  // Too wide: one column's cells wrapped within the room the others leave,
  // where that room holds its title and its longest word. The last column
  // is tried first, then the others that may wrap, from the widest.
  std::vector<std::size_t> order;
  // `order` stays empty for a table that fits, and the folding at the end then puts all its
  // columns into one group.
  if (total > cols && n > 1) {
    order.push_back(n - 1);
    std::vector<std::size_t> others;
    for (std::size_t c = 0; c + 1 < n; ++c)
      if (columns[c].wraps) others.push_back(c);
    std::stable_sort(others.begin(), others.end(), [&](std::size_t a, std::size_t b) { return w[a] > w[b]; });
    order.insert(order.end(), others.begin(), others.end());
  }
  for (const std::size_t wrap : order) {
    // Takes off the other columns and all the gaps. With 40 columns, widths 30, 8 and 7 and gap 2,
    // the total is 49, so the first column may have 40 - 19 = 21.
    const int rest = cols - (total - w[wrap]);
    int need = std::max(Width(columns[wrap].title), kNarrowest);
    for (const auto& r : rows)
      if (wrap < r.size()) need = std::max(need, WidestWord(r[wrap].text));
    if (rest < need) continue;
    w[wrap] = rest;
    // Every row on one line where each long cell can take the room beside
    // it; otherwise every long cell wraps, so the columns stay in line.
    std::vector<std::optional<Line>> overflowing(rows.size());
    // One row that cannot overflow within `cols` settles it for the whole table; lines already
    // made for earlier rows are then ignored.
    bool one_line_each = true;
    for (std::size_t i = 0; i < rows.size() && one_line_each; ++i)
      if (wrap < rows[i].size() && Width(rows[i][wrap].text) > rest)
        one_line_each = (overflowing[i] = Overflowing(columns, rows[i], w, gap, cols)).has_value();
    out.push_back(Cells(columns, Titles(columns), all, w, gap, 0, cols));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto& r = rows[i];
      if (one_line_each && overflowing[i]) {
        out.push_back(std::move(*overflowing[i]));
        below(i);
        continue;
      }
      const std::vector<std::string> parts = wrap < r.size() ? Wrap(r[wrap].text, rest) : std::vector<std::string>{};
      std::vector<Segment> cells = r;
      cells.resize(n);
      // The first round runs even without parts, so a row whose cell is empty or missing still
      // gets its line. Later rounds blank the other cells, so their values show once.
      for (std::size_t k = 0; k == 0 || k < parts.size(); ++k) {
        if (k > 0) cells.assign(n, Segment{});
        cells[wrap] = {k < parts.size() ? parts[k] : "", wrap < r.size() ? r[wrap].style : Style::Plain};
        out.push_back(Cells(columns, cells, all, w, gap, 0, cols));
      }
      below(i);
    }
    return out;
  }

  // Otherwise the columns folded, in order, onto further lines of each row.
  std::vector<std::vector<std::size_t>> groups;
  int used = 0;
  for (std::size_t c = 0; c < n; ++c) {
    // With 20 columns, widths 8, 8 and 9 and gap 2, the first two columns reach 18; the third
    // would reach 29 and opens a second group, ending at 2 + 9 = 11.
    if (groups.empty() || used + gap + w[c] > cols) {
      groups.push_back({});
      used = groups.size() == 1 ? 0 : kIndent;
    }
    used += (groups.back().empty() ? 0 : gap) + w[c];
    groups.back().push_back(c);
  }
  // A column wider than a line on its own wraps its cells.
  auto lines_of = [&](const std::vector<Segment>& cells) {
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const int indent = g ? kIndent : 0;
      const std::size_t c = groups[g].front();
      // Columns sharing a group have passed the width test, so only one alone on its line can be
      // too wide.
      if (groups[g].size() > 1 || w[c] <= cols - indent) {
        out.push_back(Cells(columns, cells, groups[g], w, gap, indent, cols));
        continue;
      }
      const Segment cell = c < cells.size() ? cells[c] : Segment{};
      // Cells pads a right-aligned column to its width; with the full width here, the text would
      // be pushed past the edge and clipped.
      std::vector<int> narrow = w;
      narrow[c] = cols - indent;
      std::vector<Segment> one(n);
      for (const auto& part : Wrap(cell.text, cols - indent)) {
        one[c] = {part, cell.style};
        out.push_back(Cells(columns, one, {c}, narrow, gap, indent, cols));
      }
    }
  };
  lines_of(Titles(columns));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    lines_of(rows[i]);
    below(i);
  }
  return out;
}

}  // namespace terminal
