/*
 * Turns '#' and '.' pictures into soft-font bytes or grid cells, and turns fonts and grids back
 * into pictures that tests can compare. A soft font goes out through hp_font_bytes; read_hp_font
 * takes offsets and descriptors from the soft-font reader but gathers the bitmap bytes itself, so
 * a block error shows up on its own. Both sides pack the leftmost pixel into the top bit and start
 * each row on a new byte, so they must change together. Translation fonts are decoded entirely
 * here. Decoders report failure through `ok` or by leaving a glyph out.
 */
#include "tests/screenfont/fixtures.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <stdexcept>

#include <stdlib.h>
#include <unistd.h>

#include "dos/console.h"
#include "dos/drives.h"
#include "dos/files.h"
#include "tests/softfont/pcl_builder.h"
#include "tests/support/test_support.h"

namespace sf_test {

namespace {


// An explicit width wins even when it is 0; only a negative one means the longest row.
int width_of(const HpGlyph& g) {
  if (g.width >= 0) return g.width;
  size_t w = 0;
  for (const std::string& r : g.rows) w = std::max(w, r.size());
  return static_cast<int>(w);
}

// The decimal count that ends just before position `at` (the W of a block escape).
int count_before(const std::string& file, long at) {
  long start = at;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(file[static_cast<size_t>(start - 1)]))) --start;
  // Gives -1 when no digit precedes `at`, which callers see as a count that is too small.
  return start == at ? -1 : std::stoi(file.substr(static_cast<size_t>(start), static_cast<size_t>(at - start)));
}

// The bitmap of the character whose descriptor starts at `pos`: the rest of its
// character block, then continuation blocks until `size` bytes are read.
bool read_blocks(const std::string& file, long pos, uint32_t size, ReadGlyph& g) {
  // The W sits just before the descriptor. Its count covers the 16 descriptor bytes too, so 32767
  // leaves room for 32751 bitmap bytes.
  const int first = count_before(file, pos - 1);
  if (first < 16) return false;
  g.blocks.push_back(first);
  size_t at = static_cast<size_t>(pos) + 16;
  size_t take = std::min<size_t>(size, static_cast<size_t>(first - 16));
  if (at + take > file.size()) return false;
  g.raster = file.substr(at, take);
  at += take;
  while (g.raster.size() < size) {
    // `at` never passes the end of the file, so compare cannot throw; at the very end it sees an
    // empty piece and the read fails.
    if (file.compare(at, 3, "\x1b(s") != 0) return false;
    const size_t w = file.find('W', at);
    if (w == std::string::npos || w + 3 > file.size()) return false;
    const int n = std::stoi(file.substr(at + 3, w - at - 3));
    // The count includes the 4 and 1 bytes, so 1449 bitmap bytes need a count of 1451.
    if (file[w + 1] != 4 || file[w + 2] != 1 || n < 2) return false;
    g.blocks.push_back(n);
    at = w + 3;
    take = std::min<size_t>(size - g.raster.size(), static_cast<size_t>(n - 2));
    if (at + take > file.size()) return false;
    g.raster += file.substr(at, take);
    at += take;
  }
  return true;
}

}  // namespace

