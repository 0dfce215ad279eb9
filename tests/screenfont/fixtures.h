// Fixtures for the screen-font tests: soft fonts and translation-format fonts built byte
// by byte from pictures ('#' ink, '.' blank), pictures of grids and of fonts read back,
// and console capture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "screenfont/glyph_grid.h"
#include "softfont/soft_font.h"
#include "tests/support/console_capture.h"
#include "tests/support/drive_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/translation_font.h"

namespace sf_test {

using Picture = std::vector<std::string>;

// One character of a soft font to build.
struct HpGlyph {
  int code = 65;
  int left = 0;     // left_offset, dots
  int top = 0;      // top_offset, dots
  int delta_x = 0;  // quarter-dots
  Picture rows;     // char_height rows of char_width pixels; width = longest row
  int width = -1;   // char_width when not from the rows
};

// A soft font to build: the descriptor fields the tests vary, and the characters.
struct HpFont {
  int baseline = 20, cell_width = 30, cell_height = 30;
  int spacing = 1;
  int pitch = 40;
  int height = 200;
  int typeface = 5;
  int style = 0, stroke_weight = 0;
  int symbol_set = 277;
  std::string notice;  // trailing header bytes
  std::vector<HpGlyph> glyphs;
};

// The PCL byte stream of the font: font header escape with its 64-byte descriptor, then
// each character's code escape and character block.
std::string hp_font_bytes(const HpFont& font);

// A character read back from a soft font.
struct ReadGlyph {
  CharDescriptor cd;
  Picture rows;          // char_height rows of char_width pixels
  std::string raster;    // the bitmap bytes as stored, continuation blocks joined
  std::vector<int> blocks;  // counts of its blocks: the character block, then continuations
};
struct ReadFont {
  bool ok = false;
  SoftFontHeader header;
  std::map<int, ReadGlyph> glyphs;  // codes with a non-empty bitmap
};
// Reads the font with the soft-font reader's index; the bitmaps are read here on their
// own, a big one across its continuation blocks (ESC ( s n W, 4, 1, n - 2 bytes).
ReadFont read_hp_font(const std::string& host_path);

// The pixels of the grid in use (grid_height rows of grid_width).
Picture grid_picture(const GlyphGrid& grid);
// Lays a grid out for the picture and draws it at (0, 0); metrics set by the caller.
void draw_grid(GlyphGrid& grid, const Picture& rows, int extra_columns = 8, int extra_rows = 8);

// Translation-format fonts to build (see tests/support/translation_font.h).
using testing_support::TrFont;
using testing_support::TrGlyph;
using testing_support::tr_font_bytes;

// A translation-format file decoded here on its own: header fields and each listed
// character with its picture trimmed to the inked rows.
struct TrReadGlyph {
  int advance = 0, left = 0, width = 0, bands = 0, vpos = 0;
  Picture rows;   // inked rows only, `width` columns each
  int above = 0;  // rows of `rows` above the baseline
};
struct TrRead {
  bool ok = false;
  int version_byte = 0, size_field = 0;
  std::string name;
  int byte_a = 0, column_bytes = 0, unused_a = 0, unused_b = 0, count_byte = 0, eof_byte = 0;
  std::map<int, TrReadGlyph> glyphs;
  bool bitmaps_fill_file = false;  // the bitmaps end exactly at the end of the file
};
TrRead tr_font_read(const std::string& host_path);

// Captures console output (text() and err()) and feeds keys.
using ConsoleCapture = testing_support::ConsoleCapture;

// Bytes of a file as text, for comparisons.
std::string bytes_of(const std::string& host_path);

// A scratch folder mapped as drive C: and made the current directory (see DriveCTest);
// the console is put back afterwards as well.
class ScratchDriveTest : public testing_support::DriveCTest {
 protected:
  void TearDown() override;
};

}  // namespace sf_test
