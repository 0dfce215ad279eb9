#include "softfont/font_check.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "dos/files.h"
#include "softfont/header_glance.h"
#include "softfont/soft_font.h"

namespace {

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

// True when an escape sequence begins at or after `from` and the file ends before its
// final letter: the printer would take the print data that follows for its rest. Bytes
// that do not go on as an escape does (bitmap bytes, a ^Z pad) are passed over.
bool ends_inside_escape(FILE* in, long from) {
  if (std::fseek(in, from, SEEK_SET) != 0) return false;
  // 0: outside an escape; 1: after ESC; 2: after its parameterized character ("(", "*",
  // "&", ...); 3: in its value fields.
  int state = 0;
  for (int c; (c = std::getc(in)) != EOF;) {
    const bool value = std::isdigit(c) || c == '+' || c == '-' || c == '.';
    const bool group = c >= 0x60 && c <= 0x7E;  // a group or a combining parameter letter
    if (state == 1 && c >= 0x21 && c <= 0x2F) {
      state = 2;
    } else if ((state == 2 || state == 3) && (value || group)) {
      state = 3;
    } else {
      state = c == 0x1B ? 1 : 0;  // anything else ends the escape or shows it was none
    }
  }
  return state != 0;
}

// The number in a block escape "ESC ( s <n> W" read at the stream's place; -1 when none
// stands there.
long block_count_here(FILE* in) {
  if (std::getc(in) != 0x1B || std::getc(in) != '(' || std::getc(in) != 's') return -1;
  long n = 0;
  int c = std::getc(in);
  if (!std::isdigit(c)) return -1;
  for (; c != EOF && std::isdigit(c); c = std::getc(in))
    if (n < 1000000) n = n * 10 + (c - '0');
  return c == 'W' ? n : -1;
}

// The end of the last character's blocks: from its descriptor at `pos` to the end of its
// block (the count read back from the escape before it) and of the continuation blocks
// (format 4, continuation 1) after it.
long end_of_characters(FILE* in, long pos) {
  char back[16] = {};
  const long from = std::max(0L, pos - static_cast<long>(sizeof back));
  if (std::fseek(in, from, SEEK_SET) != 0) return pos;
  const size_t got = std::fread(back, 1, static_cast<size_t>(pos - from), in);
  size_t at = got;
  if (at == 0 || back[at - 1] != 'W') return pos;
  --at;
  while (at > 0 && std::isdigit(static_cast<unsigned char>(back[at - 1]))) --at;
  if (at < 3 || std::memcmp(back + at - 3, "\x1b(s", 3) != 0 || at == got - 1) return pos;
  long end = pos + std::strtol(back + at, nullptr, 10);
  for (;;) {
    if (std::fseek(in, end, SEEK_SET) != 0) return end;
    const long n = block_count_here(in);
    if (n < 2 || std::getc(in) != 4 || std::getc(in) != 1) return end;
    end = std::ftell(in) - 2 + n;
  }
}

std::string damage_of(FILE* in) {
  long count = 0, data_at = 0;
  if (!softfont::find_header_escape(in, count, data_at)) return "no soft-font header";
  const long length = dos::stream_length(in);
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
  const long last = *std::max_element(header.char_pos.begin(), header.char_pos.end());
  if (ends_inside_escape(in, end_of_characters(in, last)))
    return "the file ends inside an escape sequence";
  return "";
}

}  // namespace

std::string soft_font_damage(FILE* in) {
  const std::string damage = damage_of(in);
  std::fseek(in, 0, SEEK_SET);
  return damage;
}
