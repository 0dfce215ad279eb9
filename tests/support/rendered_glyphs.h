// Comparing what Ghostscript draws with a soft font's bitmaps: the glyphs of a soft font
// as the soft-font reader gives them, the pages of a raw PBM stream, and the pixels a
// glyph should cover on a page.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "softfont/soft_font.h"

namespace testing_support {

struct SoftGlyph {
  int code = 0;
  CharDescriptor cd;
  std::string bitmap;
};

// The glyphs of a soft font as the soft-font reader gives them, continuation blocks
// joined.
inline std::vector<SoftGlyph> glyphs_of(const std::string& host_path, SoftFontHeader& header) {
  std::vector<SoftGlyph> glyphs;
  FILE* in = std::fopen(host_path.c_str(), "rb");
  if (!in) return glyphs;
  if (read_soft_font_header(in, header, SoftFontRules::converter) > 0) {
    for (int code = 0; code < 256; ++code) {
      SoftGlyph g;
      g.code = code;
      uint32_t size = read_char_descriptor(in, code, header, g.cd);
      if (size == 0 && g.cd.delta_x == 0) continue;
      g.bitmap.resize(size);
      size_t got = std::fread(&g.bitmap[0], 1, std::min<uint32_t>(size, kMaxFirstRaster), in);
      while (got < size) {
        int32_t n = read_continuation_header(in);
        if (n <= 0) break;
        got += std::fread(&g.bitmap[got], 1, std::min<size_t>(n, size - got), in);
      }
      glyphs.push_back(g);
    }
  }
  std::fclose(in);
  return glyphs;
}

struct Page {
  int width = 0, height = 0;
  std::vector<uint8_t> bits;  // rows of (width + 7) / 8 bytes, top row first
  bool black(int x, int y) const {
    return (bits[static_cast<size_t>(y) * ((width + 7) / 8) + x / 8] >> (7 - x % 8)) & 1;
  }
};

// The pages of a raw PBM stream (several images one after another).
inline std::vector<Page> parse_pbm(const std::string& data) {
  std::vector<Page> pages;
  size_t at = 0;
  auto skip_space = [&] {
    for (;;) {
      while (at < data.size() && isspace(static_cast<unsigned char>(data[at]))) ++at;
      if (at < data.size() && data[at] == '#') {
        while (at < data.size() && data[at] != '\n') ++at;
      } else {
        return;
      }
    }
  };
  auto number = [&] {
    skip_space();
    int v = 0;
    while (at < data.size() && isdigit(static_cast<unsigned char>(data[at]))) v = v * 10 + (data[at++] - '0');
    return v;
  };
  while (at + 2 <= data.size() && data.compare(at, 2, "P4") == 0) {
    at += 2;
    Page p;
    p.width = number();
    p.height = number();
    ++at;  // the single white space before the raster
    size_t n = static_cast<size_t>((p.width + 7) / 8) * p.height;
    if (at + n > data.size()) break;
    p.bits.assign(data.begin() + at, data.begin() + at + n);
    at += n;
    pages.push_back(p);
  }
  return pages;
}

// Pixels of `page` that differ from the glyph's bitmap drawn with its reference point at
// pixel (ox, oy) counted from the bottom left, each bitmap dot `zoom` x `zoom` pixels.
// `black` counts the page's black pixels.
inline int glyph_mismatch(const Page& page, const SoftGlyph& g, int ox, int oy, int zoom,
                          long& black) {
  std::vector<uint8_t> expected(static_cast<size_t>(page.width) * page.height, 0);
  const int row_bytes = (g.cd.char_width + 7) / 8;
  for (int j = 0; j < g.cd.char_height; ++j) {
    for (int c = 0; c < g.cd.char_width; ++c) {
      const bool bit = (static_cast<uint8_t>(g.bitmap[static_cast<size_t>(j) * row_bytes + c / 8]) >> (7 - c % 8)) & 1;
      if (!bit) continue;
      for (int dx = 0; dx < zoom; ++dx) {
        for (int dy = 0; dy < zoom; ++dy) {
          const int x = (ox + g.cd.left_offset + c) * zoom + dx;
          const int y = page.height - 1 - ((oy + g.cd.top_offset - 1 - j) * zoom + dy);
          if (x >= 0 && x < page.width && y >= 0 && y < page.height)
            expected[static_cast<size_t>(y) * page.width + x] = 1;
        }
      }
    }
  }
  int mismatch = 0;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      const bool b = page.black(x, y);
      black += b;
      mismatch += b != (expected[static_cast<size_t>(y) * page.width + x] != 0);
    }
  }
  return mismatch;
}

}  // namespace testing_support
