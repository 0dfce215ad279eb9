// Translation-format fonts built byte by byte for tests, independently of the screen-font
// module: characters drawn as rows of '#', packed into bands of one or three bytes per
// column as each version stores them.
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace translation_fixture {

// One character as drawn: rows of '#' (ink) and '.', `above` of them above the baseline,
// `left` columns from the reference point to the first column.
struct Glyph {
  int code;
  int advance;
  int left;
  int above;
  std::vector<std::string> rows;  // empty: no bitmap (a space)
};

inline std::string le16(int v) {
  std::string s;
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
  return s;
}

inline int floor_mod(int a, int m) { return ((a % m) + m) % m; }

// The file of a font of these characters for `version`; the bitmaps follow the table in
// ascending code order.
inline std::string translation_font(int version, const std::string& name, std::vector<Glyph> glyphs) {
  std::sort(glyphs.begin(), glyphs.end(),
            [](const Glyph& a, const Glyph& b) { return a.code < b.code; });
  const int c = (version == 1 || version == 2) ? 3 : 1;
  const int u = 8 * c;
  const int k = version == 3 ? 15 : 7;
  std::string table, bitmaps;
  bool high = false;
  int size = 0;
  for (const Glyph& g : glyphs) {
    const int h = static_cast<int>(g.rows.size());
    const int w = h ? static_cast<int>(g.rows[0].size()) : 0;
    int bands = 0, vpos = 128;
    if (w > 0) {
      // The picture starts `s` rows into the band structure, so that the baseline falls
      // where the vertical position can name it.
      const int s = floor_mod(-(g.above + k + 1), u);
      bands = (s + h + u - 1) / u;
      const int t0 = s + g.above;
      vpos = (t0 + k + 1) / u - bands + 128;
      for (int stored = 0; stored < bands; ++stored) {
        const int band_from_top = bands - 1 - stored;
        for (int plane = c - 1; plane >= 0; --plane) {
          for (int j = 0; j < w; ++j) {
            int byte = 0;
            for (int i = 0; i < 8; ++i) {
              const int row = u * band_from_top + plane + i * c - s;
              if (row >= 0 && row < h && g.rows[row][j] == '#') byte |= 0x80 >> i;
            }
            bitmaps += static_cast<char>(byte);
          }
        }
      }
      size += w * bands * c;
      if (g.code >= 128) high = true;
    }
    table += static_cast<char>(g.code);
    table += le16(g.advance) + le16(g.left) + le16(w);
    table += static_cast<char>(bands);
    table += static_cast<char>(vpos);
  }
  std::string f = "Translation" + std::string(19, ' ');
  f += static_cast<char>(version | (high ? 0x80 : 0));
  f += le16(size);
  f += name + '\0';
  f += '\x05';  // byte A
  f += static_cast<char>(c);
  f += std::string(2, '\0');
  f += static_cast<char>(glyphs.size() & 0xFF);
  f += '\x1A';
  f += std::string(9, '\0');
  return f + table + bitmaps;
}

// Ink as (x, y) from the reference point, y counted up from the baseline (1 = the row
// just above it).
using Ink = std::set<std::pair<int, int>>;

inline Ink ink_of(const Glyph& g) {
  Ink ink;
  for (int i = 0; i < static_cast<int>(g.rows.size()); ++i)
    for (int j = 0; j < static_cast<int>(g.rows[i].size()); ++j)
      if (g.rows[i][j] == '#') ink.insert({g.left + j, g.above - i});
  return ink;
}

}  // namespace translation_fixture
