#include "common/postscript_name.h"

#include <algorithm>
#include <cstring>

namespace common {

std::string postscript_name(const std::string& name) {
  std::string result;
  for (unsigned char c : name) {
    if (c < 33 || c > 126 || std::strchr("()<>[]{}/%", c) != nullptr) continue;
    if (result.size() < kMaxPostScriptName) result += static_cast<char>(c);
  }
  return result;
}

namespace {

// HP's words for the stroke weights -7 to 7, as one PostScript word each; "" for medium.
const char* weight_word(int stroke_weight) {
  static const char* const kWords[] = {
      "UltraThin", "ExtraThin", "Thin",     "ExtraLight", "Light",      "DemiLight",
      "SemiLight", "",          "SemiBold", "DemiBold",   "Bold",       "ExtraBold",
      "Black",     "ExtraBlack", "UltraBlack"};
  return kWords[std::clamp(stroke_weight, -7, 7) + 7];
}

}  // namespace

std::string font_postscript_name(const std::string& face, int point_size, int stroke_weight,
                                 bool italic) {
  std::string name = face;
  std::replace(name.begin(), name.end(), ' ', '-');
  const std::string weight = weight_word(stroke_weight);
  if (!weight.empty()) name += "-" + weight;
  if (italic) name += "-Italic";
  return postscript_name(name + "-" + std::to_string(point_size));
}

}  // namespace common
