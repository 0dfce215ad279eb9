#include "converter/type3_writer.h"

#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "converter/glyph_names.h"

namespace kormat {

namespace {

constexpr uint8_t kEndOfJob = 4;

// The font dictionary and its fixed entries; glyph numbers are in 1/1000 em.
const char* const kFontOpening =
    "/newfont 12 dict def\n"
    "newfont begin\n"
    " /FontType 3 def\n"
    " /FontMatrix [0.001 0 0 0.001 0 0] def\n"
    " /Encoding 256 array def\n"
    " 0 1 255 { Encoding exch /.notdef put } for\n"
    " /CharStrings 128 dict def\n";

const char* const kBuildChar =
    " /BuildChar\n"
    "  { 0 begin\n"
    "     /char exch def\n"
    "     /fontdict exch def\n"
    "     /charname fontdict /Encoding get char get def\n"
    "     /charinfo fontdict /CharData get charname\n"
    "      get def\n"
    "     /wx charinfo 0 get def\n"
    "     /charbbox charinfo 1 4 getinterval def\n"
    "     wx 0 charbbox aload pop setcachedevice\n"
    "     charinfo 5 get charinfo 6 get true\n"
    "     fontdict /imagemaskmatrix get\n"
    "       dup 4 charinfo 7 get put\n"
    "       dup 5 charinfo 8 get put\n"
    "     charinfo 9 1 getinterval cvx\n"
    "     imagemask\n"
    "    end\n"
    "  } def\n"
    " \n"
    " /BuildChar load 0 6 dict put\n";

const char* const kSampleLines[] = {
    "(The quick brown fox jumps for Joy.) show\n",
    "(The lazy dog sleeps on the farm.) show\n",
    "(A new gnu knew nothing!) show\n",
    "(ABCDEFGHIJKLMNOPQRSTUVWXYZ) show\n",
    "(abcdefghijklmnopqrstuvwxyz) show\n",
    "(!\"#$%&'\\(\\)*+,/0123456789:;<=>?@) show\n",
};

bool wants_sample(const Conversion& run) { return run.options.sample_point_size > 0; }

}  // namespace

std::string notice_text(const SoftFontHeader& header) {
  std::string text;
  size_t n = std::min<size_t>(header.trailing_data_len, header.trailing_data.size());
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = header.trailing_data[i];
    if (b >= 32 && b <= 126) text += static_cast<char>(b);
  }
  return text;
}

GlyphNumbers glyph_numbers(const CharDescriptor& cd, double s) {
  GlyphNumbers g;
  g.advance = (cd.delta_x / 4) / s;
  g.box = {cd.left_offset / s, (cd.top_offset - cd.char_height) / s,
           (cd.left_offset + cd.char_width) / s, cd.top_offset / s};
  return g;
}

void note_shown_codes(Conversion& run) {
  std::unordered_map<std::string_view, int16_t> last;
  for (int code = 0; code < 256; ++code)
    if (run.code_marks[code] & kMarkInFont) last[glyph_name(code)] = static_cast<int16_t>(code);
  for (int code = 0; code < 256; ++code) {
    const auto it = last.find(glyph_name(code));
    run.shown_code[code] = it == last.end() ? int16_t{-1} : it->second;
  }
}

GlyphNumbers shown_glyph(const Conversion& run, int code) {
  if (std::strcmp(glyph_name(code), "space") == 0) {
    GlyphNumbers space;
    space.advance = (run.header.pitch / 4) / run.unit_scale;
    return space;
  }
  const int shown = run.shown_code[code] >= 0 ? run.shown_code[code] : code;
  return glyph_numbers(run.glyphs[shown], run.unit_scale);
}

GlyphBox font_bbox(const Conversion& run) {
  const FontExtent& e = run.extent;
  const double s = run.unit_scale;
  return {e.min_left / s, e.min_bottom / s, e.max_right / s, e.max_top / s};
}

void write_ps_head(Conversion& run) {
  FILE* ps = run.ps;
  if (wants_sample(run)) putc(kEndOfJob, ps);
  fputs("% --- HP Bitmap converted font --- \n", ps);
  fprintf(ps, "%% %s \n", notice_text(run.header).c_str());
  fputs(kFontOpening, ps);
  for (int code = 0; code < 256; ++code) {
    if (is_placeholder(code)) fprintf(ps, " CharStrings /%s <0F> put\n", glyph_name(code));
  }
  fputs(" Encoding\n", ps);
}

void write_encoding_line(Conversion& run, int code) {
  fprintf(run.ps, " dup %d /%s put\n", code, glyph_name(code));
}

