#include "screenfont/scaler.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "common/file_helpers.h"
#include "dos/console.h"
#include "dos/files.h"
#include "screenfont/file_handle.h"
#include "screenfont/raster_blocks.h"
#include "screenfont/translation_font.h"

namespace {

constexpr int kEsc = 0x1B;

// Only drives with more free bytes than this are written to.
constexpr uint32_t kLeastFreeSpace = 256;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The extension of a path: from the first '.' of its last component on.
std::string extension_of(const std::string& path) {
  size_t start = path.find_last_of("\\/:");
  start = start == std::string::npos ? 0 : start + 1;
  size_t dot = path.find('.', start);
  return dot == std::string::npos ? std::string() : path.substr(dot);
}

bool matches(const std::string& text, const char* pattern) {
  size_t n = std::strlen(pattern);
  if (text.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (pattern[i] != '?' && pattern[i] != text[i]) return false;
  }
  return true;
}

// The file name after the last '\', '/' or ':'.
std::string last_component(const std::string& path) {
  size_t p = path.find_last_of("\\/:");
  return p == std::string::npos ? path : path.substr(p + 1);
}

void show_progress(int code) {
  fprintf(dos::con(), "\r      Reducing character: %3d", code);
}

void out_of_memory(int what) { dos::con_printf("Error:  Out of memory : %d\n", what); }

// True when every byte written to `out` so far reached the file.
bool output_intact(FILE* out) { return fflush(out) == 0 && !ferror(out); }

// Flushes and closes the output; true when all of it reached the file.
bool close_output(FileHandle& out) {
  const bool intact = output_intact(out.get());
  return fclose(out.release()) == 0 && intact;
}

// A write to the output failed, as on a full disk: the output cut short is removed (a
// partial screen companion would pass for a good one in later runs) and the run gets -1.
int16_t output_failed(FileHandle& out, const std::string& path) {
  out.reset();
  dos::remove_file(path);
  fputs("\nError:  Disk Full, cannot continue.\n", dos::con_err());
  return -1;
}

int16_t reduce_hp_font(const std::string& input_path, const std::string& output_path,
                       double x, double y, int threshold);
int16_t reduce_translation_font(const std::string& input_path,
                                const std::string& output_path, double x, double y,
                                int threshold);

}  // namespace

ScaleInputKind scale_input_kind(const std::string& path, bool& opened) {
  opened = true;
  const std::string ext = lower(extension_of(path));
  if (matches(ext, ".fon")) return ScaleInputKind::translation;
  if (matches(ext, ".??p") || matches(ext, ".??l")) return ScaleInputKind::hp_soft_font;
  FileHandle in(dos::open_file(path, "rb"));
  if (!in) {
    opened = false;
    return ScaleInputKind::unknown;
  }
  uint8_t head[3] = {0, 0, 0};
  size_t got = fread(head, 1, sizeof head, in.get());
  if (got == 3 && std::memcmp(head, "Tra", 3) == 0) return ScaleInputKind::translation;
  if (got == 3 && head[0] == 0x1B && head[1] == ')' && head[2] == 's')
    return ScaleInputKind::hp_soft_font;
  return ScaleInputKind::unknown;
}

int ask_abort() {
  if (dos::get_key(false) != kEsc) return 0;
  fputs("\nABORT(Y/N)?", dos::con_err());
  fflush(dos::con_err());
  for (;;) {
    int key = dos::get_key(false);
    if (key == 'y' || key == 'Y') return 1;
    if (key != kEsc) return 0;
    common::tone(500, 1);
  }
}

int16_t reduce_font(const std::string& input_path, const std::string& output_path, double x,
                    double y) {
  if (static_cast<uint32_t>(common::disk_free_space(0)) <= kLeastFreeSpace) {
    fputs("\nError:  Disk Full, cannot continue.\n", dos::con_err());
    return -1;
  }
  // Resolutions are checked where they are set; a factor that is not a positive number
  // would make the grid arithmetic meaningless.
  if (!(x > 0 && y > 0 && x < 1000 && y < 1000)) {
    dos::con_printf("Error:  Bad scale factors %g and %g.\n", x, y);
    return -1;
  }
  bool opened = true;
  ScaleInputKind kind = scale_input_kind(input_path, opened);
  if (!opened) {
    dos::con_printf("Error:  Unable to open input file '%s'", input_path.c_str());
    return -1;
  }
  if (output_path.empty()) {
    dos::con_printf("Error:  Unable to open output file '%s'\n", "<no name>");
    return -1;
  }
  if (kind == ScaleInputKind::unknown) {
    dos::con_printf("Error:  '%s' is neither an HP soft font nor a translation font.\n",
                    input_path.c_str());
    return -1;
  }
  const int threshold = coverage_threshold(x, y);
  if (kind == ScaleInputKind::translation)
    return reduce_translation_font(input_path, output_path, x, y, threshold);
  return reduce_hp_font(input_path, output_path, x, y, threshold);
}

