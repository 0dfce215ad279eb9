// vexilo: the landscape rule for one descriptor (HP's 12-point Courier "p"), the quarter
// turn of a bitmap, and the program on real and hand-made fonts: every dot of a copy is
// the portrait dot's square turned about the reference corner, every landscape
// character turned back equals its portrait original, the header keeps its bytes but
// the orientation, big characters go into continuation blocks, damaged fonts are refused
// without leaving a file, and the copy gets the font's landscape name.
#include "tools/vexilo/landscape.h"

#include <dirent.h>
#include <stdlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "dos/drives.h"
#include "dos/process.h"
#include "tests/softfont/pcl_builder.h"
#include "tests/support/test_support.h"
#include "tests/tools/child_run.h"

namespace {

using testing_support::file_present;
using testing_support::read_file;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::write_file;

// ---- building fonts by hand -----------------------------------------------------------

using pcl_test::be16;

int get_be16(const std::string& s, size_t at) {
  return (static_cast<uint8_t>(s[at]) << 8) | static_cast<uint8_t>(s[at + 1]);
}

int get_sbe16(const std::string& s, size_t at) {
  int v = get_be16(s, at);
  return v >= 0x8000 ? v - 0x10000 : v;
}

// A 64-byte font descriptor with every field set to something recognisable.
std::string font_descriptor(int orientation) {
  std::string d;
  d += be16(64);
  d += '\x00';                                    // header format
  d += '\x01';                                    // font type
  d += be16(0x1234);                              // reserved
  d += be16(45);                                  // baseline
  d += be16(52);                                  // cell width
  d += be16(63);                                  // cell height
  d += static_cast<char>(orientation);
  d += '\x01';                                    // proportional
  d += be16(277);                                 // Roman-8
  d += be16(120) + be16(200) + be16(92);          // pitch, height, x-height
  d += '\xfe';                                    // width type
  d += '\x01';                                    // italic
  d += '\x03';                                    // stroke weight
  d += '\x05';                                    // typeface
  d += '\x07' + std::string("\x08", 1);           // reserved, serif style
  d += be16(0x0a0b);
  d += '\xfc';                                    // underline distance
  d += '\x03';                                    // underline height
  d += be16(240) + be16(96) + be16(0x0101) + be16(0x0202);
  d += '\x11';                                    // pitch extended
  d += '\x22';                                    // height extended
  d += be16(0x0303) + be16(0x0404) + be16(0x0505);
  d += "HAND MADE FONT  ";
  return d;
}

struct TestChar {
  int code;
  int left, top, width, height, advance;
  std::string bits;  // height rows of (width + 7) / 8 bytes
};

// A soft font as a downloader writes it; a bitmap too big for one block goes on in
// continuation blocks of at most 32765 bytes, as HP's printers take them.
std::string font_file(int orientation, const std::vector<TestChar>& chars,
                      const std::string& trailing = "") {
  std::string f = "\x1b)s" + std::to_string(64 + trailing.size()) + "W" +
                  font_descriptor(orientation) + trailing;
  for (const TestChar& c : chars) {
    pcl_test::Glyph g = pcl_test::glyph(c.code, c.left, c.top, c.width, c.height, c.advance);
    g.bitmap.assign(c.bits.begin(), c.bits.end());
    g.orientation = orientation;
    f += pcl_test::character(g);
  }
  return f;
}

// A bitmap with a pattern that no turn maps onto itself.
std::string pattern_bits(int width, int height) {
  std::string bits;
  int stride = (width + 7) / 8;
  for (int y = 0; y < height; ++y) {
    for (int b = 0; b < stride; ++b) {
      bits += static_cast<char>((y * 37 + b * 11 + (y * b) % 7 + 1) & 0xFF);
    }
  }
  return bits;
}

// ---- reading the landscape file strictly ----------------------------------------------

struct Descriptor {
  int format = 0, continuation = 0, size = 0, klass = 0, orientation = 0, reserved = 0;
  int left = 0, top = 0, width = 0, height = 0, advance = 0;
  bool operator==(const Descriptor& o) const {
    return format == o.format && continuation == o.continuation && size == o.size &&
           klass == o.klass && orientation == o.orientation && reserved == o.reserved &&
           left == o.left && top == o.top && width == o.width && height == o.height &&
           advance == o.advance;
  }
};

Descriptor decode(const std::string& d) {
  Descriptor r;
  r.format = static_cast<uint8_t>(d[0]);
  r.continuation = static_cast<uint8_t>(d[1]);
  r.size = static_cast<uint8_t>(d[2]);
  r.klass = static_cast<uint8_t>(d[3]);
  r.orientation = static_cast<uint8_t>(d[4]);
  r.reserved = static_cast<uint8_t>(d[5]);
  r.left = get_sbe16(d, 6);
  r.top = get_sbe16(d, 8);
  r.width = get_be16(d, 10);
  r.height = get_be16(d, 12);
  r.advance = get_sbe16(d, 14);
  return r;
}

struct ParsedChar {
  int code = 0;
  Descriptor desc;
  std::string bits;
  std::vector<int> blocks;  // the count of every block the character took
};

struct ParsedFont {
  std::string header;  // the bytes the header escape carries
  std::vector<ParsedChar> chars;
  std::string error;   // empty when the whole file parsed
};

// Parses a landscape file that must consist of exactly: the header escape and its bytes,
// then per character the code escape, its block, and continuation blocks.
ParsedFont parse_strict(const std::string& f) {
  ParsedFont font;
  size_t at = 0;
  auto number_after = [&](const std::string& lead, char end, int& value) {
    if (f.compare(at, lead.size(), lead) != 0) return false;
    size_t p = at + lead.size();
    size_t q = p;
    while (q < f.size() && isdigit(static_cast<unsigned char>(f[q]))) ++q;
    if (q == p || q >= f.size() || f[q] != end) return false;
    value = std::stoi(f.substr(p, q - p));
    at = q + 1;
    return true;
  };
  int count = 0;
  if (!number_after("\x1b)s", 'W', count) || at + count > f.size()) {
    font.error = "no header escape at the start";
    return font;
  }
  font.header = f.substr(at, count);
  at += count;
  while (at < f.size()) {
    ParsedChar c;
    int block = 0;
    if (!number_after("\x1b*c", 'E', c.code) || !number_after("\x1b(s", 'W', block) ||
        block < 16 || at + block > f.size()) {
      font.error = "bad character at byte " + std::to_string(at);
      return font;
    }
    c.desc = decode(f.substr(at, 16));
    c.bits = f.substr(at + 16, block - 16);
    c.blocks.push_back(block);
    at += block;
    size_t before = at;
    while (number_after("\x1b(s", 'W', block)) {
      if (block < 2 || at + block > f.size() || f[at] != 4 || f[at + 1] != 1) {
        font.error = "bad continuation at byte " + std::to_string(before);
        return font;
      }
      c.bits += f.substr(at + 2, block - 2);
      c.blocks.push_back(block);
      at += block;
      before = at;
    }
    at = before;
    font.chars.push_back(c);
  }
  return font;
}

// ---- turning back ---------------------------------------------------------------------

bool dot(const std::string& bits, int width, int x, int y) {
  int stride = (width + 7) / 8;
  return (static_cast<uint8_t>(bits[y * stride + x / 8]) >> (7 - x % 8)) & 1;
}

// The portrait bitmap that a landscape bitmap was turned from (a quarter turn clockwise):
// portrait dot (x, y) is landscape dot (y, w - 1 - x), w being the landscape height.
std::string turned_back(const std::string& bits, int lwidth, int lheight) {
  int width = lheight, height = lwidth;
  int stride = (width + 7) / 8;
  std::string out(static_cast<size_t>(stride) * height, '\0');
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (dot(bits, lwidth, y, width - 1 - x))
        out[y * stride + x / 8] = static_cast<char>(out[y * stride + x / 8] | (0x80 >> (x % 8)));
  return out;
}

// The bitmap with the bits beyond the width cleared.
std::string without_padding(std::string bits, int width, int height) {
  int stride = (width + 7) / 8;
  if (width % 8 == 0) return bits;
  uint8_t keep = static_cast<uint8_t>(0xFF << (8 - width % 8));
  for (int y = 0; y < height; ++y) {
    char& last = bits[y * stride + stride - 1];
    last = static_cast<char>(static_cast<uint8_t>(last) & keep);
  }
  return bits;
}

// True when a landscape bitmap has a padding bit set.
bool padding_set(const std::string& bits, int width, int height) {
  return without_padding(bits, width, height) != bits;
}

Descriptor portrait_of(const Descriptor& l) {
  Descriptor p = l;
  p.orientation = 0;
  p.top = -l.left;
  p.width = l.height;
  p.height = l.width;
  p.left = l.top - p.width;
  return p;
}

// ---- running the program --------------------------------------------------------------

struct Drive {
  ScratchDir dir;
  RunResult run(const std::vector<std::string>& args) const {
    return testing_support::run_on_drive_c(testing_support::product_program("vexilo"), dir.path(),
                                           args);
  }
  std::set<std::string> files() const {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.path().c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.insert(n);
      }
      closedir(d);
    }
    return names;
  }
};

