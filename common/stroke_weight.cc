/*
 * Turns a stroke weight into its word by table lookup.
 */
#include "common/stroke_weight.h"

#include <algorithm>

namespace common {

const char* stroke_weight_name(int stroke_weight) {
  static const char* const kNames[] = {
      "UltraThin", "ExtraThin", "Thin",       "ExtraLight", "Light",    "DemiLight",
      "SemiLight", "Medium",    "SemiBold",   "DemiBold",   "Bold",     "ExtraBold",
      "Black",     "ExtraBlack", "UltraBlack"};
  // Adding 7 makes the index 0 to 14: 0 gives Medium, and 9 is held to 7, UltraBlack.
  return kNames[std::clamp(stroke_weight, -7, 7) + 7];
}

}  // namespace common
