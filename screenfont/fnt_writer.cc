/*
 * Turns a soft font read into a SoftFontHeader into the bytes of a Windows FNT file, in one of two
 * layouts. Both builders first run plan_font, which settles the code range, the cell widths and
 * the height. From that plan they work out all offsets and the file size before a byte is
 * appended, so an oversized font returns early with too_large set. The character descriptors are
 * read twice from the same stream, once for the widths and once ahead of the bitmaps, so the
 * stream position moves throughout. Writing and all messages are left to write_fnt.
 */
#include "screenfont/fnt_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "dos/console.h"
#include "metrics/pfm.h"
#include "common/byte_order.h"
#include "screenfont/raster_blocks.h"

namespace {

constexpr const char* kStrikeNotice = "ZUL screen font (Windows 1 strike), made from a soft font";
constexpr const char* kTableNotice = "ZUL screen font (Windows 2 and 3), made from a soft font";

using byte_order::put8;
using byte_order::put16;
using byte_order::put32;

// What both layouts derive from the font: the code range, each code's cell width and
// whether it has a character, and the cell's height.
struct FntPlan {
  // Inclusive range. A font without characters keeps 32 to 32 and so still gets one cell, the
  // space.
  int first = 32, last = 32;
  int count() const { return last - first + 1; }
  std::array<int, 256> width{};
  std::array<bool, 256> has_char{};
  // Used only when the font has no character at code 32.
  int space_width = 0;
  int height = 0;            // H
  int internal_leading = 0;
  int max_width = 0;
  long sum_chars = 0;        // cell widths of the codes with a character
  int chars = 0;
};

FntPlan plan_font(SoftFontHeader& header, const PfmHeader& pfm, CharDescriptor& cd,
                  FILE* font, int v_resolution) {
  FntPlan p;
  int lowest = -1, highest = -1;
  for (int code = 0; code < 256; ++code) {
    if (header.char_pos[code] == 0) continue;
    if (lowest < 0) lowest = code;
    highest = code;
  }
  if (lowest >= 0) {
    // The range starts at 32 or lower even when the first character lies higher: characters 40 to
    // 90 give 32 to 90, with 33 to 39 as filler cells.
    p.first = std::min(lowest, 32);
    p.last = highest;
  }
  // The pitch counts quarter dots and its extension 1/1024 dots; they are summed before
  // truncation. Pitch 50 with extension 512 gives 12.5 + 0.5 = 13.
  p.space_width = std::max(0, static_cast<int>(header.pitch / 4.0 + header.pitch_extended / 1024.0));
  for (int code = p.first; code <= p.last; ++code) {
    if (header.char_pos[code] != 0) {
      read_char_descriptor(font, code, header, cd);
      const int adv = cd.delta_x / 4;
      const int lo = cd.left_offset;
      // The cell holds the left offset, the bitmap and whatever is left of the advance. Offset 2,
      // bitmap 10, advance 15 gives 2 + 10 + 3 = 15; with advance 11 the cell is 12, so the bitmap
      // still fits. A negative offset moves the bitmap to the cell's left edge: offset -2, bitmap
      // 10, advance 9 gives 0 + 10 + 1 = 11.
      const int w = std::max(lo, 0) + cd.char_width + std::max(adv - lo - cd.char_width, 0);
      p.width[code] = w;
      p.has_char[code] = true;
      p.sum_chars += w;
      ++p.chars;
      p.max_width = std::max(p.max_width, w);
    } else {
      // Filler cells are one pixel wide and stay blank, as has_char is false for them.
      p.width[code] = code == 32 ? p.space_width : 1;
    }
  }
  // The type size in pixels: 12 points at 96 dots per inch is 16. A cell height of 20 then leaves
  // 4 of internal leading, while a cell height of 14 is raised to 16 with none.
  const int em = static_cast<int>(pfm.dfPoints * v_resolution / 72.0);
  p.height = header.cell_height;
  if (em >= p.height) {
    p.height = em;
    p.internal_leading = 0;
  } else {
    p.internal_leading = p.height - em;
  }
  return p;
}

// Fills the fields both layouts share. The version, size, notice, pixel and average width, width
// in bytes and the two offsets remain for the builder to set.
FntHeader common_header(const SoftFontHeader& header, const PfmHeader& pfm, const FntPlan& p,
                        int h_resolution, int v_resolution) {
  FntHeader h;
  h.dfType = 0;
  h.dfPoints = pfm.dfPoints;
  h.dfVertRes = static_cast<uint16_t>(v_resolution);
  h.dfHorizRes = static_cast<uint16_t>(h_resolution);
  h.dfAscent = header.baseline;
  h.dfInternalLeading = static_cast<uint16_t>(p.internal_leading);
  h.dfExternalLeading = 0;
  h.dfItalic = pfm.dfItalic;
  h.dfUnderline = pfm.dfUnderline;
  h.dfStrikeOut = pfm.dfStrikeOut;
  h.dfWeight = pfm.dfWeight;
  h.dfCharSet = 0;
  h.dfPixHeight = static_cast<uint16_t>(p.height);
  h.dfPitchAndFamily = pfm.dfPitchAndFamily;
  h.dfMaxWidth = static_cast<uint16_t>(p.max_width);
  h.dfFirstChar = static_cast<uint8_t>(p.first);
  h.dfLastChar = static_cast<uint8_t>(p.last);
  // Default and break characters are stored relative to dfFirstChar. With codes 32 to 255 the
  // default is 127 - 32 = 95; with codes 32 to 126 it is 94.
  h.dfDefaultChar = static_cast<uint8_t>(p.first < 127 ? std::min(127, p.last) - p.first : 0);
  h.dfBreakChar = static_cast<uint8_t>(p.first <= 32 ? 32 - p.first : 0);
  h.dfDevice = 0;
  h.dfBitsPointer = 0;
  return h;
}

// Reads the bitmap rows of the character just loaded into `cd`, across the continuation
// blocks of a big one, and calls put(row, bytes) for each; missing bytes read as blank.
// `row` grows to (char_width + 7) / 8 bytes when it is shorter.
template <typename Put>
void for_each_bitmap_row(FILE* font, const CharDescriptor& cd, std::vector<uint8_t>& row,
                         Put put) {
  const size_t bytes = static_cast<size_t>(cd.char_width + 7) / 8;
  if (row.size() < bytes) row.resize(bytes);
  RasterReader raster = start_raster(font, raster_size(cd));
  // Rows follow one another in the raster, so each must be read even when put then drops it as
  // lying outside the cell.
  for (int r = 0; r < cd.char_height; ++r) {
    read_raster(raster, row.data(), bytes);
    put(r, row.data());
  }
}

// The leftmost pixel is the high bit: x = 10 tests byte 1 with mask 0x20.
inline bool bit_at(const uint8_t* bits, int x) { return bits[x >> 3] & (0x80 >> (x & 7)); }

}  // namespace