std::string hp_font_bytes(const HpFont& f) {
  pcl_test::Descriptor d;
  d.baseline = f.baseline;
  d.cell_width = f.cell_width;
  d.cell_height = f.cell_height;
  d.spacing = f.spacing;
  d.symbol_set = f.symbol_set;
  d.pitch = f.pitch;
  d.height = f.height;
  d.x_height = 0;
  d.style = f.style;
  d.stroke_weight = f.stroke_weight;
  d.typeface = f.typeface;
  d.underline_distance = 0;
  d.underline_height = 0;
  d.font_name = "FIXTURE FONT";
  std::string out = pcl_test::font_header(pcl_test::descriptor_bytes(d) + f.notice);
  for (const HpGlyph& g : f.glyphs) {
    const int w = width_of(g);
    pcl_test::Glyph p = pcl_test::glyph(g.code, g.left, g.top, w, static_cast<int>(g.rows.size()), g.delta_x);
    // Rounds up to whole bytes: 9 pixels take 2. An explicit width has to reach the last '#' of
    // every row, because this buffer is sized from it.
    const size_t row_bytes = static_cast<size_t>((w + 7) / 8);
    for (const std::string& r : g.rows) {
      // Starting from zeros pads rows shorter than the width with blanks.
      std::vector<uint8_t> bytes(row_bytes, 0);
      for (size_t x = 0; x < r.size(); ++x)
        if (r[x] == '#') bytes[x / 8] = static_cast<uint8_t>(bytes[x / 8] | (0x80 >> (x % 8)));
      p.bitmap.insert(p.bitmap.end(), bytes.begin(), bytes.end());
    }
    out += pcl_test::character(p);
  }
  return out;
}

ReadFont read_hp_font(const std::string& host_path) {
  ReadFont f;
  FILE* in = fopen(host_path.c_str(), "rb");
  if (!in) return f;
  if (read_soft_font_header(in, f.header, SoftFontRules::installer) == 0) {
    fclose(in);
    return f;
  }
  // Set before the glyphs are read: a character whose blocks do not parse is missing from the map
  // while `ok` stays true.
  f.ok = true;
  const std::string file = testing_support::read_file(host_path);
  for (int code = 0; code < 256; ++code) {
    CharDescriptor cd;
    uint32_t size = read_char_descriptor(in, code, f.header, cd);
    if (size == 0) continue;
    ReadGlyph g;
    g.cd = cd;
    if (!read_blocks(file, f.header.char_pos[code], size, g)) continue;
    const int row_bytes = (cd.char_width + 7) / 8;
    for (int r = 0; r < cd.char_height; ++r) {
      std::string row;
      for (int x = 0; x < cd.char_width; ++x) {
        uint8_t b = static_cast<uint8_t>(g.raster[static_cast<size_t>(r * row_bytes + x / 8)]);
        row.push_back((b & (0x80 >> (x % 8))) ? '#' : '.');
      }
      g.rows.push_back(row);
    }
    f.glyphs[code] = g;
  }
  fclose(in);
  return f;
}

Picture grid_picture(const GlyphGrid& grid) {
  Picture p;
  for (int r = 0; r < grid.grid_height; ++r) {
    std::string row;
    for (int c = 0; c < grid.grid_width; ++c) row.push_back(grid.inked(r, c) ? '#' : '.');
    p.push_back(row);
  }
  return p;
}

void draw_grid(GlyphGrid& grid, const Picture& rows, int extra_columns, int extra_rows) {
  size_t w = 0;
  for (const std::string& r : rows) w = std::max(w, r.size());
  // The spare columns and rows enlarge only the layout. A 3 x 4 picture with the defaults gets
  // stride 11 and 12 rows, yet grid_width and grid_height stay 3 and 4.
  GridNeed need;
  need.stride = static_cast<long>(w) + extra_columns;
  need.rows = static_cast<long>(rows.size()) + extra_rows;
  if (grid.area.size() < static_cast<size_t>(need.bytes())) grid_reserve(grid, static_cast<size_t>(need.bytes()));
  grid_layout(grid, need);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (rows[r][c] == '#') grid.row(static_cast<int>(r))[c] = kInkBit;
  grid.grid_width = static_cast<int>(w);
  grid.grid_height = static_cast<int>(rows.size());
}