// The characters of a portrait font as the soft-font reader gives them.
struct PortraitChar {
  CharDescriptor cd;
  std::string bits;
};

std::vector<std::pair<int, PortraitChar>> read_portrait(const std::string& host_path,
                                                        SoftFontHeader& header) {
  std::vector<std::pair<int, PortraitChar>> chars;
  FILE* in = fopen(host_path.c_str(), "rb");
  if (!in) return chars;
  if (read_soft_font_header(in, header, SoftFontRules::installer) > 0) {
    for (int code = 0; code < 256; ++code) {
      if (header.char_pos[code] == 0) continue;
      PortraitChar c;
      uint32_t size = read_char_descriptor(in, code, header, c.cd);
      c.bits.resize(size);
      if (size && fread(&c.bits[0], 1, size, in) != size) c.bits.clear();
      chars.emplace_back(code, c);
    }
  }
  fclose(in);
  return chars;
}

// ---- the rule and the turn ------------------------------------------------------------

struct RuleCase {
  const char* what;
  int left, top, width, height, advance;      // portrait
  int lleft, ltop, lwidth, lheight;           // landscape
};

TEST(LandscapeDescriptor, OffsetsAndSizesFollowTheQuarterTurn) {
  const RuleCase cases[] = {
      // HP's landscape 12-point Courier "p": left -22, top 27, width 31, height 26.
      // The portrait "p" it comes from has left 1, top 22, width 26, height 31.
      {"Courier p", 1, 22, 26, 31, 120, -22, 27, 31, 26},
      {"descender only", 1, -3, 5, 9, 40, 3, 6, 9, 5},
      {"left overhang", -4, 30, 12, 34, 28, -30, 8, 34, 12},
      {"single dot", 0, 1, 1, 1, 4, -1, 1, 1, 1},
  };
  for (const RuleCase& c : cases) {
    CharDescriptor p;
    p.format = 4;
    p.descriptor_size = 14;
    p.char_class = 1;
    p.reserved = 9;
    p.left_offset = static_cast<int16_t>(c.left);
    p.top_offset = static_cast<int16_t>(c.top);
    p.char_width = static_cast<uint16_t>(c.width);
    p.char_height = static_cast<uint16_t>(c.height);
    p.delta_x = static_cast<int16_t>(c.advance);
    CharDescriptor l = vexilo::landscape_descriptor(p);
    EXPECT_EQ(l.left_offset, c.lleft) << c.what;
    EXPECT_EQ(l.top_offset, c.ltop) << c.what;
    EXPECT_EQ(l.char_width, c.lwidth) << c.what;
    EXPECT_EQ(l.char_height, c.lheight) << c.what;
    EXPECT_EQ(l.delta_x, c.advance) << c.what;
    EXPECT_EQ(l.orientation, 1) << c.what;
    EXPECT_EQ(l.format, 4);
    EXPECT_EQ(l.descriptor_size, 14);
    EXPECT_EQ(l.char_class, 1);
    EXPECT_EQ(l.reserved, 9);
  }
}

