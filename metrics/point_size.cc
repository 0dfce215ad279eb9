/*
 * Scales quarter-dots to points: 209 gives 12.54, which rounds to 13.
 */
#include "metrics/point_size.h"

#include "softfont/soft_font.h"

int pfm_point_size(const SoftFontHeader& header) {
  const double height = header.height + header.height_extended / 256.0;
  return static_cast<int>(height * 3 / 50 + 0.5);
}
