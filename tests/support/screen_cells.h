// The text screen as the screen tests read it: characters and colours of cells, the
// whole screen as bytes, and a pattern to fill it with so that stray writes show.
#pragma once

#include <cstdint>
#include <string>

#include "dos/screen.h"

namespace testing_support {

// Characters of cells (row, from..to), inclusive, as code page 437 bytes.
inline std::string cells_text(int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(dos::screen_cell(row, c).ch);
  return s;
}

inline uint8_t ch_at(int row, int column) { return dos::screen_cell(row, column).ch; }
inline uint8_t attr_at(int row, int column) { return dos::screen_cell(row, column).attr; }

// The whole screen as bytes (character, colour), to compare before and after a dialogue.
inline std::string screen_bytes() {
  std::string s;
  for (int r = 0; r < dos::kScreenRows; ++r)
    for (int c = 0; c < dos::kScreenColumns; ++c) {
      s += static_cast<char>(ch_at(r, c));
      s += static_cast<char>(attr_at(r, c));
    }
  return s;
}

// Fills the screen with a pattern, so that writes outside their field show.
inline void fill_pattern() {
  for (int r = 0; r < dos::kScreenRows; ++r)
    for (int c = 0; c < dos::kScreenColumns; ++c)
      dos::screen_put(r, c, dos::ScreenCell{static_cast<uint8_t>('a' + (r + c) % 26), 0x1F});
}

// What fill_pattern put in cells (row, from..to).
inline std::string pattern(int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>('a' + (row + c) % 26);
  return s;
}

}  // namespace testing_support
