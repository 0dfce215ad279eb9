/*
 * Filters a font name in one pass, keeping the characters in their order; the result can be empty.
 */
#include "common/postscript_name.h"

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

}  // namespace common
