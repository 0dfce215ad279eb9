// A soft-font character's bitmap read and written a few bytes at a time across the PCL
// blocks that carry it: the character block holds up to 32751 bitmap bytes after its
// descriptor, continuation blocks (format 4, continuation 1) up to 32765 each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "softfont/soft_font.h"

// Reading position in one character's bitmap.
struct RasterReader {
  FILE* in = nullptr;
  uint32_t left = 0;        // bitmap bytes still to come
  uint32_t block_left = 0;  // of them, bytes left in the current block
  bool intact = true;       // false once bytes were missing
};

// Starts on the `size`-byte bitmap of the character whose descriptor was just read from
// `in` (read_char_descriptor leaves the stream at its first bitmap byte).
RasterReader start_raster(FILE* in, uint32_t size);

// Reads the next `n` bitmap bytes into `to`, stepping over the header of each
// continuation block on the way. Bytes the file does not hold (a continuation block
// missing, the end of the file) read as 0 and clear `intact`. False when any was missing.
bool read_raster(RasterReader& reader, uint8_t* to, size_t n);

// Writing position in one character's bitmap.
struct RasterWriter {
  FILE* out = nullptr;
  SoftFontWriter* writer = nullptr;
  CharDescriptor* cd = nullptr;
  int more = 0;             // a continuation block follows the current one
  uint32_t block_left = 0;  // bitmap bytes the current block still takes
};

// Writes the descriptor of `code` with write_char_descriptor and starts its bitmap.
// Under converter rules a bitmap bigger than one block is split into continuation
// blocks; under installer rules such a character gives false with nothing written.
bool start_raster_output(FILE* out, SoftFontWriter& writer, int code, CharDescriptor& cd,
                         RasterWriter& raster);

// Writes the next `n` bitmap bytes, starting continuation blocks where the current block
// is full. The bytes beyond the bitmap's size are not written. False when the stream
// refused a byte.
bool write_raster(RasterWriter& raster, const uint8_t* from, size_t n);
