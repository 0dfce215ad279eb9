// A first look at a soft font without reading it whole: whether a file starts as a
// soft-font header does, and the typeface, point size and style its font descriptor
// gives.
#pragma once

#include <cstdint>
#include <cstdio>

namespace softfont {

// What the start of a font descriptor tells.
struct HeaderGlance {
  int typeface = -1;          // the typeface code
  int16_t point_size = 0;     // height and height extension in points, rounded
  int16_t style_letter = 'R'; // X italic bold, I italic, B bold, L light, R otherwise
};

// The byte count of the soft-font header escape (found as the reader finds it: after
// bytes up to the first 's', a number and 'W') and the position of the first descriptor
// byte; false when the file has none. The file is left just after the 'W'.
bool find_header_escape(FILE* file, long& count, long& data_at);

// 1 when the open file starts (after bytes up to the first 's') with a number and 'W',
// as a soft-font header does; 0 otherwise. The file is left at its start.
int is_soft_font(FILE* file);

// The typeface, point size and style of the open file's font descriptor; false when the
// header is not found or is cut short. The file is left at its start.
bool glance_at_header(FILE* file, HeaderGlance& glance);

// Point size and style letter from the soft-font header of the open file; false when
// the header is not found or is cut short.
bool read_size_and_style(FILE* file, int16_t& point_size, int16_t& style_letter);

}  // namespace softfont
