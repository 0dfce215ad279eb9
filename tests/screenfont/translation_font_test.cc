/*
 * Tests reading, placing and scaling of translation-format fonts, whose bitmaps are stored in
 * columns cut into bands. Some tests call open_translation_font and load_translation_glyph
 * directly and inspect the table or the grid. The others go through scale(), which writes a
 * fixture font, runs reduce_font on it and decodes the output with the fixture's own reader, so
 * that writer and checker do not share code. The rest cover the limits of the format, stopping by
 * key, oversized characters and files that cannot be read or created.
 */
#include "screenfont/translation_font.h"

#include <gtest/gtest.h>

#include "screenfont/scaler.h"
#include "tests/screenfont/fixtures.h"

namespace {

using sf_test::Picture;
using sf_test::TrFont;
using sf_test::TrGlyph;

// The numbers are code, advance, columns left of the bitmap and rows from the top row down to the
// baseline row. With 6 rows and 5 above, the last row of this glyph lies on the baseline row
// itself.
const TrGlyph kA = {65, 8, 1, 5, {".##.", "#..#", "####", "#..#", "#..#", "#..#"}};
// With 0 above, the top row lies on the baseline row and the other five hang below it.
const TrGlyph kG = {103, 6, 0, 3, {".###", "#..#", "#..#", ".###", "...#", "###."}};
const TrGlyph kBlock = {66, 4, 0, 4, {"####", "####", "####", "####"}};
// Has an advance but no bitmap, so it must stay listed while adding no bitmap bytes.
const TrGlyph kSpace = {32, 5, 0, 0, {}};
const TrGlyph kHigh = {200, 4, 0, 2, {"##", "#."}};

// Glyphs are listed in rising code order. A code above 127 also needs the high flag, which appears
// in the file as bit 7 of the version byte.
TrFont fixture(int version, bool high = false) {
  TrFont f;
  f.version = version;
  f.glyphs = {kSpace, kA, kBlock, kG};
  if (high) {
    f.glyphs.push_back(kHigh);
    f.high = true;
  }
  return f;
}

class TranslationTest : public sf_test::ScratchDriveTest {
 protected:
  // Scales the font in its own format; reads the output back with the fixture decoder.
  sf_test::TrRead scale(const TrFont& font, double x, double y, const std::string& keys = "") {
    put("X.FON", sf_test::tr_font_bytes(font));
    // The keys are queued before reduce_font starts, so a stop key is already waiting when scaling
    // begins.
    sf_test::ConsoleCapture console(keys);
    result_ = reduce_font("X.FON", "X.FOS", x, y);
    console_ = console.text();
    return sf_test::tr_font_read(at("X.FOS"));
  }
  // Starts at a value that is neither the 0 of success nor the -1 of failure, so a test cannot
  // pass on an unset result.
  int16_t result_ = 99;
  std::string console_;
};

TEST_F(TranslationTest, OpenReadsHeaderAndTable) {
  put("X.FON", sf_test::tr_font_bytes(fixture(1)));
  TranslationFont font;
  ASSERT_EQ(open_translation_font("X.FON", font), 1);
  EXPECT_EQ(font.last_code, 127);
  EXPECT_EQ(font.name, "Fixture");
  EXPECT_EQ(font.byte_a, 7);
  EXPECT_EQ(font.column_bytes, 3);
  const TranslationEntry& a = font.table[65];
  EXPECT_EQ(a.advance, 8);
  EXPECT_EQ(a.left, 1);
  EXPECT_EQ(a.width, 4);
  EXPECT_EQ(a.bands, 1);
  // Bitmaps in code order after the table: 32 has none, 65 comes first.
  EXPECT_EQ(a.offset, 48u + 8u + 9u * 4u);
  // The bitmap before it takes 3 bytes per column, 4 columns and 1 band: 12 bytes, so this one
  // starts at 104.
  EXPECT_EQ(font.table[66].offset, a.offset + 3u * 4u * 1u);
  EXPECT_TRUE(font.table[32].present);
  EXPECT_FALSE(font.table[33].present);

  put("H.FON", sf_test::tr_font_bytes(fixture(0, true)));
  TranslationFont high;
  // The result is the version without bit 7; the bit shows only in last_code, which rises from 127
  // to 255.
  ASSERT_EQ(open_translation_font("H.FON", high), 0);
  EXPECT_EQ(high.last_code, 255);
  EXPECT_EQ(high.table[200].width, 2);
}

TEST_F(TranslationTest, LoadPlacesThePictureOnItsBaseline) {
  for (int version : {0, 1, 2, 3, 4}) {
    put("X.FON", sf_test::tr_font_bytes(fixture(version)));
    TranslationFont font;
    ASSERT_EQ(open_translation_font("X.FON", font), version);
    GlyphGrid grid;
    ASSERT_TRUE(grid_reserve(grid, 1 << 16));
    for (const TrGlyph& g : {kA, kG}) {
      ASSERT_EQ(load_translation_glyph(font, g.code, version, grid, 1.0, 1.0), 1);
      const Picture p = sf_test::grid_picture(grid);
      int top = -1;
      for (size_t r = 0; r < p.size(); ++r) {
        if (p[r].find('#') != std::string::npos && top < 0) top = static_cast<int>(r);
      }
      ASSERT_GE(top, 0) << version;
      // The version changes how the position is stored, yet the loaded glyph must sit at the same
      // height in each of them.
      EXPECT_EQ(grid.baseline_row - top, g.above) << "version " << version << " code " << g.code;
      for (size_t r = 0; r < g.rows.size(); ++r) {
        // Grid column 0 is left blank, so the picture starts at column 1.
        EXPECT_EQ(p[static_cast<size_t>(top) + r].substr(1, g.rows[r].size()), g.rows[r]) << version;
      }
      // For code 65 with left 1 the origin falls on column 0, the blank one. advance_end is the
      // last column inside the advance, hence the + 1 below: columns 0 to 7 give 8.
      EXPECT_EQ(grid.origin_col, 1 - g.left);
      EXPECT_EQ(grid.advance_end - grid.origin_col + 1, g.advance);
    }
  }
}

TEST_F(TranslationTest, VersionThreeSitsTheBaselineEightRowsHigher) {
  std::string bytes = sf_test::tr_font_bytes(fixture(0));
  put("V0.FON", bytes);
  // Byte 30 holds the version. Changing it alone leaves the stored positions as they were, so the
  // difference in height comes from the version's own rule.
  bytes[30] = 3;
  put("V3.FON", bytes);
  TranslationFont v0, v3;
  ASSERT_EQ(open_translation_font("V0.FON", v0), 0);
  ASSERT_EQ(open_translation_font("V3.FON", v3), 3);
  GlyphGrid g0, g3;
  grid_reserve(g0, 1 << 16);
  grid_reserve(g3, 1 << 16);
  ASSERT_EQ(load_translation_glyph(v0, 65, 0, g0, 1.0, 1.0), 1);
  ASSERT_EQ(load_translation_glyph(v3, 65, 3, g3, 1.0, 1.0), 1);
  auto first_ink_row = [](const GlyphGrid& g) {
    for (int r = 0; r < g.grid_height; ++r)
      for (int c = 0; c < g.grid_width; ++c)
        if (g.inked(r, c)) return r;
    return -1;
  };
  EXPECT_EQ(g0.baseline_row - first_ink_row(g0), 5);
  // -3: the first inked row, 5 above the baseline in version 0, is now 3 below it.
  EXPECT_EQ(g3.baseline_row - first_ink_row(g3), 5 - 8);
}

// At factor 1 the glyphs must survive unchanged, although the output may store them at another
// band position than the input did.
TEST_F(TranslationTest, ScaledAtFactorOneReadsBackWithTheSameGlyphs) {
  for (int version : {0, 1, 2, 3, 4}) {
    for (bool high : {false, true}) {
      const TrFont font = fixture(version, high);
      const sf_test::TrRead out = scale(font, 1.0, 1.0);
      SCOPED_TRACE("version " + std::to_string(version) + (high ? " with high codes" : ""));
      EXPECT_EQ(result_, 0);
      ASSERT_TRUE(out.ok);
      EXPECT_TRUE(out.bitmaps_fill_file);
      // Version and high flag share this byte: version 4 with high codes is 0x84.
      EXPECT_EQ(out.version_byte, version | (high ? 0x80 : 0));
      EXPECT_EQ(out.column_bytes, version == 1 || version == 2 ? 3 : 1);
      EXPECT_EQ(out.name, "Fixture");
      EXPECT_EQ(out.byte_a, 7);
      EXPECT_EQ(out.unused_a, 0);
      EXPECT_EQ(out.unused_b, 0);
      EXPECT_EQ(out.eof_byte, 0x1A);
      EXPECT_EQ(out.count_byte, static_cast<int>(font.glyphs.size()));
      for (const TrGlyph& g : font.glyphs) {
        ASSERT_EQ(out.glyphs.count(g.code), 1u) << g.code;
        const sf_test::TrReadGlyph& r = out.glyphs.at(g.code);
        EXPECT_EQ(r.rows, g.rows) << g.code;
        EXPECT_EQ(r.advance, g.advance) << g.code;
        // Without a bitmap there is no picture to place, so only the advance is compared.
        if (!g.rows.empty()) {
          EXPECT_EQ(r.above, g.above) << g.code;
          EXPECT_EQ(r.left, g.left) << g.code;
        }
      }
    }
  }
}

TEST_F(TranslationTest, BandsAreAsFewAsThePictureNeeds) {
  // A solid picture one band high takes one band exactly when the band boundaries fall
  // on its edges (the baseline sits k + 1 rows above a boundary), two otherwise.
  struct Case {
    // A band is 8 rows, or 24 in versions 1 and 2. In version 0, 8 rows with 8 above end just over
    // the baseline row and fill one band; with 7 above they reach onto the baseline row and spill
    // into a second.
    int version, rows, above, bands;
  } cases[] = {
      {0, 8, 8, 1}, {3, 8, 8, 1}, {4, 8, 8, 1}, {1, 24, 16, 1}, {2, 24, 16, 1},
      {0, 8, 7, 2}, {3, 8, 9, 2}, {1, 24, 17, 2}, {0, 16, 16, 2}, {0, 9, 9, 2},
  };
  for (const Case& c : cases) {
    TrFont font;
    font.version = c.version;
    font.glyphs = {TrGlyph{70, 5, 0, c.above, Picture(static_cast<size_t>(c.rows), "###")}};
    const sf_test::TrRead out = scale(font, 1.0, 1.0);
    ASSERT_TRUE(out.ok);
    const sf_test::TrReadGlyph& g = out.glyphs.at(70);
    EXPECT_EQ(g.bands, c.bands) << "version " << c.version << ", " << c.rows << " rows, " << c.above << " above";
    EXPECT_EQ(g.rows, Picture(static_cast<size_t>(c.rows), "###")) << c.version;
    EXPECT_EQ(g.above, c.above) << c.version;
    EXPECT_TRUE(out.bitmaps_fill_file);
  }
}

TEST_F(TranslationTest, BitmapSizeFieldSumsTheBitmaps) {
  struct Case {
    const char* what;
    TrFont font;
  } cases[] = {
      {"version 0", fixture(0)},
      {"version 1, three bytes per column", fixture(1)},
      {"high codes", fixture(4, true)},
      {"no bitmap at all: 1", TrFont{0, "Blank", 7, 0, 0, {kSpace}, false}},
  };
  for (const Case& c : cases) {
    const sf_test::TrRead out = scale(c.font, 1.0, 1.0);
    ASSERT_TRUE(out.ok) << c.what;
    long sum = 0;
    // Each column takes one group of bytes per band; the bytes in a group are multiplied in after
    // the loop.
    for (const auto& g : out.glyphs) sum += static_cast<long>(g.second.width) * g.second.bands;
    sum *= out.column_bytes;
    // A font without bitmaps stores 1, not 0.
    EXPECT_EQ(out.size_field, sum == 0 ? 1 : sum) << c.what;
  }
  // Above 65535 the field holds 0xFFFF: 200 codes of 40 columns and at least 9 bands of
  // one byte.
  TrFont big;
  // 200 codes * 40 columns * 9 bands is 72000 bytes, more than a 16-bit field can hold. The
  // picture has 36 rows above the baseline, which is no multiple of 8, so it may need a tenth
  // band; the check below asks for at least 9.
  for (int code = 0; code < 200; ++code) big.glyphs.push_back(TrGlyph{code, 41, 0, 36, Picture(72, std::string(40, '#'))});
  big.high = true;
  const sf_test::TrRead out = scale(big, 1.0, 1.0);
  ASSERT_TRUE(out.ok);
  EXPECT_GE(out.glyphs.at(0).bands, 9);
  EXPECT_EQ(out.size_field, 0xFFFF);
}

// The same pictures go through the scaler in both formats, so any difference in rows, offsets or
// advance comes from the translation format's reading or writing.
TEST_F(TranslationTest, ScaledGlyphsEqualThoseOfTheSameFontAsASoftFont) {
  struct Case {
    double x, y;
  } cases[] = {{0.5, 0.5}, {0.25, 0.25}};
  const TrGlyph glyphs[] = {kA, kG, kBlock};
  for (const Case& c : cases) {
    for (int version : {0, 1, 3}) {
      SCOPED_TRACE(std::to_string(c.x) + " x " + std::to_string(c.y) + " version " + std::to_string(version));
      TrFont tr;
      tr.version = version;
      sf_test::HpFont hp;
      for (const TrGlyph& g : glyphs) {
        tr.glyphs.push_back(g);
        // Soft fonts keep the advance in quarter dots, hence the factor 4 here and the division
        // when comparing.
        hp.glyphs.push_back(sf_test::HpGlyph{g.code, g.left, g.above, g.advance * 4, g.rows});
      }
      const sf_test::TrRead out = scale(tr, c.x, c.y);
      ASSERT_TRUE(out.ok);
      EXPECT_TRUE(out.bitmaps_fill_file);
      put("X.USP", sf_test::hp_font_bytes(hp));
      {
        sf_test::ConsoleCapture console;
        ASSERT_EQ(reduce_font("X.USP", "X.ANP", c.x, c.y), 0);
      }
      sf_test::ReadFont soft = sf_test::read_hp_font(at("X.ANP"));
      for (const TrGlyph& g : glyphs) {
        const sf_test::TrReadGlyph& t = out.glyphs.at(g.code);
        const sf_test::ReadGlyph& h = soft.glyphs.at(g.code);
        EXPECT_EQ(t.rows, h.rows) << g.code;
        EXPECT_EQ(t.above, h.cd.top_offset) << g.code;
        EXPECT_EQ(t.left, h.cd.left_offset) << g.code;
        EXPECT_EQ(t.advance, h.cd.delta_x / 4) << g.code;
      }
      if (c.x == 0.5) {
        // A 4 x 4 block whose baseline is at its foot halves into 3 x 3: rows and
        // columns pair from the baseline and from the blank column before the bitmap.
        const sf_test::TrReadGlyph& block = out.glyphs.at(66);
        // The empty baseline row pairs with the block's lowest row, the next two rows pair up, and
        // the top row pairs with the empty one over it. That makes 3 rows, the top one 2 above the
        // baseline. Columns do the same, starting from the blank one.
        EXPECT_EQ(block.rows, (Picture{"###", "###", "###"}));
        EXPECT_EQ(block.above, 2);
        EXPECT_EQ(block.advance, 3);
      }
    }
  }
}

// The count is one byte, so 256 listed codes wrap to 0. Bit 7 of the version byte is what tells
// this full table from an empty one, so it must be set even when the codes above 127 carry only
// advances.
TEST_F(TranslationTest, AllCodesListedWritesCountZeroWithBitSeven) {
  struct Case {
    const char* what;
    bool high_bitmaps;
  } cases[] = {{"bitmaps above 127", true}, {"only advances above 127", false}};
  for (const Case& c : cases) {
    TrFont font;
    font.high = true;
    for (int code = 0; code < 256; ++code) {
      TrGlyph g{code, 3, 0, 1, {"#", "#"}};
      if (code >= 128 && !c.high_bitmaps) g.rows.clear();
      font.glyphs.push_back(g);
    }
    const sf_test::TrRead out = scale(font, 1.0, 1.0);
    ASSERT_TRUE(out.ok) << c.what;
    EXPECT_EQ(out.count_byte, 0) << c.what;
    EXPECT_EQ(out.version_byte & 0x80, 0x80) << c.what;
    EXPECT_EQ(out.glyphs.size(), 256u) << c.what;
    EXPECT_TRUE(out.bitmaps_fill_file) << c.what;
  }
  // Count 0 without bit 7 lists nothing.
  TrFont none;
  std::string bytes = sf_test::tr_font_bytes(none);
  put("N.FON", bytes);
  TranslationFont font;
  ASSERT_EQ(open_translation_font("N.FON", font), 0);
  // The file opens without error, but no entry is marked present.
  for (const TranslationEntry& e : font.table) EXPECT_FALSE(e.present);
}

TEST_F(TranslationTest, EscStopsAndCopiesTheRestUpToTheLastCode) {
  for (bool high : {false, true}) {
    const TrFont font = fixture(0, high);
    put("X.FON", sf_test::tr_font_bytes(font));
    const sf_test::TrRead original = sf_test::tr_font_read(at("X.FON"));
    // Esc and y: the hex escape ends before y, which is no hex digit.
    const sf_test::TrRead out = scale(font, 0.5, 0.5, "\x1by");
    EXPECT_EQ(result_, 0);
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(out.bitmaps_fill_file);
    for (const TrGlyph& g : font.glyphs) {
      // Though the factor is 0.5, the pictures and stored positions must equal the input's, since
      // the glyphs are copied and not scaled.
      EXPECT_EQ(out.glyphs.at(g.code).rows, original.glyphs.at(g.code).rows) << g.code;
      EXPECT_EQ(out.glyphs.at(g.code).vpos, original.glyphs.at(g.code).vpos) << g.code;
    }
    std::string expected;
    // The counter runs over every code up to the last, listed or not, even after the stop.
    for (int code = 0; code <= (high ? 255 : 127); ++code) {
      char line[40];
      snprintf(line, sizeof line, "\r      Reducing character: %3d", code);
      expected += line;
    }
    EXPECT_EQ(console_, expected) << high;
  }
}

TEST_F(TranslationTest, CharacterBeyondTheWorkAreaBecomesABlankWithItsAdvance) {
  // Code 90: 65000 columns placed 1024 rows below the baseline (vpos 0).
  TrFont font = fixture(0);
  // The width alone is beyond what the work area takes, and the depth puts the bitmap as low as
  // the format can store it, at vpos 0.
  font.glyphs.push_back(TrGlyph{90, 9, 0, -1024, {std::string(65000, '#')}});
  const std::string bytes = sf_test::tr_font_bytes(font);
  put("X.FON", bytes);
  sf_test::ConsoleCapture console;
  // One character that does not fit is reported, but the font as a whole still succeeds.
  ASSERT_EQ(reduce_font("X.FON", "X.FOS", 0.5, 0.5), 0);
  // The row length it asks for: its 65000 columns, six more, and one.
  EXPECT_NE(console.text().find("Error: Character will not fit into memory. 65007.\n"), std::string::npos);
  const sf_test::TrRead out = sf_test::tr_font_read(at("X.FOS"));
  ASSERT_TRUE(out.ok);
  EXPECT_TRUE(out.bitmaps_fill_file);
  ASSERT_EQ(out.glyphs.count(90), 1u);
  EXPECT_EQ(out.glyphs.at(90).width, 0);
  EXPECT_EQ(out.glyphs.at(90).bands, 0);
  // The advance is kept as it was: scaled by 0.5 it would have been trunc(4.5) + 1 = 5.
  EXPECT_EQ(out.glyphs.at(90).advance, 9);
  for (const TrGlyph& g : {kA, kG, kBlock}) EXPECT_FALSE(out.glyphs.at(g.code).rows.empty()) << g.code;
}

TEST_F(TranslationTest, DamagedFilesAreRefused) {
  const std::string good = sf_test::tr_font_bytes(fixture(0));
  // The name starts at byte 33; here 300 letters follow with nothing to end it.
  std::string no_end = good.substr(0, 33) + std::string(300, 'n');
  std::string zero_columns = good;
  // Byte 42: 33 bytes before the name, 8 for the name with its end, and one byte more.
  zero_columns[33 + 8 + 1] = 0;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut in the header", good.substr(0, 20)},
      {"name without its end", no_end},
      {"no bytes per column", zero_columns},
      {"cut in the table", good.substr(0, 48 + 8 + 9 * 2)},
      {"bitmap past the end", good.substr(0, good.size() - 1)},
  };
  for (const Case& c : cases) {
    put("BAD.FON", c.bytes);
    sf_test::ConsoleCapture console;
    TranslationFont font;
    EXPECT_EQ(open_translation_font("BAD.FON", font), -1) << c.what;
    EXPECT_EQ(console.text(), "Error:  Bad translation font file 'BAD.FON'.\n") << c.what;
  }
  sf_test::ConsoleCapture console;
  TranslationFont font;
  EXPECT_EQ(open_translation_font("NONE.FON", font), -1);
  // A missing file gets a message of its own, without a line end, unlike the one for damaged
  // content.
  EXPECT_EQ(console.text(), "Error:  Unable to open input file 'NONE.FON'");
  // reduce_font passes the failure to open on as its own -1.
  EXPECT_EQ(reduce_font("NONE.FON", "NONE.FOS", 0.5, 0.5), -1);
}

TEST_F(TranslationTest, OutputThatCannotBeCreatedIsNamedLowercased) {
  put("X.FON", sf_test::tr_font_bytes(fixture(0)));
  sf_test::ConsoleCapture console;
  // The input is good, so the failure can only come from the folder that does not exist. The
  // message gives the output name in lower case, while the input errors above repeat the name as
  // it was passed.
  EXPECT_EQ(reduce_font("X.FON", "NODIR\\X.FOS", 0.5, 0.5), -1);
  EXPECT_EQ(console.text(), "Error:  Unable to open output file 'nodir\\x.fos'\n");
}

}  // namespace