void write_ps_bbox(Conversion& run) {
  fputs(" 32 /space put\n", run.ps);
  const GlyphBox b = font_bbox(run);
  fprintf(run.ps, " /FontBBox [%.0f %.0f %.0f %.0f] def\n", b.llx, b.lly, b.urx, b.ury);
}

void write_build_char(Conversion& run) {
  fputs(kBuildChar, run.ps);
  // The same scale as every other number of the font: for a header height of 0 that is
  // the fallback scale, as a matrix of zeros cannot be inverted and stops imagemask.
  double m = run.unit_scale;
  fprintf(run.ps, " /imagemaskmatrix [%6.4f 0 0 -%6.4f 0 %6.4f] def\n", m, m, m);
  fputs(" /CharData 256 dict def\n", run.ps);
  fputs(" CharData begin\n", run.ps);
}

// The image's translation puts the bitmap's top left corner at (left_offset, top_offset)
// dots from the origin, on whole dots: a device that places the origin on a pixel
// corner then paints each bitmap pixel on exactly one device pixel. (Half-dot
// translations would put every pixel edge on a pixel centre, where renderers widen the
// glyph by a row.)
void write_char_data_start(Conversion& run, int code) {
  const CharDescriptor& cd = run.cd;
  const GlyphNumbers g = glyph_numbers(cd, run.unit_scale);
  fprintf(run.ps, "  /%s [%.0f %.0f %.0f %.0f %.0f %d %d %5.1f %5.1f \n    <", glyph_name(code),
          g.advance, g.box.llx, g.box.lly, g.box.urx, g.box.ury, cd.char_width, cd.char_height,
          static_cast<double>(-cd.left_offset), static_cast<double>(cd.top_offset));
}

// The two hexadecimal digits of every byte value, in lower case.
struct HexPairs {
  char digits[256][2];
  HexPairs() {
    static const char kHex[] = "0123456789abcdef";
    for (int b = 0; b < 256; ++b) {
      digits[b][0] = kHex[b >> 4];
      digits[b][1] = kHex[b & 15];
    }
  }
};

// Hexadecimal text gathered in a large buffer and written out when it fills.
class HexOut {
 public:
  explicit HexOut(FILE* out) : out_(out) {}
  ~HexOut() { flush(); }
  HexOut(const HexOut&) = delete;
  HexOut& operator=(const HexOut&) = delete;
  void text(const char* t, size_t n) {
    if (len_ + n > buf_.size()) flush();
    std::memcpy(&buf_[len_], t, n);
    len_ += n;
  }
  void hex(const uint8_t* bytes, size_t n) {
    while (n > 0) {
      if (len_ + 2 > buf_.size()) flush();
      const size_t take = std::min(n, (buf_.size() - len_) / 2);
      encode(&buf_[len_], bytes, take);
      len_ += 2 * take;
      bytes += take;
      n -= take;
    }
  }
  // `lead` (n bytes, at most 8), then the digits of 32 bytes: a whole line.
  void line(const char* lead, size_t n, const uint8_t* bytes) {
    if (len_ + n + 64 > buf_.size()) flush();
    std::memcpy(&buf_[len_], lead, n);
    encode(&buf_[len_ + n], bytes, 32);
    len_ += n + 64;
  }
  void flush() {
    if (len_ > 0) fwrite(buf_.data(), 1, len_, out_);
    len_ = 0;
  }

 private:
  // The 2 * n digits of n bytes at `to`.
  static void encode(char* to, const uint8_t* bytes, size_t n) {
    static const HexPairs kPairs;
    size_t i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time: each nibble becomes '0'-'9' or 'a'-'f', high one first.
    const __m128i low_nibbles = _mm_set1_epi8(0x0F), nine = _mm_set1_epi8(9);
    const __m128i zero_digit = _mm_set1_epi8('0'), to_letters = _mm_set1_epi8('a' - '0' - 10);
    auto digits = [&](__m128i nibbles) {
      const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(nibbles, nine), to_letters);
      return _mm_add_epi8(_mm_add_epi8(nibbles, zero_digit), letters);
    };
    for (; i + 16 <= n; i += 16, to += 32) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
      const __m128i high = _mm_and_si128(_mm_srli_epi16(v, 4), low_nibbles);
      const __m128i low = _mm_and_si128(v, low_nibbles);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), digits(_mm_unpacklo_epi8(high, low)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), digits(_mm_unpackhi_epi8(high, low)));
    }
#endif
    for (; i < n; ++i, to += 2) std::memcpy(to, kPairs.digits[bytes[i]], 2);
  }

  FILE* out_;
  std::array<char, 65536> buf_;
  size_t len_ = 0;
};

