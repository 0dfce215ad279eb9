#include "screenfont/glyph_grid.h"

#include <gtest/gtest.h>

#include "screenfont/screen_source.h"
#include "tests/screenfont/fixtures.h"

namespace {

using sf_test::Picture;

TEST(CoverageThreshold, FollowsTheSmallerFactor) {
  struct Case {
    int h, v, expected;
  } cases[] = {
      {96, 96, 0}, {96, 72, 0}, {120, 120, 3}, {200, 200, 8},
      {300, 300, 15}, {600, 300, 15}, {150, 150, 5}, {75, 75, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(coverage_threshold(screen_scale_factor(c.h), screen_scale_factor(c.v)), c.expected)
        << c.h << " x " << c.v;
  }
}

TEST(ScaleFactor, IsRoundedToSinglePrecision) {
  EXPECT_EQ(screen_scale_factor(96), static_cast<double>(0.32f));
  EXPECT_EQ(screen_scale_factor(72), static_cast<double>(0.24f));
  EXPECT_NE(screen_scale_factor(96), 0.32);
  EXPECT_LT(screen_scale_factor(96), 0.32);
  EXPECT_EQ(screen_scale_factor(150), 0.5);
  EXPECT_EQ(screen_scale_factor(75), 0.25);
}

// A blank character with an advance of `advance` pixels, reference point at column 1.
void blank_glyph(GlyphGrid& grid, int advance) {
  Picture rows(20, std::string(static_cast<size_t>(advance) + 2, '.'));
  sf_test::draw_grid(grid, rows);
  grid.origin_col = 1;
  grid.advance_end = advance;
  grid.baseline_row = 15;
}

TEST(ScaleGlyph, AdvanceBecomesTruncatedProductPlusOne) {
  struct Case {
    int h, v, advance, expected;
  } cases[] = {
      {96, 96, 50, 16},   // 50 * 0.31999999 = 15.99...
      {96, 72, 50, 16},
      {120, 120, 50, 21},
      {150, 150, 50, 26},  // by halves: 50 / 2 + 1
      {75, 75, 50, 13},    // by quarters: 50 / 4 + 1
      {150, 75, 50, 26},   // by area: trunc(25) + 1
      {300, 300, 50, 50},  // factors of 1: nothing changes
  };
  for (const Case& c : cases) {
    GlyphGrid grid;
    blank_glyph(grid, c.advance);
    const double x = screen_scale_factor(c.h), y = screen_scale_factor(c.v);
    scale_glyph(grid, x, y, coverage_threshold(x, y));
    EXPECT_EQ(grid.advance_end - grid.origin_col + 1, c.expected) << c.h << " x " << c.v;
  }
}

const Picture kSample = {
    "..........",
    ".##.......",
    ".###......",
    "..#.#.....",
    "....###...",
    ".......#..",
    "..##...##.",
    ".#.#....#.",
    "..........",
};

void draw_sample(GlyphGrid& grid, int baseline) {
  sf_test::draw_grid(grid, kSample);
  grid.origin_col = 1;
  grid.advance_end = 9;
  grid.baseline_row = baseline;
}

TEST(ReduceByHalf, AnyInkOfFourAndRowsPairedOnTheBaseline) {
  // Odd baseline: new row l takes old rows 2l and 2l + 1.
  GlyphGrid grid;
  draw_sample(grid, 7);
  reduce_by_half(grid);
  EXPECT_EQ(sf_test::grid_picture(grid), (Picture{
                                             "##....",
                                             "###...",
                                             "..##..",
                                             "##.##.",
                                             "......",
                                         }));
  EXPECT_EQ(grid.baseline_row, 3);
  EXPECT_EQ(grid.grid_width, 6);
  EXPECT_EQ(grid.grid_height, 5);
  EXPECT_EQ(grid.origin_col, 0);
  EXPECT_EQ(grid.advance_end, 4);  // a = 9 / 2

  // Even baseline: rows are taken from one row higher, and one more row is made.
  GlyphGrid even;
  draw_sample(even, 6);
  reduce_by_half(even);
  EXPECT_EQ(sf_test::grid_picture(even), (Picture{
                                             "......",
                                             "##....",
                                             ".###..",
                                             ".#.##.",
                                             "##..#.",
                                             "......",
                                         }));
  EXPECT_EQ(even.baseline_row, 3);
  EXPECT_EQ(even.grid_height, 6);
}

TEST(ReduceByQuarter, NeedsTwoOfSixteenAtSeventyFiveDpi) {
  // Column block 0 holds one pixel of ink, block 1 none, block 2 two.
  const Picture rows = {
      "............",
      "..#.....#...",
      "..........#.",
      "............",
  };
  GlyphGrid grid;
  sf_test::draw_grid(grid, rows);
  grid.origin_col = 0;
  grid.advance_end = 11;
  grid.baseline_row = 3;  // s = 0: new row 0 takes old rows 0 to 3
  reduce_by_quarter(grid, coverage_threshold(0.25, 0.25));
  EXPECT_EQ(sf_test::grid_picture(grid), (Picture{"..#.", "...."}));
  EXPECT_EQ(grid.advance_end, 3);  // a = 12 / 4

  // A higher threshold raises the bound: 12 / 6 + 2 = 4 of 16.
  GlyphGrid strict;
  sf_test::draw_grid(strict, rows);
  strict.baseline_row = 3;
  strict.advance_end = 11;
  reduce_by_quarter(strict, 12);
  EXPECT_EQ(sf_test::grid_picture(strict), (Picture{"....", "...."}));
}

TEST(ScaleGlyph, HalfAndQuarterOnlyForExactFactorsBothWays) {
  struct Case {
    double x, y;
    void (*method)(GlyphGrid&, double, double, int);
  } cases[] = {
      {0.5, 0.5, [](GlyphGrid& g, double, double, int) { reduce_by_half(g); }},
      {0.25, 0.25, [](GlyphGrid& g, double, double, int t) { reduce_by_quarter(g, t); }},
      {0.5, 0.25, [](GlyphGrid& g, double x, double y, int t) { reduce_by_area(g, x, y, t); }},
      {0.25, 0.5, [](GlyphGrid& g, double x, double y, int t) { reduce_by_area(g, x, y, t); }},
  };
  for (const Case& c : cases) {
    GlyphGrid a, b;
    draw_sample(a, 7);
    draw_sample(b, 7);
    const int t = coverage_threshold(c.x, c.y);
    scale_glyph(a, c.x, c.y, t);
    c.method(b, c.x, c.y, t);
    EXPECT_EQ(sf_test::grid_picture(a), sf_test::grid_picture(b)) << c.x << " x " << c.y;
  }
  // The area method at 0.5 x 0.5 differs from the any-of-four rule (it weighs the
  // baseline shift), so the choice of method is visible.
  GlyphGrid by_area, by_half;
  draw_sample(by_area, 6);
  draw_sample(by_half, 6);
  reduce_by_area(by_area, 0.5, 0.5, 30);
  reduce_by_half(by_half);
  EXPECT_NE(sf_test::grid_picture(by_area), sf_test::grid_picture(by_half));
}

TEST(ReduceByArea, InkedShareAgainstTheThreshold) {
  // One inked pixel of the four under a new pixel: 25 percent.
  const Picture rows = {"#.", ".."};
  for (int threshold : {0, 24, 25, 30}) {
    GlyphGrid grid;
    sf_test::draw_grid(grid, rows);
    grid.origin_col = 0;
    grid.advance_end = 1;
    grid.baseline_row = 2;
    reduce_by_area(grid, 0.5, 0.5, threshold);
    const bool inked = grid.inked(0, 0);
    EXPECT_EQ(inked, threshold < 25) << threshold;
    EXPECT_EQ(grid.baseline_row, 1);
  }
}

TEST(ReduceByArea, SharesAtScreenResolutionsAreTruncatedPercentages) {
  // One inked old pixel, baseline at row 0 so that no shift applies.
  // 96 dpi: A = C = 3.125, area 9.765625, threshold 0. Old pixel (3, 3) lies in the
  // last row and column of new pixel (0, 0) with weights 1/8 x 1/8: 0.16 percent,
  // truncated to 0, so blank. New pixels (0, 1) and (1, 0) get 1/8 x 7/8 = 1.12
  // percent and (1, 1) 7/8 x 7/8: inked.
  // 120 dpi: 1 / 0.4 in single precision is exactly 2.5 (area 6.25, threshold 3). Old
  // pixel (2, 2) is split half and half between four new pixels: 0.25 / 6.25 is exactly
  // 4 percent each, above the threshold; in double precision it would fall just short.
  struct Case {
    int dpi;
    int ink_row, ink_col, size;
    Picture expected;
  } cases[] = {
      {96, 3, 3, 8, {".#..", "##..", "....", "...."}},
      {120, 2, 2, 5, {"##.", "##.", "..."}},
  };
  for (const Case& c : cases) {
    Picture rows(static_cast<size_t>(c.size), std::string(static_cast<size_t>(c.size), '.'));
    rows[static_cast<size_t>(c.ink_row)][static_cast<size_t>(c.ink_col)] = '#';
    GlyphGrid grid;
    sf_test::draw_grid(grid, rows);
    grid.origin_col = 0;
    grid.advance_end = c.size - 1;
    grid.baseline_row = 0;
    const double f = screen_scale_factor(c.dpi);
    reduce_by_area(grid, f, f, coverage_threshold(f, f));
    EXPECT_EQ(sf_test::grid_picture(grid), c.expected) << c.dpi;
    EXPECT_EQ(grid.baseline_row, 0) << c.dpi;
  }
}

TEST(ReduceByArea, FirstRowAboveTheGridCountsRowZeroTwice) {
  // y = 0.4: C = 2.5 rows per new row. Baseline row 2 gives r = 0.5, so the first new
  // row starts at F = -0.5 and takes old row 0 with weight 1.5 (trunc(-0.5) is 0).
  // One inked pixel at (0, 0) then covers 1.5 of 2.5: 60 percent.
  const Picture rows = {"#", ".", ".", "."};
  for (int threshold : {50, 59, 60}) {
    GlyphGrid grid;
    sf_test::draw_grid(grid, rows);
    grid.origin_col = 0;
    grid.advance_end = 0;
    grid.baseline_row = 2;
    reduce_by_area(grid, 1.0, 0.4, threshold);
    EXPECT_EQ(grid.inked(0, 0), threshold < 60) << threshold;
    EXPECT_EQ(grid.baseline_row, 1);
  }
}

TEST(ReduceByArea, NewBaselineRoundsUpAndRowsAlignOnIt) {
  // Baseline at old row 7 with y = 0.5: n = 3, r = 1, so n becomes 4 and new row 4
  // starts exactly at old row 7. A bar on old rows 7 and 8 lands in new row 4 alone.
  Picture rows(10, "....");
  rows[7] = rows[8] = "####";
  GlyphGrid grid;
  sf_test::draw_grid(grid, rows);
  grid.origin_col = 0;
  grid.advance_end = 3;
  grid.baseline_row = 7;
  reduce_by_area(grid, 0.5, 0.5, 60);
  EXPECT_EQ(grid.baseline_row, 4);
  for (int r = 0; r < grid.grid_height; ++r) {
    EXPECT_EQ(grid.inked(r, 0), r == 4) << r;
  }
}

TEST(ScaleGlyph, HorizontalMetricsTruncateTowardZero) {
  // A reference point right of the bitmap's first column (a negative origin column after
  // a positive left offset) shows how each method rounds: halves and quarters divide
  // toward zero, the area method truncates its products, enlargement rounds half up.
  struct Case {
    const char* method;
    double x, y;
    int origin, advance_end, baseline;
    int new_origin, new_advance_end, new_baseline;
  } cases[] = {
      {"half", 0.5, 0.5, -3, 6, 7, -1, 4, 3},          // a = 10 / 2; -3 / 2 = -1, not -2
      {"quarter", 0.25, 0.25, -5, 10, 7, -1, 3, 1},    // a = 16 / 4; -5 / 4 = -1
      {"area", 0.32f, 0.32f, -4, 45, 0, -1, 14, 0},    // a = trunc(50 * 0.31999999) = 15
      {"area", 0.32f, 0.32f, 6, 55, 0, 1, 16, 0},      // trunc(1.92) = 1
      {"enlarge", 2.0, 2.0, -3, 4, 3, -5, 10, 6},      // trunc(-5.5); a = trunc(15.5)
      {"enlarge", 1.5, 1.5, 3, 6, 3, 5, 10, 5},        // trunc(4.5 + 0.5); a = trunc(5.5)
  };
  for (const Case& c : cases) {
    GlyphGrid grid;
    sf_test::draw_grid(grid, Picture(12, std::string(12, '.')), 24, 24);
    grid.origin_col = c.origin;
    grid.advance_end = c.advance_end;
    grid.baseline_row = c.baseline;
    scale_glyph(grid, c.x, c.y, coverage_threshold(c.x, c.y));
    EXPECT_EQ(grid.origin_col, c.new_origin) << c.method << " from " << c.origin;
    EXPECT_EQ(grid.advance_end, c.new_advance_end) << c.method << " from " << c.origin;
    EXPECT_EQ(grid.baseline_row, c.new_baseline) << c.method << " from " << c.origin;
  }
}

TEST(ReduceByQuarter, RowsAlignOnTheBaselineAndRowsAboveTheGridAreAdded) {
  // Baseline row 4: s = (4 mod 4) - 3 = -3, so new row l takes old rows 4l - 3 to 4l
  // and three rows are added: (8 >> 2) + 1 + 3 = 6 rows. Row 0 holds old row 0, row 1
  // old rows 1-4 (the new baseline row 1 ends at the old baseline row 4), row 2 old
  // rows 5-8.
  const Picture rows = {
      "##..", "....", "....", "#...", "#...", "#...", "#...", "#...",
  };
  GlyphGrid grid;
  sf_test::draw_grid(grid, rows);
  grid.origin_col = 0;
  grid.advance_end = 3;
  grid.baseline_row = 4;
  reduce_by_quarter(grid, 0);
  EXPECT_EQ(sf_test::grid_picture(grid), (Picture{"#.", "#.", "#.", "..", "..", ".."}));
  EXPECT_EQ(grid.baseline_row, 1);
}

TEST(EnlargeGlyph, NearestNeighbour) {
  GlyphGrid grid;
  sf_test::draw_grid(grid, {"#.", ".#"}, 16, 16);
  grid.origin_col = 0;
  grid.advance_end = 1;
  grid.baseline_row = 2;
  enlarge_glyph(grid, 2.0, 2.0);
  EXPECT_EQ(grid.grid_width, 5);   // trunc(2 * 2 + 1.5)
  EXPECT_EQ(grid.grid_height, 5);
  EXPECT_EQ(grid.baseline_row, 4);
  EXPECT_EQ(grid.advance_end - grid.origin_col + 1, 4);  // trunc(2 * 2 - 0.5) + 1
  EXPECT_EQ(sf_test::grid_picture(grid), (Picture{
                                             "##...",
                                             "##...",
                                             "..##.",
                                             "..##.",
                                             ".....",
                                         }));
}

TEST(GridNeed, RowLengthIsTheColumnsTimesTheEnlargementAndOne) {
  struct Case {
    long columns, rows;
    double x, y;
    long row_length;
  } cases[] = {
      {4008, 1, 0.5, 0.5, 4009},  // reductions take no more than the columns and one
      {10, 4, 1.0, 1.0, 11},
      {10, 4, 2.5, 1.0, 26},      // trunc(10 * 2.5 + 1)
      {7, 4, 1.3, 3.0, 10},       // trunc(9.1 + 1)
  };
  for (const Case& c : cases) {
    const GridNeed need = grid_need(c.columns, c.rows, c.x, c.y);
    EXPECT_EQ(need.row_length, c.row_length) << c.columns << " at " << c.x;
    EXPECT_GE(need.stride, need.row_length);
  }
}

TEST(CommitResult, ResultReplacesPictureInsideTheRectangleOnly) {
  GlyphGrid grid;
  sf_test::draw_grid(grid, {"##", "##"}, 2, 2);
  grid.row(0)[0] |= kResultBit;
  grid.row(3)[3] |= kResultBit;  // outside the committed rectangle
  commit_result(grid, 2, 2);
  EXPECT_EQ(grid.row(0)[0], kInkBit);
  EXPECT_EQ(grid.row(0)[1], 0);
  EXPECT_EQ(grid.row(1)[1], 0);
  EXPECT_EQ(grid.row(3)[3], kResultBit);
}

TEST(GridPrepare, RefusesACharacterBeyondTheWorkArea) {
  sf_test::ConsoleCapture console;
  GlyphGrid grid;
  ASSERT_TRUE(grid_reserve(grid, 100));
  GridNeed fits{10, 10};
  GridNeed too_big{11, 10};
  too_big.row_length = 9;
  EXPECT_TRUE(grid_prepare(grid, fits));
  EXPECT_FALSE(grid_prepare(grid, too_big));
  EXPECT_EQ(console.text(), "Error: Character will not fit into memory. 9.\n");
  EXPECT_FALSE(grid_reserve(grid, kMaxWorkArea + 1));
}

}  // namespace
