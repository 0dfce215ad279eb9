/*
 * Builds soft fonts in memory for the metrics tests and picks values out of byte strings. A
 * TestFont goes into build_soft_font, which gives the header followed by one record per character
 * in list order; ascii_font supplies a ready-made TestFont.
 */
#include "metrics_fixtures.h"

#include <gtest/gtest.h>

#include "dos/console.h"
#include "dos/drives.h"
#include "tests/softfont/pcl_builder.h"

namespace metrics_test {

std::string build_soft_font(const TestFont& f) {
  pcl_test::Descriptor d;
  d.font_type = f.font_type;
  d.baseline = f.baseline;
  d.cell_width = f.cell_width;
  d.cell_height = f.cell_height;
  d.orientation = f.orientation;
  d.spacing = f.spacing;
  d.symbol_set = f.symbol_set;
  d.pitch = f.pitch;
  d.height = f.height;
  d.x_height = f.x_height;
  d.style = f.style;
  d.stroke_weight = f.stroke_weight;
  d.typeface = f.typeface;
  d.underline_distance = 0;
  d.underline_height = 0;
  d.pitch_extended = f.pitch_extended;
  d.height_extended = f.height_extended;
  d.font_name = "TEST FONT";
  std::string out = pcl_test::font_header(pcl_test::descriptor_bytes(d));
  for (const TestChar& c : f.chars) {
    pcl_test::Glyph g = pcl_test::glyph(c.code, c.left_offset, c.top_offset, c.char_width, c.char_height, c.delta_x);
    g.orientation = f.orientation;
    // Orientation is set before raster_bytes gets the glyph; every bitmap byte then holds the same
    // fill.
    g.bitmap.assign(pcl_test::raster_bytes(g), c.fill);
    out += pcl_test::character(g);
  }
  return out;
}

TestFont ascii_font(int16_t advance) {
  TestFont f;
  // Codes 33 to 126 make 94 characters; the space, 32, is left out.
  for (int code = 33; code <= 126; ++code) {
    TestChar c;
    c.code = code;
    c.left_offset = 1;
    c.top_offset = 30;
    c.char_width = 10;
    c.char_height = 30;
    c.delta_x = advance;
    f.chars.push_back(c);
  }
  return f;
}

std::string dos_name(const std::string& host_path) { return dos::to_dos(host_path); }

// The same 16 bits read as signed: 65534 becomes -2.
int16_t sle16(const std::string& b, size_t at) { return static_cast<int16_t>(le16(b, at)); }

// False means the offset is outside the data or no zero byte follows. An empty string gives true,
// so the text alone cannot tell the two apart.
bool c_string_at(const std::string& b, size_t at, std::string& text) {
  text.clear();
  if (at >= b.size()) return false;
  const size_t end = b.find('\0', at);
  if (end == std::string::npos) return false;
  text = b.substr(at, end - at);
  return true;
}

}  // namespace metrics_test
