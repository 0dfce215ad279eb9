/*
 * Puts a screen-resolution version of a font into a temporary file and hands that file back opened
 * for reading. make_screen_source takes one of three routes: it copies a ready companion, scales
 * straight into the temporary file, or scales into a companion that an external converter then
 * turns into the temporary file. The measuring functions work on an open font and store the cell
 * figures in the header held in memory.
 */
#include "screenfont/screen_source.h"

#include <algorithm>
#include <cctype>

#include "common/file_helpers.h"
#include "dos/console.h"
#include "dos/files.h"
#include "dos/process.h"
#include "screenfont/scaler.h"

namespace {

FileHandle open_temp(const std::string& temp_path) {
  return FileHandle(dos::open_file(temp_path, "rb"));
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// One argument of a command line: grouped in double quotes when it holds a blank, so
// that a path always arrives as one argument.
std::string argument(const std::string& value) {
  if (value.find_first_of(" \t") == std::string::npos) return value;
  return "\"" + value + "\"";
}

}  // namespace

double screen_scale_factor(int resolution) {
  // Going through float changes the factor slightly: 96 / 300 becomes about 0.319999993, not the
  // double nearest to 0.32, and the scaled sizes are computed from that value.
  return static_cast<double>(static_cast<float>(resolution / 300.0));
}

std::string screen_companion_name(const std::string& path) {
  std::string s = path;
  if (!s.empty()) s.back() = 'S';
  return s;
}

std::string screen_source_name(const ScreenSourceRequest& r) {
  // The conditions here repeat the branches of make_screen_source, so a change to one has to be
  // made in the other or the reported name will not match the file used.
  if (r.has_screen_font) return common::file_part(r.companion_path);
  if (r.kind == 2 || !r.keep_intermediate) return common::file_part(r.font_path);
  return r.name;
}

FileHandle make_screen_source(const ScreenSourceRequest& r) {
  const double x = screen_scale_factor(r.h_resolution);
  const double y = screen_scale_factor(r.v_resolution);

  if (r.has_screen_font) {
    if (r.companion_path.empty() || common::copy_file(r.companion_path, r.temp_path) != 0) {
      dos::con_printf("***\a FILE copy failed.\n");
      return nullptr;
    }
    dos::con_printf("Creating Windows screen font using %s.\n", r.companion_path.c_str());
    return open_temp(r.temp_path);
  }

  if (r.kind == 2 || !r.keep_intermediate) {
    dos::con_printf("\nScaling %s to screen resolution.\n", r.font_path.c_str());
    if (reduce_font(r.font_path, r.temp_path, x, y) == -1) {
      dos::con_printf("***\a Can't reduce font.\n\r");
      return nullptr;
    }
    dos::con_printf("\n\n");
    if (r.keep_intermediate) {
      const std::string companion = screen_companion_name(r.font_path);
      dos::con_printf("....saving intermediate file %s\n", companion.c_str());
      // The result of this copy is not checked: the temporary file is already complete, so the
      // font can still be opened without the saved companion.
      common::copy_file(r.temp_path, companion);
    }
    return open_temp(r.temp_path);
  }

  // A translation-format font is scaled in its own format; the scaled font stays as its
  // screen companion, and drumel turns it into the HP form.
  dos::con_printf("\nScaling %s to screen resolution.\n", r.name.c_str());
  const std::string source = common::join_path(r.font_dir, r.name);
  const std::string companion = screen_companion_name(source);
  if (reduce_font(source, companion, x, y) == -1) {
    dos::con_printf("***\a Can't reduce font.\n\r");
    return nullptr;
  }
  dos::con_printf("\n...Converting the scaled screen font to HP format\n");
  // The command's result is not looked at, only whether the file exists afterwards. A temporary
  // file left from an earlier font would otherwise be opened as this font's result when the
  // conversion fails.
  dos::remove_file(r.temp_path);
  // The scaler created the companion under its lowercased name.
  std::string line = "drumel " + argument(lower(companion)) + " " + argument(r.temp_path) + " " +
                     (r.printer_type != 0 ? "/2" : "") + " /q";
  dos::run_command(line);
  dos::con_printf("\n\n");
  return open_temp(r.temp_path);
}

int measure_cell(SoftFontHeader& header, FILE* font) {
  CharDescriptor cd;
  int b = 0, d = 0;
  for (int code = 0; code < 256; ++code) {
    if (read_char_descriptor(font, code, header, cd) == 0) continue;
    b = std::max(b, static_cast<int>(cd.top_offset));
    // The two maxima may come from different characters. With top offset 30 and height 30, and
    // another with 20 and 28, the baseline is 30, the depth 8 and the cell 38, taller than either.
    d = std::max(d, cd.char_height - cd.top_offset);
  }
  header.baseline = static_cast<uint16_t>(b);
  header.cell_height = static_cast<uint16_t>(b + d);
  return b + d;
}

int measure_cell_landscape(SoftFontHeader& header, FILE* font) {
  CharDescriptor cd;
  int b = 0, d = 0;
  for (int code = 0; code < 256; ++code) {
    if (read_char_descriptor(font, code, header, cd) == 0) continue;
    // Left offsets are negated because they count the opposite way from the baseline: offset -30
    // with width 40 gives baseline 30 and depth 10.
    b = std::max(b, -static_cast<int>(cd.left_offset));
    d = std::max(d, cd.char_width + cd.left_offset);
  }
  header.baseline = static_cast<uint16_t>(b);
  header.cell_height = static_cast<uint16_t>(b + d);
  return b + d;
}
