// The underline and strike-out of a PFM's extended text metrics, taken from the bars that
// the font's "_" and "-" print, read as the font is oriented: a portrait font and its
// landscape copy describe the same bars.
#pragma once

#include "metrics/pfm.h"

struct CharDescriptor;

// A horizontal bar as it prints: its top edge in dots above the baseline (negative below
// it) and its thickness in dots.
struct PrintedBar {
  int top = 0;
  int thickness = 0;
};

// The bar a character's bitmap prints: a portrait character's top offset and height; for
// orientation 1 (the bitmap turned a quarter turn counterclockwise) the same from its
// left offset (-top) and width.
PrintedBar printed_bar(const CharDescriptor& cd, int orientation);

// Sets the underline offset (down from the baseline to the bar's top, as Windows measures
// it) and width, 0 and 0 without a bar.
void set_underline(ExtTextMetric& m, const PrintedBar& bar);

// Sets the strike-out offset (up from the baseline to the bar's top) and width.
void set_strike_out(ExtTextMetric& m, const PrintedBar& bar);
