// The point size of a soft font as the metrics files give it: the design height in
// quarter-dots (with its 1/256 extension) at 300 dpi, rounded to whole points.
#pragma once

struct SoftFontHeader;

// (height + height_extended / 256) * 3 / 50 + 0.5, truncated.
int pfm_point_size(const SoftFontHeader& header);
