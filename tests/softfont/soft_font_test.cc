/*
 * Tests the reading and writing of PCL soft fonts on byte streams held in temporary files.
 * read_soft_font_header fills a SoftFontHeader and indexes the characters in its char_pos;
 * read_char_descriptor then uses that index to move to a character and leaves the stream at its
 * bitmap, so the bitmap must be read before the next lookup. Bitmaps too long for one block go on
 * in continuation blocks, each with its own header to read or write. SoftFontRules selects between
 * installer and converter behaviour, which differ on repeated codes and on long bitmaps. Expected
 * bytes come from pcl_builder.h, not from the writer under test.
 */
#include "softfont/soft_font.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/softfont/pcl_builder.h"
#include "tests/support/test_support.h"

using namespace pcl_test;

namespace {

// unique_ptr does not call its deleter for a null pointer, so no check is needed here.
struct FileCloser {
  void operator()(FILE* f) const { fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The rewind is needed for more than the position: C requires a flush or a positioning call
// between writing and reading the same stream. The temporary file vanishes when the returned File
// closes it.
File stream_of(const std::string& bytes) {
  File f(tmpfile());
  fwrite(bytes.data(), 1, bytes.size(), f.get());
  rewind(f.get());
  return f;
}

std::string contents(FILE* f) {
  fflush(f);
  rewind(f);
  std::string s;
  // An int, so that a 0xFF byte in a bitmap stays distinct from EOF.
  int ch;
  while ((ch = getc(f)) != EOF) s += static_cast<char>(ch);
  return s;
}

// The string is cut to what fread delivered, so a short read shows up as a shorter string and not
// as zero padding.
std::string read_bytes(FILE* f, size_t n) {
  std::string s(n, '\0');
  s.resize(fread(&s[0], 1, n, f));
  return s;
}

// The stream is closed on return, so this suits tests that look only at the count and the header;
// reading characters needs a stream kept open by the test.
int indexed(const std::string& bytes, SoftFontRules rules, SoftFontHeader& h) {
  File f = stream_of(bytes);
  return read_soft_font_header(f.get(), h, rules);
}

// Inside this namespace this hides the six-argument glyph of pcl_test. Left, top and advance keep
// the Glyph defaults of 1, 20 and 48.
Glyph glyph(int code, int width = 10, int height = 20) {
  Glyph g;
  g.code = code;
  g.width = width;
  g.height = height;
  return g;
}

// Looks only at the size and code and ignores g.bitmap, so it matches character() only for glyphs
// whose bitmap was left empty.
std::string bitmap_of(const Glyph& g) {
  std::vector<uint8_t> b = pattern_bitmap(g);
  return std::string(b.begin(), b.end());
}

TEST(SoftFontReader, DescriptorFieldsAndNotice) {
  Descriptor d;
  d.baseline = 41;
  d.cell_height = 55;
  d.pitch = -3;
  d.height = 166;
  // The field is one byte in the file: -7 is stored as 249 and must come back sign-extended as -7.
  d.stroke_weight = -7 & 0xFF;
  d.underline_distance = -4;
  d.typeface = 5;
  SoftFontHeader h;
  ASSERT_EQ(indexed(font({glyph(65)}, d, "Notice!"), SoftFontRules::installer, h), 1);
  EXPECT_EQ(h.descriptor_size, 64);
  EXPECT_EQ(h.baseline, 41);
  EXPECT_EQ(h.cell_height, 55);
  EXPECT_EQ(h.pitch, -3);
  EXPECT_EQ(h.height, 166);
  EXPECT_EQ(h.stroke_weight, -7);
  EXPECT_EQ(h.underline_distance, -4);
  EXPECT_EQ(h.typeface, 5);
  EXPECT_EQ(std::string(h.font_name.begin(), h.font_name.end()), "TESTFONT        ");
  EXPECT_EQ(h.trailing_data_len, 7);
  // The header count is 64 + 7 = 71, so seven bytes are left for the notice. The buffer holds one
  // more, a terminating zero that trailing_data_len does not count; the explicit length 8 brings
  // that zero into the comparison.
  EXPECT_EQ(std::string(h.trailing_data.begin(), h.trailing_data.end()), std::string("Notice!\0", 8));
  EXPECT_EQ(h.extra_descriptor_len, 0);
  // The extra-descriptor buffer keeps one byte even when its length is 0.
  EXPECT_EQ(h.extra_descriptor.size(), 1u);
}

// Index rules for repeated codes and code 0, under both programs' rules.
TEST(SoftFontReader, IndexRulesTable) {
  struct Case {
    const char* name;
    std::vector<int> codes;
    SoftFontRules rules;
    // Blocks indexed, not distinct codes: 65, 66, 65 under converter rules counts 3, though the
    // last 65 replaces the first. The converter drops a repeat only when it directly follows the
    // same code, so 65, 65 counts 1. Codes outside 0-255 are not counted.
    int count;
    int code;        // a code to look at
    int block_index; // which block it is indexed at (-1: not indexed)
  };
  const Case cases[] = {
      {"repeat, installer keeps the later", {65, 65}, SoftFontRules::installer, 2, 65, 1},
      {"repeat, converter keeps the first", {65, 65}, SoftFontRules::converter, 1, 65, 0},
      {"repeat not in a row, converter", {65, 66, 65}, SoftFontRules::converter, 3, 65, 2},
      {"code 0 first, converter keeps it", {0, 65}, SoftFontRules::converter, 2, 0, 0},
      {"code 0 twice first, converter keeps the first", {0, 0, 65}, SoftFontRules::converter, 2, 0, 0},
      {"code 0 first, installer indexes it", {0, 65}, SoftFontRules::installer, 2, 0, 0},
      {"code 0 later, converter", {65, 0}, SoftFontRules::converter, 2, 0, 1},
      {"any code order", {90, 33, 200}, SoftFontRules::installer, 3, 33, 1},
      {"code outside 0-255 skipped", {300, 65}, SoftFontRules::installer, 1, 65, 1},
      {"negative code skipped", {-5, 65}, SoftFontRules::converter, 1, 65, 1},
  };
  for (const Case& c : cases) {
    std::vector<Glyph> glyphs;
    for (size_t i = 0; i < c.codes.size(); ++i) {
      Glyph g = glyph(c.codes[i]);
      g.width = 8 + static_cast<int>(i);  // tells the blocks apart
      glyphs.push_back(g);
    }
    std::string bytes = font(glyphs);
    SoftFontHeader h;
    File f = stream_of(bytes);
    EXPECT_EQ(read_soft_font_header(f.get(), h, c.rules), c.count) << c.name;
    CharDescriptor cd;
    uint32_t size = read_char_descriptor(f.get(), c.code, h, cd);
    if (c.block_index < 0) {
      // Position 0 can stand for "not indexed" because the header escape comes first in the
      // stream, so no character block begins there.
      EXPECT_EQ(h.char_pos[c.code], 0) << c.name;
      EXPECT_EQ(size, 0u) << c.name;
    } else {
      EXPECT_EQ(cd.char_width, 8 + c.block_index) << c.name;
      EXPECT_NE(h.char_pos[c.code], 0) << c.name;
    }
  }
}

// The sizes follow from rows padded to whole bytes: 20 pixels take 3 bytes, times 3 rows is 9; 13
// pixels take 2 bytes, times 7 rows is 14. Comparing the bytes read next proves that the stream
// was left exactly at the bitmap.
TEST(SoftFontReader, CharacterLeavesStreamAtBitmap) {
  Glyph a = glyph(65, 13, 7);
  a.left = -2;
  a.top = 30;
  a.delta_x = -8;
  Glyph b = glyph(66, 20, 3);
  std::string bytes = font({a, b});
  SoftFontHeader h;
  File f = stream_of(bytes);
  ASSERT_EQ(read_soft_font_header(f.get(), h, SoftFontRules::installer), 2);
  CharDescriptor cd;
  // Read out of order: b first, then a.
  ASSERT_EQ(read_char_descriptor(f.get(), 66, h, cd), 9u);
  EXPECT_EQ(read_bytes(f.get(), 9), bitmap_of(b));
  ASSERT_EQ(read_char_descriptor(f.get(), 65, h, cd), 14u);
  EXPECT_EQ(cd.format, 4);
  EXPECT_EQ(cd.char_class, 1);
  EXPECT_EQ(cd.left_offset, -2);
  EXPECT_EQ(cd.top_offset, 30);
  EXPECT_EQ(cd.char_width, 13);
  EXPECT_EQ(cd.char_height, 7);
  EXPECT_EQ(cd.delta_x, -8);
  EXPECT_EQ(read_bytes(f.get(), 14), bitmap_of(a));
  // cd still holds the values of code 65 here, so the zero width shows that a failed lookup clears
  // the descriptor.
  EXPECT_EQ(read_char_descriptor(f.get(), 67, h, cd), 0u);
  EXPECT_EQ(cd.char_width, 0);
}

// A return of 0 does not by itself mean that the character is missing: a blank such as a space has
// no bitmap, yet its descriptor is filled in and its advance is usable.
TEST(SoftFontReader, EmptyBitmapReadsAbsentButKeepsAdvance) {
  Glyph space = glyph(32, 0, 0);
  space.delta_x = 60;
  SoftFontHeader h;
  File f = stream_of(font({space}));
  ASSERT_EQ(read_soft_font_header(f.get(), h, SoftFontRules::converter), 1);
  CharDescriptor cd;
  EXPECT_EQ(read_char_descriptor(f.get(), 32, h, cd), 0u);
  EXPECT_EQ(cd.delta_x, 60);
}

// A result of 0 covers both a stream that is no soft font and a valid header without characters;
// callers cannot tell the two apart by the count.
TEST(SoftFontReader, RejectedAndEmptyFiles) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string desc = descriptor_bytes(Descriptor{});
  const Case cases[] = {
      {"no s at all", "hello world"},
      {"empty file", ""},
      {"no W after the header count", esc(")s64X") + desc},
      {"no number", esc(")sW") + desc},
      {"negative header count", esc(")s-64W") + desc},
      {"file ends inside the descriptor", esc(")s64W") + desc.substr(0, 30)},
      {"header but no characters", font_header(desc)},
      {"block without W", font_header(desc) + esc("*c65E") + esc("(s30Q") + std::string(30, 'x')},
  };
  for (const Case& c : cases) {
    SoftFontHeader h;
    EXPECT_EQ(indexed(c.bytes, SoftFontRules::converter, h), 0) << c.name;
  }
}

TEST(SoftFontReader, DamagedFilesGiveCleanResults) {
  std::string desc = descriptor_bytes(Descriptor{});
  Glyph a = glyph(65);
  std::string good = character(a);
  struct Case {
    const char* name;
    std::string bytes;
    // The damaged character is included: indexing only records where its block starts, and the
    // damage shows when its descriptor is read.
    int count;
    int code;  // its descriptor must read as absent
  };
  // Rows of 8192 bytes times 65535 rows make 536,862,720 bytes. Only the descriptor of this glyph
  // is used; passing it to character() would build that whole bitmap.
  Glyph huge = glyph(66, 65535, 65535);
  std::string huge_block = esc("*c66E") + esc("(s32767W") + char_descriptor_bytes(huge) + "xx";
  Glyph tall = glyph(67, 8, 5000);
  // The block count is consistent with the descriptor, 16 + 5000, but only 100 bitmap bytes
  // follow, so the size has to be checked against the file's length.
  std::string short_block = esc("*c67E") + esc("(s5016W") + char_descriptor_bytes(tall) + std::string(100, 'y');
  const Case cases[] = {
      {"block count beyond the end", font_header(desc) + good + esc("*c66E(s30000W") + "abc", 2, 66},
      // Code 66 is indexed where the next character's escape starts: that descriptor
      // claims more bitmap than the file holds.
      {"negative block count", font_header(desc) + esc("*c66E(s-40W") + good, 2, 66},
      {"descriptor claims half a gigabyte", font_header(desc) + good + huge_block, 2, 66},
      {"bitmap bigger than the file", font_header(desc) + good + short_block, 2, 67},
      {"file ends inside a descriptor", font_header(desc) + good + esc("*c68E(s26W") + "\x04\x00", 2, 68},
  };
  for (const Case& c : cases) {
    SoftFontHeader h;
    File f = stream_of(c.bytes);
    EXPECT_EQ(read_soft_font_header(f.get(), h, SoftFontRules::installer), c.count) << c.name;
    CharDescriptor cd;
    // The undamaged character must still read in full, 2 bytes times 20 rows, whatever stands
    // after it.
    EXPECT_EQ(read_char_descriptor(f.get(), 65, h, cd), raster_bytes(a)) << c.name;
    EXPECT_FALSE(char_cut_short(f.get(), 65, h)) << c.name;
    EXPECT_FALSE(char_cut_short(f.get(), 90, h)) << c.name;  // not in the font
    if (c.code >= 0) {
      EXPECT_EQ(read_char_descriptor(f.get(), c.code, h, cd), 0u) << c.name;
      EXPECT_EQ(cd.char_width, 0) << c.name;
      // This separates damage from absence: both make read_char_descriptor return 0, but only a
      // character that is indexed and incomplete counts as cut short, unlike code 90 above.
      EXPECT_TRUE(char_cut_short(f.get(), c.code, h)) << c.name;
    }
  }
  // A character with an empty bitmap is not cut short.
  Glyph space = glyph(32, 0, 0);
  SoftFontHeader h;
  File f = stream_of(font({space}));
  ASSERT_EQ(read_soft_font_header(f.get(), h, SoftFontRules::converter), 1);
  EXPECT_FALSE(char_cut_short(f.get(), 32, h));
}

TEST(SoftFontReader, LongDescriptorRoundTrip) {
  // descriptor_size 80 inside a header count of 100: 16 extra bytes, 20 trailing.
  Descriptor d;
  d.descriptor_size = 80;
  std::string extra;
  // Bytes from 0xA0 to 0xAF are negative where char is signed, so a mistaken sign extension or
  // text conversion would show.
  for (int i = 0; i < 16; ++i) extra += static_cast<char>(0xA0 + i);
  std::string trailing = "twenty bytes of text";
  std::string body = descriptor_bytes(d) + extra + trailing;
  ASSERT_EQ(body.size(), 100u);
  SoftFontHeader h;
  ASSERT_EQ(indexed(font_header(body) + character(glyph(65)), SoftFontRules::installer, h), 1);
  EXPECT_EQ(h.extra_descriptor_len, 16);
  EXPECT_EQ(std::string(h.extra_descriptor.begin(), h.extra_descriptor.begin() + 16), extra);
  EXPECT_EQ(h.trailing_data_len, 20);
  EXPECT_EQ(std::string(h.trailing_data.begin(), h.trailing_data.begin() + 20), trailing);

  File out(tmpfile());
  write_soft_font_header(out.get(), h);
  // The writer puts 64 in the size field, whatever size was read, while the count stays at 100 and
  // the extra bytes keep their place before the trailing text.
  Descriptor d64 = d;
  d64.descriptor_size = 64;
  EXPECT_EQ(contents(out.get()), esc(")s100W") + descriptor_bytes(d64) + extra + trailing);
}

TEST(SoftFontReader, HeaderCountBelowDescriptorSize) {
  // The header holds only 40 descriptor bytes; the scan goes on right after them.
  std::string desc = descriptor_bytes(Descriptor{});
  std::string bytes = esc(")s40W") + desc.substr(0, 40) + character(glyph(70));
  SoftFontHeader h;
  File f = stream_of(bytes);
  ASSERT_EQ(read_soft_font_header(f.get(), h, SoftFontRules::converter), 1);
  // With 40 bytes present and a size field of 64, the differences would be negative; both lengths
  // must be 0 instead.
  EXPECT_EQ(h.trailing_data_len, 0);
  EXPECT_EQ(h.extra_descriptor_len, 0);
  CharDescriptor cd;
  // The bitmap size of the glyph, 2 bytes times 20 rows; that it equals the header count above is
  // chance.
  EXPECT_EQ(read_char_descriptor(f.get(), 70, h, cd), 40u);
}

// Drives the writer as a caller must: each header call sets block_raster, and exactly that many
// bitmap bytes have to follow before the next call. A result of 1 means another block is due, 0
// that this was the last, and a negative one that the character was refused, in which case no
// bitmap is written.
std::string written_character(SoftFontRules rules, int code, const Glyph& g) {
  File out(tmpfile());
  SoftFontWriter w;
  w.rules = rules;
  CharDescriptor cd;
  cd.format = 4;
  cd.descriptor_size = 14;
  cd.char_class = 1;
  cd.left_offset = static_cast<int16_t>(g.left);
  cd.top_offset = static_cast<int16_t>(g.top);
  cd.char_width = static_cast<uint16_t>(g.width);
  cd.char_height = static_cast<uint16_t>(g.height);
  cd.delta_x = static_cast<int16_t>(g.delta_x);
  std::string bitmap = g.bitmap.empty() ? bitmap_of(g) : std::string(g.bitmap.begin(), g.bitmap.end());
  size_t at = 0;
  int more = write_char_descriptor(out.get(), w, code, cd);
  if (more < 0) return "refused";
  fwrite(bitmap.data() + at, 1, w.block_raster, out.get());
  at += w.block_raster;
  while (more == 1) {
    more = write_continuation_header(out.get(), w, cd);
    fwrite(bitmap.data() + at, 1, w.block_raster, out.get());
    at += w.block_raster;
  }
  // The block sizes must add up to the whole bitmap, and the writer must agree that nothing is
  // pending.
  EXPECT_EQ(at, bitmap.size());
  EXPECT_EQ(w.pending_raster, 0);
  return contents(out.get());
}

// A block count is at most 32767. The first block spends 16 bytes on its descriptor, leaving 32751
// for the bitmap; a continuation spends 2, leaving 32765. In the 24-pixel row, 98283 bytes split
// into 32751, twice 32765 and a last 2, which gives the final count of 4.
TEST(SoftFontWriter, BlockSplittingTable) {
  struct Case {
    const char* name;
    int width, height;  // width 8: one byte per row, so height = bitmap bytes
    SoftFontRules rules;
    std::vector<int> blocks;  // the block counts written, in order
  };
  const Case cases[] = {
      {"small", 8, 20, SoftFontRules::converter, {36}},
      {"32751 bytes fit one block", 8, 32751, SoftFontRules::converter, {32767}},
      {"32752 bytes: one continuation byte", 8, 32752, SoftFontRules::converter, {32767, 3}},
      {"one full continuation", 8, 32751 + 32765, SoftFontRules::converter, {32767, 32767}},
      {"a full continuation and one byte", 8, 32751 + 32765 + 1, SoftFontRules::converter, {32767, 32767, 3}},
      {"two full continuations", 24, (32751 + 32765 * 2 + 2) / 3, SoftFontRules::converter, {32767, 32767, 32767, 4}},
      {"installer, 32751 bytes", 8, 32751, SoftFontRules::installer, {32767}},
  };
  for (const Case& c : cases) {
    Glyph g = glyph(77, c.width, c.height);
    std::string got = written_character(c.rules, 77, g);
    std::string expected = esc("*c77E");
    std::string bitmap = bitmap_of(g);
    size_t at = 0;
    for (size_t i = 0; i < c.blocks.size(); ++i) {
      expected += esc("(s" + std::to_string(c.blocks[i]) + "W");
      size_t n = c.blocks[i] - (i == 0 ? 16 : 2);
      if (i == 0) expected += char_descriptor_bytes(g, 0);
      else expected += "\x04\x01";
      expected += bitmap.substr(at, n);
      at += n;
    }
    // Compared with EXPECT_TRUE because EXPECT_EQ would print both strings, tens of thousands of
    // bytes long.
    EXPECT_TRUE(got == expected) << c.name << ": " << got.size() << " bytes, expected " << expected.size();
  }
  // One byte above the single-block limit: the installer's rules refuse the character where the
  // converter's would split it.
  EXPECT_EQ(written_character(SoftFontRules::installer, 77, glyph(77, 8, 32752)), "refused");
}

// What the converter's writer splits, the converter's reader reads back whole.
TEST(SoftFontWriter, ContinuationBlocksReadBack) {
  // 36376 rows of 2 bytes make 72752: 32751 in the first block, then 40001 in continuations of
  // 32765 and 7236. The height also exceeds 32767, so it must be handled as unsigned.
  Glyph big = glyph(90, 16, (32752 + 40000) / 2);
  std::vector<uint8_t> bitmap = pattern_bitmap(big);
  // Continuation data full of 'c' and 's' bytes must not be taken for escapes.
  for (size_t i = 32751; i < bitmap.size(); i += 3) bitmap[i] = (i % 2) ? 'c' : 's';
  big.bitmap = bitmap;
  std::string bytes = font_header(descriptor_bytes(Descriptor{})) +
                      written_character(SoftFontRules::converter, 90, big) + character(glyph(91));
  SoftFontHeader h;
  File f = stream_of(bytes);
  ASSERT_EQ(read_soft_font_header(f.get(), h, SoftFontRules::converter), 2);
  CharDescriptor cd;
  // The size returned is that of the whole character, not of its first block, so the caller has to
  // gather the rest itself.
  ASSERT_EQ(read_char_descriptor(f.get(), 90, h, cd), bitmap.size());
  std::string first = read_bytes(f.get(), 32751);
  std::string rest;
  for (int32_t n; (n = read_continuation_header(f.get())) > 0;) {
    rest += read_bytes(f.get(), static_cast<size_t>(n));
    // Stops once the bitmap is complete, before asking for a continuation that does not exist.
    if (first.size() + rest.size() == bitmap.size()) break;
  }
  EXPECT_TRUE(first + rest == std::string(bitmap.begin(), bitmap.end()));
  EXPECT_EQ(read_char_descriptor(f.get(), 91, h, cd), raster_bytes(glyph(91)));
  // After the last block of a character there is no continuation.
  read_char_descriptor(f.get(), 91, h, cd);
  read_bytes(f.get(), raster_bytes(glyph(91)));
  EXPECT_EQ(read_continuation_header(f.get()), 0);
}

// Every test font survives a read and a write with the installer's rules byte for byte
// in every descriptor and bitmap.
TEST(SoftFontWriter, RealFontsRoundTrip) {
  for (const char* name : {"TR100RPN.USP", "TR100BPN.USP", "CO100RPN.USP", "HV120RPN.USP", "4X6.SFP"}) {
    std::string original = testing_support::read_file(testing_support::test_data(name));
    ASSERT_FALSE(original.empty()) << name;
    SoftFontHeader h;
    File in = stream_of(original);
    int count = read_soft_font_header(in.get(), h, SoftFontRules::installer);
    ASSERT_GT(count, 0) << name;

    File out(tmpfile());
    SoftFontHeader copy = h;
    write_soft_font_header(out.get(), copy);
    SoftFontWriter w;
    int written = 0;
    for (int code = 0; code < 256; ++code) {
      CharDescriptor cd;
      uint32_t size = read_char_descriptor(in.get(), code, h, cd);
      // Tested through char_pos and not through size, so that blanks with an empty bitmap are
      // copied too.
      if (h.char_pos[code] == 0) continue;
      std::string bitmap = read_bytes(in.get(), size);
      // 0 is required, as this loop writes no continuations: each bitmap in these fonts has to fit
      // one block.
      ASSERT_EQ(write_char_descriptor(out.get(), w, code, cd), 0) << name;
      fwrite(bitmap.data(), 1, bitmap.size(), out.get());
      ++written;
    }
    std::string again = contents(out.get());
    SoftFontHeader h2;
    File in2 = stream_of(again);
    // Compared with written, not count: a code that occurs twice in the original is counted twice
    // there but written once.
    EXPECT_EQ(read_soft_font_header(in2.get(), h2, SoftFontRules::installer), written) << name;
    EXPECT_EQ(h2.trailing_data, h.trailing_data) << name;
    EXPECT_EQ(h2.height, h.height) << name;
    EXPECT_EQ(h2.font_name, h.font_name) << name;
    for (int code = 0; code < 256; ++code) {
      CharDescriptor a, b;
      uint32_t sa = read_char_descriptor(in.get(), code, h, a);
      std::string ba = read_bytes(in.get(), sa);
      uint32_t sb = read_char_descriptor(in2.get(), code, h2, b);
      std::string bb = read_bytes(in2.get(), sb);
      EXPECT_EQ(sa, sb) << name << " code " << code;
      EXPECT_TRUE(ba == bb) << name << " code " << code;
      EXPECT_EQ(a.left_offset, b.left_offset);
      EXPECT_EQ(a.top_offset, b.top_offset);
      EXPECT_EQ(a.delta_x, b.delta_x);
    }
  }
}

TEST(SoftFontReader, Be16AndRasterSize) {
  File f = stream_of(std::string("\x12\x34\xff", 3));
  EXPECT_EQ(read_be16(f.get()), 0x1234);
  // Only one byte is left; the missing low byte reads as 0.
  EXPECT_EQ(read_be16(f.get()), 0xff00);
  CharDescriptor cd;
  cd.char_width = 65535;
  cd.char_height = 65535;
  // Rounding up gives 65535 + 7 = 65542, which no longer fits 16 bits, so the sum has to be made
  // in a wider type to reach 8192 bytes per row.
  EXPECT_EQ(raster_size(cd), 8192u * 65535u);
  cd.char_width = 9;
  cd.char_height = 3;
  EXPECT_EQ(raster_size(cd), 6u);
}

}  // namespace

namespace {

// Small, middling, large and continued characters in turn, so that the reader's steps
// over bitmaps land inside what it has read, just beyond it and far beyond it: every
// position indexed is where the font's bytes put it, and every bitmap reads back whole.
TEST(SoftFontReader, IndexPositionsThroughSmallAndLargeSteps) {
  // Bitmaps run from 1 byte (code 4) to 225000 (code 7). Codes 5, 7 and 10 exceed 32751 bytes and
  // so bring continuation blocks that the index must step over.
  const std::vector<Glyph> glyphs = {
      glyph(1, 8, 2),      glyph(2, 40, 60),     glyph(3, 800, 300),  glyph(4, 8, 1),
      glyph(5, 900, 700),  glyph(6, 16, 20),     glyph(7, 2000, 900), glyph(8, 8, 3),
      glyph(9, 100, 100),  glyph(10, 1200, 700), glyph(11, 8, 8),
  };
  std::string bytes = font_header(descriptor_bytes(Descriptor{}) + "Test notice");
  std::vector<long> expected;
  for (const Glyph& g : glyphs) {
    const size_t first = std::min<size_t>(raster_bytes(g), 32751);
    // An indexed position is that of the character descriptor, just after the 'W' of its first
    // block. It is computed before the character is appended, while bytes.size() is still the
    // start of its code escape.
    expected.push_back(static_cast<long>(bytes.size() + esc("*c" + std::to_string(g.code) + "E").size() +
                                         esc("(s" + std::to_string(16 + first) + "W").size()));
    bytes += character(g);
  }
  for (SoftFontRules rules : {SoftFontRules::installer, SoftFontRules::converter}) {
    File f = stream_of(bytes);
    SoftFontHeader h;
    ASSERT_EQ(read_soft_font_header(f.get(), h, rules), static_cast<int>(glyphs.size()));
    EXPECT_EQ(h.file_length, static_cast<long>(bytes.size()));
    for (size_t i = 0; i < glyphs.size(); ++i) {
      const Glyph& g = glyphs[i];
      EXPECT_EQ(h.char_pos[g.code], expected[i]) << "code " << g.code;
      CharDescriptor cd;
      ASSERT_EQ(read_char_descriptor(f.get(), g.code, h, cd), raster_bytes(g)) << "code " << g.code;
      // Only the first block is contiguous; reading further would take the next escape for bitmap
      // bytes.
      std::string bitmap = read_bytes(f.get(), std::min<size_t>(raster_bytes(g), 32751));
      while (bitmap.size() < raster_bytes(g)) {
        const int32_t carried = read_continuation_header(f.get());
        ASSERT_GT(carried, 0) << "code " << g.code;
        bitmap += read_bytes(f.get(), static_cast<size_t>(carried));
      }
      EXPECT_EQ(bitmap, bitmap_of(g)) << "code " << g.code;
    }
  }
}

}  // namespace
