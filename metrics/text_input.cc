/*
 * Reads signed decimals from a stream or a string, and answer lines from the console. The two
 * number readers follow the same steps, and both store 0 in `value` when they return false for
 * want of digits.
 */
#include "metrics/text_input.h"

#include <cctype>

#include "dos/console.h"

namespace metrics_input {

namespace {
constexpr long kSaturation = 1000000000L;

long add_digit(long value, int digit) {
  if (value >= kSaturation) return kSaturation;
  return value * 10 + digit;
}
}  // namespace

bool read_decimal(FILE* in, long& value) {
  int c = std::getc(in);
  while (c != EOF && std::isspace(c)) c = std::getc(in);
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = std::getc(in);
  }
  bool digits = false;
  long v = 0;
  while (c != EOF && std::isdigit(c)) {
    digits = true;
    v = add_digit(v, c - '0');
    c = std::getc(in);
  }
  // typeface_of_file depends on this: it reads the number and then expects the next byte to be the
  // 'W' that ended it.
  if (c != EOF) std::ungetc(c, in);
  value = negative ? -v : v;
  return digits;
}

bool parse_decimal(const std::string& text, long& value) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool digits = false;
  long v = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    digits = true;
    v = add_digit(v, text[i++] - '0');
  }
  value = negative ? -v : v;
  return digits;
}

bool read_answer(std::string& line, size_t max_len) {
  dos::con_flush();
  // The extra character leaves room for a carriage return, which is dropped before the length is
  // cut to `max_len`.
  if (!dos::read_line(line, max_len + 1)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > max_len) line.resize(max_len);
  return true;
}

}  // namespace metrics_input
