/*
 * Keeps one process-wide name in a function-local static, built on first use and initially empty.
 */
#include "metrics/face_name.h"

namespace {
std::string& face_name_storage() {
  static std::string name;
  return name;
}
}  // namespace

const std::string& current_face_name() { return face_name_storage(); }

void set_current_face_name(const std::string& name) { face_name_storage() = name; }
