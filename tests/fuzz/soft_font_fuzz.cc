// The soft-font reader on any bytes, under both programs' rules: the header, every
// character's descriptor and bitmap, the continuation blocks of big characters and the
// installer's quick header checks. Then write-back: every readable character written
// again under each program's rules must read back as the same set of codes with the
// same descriptors and (for one-block characters) the same bitmap bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "metrics/typeface_file.h"
#include "screenfont/translation_font.h"
#include "softfont/header_glance.h"
#include "softfont/soft_font.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct Character {
  int code = 0;
  CharDescriptor cd;
  std::vector<uint8_t> bitmap;  // the bytes after the descriptor, up to one block's worth
};

// Every character of the font whose descriptor and bitmap the file holds.
std::vector<Character> read_characters(FILE* in, const SoftFontHeader& header) {
  std::vector<Character> out;
  for (int code = 0; code < 256; ++code) {
    Character c;
    c.code = code;
    const uint32_t size = read_char_descriptor(in, code, header, c.cd);
    // A character cut short is one the reader gives no bitmap for.
    if (char_cut_short(in, code, header) && size != 0)
      fuzz::fail("a character cut short has a bitmap");
    if (size == 0) continue;
    read_char_descriptor(in, code, header, c.cd);
    const size_t first = std::min<uint32_t>(size, kMaxFirstRaster);
    c.bitmap.resize(first);
    if (fread(c.bitmap.data(), 1, first, in) != first) fuzz::fail("bitmap shorter than checked");
    // Continuation blocks, as the converter reads them.
    for (uint32_t left = size - static_cast<uint32_t>(first); left > 0;) {
      const int32_t carried = read_continuation_header(in);
      if (carried <= 0) break;
      const uint32_t take = std::min<uint32_t>(left, static_cast<uint32_t>(carried));
      if (fseek(in, static_cast<long>(take), SEEK_CUR) != 0) break;
      left -= take;
    }
    out.push_back(std::move(c));
  }
  return out;
}

// The font written again under `rules`: the header, then each character in one block
// (installer; a character too big for one is left out) or split into continuation blocks.
std::string write_back(SoftFontHeader header, std::vector<Character>& chars,
                       SoftFontRules rules, std::vector<int>& written) {
  char* buffer = nullptr;
  size_t length = 0;
  FILE* out = open_memstream(&buffer, &length);
  if (!out) fuzz::fail("cannot open a memory stream for writing");
  write_soft_font_header(out, header);
  SoftFontWriter writer;
  writer.rules = rules;
  for (Character& c : chars) {
    const uint32_t size = raster_size(c.cd);
    CharDescriptor cd = c.cd;
    int more = write_char_descriptor(out, writer, c.code, cd);
    if (more < 0) continue;
    written.push_back(c.code);
    // The bitmap: the bytes read for the first block, zeros for the rest.
    std::vector<uint8_t> bitmap(c.bitmap);
    bitmap.resize(size, 0);
    size_t done = static_cast<size_t>(writer.block_raster);
    fwrite(bitmap.data(), 1, done, out);
    while (more == 1) {
      more = write_continuation_header(out, writer, cd);
      fwrite(bitmap.data() + done, 1, static_cast<size_t>(writer.block_raster), out);
      done += static_cast<size_t>(writer.block_raster);
    }
    if (done != size) fuzz::fail("blocks written do not carry the whole bitmap");
  }
  fclose(out);
  std::string bytes(buffer, length);
  free(buffer);
  return bytes;
}

bool same_descriptor(const CharDescriptor& a, const CharDescriptor& b) {
  return a.left_offset == b.left_offset && a.top_offset == b.top_offset &&
         a.char_width == b.char_width && a.char_height == b.char_height &&
         a.delta_x == b.delta_x && a.orientation == b.orientation;
}

void check_round_trip(const SoftFontHeader& header, std::vector<Character>& chars,
                      SoftFontRules rules) {
  std::vector<int> written;
  const std::string bytes = write_back(header, chars, rules, written);
  fuzz::FilePtr again = fuzz::memory_stream(bytes);
  SoftFontHeader reread;
  const int count = read_soft_font_header(again.get(), reread, rules);
  if (count != static_cast<int>(written.size()) && !(written.empty() && count == 0))
    fuzz::fail("rewritten font indexes a different number of characters");
  if (written.empty()) return;
  if (memcmp(reread.font_name.data(), header.font_name.data(), 16) != 0 ||
      reread.height != header.height || reread.typeface != header.typeface)
    fuzz::fail("rewritten font header reads back differently");
  const std::vector<Character> back = read_characters(again.get(), reread);
  size_t i = 0;
  for (const Character& c : chars) {
    if (i == written.size() || written[i] != c.code) continue;
    if (i >= back.size() || back[i].code != c.code || !same_descriptor(back[i].cd, c.cd))
      fuzz::fail("rewritten character reads back differently");
    if (raster_size(c.cd) <= static_cast<uint32_t>(kMaxFirstRaster) &&
        back[i].bitmap != c.bitmap)
      fuzz::fail("rewritten bitmap reads back differently");
    ++i;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init_scratch();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::FilePtr in = fuzz::memory_stream(bytes);
  for (SoftFontRules rules : {SoftFontRules::installer, SoftFontRules::converter}) {
    SoftFontHeader header;
    if (read_soft_font_header(in.get(), header, rules) <= 0) continue;
    std::vector<Character> chars = read_characters(in.get(), header);
    check_round_trip(header, chars, rules);
  }
  // The installer's scan looks at the header without the full reader.
  int16_t point_size = 0;
  int16_t style = 0;
  if (softfont::is_soft_font(in.get()) == 1) softfont::read_size_and_style(in.get(), point_size, style);
  is_translation_font(in.get());
  typeface_of_file(in.get());
  return 0;
}
