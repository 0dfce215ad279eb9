/*
 * Recognises a soft font and reads its typeface, point size and style from the start of the
 * descriptor. Each path goes through find_header_escape, which scans from the file's start and
 * leaves the stream at the first descriptor byte. The functions built on it then rewind, so a
 * caller can go on to read the font from the top.
 */
#include "softfont/header_glance.h"

#include <cctype>
#include <cstddef>

namespace softfont {

namespace {

// True with the file just after the 'W' of the soft-font header escape.
bool find_header(FILE* file) {
  long count = 0, data_at = 0;
  return find_header_escape(file, count, data_at);
}

// The first bytes of the font descriptor, up to the height extension at offset 41.
constexpr size_t kDescriptorPart = 42;

// The rewind also runs after a failure, when d may be partly filled and must not be used.
bool read_descriptor_part(FILE* file, uint8_t (&d)[kDescriptorPart]) {
  bool ok = find_header(file) && fread(d, 1, kDescriptorPart, file) == kDescriptorPart;
  fseek(file, 0, SEEK_SET);
  return ok;
}

void size_and_style_of(const uint8_t (&d)[kDescriptorPart], int16_t& point_size,
                       int16_t& style_letter) {
  int height = static_cast<int16_t>((d[18] << 8) | d[19]);
  int style = d[23];
  int weight = static_cast<int8_t>(d[24]);
  int height_extension = d[41];
  // Height is in quarter-dots at 300 dots an inch, so 72 / 1200 = 3 / 50: 200 gives 12 points. The
  // 0.5 makes the cast round.
  point_size =
      static_cast<int16_t>(height * 3.0 / 50 + height_extension * 3.0 / 12800 + 0.5);
  // A nonzero style is tested before light weight, so italic with weight -3 gives 'I', not 'L'.
  if (style != 0 && weight > 2)
    style_letter = 'X';
  else if (style != 0)
    style_letter = 'I';
  else if (weight > 2)
    style_letter = 'B';
  else if (weight < -1)
    style_letter = 'L';
  else
    style_letter = 'R';
}

}  // namespace

bool find_header_escape(FILE* file, long& count, long& data_at) {
  if (std::fseek(file, 0, SEEK_SET) != 0) return false;
  int c;
  while ((c = std::getc(file)) != EOF && c != 's') {
  }
  if (c == EOF) return false;
  c = std::getc(file);
  while (c != EOF && std::isspace(c)) c = std::getc(file);
  if (c == '+' || c == '-') c = std::getc(file);
  if (c == EOF || !std::isdigit(c)) return false;
  count = 0;
  while (c != EOF && std::isdigit(c)) {
    // Further digits are read but dropped, which keeps count from overflowing: "1234567" gives
    // 123456.
    if (count < 100000) count = count * 10 + (c - '0');
    c = std::getc(file);
  }
  if (c != 'W') return false;
  data_at = std::ftell(file);
  return data_at >= 0;
}

int is_soft_font(FILE* file) {
  bool found = find_header(file);
  fseek(file, 0, SEEK_SET);
  return found ? 1 : 0;
}

bool glance_at_header(FILE* file, HeaderGlance& glance) {
  uint8_t d[kDescriptorPart];
  if (!read_descriptor_part(file, d)) return false;
  glance.typeface = d[25];
  size_and_style_of(d, glance.point_size, glance.style_letter);
  return true;
}

bool read_size_and_style(FILE* file, int16_t& point_size, int16_t& style_letter) {
  HeaderGlance glance;
  if (!glance_at_header(file, glance)) return false;
  point_size = glance.point_size;
  style_letter = glance.style_letter;
  return true;
}

}  // namespace softfont