void set_fnt_notice(FntHeader& h, const std::string& notice) {
  std::memset(h.dfCopyright, ' ', kFntNoticeLength);
  std::memcpy(h.dfCopyright, notice.data(), std::min(notice.size(), kFntNoticeLength));
  h.dfCopyright[kFntNoticeLength] = '\0';
}

void append_fnt_header(std::vector<uint8_t>& out, const FntHeader& h) { append_pfm_header(out, h); }

FntBuild build_strike_fnt(SoftFontHeader& header, const PfmHeader& pfm, FILE* font_stream,
                          int h_resolution, int v_resolution, const std::string& face_name) {
  CharDescriptor cd;
  const FntPlan p = plan_font(header, pfm, cd, font_stream, v_resolution);
  const int n = p.count();
  std::vector<uint32_t> offsets(static_cast<size_t>(n) + 1, 0);
  // Running sums in pixels, with the strike's full width as the last entry: widths 5, 1 and 7 give
  // 0, 5, 6, 13.
  for (int k = 0; k < n; ++k) offsets[k + 1] = offsets[k] + static_cast<uint32_t>(p.width[p.first + k]);
  const uint32_t total = offsets[n];
  // Bytes per strike row, rounded up to an even number: 17 pixels need 3 bytes and get 4.
  const uint32_t width_bytes = ((total + 7) / 8 + 1) & ~1u;
  const uint32_t face_size = static_cast<uint32_t>(face_name.size() + 1);
  // 118 is the 117-byte header plus the single byte put after the offset table. The sum is 64 bits
  // wide so that it cannot wrap before the limit is checked.
  const uint64_t size = 118 + 2ull * (n + 1) + uint64_t{width_bytes} * p.height + face_size;
  // Strike offsets are 16-bit: a wider strike cannot be described either.
  FntBuild fnt;
  if (total > 0xFFFF || size > kMaxFntSize) {
    fnt.too_large = true;
    return fnt;
  }

  // The space counts toward the average when the font has no space character.
  long sum = p.sum_chars;
  int counted = p.chars;
  if (p.first <= 32 && 32 <= p.last && !p.has_char[32]) {
    sum += p.width[32];
    ++counted;
  }
  FntHeader h = common_header(header, pfm, p, h_resolution, v_resolution);
  h.dfVersion = 0x0100;
  h.dfSize = static_cast<uint32_t>(size);
  set_fnt_notice(h, kStrikeNotice);
  h.dfPixWidth = 0;
  h.dfAvgWidth = static_cast<uint16_t>(counted ? sum / counted : 0);
  h.dfWidthBytes = static_cast<uint16_t>(width_bytes);
  // The face name with its zero ends the file, so its offset is counted back from the size.
  h.dfFace = static_cast<uint32_t>(size) - face_size;
  h.dfBitsOffset = 118 + 2u * static_cast<uint32_t>(n + 1);

  std::vector<uint8_t>& bytes = fnt.bytes;
  append_fnt_header(bytes, h);
  for (uint32_t o : offsets) put16(bytes, static_cast<uint16_t>(o));
  // Must stay in step with the 118 used for the size and dfBitsOffset; without this byte the
  // strike would start one byte too early.
  put8(bytes, 0x6C);

  // The whole strike is at most 64K: it is drawn in memory.
  std::vector<uint8_t> strike(static_cast<size_t>(width_bytes) * p.height, 0);
  std::vector<uint8_t> row;
  for (int k = 0; k < n; ++k) {
    const int code = p.first + k;
    if (!p.has_char[code]) continue;
    // Planning left cd at another character, so the descriptor is loaded again, which also
    // precedes reading its raster. When that fails the cell stays blank.
    if (read_char_descriptor(font_stream, code, header, cd) == 0) continue;
    // Cell row of the bitmap's first row: baseline 12 and top offset 9 start it at row 3. A
    // negative result makes the callback drop the rows above the cell.
    const int top = header.baseline - cd.top_offset;
    const uint32_t left = offsets[k] + static_cast<uint32_t>(std::max<int>(cd.left_offset, 0));
    for_each_bitmap_row(font_stream, cd, row, [&](int r, const uint8_t* bits) {
      const int y = top + r;
      if (y < 0 || y >= p.height) return;
      uint8_t* out = strike.data() + static_cast<size_t>(y) * width_bytes;
      for (int x = 0; x < cd.char_width; ++x) {
        if (!bit_at(bits, x)) continue;
        const uint32_t px = left + static_cast<uint32_t>(x);
        // Neighbouring characters can share a byte of the strike, so bits are added with OR and
        // never assigned.
        if (px / 8 < width_bytes) out[px / 8] = static_cast<uint8_t>(out[px / 8] | (0x80 >> (px % 8)));
      }
    });
  }
  bytes.insert(bytes.end(), strike.begin(), strike.end());
  bytes.insert(bytes.end(), face_name.begin(), face_name.end());
  bytes.push_back(0);
  return fnt;
}

