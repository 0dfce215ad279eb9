/*
 * Resamples one character's picture in place, from clearing the work area to measuring the
 * finished box. A scaling method reads bit 0 of the grid bytes and marks its new picture in bit 3
 * of the same bytes, so the source stays readable until commit_result moves the marks down. Only
 * then are the metrics and the picture size replaced, since the drawing loops and the commit still
 * need the old ones. The order of calls is grid_reserve once, then per character grid_prepare or
 * grid_layout, loading the pixels and metrics, scale_glyph, and glyph_box.
 */
#include "screenfont/glyph_grid.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/file_helpers.h"
#include "dos/console.h"

GridNeed grid_need(long columns, long rows, double x, double y) {
  // A factor below 1 counts as 1 because a reduction works in the same bytes as its source, so the
  // full old picture must fit. For 30 x 40 pixels at 0.5 this gives a row length of 31, a stride
  // of 33 and 46 rows.
  double xe = std::max(x, 1.0);
  double ye = std::max(y, 1.0);
  GridNeed need;
  // Enlargement makes trunc(x' * width + 1.5) columns; the reductions write at most two
  // columns and five rows beyond the picture they start from.
  need.row_length = static_cast<long>(columns * xe + 1.0);
  need.stride = need.row_length + 2;
  need.rows = static_cast<long>(rows * ye + 1.5) + 5;
  if (need.stride < 1) need.stride = 1;
  if (need.rows < 1) need.rows = 1;
  return need;
}

