// drumel: translation-format fonts built here byte by byte (one and three bytes per
// column and band, the version whose baseline sits 16 rows above its band boundary),
// converted by the program on a scratch drive, and read back with the soft-font reader
// and the installer's entry filler: every character's pixels, offsets and advance equal
// the source's; the header carries the name's typeface, size and style; codes the
// printer cannot print are left out with a warning; failures leave no target.
#include "tools/drumel/translation_to_hp.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dos/drives.h"
#include "dos/process.h"
#include "installer/font_lists.h"
#include "softfont/soft_font.h"
#include "tests/support/drive_fixture.h"
#include "tests/support/test_support.h"
#include "tests/tools/child_run.h"
#include "tests/tools/translation_fixture.h"

namespace {

using testing_support::file_present;
using testing_support::read_file;
using testing_support::RunResult;
using testing_support::write_file;
using translation_fixture::Glyph;
using translation_fixture::ink_of;
using translation_fixture::Ink;
using translation_fixture::translation_font;

// ---- reading the soft font back --------------------------------------------------------

struct SoftChar {
  // Set when the header gives the code a position, and cleared again when its bitmap ends early.
  // Ink may then still hold the part that was read, so test this before trusting the ink.
  bool defined = false;
  int advance = 0;  // dots
  // Points are x from the left offset rightward and y from the top offset downward in value, the
  // same form ink_of() gives for a source glyph, so the two compare directly.
  Ink ink;
};

struct SoftFont {
  // Tells only that the header was read; a character that failed to load shows in its own
  // `defined`.
  bool read = false;
  SoftFontHeader header;
  SoftChar chars[256];
};

// Takes the positions from the header, then for each code present reads the descriptor and the
// bitmap that follows it, and turns set bits into points. A file that cannot be opened or has no
// valid header gives a font with `read` false.
SoftFont read_soft_font(const std::string& host_path) {
  SoftFont font;
  FILE* in = std::fopen(host_path.c_str(), "rb");
  if (!in) return font;
  if (read_soft_font_header(in, font.header, SoftFontRules::installer) > 0) {
    font.read = true;
    for (int code = 0; code < 256; ++code) {
      // Position 0 marks a code the font does not have; its SoftChar keeps its defaults.
      if (font.header.char_pos[code] == 0) continue;
      CharDescriptor cd;
      // Leaves the file at the bitmap, which the fread below takes from there with no seek
      // between.
      const uint32_t size = read_char_descriptor(in, code, font.header, cd);
      SoftChar& ch = font.chars[code];
      ch.defined = true;
      // The descriptor counts the advance in quarter-dots, the fixture glyphs in whole dots: 48
      // becomes 12.
      ch.advance = cd.delta_x / 4;
      // Rows start on a byte boundary, so the width is rounded up: 8 dots take 1 byte, 9 take 2,
      // 400 take 50.
      const int row_bytes = (cd.char_width + 7) / 8;
      // The first block's share of the bitmap, then the continuation blocks.
      std::vector<unsigned char> bits(size);
      uint32_t done = std::min<uint32_t>(size, kMaxFirstRaster);
      if (std::fread(bits.data(), 1, done, in) != done) ch.defined = false;
      // Each turn reads a continuation header and then at most the bytes still lacking. A header
      // that carries nothing, or a short read, clears `defined`, which also ends the loop; without
      // that a count of 0 would repeat for ever.
      while (ch.defined && done < size) {
        const int32_t carried = read_continuation_header(in);
        const uint32_t take = carried <= 0 ? 0 : std::min<uint32_t>(size - done, static_cast<uint32_t>(carried));
        if (take == 0 || std::fread(bits.data() + done, 1, take, in) != take) ch.defined = false;
        done += take;
      }
      // The leftmost dot is the high bit of a byte: x = 10 is tested in byte 1 with mask 0x20. Row
      // 0 lies at the top offset and each further row one lower. The test of `size` keeps an empty
      // bitmap from being indexed.
      for (int r = 0; r < cd.char_height && size; ++r)
        for (int x = 0; x < cd.char_width; ++x)
          if (bits[r * row_bytes + x / 8] & (0x80 >> (x % 8)))
            ch.ink.insert({cd.left_offset + x, cd.top_offset - r});
    }
  }
  std::fclose(in);
  return font;
}

// Writes the points as text such as (1,7)(2,7), so that a failed comparison prints coordinates
// that can be read.
std::string picture(const Ink& ink) {
  std::string text;
  for (const auto& p : ink) text += "(" + std::to_string(p.first) + "," + std::to_string(p.second) + ")";
  return text;
}

// ---- the fixture fonts -----------------------------------------------------------------

// A small font: a space, a 'g' with a descender, a tall bar over more than one band, an
// accent standing left of its reference point, a character with only an advance, and
// codes above 159.
std::vector<Glyph> sample_glyphs() {
  // 30 rows with a full line at rows 0, 7, 14, 21 and 28. As 7 does not divide the band height
  // evenly, a band put in the wrong place changes the picture.
  std::vector<std::string> bar;
  for (int i = 0; i < 30; ++i) bar.push_back(i % 7 == 0 ? "####" : "#..#");
  return {
      {' ', 9, 0, 0, {}},
      {'A', 12, 1, 7,
       {"...##...", "..#..#..", ".#....#.", ".######.", "#......#", "#......#", "#......#"}},
      {'g', 8, 0, 5, {".####", "#...#", "#...#", ".####", "....#", "....#", "#...#", ".###."}},
      {'x', 7, 0, 4, {"#...#", ".#.#.", ".#.#.", "#...#"}},
      {'|', 6, 1, 24, bar},
      {'^', 0, -4, 12, {".#.", "#.#"}},
      {'~', 5, 0, 0, {}},
      {0xE9, 7, 0, 9, {"...#.", "..#..", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
  };
}

// A scratch folder (see ScratchFolderTest) with a folder FONTS, on which drumel runs as C:.
class Drumel : public testing_support::ScratchFolderTest {
 protected:
  // The base set-up goes first, since at() gives paths in the scratch folder it prepares.
  void SetUp() override {
    ScratchFolderTest::SetUp();
    testing_support::make_dirs(at("FONTS"));
  }
  // Arguments are DOS paths on C:, while at() gives the host path of the same file; the tests
  // write and read through at() and name files to the program by drive letter.
  RunResult drumel(const std::vector<std::string>& args) {
    return testing_support::run_on_drive_c(testing_support::product_program("drumel"), root(), args);
  }
};

// The same glyphs go through versions 0 to 4 of the source format, so any difference between
// rounds comes from the layout or from the file names, not from the characters.
TEST_F(Drumel, EveryCharacterOfEachLayoutComesOverUnchanged) {
  struct Case {
    int version;
    const char* source;
    const char* target;
    // For TI and XY this is the sum of the letters, 84 + 73 = 157 and 88 + 89 = 177. HW and RM
    // have values of their own; their sums would both be 159.
    int typeface;      // from the name's two-letter code
    // At 300 dots to the inch a point is 1200/72 quarter-dots: 12 points give 200, 10 give 166.7,
    // rounded to 167, and 8 give 133.3, rounded to 133.
    int height;        // quarter-dots of the name's point size
    int style, weight;
  };
  const Case cases[] = {
      {4, "HEB12.FON", "HW120RPP.AN#", 197, 200, 0, 0},  // one byte per column
      {1, "TIMES.FON", "TI100RPP.AN#", 'T' + 'I', 167, 0, 0},  // three, interleaved
      {3, "XYZB10.FON", "XY100BPP.AN#", 'X' + 'Y', 167, 0, 3},  // baseline 16 rows up
      {0, "ROMNX8.FON", "RM080XPP.AN#", 186, 133, 1, 3},
      {2, "heb12.fos", "HW120RPP.AN%", 197, 200, 0, 0},  // a scaled screen companion
  };
  const std::vector<Glyph> glyphs = sample_glyphs();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    write_file(at(std::string("FONTS/") + c.source), translation_font(c.version, "Sample Face 12pt", glyphs));
    const RunResult run = drumel({std::string("C:\\FONTS\\") + c.source,
                                  std::string("C:\\FONTS\\") + c.target, "/2", "/q"});
    EXPECT_EQ(run.status, 0);
    // With /q a clean conversion prints nothing, so a warning about a left-out character would
    // fail here too.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const SoftFont font = read_soft_font(at(std::string("FONTS/") + c.target));
    ASSERT_TRUE(font.read);
    const SoftFontHeader& h = font.header;
    // Type 1 although /2 was given: the switch permits a wider type, but these glyphs have no code
    // below 32 or from 128 to 159 that needs it. CodesThePrinterCannotPrint shows the type 2 case.
    EXPECT_EQ(h.font_type, 1) << "codes 32-127 and 160-255";
    EXPECT_EQ(h.orientation, 0);
    EXPECT_EQ(h.typeface, c.typeface);
    EXPECT_EQ(h.height, c.height);
    EXPECT_EQ(h.style, c.style);
    EXPECT_EQ(h.stroke_weight, c.weight);
    EXPECT_EQ(h.spacing, 1);
    // Pitch, height and x-height are in quarter-dots, hence the factor 4; baseline and cell height
    // are in whole dots.
    EXPECT_EQ(h.pitch, 9 * 4) << "the space's advance";
    EXPECT_EQ(h.baseline, 24) << "the bar's top";
    EXPECT_EQ(h.cell_height, 24 + 6) << "down to the foot of the bar";
    EXPECT_EQ(h.x_height, 4 * 4);
    // The sample name is exactly 16 characters and the whole field is compared, so any extra byte
    // in the field would show.
    EXPECT_EQ(std::string(h.font_name.begin(), h.font_name.end()), "Sample Face 12pt");
    EXPECT_FALSE(font.chars[int{' '}].defined) << "a blank space is the pitch";
    for (const Glyph& g : glyphs) {
      if (g.code == ' ') continue;
      const SoftChar& ch = font.chars[g.code];
      ASSERT_TRUE(ch.defined) << "code " << g.code;
      EXPECT_EQ(ch.advance, g.advance) << "code " << g.code;
      EXPECT_EQ(picture(ch.ink), picture(ink_of(g))) << "code " << g.code;
    }
    // The loop above finds missing characters; this count finds surplus ones. Of the 8 glyphs 7
    // must be defined, the blank space being held in the pitch alone.
    int defined = 0;
    for (const SoftChar& ch : font.chars) defined += ch.defined;
    EXPECT_EQ(defined, static_cast<int>(glyphs.size()) - 1);
  }
}

// The target name OUT.HS! says nothing of size or style and the font contents are the same each
// round, so the expected points and letter can only come from the source name: XYZB10 gives 10 and
// B.
TEST_F(Drumel, TheInstallerReadsTheConvertedFont) {
  struct Case {
    const char* source;
    int points;
    char style;
  };
  const Case cases[] = {{"HEB12.FON", 12, 'R'}, {"XYZB10.FON", 10, 'B'}, {"ABRI9.FON", 9, 'I'},
                        {"ROMNX8.FON", 8, 'X'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    write_file(at(std::string("FONTS/") + c.source), translation_font(4, "F", sample_glyphs()));
    ASSERT_EQ(drumel({std::string("C:\\FONTS\\") + c.source, "C:\\FONTS\\OUT.HS!", "/q"}).status, 0);
    FILE* f = std::fopen(at("FONTS/OUT.HS!").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Both installer functions get the same open file, in this order, with no rewind between them
    // here.
    EXPECT_EQ(installer::is_soft_font(f), 1);
    int16_t points = 0, style = 0;
    EXPECT_TRUE(installer::read_size_and_style(f, points, style));
    std::fclose(f);
    EXPECT_EQ(points, c.points);
    EXPECT_EQ(style, c.style);
  }
}

// Codes 5 and 0x85 lie outside 32-127 and 160-255. Without /2 they are dropped with a warning,
// which /q does not silence, and the status stays 0; with /2 all four are kept and the font
// becomes type 2.
TEST_F(Drumel, CodesThePrinterCannotPrint) {
  std::vector<Glyph> glyphs = {
      {5, 6, 0, 3, {"###", "#.#", "###"}},
      {'A', 6, 0, 3, {".#.", "#.#", "###"}},
      {0x85, 6, 0, 2, {"#.#", "#.#"}},
      {0xE0, 6, 0, 2, {"##", "##"}},
  };
  write_file(at("FONTS/SYMB10.FON"), translation_font(4, "Symbols", glyphs));
  struct Case {
    std::vector<std::string> options;
    std::string out;
    int type;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {{"/q"},
       "Warning: 2 characters of 'C:\\FONTS\\SYMB10.FON' cannot be printed with font type 1; "
       "left out.\n",
       1,
       {'A', 0xE0}},
      {{"/2", "/q"}, "", 2, {5, 'A', 0x85, 0xE0}},
      {{"/2"},
       "Converting C:\\FONTS\\SYMB10.FON into the HP soft font C:\\FONTS\\SY100RPP.AN#\n"
       "4 characters written to C:\\FONTS\\SY100RPP.AN#\n",
       2,
       {5, 'A', 0x85, 0xE0}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"C:\\FONTS\\SYMB10.FON", "C:\\FONTS\\SY100RPP.AN#"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult run = drumel(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
    const SoftFont font = read_soft_font(at("FONTS/SY100RPP.AN#"));
    ASSERT_TRUE(font.read);
    EXPECT_EQ(font.header.font_type, c.type);
    // Collected in rising order of code, so the expected lists must be written in that order too.
    std::vector<int> codes;
    for (int code = 0; code < 256; ++code)
      if (font.chars[code].defined) codes.push_back(code);
    EXPECT_EQ(codes, c.codes);
  }
}

TEST_F(Drumel, DamagedFontsAreRefusedOrConvertedNeverCrash) {
  const std::string good = translation_font(1, "Damaged", sample_glyphs());
  std::vector<std::string> damaged;
  // Starts with a cut at 0, an empty file, and goes on in steps of 5 bytes to cover breaks in the
  // header, the tables and the bitmaps.
  for (size_t cut = 0; cut < good.size(); cut += 5) damaged.push_back(good.substr(0, cut));
  // Header and table bytes set to extremes: counts, sizes, widths, bands and positions.
  for (size_t at = 30; at < std::min<size_t>(good.size(), 140); ++at)
    for (char value : {'\x00', '\xFF', '\x80'}) {
      // A fresh copy each time, so every variant has just one altered byte; offsets 30 to 139 with
      // three values make at most 330 variants. Inside this loop `at` is the offset and hides the
      // fixture's at().
      std::string d = good;
      d[at] = value;
      damaged.push_back(d);
    }
  for (size_t i = 0; i < damaged.size(); ++i) {
    write_file(at("FONTS/BAD12.FON"), damaged[i]);
    const RunResult run = drumel({"C:\\FONTS\\BAD12.FON", "C:\\FONTS\\BAD.AN#", "/2", "/q"});
    // Either outcome is allowed, but only these two statuses; the case number is an index into
    // `damaged`, in the order built above.
    ASSERT_TRUE(run.status == 0 || run.status == 1) << "case " << i << " status " << run.status;
    EXPECT_EQ(run.err, "") << "case " << i;  // a sanitizer's report, in such builds
    if (run.status == 1) {
      EXPECT_FALSE(file_present(at("FONTS/BAD.AN#"))) << "case " << i;
    } else {
      EXPECT_TRUE(read_soft_font(at("FONTS/BAD.AN#")).read) << "case " << i;
    }
    // A failed run leaves an existing target alone, so a font left from an earlier round would
    // make the absence check fail for the next refused one.
    std::remove(at("FONTS/BAD.AN#").c_str());
  }
}

// Goes through dos::run_command in the test process instead of the drumel() helper, so the command
// line is split, the program found and the names resolved as when another program starts it.
TEST_F(Drumel, StartedWithTheInstallersCommandLines) {
  struct Case {
    const char* line;
    const char* target;
  };
  const Case cases[] = {
      {"drumel C:\\FONTS\\HEB12.FON C:\\FONTS\\HW120RPP.AN#  /q", "FONTS/HW120RPP.AN#"},
      {"drumel C:\\FONTS\\HEB12.FON C:\\FONTS\\HW120RPP.AN# /2 /q", "FONTS/HW120RPP.AN#"},
      {"drumel HEB12.FON HW120RPP.AN%  /q", "HW120RPP.AN%"},
      {"drumel c:\\fonts\\heb12.fos temp$$$$.anp /2 /q", "TEMP$$$$.ANP"},
  };
  write_file(at("FONTS/HEB12.FON"), translation_font(4, "Hebrew", sample_glyphs()));
  write_file(at("FONTS/HEB12.FOS"), translation_font(4, "Hebrew", sample_glyphs()));
  // The third command line names its files without a folder, so its source must be in the root,
  // the current directory, and its target is looked for there.
  write_file(at("HEB12.FON"), translation_font(1, "Hebrew", sample_glyphs()));
  // A fatal failure inside a helper only returns from that helper; this wrapper stops the test as
  // well, before any command runs in the wrong directory.
  ASSERT_NO_FATAL_FAILURE(enter_drive_c());
  products_first_on_path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(dos::run_command(c.line), 0);
    const SoftFont font = read_soft_font(at(c.target));
    ASSERT_TRUE(font.read);
    // The target TEMP$$$$.ANP has no typeface code in its name, so the last line shows that 197
    // does not depend on the target's name.
    EXPECT_EQ(font.header.typeface, 197);
    // Index 2 is the 'g' in sample_glyphs(); putting a glyph ahead of it there would break this
    // line and the same one in AFailureKeepsTheUsersTarget.
    EXPECT_EQ(picture(font.chars[int{'g'}].ink), picture(ink_of(sample_glyphs()[2])));
  }
}

TEST_F(Drumel, FailuresLeaveNoTarget) {
  const std::string good = translation_font(4, "F", sample_glyphs());
  write_file(at("FONTS/CUT.FON"), good.substr(0, good.size() - 20));  // bitmaps cut short
  write_file(at("FONTS/NOTTRANS.FON"), "MZ" + std::string(100, '\0'));
  // A sound font whose one character is a blank space. That goes into the pitch, so nothing is
  // left to write and the conversion fails.
  write_file(at("FONTS/EMPTY.FON"), translation_font(4, "F", {{' ', 5, 0, 0, {}}}));
  write_file(at("FONTS/GOOD.FON"), good);
  write_file(at("FONTS/CTRL.FON"), translation_font(4, "F", {{10, 6, 0, 3, {"###", "#.#", "###"}}}));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  const std::string usage =
      "usage: drumel <source> <target> [/2] [/q]\n"
      "  writes the HP soft font of a translation-format font\n"
      "  /2  for the LaserJet Series II and later (every code printable)\n"
      "  /q  quiet: report failures only\n";
  // Status 1 is a conversion that failed, status 2 a command line that was refused, which also
  // prints the usage. In the case of EMPTY.FON onto itself the overwrite message is expected, not
  // the one about having no character, so that check comes first; it ignores letter case.
  const Case cases[] = {
      {{"C:\\FONTS\\NONE.FON", "C:\\FONTS\\T.AN#", "/q"},
       1,
       "Error:  Unable to open input file 'C:\\FONTS\\NONE.FON'\n"
       "drumel: no soft font made from C:\\FONTS\\NONE.FON\n"},
      {{"C:\\FONTS\\CUT.FON", "C:\\FONTS\\T.AN#", "/q"},
       1,
       "Error:  Bad translation font file 'C:\\FONTS\\CUT.FON'.\n"
       "drumel: no soft font made from C:\\FONTS\\CUT.FON\n"},
      {{"C:\\FONTS\\NOTTRANS.FON", "C:\\FONTS\\T.AN#", "/q"},
       1,
       "Error:  Bad translation font file 'C:\\FONTS\\NOTTRANS.FON'.\n"
       "drumel: no soft font made from C:\\FONTS\\NOTTRANS.FON\n"},
      {{"C:\\FONTS\\EMPTY.FON", "C:\\FONTS\\T.AN#", "/q"},
       1,
       "Error:  No character to write to 'C:\\FONTS\\T.AN#'.\n"
       "drumel: no soft font made from C:\\FONTS\\EMPTY.FON\n"},
      // Only a code the LaserJet Plus cannot print: the warning says so before the error.
      {{"C:\\FONTS\\CTRL.FON", "C:\\FONTS\\T.AN#", "/q"},
       1,
       "Warning: 1 character of 'C:\\FONTS\\CTRL.FON' cannot be printed with font type 1; left out.\n"
       "Error:  No character to write to 'C:\\FONTS\\T.AN#'.\n"
       "drumel: no soft font made from C:\\FONTS\\CTRL.FON\n"},
      {{"C:\\FONTS\\GOOD.FON", "C:\\NODIR\\T.AN#", "/q"},
       1,
       "Error:  Unable to open output file 'C:\\NODIR\\T.AN#'\n"
       "drumel: no soft font made from C:\\FONTS\\GOOD.FON\n"},
      {{"C:\\FONTS\\EMPTY.FON", "c:\\fonts\\empty.fon", "/q"},
       1,
       "Error:  'c:\\fonts\\empty.fon' would overwrite the font it is made from.\n"
       "drumel: no soft font made from C:\\FONTS\\EMPTY.FON\n"},
      {{}, 2, usage},
      {{"C:\\FONTS\\CUT.FON"}, 2, usage},
      {{"C:\\FONTS\\CUT.FON", "C:\\FONTS\\T.AN#", "/x"}, 2, "drumel: unknown option /x\n" + usage},
      {{"A.FON", "B.AN#", "C.AN#"}, 2, "drumel: one source and one target (C.AN#)\n" + usage},
  };
  for (const Case& c : cases) {
    const RunResult run = drumel(c.args);
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_EQ(run.out, c.out);
    EXPECT_FALSE(file_present(at("FONTS/T.AN#")));
  }
  // The source named as its own target must still hold its first bytes.
  EXPECT_EQ(read_file(at("FONTS/EMPTY.FON")), translation_font(4, "F", {{' ', 5, 0, 0, {}}}));
}

// A character bigger than one PCL block (400 x 700 dots, 35000 bitmap bytes) is written
// as a first block of 32751 bitmap bytes and a continuation block of the rest, and reads
// back dot for dot; the characters around it too.
TEST_F(Drumel, ACharacterBiggerThanABlockGoesOnInContinuationBlocks) {
  std::vector<std::string> rows;
  for (int y = 0; y < 700; ++y) {
    std::string row(400, '.');
    // The pattern repeats every 11 dots and moves from row to row, so a lost or shifted byte at
    // the block boundary changes the picture. The solid edges keep the inked box at the full 400 x
    // 700 dots.
    for (int x = 0; x < 400; ++x)
      if ((x * 7 + y * 3) % 11 < 4 || x == 0 || x == 399 || y == 0 || y == 699) row[static_cast<size_t>(x)] = '#';
    rows.push_back(row);
  }
  // Small neighbours at codes 65 and 67 show whether the reader and the writer are still in step
  // before and after the big one.
  const std::vector<Glyph> glyphs = {{'A', 12, 1, 7, {"#..#", "####", "#..#"}},
                                     {'B', 410, 2, 600, rows},
                                     {'C', 9, 0, 2, {"##", "#."}}};
  write_file(at("FONTS/BIG12.FON"), translation_font(1, "Big", glyphs));
  const RunResult run = drumel({"C:\\FONTS\\BIG12.FON", "C:\\FONTS\\BIG.SFP", "/q"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  const std::string bytes = read_file(at("FONTS/BIG.SFP"));
  // 32767 is the block's byte count: a 16-byte descriptor and 32751 bitmap bytes.
  const size_t b = bytes.find("\x1b*c66E\x1b(s32767W");
  ASSERT_NE(b, std::string::npos);
  // Skips the character code command (6 bytes), the block command (9), the descriptor (16) and the
  // first bitmap part. There the next command must announce 2251 bytes: 2 of header and the
  // remaining 35000 - 32751 = 2249.
  const size_t continuation = b + 6 + 9 + 16 + 32751;
  EXPECT_EQ(bytes.substr(continuation, 10), std::string("\x1b(s2251W\x04\x01", 10));
  EXPECT_EQ(bytes.substr(continuation + 10 + 2249, 6), "\x1b*c67E");
  const SoftFont font = read_soft_font(at("FONTS/BIG.SFP"));
  ASSERT_TRUE(font.read);
  for (const Glyph& g : glyphs) {
    SCOPED_TRACE(g.code);
    ASSERT_TRUE(font.chars[g.code].defined);
    // Compared directly and not through picture(): 'B' has over 100,000 dots, too many for a
    // readable message.
    EXPECT_TRUE(font.chars[g.code].ink == ink_of(g));
    EXPECT_EQ(font.chars[g.code].advance, g.advance);
  }
}

// A target the user already has stays byte for byte when no font is made (nothing to
// write, a damaged source, a write that fails as on a full disk), and so does a file of
// his under the first working name; only the working file goes. A complete font takes
// the target's place.
TEST_F(Drumel, AFailureKeepsTheUsersTarget) {
  const std::string good = translation_font(4, "F", sample_glyphs());
  write_file(at("FONTS/GOOD.FON"), good);
  write_file(at("FONTS/CUT.FON"), good.substr(0, good.size() - 20));
  write_file(at("FONTS/EMPTY.FON"), translation_font(4, "F", {{' ', 5, 0, 0, {}}}));
  write_file(at("FONTS/T.AN#"), "keep");
  // Takes the first working name, so the program has to choose another;
  // AnEndingSignalLeavesTheTargetAsItWas waits for that one, T.$$1.
  write_file(at("FONTS/T.$$$"), "mine");
  // Taken once all files are in place. T.AN# is already among them, so the same set holds after
  // the failures and after the success, and a working file left behind would be an extra name.
  const std::set<std::string> before = child_run::names_in(at("FONTS"));
  struct Case {
    std::string source;
    rlim_t limit;
    std::string out;
  };
  // The first two fail on the source itself; the third has a good source, but file writes fail
  // past 100 bytes. The console is a pipe, which the limit does not touch, so the message still
  // arrives.
  const Case cases[] = {
      {"EMPTY.FON", RLIM_INFINITY, "Error:  No character to write to 'C:\\FONTS\\T.AN#'.\n"},
      {"CUT.FON", RLIM_INFINITY, "Error:  Bad translation font file 'C:\\FONTS\\CUT.FON'.\n"},
      {"GOOD.FON", 100, "Error:  Unable to write 'C:\\FONTS\\T.AN#'.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const RunResult run = child_run::run_with_file_limit(
        testing_support::product_program("drumel"), root(),
        {"C:\\FONTS\\" + c.source, "C:\\FONTS\\T.AN#", "/2", "/q"}, c.limit);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.out + "drumel: no soft font made from C:\\FONTS\\" + c.source + "\n");
    EXPECT_EQ(child_run::names_in(at("FONTS")), before);
    EXPECT_EQ(read_file(at("FONTS/T.AN#")), "keep");
    EXPECT_EQ(read_file(at("FONTS/T.$$$")), "mine");
  }
  // The same target after three failures, now without a limit: "keep" gives way to a complete
  // font.
  const RunResult run = drumel({"C:\\FONTS\\GOOD.FON", "C:\\FONTS\\T.AN#", "/2", "/q"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(child_run::names_in(at("FONTS")), before);
  EXPECT_EQ(read_file(at("FONTS/T.$$$")), "mine");
  const SoftFont font = read_soft_font(at("FONTS/T.AN#"));
  ASSERT_TRUE(font.read);
  EXPECT_EQ(picture(font.chars[int{'g'}].ink), picture(ink_of(sample_glyphs()[2])));
}

// A run that a signal ends (here while its warning waits on a full console) deletes its
// working file and leaves the user's target as it was.
TEST_F(Drumel, AnEndingSignalLeavesTheTargetAsItWas) {
  std::vector<Glyph> glyphs = sample_glyphs();
  // Code 5 cannot be printed without /2, so the run has a warning to print even with /q, and that
  // is the message that blocks on the full pipe.
  glyphs.insert(glyphs.begin(), Glyph{5, 6, 0, 3, {"###", "#.#", "###"}});
  write_file(at("FONTS/SYMB10.FON"), translation_font(4, "Symbols", glyphs));
  write_file(at("FONTS/T.AN#"), "keep");
  write_file(at("FONTS/T.$$$"), "mine");
  const std::set<std::string> before = child_run::names_in(at("FONTS"));
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    int console = -1;
    const pid_t pid = child_run::start_on_full_pipe(testing_support::product_program("drumel"), root(),
                                                    {"C:\\FONTS\\SYMB10.FON", "C:\\FONTS\\T.AN#", "/q"},
                                                    console);
    // Must be fatal: with a pid of -1, the kill below would signal every process the user may
    // signal.
    ASSERT_GT(pid, 0);
    // The signal may go only once the working file exists, or its removal would not be tested. Not
    // fatal, so that a blocked run is still killed and collected when the file never appears.
    EXPECT_TRUE(child_run::wait_for_file(at("FONTS/T.$$1")));
    kill(pid, sig);
    // Also collects the child. The run must end by the signal itself, not by an ordinary exit
    // after tidying up.
    EXPECT_EQ(child_run::ending_signal(pid), sig);
    // Kept open until the process has ended: with no reader left, the waiting write would fail or
    // raise SIGPIPE, and the run could end for that reason instead.
    close(console);
    EXPECT_EQ(child_run::names_in(at("FONTS")), before);
    EXPECT_EQ(read_file(at("FONTS/T.AN#")), "keep");
    EXPECT_EQ(read_file(at("FONTS/T.$$$")), "mine");
  }
}

}  // namespace
