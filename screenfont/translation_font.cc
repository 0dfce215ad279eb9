/*
 * Converts characters between a font file stored in bands of column bytes and a row-based
 * GlyphGrid. open_translation_font has to run first: it fills the table and works out where each
 * bitmap starts, which loading and copying rely on. Loading places a character's bands around its
 * baseline in the grid; writing does the reverse, choosing the bands and vertical position from
 * the grid's ink. Writing a glyph emits its bytes and fills its table entry, and the header is
 * built from the finished table, so bitmaps have to go out in ascending code order.
 */
#include "screenfont/translation_font.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dos/console.h"
#include "dos/files.h"

namespace {

// Header offsets that follow the name: byte A, column bytes, two unused bytes, the entry
// count, 0x1A and nine reserved bytes; the table starts 48 + n bytes into the file, n
// being the name's length with its zero byte.
constexpr int kFixedBeforeName = 33;
constexpr int kFixedAfterName = 15;
constexpr int kEntrySize = 9;
constexpr int kMaxNameLength = 255;

int16_t le16s(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void put16(FILE* out, uint16_t v) {
  putc(v & 0xFF, out);
  putc(v >> 8, out);
}

// Floor division and the matching remainder, so that rows above the band structure's
// reference give the same bands as rows below it.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// For a = -1 and b = 24 the quotient is -1 and the remainder 23, where plain C++ division gives 0
// and -1. The divisor must be positive.
int floor_mod(int a, int b) { return a - floor_div(a, b) * b; }

// The reader subtracts this value in placement and the writer adds it before dividing into bands.
// Both have to use the same one, or a character shifts vertically when it is read back.
int baseline_slack(int version) { return version == 3 ? 15 : 7; }

int bad_font(const std::string& path) {
  dos::con_printf("Error:  Bad translation font file '%s'.\n", path.c_str());
  return -1;
}

// Rows of the band structure above the baseline's row, and the rows added above it
// when the baseline lies above the structure.
struct BandPlacement {
  int t0 = 0;
  int pad = 0;
  int rows = 0;
};

// Turns the stored position into grid rows. With 1 column byte, version 0, 2 bands and vpos 128,
// t0 is 16 - 7 - 1 = 8 of 16 rows. With vpos 126 it is -8, so 8 padding rows bring the baseline to
// row 0.
BandPlacement placement(const TranslationFont& font, const TranslationEntry& e, int version) {
  const int c = font.column_bytes;
  const int b = e.width == 0 ? 0 : e.bands;
  BandPlacement p;
  p.t0 = static_cast<int16_t>((e.vpos + b - 128) * 8 * c - baseline_slack(version) - 1);
  p.pad = std::max(0, -p.t0);
  p.rows = 8 * c * b;
  return p;
}

bool entry_has_glyph(const TranslationEntry& e) { return e.advance != 0 || e.width != 0; }

GridNeed entry_need(const TranslationFont& font, const TranslationEntry& e, int version,
                    double x, double y) {
  // The request must cover the w + 2 columns and rows + 1 + pad rows that load_translation_glyph
  // sets as the grid's size.
  BandPlacement p = placement(font, e, version);
  return grid_need(static_cast<long>(e.width) + 6, p.rows + 1L + p.pad, x, y);
}

}  // namespace

int translation_column_bytes(int version) { return version == 1 || version == 2 ? 3 : 1; }

bool is_translation_text(const uint8_t* head, size_t length) {
  if (length < static_cast<size_t>(kTranslationTextSize)) return false;
  const size_t text_len = std::strlen(kTranslationText);
  if (std::memcmp(head, kTranslationText, text_len) != 0) return false;
  for (size_t i = text_len; i < static_cast<size_t>(kTranslationTextSize); ++i) {
    if (head[i] != ' ') return false;
  }
  return true;
}

int is_translation_font(FILE* file) {
  uint8_t start[kTranslationTextSize];
  if (fseek(file, 0, SEEK_SET) != 0) return 0;
  const bool match = fread(start, 1, sizeof start, file) == sizeof start &&
                     is_translation_text(start, sizeof start);
  fseek(file, 0, SEEK_SET);
  return match ? 1 : 0;
}

int open_translation_font(const std::string& path, TranslationFont& font) {
  font = TranslationFont{};
  font.file.reset(dos::open_file(path, "rb"));
  FILE* in = font.file.get();
  if (!in) {
    dos::con_printf("Error:  Unable to open input file '%s'", path.c_str());
    return -1;
  }
  long length = dos::file_length(path);
  // If this fallback fails as well, the length stays negative and the check of the bitmaps against
  // the file's end is skipped.
  if (length < 0 && fseek(in, 0, SEEK_END) == 0) length = ftell(in);
  rewind(in);
  font.file_length = length;

  uint8_t fixed[kFixedBeforeName];
  if (fread(fixed, 1, sizeof fixed, in) != sizeof fixed) return bad_font(path);
  const uint8_t version_byte = fixed[30];
  std::string name;
  int ch;
  while ((ch = getc(in)) != EOF && ch != 0) {
    // The limit stops a file without a zero byte from being read to its end as a name.
    if (name.size() >= static_cast<size_t>(kMaxNameLength)) return bad_font(path);
    name.push_back(static_cast<char>(ch));
  }
  if (ch == EOF) return bad_font(path);
  uint8_t after[kFixedAfterName];
  if (fread(after, 1, sizeof after, in) != sizeof after) return bad_font(path);
  font.version = version_byte & 0x7F;
  font.last_code = (version_byte & 0x80) ? 255 : 127;
  font.name = name;
  font.byte_a = after[0];
  font.column_bytes = after[1];
  if (font.column_bytes == 0) return bad_font(path);
  int count = after[4];
  // One byte cannot hold 256, so a zero count means a full table when bit 7 is set and an empty
  // table otherwise.
  if (count == 0 && (version_byte & 0x80)) count = 256;

  for (int i = 0; i < count; ++i) {
    uint8_t raw[kEntrySize];
    if (fread(raw, 1, sizeof raw, in) != sizeof raw) return bad_font(path);
    // Rows may come in any order, since they are stored by code; a code listed twice keeps its
    // last row.
    TranslationEntry& e = font.table[raw[0]];
    e.advance = le16s(raw + 1);
    e.left = le16s(raw + 3);
    e.width = le16(raw + 5);
    e.bands = raw[7];
    e.vpos = raw[8];
    e.present = entry_has_glyph(e);
  }
  // Bitmaps follow the table back to back, in code order.
  uint64_t offset = static_cast<uint64_t>(kFixedBeforeName) + name.size() + 1 +
                    kFixedAfterName + static_cast<uint64_t>(kEntrySize) * count;
  // With a 5-letter name and 2 entries the first bitmap starts at 33 + 5 + 1 + 15 + 18 = 72. If it
  // has 10 columns, 2 bands and 3 column bytes, the next one starts at 132.
  for (TranslationEntry& e : font.table) {
    if (e.width == 0) continue;
    e.offset = static_cast<uint32_t>(offset);
    offset += static_cast<uint64_t>(font.column_bytes) * e.width * e.bands;
  }
  if (length >= 0 && offset > static_cast<uint64_t>(length)) return bad_font(path);
  return font.version;
}

size_t translation_work_area(const TranslationFont& font, double x, double y) {
  size_t most = 1;
  for (const TranslationEntry& e : font.table) {
    if (!entry_has_glyph(e)) continue;
    long bytes = entry_need(font, e, font.version, x, y).bytes();
    // A character above the limit is left out so that it does not set the size for the whole font;
    // load_translation_glyph deals with it when its turn comes.
    if (static_cast<size_t>(bytes) <= kMaxWorkArea) most = std::max(most, static_cast<size_t>(bytes));
  }
  return most;
}

int load_translation_glyph(TranslationFont& font, int code, int version, GlyphGrid& grid,
                           double x, double y) {
  if (code < 0 || code > 255) return 0;
  TranslationEntry& e = font.table[code];
  if (!entry_has_glyph(e)) return 0;
  const BandPlacement p = placement(font, e, version);
  if (!grid_prepare(grid, entry_need(font, e, version, x, y))) {
    // With width 0 the entry counts as having no bitmap, so copy_translation_glyph copies nothing
    // for it. The offsets of the other entries are already fixed and do not move.
    e.width = 0;
    e.bands = 0;
    return 0;
  }
  const int c = font.column_bytes;
  const int b = e.width == 0 ? 0 : e.bands;
  const int w = e.width;
  if (w > 0 && b > 0 && fseek(font.file.get(), static_cast<long>(e.offset), SEEK_SET) == 0) {
    std::vector<uint8_t>& plane = font.scratch;
    plane.resize(static_cast<size_t>(w));
    // Bands are stored from the bottom up, and within a band the planes run from the last to the
    // first, each holding one byte per column.
    for (int stored = 0; stored < b; ++stored) {
      const int band_from_top = b - 1 - stored;
      for (int pl = c - 1; pl >= 0; --pl) {
        size_t got = fread(plane.data(), 1, plane.size(), font.file.get());
        // The buffer is reused, so after a short read the rest must be cleared or the previous
        // plane's bits would show up again.
        std::fill(plane.begin() + static_cast<long>(got), plane.end(), 0);
        for (int j = 0; j < w; ++j) {
          const uint8_t byte = plane[static_cast<size_t>(j)];
          if (byte == 0) continue;
          for (int i = 0; i < 8; ++i) {
            if (!(byte & (0x80 >> i))) continue;
            // A plane holds every c-th row of its band. With c = 3, the second band from the top,
            // plane 2 and bit 4 give row 24 + 2 + 12 = 38.
            const int r = 8 * c * band_from_top + pl + i * c;
            grid.row(r + p.pad)[j + 1] |= kInkBit;
          }
        }
      }
    }
  }
  grid.grid_width = w + 2;
  grid.grid_height = p.rows + 1 + p.pad;
  // Bitmap column 0 sits in grid column 1, leaving an empty column on each side. With left 2 and
  // advance 12 the origin is column -1, outside the grid, and the advance ends at column 10.
  grid.origin_col = 1 - e.left;
  grid.baseline_row = p.t0 + p.pad;
  grid.advance_end = e.advance - e.left;
  return 1;
}

void write_translation_glyph(FILE* out, int code, int version, const GlyphGrid& grid,
                             TranslationCharTable& table) {
  const int t = translation_column_bytes(version);
  const int u = 8 * t;
  const int k = baseline_slack(version);
  const GlyphBox box = glyph_box(grid);
  TranslationEntry& e = table[static_cast<size_t>(code & 0xFF)];
  e.width = static_cast<uint16_t>(box.m);
  e.left = static_cast<int16_t>(box.o);
  e.advance = static_cast<int16_t>(box.m + box.o + box.f);

  const int n = box.n;
  const int g = box.g;
  int bands = n / u + 1;
  const int v = 1024 * t + grid.baseline_row - n - g + 1;
  const int rv = floor_mod(v + k, u);
  const int rn = n % u;
  // The result is the number of u-row bands that n rows need when they start rv rows above a
  // band's lower edge. For u = 24 and n = 30, rv = 0 takes 2 bands and rv = 20 takes 3; n = 48
  // with rv = 0 takes exactly 2.
  if (rv + rn > u) {
    bands += 1;
  } else if (rv == 0 && rn == 0) {
    bands -= 1;
  }
  e.bands = static_cast<uint8_t>(bands);
  e.vpos = static_cast<uint8_t>(floor_div(v + k, u));
  // The entry is filled in before this return, so a blank keeps its advance although no bytes are
  // written.
  if (box.m == 0 && box.n == 0) return;

  // Finds the empty rows above the ink in the top band, so that a + n + rv fills the bands
  // exactly. For t = 1, k = 7, baseline row 10, g = 2 and n = 12, rv is 4, a is 0 and vpos is 128
  // with 2 bands. Loading that puts the baseline at row 8, again 8 rows below the top.
  const int a = floor_mod(u - floor_mod(1024 * t + grid.baseline_row - u - g + k + 1, u), u);
  const int start = g - a;
  for (int band = bands - 1; band >= 0; --band) {
    for (int pl = t - 1; pl >= 0; --pl) {
      for (int col = box.ink.left; col <= box.ink.right; ++col) {
        int byte = 0;
        for (int i = 0; i < 8; ++i) {
          if (grid.inked(start + band * u + pl + i * t, col)) byte |= 0x80 >> i;
        }
        putc(byte, out);
      }
    }
  }
}

void copy_translation_glyph(TranslationFont& font, int code, FILE* out) {
  if (code < 0 || code > 255) return;
  const TranslationEntry& e = font.table[code];
  if (e.width == 0) return;
  FILE* in = font.file.get();
  if (fseek(in, static_cast<long>(e.offset), SEEK_SET) != 0) return;
  // The bytes keep the input's band layout, so the output header must carry the same column_bytes
  // and the entry the same width and bands.
  long bytes = static_cast<long>(e.bands) * font.column_bytes * e.width;
  uint8_t buffer[4096];
  while (bytes > 0) {
    size_t want = static_cast<size_t>(std::min<long>(bytes, sizeof buffer));
    size_t got = fread(buffer, 1, want, in);
    // Without this stop a file that ends early would keep the loop running forever.
    if (got == 0) break;
    fwrite(buffer, 1, got, out);
    bytes -= static_cast<long>(got);
  }
}

void write_translation_header(FILE* out, int version, int column_bytes,
                              const std::string& name, uint8_t byte_a,
                              const TranslationCharTable& table) {
  int count = 0;
  bool high = false;
  uint64_t bitmap = 0;
  for (size_t code = 0; code < table.size(); ++code) {
    const TranslationEntry& e = table[code];
    // write_translation_glyph does not set this flag, so the caller has to set it before the
    // header is written, or the character is left out of the table.
    if (!e.present) continue;
    ++count;
    if (e.width != 0) {
      if (code >= 128) high = true;
      bitmap += static_cast<uint64_t>(e.width) * e.bands;
    }
  }
  bitmap *= static_cast<uint64_t>(column_bytes);
  // A count of 256 is stored as 0, which readers take as 256 only with bit 7 set.
  if (count == 256) high = true;

  char text[kTranslationTextSize];
  std::memset(text, ' ', sizeof text);
  std::memcpy(text, kTranslationText, std::strlen(kTranslationText));
  fwrite(text, 1, sizeof text, out);
  putc((version & 0x7F) | (high ? 0x80 : 0), out);
  // The field has 16 bits, so 70000 bytes are stored as 65535, and an empty total as 1.
  // open_translation_font takes bitmap sizes from the table and is not affected by the cap.
  put16(out, bitmap > 0xFFFF ? 0xFFFF : bitmap == 0 ? 1 : static_cast<uint16_t>(bitmap));
  // The name must not contain a zero byte, which would end it early and shift the fields after it,
  // and open_translation_font rejects more than 255 characters.
  fwrite(name.data(), 1, name.size(), out);
  putc(0, out);
  putc(byte_a, out);
  putc(column_bytes & 0xFF, out);
  putc(0, out);
  putc(0, out);
  putc(count & 0xFF, out);
  putc(0x1A, out);
  for (int i = 0; i < 9; ++i) putc(0, out);
  for (size_t code = 0; code < table.size(); ++code) {
    const TranslationEntry& e = table[code];
    if (!e.present) continue;
    putc(static_cast<int>(code), out);
    // The cast keeps the bits of a negative value: -3 is written as FD FF, and le16s turns it back
    // into -3.
    put16(out, static_cast<uint16_t>(e.advance));
    put16(out, static_cast<uint16_t>(e.left));
    put16(out, e.width);
    putc(e.bands, out);
    putc(e.vpos, out);
  }
}
