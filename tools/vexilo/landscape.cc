#include "tools/vexilo/landscape.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "common/file_helpers.h"
#include "common/working_file.h"
#include "dos/console.h"
#include "dos/file_handle.h"
#include "dos/files.h"
#include "tools/first_block.h"

namespace vexilo {

namespace {

using dos::File;

bool all_zero(const CharDescriptor& cd) {
  return cd.format == 0 && cd.continuation == 0 && cd.descriptor_size == 0 &&
         cd.char_class == 0 && cd.orientation == 0 && cd.reserved == 0 &&
         cd.left_offset == 0 && cd.top_offset == 0 && cd.char_width == 0 &&
         cd.char_height == 0 && cd.delta_x == 0;
}

// Loads the descriptor of a defined code. False when the file is cut off there: the
// reader then hands back a zeroed descriptor, which no real character has.
bool load_character(FILE* in, int code, const SoftFontHeader& header, CharDescriptor& cd,
                    uint32_t& size) {
  size = read_char_descriptor(in, code, header, cd);
  return size != 0 || !all_zero(cd);
}

// True when the landscape offsets of the character fit their signed 16-bit fields.
bool fits_landscape(const CharDescriptor& cd) {
  int32_t left = -static_cast<int32_t>(cd.top_offset);
  int32_t top = static_cast<int32_t>(cd.left_offset) + cd.char_width;
  return left <= INT16_MAX && top >= INT16_MIN && top <= INT16_MAX;
}

// Reads a character's bitmap from where its descriptor ends: the first block's share,
// then the continuation blocks that carry the rest. False when bytes are missing.
bool read_bitmap(FILE* in, uint32_t size, uint8_t* bitmap) {
  uint32_t first = std::min<uint32_t>(size, kMaxFirstRaster);
  if (fread(bitmap, 1, first, in) != first) return false;
  uint32_t done = first;
  while (done < size) {
    int32_t carried = read_continuation_header(in);
    if (carried <= 0) return false;
    uint32_t take = std::min<uint32_t>(size - done, static_cast<uint32_t>(carried));
    if (fread(bitmap + done, 1, take, in) != take) return false;
    done += take;
    if (take < static_cast<uint32_t>(carried)) break;
  }
  return done == size;
}

// Writes a character: its descriptor block, then as many continuation blocks as the
// bitmap needs.
void write_character(FILE* out, SoftFontWriter& writer, int code, CharDescriptor cd,
                     const uint8_t* bitmap) {
  int more = write_char_descriptor(out, writer, code, cd);
  fwrite(bitmap, 1, static_cast<size_t>(writer.block_raster), out);
  uint32_t done = static_cast<uint32_t>(writer.block_raster);
  while (more == 1) {
    more = write_continuation_header(out, writer, cd);
    fwrite(bitmap + done, 1, static_cast<size_t>(writer.block_raster), out);
    done += static_cast<uint32_t>(writer.block_raster);
  }
}

}  // namespace

// Dots are squares and the reference point is a corner between them: portrait column x
// covers [l + x, l + x + 1) along the line, and turned it covers that span above the
// reference point, so the turned bitmap's top edge stands l + w above it.
CharDescriptor landscape_descriptor(const CharDescriptor& portrait) {
  CharDescriptor cd = portrait;
  cd.orientation = 1;
  cd.left_offset = static_cast<int16_t>(-portrait.top_offset);
  cd.top_offset = static_cast<int16_t>(portrait.left_offset + portrait.char_width);
  cd.char_width = portrait.char_height;
  cd.char_height = portrait.char_width;
  return cd;
}

void turn_counterclockwise(const uint8_t* bitmap, uint16_t width, uint16_t height,
                           uint8_t* turned) {
  const uint32_t in_stride = row_bytes(width);
  const uint32_t out_stride = row_bytes(height);
  std::memset(turned, 0, static_cast<size_t>(out_stride) * width);
  // Dot (x, y) of the portrait bitmap lands at (y, width - 1 - x): the right column
  // becomes the top row, read from the top down.
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = bitmap + y * in_stride;
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (y % 8));
    const uint32_t out_byte = y / 8;
    for (uint32_t xb = 0; xb < in_stride; ++xb) {
      uint8_t bits = row[xb];
      if (bits == 0) continue;
      for (uint32_t bit = 0; bit < 8; ++bit) {
        uint32_t x = xb * 8 + bit;
        if (x >= width) break;
        if (bits & (0x80 >> bit)) turned[(width - 1 - x) * out_stride + out_byte] |= mask;
      }
    }
  }
}