// Writes `n` bitmap bytes as hexadecimal, with the line breaks of the layout: before
// each row (split rows), or before every byte that makes the block's count a multiple
// of 32. `count` and `row_left` carry on from block to block.
void hex_lines(HexOut& out, const uint8_t* bytes, size_t n, bool split_rows, uint32_t row_bytes,
               int32_t& count, uint32_t& row_left) {
  while (n > 0) {
    size_t take;
    if (split_rows) {
      if (row_left == 0) {
        out.text("\n     ", 6);
        row_left = row_bytes;
      }
      take = std::min<size_t>(n, row_left);
      row_left -= static_cast<uint32_t>(take);
    } else {
      // Bytes before the next break; at 0 a break comes first, then up to a line's 32.
      const size_t before = static_cast<size_t>(31 - count % 32);
      if (before == 0 && n >= 32) {
        // Whole lines while they last.
        size_t lines = 0;
        for (; n - 32 * lines >= 32; ++lines) out.line("\n    ", 5, bytes + 32 * lines);
        count += static_cast<int32_t>(32 * lines);
        bytes += 32 * lines;
        n -= 32 * lines;
        continue;
      }
      if (before == 0) {
        out.text("\n    ", 5);
        take = std::min<size_t>(n, 32);
      } else {
        take = std::min(n, before);
      }
    }
    out.hex(bytes, take);
    count += static_cast<int32_t>(take);
    bytes += take;
    n -= take;
  }
}

bool write_bitmap_hex(Conversion& run, uint32_t size) {
  std::array<uint8_t, 32768> in_buf;
  HexOut out(run.ps);
  const uint32_t row_bytes = (static_cast<uint32_t>(run.cd.char_width) + 7) / 8;
  const bool split_rows = run.options.split_rows;

  // count: bytes of the current PCL data block so far; the first block starts with the
  // 16-byte character descriptor, a continuation block with its 2-byte prefix.
  int32_t count = 16;
  int32_t block_end = kMaxBlock;
  uint32_t row_left = 0;
  uint32_t remaining = size;
  while (remaining > 0) {
    uint32_t want = std::min<uint32_t>(remaining, static_cast<uint32_t>(block_end - count));
    want = std::min<uint32_t>(want, in_buf.size());
    size_t got = fread(in_buf.data(), 1, want, run.in);
    if (got != want) return false;
    hex_lines(out, in_buf.data(), got, split_rows, row_bytes, count, row_left);
    remaining -= static_cast<uint32_t>(got);
    if (remaining > 0 && count >= block_end) {
      // The block is full and the character goes on in the next, continuation block.
      int32_t carried = read_continuation_header(run.in);
      if (carried <= 0) return false;
      count = 2;
      block_end = carried > kMaxBlock - 2 ? kMaxBlock : carried + 2;
    }
  }
  return true;
}

void write_char_data_end(Conversion& run) { fputs(">] def\n", run.ps); }

void write_ps_tail(Conversion& run) {
  FILE* ps = run.ps;
  fprintf(ps, "   /space [%.0f 0 0 0 0 1 1 0 0 <> ]def\n", shown_glyph(run, 32).advance);
  // A placeholder the font lacks gets an empty glyph, unless a code of the font has a
  // glyph of the same name (acute is code 1 and code 180): that glyph must not be
  // replaced by an empty one.
  for (int code = 0; code < 256; ++code) {
    if (run.code_marks[code] != kMarkPlaceholder) continue;
    const bool named_by_font = run.shown_code[code] >= 0;
    if (!named_by_font) fprintf(ps, "   /%s [240 0 0 0 0 1 1 0 0 <> ] def\n", glyph_name(code));
  }
  fputs("   /.notdef [240 0 0 0 0 1 1 0 0 <> ] def\n", ps);
  fputs(" end\n", ps);
  fputs("end\n", ps);
  fprintf(ps, "/%s newfont definefont pop\n", run.options.ps_font_name.c_str());
  fputs("\n", ps);
  if (!wants_sample(run)) return;
  fprintf(ps, "/%s findfont %d scalefont setfont\n", run.options.ps_font_name.c_str(),
          run.options.sample_point_size);
  int y = 600;
  int step = run.header.height / 8;
  for (const char* line : kSampleLines) {
    fprintf(ps, "72 %d moveto", y);
    fputs(line, ps);
    y -= step;
  }
  fputs("showpage\n", ps);
  putc(kEndOfJob, ps);
}

}  // namespace kormat
