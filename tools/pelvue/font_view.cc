#include "tools/pelvue/font_view.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "dos/file_handle.h"
#include "dos/files.h"
#include "screenfont/glyph_grid.h"
#include "screenfont/translation_font.h"
#include "softfont/soft_font.h"
#include "tools/first_block.h"

namespace pelvue {

namespace {

// Code page 437 half blocks: the upper pixel row of a line, the lower one, both.
constexpr char kUpperHalf = static_cast<char>(223);
constexpr char kLowerHalf = static_cast<char>(220);
constexpr char kFullBlock = static_cast<char>(219);

// Where a character's picture lies: `above` of its `height` rows are above the baseline.
struct GlyphInfo {
  int code = 0;
  long width = 0;
  long height = 0;
  long above = 0;
};

// The font being shown, of either kind, with the buffers reused from character to
// character.
struct FontSource {
  bool translation = false;
  dos::File soft_file;
  SoftFontHeader header;
  std::vector<int32_t> positions;  // descriptor positions of the characters, in file order
  std::vector<uint8_t> bitmap;
  TranslationFont font;
  GlyphGrid grid;
};

// Text that is safe to put on a terminal: control characters become '?'.
std::string printable(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) c = '?';
  }
  return out;
}

std::string soft_font_name(const SoftFontHeader& header) {
  std::string name;
  for (uint8_t b : header.font_name) {
    if (b == 0) break;
    name += static_cast<char>(b);
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return printable(name);
}

bool defined(const FontSource& src, int code) {
  if (src.translation) {
    return code <= src.font.last_code && src.font.table[static_cast<size_t>(code)].present;
  }
  return src.header.char_pos[static_cast<size_t>(code)] != 0;
}

// Reads the bitmap of a soft-font character from where its descriptor ends: the first
// block's share, then the continuation blocks that carry the rest.
bool read_soft_bitmap(FILE* in, uint32_t size, std::vector<uint8_t>& bitmap) {
  if (bitmap.size() < size) bitmap.resize(size);
  const uint32_t first = std::min<uint32_t>(size, kMaxFirstRaster);
  if (fread(bitmap.data(), 1, first, in) != first) return false;
  uint32_t done = first;
  while (done < size) {
    const int32_t carried = read_continuation_header(in);
    if (carried <= 0) return false;
    const uint32_t take = std::min<uint32_t>(size - done, static_cast<uint32_t>(carried));
    if (fread(bitmap.data() + done, 1, take, in) != take) return false;
    done += take;
  }
  return true;
}

// Visits every inked pixel of a character as (row from its top, column from its left)
// and gives its placement. False when the character cannot be read.
template <typename Plot>
bool visit_glyph(FontSource& src, int code, GlyphInfo& info, Plot plot) {
  info = GlyphInfo{};
  info.code = code;
  if (src.translation) {
    GlyphGrid& grid = src.grid;
    // A character that does not fit the work area has been reported; it shows blank.
    if (!load_translation_glyph(src.font, code, src.font.version, grid, 1, 1)) return true;
    const InkBox ink = find_ink_box(grid);
    if (!ink.any) return true;
    info.width = ink.right - ink.left + 1;
    info.height = ink.bottom - ink.top + 1;
    info.above = grid.baseline_row - ink.top;
    for (int r = ink.top; r <= ink.bottom; ++r) {
      for (int c = ink.left; c <= ink.right; ++c) {
        if (grid.inked(r, c)) plot(static_cast<long>(r - ink.top), static_cast<long>(c - ink.left));
      }
    }
    return true;
  }
  FILE* in = src.soft_file.get();
  CharDescriptor cd;
  const uint32_t size = read_char_descriptor(in, code, src.header, cd);
  if (size == 0) return !char_cut_short(in, code, src.header);
  // Only uncompressed bitmaps are drawn, and only from bytes their own block holds.
  if (cd.format != 4 || cd.char_class != 1) return false;
  if (!tools::first_block_fits(in, src.positions, src.header.char_pos[static_cast<size_t>(code)], size))
    return false;
  // Back to the bitmap, which follows the descriptor.
  if (fseek(in, src.header.char_pos[static_cast<size_t>(code)] + 16L, SEEK_SET) != 0) return false;
  // A landscape character (its bitmap turned a quarter turn counterclockwise) is shown
  // upright, as its page reads: turned back, with -left its height above the baseline.
  const bool landscape = src.header.orientation == 1;
  info.width = landscape ? cd.char_height : cd.char_width;
  info.height = landscape ? cd.char_width : cd.char_height;
  info.above = landscape ? -cd.left_offset : cd.top_offset;
  if (!read_soft_bitmap(in, size, src.bitmap)) return false;
  const long width = cd.char_width, height = cd.char_height;
  const long row_bytes = (width + 7) / 8;
  for (long r = 0; r < height; ++r) {
    const uint8_t* row = src.bitmap.data() + r * row_bytes;
    for (long c = 0; c < width; ++c) {
      if (!(row[c / 8] & (0x80 >> (c % 8)))) continue;
      if (landscape) {
        plot(c, height - 1 - r);
      } else {
        plot(r, c);
      }
    }
  }
  return true;
}

// Opens the font: a translation-format font by its first bytes, anything else as a soft
// font. The readers report what they refuse.
bool open_source(const std::string& path, FontSource& src, std::string& error) {
  dos::File probe(dos::open_file(path, "rb"));
  if (!probe) {
    error = "pelvue: can't open " + printable(path);
    return false;
  }
  uint8_t head[kTranslationTextSize] = {};
  const size_t got = fread(head, 1, sizeof head, probe.get());
  if (is_translation_text(head, got)) {
    probe.reset();
    src.translation = true;
    if (open_translation_font(path, src.font) < 0 ||
        !grid_reserve(src.grid, translation_work_area(src.font, 1, 1))) {
      error = "pelvue: can't read the translation font " + printable(path);
      return false;
    }
    return true;
  }
  rewind(probe.get());
  if (read_soft_font_header(probe.get(), src.header, SoftFontRules::installer) == 0) {
    // A file that opens with the font header's escape is a soft font, one without a
    // character that can be indexed.
    const bool soft_font = got >= 3 && head[0] == 0x1b && head[1] == ')' && head[2] == 's';
    error = "pelvue: " + printable(path) +
            (soft_font ? " is not a soft font with characters" : " is neither a soft font nor a translation font");
    return false;
  }
  src.positions = tools::descriptor_positions(src.header);
  src.soft_file = std::move(probe);
  return true;
}

long ceil_div(long a, long b) { return (a + b - 1) / b; }

int digits(int code) { return code >= 100 ? 3 : code >= 10 ? 2 : 1; }

// Drops the blanks at the end of every line.
void trim_lines(std::vector<std::string>& lines) {
  for (std::string& line : lines) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
  }
}

