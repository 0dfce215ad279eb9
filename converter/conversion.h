// One KORMAT run: the options of the command line, the soft font being read and the
// measures both output files are computed from.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "softfont/soft_font.h"

namespace kormat {

struct ConverterOptions {
  std::string input_path;     // soft font
  std::string output_path;    // font program, extension .psb
  std::string metrics_path;   // AFM file, extension .afm
  std::string kern_path;      // kerning file beside the input, extension .krn
  std::string ps_font_name;   // name the font is defined under; "" until set
  int sample_point_size = 0;  // 0 = no sample page, > 0 = its size, < 0 = ask
  bool write_metrics = false; // -A
  bool split_rows = false;    // -U: one line of hexadecimal data per bitmap row
  bool quiet = false;         // -Z: no banner, no "Creating file" line
};

// Box of all glyphs, dots from the character origin on the baseline. It starts as the
// origin itself, the box of the font program's empty glyphs (space, placeholders,
// .notdef).
struct FontExtent {
  int min_left = 0;
  int max_right = 0;
  int max_top = 0;
  int min_bottom = 0;
  int glyph_count = 0;
};

// code_marks values after the first pass.
constexpr uint8_t kMarkInFont = 1;
constexpr uint8_t kMarkPlaceholder = 2;

struct Conversion {
  ConverterOptions options;
  SoftFontHeader header;
  CharDescriptor cd;
  std::array<uint8_t, 256> code_marks{};
  std::array<CharDescriptor, 256> glyphs{};  // each code's descriptor, from the first pass
  // For each code, the last code in the font with its glyph name (whose entry the font
  // program keeps), -1 for none; set by note_shown_codes after the first pass.
  std::array<int16_t, 256> shown_code{};
  FontExtent extent;
  double unit_scale = 100.0;  // dots per 1/1000 em
  FILE* in = nullptr;         // the soft font, binary
  FILE* ps = nullptr;         // the font program, DOS text
  FILE* afm = nullptr;        // the metrics file when write_metrics, DOS text
};

// True when a code is in the font: a bitmap, or an empty character that advances.
inline bool in_font(uint32_t size, const CharDescriptor& cd) {
  return size != 0 || cd.delta_x != 0;
}

// Sets unit_scale: height / 4000, or 100 for a height of 0.
void compute_scales(Conversion& run);

}  // namespace kormat
