// Builds PCL soft-font byte streams for tests, written here byte by byte (independently
// of the module's writer), so readers can be tested on exactly the bytes a case needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pcl_test {

inline std::string be16(int v) {
  std::string s;
  s += static_cast<char>((v >> 8) & 0xFF);
  s += static_cast<char>(v & 0xFF);
  return s;
}

inline std::string esc(const std::string& rest) { return "\x1b" + rest; }

// A small soft font: the header escape, a 64-byte descriptor with the given height
// (quarter-dots), style, stroke weight, typeface and height extension, and one character.
inline std::string tiny_soft_font(int height, int style, int weight, int typeface, int height_ext = 0) {
  std::string d(64, '\0');
  d[1] = 64;  // descriptor size 64, big-endian
  d[18] = static_cast<char>((height >> 8) & 0xFF);
  d[19] = static_cast<char>(height & 0xFF);
  d[23] = static_cast<char>(style);
  d[24] = static_cast<char>(weight);
  d[25] = static_cast<char>(typeface);
  d[41] = static_cast<char>(height_ext);
  std::string glyph(16, '\0');
  glyph[0] = 4;
  glyph[2] = 14;
  glyph[3] = 1;
  glyph[11] = 1;  // width 1
  glyph[13] = 1;  // height 1
  glyph[15] = 8;  // advance
  return "\x1b)s64W" + d + "\x1b*c65E\x1b(s17W" + glyph + "\x80";
}

// The fields of a 64-byte font descriptor that the tests vary.
struct Descriptor {
  int descriptor_size = 64;
  int font_type = 2;
  int baseline = 40;
  int cell_width = 50;
  int cell_height = 52;
  int orientation = 0;
  int spacing = 1;
  int symbol_set = 277;
  int pitch = 120;
  int height = 200;
  int x_height = 80;
  int width_type = 0;
  int style = 0;
  int stroke_weight = 0;
  int typeface = 5;
  int serif_style = 0;
  int underline_distance = -5;
  int underline_height = 3;
  int pitch_extended = 0;
  int height_extended = 0;
  std::string font_name = "TESTFONT";
};

inline std::string descriptor_bytes(const Descriptor& d) {
  std::string s;
  s += be16(d.descriptor_size);
  s += '\0';
  s += static_cast<char>(d.font_type);
  s += be16(0);
  s += be16(d.baseline);
  s += be16(d.cell_width);
  s += be16(d.cell_height);
  s += static_cast<char>(d.orientation);
  s += static_cast<char>(d.spacing);
  s += be16(d.symbol_set);
  s += be16(d.pitch);
  s += be16(d.height);
  s += be16(d.x_height);
  s += static_cast<char>(d.width_type);
  s += static_cast<char>(d.style);
  s += static_cast<char>(d.stroke_weight);
  s += static_cast<char>(d.typeface);
  s += '\0';
  s += static_cast<char>(d.serif_style);
  s += be16(0);
  s += static_cast<char>(d.underline_distance);
  s += static_cast<char>(d.underline_height);
  s += be16(0);  // text height
  s += be16(0);  // text width
  s += be16(0);
  s += be16(0);
  s += static_cast<char>(d.pitch_extended);
  s += static_cast<char>(d.height_extended);
  s += be16(0);
  s += be16(0);
  s += be16(0);
  std::string name = d.font_name;
  name.resize(16, ' ');
  s += name;
  return s;
}

// ESC ) s <count> W and the bytes; count defaults to the bytes' length.
inline std::string font_header(const std::string& bytes, int count = -1) {
  if (count < 0) count = static_cast<int>(bytes.size());
  return esc(")s" + std::to_string(count) + "W") + bytes;
}

struct Glyph {
  int code = 65;
  int left = 1;
  int top = 20;
  int width = 10;
  int height = 20;
  int delta_x = 48;  // quarter-dots
  std::vector<uint8_t> bitmap;  // rows of (width + 7) / 8 bytes; empty: a pattern is made
  int orientation = 0;          // the character descriptor's orientation byte
};

// A character with the given code, place, size and advance (quarter-dots).
inline Glyph glyph(int code, int left, int top, int width, int height, int delta_x) {
  Glyph g;
  g.code = code;
  g.left = left;
  g.top = top;
  g.width = width;
  g.height = height;
  g.delta_x = delta_x;
  return g;
}

inline size_t raster_bytes(const Glyph& g) {
  return static_cast<size_t>((g.width + 7) / 8) * static_cast<size_t>(g.height);
}

// A bitmap whose bytes differ from row to row and code to code.
inline std::vector<uint8_t> pattern_bitmap(const Glyph& g) {
  std::vector<uint8_t> b(raster_bytes(g));
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>((i * 37 + g.code * 11 + i / 7) & 0xFF);
  return b;
}

inline std::string char_descriptor_bytes(const Glyph& g, int continuation = 0) {
  std::string s;
  s += '\x04';
  s += static_cast<char>(continuation);
  s += '\x0e';
  s += '\x01';
  s += static_cast<char>(g.orientation);
  s += '\0';
  s += be16(g.left);
  s += be16(g.top);
  s += be16(g.width);
  s += be16(g.height);
  s += be16(g.delta_x);
  return s;
}

// The code escape and the character's blocks: a first block of at most 32767 bytes,
// then continuation blocks (format 4, continuation 1) of at most 32767 bytes each.
inline std::string character(const Glyph& g) {
  std::vector<uint8_t> bitmap = g.bitmap.empty() ? pattern_bitmap(g) : g.bitmap;
  std::string data(bitmap.begin(), bitmap.end());
  std::string s = esc("*c" + std::to_string(g.code) + "E");
  size_t first = std::min<size_t>(data.size(), 32751);
  s += esc("(s" + std::to_string(16 + first) + "W") + char_descriptor_bytes(g) + data.substr(0, first);
  for (size_t at = first; at < data.size();) {
    size_t n = std::min<size_t>(data.size() - at, 32765);
    s += esc("(s" + std::to_string(2 + n) + "W") + "\x04\x01" + data.substr(at, n);
    at += n;
  }
  return s;
}

// A whole font: the default descriptor with a notice, then the glyphs in order.
inline std::string font(const std::vector<Glyph>& glyphs, const Descriptor& d = {},
                        const std::string& notice = "Test notice") {
  std::string s = font_header(descriptor_bytes(d) + notice);
  for (const Glyph& g : glyphs) s += character(g);
  return s;
}

}  // namespace pcl_test