bool grid_reserve(GlyphGrid& grid, size_t bytes) {
  if (bytes > kMaxWorkArea) return false;
  try {
    // At least one byte is taken, so a request for zero bytes still leaves a real buffer.
    grid.area.assign(std::max<size_t>(bytes, 1), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Any earlier layout is void from here on; until grid_layout runs, the zero row count makes
  // inked and mark_result reject every pixel.
  grid.stride = 0;
  grid.rows = 0;
  return true;
}

bool grid_layout(GlyphGrid& grid, const GridNeed& need) {
  if (need.stride <= 0 || need.rows <= 0) return false;
  // The test comes before any field changes, which is what leaves the grid intact on failure.
  if (static_cast<unsigned long>(need.stride) * static_cast<unsigned long>(need.rows) >
      grid.area.size())
    return false;
  grid.stride = static_cast<int>(need.stride);
  grid.rows = static_cast<int>(need.rows);
  std::memset(grid.area.data(), 0, static_cast<size_t>(grid.stride) * grid.rows);
  // The metrics and the picture size restart at zero, so the caller has to set them after this
  // call, not before.
  grid.grid_width = grid.grid_height = 0;
  grid.origin_col = grid.baseline_row = grid.advance_end = 0;
  return true;
}

int coverage_threshold(double x, double y) {
  if (x >= 1 && y >= 1) return 15;
  // The smaller factor decides: 0.4 gives 15 - trunc(12.5) = 3, and 0.25 gives 15 - 20, raised to
  // 0.
  int t = 15 - static_cast<int>(5.0 / std::min(x, y));
  return t < 0 ? 0 : t;
}

void commit_result(GlyphGrid& grid, int rows, int columns) {
  rows = std::min(rows, grid.rows);
  columns = std::min(columns, grid.stride);
  for (int r = 0; r < rows; ++r) {
    uint8_t* p = grid.row(r);
    for (int c = 0; c < columns; ++c) {
      // The whole byte is replaced, so a pixel without a mark loses its old ink as well.
      p[c] = (p[c] & kResultBit) ? kInkBit : 0;
    }
  }
}

namespace {

// Sets bit 3 of pixel (r, c) when it lies inside the layout.
inline void mark_result(GlyphGrid& grid, int r, int c) {
  if (r >= 0 && r < grid.rows && c >= 0 && c < grid.stride) grid.row(r)[c] |= kResultBit;
}

// Adds one old row's share to P: the row's inked pixels in columns k..last with the
// column weights wk (column k), 1 (between) and wl (column last), each times the row
// weight. Columns outside the picture are blank.
inline float add_row_part(const GlyphGrid& grid, int r, float row_weight, int k, int last,
                          float wk, float wl, float p) {
  if (r < 0 || r >= grid.grid_height || r >= grid.rows) return p;
  const uint8_t* px = grid.row(r);
  const int width = std::min(grid.grid_width, grid.stride);
  // The step between columns is at least 1, so k and last are different columns and neither is
  // counted twice. With a step of 2.5 from 2.5, k is 2 and last is 5: the weights 0.5, 1, 1 and 0
  // add up to 2.5.
  if (k >= 0 && k < width && (px[k] & kInkBit))
    p = static_cast<float>(p + static_cast<double>(row_weight) * wk);
  int mid_end = std::min(last, width);
  for (int c = std::max(k + 1, 0); c < mid_end; ++c) {
    if (px[c] & kInkBit) p = static_cast<float>(p + static_cast<double>(row_weight));
  }
  if (last >= 0 && last < width && (px[last] & kInkBit))
    p = static_cast<float>(p + static_cast<double>(row_weight) * wl);
  return p;
}

}  // namespace

// The arithmetic follows the float/double mix of the original tools: values that are
// stored are single precision, expressions are evaluated in double.
void reduce_by_area(GlyphGrid& grid, double x, double y, int threshold) {
  x = std::min(x, 1.0);
  y = std::min(y, 1.0);
  const float A = static_cast<float>(1.0 / x);
  const float C = static_cast<float>(1.0 / y);
  const float area = static_cast<float>((1.0 / y) * A);
  const float stop_x = static_cast<float>(grid.grid_width * x + 1.5);
  const float stop_y = static_cast<float>(grid.grid_height * y + 1.5);

  // Baseline alignment: shift the new rows up by r so that a row boundary falls on the
  // old baseline.
  int n = static_cast<int>(y * grid.baseline_row);
  // For y = 0.4 and a baseline at 12, C is 2.5 and n is 4, so rd is 2, r is 0.5 and n becomes 5.
  // New row 5 then starts at 5 * 2.5 - 0.5 = 12, exactly on the old baseline.
  double rd = grid.baseline_row - n * static_cast<double>(C);
  float r = 0.0f;
  if (rd != 0) {
    r = static_cast<float>(C - rd);
    n = n + 1;
  }

  const int a = static_cast<int>((grid.advance_end - grid.origin_col + 1) * x);
  const int new_origin = static_cast<int>(grid.origin_col * x);

  const int new_rows = static_cast<int>(stop_y);
  const int new_cols = static_cast<int>(stop_x);
  float F = -r;
  for (int i = 0; i < new_rows; ++i) {
    const int top = static_cast<int>(F);
    const int bottom = static_cast<int>(static_cast<double>(F) + C);
    const float wt = static_cast<float>(top - static_cast<double>(F) + 1);
    const float wb = static_cast<float>((static_cast<double>(F) + C) - bottom);
    // Rows that hold ink at all: the block is blank when none of top..bottom is inside.
    const bool rows_inside = bottom >= 0 && top < grid.grid_height;
    float K = 0.0f;
    for (int j = 0; j < new_cols; ++j) {
      const int k = static_cast<int>(K);
      const int last = static_cast<int>(static_cast<double>(K) + A);
      if (rows_inside && k < grid.grid_width) {
        const float wk = static_cast<float>(k - static_cast<double>(K) + 1);
        const float wl = static_cast<float>((static_cast<double>(K) + A) - last);
        float P = 0.0f;
        P = add_row_part(grid, top, wt, k, last, wk, wl, P);
        for (int rr = top + 1; rr < bottom; ++rr) P = add_row_part(grid, rr, 1.0f, k, last, wk, wl, P);
        P = add_row_part(grid, bottom, wb, k, last, wk, wl, P);
        // The percentage is truncated before the comparison. At 0.4 both ways the area is 6.25, so
        // a lone corner pixel weighing 0.25 gives 4 percent and is inked at threshold 3, while 3.9
        // percent would not be.
        if (static_cast<int>(P * 100.0 / area) > threshold) mark_result(grid, i, j);
      }
      // The position is summed and rounded to single precision at each step; computing j * A
      // instead could round differently and change pixels.
      K = static_cast<float>(static_cast<double>(K) + A);
    }
    F = static_cast<float>(static_cast<double>(F) + C);
  }

  // The old size is passed, so old ink outside the smaller new picture is wiped too. This has to
  // precede the assignments to grid_height and grid_width below.
  commit_result(grid, grid.grid_height, grid.grid_width);
  grid.origin_col = new_origin;
  grid.advance_end = new_origin + a;
  grid.baseline_row = n;
  grid.grid_height = new_rows;
  grid.grid_width = new_cols;
}

void reduce_by_half(GlyphGrid& grid) {
  const int a = (grid.advance_end - grid.origin_col + 1) / 2;
  const int origin = grid.origin_col / 2;
  const bool even = (grid.baseline_row & 1) == 0;
  const int new_cols = (grid.grid_width >> 1) + 1;
  const int new_rows = (grid.grid_height >> 1) + 1 + (even ? 1 : 0);
  // The shift makes the old baseline row the lower row of its pair for either parity: baseline 10
  // becomes 5, covering rows 9 and 10, and baseline 11 also becomes 5, covering rows 10 and 11.
  // Row -1, which the shift can reach, reads as blank through inked.
  const int s = even ? -1 : 0;
  for (int l = 0; l < new_rows; ++l) {
    const int r0 = 2 * l + s;
    for (int c = 0; c < new_cols; ++c) {
      const int c0 = 2 * c;
      if (grid.inked(r0, c0) || grid.inked(r0, c0 + 1) || grid.inked(r0 + 1, c0) ||
          grid.inked(r0 + 1, c0 + 1))
        mark_result(grid, l, c);
    }
  }
  commit_result(grid, grid.grid_height, grid.grid_width);
  grid.origin_col = origin;
  grid.advance_end = origin + a;
  grid.baseline_row = grid.baseline_row >> 1;
  grid.grid_width = new_cols;
  grid.grid_height = new_rows;
}

void reduce_by_quarter(GlyphGrid& grid, int threshold) {
  // Thresholds from 0 to 15 give bounds from 2 to 4; coverage_threshold yields 0 at a quarter, so
  // two inked pixels are enough there.
  const int bound = threshold / 6 + 2;
  const int a = (grid.advance_end - grid.origin_col + 1) / 4;
  const int origin = grid.origin_col / 4;
  // s runs from -3 to 0 and puts the old baseline row last in its group of four: baseline 9 gives
  // s = -2, and new row 2 covers rows 6 to 9. The row count below grows by the same shift.
  const int s = (grid.baseline_row & 3) - 3;
  const int new_cols = (grid.grid_width >> 2) + 1;
  const int new_rows = (grid.grid_height >> 2) + 1 - s;
  for (int l = 0; l < new_rows; ++l) {
    const int r0 = 4 * l + s;
    for (int c = 0; c < new_cols; ++c) {
      const int c0 = 4 * c;
      int count = 0;
      for (int dr = 0; dr < 4; ++dr)
        for (int dc = 0; dc < 4; ++dc) count += grid.inked(r0 + dr, c0 + dc) ? 1 : 0;
      if (count >= bound) mark_result(grid, l, c);
    }
  }
  commit_result(grid, grid.grid_height, grid.grid_width);
  grid.origin_col = origin;
  grid.advance_end = origin + a;
  grid.baseline_row = grid.baseline_row >> 2;
  grid.grid_width = new_cols;
  grid.grid_height = new_rows;
}

void enlarge_glyph(GlyphGrid& grid, double x, double y) {
  const double xe = std::max(x, 1.0);
  const double ye = std::max(y, 1.0);
  // Taking off 0.5 keeps advance_end an inclusive last column: ten columns give 9 at factor 1,
  // leaving the end where it was, and 19 at factor 2, which spans twenty.
  const int a = static_cast<int>(xe * (grid.advance_end - grid.origin_col + 1) - 0.5);
  const int origin = static_cast<int>(xe * grid.origin_col + 0.5);
  const int baseline = static_cast<int>(ye * grid.baseline_row + 0.5);
  const int new_cols = static_cast<int>(xe * grid.grid_width + 1.5);
  const int new_rows = static_cast<int>(ye * grid.grid_height + 1.5);
  for (int m = 0; m < new_rows; ++m) {
    const int old_r = static_cast<int>(m / ye);
    for (int i = 0; i < new_cols; ++i) {
      // Dividing back finds the source pixel. At 1.5 a width of 10 becomes 16 columns; column 4
      // reads old column 2, and column 15 reads column 10, which is outside and stays blank.
      if (grid.inked(old_r, static_cast<int>(i / xe))) mark_result(grid, m, i);
    }
  }
  // The new size is used here because the picture has grown; the old one would leave marks
  // uncommitted.
  commit_result(grid, new_rows, new_cols);
  grid.origin_col = origin;
  grid.advance_end = origin + a;
  grid.baseline_row = baseline;
  grid.grid_width = new_cols;
  grid.grid_height = new_rows;
}

void scale_glyph(GlyphGrid& grid, double x, double y, int threshold) {
  // Both steps run for mixed factors such as 2 and 0.5: each step treats the other's factor as 1,
  // and the reduction starts from the enlarged picture and metrics.
  if (x > 1 || y > 1) enlarge_glyph(grid, x, y);
  if (x < 1 || y < 1) {
    // Both values are exact in binary, so plain equality works. The shortcuts have their own
    // inking rules, and halving ignores the threshold.
    if (x == 0.5 && y == 0.5) {
      reduce_by_half(grid);
    } else if (x == 0.25 && y == 0.25) {
      reduce_by_quarter(grid, threshold);
    } else {
      reduce_by_area(grid, x, y, threshold);
    }
  }
}

InkBox find_ink_box(const GlyphGrid& grid) {
  InkBox box;
  int rows = std::min(grid.grid_height, grid.rows);
  int cols = std::min(grid.grid_width, grid.stride);
  for (int r = 0; r < rows; ++r) {
    const uint8_t* p = grid.row(r);
    for (int c = 0; c < cols; ++c) {
      if (!(p[c] & kInkBit)) continue;
      if (!box.any) {
        box.any = true;
        box.top = box.bottom = r;
        box.left = box.right = c;
      } else {
        // Rows are visited downwards, so the latest inked row is the bottom and top keeps its
        // first value; columns need the minimum and maximum.
        box.bottom = r;
        box.left = std::min(box.left, c);
        box.right = std::max(box.right, c);
      }
    }
  }
  return box;
}

GlyphBox glyph_box(const GlyphGrid& grid) {
  GlyphBox b;
  b.ink = find_ink_box(grid);
  // An advance that ends before the reference point is treated as ending on it, so a blank picture
  // still gets f = 1 or more.
  const int far = std::max(grid.advance_end, grid.origin_col);
  if (b.ink.any) {
    b.m = b.ink.right - b.ink.left + 1;
    b.n = b.ink.bottom - b.ink.top + 1;
    b.o = b.ink.left - grid.origin_col;
    // This is negative when ink reaches past the advance. o + m + f equals the whole advance: with
    // origin 2, ink in columns 4 to 9 and the end at 11, 2 + 6 + 2 = 10.
    b.f = far - b.ink.right;
    b.g = b.ink.top;
  } else {
    b.f = far - grid.origin_col + 1;
  }
  return b;
}

bool grid_prepare(GlyphGrid& grid, const GridNeed& need) {
  // grid_reserve must have run before this, because an empty work area has no room for any layout
  // and ends in the message.
  if (grid_layout(grid, need)) return true;
  dos::con_printf("Error: Character will not fit into memory. %ld.\n", need.row_length);
  for (int frequency : {800, 700, 600, 500}) common::tone(frequency, 2);
  return false;
}