// Where the shown characters go: one baseline and one scale for all strips.
struct Layout {
  std::vector<GlyphInfo> shown;  // in code order
  int defined = 0;               // characters the font defines
  long top = 0;                  // rows above the baseline of the tallest character
  long scale = 1;                // pixels per column; twice as many rows per line
  long lines = 0;                // picture lines of a strip
};

// First pass: which characters are shown and how far they reach above and below the
// baseline and sideways, which gives the scale at which a strip fits a page.
Layout measure(FontSource& src, const ViewOptions& options) {
  Layout layout;
  long bottom = 0, widest = 0;
  bool first = true;
  const auto no_plot = [](long, long) {};
  for (int code = 0; code < 256; ++code) {
    if (!defined(src, code)) continue;
    ++layout.defined;
    if (!options.all_codes && (code < 33 || code > 126)) continue;
    GlyphInfo info;
    if (!visit_glyph(src, code, info, no_plot)) continue;
    layout.shown.push_back(info);
    if (info.height == 0 || info.width == 0) continue;
    if (first || info.above > layout.top) layout.top = info.above;
    if (first || info.above - info.height < bottom) bottom = info.above - info.height;
    widest = std::max(widest, info.width);
    first = false;
  }
  const long rows = layout.top - bottom;
  const long picture_lines = kPageLines - (options.numbers ? 1 : 0);
  layout.scale = std::max<long>({1, ceil_div(rows, 2 * picture_lines), ceil_div(widest, kStripColumns)});
  layout.lines = ceil_div(rows, 2 * layout.scale);
  return layout;
}