namespace {

// The largest bitmap of the font, before and after turning: the work buffer's parts.
struct LargestBitmaps {
  uint32_t portrait = 0;
  uint32_t landscape = 0;
};

// Opens the source and reads its header. `written` when it is a portrait soft font;
// otherwise why not, the message given.
LandscapeResult open_portrait(const std::string& source, File& in, SoftFontHeader& header) {
  in.reset(dos::open_file(source, "rb"));
  if (!in) {
    dos::con_printf("vexilo: can't open %s\n", source.c_str());
    return LandscapeResult::cannot_open;
  }
  if (read_soft_font_header(in.get(), header, SoftFontRules::installer) == 0) {
    dos::con_printf("vexilo: %s is not a soft font with characters\n", source.c_str());
    return LandscapeResult::not_soft_font;
  }
  if (header.orientation != 0) {
    dos::con_printf("vexilo: %s is not a portrait font\n", source.c_str());
    return LandscapeResult::not_portrait;
  }
  return LandscapeResult::written;
}

// First pass, descriptors only: every character must be a whole uncompressed bitmap whose
// landscape offsets fit, and the largest bitmaps size the work buffer once. `written`
// when all are; otherwise why not, the message given.
LandscapeResult measure_characters(FILE* in, const SoftFontHeader& header,
                                   const std::string& source, LargestBitmaps& largest) {
  const std::vector<int32_t> positions = tools::descriptor_positions(header);
  for (int code = 0; code < 256; ++code) {
    if (header.char_pos[code] == 0) continue;
    CharDescriptor cd;
    uint32_t size = 0;
    if (!load_character(in, code, header, cd, size)) {
      dos::con_printf("vexilo: character %d of %s is cut off\n", code, source.c_str());
      return LandscapeResult::damaged;
    }
    if (cd.format != 4 || cd.char_class != 1) {
      dos::con_printf("vexilo: character %d of %s is not an uncompressed bitmap\n", code,
                      source.c_str());
      return LandscapeResult::damaged;
    }
    if (!tools::first_block_fits(in, positions, header.char_pos[code], size)) {
      dos::con_printf("vexilo: character %d of %s is cut off\n", code, source.c_str());
      return LandscapeResult::damaged;
    }
    if (!fits_landscape(cd)) {
      dos::con_printf("vexilo: character %d of %s is too big to turn\n", code, source.c_str());
      return LandscapeResult::too_big;
    }
    largest.portrait = std::max(largest.portrait, size);
    largest.landscape = std::max(largest.landscape, row_bytes(cd.char_height) * cd.char_width);
  }
  return LandscapeResult::written;
}

// Second pass: the landscape header, then every character read, turned and written to
// `out`; `characters` counts those written. `written`, or `damaged` after the message
// when a bitmap turns out cut off; a failed write shows in the stream's error flag.
LandscapeResult write_turned(FILE* in, const SoftFontHeader& header, const std::string& source,
                             const LargestBitmaps& largest, std::vector<uint8_t>& work,
                             FILE* out, int& characters) {
  uint8_t* portrait_bits = work.data();
  uint8_t* landscape_bits = work.data() + largest.portrait;
  SoftFontHeader landscape_header = header;
  landscape_header.orientation = 1;
  write_soft_font_header(out, landscape_header);
  SoftFontWriter writer;
  writer.rules = SoftFontRules::converter;  // splits what one block cannot hold
  for (int code = 0; code < 256 && !ferror(out); ++code) {
    if (header.char_pos[code] == 0) continue;
    CharDescriptor cd;
    uint32_t size = 0;
    if (!load_character(in, code, header, cd, size) || !read_bitmap(in, size, portrait_bits)) {
      dos::con_printf("vexilo: character %d of %s is cut off\n", code, source.c_str());
      return LandscapeResult::damaged;
    }
    turn_counterclockwise(portrait_bits, cd.char_width, cd.char_height, landscape_bits);
    write_character(out, writer, code, landscape_descriptor(cd), landscape_bits);
    ++characters;
  }
  return LandscapeResult::written;
}

}  // namespace

LandscapeResult make_landscape_font(const std::string& source, const std::string& target,
                                    int& characters) {
  characters = 0;
  File in;
  SoftFontHeader header;
  LargestBitmaps largest;
  LandscapeResult result = open_portrait(source, in, header);
  if (result == LandscapeResult::written)
    result = measure_characters(in.get(), header, source, largest);
  if (result != LandscapeResult::written) return result;
  std::vector<uint8_t> work;
  try {
    work.assign(static_cast<size_t>(largest.portrait) + largest.landscape + 1, 0);
  } catch (const std::bad_alloc&) {
    dos::con_printf("vexilo: not enough memory for a character of %s\n", source.c_str());
    return LandscapeResult::no_memory;
  }
  // The copy is written under a working name beside the target and put in its place
  // only once complete on the disk, so a failure or a signal never costs the user an
  // earlier copy, nor leaves one cut short.
  common::WorkingFile copy(target, "wb");
  if (!copy) {
    dos::con_printf("vexilo: can't create %s\n", target.c_str());
    if (copy.made() == common::WorkingFile::Made::names_taken) copy.say_names_taken();
    return LandscapeResult::cannot_write;
  }
  result = write_turned(in.get(), header, source, largest, work, copy.get(), characters);
  if (result != LandscapeResult::written) return result;  // the working file goes with copy
  if (!copy.commit()) {
    dos::con_printf("vexilo: can't write %s\n", target.c_str());
    return LandscapeResult::cannot_write;
  }
  return LandscapeResult::written;
}

}  // namespace vexilo
