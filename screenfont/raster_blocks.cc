/*
 * Carries a character's bitmap between a file and a caller's buffer in pieces of any size, hiding
 * the block boundaries. Both directions count down block_left, and reaching 0 with bytes still to
 * move leads to the next continuation header.
 */
#include "screenfont/raster_blocks.h"

#include <algorithm>
#include <cstring>

RasterReader start_raster(FILE* in, uint32_t size) {
  RasterReader r;
  r.in = in;
  r.left = size;
  // With a first-block limit of 32751, a 40000-byte bitmap starts at 32751 here and leaves 7249
  // for a continuation block.
  r.block_left = std::min<uint32_t>(size, static_cast<uint32_t>(kMaxFirstRaster));
  return r;
}

bool read_raster(RasterReader& r, uint8_t* to, size_t n) {
  while (n > 0) {
    // Every failure below loops back to here to blank the rest; later calls then stop here too,
    // without touching the file.
    if (r.left == 0 || !r.intact) {
      std::memset(to, 0, n);
      r.intact = false;
      return false;
    }
    if (r.block_left == 0) {
      // The block is used up and the character goes on in the next, continuation block.
      const int32_t carried = read_continuation_header(r.in);
      if (carried <= 0) {
        r.intact = false;
        continue;
      }
      r.block_left = std::min<uint32_t>(r.left, static_cast<uint32_t>(carried));
    }
    const size_t want = std::min<size_t>(n, r.block_left);
    const size_t got = fread(to, 1, want, r.in);
    r.left -= static_cast<uint32_t>(got);
    r.block_left -= static_cast<uint32_t>(got);
    to += got;
    n -= got;
    if (got < want) r.intact = false;
  }
  return r.intact;
}

bool start_raster_output(FILE* out, SoftFontWriter& writer, int code, CharDescriptor& cd,
                         RasterWriter& raster) {
  // Reset first, so that after a failed start write_raster finds no room and no further block, and
  // writes nothing.
  raster = RasterWriter{};
  const int flag = write_char_descriptor(out, writer, code, cd);
  if (flag < 0) return false;
  raster.out = out;
  raster.writer = &writer;
  raster.cd = &cd;
  raster.more = flag;
  raster.block_left = static_cast<uint32_t>(std::max<int32_t>(writer.block_raster, 0));
  return true;
}

bool write_raster(RasterWriter& raster, const uint8_t* from, size_t n) {
  while (n > 0) {
    if (raster.block_left == 0) {
      if (!raster.more) return true;  // the bitmap is complete
      raster.more = write_continuation_header(raster.out, *raster.writer, *raster.cd);
      // A negative count would otherwise turn into a huge unsigned one.
      raster.block_left = static_cast<uint32_t>(std::max<int32_t>(raster.writer->block_raster, 0));
      continue;
    }
    const size_t take = std::min<size_t>(n, raster.block_left);
    if (fwrite(from, 1, take, raster.out) != take) return false;
    raster.block_left -= static_cast<uint32_t>(take);
    from += take;
    n -= take;
  }
  return true;
}