// Second pass: the characters side by side, each in a block as wide as its picture (and
// its number), one blank column between blocks, as many to a strip as fit.
void draw_strips(FontSource& src, const ViewOptions& options, const Layout& layout,
                 FontView& view) {
  const long scale = layout.scale, lines = layout.lines;
  std::vector<uint8_t> cells(static_cast<size_t>(lines * kStripColumns));  // bit 0 upper, bit 1 lower half
  size_t next = 0;
  while (next < layout.shown.size()) {
    std::fill(cells.begin(), cells.end(), 0);
    std::string label_line;
    long x = 0;
    for (; next < layout.shown.size(); ++next) {
      const GlyphInfo& info = layout.shown[next];
      const long picture = ceil_div(info.width, scale);
      const long block = std::max<long>({1, picture, options.numbers ? digits(info.code) : 0});
      if (x > 0 && x + block > kStripColumns) break;
      const long shift = layout.top - info.above;
      const auto plot = [&](long r, long c) {
        const long row = shift + r;
        const long line = row / (2 * scale);
        const long column = x + c / scale;
        if (row < 0 || line >= lines || column >= kStripColumns) return;
        cells[static_cast<size_t>(line * kStripColumns + column)] |= (row % (2 * scale)) < scale ? 1 : 2;
      };
      GlyphInfo again;
      visit_glyph(src, info.code, again, plot);
      if (options.numbers) {
        label_line.resize(static_cast<size_t>(x), ' ');
        label_line += std::to_string(info.code);
      }
      x += block + 1;
    }
    std::vector<std::string> strip;
    for (long line = 0; line < lines; ++line) {
      std::string text(kStripColumns, ' ');
      for (long column = 0; column < kStripColumns; ++column) {
        const uint8_t c = cells[static_cast<size_t>(line * kStripColumns + column)];
        text[static_cast<size_t>(column)] = c == 3 ? kFullBlock : c == 1 ? kUpperHalf : c == 2 ? kLowerHalf : ' ';
      }
      strip.push_back(text);
    }
    if (options.numbers) strip.push_back(label_line);
    trim_lines(strip);
    view.strips.push_back(std::move(strip));
  }
}

}  // namespace

int draw_font(const std::string& path, const ViewOptions& options, FontView& view,
              std::string& error) {
  view = FontView{};
  FontSource src;
  if (!open_source(path, src, error)) return 1;
  const Layout layout = measure(src, options);
  view.scale = static_cast<int>(layout.scale);
  const int count = layout.defined;
  view.heading = printable(path) + ": " +
                 (src.translation ? "translation font \"" + printable(src.font.name)
                                  : "HP soft font \"" + soft_font_name(src.header)) + "\", " +
                 (!src.translation && src.header.orientation == 1 ? "landscape, " : "") +
                 std::to_string(count) + (count == 1 ? " character" : " characters");
  if (layout.scale > 1) view.heading += ", shown 1:" + std::to_string(layout.scale);
  draw_strips(src, options, layout, view);
  return 0;
}

std::string listing_text(const FontView& view) {
  std::string out = view.heading + "\n";
  for (const std::vector<std::string>& strip : view.strips) {
    out += "\n";
    for (const std::string& line : strip) out += line + "\n";
  }
  return out;
}

std::vector<size_t> page_starts(const FontView& view) {
  std::vector<size_t> starts;
  long used = 0;
  for (size_t i = 0; i < view.strips.size(); ++i) {
    const long height = static_cast<long>(view.strips[i].size());
    if (starts.empty() || used + 1 + height > kPageLines) {
      starts.push_back(i);
      used = height;
    } else {
      used += 1 + height;
    }
  }
  return starts;
}

}  // namespace pelvue
