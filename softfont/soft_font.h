// HP LaserJet PCL bitmap soft fonts: the font descriptor with its character index, the
// character descriptor, and the reader and writer of the escape stream. Both programs use
// it; the few places where the installer and the converter differ take a SoftFontRules.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

// Which program's rules apply where the two differ: the index of a repeated character
// code, splitting big characters into continuation blocks on output.
enum class SoftFontRules { installer, converter };

// Largest PCL data block, and the bitmap bytes that fit in a character's first block.
constexpr int32_t kMaxBlock = 32767;
constexpr int32_t kMaxFirstRaster = kMaxBlock - 16;

// The 64-byte PCL font descriptor (fields in file order, native byte order in memory),
// the header bytes beyond it, and the position of each character's descriptor.
struct SoftFontHeader {
  uint16_t descriptor_size = 0;  // as stored in the file; 64 after a successful read
  uint8_t header_format = 0;
  uint8_t font_type = 0;         // 0 = 7-bit, 1 = 8-bit (192 codes), 2 = all 256 codes
  uint16_t reserved_4 = 0;
  uint16_t baseline = 0;         // dots from the cell top to the baseline
  uint16_t cell_width = 0;       // dots
  uint16_t cell_height = 0;      // dots
  uint8_t orientation = 0;       // 0 = portrait, 1 = landscape
  uint8_t spacing = 0;           // 0 = fixed pitch, 1 = proportional
  uint16_t symbol_set = 0;       // number * 32 + (letter - 64)
  int16_t pitch = 0;             // quarter-dots
  int16_t height = 0;            // quarter-dots
  uint16_t x_height = 0;         // quarter-dots
  int8_t width_type = 0;
  uint8_t style = 0;             // 0 = upright, 1 = italic
  int8_t stroke_weight = 0;      // -7 .. +7
  uint8_t typeface = 0;
  uint8_t reserved_26 = 0;
  uint8_t serif_style = 0;
  uint16_t reserved_28 = 0;
  int8_t underline_distance = 0;  // dots
  uint8_t underline_height = 0;   // dots
  uint16_t text_height = 0;       // quarter-dots
  uint16_t text_width = 0;        // quarter-dots
  uint16_t reserved_36 = 0;
  uint16_t reserved_38 = 0;
  uint8_t pitch_extended = 0;
  uint8_t height_extended = 0;
  uint16_t reserved_42 = 0;
  uint16_t reserved_44 = 0;
  uint16_t reserved_46 = 0;
  std::array<uint8_t, 16> font_name{};  // as stored, not terminated

  // Descriptor bytes beyond the 64th; the vector always holds one byte more than the
  // count, zero-filled, so a count of 0 still has a buffer.
  std::vector<uint8_t> extra_descriptor;
  uint16_t extra_descriptor_len = 0;
  // Header bytes after the descriptor (the notice text of many fonts), same convention.
  uint16_t trailing_data_len = 0;
  std::vector<uint8_t> trailing_data;

  // File position of each code's character descriptor (the byte after the W of its
  // block); 0 when the font does not define the code.
  std::array<int32_t, 256> char_pos{};
  // Length of the file the header was read from: bounds every descriptor and bitmap.
  long file_length = 0;
};

// The 16-byte PCL character descriptor, in file order.
struct CharDescriptor {
  uint8_t format = 0;           // 4 for LaserJet fonts
  uint8_t continuation = 0;     // 0 in a first block, 1 in a continuation block
  uint8_t descriptor_size = 0;  // 14 in well-formed files
  uint8_t char_class = 0;       // 1 = bitmap
  uint8_t orientation = 0;
  uint8_t reserved = 0;
  int16_t left_offset = 0;      // dots from the reference point to the bitmap's left edge
  int16_t top_offset = 0;       // dots from the baseline up to the bitmap's top row
  uint16_t char_width = 0;      // dots
  uint16_t char_height = 0;     // rows
  int16_t delta_x = 0;          // advance, quarter-dots
};

// Output state of one soft-font writer: the program's rules and, for the converter, the
// bitmap bytes the current character still owes to continuation blocks.
struct SoftFontWriter {
  SoftFontRules rules = SoftFontRules::installer;
  int32_t pending_raster = 0;  // converter: bitmap bytes still owed after this block
  int32_t block_raster = 0;    // bitmap bytes the block just started carries
};

// Bytes of a character's bitmap: ((char_width + 7) / 8) * char_height.
uint32_t raster_size(const CharDescriptor& cd);

// The next two bytes as one value, first byte high; a byte past the end reads as 0.
uint16_t read_be16(FILE* in);

// Reads the font header and indexes the characters of the soft font open in `in`
// (binary). Returns the number of characters indexed, or 0 when the file is rejected
// (message written: "Not a proper Soft font file" to the error stream, "Can't get
// widths" / "Ftell = %lx" or "Memory allocation error for Font header" to the console).
// The caller closes the stream in every case. Codes outside 0-255 are skipped unindexed;
// continuation blocks right after a character are stepped over. A repeated code: the
// installer indexes the later block and counts both, the converter keeps the first of
// consecutive blocks with one code and counts it once.
int read_soft_font_header(FILE* in, SoftFontHeader& header, SoftFontRules rules);

// Loads the descriptor of `code` (0-255) and leaves `in` at its first bitmap byte.
// Returns raster_size, or 0 (descriptor zeroed) when the code is not defined, its
// position cannot be reached, or its bitmap would run past the end of the file. A
// defined character with an empty bitmap also gives 0 with its descriptor filled in.
uint32_t read_char_descriptor(FILE* in, int code, const SoftFontHeader& header,
                              CharDescriptor& cd);

// True when `code` is indexed but its descriptor or bitmap runs past the end of the
// file (read_char_descriptor gives 0 for it): the soft font is damaged. Moves `in`.
bool char_cut_short(FILE* in, int code, const SoftFontHeader& header);

// Steps over the header of the continuation block that starts at the next 's' and its
// two prefix bytes (4, 1). Returns the bitmap bytes the block carries, or 0 when there
// is no such block.
int32_t read_continuation_header(FILE* in);

// Writes the font header escape and descriptor (64 bytes, then the extra descriptor and
// the trailing data); sets descriptor_size to 64.
void write_soft_font_header(FILE* out, SoftFontHeader& header);

// Writes the code escape, the block escape and the 16 descriptor bytes of a character;
// the caller then writes the block's bitmap bytes (block count - 16). Converter rules:
// returns 1 when a continuation block must follow (first block carries 32751 bytes),
// else 0. Installer rules: returns 0, or -1 without writing anything when the bitmap is
// bigger than one block holds.
int write_char_descriptor(FILE* out, SoftFontWriter& writer, int code, CharDescriptor& cd);

// Converter: writes the next continuation block's header and prefix; the caller then
// writes up to 32765 bitmap bytes (block count - 2). Returns 1 when a further
// continuation block must follow, else 0.
int write_continuation_header(FILE* out, SoftFontWriter& writer, CharDescriptor& cd);
