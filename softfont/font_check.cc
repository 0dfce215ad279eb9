#include "softfont/font_check.h"

#include <cctype>

#include "softfont/soft_font.h"

namespace {

// The bytes of the font header escape "ESC ) s <count> W": false when the file has no
// such escape (found as the reader finds it, from the first 's'). `data_at` is the
// position of the first descriptor byte.
bool header_escape(FILE* in, long& count, long& data_at) {
  if (std::fseek(in, 0, SEEK_SET) != 0) return false;
  int c;
  while ((c = std::getc(in)) != EOF && c != 's') {
  }
  if (c == EOF) return false;
  c = std::getc(in);
  while (c != EOF && std::isspace(c)) c = std::getc(in);
  if (c == '+' || c == '-') c = std::getc(in);
  if (c == EOF || !std::isdigit(c)) return false;
  count = 0;
  while (c != EOF && std::isdigit(c)) {
    if (count < 100000) count = count * 10 + (c - '0');
    c = std::getc(in);
  }
  if (c != 'W') return false;
  data_at = std::ftell(in);
  return data_at >= 0;
}

long file_length(FILE* in) {
  if (std::fseek(in, 0, SEEK_END) != 0) return -1;
  return std::ftell(in);
}

// True when a character code escape "ESC * c" stands anywhere from `from` on.
bool has_code_escape(FILE* in, long from) {
  if (std::fseek(in, from, SEEK_SET) != 0) return false;
  int state = 0;
  for (int c; (c = std::getc(in)) != EOF;) {
    if (c == 0x1B) {
      state = 1;
    } else if (state == 1 && c == '*') {
      state = 2;
    } else if (state == 2 && c == 'c') {
      return true;
    } else {
      state = 0;
    }
  }
  return false;
}

std::string damage_of(FILE* in) {
  long count = 0, data_at = 0;
  if (!header_escape(in, count, data_at)) return "no soft-font header";
  const long length = file_length(in);
  if (length < 0) return "no soft-font header";
  if (length - data_at < 64 || length - data_at < count) return "the font header is cut short";

  SoftFontHeader header;
  if (read_soft_font_header(in, header, SoftFontRules::installer) == 0)
    return has_code_escape(in, data_at + count) ? "a character's escape sequence is damaged"
                                                : "no characters";
  for (int code = 0; code < 256; ++code) {
    if (char_cut_short(in, code, header))
      return "character " + std::to_string(code) + " is cut short by the end of the file";
  }
  return "";
}

}  // namespace

std::string soft_font_damage(FILE* in) {
  const std::string damage = damage_of(in);
  std::fseek(in, 0, SEEK_SET);
  return damage;
}
