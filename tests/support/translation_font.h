// Translation-format fonts built byte by byte for tests, independently of the modules
// that read and write them: characters drawn as rows of '#' (ink) and '.', banded into one
// or three bytes a column as each version stores them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace testing_support {

// A character to build: advance, left, and its picture with the baseline `above` rows
// from the top of the picture (rows above the baseline); no rows: no bitmap (a space).
struct TrGlyph {
  int code = 65;
  int advance = 0;
  int left = 0;
  int above = 0;
  std::vector<std::string> rows;
};

struct TrFont {
  int version = 0;
  std::string name = "Fixture";
  int byte_a = 7;
  int unused_a = 0x55, unused_b = 0xAA;  // the two bytes after column_bytes
  std::vector<TrGlyph> glyphs;
  bool high = false;  // set bit 7 of the version byte
};

// The translation-format bytes: the characters listed in ascending code order, their
// bitmaps banded so that the baseline sits k + 1 rows above a band boundary.
inline std::string tr_font_bytes(const TrFont& f) {
  const auto le16 = [](std::string& to, int v) {
    to.push_back(static_cast<char>(v & 0xFF));
    to.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  const int c = (f.version == 1 || f.version == 2) ? 3 : 1;
  const int k = f.version == 3 ? 15 : 7;
  const int band_rows = 8 * c;
  struct Coded {
    int code, advance, left, width, bands, vpos;
    std::string bitmap;
  };
  std::vector<Coded> coded;
  for (const TrGlyph& g : f.glyphs) {
    Coded e{g.code, g.advance, g.left, 0, 0, 128, ""};
    size_t w = 0;
    for (const std::string& r : g.rows) w = std::max(w, r.size());
    e.width = static_cast<int>(w);
    const int h = static_cast<int>(g.rows.size());
    if (w > 0 && h > 0) {
      // Start the picture s rows into the band structure so that the baseline lies
      // k + 1 rows above a band boundary.
      int s = 0;
      while ((s + g.above + k + 1) % band_rows != 0) ++s;
      e.bands = (s + h + band_rows - 1) / band_rows;
      const int t0 = s + g.above;
      e.vpos = (t0 + k + 1) / band_rows - e.bands + 128;
      for (int band = e.bands - 1; band >= 0; --band) {
        for (int plane = c - 1; plane >= 0; --plane) {
          for (size_t x = 0; x < w; ++x) {
            int byte = 0;
            for (int i = 0; i < 8; ++i) {
              const int row = band * band_rows + plane + i * c - s;
              if (row >= 0 && row < h && x < g.rows[static_cast<size_t>(row)].size() &&
                  g.rows[static_cast<size_t>(row)][x] == '#')
                byte |= 0x80 >> i;
            }
            e.bitmap.push_back(static_cast<char>(byte));
          }
        }
      }
    }
    coded.push_back(e);
  }
  std::sort(coded.begin(), coded.end(), [](const Coded& a, const Coded& b) { return a.code < b.code; });
  std::string out = "Translation";
  out.resize(30, ' ');
  out.push_back(static_cast<char>(f.version | (f.high ? 0x80 : 0)));
  size_t bitmap_size = 0;
  for (const Coded& e : coded) bitmap_size += e.bitmap.size();
  le16(out, static_cast<int>(std::min<size_t>(bitmap_size, 0xFFFF)));
  out += f.name;
  out.push_back('\0');
  out.push_back(static_cast<char>(f.byte_a));
  out.push_back(static_cast<char>(c));
  out.push_back(static_cast<char>(f.unused_a));
  out.push_back(static_cast<char>(f.unused_b));
  out.push_back(static_cast<char>(coded.size() & 0xFF));
  out.push_back(0x1A);
  out.append(9, '\0');
  for (const Coded& e : coded) {
    out.push_back(static_cast<char>(e.code));
    le16(out, e.advance);
    le16(out, e.left);
    le16(out, e.width);
    out.push_back(static_cast<char>(e.bands));
    out.push_back(static_cast<char>(e.vpos));
  }
  for (const Coded& e : coded) out += e.bitmap;
  return out;
}

}  // namespace testing_support