struct TurnCase {
  const char* what;
  int width, height;
  std::vector<uint8_t> bits, turned;
};

TEST(TurnCounterclockwise, SmallBitmapsByteForByte) {
  const TurnCase cases[] = {
      // X . .        . X
      // X X X   ->   . X
      //              X X
      {"L shape", 3, 2, {0x80, 0xE0}, {0x40, 0x40, 0xC0}},
      // Padding bits of the source are not dots.
      {"padding ignored", 3, 2, {0x9F, 0xFF}, {0x40, 0x40, 0xC0}},
      // A row of nine dots becomes a column of nine rows.
      {"nine wide", 9, 1, {0xFF, 0x80}, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
      // A column of nine dots becomes one row of two bytes.
      {"nine high", 1, 9, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, {0xFF, 0x80}},
      // The top-right dot goes to the top left, the bottom-left one to the bottom right.
      {"corners", 10, 3, {0x00, 0x40, 0x00, 0x00, 0x80, 0x00},
       {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20}},
  };
  for (const TurnCase& c : cases) {
    std::vector<uint8_t> out(c.turned.size() + 4, 0xAA);
    vexilo::turn_counterclockwise(c.bits.data(), static_cast<uint16_t>(c.width),
                                  static_cast<uint16_t>(c.height), out.data());
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + c.turned.size()), c.turned)
        << c.what;
    // Nothing written beyond the turned bitmap.
    EXPECT_EQ(out[c.turned.size()], 0xAA) << c.what;
  }
}

// ---- the program on fonts -------------------------------------------------------------

struct NameCase {
  const char* font;     // host name in the scratch drive
  const char* dos_arg;  // what the installer hands over
  const char* landscape;
};

