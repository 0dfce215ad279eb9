/*
 * Turns a character's bitmap placement into underline and strike-out metrics, still in dots.
 */
#include "metrics/pfm_bars.h"

#include "softfont/soft_font.h"

PrintedBar printed_bar(const CharDescriptor& cd, int orientation) {
  if (orientation == 1) return {-cd.left_offset, cd.char_width};
  return {cd.top_offset, cd.char_height};
}

void set_underline(ExtTextMetric& m, const PrintedBar& bar) {
  // Top counts upward, so a bar 5 dots below the baseline (top -5) is stored as 5.
  m.etmUnderlineOffset = static_cast<int16_t>(-bar.top);
  m.etmUnderlineWidth = static_cast<int16_t>(bar.thickness);
}

void set_strike_out(ExtTextMetric& m, const PrintedBar& bar) {
  m.etmStrikeOutOffset = static_cast<int16_t>(bar.top);
  m.etmStrikeOutWidth = static_cast<int16_t>(bar.thickness);
}