FntBuild build_table_fnt(SoftFontHeader& header, const PfmHeader& pfm, FILE* font_stream,
                         int h_resolution, int v_resolution, const std::string& face_name) {
  CharDescriptor cd;
  const FntPlan p = plan_font(header, pfm, cd, font_stream, v_resolution);
  const int n = p.count();
  const uint32_t table_start = 118 + 4u * static_cast<uint32_t>(n + 1);
  std::vector<uint32_t> offsets(static_cast<size_t>(n) + 1, 0);
  uint64_t at = table_start;
  uint32_t columns_sum = 0;
  size_t largest_cell = 0;
  for (int k = 0; k < n; ++k) {
    // Each cell takes whole byte columns: width 11 needs 2 columns, which at height 16 makes 32
    // bytes.
    const uint32_t columns = (static_cast<uint32_t>(p.width[p.first + k]) + 7) / 8;
    offsets[k] = static_cast<uint32_t>(at);
    at += uint64_t{columns} * p.height;
    columns_sum += columns;
    largest_cell = std::max(largest_cell, static_cast<size_t>(columns) * p.height);
  }
  // The extra last entry points at a blank cell 8 pixels wide, whose bytes are appended after all
  // the characters.
  offsets[n] = static_cast<uint32_t>(at);
  const uint32_t face_size = static_cast<uint32_t>(face_name.size() + 1);
  const uint64_t size = at + static_cast<uint64_t>(p.height) + face_size;
  FntBuild fnt;
  // This limit also keeps the table's 16-bit offsets valid: the blank cell's offset lies below the
  // file size by at least the zero that ends the face name.
  if (size > kMaxFntSize) {
    fnt.too_large = true;
    return fnt;
  }

  FntHeader h = common_header(header, pfm, p, h_resolution, v_resolution);
  h.dfVersion = 0x0200;
  h.dfSize = static_cast<uint32_t>(size);
  set_fnt_notice(h, kTableNotice);
  // Spacing 1 states 0, which in a Windows font header means that widths vary.
  h.dfPixWidth = header.spacing == 1
                     ? 0
                     : static_cast<uint16_t>(static_cast<int>(header.pitch / 4 + header.pitch_extended / 1024.0));
  h.dfAvgWidth = static_cast<uint16_t>(p.chars ? p.sum_chars / p.chars : 0);
  // The added 1 is the byte column of the blank last cell.
  h.dfWidthBytes = static_cast<uint16_t>(columns_sum + 1);
  h.dfFace = static_cast<uint32_t>(size) - face_size;
  h.dfBitsOffset = table_start;

  std::vector<uint8_t>& bytes = fnt.bytes;
  append_fnt_header(bytes, h);
  put8(bytes, 0);
  for (int k = 0; k <= n; ++k) {
    put16(bytes, static_cast<uint16_t>(k < n ? p.width[p.first + k] : 8));
    put16(bytes, static_cast<uint16_t>(offsets[k]));
  }

  // One cell buffer for the widest character, reused for every code.
  std::vector<uint8_t> cell(std::max<size_t>(largest_cell, 1), 0);
  std::vector<uint8_t> row;
  for (int k = 0; k < n; ++k) {
    const int code = p.first + k;
    const int columns = (p.width[code] + 7) / 8;
    const size_t cell_bytes = static_cast<size_t>(columns) * p.height;
    // The buffer still holds the previous character, so the part this code uses is cleared first.
    std::fill(cell.begin(), cell.begin() + static_cast<long>(cell_bytes), 0);
    if (p.has_char[code] && read_char_descriptor(font_stream, code, header, cd) != 0) {
      const int top = header.baseline - cd.top_offset;
      const int shift = std::max<int>(cd.left_offset, 0);
      for_each_bitmap_row(font_stream, cd, row, [&](int r, const uint8_t* bits) {
        const int y = top + r;
        if (y < 0 || y >= p.height) return;
        for (int x = 0; x < cd.char_width; ++x) {
          if (!bit_at(bits, x)) continue;
          const int px = x + shift;
          if (px / 8 >= columns) continue;
          // Bytes run down one column before the next begins: at height 16, pixel x = 10 in row 3
          // is byte 1 * 16 + 3 = 19, mask 0x20.
          uint8_t& b = cell[static_cast<size_t>(px / 8) * p.height + y];
          b = static_cast<uint8_t>(b | (0x80 >> (px % 8)));
        }
      });
    }
    // Appended even for a blank cell, as the offsets already written count its bytes.
    bytes.insert(bytes.end(), cell.begin(), cell.begin() + static_cast<long>(cell_bytes));
  }
  bytes.insert(bytes.end(), static_cast<size_t>(p.height), 0);
  bytes.insert(bytes.end(), face_name.begin(), face_name.end());
  bytes.push_back(0);
  return fnt;
}

int write_fnt(FILE* fnt_stream, const FntBuild& fnt) {
  if (fnt.too_large) {
    dos::con_printf("***\a Screen font is too large!\nScreen fonts cannot be larger than 64K.\n");
    fclose(fnt_stream);
    return 0;
  }
  bool written = fwrite(fnt.bytes.data(), 1, fnt.bytes.size(), fnt_stream) == fnt.bytes.size();
  written = written && fflush(fnt_stream) == 0 && !ferror(fnt_stream);
  // fclose stands first so that it runs even after a failed write; the other way round, && would
  // skip it and leave the stream open.
  written = fclose(fnt_stream) == 0 && written;
  if (!written) dos::con_printf("***\a Cannot write out .fnt file.\n");
  return written ? 1 : 0;
}
