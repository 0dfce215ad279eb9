// Font pictures for the terminal: reads an HP soft font or a translation-format font and
// draws its characters as text, two pixel rows to a line with the PC's half-block
// characters, side by side in strips that fit the 80 x 25 screen.
#pragma once

#include <string>
#include <vector>

namespace pelvue {

struct ViewOptions {
  bool numbers = false;      // -n: each character's code under its picture
  bool all_codes = false;    // -a: every code the font defines, not only 33-126
  bool full_screen = false;  // -zap: page by page on a cleared screen, a key between pages
};

// Widest strip line, and the lines a page holds between its heading and its prompt.
constexpr int kStripColumns = 79;
constexpr int kPageLines = 22;

// What the view shows of a font. Lines are code page 437 text without line ends or
// trailing blanks.
struct FontView {
  std::string heading;                           // names the file and the font
  std::vector<std::vector<std::string>> strips;  // characters side by side, in code order
  int scale = 1;  // pixels per column (and twice that many rows per line)
};

// Reads the font at `path` (a DOS path) and draws the characters the options ask for.
// 0 when drawn; 1 with a one-line `error` when the file cannot be opened, is neither
// kind of font, or is a soft font without characters. A character that is not an uncompressed bitmap, or whose bitmap is cut
// short (of its block or of the file), is left out. A landscape soft font is shown upright,
// as its page reads, and its heading says "landscape".
int draw_font(const std::string& path, const ViewOptions& options, FontView& view,
              std::string& error);

// The whole view as one listing: heading, a blank line, the strips with a blank line
// between them; "\n" ends every line.
std::string listing_text(const FontView& view);

// The strips page by page: index of the first strip of each page. A page takes strips
// while they fit in kPageLines lines with a blank line between them (at least one).
std::vector<size_t> page_starts(const FontView& view);

}  // namespace pelvue
