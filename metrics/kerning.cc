// Kerning tables: the line reader, the unit conversion and the loader with its console
// messages and log column.
#include "metrics/kerning.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "dos/console.h"
#include "dos/files.h"
#include "metrics/point_size.h"
#include "softfont/soft_font.h"

namespace {

constexpr size_t kShortLine = 10;  // shorter lines are blank or comment lines

// Truncates toward zero into the 16-bit range of a PFM adjustment.
int16_t truncate_to_dots(double v) {
  // The range tests come before the cast because converting a double outside the int16_t range is
  // undefined; 40000.0 becomes 32767, while -2.5 simply becomes -2.
  if (v >= 32767.0) return 32767;
  if (v <= -32768.0) return -32768;
  return static_cast<int16_t>(v);
}

struct FileCloser {
  FILE* f;
  ~FileCloser() {
    if (f) std::fclose(f);
  }
};

// The number after "\i": a sign, digit or point first, then digits with at most one
// point. Advances `at` past it.
double parse_adjustment(const std::string& line, size_t& at) {
  std::string text;
  bool point = false;
  if (at < line.size()) {
    // A leading point already counts as the one allowed, so ".5.2" stops at the second point,
    // while "-.05m" reads as -0.05 and leaves `at` on the 'm'.
    point = line[at] == '.';
    text.push_back(line[at++]);
  }
  while (at < line.size()) {
    const char c = line[at];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      text.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      text.push_back(c);
    } else {
      break;
    }
    ++at;
  }
  return std::strtod(text.c_str(), nullptr);
}

// Parses the table into pairs; returns the number accepted.
int parse_table(FILE* table, KernPairs& pairs, int point_size) {
  int n = 0;
  std::string line;
  // A line is accepted when its first character stands again before "\i" and its second follows
  // the unit letter: "AV  A\i-.05mV" at 12 points gives A, V and -0.05 * 12 * 300 / 72 = -2.5, cut
  // to -2 dots.
  while (n < kMaxKernPairs && read_kern_line(line, table) == 1) {
    // The slot is filled while the line is still being checked. n rises only after the last check,
    // so a rejected line's slot is reused by the next line and stays outside the count.
    KernPair& entry = pairs[n];
    entry.first = static_cast<uint8_t>(line[0]);
    entry.second = static_cast<uint8_t>(line[1]);
    const size_t mark = line.find("\\i", 2);
    if (mark == std::string::npos) {
      dos::con_printf("***\a Invalid kern pair line: %d) %s.\n", n, line.c_str());
      continue;
    }
    if (line[mark - 1] != line[0]) {
      dos::con_printf("KERN NO GOOD at line %d\n", n);
      continue;
    }
    size_t at = mark + 2;
    if (at >= line.size()) continue;
    const char lead = line[at];
    if (!std::isdigit(static_cast<unsigned char>(lead)) && lead != '.' && lead != '-' &&
        lead != '+') {
      continue;
    }
    const double value = parse_adjustment(line, at);
    if (at >= line.size()) {
      // The line ends before its unit letter.
      dos::con_printf("***\a Invalid kern pair line: %d) %s.\n", n, line.c_str());
      continue;
    }
    const char unit = line[at++];
    int16_t dots = 0;
    if (!kern_units_to_dots(value, unit, point_size, dots)) {
      dos::con_printf("***\a Illegal units in kern line: %c\n", unit);
      continue;
    }
    entry.adjustment = dots;
    if (at < line.size() && line[at] == line[1]) {
      ++n;
    } else {
      dos::con_printf("Last character not equal to the first: %d\n", n);
    }
  }
  return n;
}

void set_column(std::string* column, bool portrait, const char* text) {
  if (portrait && column) *column = text;
}

}  // namespace

int read_kern_line(std::string& line, FILE* stream) {
  for (;;) {
    line.clear();
    int c = std::getc(stream);
    while (c != EOF && c != '\n') {
      // Characters past the limit are still read, so the next call starts at the next line and not
      // in the middle of this one.
      if (line.size() < kKernLineMax) line.push_back(static_cast<char>(c));
      c = std::getc(stream);
    }
    // Tested before end of file so that a last line without a line end is still returned; the
    // following call then gives -1.
    if (line.size() >= kShortLine) return 1;
    if (c == EOF) return -1;
  }
}

bool kern_units_to_dots(double value, char unit, int point_size, int16_t& dots) {
  switch (unit) {
    case 'c': dots = truncate_to_dots(value * 118.110236 + 0.5); return true;
    case 'd': dots = truncate_to_dots(value); return true;
    case 'i': dots = truncate_to_dots(value * 300 + 0.5); return true;
    // The one unit that depends on the font: the value is a fraction of the point size, turned
    // into dots at 300 per 72 points, so 0.5 gives 25 dots at 12 points and 50 at 24.
    case 'm': dots = truncate_to_dots(value * point_size * 300 / 72); return true;
    case 'p': dots = truncate_to_dots(value * 4.14 + 0.5); return true;
    default: return false;
  }
}

int load_kern_pairs(const SoftFontHeader& header, KernPairs& pairs, int kern_mode,
                    const std::string& font_name, const KernSources& sources,
                    std::string* column) {
  if (column) column->clear();
  const int point_size = pfm_point_size(header);
  // A landscape font takes its pairs the same way but prints no progress message and leaves the
  // column empty; a table that cannot be opened is reported for both orientations.
  const bool portrait = header.orientation != 1;

  std::string path;
  if (sources.find_own_table) path = sources.find_own_table(font_name);
  FILE* table = nullptr;
  if (!path.empty()) {
    table = dos::open_file(path, "r");
    if (!table) {
      dos::con_printf("Shouldn't happen:  Can't open %s.\n", path.c_str());
      return 0;
    }
    set_column(column, portrait, "  name");
    if (portrait) dos::con_printf("Adding KERN information from %s\n", path.c_str());
  } else if (kern_mode == 1) {
    if (!portrait) return 0;
    // This path is built only for the warning: font_dir C:\FONTS and font TR12.R8P give
    // C:\FONTS\TR12.KRN, and a backslash already at the end is not doubled.
    std::string expected = sources.font_dir;
    if (!expected.empty() && expected.back() != '\\') expected += '\\';
    expected += font_name.substr(0, font_name.find('.')) + ".KRN";
    dos::con_printf(
        "Warning: Can't find %s for %s.\nKerning information will not be included for this "
        "font.\n",
        expected.c_str(), font_name.c_str());
    if (sources.command_line_mode) {
      dos::con_printf("Font is probably too small for meaningful kerning information\n");
    }
    set_column(column, portrait, "  off ");
    return 0;
  } else {
    if (sources.find_auto_table) path = sources.find_auto_table();
    if (!path.empty()) table = dos::open_file(path, "r");
    if (!table) {
      dos::con_printf("***\a Can't open auto kern file: %s.\n", "auto.krn");
      return 0;
    }
    if (portrait) {
      dos::con_printf("Adding KERN information for %s from AUTO.KRN\n", font_name.c_str());
    }
    set_column(column, portrait, "  AUTO");
  }
  // Every path that reaches this line has an open table, and closer closes it once parse_table has
  // finished.
  FileCloser closer{table};
  return 4 * parse_table(table, pairs, point_size);
}
