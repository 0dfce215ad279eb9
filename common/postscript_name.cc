/*
 * Builds PostScript font names in two steps: the parts are joined with dashes, then one filter
 * drops illegal characters and caps the length.
 */
#include "common/postscript_name.h"

#include <algorithm>
#include <cstring>

#include "common/stroke_weight.h"

namespace common {

std::string postscript_name(const std::string& name) {
  std::string result;
  for (unsigned char c : name) {
    if (c < 33 || c > 126 || std::strchr("()<>[]{}/%", c) != nullptr) continue;
    if (result.size() < kMaxPostScriptName) result += static_cast<char>(c);
  }
  return result;
}

std::string font_postscript_name(const std::string& face, int point_size, int stroke_weight,
                                 bool italic) {
  std::string name = face;
  // Blanks become dashes before the filter runs, since it would drop them: "Times Roman" at 10
  // gives "Times-Roman-10".
  std::replace(name.begin(), name.end(), ' ', '-');
  if (stroke_weight != 0) name += std::string("-") + stroke_weight_name(stroke_weight);  // not for medium
  if (italic) name += "-Italic";
  return postscript_name(name + "-" + std::to_string(point_size));
}

}  // namespace common
