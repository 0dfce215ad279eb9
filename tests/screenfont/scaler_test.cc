/*
 * Runs reduce_font on small fonts built in memory and checks the font file it writes, its console
 * messages and its return value. Most cases go through one helper that puts a font on the scratch
 * drive, scales it with simulated key presses and parses the output again; the result and console
 * text stay in the fixture until the next call. Large characters are compared with a picture
 * scaled separately through the glyph grid functions. Factors of 1 are used wherever trimming,
 * header fields or block layout are under test, so that no resampling blurs the expected numbers.
 * Offsets in the fonts are whole dots, while advances, pitch and height are quarter dots.
 */
#include "screenfont/scaler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dos/drives.h"
#include "dos/files.h"
#include "screenfont/screen_source.h"
#include "tests/screenfont/fixtures.h"

namespace {

using sf_test::HpFont;
using sf_test::HpGlyph;
using sf_test::Picture;

// Each call of scale() overwrites the input, the output and the saved console state, so a test
// that loops over cases must check them before the next call.
class ScalerTest : public sf_test::ScratchDriveTest {
 protected:
  // Writes the font as `name`, scales it into `out` and reads the result back.
  sf_test::ReadFont scale(const HpFont& font, double x, double y, const std::string& name = "IN.USP",
                          const std::string& out = "OUT.ANP", const std::string& keys = "") {
    put(name, sf_test::hp_font_bytes(font));
    // The capture has to exist before reduce_font runs, since it supplies the keys the scaler
    // polls as well as collecting both output streams.
    sf_test::ConsoleCapture console(keys, testing_support::ErrorStream::kCaptured);
    result_ = reduce_font(name, out, x, y);
    console_out_ = console.text();
    console_err_ = console.err();
    return sf_test::read_hp_font(dos::to_host(out));
  }
  // The tests expect 0 or -1, so 99 shows that no scaling has taken place yet.
  int16_t result_ = 99;
  std::string console_out_, console_err_;
};

// The outer ring of blank pixels is deliberate: it gives the trimming something to remove on all
// four sides. The advance of 32 quarter dots is 8 pixels.
const HpGlyph kA = {65, 1, 5, 32,
                    {
                        "......",
                        "..##..",
                        ".#..#.",
                        ".####.",
                        ".#..#.",
                        "......",
                    }};

// The 6 x 6 bitmap shrinks to its 4 x 4 ink box. The blank first column moves the left offset from
// 1 to 2 and the blank first row lowers the top offset from 5 to 4. The advance must not change: 2
// pixels of offset, 4 of ink and 2 of space on the right still make 8, or 32 quarter dots.
TEST_F(ScalerTest, FactorsOfOneTrimToTheInkBoxAndMoveBlankSpaceIntoTheAdvance) {
  HpFont font;
  font.glyphs = {kA};
  sf_test::ReadFont out = scale(font, 1.0, 1.0);
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(result_, 0);
  ASSERT_EQ(out.glyphs.count(65), 1u);
  const sf_test::ReadGlyph& a = out.glyphs[65];
  EXPECT_EQ(a.rows, (Picture{".##.", "#..#", "####", "#..#"}));
  EXPECT_EQ(a.cd.left_offset, 2);
  EXPECT_EQ(a.cd.top_offset, 4);
  EXPECT_EQ(a.cd.delta_x, 32);
  EXPECT_EQ(a.cd.format, 4);  // the descriptor's leading bytes are kept
  EXPECT_EQ(a.cd.char_class, 1);
}

// The grid columns are origin_col = 1 - left and advance_end = delta_x / 4 - left. For the
// negative case, left 2 and delta_x -8, they are -1 and -4; the maximum is -1, so the advance is
// -1 + 1 + 1 = 1 pixel, written as 4 quarter dots. The ordinary case gives 0 and 7, hence 8 pixels
// or 32.
TEST_F(ScalerTest, RepackedAdvanceIsAtLeastOnePixel) {
  // At factors of 1 the advance becomes max(advance_end, origin_col) - origin_col + 1:
  // the advance itself, or 1 when it is 0 or less.
  struct Case {
    const char* what;
    int left, delta_x, expected;
  } cases[] = {
      {"ordinary", 1, 32, 32},
      {"advance ending inside the bitmap", 0, 8, 8},
      {"zero advance", 0, 0, 4},
      {"negative advance", 2, -8, 4},
  };
  for (const Case& c : cases) {
    HpFont font;
    font.glyphs = {HpGlyph{39, c.left, 2, c.delta_x, {"###", "###"}}};
    sf_test::ReadFont out = scale(font, 1.0, 1.0);
    ASSERT_EQ(out.glyphs.count(39), 1u) << c.what;
    EXPECT_EQ(out.glyphs[39].cd.delta_x, c.expected) << c.what;
    EXPECT_EQ(out.glyphs[39].cd.left_offset, c.left) << c.what;
  }
}

// The expected 36 differs both from the font's pitch of 40 and from the space's own advance of 48,
// so copying either value unchanged would fail. The header's pitch thus stands in for the dropped
// character.
TEST_F(ScalerTest, SpaceWithoutInkIsDroppedAndItsAdvanceBecomesThePitch) {
  struct Case {
    const char* what;
    bool has_space;
    int width;
    int expected_pitch;
  } cases[] = {
      {"no space: the pitch stays", false, 0, 40},
      {"blank space bitmap: one pixel less", true, 3, 36},
  };
  for (const Case& c : cases) {
    HpFont font;
    font.pitch = 40;
    font.glyphs = {kA};
    if (c.has_space) font.glyphs.push_back(HpGlyph{32, 0, 0, 48, {std::string(static_cast<size_t>(c.width), '.')}});
    sf_test::ReadFont out = scale(font, 1.0, 1.0);
    ASSERT_TRUE(out.ok) << c.what;
    EXPECT_EQ(out.header.pitch, c.expected_pitch) << c.what;
    // A position of 0 means that the output holds no character for the code.
    EXPECT_EQ(out.header.char_pos[32], 0) << c.what;
  }
}

// Padding goes by whole bytes per row, so the bits used in the last byte stay the same. Rows of 30
// or 46 bytes gain two bytes and rows of 31 or 47 gain one, which brings them to 32 or 48; rows of
// 29 or 32 bytes stay. For example 233 pixels take 30 bytes and become 233 + 16 = 249, while 241
// take 31 bytes and become 241 + 8 = 249.
TEST_F(ScalerTest, WideRowsArePaddedWithBlankColumns) {
  struct Case {
    int width, expected;
  } cases[] = {
      {232, 232}, {233, 249}, {240, 256}, {241, 249}, {248, 256}, {249, 249},
      {361, 377}, {369, 377},
  };
  for (const Case& c : cases) {
    HpFont font;
    font.glyphs = {HpGlyph{66, 0, 1, (c.width + 2) * 4, {std::string(static_cast<size_t>(c.width), '#')}}};
    sf_test::ReadFont out = scale(font, 1.0, 1.0);
    ASSERT_EQ(out.glyphs.count(66), 1u) << c.width;
    const sf_test::ReadGlyph& g = out.glyphs[66];
    EXPECT_EQ(g.cd.char_width, c.expected) << c.width;
    const std::string expected_row =
        std::string(static_cast<size_t>(c.width), '#') + std::string(static_cast<size_t>(c.expected - c.width), '.');
    EXPECT_EQ(g.rows, Picture{expected_row}) << c.width;
    // The blank columns lie inside the advance and must not widen it, or the text set in the font
    // would spread.
    EXPECT_EQ(g.cd.delta_x, (c.width + 2) * 4) << c.width;
  }
}

// Unlike the space, which is dropped, another character that loses its ink keeps its place in the
// font as a 1 x 1 bitmap of a single zero byte. The dot has one inked pixel in its block of
// sixteen, one short of what it needs to survive.
TEST_F(ScalerTest, CharacterWhoseInkVanishesBecomesOneBlankPixel) {
  HpFont font;
  font.glyphs = {HpGlyph{46, 0, 1, 16, {"#...", "...."}}, kA};
  sf_test::ReadFont out = scale(font, 0.25, 0.25);  // 75 dpi: 2 of 16 pixels needed
  ASSERT_EQ(out.glyphs.count(46), 1u);
  const sf_test::ReadGlyph& dot = out.glyphs[46];
  EXPECT_EQ(dot.cd.char_width, 1);
  EXPECT_EQ(dot.cd.char_height, 1);
  EXPECT_EQ(dot.raster, std::string(1, '\0'));
  EXPECT_EQ(dot.cd.left_offset, 0);
}

TEST_F(ScalerTest, AdvancesAtScreenResolutions) {
  struct Case {
    int h, v, expected;
  } cases[] = {{96, 72, 16}, {96, 96, 16}, {120, 120, 21}, {150, 150, 26}, {75, 75, 13}};
  for (const Case& c : cases) {
    HpFont font;
    // A solid bar keeps its ink at each of these factors, so the advance is measured on an
    // ordinary character and not on the one-pixel substitute.
    Picture bar(40, std::string(40, '#'));
    font.glyphs = {HpGlyph{72, 0, 30, 200, bar}};  // advance 50 dots
    sf_test::ReadFont out =
        scale(font, screen_scale_factor(c.h), screen_scale_factor(c.v));
    ASSERT_EQ(out.glyphs.count(72), 1u) << c.h;
    EXPECT_EQ(out.glyphs[72].cd.delta_x / 4, c.expected) << c.h << " x " << c.v;
  }
}

TEST_F(ScalerTest, TypefaceAndStyleFromTheOutputName) {
  struct Case {
    const char* input;
    const char* output;
    int typeface, style, stroke, height;
  } cases[] = {
      {"TR100RPN.USP", "temp$$$$.anp", 153, 2, 2, -1},
      {"TEMPLATE.USP", "temp$$$$.anp", 5, 2, 2, -1},
      {"te.usp", "TEMP$$$$.ANP", 5, 2, 2, -1},
      {"AB.USP", "TR12RPN8.sfp", 'T' + 'R', 0, 0, 200},
      {"AB.USP", "HV95IPN.USP", 'H' + 'V', 1, 0, 158},
      {"AB.USP", "HV120BPN.USPX", 'H' + 'V', 0, 3, 200},
      {"HV.USP", "HV120XPN.USPX", 5, 1, 3, 200},
  };
  for (const Case& c : cases) {
    HpFont font;
    font.typeface = 5;
    font.style = 2;  // neither value the names set, so every change shows
    font.stroke_weight = 2;
    font.glyphs = {kA};
    sf_test::ReadFont out = scale(font, 1.0, 1.0, c.input, c.output);
    ASSERT_TRUE(out.ok) << c.output;
    EXPECT_EQ(out.header.typeface, c.typeface) << c.input << " -> " << c.output;
    EXPECT_EQ(out.header.style, c.style) << c.output;
    EXPECT_EQ(out.header.stroke_weight, c.stroke) << c.output;
    // Without a size from the name the height follows the baseline: (4 + 4 / 20) * 4.
    EXPECT_EQ(out.header.height, c.height < 0 ? 16 : c.height) << c.output;
  }
}

// Spacing is 0 (fixed) only if the advances agree with each other and with the pitch and no left
// offset is negative; each of the last three cases breaks one of these conditions.
TEST_F(ScalerTest, HeaderIsRecomputedFromTheCharactersWritten) {
  struct Case {
    const char* what;
    int pitch;
    int second_delta;
    int second_left;
    int spacing;
  } cases[] = {
      {"equal advances equal to the pitch", 24, 24, 0, 0},
      {"one advance differs", 24, 28, 0, 1},
      {"pitch differs from the advances", 28, 24, 0, 1},
      {"a negative left offset", 24, 24, -1, 1},
  };
  for (const Case& c : cases) {
    HpFont font;
    font.pitch = c.pitch;
    font.spacing = 1 - c.spacing;  // the input's own value must not survive
    font.glyphs = {
        HpGlyph{65, 0, 3, 24, {"###", "#.#", "###", "#.."}},
        HpGlyph{66, c.second_left, 5, c.second_delta, {"##", "##"}},
    };
    sf_test::ReadFont out = scale(font, 1.0, 1.0);
    ASSERT_TRUE(out.ok) << c.what;
    EXPECT_EQ(out.header.spacing, c.spacing) << c.what;
    // The baseline is the largest top offset, here 5 from the second character. The first starts
    // at 3 and has 4 rows, so it ends one row below the baseline and adds that row to the cell
    // height.
    EXPECT_EQ(out.header.baseline, 5) << c.what;
    EXPECT_EQ(out.header.cell_height, 5 + 1) << c.what;  // 'A' reaches one row below
    EXPECT_EQ(out.header.cell_width, 3) << c.what;
    EXPECT_EQ(out.header.height, (5 + 0) * 4) << c.what;
  }
}

// The height is (baseline + baseline / 20) * 4 with integer division, so the extra part steps at
// multiples of 20: 19 gives 76, 20 gives 84, and 45 gives (45 + 2) * 4 = 188. The baseline does
// not fall below 0, as the last case shows, where the top offset is negative.
TEST_F(ScalerTest, HeightAndCellWidthFollowTheCharacters) {
  struct Case {
    const char* what;
    std::vector<HpGlyph> glyphs;
    int baseline, height, cell_width, cell_height;
  } cases[] = {
      {"baseline 19", {HpGlyph{65, 0, 19, 8, Picture(19, "#")}}, 19, 19 * 4, 1, 19},
      {"baseline 20: a twentieth more", {HpGlyph{65, 0, 20, 8, Picture(20, "#")}}, 20, 21 * 4, 1, 20},
      {"baseline 45", {HpGlyph{65, 0, 45, 8, Picture(45, "#")}}, 45, 47 * 4, 1, 45},
      // A negative left offset counts as 0 in the cell width: 0 + 5 beats 2 + 2.
      {"negative left offset",
       {HpGlyph{65, -3, 2, 8, Picture(2, "#####")}, HpGlyph{66, 2, 2, 16, Picture(2, "##")}}, 2, 2 * 4, 5, 2},
      // Entirely below the baseline: its top offset stays -2, the cell reaches 5 down.
      {"below the baseline", {HpGlyph{44, 0, -2, 8, Picture(3, "##")}}, 0, 0, 2, 5},
  };
  for (const Case& c : cases) {
    HpFont font;
    font.glyphs = c.glyphs;
    sf_test::ReadFont out = scale(font, 1.0, 1.0);
    ASSERT_TRUE(out.ok) << c.what;
    EXPECT_EQ(out.header.baseline, c.baseline) << c.what;
    EXPECT_EQ(out.header.height, c.height) << c.what;
    EXPECT_EQ(out.header.cell_width, c.cell_width) << c.what;
    EXPECT_EQ(out.header.cell_height, c.cell_height) << c.what;
    for (const HpGlyph& g : c.glyphs) EXPECT_EQ(out.glyphs.at(g.code).cd.top_offset, g.top) << c.what;
  }
}

// A stop is not a failure: the function returns 0 and the output is a complete font. A second Esc
// at the question is neither a yes nor a no, as the prompt appears once and the y after it still
// counts. The hex escapes work because y, Y and n are not hex digits; a letter from a to f
// straight after \x1b would be read as part of the number.
TEST_F(ScalerTest, EscThenYesStopsAndCopiesTheRestUnscaled) {
  HpFont font;
  // The keys are read after code 0, so a stop copies code 1 on.
  font.glyphs = {HpGlyph{1, 0, 3, 24, {"###", "#.#", "###"}}, kA,
                 HpGlyph{66, 0, 3, 24, {"###", "#.#", "###"}}};
  put("IN.USP", sf_test::hp_font_bytes(font));
  const sf_test::ReadFont original = sf_test::read_hp_font(at("IN.USP"));
  struct Case {
    const char* keys;
    bool stops;
    const char* err;
  } cases[] = {
      {"\x1by", true, "\nABORT(Y/N)?"},
      {"\x1bY", true, "\nABORT(Y/N)?"},
      {"\x1b\x1by", true, "\nABORT(Y/N)?"},
      {"\x1bn", false, "\nABORT(Y/N)?"},
      {"q", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    sf_test::ReadFont out = scale(font, 0.5, 0.5, "IN.USP", "OUT.ANP", c.keys);
    EXPECT_EQ(result_, 0) << c.keys;
    ASSERT_TRUE(out.ok) << c.keys;
    EXPECT_EQ(console_err_, c.err) << c.keys;
    for (int code : {1, 65, 66}) {
      ASSERT_EQ(out.glyphs.count(code), 1u) << c.keys << " code " << code;
      const bool same = out.glyphs[code].raster == original.glyphs.at(code).raster &&
                        out.glyphs[code].cd.delta_x == original.glyphs.at(code).cd.delta_x;
      // Scaling by a half changes all three advances, for example 24 quarter dots or 6 pixels
      // become 6 / 2 + 1 = 4 pixels or 16, so an equal advance and raster can only mean a plain
      // copy.
      EXPECT_EQ(same, c.stops) << c.keys << " code " << code;
    }
    if (c.stops) {
      // Characters that are merely copied are announced too, which is why codes 1, 65 and 66
      // appear after the stop at code 0.
      EXPECT_EQ(console_out_,
                "\r      Reducing character:   0\r      Reducing character:   1"
                "\r      Reducing character:  65"
                "\r      Reducing character:  66");
    }
  }
}

// Messages are split between the console and the error stream, so both are compared in full.
// BAD.USP and ODD.BIN both hold plain text without an escape, yet they get different messages:
// when the contents do not settle the kind of font, the name still counts.
TEST_F(ScalerTest, FailuresReportAndGiveMinusOne) {
  put("BAD.USP", "no escapes here");
  HpFont one;
  one.glyphs = {kA};
  put("A.USP", sf_test::hp_font_bytes(one));
  put("ODD.BIN", "what is this");
  struct Case {
    const char* input;
    const char* output;
    const char* out;
    const char* err;
  } cases[] = {
      {"A.USP", "", "Error:  Unable to open output file '<no name>'\n", ""},
      {"NOPE.USP", "OUT.ANP", "Error:  Unable to open input file 'NOPE.USP'", ""},
      {"NOPE", "OUT.ANP", "Error:  Unable to open input file 'NOPE'", ""},
      {"BAD.USP", "OUT.ANP", "Error:  Bad HP soft font file.", "Not a proper Soft font file\n"},
      {"A.USP", "NODIR\\OUT.ANP", "Error:  Unable to open output file 'NODIR\\OUT.ANP'\n", ""},
      {"ODD.BIN", "OUT.ANP", "Error:  'ODD.BIN' is neither an HP soft font nor a translation font.\n", ""},
  };
  for (const Case& c : cases) {
    sf_test::ConsoleCapture console("", testing_support::ErrorStream::kCaptured);
    EXPECT_EQ(reduce_font(c.input, c.output, 0.32, 0.24), -1) << c.input;
    // None of the failures may leave an output file, not even an empty one.
    EXPECT_FALSE(testing_support::file_present(at("OUT.ANP"))) << c.input;
    EXPECT_EQ(console.text(), c.out) << c.input;
    EXPECT_EQ(console.err(), c.err) << c.input;
  }
}

// Both font formats are covered, since each has its own output name and its own way through the
// scaler. The early limit fails in the middle of the characters; the late one cuts off just the
// last two bytes, which buffering can hide until the file is closed.
TEST_F(ScalerTest, FailedOutputWriteGivesMinusOneAndLeavesNoOutput) {
  // Some 5000 bytes of output each: writes fail after 2000 bytes, and at the very end
  // (seen when the output is flushed or closed).
  HpFont hp;
  for (int code = 33; code < 73; ++code)
    hp.glyphs.push_back(HpGlyph{code, 0, 10, 64, Picture(40, std::string(static_cast<size_t>(code % 9 + 9), '#'))});
  put("A.USP", sf_test::hp_font_bytes(hp));
  sf_test::TrFont tr;
  for (int code = 33; code < 73; ++code)
    tr.glyphs.push_back(sf_test::TrGlyph{code, 20, 0, 8, Picture(64, std::string(static_cast<size_t>(code % 9 + 9), '#'))});
  put("B.FON", sf_test::tr_font_bytes(tr));
  struct Case {
    const char* input;
    const char* output;
    const char* host_output;
  } cases[] = {{"A.USP", "OUT.ANP", "OUT.ANP"}, {"B.FON", "B.FOS", "B.FOS"}};
  for (const Case& c : cases) {
    sf_test::ConsoleCapture whole;
    // The first run succeeds and measures the output, from which the late limit is derived. It
    // also leaves a file behind, so the absence checked after the first failure means that the
    // scaler removed it. The lower bound of 4000 keeps the 2000 byte limit well inside the data.
    ASSERT_EQ(reduce_font(c.input, c.output, 1.0, 1.0), 0) << c.input;
    const long size = static_cast<long>(sf_test::bytes_of(at(c.host_output)).size());
    ASSERT_GT(size, 4000) << c.input;
    for (long limit : {2000L, size - 2}) {
      sf_test::ConsoleCapture console("", testing_support::ErrorStream::kCaptured);
      dos::inject_write_failure(limit);
      const int16_t result = reduce_font(c.input, c.output, 1.0, 1.0);
      // The injected limit outlives the call, so it is lifted at once; otherwise it would break
      // the following cases and tests.
      dos::inject_write_failure(-1);
      EXPECT_EQ(result, -1) << c.input << " " << limit;
      EXPECT_EQ(console.err(), "\nError:  Disk Full, cannot continue.\n") << c.input << " " << limit;
      EXPECT_FALSE(testing_support::file_present(at(c.host_output))) << c.input << " " << limit;
    }
  }
}

// A picture with a frame, so that its ink box is the whole bitmap, around a checkerboard
// of 24 x 20 pixel squares, coarse enough to survive a reduction to screen resolution.
Picture framed_picture(int width, int height) {
  Picture p;
  for (int r = 0; r < height; ++r) {
    std::string row;
    for (int c = 0; c < width; ++c) {
      const bool frame = r == 0 || c == 0 || r == height - 1 || c == width - 1;
      row.push_back(frame || (c / 24 + r / 20) % 2 == 0 ? '#' : '.');
    }
    p.push_back(row);
  }
  return p;
}

// 300 x 1000 pixels: 38000 bitmap bytes, 32751 in the character block and 5249 in a
// continuation block of 5251.
const HpGlyph kBig = {66, 2, 700, (300 + 4) * 4, framed_picture(300, 1000)};
// A block's byte count is at most 32767. The first block spends 16 of those bytes on the character
// descriptor, leaving 32751 for the bitmap; a continuation block spends 2 on its prefix, so the
// remaining 5249 bytes make 5251.
const std::vector<int> kBigBlocks = {32767, 38000 - 32751 + 2};

// What the scaler makes of a character: its picture put into a grid here as the loader
// lays it out (a blank column at the left, a spare row below), scaled and trimmed.
sf_test::ReadGlyph scaled_by_hand(const HpGlyph& g, double x, double y) {
  Picture rows;
  for (const std::string& r : g.rows) rows.push_back("." + r);
  rows.push_back(std::string(rows[0].size(), '.'));
  GlyphGrid grid;
  // Room for an enlargement up to twice each way.
  sf_test::draw_grid(grid, rows, static_cast<int>(rows[0].size()) + 16, static_cast<int>(rows.size()) + 16);
  // The blank column in front puts the bitmap's first pixel in column 1, so the reference point
  // lies at 1 - left. For kBig, with left 2 and an advance of 304 pixels, the origin is -1 and
  // advance_end is 302, and 302 - (-1) + 1 gives 304 again.
  grid.origin_col = 1 - g.left;
  grid.baseline_row = g.top;  // no rows below the picture's top are added: top >= 0
  grid.advance_end = g.delta_x / 4 - g.left;
  scale_glyph(grid, x, y, coverage_threshold(x, y));
  const GlyphBox box = glyph_box(grid);
  sf_test::ReadGlyph out;
  out.cd.char_width = static_cast<uint16_t>(box.m);
  out.cd.char_height = static_cast<uint16_t>(box.n);
  out.cd.left_offset = static_cast<int16_t>(box.o);
  out.cd.top_offset = static_cast<int16_t>(grid.baseline_row - box.g);
  out.cd.delta_x = static_cast<int16_t>((box.o + box.m + box.f) * 4);
  // Rows and columns are copied from the ink box alone, which matches the trimming the scaler does
  // before it writes a character.
  for (int r = box.ink.top; r <= box.ink.bottom; ++r) {
    std::string row;
    for (int c = box.ink.left; c <= box.ink.right; ++c) row.push_back(grid.inked(r, c) ? '#' : '.');
    out.rows.push_back(row);
  }
  return out;
}

TEST_F(ScalerTest, CharacterInContinuationBlocksIsScaledWhole) {
  HpFont font;
  font.glyphs = {kA, kBig, HpGlyph{67, 0, 3, 24, {"###", "#.#", "###"}}};
  put("IN.USP", sf_test::hp_font_bytes(font));
  // Checks the input itself first: if the fixture stopped splitting kBig, the rest of the test
  // would pass without touching a continuation block.
  ASSERT_EQ(sf_test::read_hp_font(at("IN.USP")).glyphs.at(66).blocks, kBigBlocks);
  struct Case {
    const char* what;
    double x, y;
  } cases[] = {
      {"96 x 96", screen_scale_factor(96), screen_scale_factor(96)},
      {"300 x 300", 1.0, 1.0},
      {"96 x 72", screen_scale_factor(96), screen_scale_factor(72)},
      {"600 x 600", 2.0, 2.0},
  };
  for (const Case& c : cases) {
    sf_test::ReadFont out = scale(font, c.x, c.y);
    EXPECT_EQ(result_, 0) << c.what;
    ASSERT_TRUE(out.ok) << c.what;
    ASSERT_EQ(out.glyphs.count(66), 1u) << c.what;
    const sf_test::ReadGlyph expected = scaled_by_hand(kBig, c.x, c.y);
    const sf_test::ReadGlyph& got = out.glyphs[66];
    EXPECT_TRUE(got.rows == expected.rows) << c.what;
    EXPECT_EQ(got.cd.char_width, expected.cd.char_width) << c.what;
    EXPECT_EQ(got.cd.char_height, expected.cd.char_height) << c.what;
    EXPECT_EQ(got.cd.left_offset, expected.cd.left_offset) << c.what;
    EXPECT_EQ(got.cd.top_offset, expected.cd.top_offset) << c.what;
    EXPECT_EQ(got.cd.delta_x, expected.cd.delta_x) << c.what;
    // Still too big for one block: split again, as the input was.
    const uint32_t bytes = (expected.cd.char_width + 7u) / 8u * expected.cd.char_height;
    // The first block takes 32751 bitmap bytes and each further one up to 32765, and adding 32764
    // rounds the division up. At 600 x 600 the bitmap is 75 * 2000 = 150000 bytes, so (150000 -
    // 32751 + 32764) / 32765 = 4 blocks follow the first. At 96 x 96 it fits in one.
    EXPECT_EQ(got.blocks.size(), 1u + (bytes > 32751 ? (bytes - 32751 + 32764) / 32765 : 0)) << c.what;
    EXPECT_EQ(got.cd.continuation, 0) << c.what;
    // The characters around it are read and written as usual.
    EXPECT_EQ(out.glyphs.at(65).rows, scaled_by_hand(kA, c.x, c.y).rows) << c.what;
    EXPECT_EQ(out.glyphs.at(67).rows, scaled_by_hand(font.glyphs[2], c.x, c.y).rows) << c.what;
  }
  // Repacked, the character is the input's, block for block.
  sf_test::ReadFont same = scale(font, 1.0, 1.0);
  EXPECT_TRUE(same.glyphs.at(66).rows == kBig.rows);
  EXPECT_EQ(same.glyphs.at(66).blocks, kBigBlocks);
}

// Losing part of a character must neither fail the run nor disturb its neighbour. The unread
// pixels count as blank and the trimming then works on what remains.
TEST_F(ScalerTest, MissingContinuationBlockLeavesTheRestOfTheCharacterBlank) {
  HpFont font;
  font.glyphs = {kBig, HpGlyph{67, 0, 3, 24, {"###", "#.#", "###"}}};
  // The continuation block's prefix says it is a first block: it does not continue 66.
  std::string bytes = sf_test::hp_font_bytes(font);
  const std::string header = "\x1b(s5251W\x04\x01";
  const size_t found = bytes.find(header);
  ASSERT_NE(found, std::string::npos);
  // The last byte of the searched header is the continuation flag of the block prefix, after the
  // format byte 4. Clearing it keeps the block's length valid, so just its meaning changes.
  bytes[found + header.size() - 1] = '\0';
  put("IN.USP", bytes);
  sf_test::ConsoleCapture console;
  ASSERT_EQ(reduce_font("IN.USP", "OUT.ANP", 1.0, 1.0), 0);
  const sf_test::ReadFont out = sf_test::read_hp_font(at("OUT.ANP"));
  ASSERT_EQ(out.glyphs.count(66), 1u);
  // The first block holds 861 rows of 38 bytes and 33 bytes (264 pixels) of row 861.
  HpGlyph cut = kBig;
  for (size_t r = 861; r < cut.rows.size(); ++r)
    for (size_t c = r == 861 ? 264 : 0; c < cut.rows[r].size(); ++c) cut.rows[r][c] = '.';
  EXPECT_TRUE(out.glyphs.at(66).rows == scaled_by_hand(cut, 1.0, 1.0).rows);
  // Rows 0 to 861 make 862. Row 861 survives the trimming because the frame inks its first pixel.
  EXPECT_EQ(out.glyphs.at(66).cd.char_height, 862);
  EXPECT_EQ(out.glyphs.at(67).rows, (Picture{"###", "#.#", "###"}));
}

// The stop comes before code 1, so kBig must be copied with all its blocks; a copy that took the
// first block alone would lose the last 5249 bytes of the bitmap.
TEST_F(ScalerTest, StopCopiesACharacterInContinuationBlocksWhole) {
  HpFont font;
  font.glyphs = {HpGlyph{1, 0, 3, 24, {"###", "#.#", "###"}}, kBig};
  put("IN.USP", sf_test::hp_font_bytes(font));
  const sf_test::ReadFont original = sf_test::read_hp_font(at("IN.USP"));
  sf_test::ReadFont out = scale(font, 0.5, 0.5, "IN.USP", "OUT.ANP", "\x1by");
  EXPECT_EQ(result_, 0);
  ASSERT_EQ(out.glyphs.count(66), 1u);
  EXPECT_TRUE(out.glyphs[66].raster == original.glyphs.at(66).raster);
  EXPECT_EQ(out.glyphs[66].blocks, kBigBlocks);
  EXPECT_EQ(out.glyphs[66].cd.delta_x, kBig.delta_x);
}

// One oversized character does not fail the font: it gets a message and no position in the header,
// the others are written, and the result is still 0.
TEST_F(ScalerTest, CharacterBeyondTheWorkAreaIsLeftOut) {
  // 4000 columns hung 32768 rows below the baseline would need some 130 megabytes. The
  // message names the row length the character asks for: its 4000 + 8 columns and one.
  HpFont font;
  font.glyphs = {kA, HpGlyph{90, 0, -32768, 16, {std::string(4000, '#')}}};
  sf_test::ReadFont out = scale(font, 0.5, 0.5);
  EXPECT_EQ(result_, 0);
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(out.glyphs.count(65), 1u);
  EXPECT_EQ(out.header.char_pos[90], 0);
  EXPECT_NE(console_out_.find("Error: Character will not fit into memory. 4009.\n"), std::string::npos);
}

// NaN is listed because it compares false with everything: a check written as factor <= 0 would
// let it pass. The refusal comes before the output file is created.
TEST_F(ScalerTest, FactorsThatAreNotPositiveAreRefused) {
  HpFont font;
  font.glyphs = {kA};
  put("A.USP", sf_test::hp_font_bytes(font));
  for (double bad : {0.0, -0.5, std::nan("")}) {
    sf_test::ConsoleCapture console;
    EXPECT_EQ(reduce_font("A.USP", "OUT.ANP", bad, 0.5), -1) << bad;
    EXPECT_EQ(console.text().rfind("Error:  Bad scale factors", 0), 0u) << bad;
  }
  EXPECT_FALSE(testing_support::file_present(at("OUT.ANP")));
}

// The extension .HS! is unlike the .USP of the other inputs, and the font must still be scaled as
// an HP soft font.
TEST_F(ScalerTest, FontRecognisedByItsFirstBytes) {
  HpFont font;
  font.glyphs = {kA};
  sf_test::ReadFont out = scale(font, 1.0, 1.0, "TR100RPP.HS!");
  EXPECT_EQ(result_, 0);
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.glyphs.count(65), 1u);
}

// Only Esc followed by y or Y gives 1, and a repeated Esc does not count as an answer. Input that
// ends before an answer gives 0, so an exhausted key source never stops a run or leaves the
// question waiting.
TEST(AskAbort, KeysAndEndOfInput) {
  struct Case {
    const char* keys;
    int result;
  } cases[] = {{"\x1by", 1}, {"\x1bn", 0}, {"\x1b\x1bY", 1}, {"\x1b", 0}, {"a", 0}, {"", 0}};
  for (const Case& c : cases) {
    sf_test::ConsoleCapture console(c.keys);
    EXPECT_EQ(ask_abort(), c.result) << c.keys;
  }
}

}  // namespace
