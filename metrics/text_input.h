// Small readers shared by the metrics modules: the decimal number of the PCL escapes and
// console answers.
#pragma once

#include <cstdio>
#include <string>

namespace metrics_input {

// Reads a decimal number as a formatted read does: leading white space, an optional
// sign, digits; the first other byte is pushed back. False when there are no digits.
// The value saturates instead of overflowing.
bool read_decimal(FILE* in, long& value);

// Parses a decimal number at the start of `text` the same way. False without digits.
bool parse_decimal(const std::string& text, long& value);

// Reads one console line (line end and a trailing carriage return removed, at most
// `max_len` characters kept). False at end of input.
bool read_answer(std::string& line, size_t max_len);

}  // namespace metrics_input
