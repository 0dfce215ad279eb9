#include "screenfont/fnt_writer.h"

#include <gtest/gtest.h>

#include "dos/files.h"
#include "metrics/pfm.h"
#include "screenfont/screen_source.h"
#include "tests/screenfont/fixtures.h"
#include "tests/support/byte_fields.h"

namespace {

using sf_test::HpFont;
using sf_test::HpGlyph;
using sf_test::Picture;

using testing_support::le16;
using testing_support::le32;

enum class Layout { strike, table };

class FntTest : public sf_test::ScratchDriveTest {
 protected:
  // Writes the FNT of the font and gives its bytes; `result_` holds the writer's result.
  std::string fnt(const HpFont& font, Layout layout, const std::string& face = "Face",
                  int points = 10, int h = 96, int v = 96) {
    put("SCREEN.ANP", sf_test::hp_font_bytes(font));
    FILE* in = fopen(at("SCREEN.ANP").c_str(), "rb");
    SoftFontHeader header;
    EXPECT_GT(read_soft_font_header(in, header, SoftFontRules::installer), 0);
    measure_cell(header, in);
    PfmHeader pfm;
    pfm.dfPoints = static_cast<uint16_t>(points);
    pfm.dfItalic = 1;
    pfm.dfUnderline = 0;
    pfm.dfStrikeOut = 1;
    pfm.dfWeight = 700;
    pfm.dfPitchAndFamily = 0x21;
    // The FNT stream comes from the DOS layer, so a write failure can be injected.
    dos::inject_write_failure(write_limit_);
    FILE* out = dos::open_file("C:\\X.FNT", "wb");
    dos::inject_write_failure(-1);
    sf_test::ConsoleCapture console;
    const FntBuild built = layout == Layout::strike
                               ? build_strike_fnt(header, pfm, in, h, v, face)
                               : build_table_fnt(header, pfm, in, h, v, face);
    // Building says nothing; writing says what failed.
    EXPECT_EQ(console.text(), "");
    result_ = write_fnt(out, built);
    console_ = console.text();
    fclose(in);
    return sf_test::bytes_of(at("X.FNT"));
  }
  int result_ = -1;
  std::string console_;
  long write_limit_ = -1;  // bytes the FNT stream takes before its writes fail
};

// Two letters and no space: the range starts at 32 anyway.
HpFont letters_only() {
  HpFont font;
  font.pitch = 24;  // space width 6
  font.glyphs = {
      HpGlyph{65, 1, 3, 32, {"###", "#.#", "###", "#.#"}},  // cell 1 + 3 + 4 = 8
      HpGlyph{66, -1, 2, 4, {"##", "##"}},                  // negative left: cell 0 + 2 + 0
  };
  return font;
}

TEST_F(FntTest, TableLayoutBytes) {
  const std::string b = fnt(letters_only(), Layout::table, "Face", 10, 96, 96);
  ASSERT_EQ(result_, 1);
  // em = trunc(10 * 96 / 72) = 13 exceeds the cell of 4 rows: H = 13, no leading.
  const uint32_t H = 13;
  const uint32_t n = 66 - 32 + 1;
  EXPECT_EQ(le16(b, 0), 0x0200u);
  EXPECT_EQ(le32(b, 2), b.size());
  EXPECT_EQ(b[65], '\0');
  EXPECT_EQ(le16(b, 68), 10u);   // dfPoints
  EXPECT_EQ(le16(b, 70), 96u);   // dfVertRes
  EXPECT_EQ(le16(b, 72), 96u);
  EXPECT_EQ(le16(b, 74), 3u);    // dfAscent = baseline
  EXPECT_EQ(le16(b, 76), 0u);    // dfInternalLeading
  EXPECT_EQ(b[80], 1);           // dfItalic
  EXPECT_EQ(b[82], 1);           // dfStrikeOut
  EXPECT_EQ(le16(b, 83), 700u);
  EXPECT_EQ(le16(b, 86), 0u);    // proportional: dfPixWidth 0
  EXPECT_EQ(le16(b, 88), H);
  EXPECT_EQ(static_cast<uint8_t>(b[90]), 0x21);
  EXPECT_EQ(le16(b, 91), (8u + 2u) / 2);  // only the two characters count
  EXPECT_EQ(le16(b, 93), 8u);
  EXPECT_EQ(static_cast<uint8_t>(b[95]), 32);
  EXPECT_EQ(static_cast<uint8_t>(b[96]), 66);
  EXPECT_EQ(static_cast<uint8_t>(b[97]), 66 - 32);  // min(127, LC) - FC
  EXPECT_EQ(static_cast<uint8_t>(b[98]), 0);        // 32 - FC
  // Byte columns: space 6 px = 1, 32 codes of width 1 = 32, A 1, B 1; plus 1.
  EXPECT_EQ(le16(b, 99), 1u + 32u + 1u + 1u + 1u);
  EXPECT_EQ(le32(b, 105), b.size() - 5);  // dfFace
  EXPECT_EQ(le32(b, 113), 118 + 4 * (n + 1));
  EXPECT_EQ(b[117], '\0');
  // The table: widths and offsets, the extra entry of width 8 after the last bitmap.
  uint32_t at = 118 + 4 * (n + 1);
  for (uint32_t k = 0; k <= n; ++k) {
    const uint32_t width = le16(b, 118 + 4 * k);
    const uint32_t offset = le16(b, 120 + 4 * k);
    const uint32_t expected_width = k == n ? 8 : k == 0 ? 6 : k == 33 ? 8 : k == 34 ? 2 : 1;
    EXPECT_EQ(width, expected_width) << "entry " << k;
    EXPECT_EQ(offset, at) << "entry " << k;
    at += H * ((width + 7) / 8);
  }
  // A: column 0, rows 0-3 from the baseline 3 - top 3, shifted right by its left 1.
  const size_t a = le16(b, 120 + 4 * 33);
  EXPECT_EQ(b.substr(a, 5), std::string("\x70\x50\x70\x50\x00", 5));
  // B (left -1 counts as 0): rows 1-2.
  const size_t bb = le16(b, 120 + 4 * 34);
  EXPECT_EQ(b.substr(bb, 4), std::string("\x00\xC0\xC0\x00", 4));
  // The extra column of H zero bytes, then the face name.
  EXPECT_EQ(b.substr(b.size() - 5 - H, H), std::string(H, '\0'));
  EXPECT_EQ(b.substr(b.size() - 5), std::string("Face\0", 5));
}

TEST_F(FntTest, StrikeLayoutBytes) {
  const std::string b = fnt(letters_only(), Layout::strike, "Face", 10, 96, 96);
  ASSERT_EQ(result_, 1);
  const uint32_t H = 13;
  const uint32_t n = 35;
  EXPECT_EQ(le16(b, 0), 0x0100u);
  EXPECT_EQ(le32(b, 2), b.size());
  EXPECT_EQ(le16(b, 86), 0u);
  // The absent space counts toward the average here: (6 + 8 + 2) / 3.
  EXPECT_EQ(le16(b, 91), 5u);
  // Strike offsets: space 6, 32 codes of 1, A 8, B 2; total 48 pixels.
  std::vector<uint32_t> offsets;
  for (uint32_t k = 0; k <= n; ++k) offsets.push_back(le16(b, 117 + 2 * k));
  EXPECT_EQ(offsets[0], 0u);
  EXPECT_EQ(offsets[1], 6u);
  EXPECT_EQ(offsets[33], 38u);
  EXPECT_EQ(offsets[34], 46u);
  EXPECT_EQ(offsets[35], 48u);
  const uint32_t width_bytes = ((48 + 7) / 8 + 1) & ~1u;
  EXPECT_EQ(le16(b, 99), width_bytes);
  EXPECT_EQ(static_cast<uint8_t>(b[117 + 2 * (n + 1)]), 0x6C);
  EXPECT_EQ(le32(b, 113), 118 + 2 * (n + 1));
  EXPECT_EQ(b.size(), 118 + 2 * (n + 1) + width_bytes * H + 5);
  // Row 0 of the strike: A's top row at pixel 38 + 1, B has no row 0.
  const size_t bits = 118 + 2 * (n + 1);
  auto pixel = [&](uint32_t row, uint32_t x) {
    return (static_cast<uint8_t>(b[bits + row * width_bytes + x / 8]) >> (7 - x % 8)) & 1;
  };
  std::string row0, row1;
  for (uint32_t x = 36; x < 48; ++x) {
    row0 += pixel(0, x) ? '#' : '.';
    row1 += pixel(1, x) ? '#' : '.';
  }
  EXPECT_EQ(row0, "...###......");
  EXPECT_EQ(row1, "...#.#....##");
}

TEST_F(FntTest, CellWidthsAndAverageWidth) {
  // Space width from the pitch: 40 / 4 = 10. A: 1 + 3 + 4 = 8. B: negative left offset
  // counts as 0, 0 + 2 + 0 = 2. C: its advance of 2 ends inside its bitmap, and the
  // negative right side counts as 0: 1 + 3 + 0 = 4.
  HpFont font;
  font.pitch = 40;
  font.glyphs = {
      HpGlyph{65, 1, 3, 32, {"###"}},
      HpGlyph{66, -1, 2, 4, {"##"}},
      HpGlyph{67, 1, 2, 8, {"###"}},
  };
  HpFont with_space = font;
  with_space.glyphs.push_back(HpGlyph{32, 0, 1, 12, {"#"}});  // a space that has a bitmap: 0 + 1 + 2
  struct Case {
    const char* what;
    const HpFont& font;
    Layout layout;
    uint32_t space, average;
  } cases[] = {
      // The strike layout counts a space without a character towards the average.
      {"strike, no space", font, Layout::strike, 10, (10 + 8 + 2 + 4) / 4},
      {"table, no space", font, Layout::table, 10, (8 + 2 + 4) / 3},
      {"strike, space", with_space, Layout::strike, 3, (3 + 8 + 2 + 4) / 4},
      {"table, space", with_space, Layout::table, 3, (3 + 8 + 2 + 4) / 4},
  };
  for (const Case& c : cases) {
    const std::string b = fnt(c.font, c.layout);
    ASSERT_EQ(result_, 1) << c.what;
    std::vector<uint32_t> widths;  // codes 32 to 67
    for (uint32_t k = 0; k < 36; ++k) {
      widths.push_back(c.layout == Layout::table ? le16(b, 118 + 4 * k)
                                                 : le16(b, 117 + 2 * (k + 1)) - le16(b, 117 + 2 * k));
    }
    EXPECT_EQ(widths[0], c.space) << c.what;
    EXPECT_EQ(widths[33], 8u) << c.what;
    EXPECT_EQ(widths[34], 2u) << c.what;
    EXPECT_EQ(widths[35], 4u) << c.what;
    EXPECT_EQ(le16(b, 91), c.average) << c.what;
    EXPECT_EQ(le16(b, 93), 8u) << c.what;
  }
}

TEST_F(FntTest, CellHeightAboveTheEmKeepsInternalLeading) {
  HpFont font = letters_only();
  font.glyphs.push_back(HpGlyph{67, 0, 10, 8, Picture(20, "#")});  // 20 rows, 10 below
  const std::string b = fnt(font, Layout::table, "Face", 10, 96, 96);
  EXPECT_EQ(le16(b, 88), 20u);       // H = cell height 10 + 10
  EXPECT_EQ(le16(b, 76), 20u - 13);  // internal leading H - em
  EXPECT_EQ(le16(b, 74), 10u);
}

TEST_F(FntTest, EmFromPointsAndVerticalResolution) {
  // The cell of letters_only is 4 rows (baseline 3, one row below). em is truncated.
  struct Case {
    int points, v;
    uint32_t height, leading;
  } cases[] = {
      {10, 96, 13, 0},   // 13.33
      {10, 120, 16, 0},  // 16.67
      {7, 96, 9, 0},     // 9.33
      {3, 96, 4, 0},     // em 4 equals the cell
      {2, 96, 4, 2},     // em 2.67: the cell stays, leading 4 - 2
  };
  for (const Layout layout : {Layout::table, Layout::strike}) {
    for (const Case& c : cases) {
      const std::string b = fnt(letters_only(), layout, "Face", c.points, 96, c.v);
      ASSERT_EQ(result_, 1);
      EXPECT_EQ(le16(b, 88), c.height) << c.points << " points at " << c.v;
      EXPECT_EQ(le16(b, 76), c.leading) << c.points << " points at " << c.v;
      EXPECT_EQ(le16(b, 70), static_cast<uint32_t>(c.v));
    }
  }
}

TEST_F(FntTest, FullRangeFontHasDefaultAndBreakCharacters) {
  HpFont font;
  font.spacing = 0;
  font.pitch = 16;
  for (int code = 33; code <= 255; ++code) font.glyphs.push_back(HpGlyph{code, 0, 1, 16, {"#"}});
  const std::string b = fnt(font, Layout::table);
  EXPECT_EQ(static_cast<uint8_t>(b[95]), 32);
  EXPECT_EQ(static_cast<uint8_t>(b[96]), 255);
  EXPECT_EQ(static_cast<uint8_t>(b[97]), 95);
  EXPECT_EQ(static_cast<uint8_t>(b[98]), 0);
  EXPECT_EQ(le32(b, 113), 118u + 4 * 225);
  EXPECT_EQ(le16(b, 86), 4u);  // fixed pitch: dfPixWidth = pitch / 4
}

// A font of 224 characters, codes 32-255, one row high, whose FNT is `size` bytes: the
// byte columns are spread over the characters to reach it.
HpFont font_of_table_size(uint32_t size, size_t face_length) {
  const uint32_t fixed = 118 + 4 * 225 + 1 + static_cast<uint32_t>(face_length) + 1;
  uint32_t columns = size - fixed;
  HpFont font;
  for (int code = 32; code <= 255; ++code) {
    const uint32_t left = static_cast<uint32_t>(256 - code);
    const uint32_t c = columns / left;
    columns -= c;
    font.glyphs.push_back(HpGlyph{code, 0, 1, static_cast<int>(c * 8 * 4), {std::string(c * 8, '#')}});
  }
  return font;
}

// The same for the strike layout, eight rows high.
HpFont font_of_strike_size(uint32_t size, size_t face_length) {
  const uint32_t width_bytes = (size - 118 - 2 * 225 - static_cast<uint32_t>(face_length) - 1) / 8;
  const uint32_t total = width_bytes * 8 - 8;  // rounds up to width_bytes
  HpFont font;
  uint32_t pixels = total;
  for (int code = 32; code <= 255; ++code) {
    const uint32_t left = static_cast<uint32_t>(256 - code);
    const uint32_t w = pixels / left;
    pixels -= w;
    font.glyphs.push_back(HpGlyph{code, 0, 8, static_cast<int>(w * 4), Picture(8, std::string(w, '#'))});
  }
  return font;
}

TEST_F(FntTest, SixtyFourKilobytesIsTheLimit) {
  struct Case {
    Layout layout;
    size_t face_length;  // one more character makes the file one byte longer
    bool accepted;
  } cases[] = {
      {Layout::table, 1, true}, {Layout::table, 2, false},
      {Layout::strike, 7, true}, {Layout::strike, 8, false},
  };
  for (const Case& c : cases) {
    HpFont font = c.layout == Layout::table ? font_of_table_size(65536, 1) : font_of_strike_size(65536, 7);
    const std::string b = fnt(font, c.layout, std::string(c.face_length, 'F'), 0);
    if (c.accepted) {
      EXPECT_EQ(result_, 1);
      EXPECT_EQ(b.size(), 65536u);
      EXPECT_EQ(le32(b, 2), 65536u);
      EXPECT_EQ(console_, "");
    } else {
      EXPECT_EQ(result_, 0);
      EXPECT_EQ(b.size(), 0u);
      EXPECT_EQ(console_, "***\a Screen font is too large!\nScreen fonts cannot be larger than 64K.\n");
    }
  }
}

TEST_F(FntTest, FailedWriteGivesZero) {
  // Writes failing in the header, in the bitmaps, and in the face name at the end (seen
  // only when the stream is flushed and closed).
  for (Layout layout : {Layout::table, Layout::strike}) {
    const size_t whole = fnt(letters_only(), layout, "A longer face name").size();
    ASSERT_GT(whole, 200u);
    for (long limit : {50L, static_cast<long>(whole) * 2 / 3, static_cast<long>(whole) - 5}) {
      write_limit_ = limit;
      const std::string b = fnt(letters_only(), layout, "A longer face name");
      write_limit_ = -1;
      const char* what = layout == Layout::table ? "table" : "strike";
      EXPECT_EQ(result_, 0) << what << " " << limit;
      EXPECT_EQ(console_, "***\a Cannot write out .fnt file.\n") << what << " " << limit;
      EXPECT_LT(b.size(), whole) << what << " " << limit;
    }
  }
}

TEST_F(FntTest, CharacterInContinuationBlocksIsDrawnWhole) {
  // 300 x 900 pixels: 34200 bitmap bytes, the last 1449 of them in a continuation block.
  // A frame and a checkerboard of 24 x 20 squares, so a shifted row shows.
  Picture picture;
  for (int r = 0; r < 900; ++r) {
    std::string row;
    for (int c = 0; c < 300; ++c)
      row.push_back(r == 0 || c == 0 || r == 899 || c == 299 || (c / 24 + r / 20) % 2 == 0 ? '#' : '.');
    picture.push_back(row);
  }
  HpFont font;
  font.pitch = 40;
  font.glyphs = {HpGlyph{33, 2, 899, 304 * 4, picture}, HpGlyph{34, 0, 2, 12, {"##", "##"}}};
  for (Layout layout : {Layout::table, Layout::strike}) {
    const char* what = layout == Layout::table ? "table" : "strike";
    const std::string b = fnt(font, layout, "Face", 10, 96, 96);
    ASSERT_EQ(result_, 1) << what;
    const uint32_t H = le16(b, 88);
    ASSERT_EQ(H, 900u) << what;
    // Pixel (x, y) of code 33's cell (k = 1): the character starts at its left offset.
    auto pixel = [&](uint32_t x, uint32_t y) {
      if (layout == Layout::table) {
        const uint32_t at = le16(b, 118 + 4 * 1 + 2) + (x / 8) * H + y;
        return (static_cast<uint8_t>(b[at]) >> (7 - x % 8)) & 1;
      }
      const uint32_t px = le16(b, 117 + 2 * 1) + x;
      const uint32_t at = le32(b, 113) + y * le16(b, 99) + px / 8;
      return (static_cast<uint8_t>(b[at]) >> (7 - px % 8)) & 1;
    };
    Picture drawn;
    for (uint32_t y = 0; y < H; ++y) {
      std::string row;
      for (uint32_t x = 2; x < 302; ++x) row.push_back(pixel(x, y) ? '#' : '.');
      drawn.push_back(row);
    }
    EXPECT_TRUE(drawn == picture) << what;
    // The blank column left of it stays blank.
    for (uint32_t y = 0; y < H; ++y) ASSERT_EQ(pixel(0, y) | pixel(1, y), 0) << what << " row " << y;
  }
}

TEST(FntNotice, FitsTheFieldWithItsZero) {
  FntHeader h;
  set_fnt_notice(h, std::string(80, 'x'));
  std::vector<uint8_t> out;
  append_fnt_header(out, h);
  ASSERT_EQ(out.size(), kFntHeaderSize);
  EXPECT_EQ(out[6 + 58], 'x');
  EXPECT_EQ(out[6 + 59], 0);
}

}  // namespace
