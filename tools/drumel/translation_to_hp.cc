#include "tools/drumel/translation_to_hp.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "common/file_helpers.h"
#include "common/working_file.h"
#include "dos/console.h"
#include "dos/drives.h"
#include "dos/files.h"
#include "softfont/font_names.h"
#include "metrics/typeface_file.h"
#include "screenfont/glyph_grid.h"
#include "screenfont/scaler.h"
#include "screenfont/translation_font.h"
#include "softfont/soft_font.h"

namespace drumel {

namespace {

// Roman-8, the symbol set of the product line's fonts: 8 * 32 + ('U' - 64).
constexpr uint16_t kRoman8 = 8 * 32 + ('U' - 64);

// The file name of a DOS path.
std::string last_component(const std::string& path) {
  const std::size_t at = path.find_last_of("\\/:");
  return at == std::string::npos ? path : path.substr(at + 1);
}

// An advance in columns as the quarter-dots of a PCL field.
int16_t quarter_dots(int advance) {
  return static_cast<int16_t>(std::max(-32768, std::min(32767, advance * 4)));
}

// The font header before the characters are known: typeface, size and style from the
// source's name as the installer reads them, the font's name text as the PCL name.
SoftFontHeader start_header(const TranslationFont& font, const std::string& source, int type) {
  const std::string name = last_component(source);
  SoftFontHeader h;
  h.descriptor_size = 64;
  h.header_format = 0;
  h.font_type = static_cast<uint8_t>(type);
  h.orientation = 0;
  h.symbol_set = kRoman8;
  h.typeface = static_cast<uint8_t>(typeface_of_abbreviation(softfont::typeface_code_of(name)) & 0xFF);
  const char style = static_cast<char>(softfont::style_from_name(name));
  h.style = (style == 'I' || style == 'i' || style == 'X' || style == 'x') ? 1 : 0;
  h.stroke_weight = (style == 'B' || style == 'b' || style == 'X' || style == 'x') ? 3 : 0;
  h.font_name.fill(' ');
  std::size_t k = 0;
  for (char c : font.name) {
    if (k == h.font_name.size()) break;
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) h.font_name[k++] = static_cast<uint8_t>(c);
  }
  // The pitch of a font without a space: the advance of its last character, so that a
  // fixed-pitch font stays fixed. A blank space replaces it as it is written.
  for (int code = 255; code >= 0; --code) {
    if (font.table[code].present) {
      h.pitch = quarter_dots(font.table[code].advance);
      break;
    }
  }
  if (font.table[32].present) h.pitch = quarter_dots(font.table[32].advance);
  h.extra_descriptor.assign(1, 0);
  h.trailing_data.assign(1, 0);
  return h;
}

// The header values that only the written characters give: the cell and spacing as the
// scaler measures them, the nominal height from the name's point size, x-height and
// underline from the characters and the cell.
void finish_header(FILE* out, SoftFontHeader& h, const std::string& source) {
  update_hp_header(out, h);
  const int points = softfont::point_size_from_name(last_component(source));
  h.height = static_cast<int16_t>(std::lround(points * 50.0 / 3.0));
  h.height_extended = 0;
  CharDescriptor cd;
  h.x_height = read_char_descriptor(out, 'x', h, cd) > 0 && cd.top_offset > 0
                   ? static_cast<uint16_t>(cd.top_offset * 4)
                   : 0;
  const int depth = std::max(0, static_cast<int>(h.cell_height) - static_cast<int>(h.baseline));
  h.underline_distance = static_cast<int8_t>(-std::min(127, std::max(1, depth / 2)));
  h.underline_height = static_cast<uint8_t>(std::min(255, std::max(1, h.baseline / 20)));
}

bool write_ok(FILE* out) { return out && !ferror(out) && fflush(out) == 0; }

// Writes the character unpacked in the grid as `code`: its bitmap trimmed to the ink,
// offsets from the reference point and the baseline, the table's advance (zero for an
// accent that overprints). A blank space only sets the pitch; another blank character
// is written as one blank dot. A bitmap bigger than one PCL block goes on in
// continuation blocks. `bitmap` is the work buffer, grown only for a character bigger
// than all before. 1 when written, 0 when not (space, or a character over 65535 dots
// either way or without the memory for its bitmap, reported).
int write_character(FILE* out, SoftFontWriter& writer, int code, int advance,
                    const GlyphGrid& grid, SoftFontHeader& header, std::vector<uint8_t>& bitmap) {
  const InkBox ink = find_ink_box(grid);
  CharDescriptor cd;
  cd.format = 4;
  cd.continuation = 0;
  cd.descriptor_size = 14;
  cd.char_class = 1;
  cd.orientation = 0;
  cd.delta_x = quarter_dots(advance);
  if (!ink.any) {
    if (code == ' ') {
      header.pitch = cd.delta_x;
      return 0;
    }
    cd.char_width = 1;
    cd.char_height = 1;
    write_char_descriptor(out, writer, code, cd);
    putc(0, out);
    return 1;
  }
  const long width = static_cast<long>(ink.right) - ink.left + 1;
  const long height = static_cast<long>(ink.bottom) - ink.top + 1;
  if (width > 65535 || height > 65535) {
    dos::con_printf("Error:  Character %d is too large for a soft font; left out.\n", code);
    return 0;
  }
  const std::size_t row_bytes = (static_cast<std::size_t>(width) + 7u) / 8u;
  const std::size_t size = row_bytes * static_cast<std::size_t>(height);
  try {
    if (bitmap.size() < size) bitmap.resize(size);
  } catch (const std::bad_alloc&) {
    dos::con_printf("Error:  Not enough memory for character %d; left out.\n", code);
    return 0;
  }
  std::fill(bitmap.begin(), bitmap.begin() + static_cast<long>(size), 0);
  for (int r = ink.top; r <= ink.bottom; ++r) {
    uint8_t* row = bitmap.data() + static_cast<std::size_t>(r - ink.top) * row_bytes;
    const uint8_t* px = grid.row(r);
    for (int c = ink.left; c <= ink.right; ++c) {
      if (!(px[c] & kInkBit)) continue;
      const int i = c - ink.left;
      row[i >> 3] = static_cast<uint8_t>(row[i >> 3] | (0x80 >> (i & 7)));
    }
  }
  cd.left_offset = static_cast<int16_t>(ink.left - grid.origin_col);
  cd.top_offset = static_cast<int16_t>(grid.baseline_row - ink.top);
  cd.char_width = static_cast<uint16_t>(width);
  cd.char_height = static_cast<uint16_t>(height);
  // The first block, then as many continuation blocks as the bitmap needs.
  int more = write_char_descriptor(out, writer, code, cd);
  std::size_t done = static_cast<std::size_t>(writer.block_raster);
  fwrite(bitmap.data(), 1, done, out);
  while (more == 1) {
    more = write_continuation_header(out, writer, cd);
    fwrite(bitmap.data() + done, 1, static_cast<std::size_t>(writer.block_raster), out);
    done += static_cast<std::size_t>(writer.block_raster);
  }
  return 1;
}

// The warning on the codes that font type `type` cannot print, when there are any.
void warn_left_out(int left_out, const std::string& source, int type) {
  if (left_out == 0) return;
  dos::con_printf("Warning: %d character%s of '%s' cannot be printed with font type %d; left out.\n",
                  left_out, left_out == 1 ? "" : "s", source.c_str(), type);
}

}  // namespace