TrRead tr_font_read(const std::string& host_path) {
  TrRead t;
  const std::string b = testing_support::read_file(host_path);
  // Reads past the end give 0, so a truncated file still decodes; bitmaps_fill_file then comes out
  // false.
  auto u8 = [&](size_t at) { return at < b.size() ? static_cast<uint8_t>(b[at]) : 0; };
  auto s16 = [&](size_t at) { return static_cast<int16_t>(u8(at) | u8(at + 1) << 8); };
  if (b.size() < 48 || b.compare(0, 30, std::string("Translation") + std::string(19, ' ')) != 0) return t;
  t.version_byte = u8(30);
  t.size_field = static_cast<uint16_t>(s16(31));
  size_t at = 33;
  while (at < b.size() && b[at] != 0) t.name.push_back(b[at++]);
  ++at;
  t.byte_a = u8(at);
  t.column_bytes = u8(at + 1);
  t.unused_a = u8(at + 2);
  t.unused_b = u8(at + 3);
  t.count_byte = u8(at + 4);
  t.eof_byte = u8(at + 5);
  at += 15;
  int count = t.count_byte;
  // One byte cannot hold 256, so a zero count with the top version bit set stands for it; without
  // that bit zero means no characters.
  if (count == 0 && (t.version_byte & 0x80)) count = 256;
  const int version = t.version_byte & 0x7F;
  const int c = t.column_bytes;
  const int k = version == 3 ? 15 : 7;
  // Bitmaps are consumed in ascending code order whatever the order of the records, hence the
  // sorted map. A repeated code keeps its last record and consumes one bitmap.
  std::map<int, std::array<int, 5>> table;
  for (int i = 0; i < count; ++i, at += 9) {
    // The width goes back to unsigned, so values from 0x8000 up do not turn negative.
    table[u8(at)] = {s16(at + 1), s16(at + 3), static_cast<uint16_t>(s16(at + 5)), u8(at + 7), u8(at + 8)};
  }
  for (const auto& entry : table) {
    TrReadGlyph g;
    g.advance = entry.second[0];
    g.left = entry.second[1];
    g.width = entry.second[2];
    g.bands = entry.second[3];
    g.vpos = entry.second[4];
    if (g.width > 0) {
      const int rows = 8 * c * g.bands;
      Picture band(static_cast<size_t>(rows), std::string(static_cast<size_t>(g.width), '.'));
      for (int stored = 0; stored < g.bands; ++stored) {
        // Bands are stored bottom first: of two, stored band 0 fills the lower half.
        const int from_top = g.bands - 1 - stored;
        for (int plane = c - 1; plane >= 0; --plane) {
          for (int x = 0; x < g.width; ++x, ++at) {
            const uint8_t byte = u8(at);
            // Each byte is a vertical strip whose bits lie c rows apart, the planes filling the
            // rows between. With c = 3, bit 1 of plane 2 lands on row 2 + 3 = 5 of its band.
            for (int i = 0; i < 8; ++i)
              if (byte & (0x80 >> i)) band[static_cast<size_t>(8 * c * from_top + plane + i * c)][static_cast<size_t>(x)] = '#';
          }
        }
      }
      // Height of the untrimmed top row above the baseline. With c = 1, k = 7, one band and vpos
      // 129 it is 2 * 8 - 8 = 8; if ink starts at row 2, `above` becomes 6.
      const int t0 = (g.vpos + g.bands - 128) * 8 * c - k - 1;
      int first = -1, last = -1;
      for (int r = 0; r < rows; ++r) {
        if (band[static_cast<size_t>(r)].find('#') == std::string::npos) continue;
        if (first < 0) first = r;
        last = r;
      }
      // A glyph with no ink keeps empty rows and `above` 0, but is still listed with its metrics.
      if (first >= 0) {
        g.rows.assign(band.begin() + first, band.begin() + last + 1);
        g.above = t0 - first;
      }
    }
    t.glyphs[entry.first] = g;
  }
  t.bitmaps_fill_file = at == b.size();
  t.ok = true;
  return t;
}

void ScratchDriveTest::TearDown() {
  DriveCTest::TearDown();
  // Clears all three hooks after the base teardown, so no later test reaches a capture object that
  // has gone out of scope.
  dos::set_console_sink(nullptr);
  dos::set_console_error_sink(nullptr);
  dos::set_console_source(nullptr);
}

std::string bytes_of(const std::string& host_path) { return testing_support::read_file(host_path); }

}  // namespace sf_test
