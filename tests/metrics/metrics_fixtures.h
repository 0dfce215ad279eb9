// Fixtures for the metrics tests: a console with scripted answers whose output is kept,
// small soft fonts built byte by byte, and DOS names of scratch files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/byte_fields.h"
#include "tests/support/console_capture.h"

namespace metrics_test {

// Routes the DOS console to scratch files and feeds it an input (text() gives what it
// printed); restores the real console when it goes.
using ScriptedConsole = testing_support::ConsoleCapture;

// One character of a test font; its bitmap is filled with `fill`.
struct TestChar {
  int code = 0;
  int16_t left_offset = 0;
  int16_t top_offset = 0;
  uint16_t char_width = 0;
  uint16_t char_height = 0;
  int16_t delta_x = 0;
  uint8_t fill = 0xAA;
};

// The descriptor fields a test sets; the rest are zero.
struct TestFont {
  uint8_t font_type = 0;
  uint16_t baseline = 40;
  uint16_t cell_width = 40;
  uint16_t cell_height = 50;
  uint8_t orientation = 0;
  uint8_t spacing = 1;
  uint16_t symbol_set = 277;
  int16_t pitch = 100;
  int16_t height = 200;
  uint16_t x_height = 0;
  uint8_t style = 0;
  int8_t stroke_weight = 0;
  uint8_t typeface = 5;
  uint8_t pitch_extended = 0;
  uint8_t height_extended = 0;
  std::vector<TestChar> chars;
};

// The PCL byte stream of the font: header escape, 64-byte descriptor, then per character
// the code escape and its block (descriptor and bitmap).
std::string build_soft_font(const TestFont& font);

// A test font with the printable ASCII codes 33-126, each `advance` quarter-dots wide
// except the listed overrides.
TestFont ascii_font(int16_t advance = 80);

// The DOS name of a host path.
std::string dos_name(const std::string& host_path);

// Little-endian readers over a byte string, for checking written files.
using testing_support::le16;
using testing_support::le32;
int16_t sle16(const std::string& b, size_t at);
// The zero-terminated text at `at` ("" past the end or without a terminator: fails the
// test through the returned flag).
bool c_string_at(const std::string& b, size_t at, std::string& text);

}  // namespace metrics_test
