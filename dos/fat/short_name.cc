/*
 * Converts between the 11 padded bytes of a directory entry and the dotted name shown to users.
 * make_short_name checks a name, splits it at its dot and has put_part fill the two fields, while
 * shown_name goes the other way. A name passed through both comes out in the one form that lookups
 * can compare.
 */
#include "dos/fat/short_name.h"

#include <cstring>

namespace dos {
namespace fat {

namespace {

uint8_t upper(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

bool refused(uint8_t c) { return c < 0x20 || c == ' ' || std::strchr("\"*+,/:;<=>?[\\]|", c) != nullptr; }

// Puts `part` upper case into raw[at, at + width), cut to the width. False when a
// character of it is refused.
bool put_part(const std::string& part, RawName& raw, size_t at, size_t width) {
  // The loop runs past the width on purpose: a refused character in the part that is cut off still
  // refuses the whole name.
  for (size_t i = 0; i < part.size(); ++i) {
    uint8_t c = static_cast<uint8_t>(part[i]);
    if (refused(c)) return false;
    if (i < width) raw[at + i] = upper(c);
  }
  return true;
}

}  // namespace

std::string shown_name(const RawName& raw) {
  std::string base, ext;
  for (size_t i = 0; i < 8; ++i) base += static_cast<char>(upper(raw[i]));
  for (size_t i = 8; i < 11; ++i) ext += static_cast<char>(upper(raw[i]));
  if (!base.empty() && static_cast<uint8_t>(base[0]) == 0x05) base[0] = static_cast<char>(0xE5);
  // For a field of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // field is erased.
  base.erase(base.find_last_not_of(' ') + 1);
  ext.erase(ext.find_last_not_of(' ') + 1);
  return ext.empty() ? base : base + "." + ext;
}

bool make_short_name(const std::string& name, RawName& raw, std::string& why) {
  raw.fill(' ');
  if (name.empty() || name == "." || name == "..") {
    why = "not a file name";
    return false;
  }
  size_t dot = name.find('.');
  if (dot != std::string::npos && name.find('.', dot + 1) != std::string::npos) {
    why = "more than one dot in a DOS name";
    return false;
  }
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty()) {
    why = "a DOS name starts with its name part";
    return false;
  }
  if (!put_part(base, raw, 0, 8) || !put_part(ext, raw, 8, 3)) {
    why = "a character DOS does not allow in a name";
    return false;
  }
  // A first byte of 0xE5 would mark the slot as deleted.
  if (raw[0] == 0xE5) raw[0] = 0x05;
  return true;
}

}  // namespace fat
}  // namespace dos
