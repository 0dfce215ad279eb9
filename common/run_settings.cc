/*
 * Guards the length of the directory settings: an overlong value is refused whole, never cut.
 */
#include "common/run_settings.h"

namespace common {

bool store_directory(std::string& field, const std::string& value) {
  if (value.size() > kDirectoryMax) return false;
  field = value;
  return true;
}

}  // namespace common