TEST(Vexilo, EveryTestFontTurnsBackToItsPortraitOriginal) {
  const NameCase fonts[] = {
      {"TR100RPN.USP", "C:\\TR100RPN.USP", "TR100RPN.USL"},
      {"TR100BPN.USP", "C:\\TR100BPN.USP", "TR100BPN.USL"},
      {"CO100RPN.USP", "C:\\CO100RPN.USP", "CO100RPN.USL"},
      {"HV120RPN.USP", "C:\\HV120RPN.USP", "HV120RPN.USL"},
      {"4X6.SFP", "C:\\4X6.SFP", "4X6.SFL"},
  };
  for (const NameCase& f : fonts) {
    SCOPED_TRACE(f.font);
    Drive drive;
    testing_support::copy_host_file(testing_support::test_data(f.font), drive.dir / f.font);
    RunResult r = drive.run({f.dos_arg, "/q"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(drive.files(), (std::set<std::string>{f.font, f.landscape}));

    SoftFontHeader header;
    auto portrait = read_portrait(drive.dir / f.font, header);
    ASSERT_FALSE(portrait.empty());
    ParsedFont landscape = parse_strict(read_file(drive.dir / f.landscape));
    ASSERT_EQ(landscape.error, "");
    ASSERT_EQ(landscape.chars.size(), portrait.size());
    // The installer's reader takes the copy as a landscape font with every character.
    SoftFontHeader lheader;
    EXPECT_EQ(read_portrait(drive.dir / f.landscape, lheader).size(), portrait.size());
    EXPECT_EQ(lheader.orientation, 1);
    // The cell measured the landscape way (above: -left, below: width + left) is the
    // portrait cell (above: top, below: height - top).
    int above = 0, below = 0, labove = 0, lbelow = 0;
    for (size_t i = 0; i < portrait.size(); ++i) {
      const CharDescriptor& p = portrait[i].second.cd;
      above = std::max(above, static_cast<int>(p.top_offset));
      below = std::max(below, p.char_height - p.top_offset);
      const Descriptor& l = landscape.chars[i].desc;
      labove = std::max(labove, -l.left);
      lbelow = std::max(lbelow, l.width + l.left);
    }
    EXPECT_GT(above + below, 0);
    EXPECT_EQ(labove, above);
    EXPECT_EQ(lbelow, below);
    for (size_t i = 0; i < portrait.size(); ++i) {
      const PortraitChar& p = portrait[i].second;
      const ParsedChar& l = landscape.chars[i];
      SCOPED_TRACE("code " + std::to_string(portrait[i].first));
      EXPECT_EQ(l.code, portrait[i].first);
      EXPECT_EQ(l.desc.orientation, 1);
      EXPECT_EQ(l.blocks.size(), 1u);
      ASSERT_EQ(l.bits.size(), static_cast<size_t>((l.desc.width + 7) / 8) * l.desc.height);
      EXPECT_FALSE(padding_set(l.bits, l.desc.width, l.desc.height));
      Descriptor back = portrait_of(l.desc);
      EXPECT_EQ(back.left, p.cd.left_offset);
      EXPECT_EQ(back.top, p.cd.top_offset);
      EXPECT_EQ(back.width, p.cd.char_width);
      EXPECT_EQ(back.height, p.cd.char_height);
      EXPECT_EQ(back.advance, p.cd.delta_x);
      EXPECT_EQ(back.format, p.cd.format);
      EXPECT_EQ(back.klass, p.cd.char_class);
      EXPECT_EQ(back.size, p.cd.descriptor_size);
      EXPECT_EQ(turned_back(l.bits, l.desc.width, l.desc.height),
                without_padding(p.bits, p.cd.char_width, p.cd.char_height));
    }
  }
}

// A dot as the square it covers on the page, by its lower left corner in dots from the
// reference point (x to the right, y up).
using Square = std::pair<int, int>;

// The squares a character inks: bitmap row r, column c covers [left + c, left + c + 1)
// across and [top - r - 1, top - r) up.
std::set<Square> inked_squares(const std::string& bits, int left, int top, int width, int height) {
  std::set<Square> squares;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      if (dot(bits, width, c, r)) squares.insert({left + c, top - r - 1});
  return squares;
}

// A square turned a quarter turn about the reference point: counterclockwise (x, y) goes
// to (-y, x), so [a, a+1) x [b, b+1) becomes [-b-1, -b) x [a, a+1); clockwise back.
std::set<Square> turned(const std::set<Square>& squares, bool counterclockwise) {
  std::set<Square> out;
  for (const Square& s : squares)
    out.insert(counterclockwise ? Square{-s.second - 1, s.first} : Square{s.second, -s.first - 1});
  return out;
}

TEST(Vexilo, EveryDotOfTheCopyIsThePortraitDotTurnedAboutTheReferenceCorner) {
  for (const char* name : {"TR100RPN.USP", "TR100BPN.USP", "CO100RPN.USP", "HV120RPN.USP", "4X6.SFP"}) {
    SCOPED_TRACE(name);
    Drive drive;
    testing_support::copy_host_file(testing_support::test_data(name), drive.dir / "F.USP");
    ASSERT_EQ(drive.run({"C:\\F.USP", "/q"}).status, 0);
    SoftFontHeader header;
    auto portrait = read_portrait(drive.dir / "F.USP", header);
    ParsedFont landscape = parse_strict(read_file(drive.dir / "F.USL"));
    ASSERT_EQ(landscape.error, "");
    ASSERT_EQ(landscape.chars.size(), portrait.size());
    size_t dots = 0;
    for (size_t i = 0; i < portrait.size(); ++i) {
      const CharDescriptor& p = portrait[i].second.cd;
      const ParsedChar& l = landscape.chars[i];
      SCOPED_TRACE("code " + std::to_string(l.code));
      std::set<Square> upright = inked_squares(portrait[i].second.bits, p.left_offset, p.top_offset,
                                               p.char_width, p.char_height);
      std::set<Square> copy = inked_squares(l.bits, l.desc.left, l.desc.top, l.desc.width, l.desc.height);
      EXPECT_EQ(turned(upright, true), copy);    // the copy from the portrait
      EXPECT_EQ(turned(copy, false), upright);   // the portrait recovered from the copy
      EXPECT_EQ(l.desc.advance, p.delta_x);
      dots += upright.size();
    }
    EXPECT_GT(dots, 100u);
  }
}

TEST(Vexilo, HeaderKeepsEveryByteButTheOrientation) {
  const char* fonts[] = {"TR100RPN.USP", "4X6.SFP"};
  for (const char* name : fonts) {
    SCOPED_TRACE(name);
    Drive drive;
    testing_support::copy_host_file(testing_support::test_data(name), drive.dir / "F.USP");
    ASSERT_EQ(drive.run({"C:\\F.USP", "/q"}).status, 0);
    ParsedFont portrait = parse_strict(read_file(drive.dir / "F.USP"));
    ParsedFont landscape = parse_strict(read_file(drive.dir / "F.USL"));
    ASSERT_EQ(portrait.error, "");
    ASSERT_EQ(landscape.error, "");
    ASSERT_EQ(landscape.header.size(), portrait.header.size());
    ASSERT_GE(portrait.header.size(), 64u);
    EXPECT_EQ(portrait.header[12], 0);
    std::string expected = portrait.header;
    expected[12] = 1;
    EXPECT_EQ(landscape.header, expected);
  }
}

TEST(Vexilo, HandMadeFontWithCourierPAndTrailingBytes) {
  // HP's "p": portrait left 1, top 22, 26 x 31 dots, advance 120 quarter-dots.
  TestChar p{112, 1, 22, 26, 31, 120, pattern_bits(26, 31)};
  TestChar dot{46, 3, 4, 4, 4, 40, std::string("\xF0\x90\x90\xF0", 4)};
  Drive drive;
  write_file(drive.dir / "COUR12.USP", font_file(0, {p, dot}, "notice"));
  RunResult r = drive.run({"C:\\COUR12.USP", "/q"});
  ASSERT_EQ(r.status, 0) << r.out;
  std::string out = read_file(drive.dir / "COUR12.USL");

  // Header: the same 70 bytes as given, orientation 1; then the characters in code order.
  std::string header = font_descriptor(1) + "notice";
  std::string dot_block = std::string("\x1b*c46E\x1b(s20W", 12) +
                          std::string("\x04\x00\x0e\x01\x01\x00", 6) + be16(-4) + be16(7) +
                          be16(4) + be16(4) + be16(40) + std::string("\xF0\x90\x90\xF0", 4);
  std::string p_head = std::string("\x1b*c112E\x1b(s120W", 14) +
                       std::string("\x04\x00\x0e\x01\x01\x00", 6) + be16(-22) + be16(27) +
                       be16(31) + be16(26) + be16(120);
  std::string expected_start = "\x1b)s70W" + header + dot_block + p_head;
  ASSERT_EQ(out.size(), expected_start.size() + 4 * 26);
  EXPECT_EQ(out.substr(0, expected_start.size()), expected_start);
  EXPECT_EQ(turned_back(out.substr(expected_start.size()), 31, 26),
            without_padding(p.bits, 26, 31));
}

TEST(Vexilo, CharactersBeyondOneBlockGoIntoContinuationBlocks) {
  // A tall column whose bitmap needs continuation blocks on the way in and out, and a
  // wide line of 4095 bytes that needs them only once it stands upright.
  TestChar tall{65, 0, 20000, 8, 40000, 36, pattern_bits(8, 40000)};
  TestChar wide{66, -20, 1, 32760, 1, 32000, pattern_bits(32760, 1)};
  Drive drive;
  write_file(drive.dir / "BIG.USP", font_file(0, {tall, wide}));
  RunResult r = drive.run({"C:\\BIG.USP", "/q"});
  ASSERT_EQ(r.status, 0) << r.out;
  ParsedFont l = parse_strict(read_file(drive.dir / "BIG.USL"));
  ASSERT_EQ(l.error, "");
  ASSERT_EQ(l.chars.size(), 2u);
  const TestChar* originals[] = {&tall, &wide};
  // 40000 bitmap bytes: 32751 in the first block, 7249 in one continuation block; 32760
  // bytes: 32751 and 9.
  const std::vector<int> blocks[] = {{32767, 7251}, {32767, 11}};
  for (size_t i = 0; i < 2; ++i) {
    const ParsedChar& c = l.chars[i];
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.blocks, blocks[i]);
    Descriptor back = portrait_of(c.desc);
    EXPECT_EQ(back.width, originals[i]->width);
    EXPECT_EQ(back.height, originals[i]->height);
    EXPECT_EQ(back.left, originals[i]->left);
    EXPECT_EQ(back.top, originals[i]->top);
    EXPECT_EQ(back.advance, originals[i]->advance);
    EXPECT_EQ(turned_back(c.bits, c.desc.width, c.desc.height),
              without_padding(originals[i]->bits, originals[i]->width, originals[i]->height));
  }
  // The installer's reader finds both characters of the landscape copy.
  FILE* in = fopen((drive.dir / "BIG.USL").c_str(), "rb");
  ASSERT_NE(in, nullptr);
  SoftFontHeader header;
  EXPECT_EQ(read_soft_font_header(in, header, SoftFontRules::installer), 2);
  EXPECT_EQ(header.orientation, 1);
  fclose(in);
}

struct DamageCase {
  const char* what;
  std::string bytes;     // the font file, or none when `missing`
  bool missing;
  std::string out;       // console
  std::string err;       // error stream
};

TEST(Vexilo, DamagedFontsAreRefusedAndLeaveNoFile) {
  TestChar a{65, 0, 10, 8, 10, 40, pattern_bits(8, 10)};
  std::string good = font_file(0, {a});
  TestChar big{65, 0, 10, 8, 40000, 40, pattern_bits(8, 40000)};
  std::string big_font = font_file(0, {big});
  // The first block whole, the rest of the bitmap present but not in a continuation block.
  size_t first_end = big_font.find("\x1b(s7251W");
  std::string no_continuation = big_font.substr(0, first_end) + std::string(7260, '\0');
  const std::string no_font = "vexilo: no landscape font made from C:\\X.USP\n";
  // Character 65 (16 x 10, 20 bitmap bytes) ahead of 66: marked compressed (class 2) with
  // its block whole, or with 6 data bytes as a compressed bitmap may have; or left
  // uncompressed with its block 1 byte short of the bitmap. Read as uncompressed, the
  // bitmap would take in the next character's escapes.
  const std::string two = font_file(0, {TestChar{65, 0, 10, 16, 10, 40, pattern_bits(16, 10)},
                                        TestChar{66, 0, 10, 8, 10, 40, pattern_bits(8, 10)}});
  const size_t block = two.find("\x1b(s36W");
  const size_t bits = block + 6 + 16;  // where the bitmap of 65 starts
  std::string compressed = two;
  compressed[block + 6 + 3] = '\x02';
  const std::string compressed_short = compressed.substr(0, block) + "\x1b(s22W" +
                                       compressed.substr(block + 6, 16 + 6) + compressed.substr(bits + 20);
  const std::string short_block =
      two.substr(0, block) + "\x1b(s35W" + two.substr(block + 6, 16 + 19) + two.substr(bits + 20);
  const DamageCase cases[] = {
      {"compressed", compressed, false,
       "vexilo: character 65 of C:\\X.USP is not an uncompressed bitmap\n" + no_font, ""},
      {"compressed, block short", compressed_short, false,
       "vexilo: character 65 of C:\\X.USP is not an uncompressed bitmap\n" + no_font, ""},
      {"block 1 byte short", short_block, false,
       "vexilo: character 65 of C:\\X.USP is cut off\n" + no_font, ""},
      {"missing", "", true, "vexilo: can't open C:\\X.USP\n" + no_font, ""},
      {"empty", "", false, "vexilo: C:\\X.USP is not a soft font with characters\n" + no_font,
       "Not a proper Soft font file\n"},
      {"header only", good.substr(0, good.find("\x1b*c")), false,
       "vexilo: C:\\X.USP is not a soft font with characters\n" + no_font, ""},
      {"block without W", good.substr(0, good.find("\x1b*c")) + "\x1b*c65E\x1b(s20X....", false,
       "Can't get widths\nFtell = 52\nvexilo: C:\\X.USP is not a soft font with characters\n" +
           no_font,
       ""},
      {"bitmap cut off", good.substr(0, good.size() - 3), false,
       "vexilo: character 65 of C:\\X.USP is cut off\n" + no_font, ""},
      {"continuation missing", no_continuation, false,
       "vexilo: character 65 of C:\\X.USP is cut off\n" + no_font, ""},
      // Turned, its top offset would be -3 + 40000 - 1, beyond what the field holds.
      {"too wide to turn", font_file(0, {a, TestChar{66, -3, 1, 40000, 1, 40, std::string(5000, 'x')}}),
       false, "vexilo: character 66 of C:\\X.USP is too big to turn\n" + no_font, ""},
      {"top offset -32768", font_file(0, {TestChar{65, 0, -32768, 8, 1, 40, "x"}}), false,
       "vexilo: character 65 of C:\\X.USP is too big to turn\n" + no_font, ""},
      {"already landscape", font_file(1, {a}), false,
       "vexilo: C:\\X.USP is not a portrait font\n" + no_font, ""},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    Drive drive;
    if (!c.missing) write_file(drive.dir / "X.USP", c.bytes);
    RunResult r = drive.run({"C:\\X.USP", "/q"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(drive.files(),
              c.missing ? std::set<std::string>{} : std::set<std::string>{"X.USP"});
    if (!c.missing) {
      EXPECT_EQ(read_file(drive.dir / "X.USP"), c.bytes);
    }
  }
}

TEST(Vexilo, LandscapeNamesOfTheFontsItIsGiven) {
  const NameCase cases[] = {
      {"TR100RPN.USP", "C:\\TR100RPN.USP", "TR100RPN.USL"},
      {"tr100rpn.usp", "C:\\tr100rpn.usp", "TR100RPN.USL"},  // a new name in upper case
      {"RM120RPP.HS!", "C:\\RM120RPP.HS!", "RM120RPL.HS!"},
      {"rm120rpp.hs!", "c:\\rm120rpp.hs!", "RM120RPL.HS!"},
      {"FONT", "C:\\FONT", "FONL"},
  };
  TestChar a{65, 0, 10, 8, 10, 40, pattern_bits(8, 10)};
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.font);
    Drive drive;
    write_file(drive.dir / c.font, font_file(0, {a}));
    RunResult r = drive.run({c.dos_arg, "/q"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(drive.files(), (std::set<std::string>{c.font, c.landscape}));
  }
}

TEST(Vexilo, FontInAFolderGetsItsCopyBesideIt) {
  TestChar a{65, 0, 10, 8, 10, 40, pattern_bits(8, 10)};
  Drive drive;
  testing_support::make_dirs(drive.dir / "FONTS");
  write_file(drive.dir / "FONTS/TR100RPN.USP", font_file(0, {a}));
  RunResult r = drive.run({"C:\\FONTS\\TR100RPN.USP", "/q", "/5"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(file_present(drive.dir / "FONTS/TR100RPN.USL"));
  EXPECT_EQ(drive.files(), (std::set<std::string>{"FONTS"}));
}

TEST(Vexilo, ANameEndingInLIsNotOverwritten) {
  TestChar a{65, 0, 10, 8, 10, 40, pattern_bits(8, 10)};
  const char* names[] = {"TR100RPN.USL", "tr100rpn.usl", "RM120RPL.HS!"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    Drive drive;
    std::string bytes = font_file(0, {a});
    write_file(drive.dir / name, bytes);
    RunResult r = drive.run({std::string("C:\\") + name, "/q"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, std::string("vexilo: C:\\") + name + " already has its landscape name\n");
    EXPECT_EQ(read_file(drive.dir / name), bytes);
    EXPECT_EQ(drive.files(), (std::set<std::string>{name}));
  }
}

TEST(Vexilo, AnEarlierLandscapeCopyIsReplaced) {
  Drive drive;
  testing_support::copy_host_file(testing_support::test_data("CO100RPN.USP"),
                                  drive.dir / "CO100RPN.USP");
  write_file(drive.dir / "CO100RPN.USL", std::string(20000, 'x'));
  ASSERT_EQ(drive.run({"C:\\CO100RPN.USP", "/q"}).status, 0);
  std::string replaced = read_file(drive.dir / "CO100RPN.USL");
  Drive fresh;
  testing_support::copy_host_file(testing_support::test_data("CO100RPN.USP"),
                                  fresh.dir / "CO100RPN.USP");
  ASSERT_EQ(fresh.run({"C:\\CO100RPN.USP", "/q"}).status, 0);
  EXPECT_EQ(replaced, read_file(fresh.dir / "CO100RPN.USL"));
}

// The command lines the installation run gives, through the DOS layer's program start:
// "vexilo %s /q %s" with "" (a blank at the end) or "/5".
TEST(Vexilo, StartedWithTheInstallersCommandLines) {
  const char* lines[] = {"vexilo C:\\FONTS\\TR100RPN.USP /q ",
                         "vexilo C:\\FONTS\\TR100RPN.USP /q /5"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    Drive drive;
    testing_support::make_dirs(drive.dir / "FONTS");
    testing_support::copy_host_file(testing_support::test_data("TR100RPN.USP"),
                                    drive.dir / "FONTS/TR100RPN.USP");
    std::string old_path = getenv("PATH") ? getenv("PATH") : "";
    setenv("DOSDRIVES", ("C=" + drive.dir.path()).c_str(), 1);
    setenv("PATH", (std::string(PRODUCT_DIR) + ":" + old_path).c_str(), 1);
    dos::reload_drives();
    int status = dos::run_command(line);
    setenv("PATH", old_path.c_str(), 1);
    unsetenv("DOSDRIVES");
    dos::reload_drives();
    EXPECT_EQ(status, 0);
    SoftFontHeader header;
    EXPECT_EQ(read_portrait(drive.dir / "FONTS/TR100RPN.USL", header).size(), 128u);
    EXPECT_EQ(header.orientation, 1);
  }
}

struct CommandCase {
  std::vector<std::string> args;
  int status;
  std::string out;
};

TEST(Vexilo, CommandLine) {
  const std::string usage =
      "usage: vexilo <font> [/q] [/5]\n"
      "  writes the landscape copy of a portrait soft font under its landscape name\n"
      "  /q  quiet: report failures only\n"
      "  /5  the font was converted from a translation-format font\n";
  const CommandCase cases[] = {
      {{}, 2, usage},
      {{"/q"}, 2, usage},
      {{"C:\\A.USP", "/x"}, 2, "vexilo: unknown option /x\n" + usage},
      {{"C:\\A.USP", "C:\\B.USP"}, 2, "vexilo: one font at a time (C:\\B.USP)\n" + usage},
      {{"C:\\A.USP", "/Q", "/5"}, 0, ""},
      {{"/5", "C:\\A.USP", "/q"}, 0, ""},
      {{"C:\\A.USP"}, 0, "Turning C:\\A.USP into landscape as C:\\A.USL\n"
                         "1 characters written to C:\\A.USL\n"},
  };
  TestChar a{65, 0, 10, 8, 10, 40, pattern_bits(8, 10)};
  for (const CommandCase& c : cases) {
    Drive drive;
    write_file(drive.dir / "A.USP", font_file(0, {a}));
    RunResult r = drive.run(c.args);
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(file_present(drive.dir / "A.USL"), c.status == 0);
  }
}

// A font whose bitmap needs a continuation block that is not there: it passes the
// descriptor pass, so the copy is begun before the fault shows.
std::string font_without_continuation() {
  TestChar a{65, 0, 10, 8, 10, 40, pattern_bits(8, 10)};
  TestChar big{66, 0, 10, 8, 40000, 40, pattern_bits(8, 40000)};
  const std::string whole = font_file(0, {a, big});
  return whole.substr(0, whole.find("\x1b(s7251W")) + std::string(7260, '\0');
}

// An earlier landscape copy stays byte for byte when the run fails after the copy was
// begun (a continuation block missing, a write that fails as on a full disk), and so
// does a file of the user's under the first working name; only the working file goes.
TEST(Vexilo, AFailureKeepsTheEarlierCopy) {
  TestChar big{65, 0, 10, 8, 40000, 40, pattern_bits(8, 40000)};
  struct Case {
    const char* what;
    std::string font;
    rlim_t limit;
    std::string out;
  };
  const Case cases[] = {
      {"continuation missing", font_without_continuation(), RLIM_INFINITY,
       "vexilo: character 66 of C:\\X.USP is cut off\n"},
      {"disk full", font_file(0, {big}), 20000, "vexilo: can't write C:\\X.USL\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drive drive;
    write_file(drive.dir / "X.USP", c.font);
    write_file(drive.dir / "X.USL", "earlier copy");
    write_file(drive.dir / "X.$$$", "mine");
    const RunResult r = child_run::run_with_file_limit(testing_support::product_program("vexilo"),
                                                       drive.dir.path(), {"C:\\X.USP", "/q"}, c.limit);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out + "vexilo: no landscape font made from C:\\X.USP\n");
    EXPECT_EQ(drive.files(), (std::set<std::string>{"X.USP", "X.USL", "X.$$$"}));
    EXPECT_TRUE(read_file(drive.dir / "X.USL") == "earlier copy");
    EXPECT_EQ(read_file(drive.dir / "X.$$$"), "mine");
    EXPECT_TRUE(read_file(drive.dir / "X.USP") == c.font);
  }
  // Complete, the copy takes the earlier one's place; the user's file stays.
  Drive drive;
  write_file(drive.dir / "X.USP", font_file(0, {big}));
  write_file(drive.dir / "X.USL", "earlier copy");
  write_file(drive.dir / "X.$$$", "mine");
  ASSERT_EQ(drive.run({"C:\\X.USP", "/q"}).status, 0);
  EXPECT_EQ(drive.files(), (std::set<std::string>{"X.USP", "X.USL", "X.$$$"}));
  EXPECT_EQ(read_file(drive.dir / "X.$$$"), "mine");
  EXPECT_EQ(parse_strict(read_file(drive.dir / "X.USL")).error, "");
}

// A run that a signal ends (here while its message waits on a full console, the copy
// begun) deletes its working file and leaves the earlier copy as it was.
TEST(Vexilo, AnEndingSignalLeavesTheEarlierCopy) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    Drive drive;
    write_file(drive.dir / "X.USP", font_without_continuation());
    write_file(drive.dir / "X.USL", "earlier copy");
    write_file(drive.dir / "X.$$$", "mine");
    int console = -1;
    const pid_t pid = child_run::start_on_full_pipe(testing_support::product_program("vexilo"),
                                                    drive.dir.path(), {"C:\\X.USP", "/q"}, console);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(child_run::wait_for_file(drive.dir / "X.$$1"));
    kill(pid, sig);
    EXPECT_EQ(child_run::ending_signal(pid), sig);
    close(console);
    EXPECT_EQ(drive.files(), (std::set<std::string>{"X.USP", "X.USL", "X.$$$"}));
    EXPECT_TRUE(read_file(drive.dir / "X.USL") == "earlier copy");
    EXPECT_EQ(read_file(drive.dir / "X.$$$"), "mine");
  }
}

}  // namespace