bool code_printable(int type, int code) {
  if (code < 0 || code > 255) return false;
  if (type == 2) return true;
  if (code >= 32 && code <= 127) return true;
  return type == 1 && code >= 160;
}

int font_type_for(const bool (&present)[256], Printer printer) {
  bool fits0 = true, fits1 = true;
  for (int code = 0; code < 256; ++code) {
    if (!present[code]) continue;
    fits0 = fits0 && code_printable(0, code);
    fits1 = fits1 && code_printable(1, code);
  }
  if (fits0) return 0;
  if (fits1 || printer == Printer::laserjet_plus) return 1;
  return 2;
}

namespace {

// True when some code of the font gives a character of the soft font: a printable code
// other than the space, or a space with ink (a blank space only sets the pitch).
bool has_character_to_write(TranslationFont& font, const bool (&present)[256], int type,
                            int version, GlyphGrid& grid) {
  for (int code = 0; code < 256; ++code)
    if (present[code] && code != ' ' && code_printable(type, code)) return true;
  constexpr int kSpace = ' ';
  return present[kSpace] && code_printable(type, kSpace) &&
         load_translation_glyph(font, ' ', version, grid, 1, 1) && find_ink_box(grid).any;
}

}  // namespace

ConversionResult convert_to_soft_font(const std::string& source, const std::string& target,
                                      Printer printer) {
  ConversionResult result;
  if (dos::same_path(source, target)) {
    dos::con_printf("Error:  '%s' would overwrite the font it is made from.\n", target.c_str());
    return result;
  }
  TranslationFont font;
  const int version = open_translation_font(source, font);
  if (version < 0) {
    // Only the message of a file that cannot be opened lacks its line end.
    if (!FileHandle(dos::open_file(source, "rb"))) dos::con_printf("\n");
    return result;
  }
  bool present[256];
  for (int code = 0; code < 256; ++code) present[code] = font.table[code].present;
  const int type = font_type_for(present, printer);

  GlyphGrid grid;
  std::vector<uint8_t> bitmap;
  if (!grid_reserve(grid, translation_work_area(font, 1, 1))) {
    dos::con_printf("Error:  Not enough memory for the characters of '%s'.\n", source.c_str());
    return result;
  }
  if (!has_character_to_write(font, present, type, version, grid)) {
    // The warning tells which codes a font type for every code (/2) would keep.
    int left_out = 0;
    for (int code = 0; code < 256; ++code) left_out += present[code] && !code_printable(type, code);
    warn_left_out(left_out, source, type);
    dos::con_printf("Error:  No character to write to '%s'.\n", target.c_str());
    return result;
  }

  // The font is written under a working name beside the target and put in its place
  // only once complete on the disk, so a failure or a signal never costs the user a
  // file he had under the target's name.
  common::WorkingFile out(target, "w+b");
  if (!out) {
    dos::con_printf("Error:  Unable to open output file '%s'\n", target.c_str());
    if (out.made() == common::WorkingFile::Made::names_taken) out.say_names_taken();
    return result;
  }
  auto fail = [&](const char* why) {
    dos::con_printf("Error:  %s '%s'.\n", why, target.c_str());
    out.abandon();
    return ConversionResult{};
  };

  SoftFontHeader header = start_header(font, source, type);
  write_soft_font_header(out.get(), header);
  SoftFontWriter writer;
  writer.rules = SoftFontRules::converter;  // splits what one block cannot hold
  for (int code = 0; code < 256; ++code) {
    if (!present[code]) continue;
    if (!code_printable(type, code)) {
      ++result.left_out;
      continue;
    }
    if (!load_translation_glyph(font, code, version, grid, 1, 1)) continue;
    result.characters +=
        write_character(out.get(), writer, code, font.table[code].advance, grid, header, bitmap);
  }
  warn_left_out(result.left_out, source, type);
  if (result.characters == 0) return fail("No character to write to");

  // The header again with the space's pitch, then read back and completed from the
  // characters as they stand in the file.
  rewind(out.get());
  write_soft_font_header(out.get(), header);
  if (!write_ok(out.get())) return fail("Unable to write");
  SoftFontHeader written;
  if (read_soft_font_header(out.get(), written, SoftFontRules::installer) == 0)
    return fail("Bad HP soft font written to");
  finish_header(out.get(), written, source);
  rewind(out.get());
  write_soft_font_header(out.get(), written);
  if (!write_ok(out.get()) || !out.commit()) return fail("Unable to write");
  result.written = true;
  return result;
}

}  // namespace drumel
