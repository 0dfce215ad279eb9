// Translation-format fonts for the tool tests, built by the shared builder of test
// translation fonts, and the ink of their characters.
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/translation_font.h"

namespace translation_fixture {

// One character as drawn: rows of '#' (ink) and '.', `above` of them above the baseline,
// `left` columns from the reference point to the first column.
using Glyph = testing_support::TrGlyph;

// The file of a font of these characters for `version` (byte A 5, the two bytes after it
// zero, bit 7 of the version byte set where a character above 127 has a bitmap); the
// bitmaps follow the table in ascending code order.
inline std::string translation_font(int version, const std::string& name, std::vector<Glyph> glyphs) {
  testing_support::TrFont f;
  f.version = version;
  f.name = name;
  f.byte_a = 5;
  f.unused_a = f.unused_b = 0;
  f.high = std::any_of(glyphs.begin(), glyphs.end(), [](const Glyph& g) {
    return g.code >= 128 && !g.rows.empty() && !g.rows[0].empty();
  });
  f.glyphs = std::move(glyphs);
  return testing_support::tr_font_bytes(f);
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
