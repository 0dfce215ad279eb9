#include "metrics_fixtures.h"

#include <gtest/gtest.h>

#include "dos/console.h"
#include "dos/drives.h"

namespace metrics_test {

namespace {
void be16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v & 0xFF));
}
}  // namespace

std::string build_soft_font(const TestFont& f) {
  std::string d;
  be16(d, 64);
  d.push_back(0);  // header format
  d.push_back(static_cast<char>(f.font_type));
  be16(d, 0);
  be16(d, f.baseline);
  be16(d, f.cell_width);
  be16(d, f.cell_height);
  d.push_back(static_cast<char>(f.orientation));
  d.push_back(static_cast<char>(f.spacing));
  be16(d, f.symbol_set);
  be16(d, static_cast<uint16_t>(f.pitch));
  be16(d, static_cast<uint16_t>(f.height));
  be16(d, f.x_height);
  d.push_back(0);  // width type
  d.push_back(static_cast<char>(f.style));
  d.push_back(static_cast<char>(f.stroke_weight));
  d.push_back(static_cast<char>(f.typeface));
  d.append(14, '\0');  // offsets 26-39
  d.push_back(static_cast<char>(f.pitch_extended));
  d.push_back(static_cast<char>(f.height_extended));
  d.append(6, '\0');  // offsets 42-47
  d.append("TEST FONT       ", 16);
  EXPECT_EQ(d.size(), 64u);

  std::string out = "\x1b)s64W" + d;
  for (const TestChar& c : f.chars) {
    const size_t raster = static_cast<size_t>((c.char_width + 7) / 8) * c.char_height;
    out += "\x1b*c" + std::to_string(c.code) + "E";
    out += "\x1b(s" + std::to_string(raster + 16) + "W";
    out.push_back(4);  // format
    out.push_back(0);  // continuation
    out.push_back(14);
    out.push_back(1);  // bitmap
    out.push_back(static_cast<char>(f.orientation));
    out.push_back(0);
    be16(out, static_cast<uint16_t>(c.left_offset));
    be16(out, static_cast<uint16_t>(c.top_offset));
    be16(out, c.char_width);
    be16(out, c.char_height);
    be16(out, static_cast<uint16_t>(c.delta_x));
    out.append(raster, static_cast<char>(c.fill));
  }
  return out;
}

TestFont ascii_font(int16_t advance) {
  TestFont f;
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

int16_t sle16(const std::string& b, size_t at) { return static_cast<int16_t>(le16(b, at)); }

bool c_string_at(const std::string& b, size_t at, std::string& text) {
  text.clear();
  if (at >= b.size()) return false;
  const size_t end = b.find('\0', at);
  if (end == std::string::npos) return false;
  text = b.substr(at, end - at);
  return true;
}

}  // namespace metrics_test
