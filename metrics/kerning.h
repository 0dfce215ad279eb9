// Kerning tables: reads a font's own table (NAME.KRN) or the general table auto.krn,
// converts each pair's adjustment from its unit (c, d, i, m, p) to printer dots for the
// font at hand, and tells which table the pairs came from.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

struct SoftFontHeader;

// One kerning pair: the two character codes and the adjustment in 300-dpi dots.
struct KernPair {
  uint8_t first = 0;
  uint8_t second = 0;
  int16_t adjustment = 0;
};
constexpr int kMaxKernPairs = 512;
using KernPairs = std::array<KernPair, kMaxKernPairs>;

// A table line holds at most this many characters; the rest of a longer line is dropped.
constexpr size_t kKernLineMax = 79;

// Where the tables are found. The installer passes its own file searches here.
struct KernSources {
  std::string font_dir;            // the font directory (named in the missing-table warning)
  bool command_line_mode = false;  // adds the "too small" hint to that warning
  // The path of the font's own table (its name up to the first "." plus ".KRN", in the
  // current directory, then in font_dir); "" when there is none. Unset: never found.
  std::function<std::string(const std::string& font_name)> find_own_table;
  // The path of auto.krn (current directory, then PATH); "" when there is none.
  std::function<std::string()> find_auto_table;
};

// Reads the next line of at least 10 characters into `line` (without its line end, cut to
// kKernLineMax characters). 1 when a line was read, -1 at end of file.
int read_kern_line(std::string& line, FILE* stream);

// Converts an adjustment `value` in `unit` (c, d, i, m or p) to dots for a font of
// `point_size` points. False when the unit letter is not one of these.
bool kern_units_to_dots(double value, char unit, int point_size, int16_t& dots);

// Fills `pairs` from the font's own table (kern_mode 1 or 2) or auto.krn (kern_mode 2) and
// returns K, the number of bytes filled (4 per pair, at most 2048); 0 when no table is
// found or opened. Messages go to the console. For a portrait font `column` (optional)
// gets the log row's kern column: "  name" (its own table), "  AUTO" (auto.krn) or
// "  off " (kern_mode 1 without a table of its own); "" for a landscape font and for a
// table that is found but cannot be opened.
int load_kern_pairs(const SoftFontHeader& header, KernPairs& pairs, int kern_mode,
                    const std::string& font_name, const KernSources& sources,
                    std::string* column = nullptr);
