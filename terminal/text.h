#pragma once
// Text layout of the terminal front end: lines of styled segments measured in
// display columns (a wide character takes two, a combining mark none), word
// wrapping, clipping, chunks that flow onto further lines and tables that
// fold their columns onto further lines where the width is short. Pure: no
// terminal in here; the loop draws the lines it gets.
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

enum class Style { Plain, Title, Ball, Selected, Banner, Heading, Panel, Dim, Sun, Moon, Bonus, Alert };

struct Segment {
  std::string text;
  Style style = Style::Plain;
  bool operator==(const Segment&) const = default;
};
using Line = std::vector<Segment>;

// Display columns of one code point: 0 for combining marks, joiners and
// control characters, 2 for East Asian wide and full-width characters and
// emoji, 1 otherwise.
int CodePointWidth(char32_t c);

// Display columns of UTF-8 text; an invalid byte counts as one column.
int Width(std::string_view text);
int Width(const Line& line);

// The text of a line, styles dropped.
std::string Plain(const Line& line);

// The longest prefix of `text` that fits in `cols` columns; never splits a
// character, and keeps the combining marks that follow the last one kept.
std::string Clip(std::string_view text, int cols);
Line Clip(const Line& line, int cols);

// What a terminal is given of `text`: control characters (which have no
// width here) left out, so a page's text can never move the cursor or send
// the terminal a sequence; invalid bytes as "?"; without UTF-8, a middle dot,
// dashes and curly quotes as their ASCII look-alikes and every other
// character beyond ASCII as as many "?" as it has columns.
std::string Printable(std::string_view text, bool utf8);

std::string PadRight(std::string text, int cols);
std::string PadLeft(std::string text, int cols);
// `text` in the middle of `cols` columns (left-padded only).
std::string Center(std::string text, int cols);

// Word wrap at spaces into lines of at most `cols` columns; a word longer
// than a line is broken at the column. Empty text gives no lines.
std::vector<std::string> Wrap(std::string_view text, int cols);

// Wrapped text, every line in `style`.
std::vector<Line> Paragraph(std::string_view text, int cols, Style style = Style::Plain, int indent = 0);

// Chunks (each kept whole where it fits a line) side by side, `gap` columns
// apart; a chunk that does not fit the rest of the line starts a further line
// indented by `indent`. A chunk wider than a line is clipped.
std::vector<Line> Flow(const std::vector<Line>& chunks, int cols, int gap = 2, int indent = 2);
// The same with a gap of each chunk's own: the columns before it where it
// shares a line with the one before.
struct Chunk {
  Line line;
  int gap = 2;
};
std::vector<Line> Flow(const std::vector<Chunk>& chunks, int cols, int indent = 2);

struct Column {
  std::string title;
  bool right = false;  // right-aligned (amounts, counts)
  bool wraps = false;  // may wrap within its cell where the table is too wide
                       // (the last column always may)
};

// A table: a header line of the column titles, then one line per row, the
// columns padded to their widest cell and `gap` apart.
// Where the columns do not fit, one column's cells wrap within the room the
// others leave (the last column first, then the widest that `wraps`), where
// that room holds its title and its longest word; otherwise the columns are
// folded greedily, in order, onto further lines indented by two columns.
// A wrapping column's cells stay whole, each on its row's one line, where
// every cell too long for the room can take the room the cells after it leave
// (a short right-aligned cell moving right where it must). Rows shorter than
// the columns get empty cells. `after[i]`, where given, are lines shown under
// row i.
std::vector<Line> Table(const std::vector<Column>& columns, const std::vector<std::vector<Segment>>& rows, int cols,
                        int gap = 2, const std::vector<std::vector<Line>>& after = {});
// The columns a table needs to show each row on one line.
int TableWidth(const std::vector<Column>& columns, const std::vector<std::vector<Segment>>& rows, int gap = 2);

}  // namespace terminal
