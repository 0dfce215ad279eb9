// Translation-format screen fonts, the product line's own bitmap font files (*.FON
// beginning with "Translation"): the header and character table, reading a font, and the
// four operations that move a character between the file and a GlyphGrid.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "screenfont/file_handle.h"
#include "screenfont/glyph_grid.h"

// The text that starts every translation-format file, blank-filled to 30 bytes.
constexpr int kTranslationTextSize = 30;
constexpr const char* kTranslationText = "Translation";

// One character of the table. On file 9 bytes: code, advance, left, width, bands, vpos.
struct TranslationEntry {
  int16_t advance = 0;  // advance width in columns
  int16_t left = 0;     // columns from the reference point to the first bitmap column
  uint16_t width = 0;   // bitmap columns (0 = no bitmap)
  uint8_t bands = 0;    // bands of 8 x column_bytes rows
  uint8_t vpos = 0;     // vertical position of the bottom band, biased by 128
  uint32_t offset = 0;  // file position of the bitmap (not stored on file)
  bool present = false; // written to the table: listed with an advance or a bitmap
};

// The 256 entries, indexed by code; all zero for codes the file does not list.
using TranslationCharTable = std::array<TranslationEntry, 256>;

// An open translation-format font.
struct TranslationFont {
  FileHandle file;
  int version = 0;          // bits 0-6 of the version byte
  int last_code = 127;      // 255 when bit 7 of the version byte is set
  std::string name;         // the name text, without its zero byte
  uint8_t byte_a = 0;       // kept as read
  uint8_t column_bytes = 1; // bytes per column in one band
  TranslationCharTable table;
  long file_length = 0;
  std::vector<uint8_t> scratch;  // one plane of a band while unpacking
};

// Bytes per column and band that a version writes: 3 for versions 1 and 2, else 1.
int translation_column_bytes(int version);

// True when the first 30 bytes of `head` are "Translation" padded with blanks.
bool is_translation_text(const uint8_t* head, size_t length);

// 1 when the open file starts with that text (is_translation_text); else 0. The file is
// left at its start.
int is_translation_font(FILE* file);

// Reads the header and table of the font at `path` (a DOS path). Returns the version
// (0-127), or -1 after "Error:  Unable to open input file '%s'" (console, no line end)
// when it cannot be opened, or "Error:  Bad translation font file '%s'.\n" when the
// header or table is damaged (cut short, no name end, zero bytes per column, a bitmap
// past the end of the file).
int open_translation_font(const std::string& path, TranslationFont& font);

// Unpacks character `code` into the grid, laid out for scale factors x and y (1 and 1
// to read it as it is). 1 when unpacked; 0 when the code is absent, or when it does not
// fit the work area: then the message of grid_prepare is shown and the entry becomes a
// blank that keeps its advance (width and bands 0).
int load_translation_glyph(TranslationFont& font, int code, int version, GlyphGrid& grid,
                           double x, double y);

// What the largest character of the font needs of the work area for factors x and y.
size_t translation_work_area(const TranslationFont& font, double x, double y);

// Writes the grid's character as the bitmap of `code` for output `version` and sets its
// table entry (width, left, advance, bands, vpos).
void write_translation_glyph(FILE* out, int code, int version, const GlyphGrid& grid,
                             TranslationCharTable& table);

// Copies the bitmap bytes of `code` unchanged from the input font to `out`.
void copy_translation_glyph(TranslationFont& font, int code, FILE* out);

// Writes the header and the table: the text, the version byte (bit 7 when a code of 128
// or more carries a bitmap, or when all 256 codes are listed), the bitmap size, the name,
// byte A, `column_bytes`, two zero bytes, the entry count modulo 256, 0x1A, nine zero
// bytes, then the present entries in code order.
void write_translation_header(FILE* out, int version, int column_bytes,
                              const std::string& name, uint8_t byte_a,
                              const TranslationCharTable& table);
