// The scaler's picture of one character: a grid of one byte per pixel (bit 0 the current
// picture, bit 3 the picture a scaling method draws) with the character's metrics, and
// the four scaling methods that redraw it for another resolution.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Pixel bits of a grid byte.
constexpr uint8_t kInkBit = 1;     // the current picture
constexpr uint8_t kResultBit = 8;  // the picture being drawn by a scaling method

// Largest work area the scaler takes for one font, in bytes; a character that would
// need more is left out with a message.
constexpr size_t kMaxWorkArea = size_t{64} << 20;

// One character's picture and metrics, all in grid pixels. Row 0 is the top row,
// column 0 the left column. The work area is allocated once per font (grid_reserve)
// and laid out per character (grid_layout); nothing is allocated per character.
struct GlyphGrid {
  std::vector<uint8_t> area;  // the work area
  int stride = 0;             // bytes per row in the current layout
  int rows = 0;               // rows in the current layout

  int grid_width = 0;    // columns in use, from column 0
  int grid_height = 0;   // rows in use, from row 0
  int origin_col = 0;    // column of the reference point (left edge of the advance)
  int baseline_row = 0;  // row whose top edge is the baseline
  int advance_end = 0;   // last column of the advance

  uint8_t* row(int r) { return area.data() + static_cast<size_t>(r) * stride; }
  const uint8_t* row(int r) const { return area.data() + static_cast<size_t>(r) * stride; }
  // True when pixel (r, c) lies inside grid_height x grid_width (and the layout) and is
  // inked.
  bool inked(int r, int c) const {
    return r >= 0 && r < grid_height && r < rows && c >= 0 && c < grid_width && c < stride &&
           (row(r)[c] & kInkBit);
  }
};

// What a character of `columns` x `rows` pixels (as loaded, blank margins included)
// needs of the work area for scale factors x and y: bytes per row and rows, with room
// for every step of enlarge_glyph and the reductions.
struct GridNeed {
  long stride = 0;
  long rows = 0;
  long row_length = 0;  // the row length the character asks for, as the message shows it
  long bytes() const { return stride * rows; }
};
GridNeed grid_need(long columns, long rows, double x, double y);

// Allocates the work area for the largest character of a font. False when `bytes`
// exceeds kMaxWorkArea or cannot be had.
bool grid_reserve(GlyphGrid& grid, size_t bytes);

// Lays the work area out for one character and clears that part. False (grid unchanged)
// when the character does not fit the work area.
bool grid_layout(GlyphGrid& grid, const GridNeed& need);

// Lays the grid out for a character as grid_layout does; when it does not fit, shows
// "Error: Character will not fit into memory. %ld.\n" with the row length it asks for,
// sounds 800, 700, 600 and 500 Hz for two ticks each, and gives false.
bool grid_prepare(GlyphGrid& grid, const GridNeed& need);

// Whole percentage of inked area a new pixel needs: 15 when neither factor is below 1,
// else 15 - trunc(5 / min(x, y)), at least 0.
int coverage_threshold(double x, double y);

// Sets bit 0 of every pixel of the first `rows` x `columns` to its bit 3 and clears bit 3.
void commit_result(GlyphGrid& grid, int rows, int columns);

// The general reduction: a new pixel is inked when more than `threshold` percent of the
// old area under it is inked; factors above 1 count as 1. Single precision as the font
// tools of the product line computed it, so results match theirs bit for bit.
void reduce_by_area(GlyphGrid& grid, double x, double y, int threshold);

// Halves both ways: a new pixel is inked when any of the four old pixels under it is.
void reduce_by_half(GlyphGrid& grid);

// Quarters both ways: a new pixel is inked when at least threshold / 6 + 2 of the 16 old
// pixels under it are.
void reduce_by_quarter(GlyphGrid& grid, int threshold);

// Nearest-neighbour enlargement by max(x, 1) and max(y, 1).
void enlarge_glyph(GlyphGrid& grid, double x, double y);

// Redraws the character for factors x and y: enlarges first when a factor exceeds 1,
// then reduces (by half at exactly 0.5 both ways, by quarter at exactly 0.25 both
// ways, else by area) when a factor is below 1.
void scale_glyph(GlyphGrid& grid, double x, double y, int threshold);

// The inked rectangle of the grid: first and last inked row and column. `any` is false
// for a blank picture.
struct InkBox {
  bool any = false;
  int top = 0, bottom = 0, left = 0, right = 0;
};
InkBox find_ink_box(const GlyphGrid& grid);

// The character's box as a bitmap font stores it, from the ink box: width m, height n,
// left bearing o (from the reference point), right gap f up to the advance's end, and the
// first inked row g. A blank picture has m = n = o = g = 0 and f = the whole advance.
struct GlyphBox {
  InkBox ink;
  int m = 0, n = 0, o = 0, f = 0, g = 0;
};
GlyphBox glyph_box(const GlyphGrid& grid);