namespace {

// What a loaded HP character takes of the grid: its bitmap with a blank column at the
// left, seven spare columns at the right, one spare row below and the rows that put a
// bitmap below the baseline under it.
GridNeed hp_need(const CharDescriptor& cd, double x, double y) {
  const long pad = std::max(0, -static_cast<int>(cd.top_offset));
  return grid_need(static_cast<long>(cd.char_width) + 8,
                   static_cast<long>(cd.char_height) + 1 + pad, x, y);
}

}  // namespace

bool reserve_hp_work_area(FILE* in, const SoftFontHeader& header, HpScaleState& state) {
  size_t most = 1;
  size_t row_bytes = 1;
  CharDescriptor cd;
  for (int code = 0; code < 256; ++code) {
    if (header.char_pos[code] == 0) continue;
    read_char_descriptor(in, code, header, cd);
    GridNeed need = hp_need(cd, state.x, state.y);
    if (static_cast<size_t>(need.bytes()) > kMaxWorkArea) continue;
    most = std::max(most, static_cast<size_t>(need.bytes()));
    // Input rows, and output rows of up to the grid's width plus the wide-row padding.
    row_bytes = std::max(row_bytes, static_cast<size_t>(cd.char_width + 7) / 8);
    row_bytes = std::max(row_bytes, static_cast<size_t>(need.stride + 16 + 7) / 8 + 1);
  }
  if (!grid_reserve(state.grid, most)) return false;
  try {
    state.row.assign(row_bytes, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

int load_hp_glyph(FILE* in, int code, const SoftFontHeader& header, CharDescriptor& cd,
                  HpScaleState& state) {
  uint32_t size = read_char_descriptor(in, code, header, cd);
  if (code == 32) {
    cd.delta_x = header.pitch;
  } else if (size == 0) {
    return 0;
  }
  const int w = cd.char_width;
  const int h = cd.char_height;
  const int l = cd.left_offset;
  const int t = cd.top_offset;
  const int adv = cd.delta_x / 4;
  const int pad = std::max(0, -t);
  GlyphGrid& grid = state.grid;
  if (!grid_prepare(grid, hp_need(cd, state.x, state.y))) return 0;
  if (size > 0) {
    const size_t row_bytes = static_cast<size_t>(w + 7) / 8;
    if (state.row.size() < row_bytes) state.row.resize(row_bytes);
    uint8_t* bits = state.row.data();
    // Row by row across the blocks that carry the bitmap; missing bytes read as blank.
    RasterReader raster = start_raster(in, size);
    for (int r = 0; r < h; ++r) {
      read_raster(raster, bits, row_bytes);
      uint8_t* px = grid.row(r + pad) + 1;
      for (int c = 0; c < w; ++c) {
        if (bits[c >> 3] & (0x80 >> (c & 7))) px[c] = kInkBit;
      }
    }
  }
  grid.grid_width = w + 1;
  grid.grid_height = h + pad + 1;
  grid.origin_col = 1 - l;
  grid.baseline_row = t + pad;
  grid.advance_end = adv - l - (code == 32 && w > 0 ? 1 : 0);
  return 1;
}

void write_hp_glyph(FILE* out, SoftFontWriter& writer, int code, CharDescriptor& cd,
                    SoftFontHeader& header, HpScaleState& state) {
  const GlyphGrid& grid = state.grid;
  const GlyphBox box = glyph_box(grid);
  cd.char_height = static_cast<uint16_t>(box.n);
  cd.char_width = static_cast<uint16_t>(box.m);
  cd.left_offset = static_cast<int16_t>(box.o);
  cd.top_offset = static_cast<int16_t>(grid.baseline_row - box.g);
  cd.delta_x = static_cast<int16_t>((box.o + box.m + box.f) * 4);
  if (code == 32 && box.m == 0 && box.n == 0) {
    header.pitch = cd.delta_x;
    return;
  }
  // Rows of 30 bytes and more are padded with blank columns.
  const int b = (cd.char_width + 7) / 8;
  if (b >= 30) {
    if ((b - 30) % 16 == 0) cd.char_width = static_cast<uint16_t>(cd.char_width + 16);
    if ((b - 30) % 16 == 1) cd.char_width = static_cast<uint16_t>(cd.char_width + 8);
  }
  if (box.m == 0 || box.n == 0) {
    cd.char_width = 1;
    cd.char_height = 1;
    if (write_char_descriptor(out, writer, code, cd) == 0) putc(0, out);
    return;
  }
  RasterWriter raster;
  if (!start_raster_output(out, writer, code, cd, raster)) {
    dos::con_printf("\nError:  Character %d is too large for a soft font; left out.\n", code);
    return;
  }
  const size_t row_bytes = static_cast<size_t>(cd.char_width + 7) / 8;
  if (state.row.size() < row_bytes) state.row.resize(row_bytes);
  uint8_t* bits = state.row.data();
  for (int r = box.ink.top; r <= box.ink.bottom; ++r) {
    std::fill(bits, bits + row_bytes, 0);
    const uint8_t* px = grid.row(r);
    for (int c = box.ink.left; c <= box.ink.right; ++c) {
      if (px[c] & kInkBit) {
        const int i = c - box.ink.left;
        bits[i >> 3] = static_cast<uint8_t>(bits[i >> 3] | (0x80 >> (i & 7)));
      }
    }
    write_raster(raster, bits, row_bytes);
  }
}

void update_hp_header(FILE* font, SoftFontHeader& header) {
  CharDescriptor cd;
  int baseline = 0, cell_width = 0, depth = 0;
  int previous_av = 0, last_av = 0;
  bool proportional = false;
  for (int code = 0; code < 256; ++code) {
    if (read_char_descriptor(font, code, header, cd) == 0) continue;
    const int tp = cd.top_offset, lf = cd.left_offset;
    const int wd = cd.char_width, ht = cd.char_height;
    const int av = cd.delta_x / 4;
    baseline = std::max(baseline, tp);
    cell_width = std::max(cell_width, std::max(lf, 0) + wd);
    depth = std::max(depth, ht - tp);
    if (previous_av != 0 && av != previous_av) proportional = true;
    if (lf < 0) proportional = true;
    previous_av = av;
    last_av = av;
  }
  if (header.pitch / 4 != last_av) proportional = true;
  header.baseline = static_cast<uint16_t>(baseline);
  header.cell_width = static_cast<uint16_t>(cell_width);
  header.cell_height = static_cast<uint16_t>(baseline + depth);
  header.height = static_cast<int16_t>((baseline + baseline / 20) * 4);
  header.spacing = proportional ? 1 : 0;
}

void apply_name_rules(SoftFontHeader& header, const std::string& input_path,
                      const std::string& output_path) {
  const std::string in = last_component(input_path);
  const std::string out = last_component(output_path);
  auto upper_at = [](const std::string& s, size_t i) {
    return i < s.size() ? std::toupper(static_cast<unsigned char>(s[i])) : 0;
  };
  if (out.size() >= 2 && (upper_at(in, 0) != upper_at(out, 0) || upper_at(in, 1) != upper_at(out, 1)))
    header.typeface = static_cast<uint8_t>((upper_at(out, 0) + upper_at(out, 1)) % 256);

  char s1[3] = {}, s2[3] = {}, s3[3] = {};
  char third = 0, c2 = 0, c3 = 0;
  int number = 0;
  long size = -1;
  if (out.size() == 12) {
    if (std::sscanf(out.c_str(), "%2s%2d%c%c%2s.sf%c", s1, &number, &third, &c2, s2, &c3) == 6)
      size = number * 10L;
  } else if (std::sscanf(out.c_str(), "%2s%3d%c%2s.%2s%c", s1, &number, &third, s2, s3, &c2) ==
             6) {
    size = number;
  }
  if (size < 0) return;
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(third)));
  if (letter == 'r' || letter == 'b') header.style = 0;
  if (letter == 'x' || letter == 'i') header.style = 1;
  if (letter == 'x' || letter == 'b') header.stroke_weight = 3;
  if (letter == 'r' || letter == 'i') header.stroke_weight = 0;
  header.height = static_cast<int16_t>(size * 10 / 6);
}

namespace {

int16_t reduce_hp_font(const std::string& input_path, const std::string& output_path,
                       double x, double y, int threshold) {
  SoftFontHeader header;
  CharDescriptor cd;
  FileHandle in(dos::open_file(input_path, "rb"));
  if (!in) {
    dos::con_printf("Error:  Unable to open input file '%s'", input_path.c_str());
    return -1;
  }
  if (read_soft_font_header(in.get(), header, SoftFontRules::installer) == 0) {
    dos::con_printf("Error:  Bad HP soft font file.");
    return -1;
  }
  HpScaleState state;
  state.x = x;
  state.y = y;
  if (!reserve_hp_work_area(in.get(), header, state)) {
    out_of_memory(0);
    return -1;
  }
  FileHandle out(dos::open_file(output_path, "w+b"));
  if (!out) {
    dos::con_printf("Error:  Unable to open output file '%s'\n", output_path.c_str());
    return -1;
  }
  write_soft_font_header(out.get(), header);
  // A character bigger than one PCL block (an enlargement, a big character repacked) is
  // split into continuation blocks, as the reader expects them.
  SoftFontWriter writer;
  writer.rules = SoftFontRules::converter;

  int stopped_at = -1;
  for (int code = 0; code < 256; ++code) {
    show_progress(code);
    if (load_hp_glyph(in.get(), code, header, cd, state)) {
      scale_glyph(state.grid, x, y, threshold);
      write_hp_glyph(out.get(), writer, code, cd, header, state);
    }
    if (dos::interrupt_key_waiting() && ask_abort()) {
      stopped_at = code;
      break;
    }
  }
  if (stopped_at >= 0) {
    // The rest goes over unscaled, so the output still holds every character.
    std::vector<uint8_t> buffer(4096);
    for (int code = stopped_at + 1; code < 256; ++code) {
      if (header.char_pos[code] == 0) continue;
      show_progress(code);
      uint32_t size = read_char_descriptor(in.get(), code, header, cd);
      if (size == 0) continue;
      RasterReader from = start_raster(in.get(), size);
      RasterWriter to;
      if (!start_raster_output(out.get(), writer, code, cd, to)) continue;
      while (size > 0) {
        const size_t want = std::min<size_t>(size, buffer.size());
        read_raster(from, buffer.data(), want);
        write_raster(to, buffer.data(), want);
        size -= static_cast<uint32_t>(want);
      }
    }
  }
  fflush(dos::con());

  // The header again, now with the pitch a blank space left, then read back and
  // recomputed from the characters written.
  rewind(out.get());
  write_soft_font_header(out.get(), header);
  // Characters cut short by a full disk would read back as absent: the font must be
  // whole before it is read.
  if (!output_intact(out.get())) return output_failed(out, output_path);
  if (read_soft_font_header(out.get(), header, SoftFontRules::installer) == 0) {
    dos::con_printf("Error:  Bad HP soft font file.");
    return 0;
  }
  update_hp_header(out.get(), header);
  apply_name_rules(header, input_path, output_path);
  rewind(out.get());
  write_soft_font_header(out.get(), header);
  if (!close_output(out)) return output_failed(out, output_path);
  return 0;
}

int16_t reduce_translation_font(const std::string& input_path,
                                const std::string& output_path, double x, double y,
                                int threshold) {
  TranslationFont font;
  const int version = open_translation_font(input_path, font);
  if (version < 0) return -1;
  // The work area first, so that a failure leaves no output file behind (a partial one
  // would pass for the font's screen companion in later runs).
  GlyphGrid grid;
  if (!grid_reserve(grid, translation_work_area(font, x, y))) {
    out_of_memory(0);
    return -1;
  }
  const std::string lowered = lower(output_path);
  FileHandle out(dos::open_file(lowered, "wb"));
  if (!out) {
    dos::con_printf("Error:  Unable to open output file '%s'\n", lowered.c_str());
    return -1;
  }
  const int column_bytes = translation_column_bytes(version);
  write_translation_header(out.get(), version, column_bytes, font.name, font.byte_a, font.table);
  int stopped_at = -1;
  for (int code = 0; code < 256; ++code) {
    show_progress(code);
    if (load_translation_glyph(font, code, version, grid, x, y)) {
      scale_glyph(grid, x, y, threshold);
      write_translation_glyph(out.get(), code, version, grid, font.table);
    }
    if (dos::interrupt_key_waiting() && ask_abort()) {
      stopped_at = code;
      break;
    }
  }
  if (stopped_at >= 0) {
    for (int code = stopped_at + 1; code <= font.last_code; ++code) {
      show_progress(code);
      copy_translation_glyph(font, code, out.get());
    }
    // A font that lists bitmaps above its last code keeps them too, so that the table
    // and the bitmaps stay in step.
    for (int code = std::max(stopped_at + 1, font.last_code + 1); code < 256; ++code)
      copy_translation_glyph(font, code, out.get());
  }
  fflush(dos::con());
  if (!output_intact(out.get())) return output_failed(out, lowered);
  rewind(out.get());
  write_translation_header(out.get(), version, column_bytes, font.name, font.byte_a, font.table);
  if (!close_output(out)) return output_failed(out, lowered);
  return 0;
}

}  // namespace
