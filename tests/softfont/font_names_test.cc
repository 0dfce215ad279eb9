/*
 * Checks what softfont derives from a font: base name, typeface code, point size, style letter and
 * the names of companion files. The name tests feed tables of literal strings to the functions, so
 * the fonts named there need not exist. The header test instead writes a small font to a scratch
 * folder for each row and reads size and style back through a C stream. A failing row is found by
 * the input streamed after the check.
 */
#include "softfont/font_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "softfont/header_glance.h"
#include "tests/support/test_support.h"
#include "tests/softfont/pcl_builder.h"

namespace {

using testing_support::ScratchDir;
using testing_support::write_file;

using pcl_test::tiny_soft_font;

// Opens a host file for reading bytes; closes it when done.
struct HostFile {
  // A failed open leaves f null, and the destructor tests for that because fclose needs a real
  // stream.
  explicit HostFile(const std::string& path) : f(std::fopen(path.c_str(), "rb")) {}
  ~HostFile() {
    if (f) std::fclose(f);
  }
  FILE* f;
};

// The converted name is built from the other results: code, size times ten in three digits, style
// letter, then "PP.HS!". So ROMNB12.USP gives RM, 120 and B, and ABR89.FON gives AB, 090 and R. A
// one-character name is padded to a two-character code with 'x'.
TEST(FontNames, NamingRules) {
  const struct {
    const char* name;
    const char* base;  // nullptr: no base
    const char* code;
    // Names without a digit, such as TIMES.FON, expect the default of 10.
    int size;
    char style;
    const char* converted;
  } cases[] = {
      {"SANSC12.USP", "SANSC", "SC", 12, 'R', "SC120RPP.HS!"},
      {"ROMNB12.USP", "ROMN", "RM", 12, 'B', "RM120BPP.HS!"},
      {"CR10.USP", "CR", "CR", 10, 'R', "CR100RPP.HS!"},
      {"GREEKB10.FON", "GREEK", "GR", 10, 'B', "GR100BPP.HS!"},
      {"ABR89.FON", "ABR", "AB", 9, 'R', "AB090RPP.HS!"},  // R8 is a symbol-set mark
      {"abr89.fon", "abr", "ab", 9, 'R', "ab090RPP.HS!"},
      {"ABC89.FON", "ABC", "AB", 89, 'R', "AB890RPP.HS!"},
      {"TIMES.FON", nullptr, "TI", 10, 'R', "TI100RPP.HS!"},
      {"XYZB12.FON", "XYZ", "XY", 12, 'B', "XY120BPP.HS!"},
      {"HEB12.FON", "HEB", "HW", 12, 'R', "HW120RPP.HS!"},
      {"heb12.fon", "heb", "HW", 12, 'R', "HW120RPP.HS!"},  // the table ignores case
      {"ROMNI8.FON", "ROMN", "RM", 8, 'I', "RM080IPP.HS!"},
      {"romnx10.fon", "romn", "RM", 10, 'x', "RM100xPP.HS!"},  // style as written
      {"C3US12.USP", "C3US", "C3", 12, 'R', "C3120RPP.HS!"},
      {"OPTL14.FON", "OPTL", "OI", 14, 'R', "OI140RPP.HS!"},
      {"VERTICAL.FON", nullptr, "VE", 10, 'R', "VE100RPP.HS!"},  // no digit, no base
      {"VERTICA9.FON", "VERTICA", "VE", 9, 'R', "VE090RPP.HS!"},
      {"TR100RPN.USP", "TR10", "TR", 10, 'R', "TR100RPP.HS!"},
      {"X.FON", nullptr, "X.", 10, 'R', "X.100RPP.HS!"},
      {"Q", nullptr, "Qx", 10, 'R', "Qx100RPP.HS!"},
  };
  for (const auto& c : cases) {
    // The starting text is one no row expects, so a call that reports a base without storing it
    // fails the comparison below.
    std::string base = "junk";
    bool has_base = softfont::font_base_name(c.name, base);
    EXPECT_EQ(has_base, c.base != nullptr) << c.name;
    if (c.base) {
      EXPECT_EQ(base, c.base) << c.name;
    }
    EXPECT_EQ(softfont::typeface_code_of(c.name), c.code) << c.name;
    EXPECT_EQ(softfont::point_size_from_name(c.name), c.size) << c.name;
    EXPECT_EQ(softfont::style_from_name(c.name), c.style) << c.name;
    EXPECT_EQ(softfont::converted_name(c.name), c.converted) << c.name;
  }
}

// The landscape name puts a capital 'L' over the last character, except for .HS! names, where it
// replaces the last character before the dot and the extension stays.
TEST(FontNames, FonNameAndLandscapeName) {
  const struct {
    const char* name;
    int fon;
    const char* landscape;
  } cases[] = {
      {"TR100RPN.USP", 0, "TR100RPN.USL"},
      {"RM120RPP.HS!", 0, "RM120RPL.HS!"},
      {"rm120rpp.hs!", 0, "rm120rpL.hs!"},
      {"C:\\FONTS\\RM120RPP.HS!", 0, "C:\\FONTS\\RM120RPL.HS!"},
      {"C:\\FONTS\\TR100RPN.USP", 0, "C:\\FONTS\\TR100RPN.USL"},
      {"HEB12.FON", 1, "HEB12.FOL"},
      {"heb12.fon", 1, "heb12.foL"},
      {"A.FONT", 0, "A.FONL"},
      {"FON", 0, "FOL"},
      {"A.B.FON", 0, "A.B.FOL"},  // the extension starts at the first dot
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(softfont::is_fon_name(c.name), c.fon) << c.name;
    // landscape_name edits its argument in place, so each row works on its own copy.
    std::string name = c.name;
    softfont::landscape_name(name);
    EXPECT_EQ(name, c.landscape) << c.name;
  }
  EXPECT_EQ(softfont::screen_companion_name("TR100RPN.USP"), "TR100RPN.USS");
  EXPECT_EQ(softfont::screen_companion_name("X.FON"), "X.FOS");
}

// Size is the height in quarter-dots times 0.06, rounded to the nearest point: 158 gives 9.48 +
// 0.5 = 9.98, cut to 9. The weight rows pin both sides of each limit: -2 is light and -1 regular,
// 2 is regular and 3 bold. With a nonzero style, light weight no longer shows.
TEST(SoftFontHeader, SizeAndStyle) {
  const struct {
    int height, style, weight, height_ext;
    int size;
    char letter;
  } cases[] = {
      {48, 0, 0, 0, 3, 'R'},     // 2.88 + 0.5, truncated
      {200, 0, 0, 0, 12, 'R'},
      {167, 0, 0, 0, 10, 'R'},
      {166, 0, 0, 128, 10, 'R'},  // 9.96 + 0.03 + 0.5
      {166, 0, 0, 0, 10, 'R'},
      {158, 0, 0, 0, 9, 'R'},     // 9.48
      {200, 0, -3, 0, 12, 'L'},  // light
      {200, 0, -2, 0, 12, 'L'},
      {200, 0, -1, 0, 12, 'R'},
      {200, 0, 2, 0, 12, 'R'},
      {200, 0, 3, 0, 12, 'B'},
      {200, 1, 3, 0, 12, 'X'},   // bold italic
      {200, 1, 0, 0, 12, 'I'},
      {200, 1, -3, 0, 12, 'I'},
      {200, 2, 7, 0, 12, 'X'},
  };
  ScratchDir scratch;
  for (const auto& c : cases) {
    // Each row overwrites the same file; the HostFile of the row before has been closed at the end
    // of its pass.
    write_file(scratch / "F.USP", tiny_soft_font(c.height, c.style, c.weight, 5, c.height_ext));
    HostFile file(scratch / "F.USP");
    int16_t size = -1, letter = 0;
    ASSERT_TRUE(softfont::read_size_and_style(file.f, size, letter));
    EXPECT_EQ(size, c.size) << c.height << " " << c.height_ext;
    EXPECT_EQ(letter, c.letter) << c.style << " " << c.weight;
  }
}

// The PFM names of a font: the portrait one beside the font (base, last character 'P'),
// the landscape one ('L'), and the one of a font path, in the font's folder.
TEST(FontNames, PfmNames) {
  const struct {
    const char* file_name;
    const char* pfm;
  } names[] = {
      {"TR100RPN.USP", "TR100RPP.PFM"},
      {"RM120RPP.HS!", "RM120RPP.PFM"},
      {"tr100rpn.usp", "tr100rpP.PFM"},
      {"A.B.C", "P.PFM"},
      {"NODOT", "NODOP.PFM"},
      {".USP", "P.PFM"},  // nothing before the dot
      {"", "P.PFM"},
  };
  for (const auto& c : names) EXPECT_EQ(softfont::pfm_name(c.file_name), c.pfm) << c.file_name;

  EXPECT_EQ(softfont::landscape_pfm_path("C:\\FONTS\\TR100RPP.PFM"), "C:\\FONTS\\TR100RPL.PFM");
  EXPECT_EQ(softfont::landscape_pfm_path("P.PFM"), "L.PFM");
  EXPECT_EQ(softfont::landscape_pfm_path(".PFM"), ".PFM");  // too short to have a base

  // Unlike pfm_name, which answers "P.PFM" for ".USP", the path form gives an empty string when
  // nothing stands before the dot.
  const struct {
    const char* path;
    char letter;
    const char* pfm;
  } paths[] = {
      {"C:\\FONTS\\TR100RPN.USP", 'P', "C:\\FONTS\\TR100RPP.PFM"},
      {"C:\\FONTS\\TR100RPN.USP", 'L', "C:\\FONTS\\TR100RPL.PFM"},
      {"C:\\F.D\\X", 'P', "C:\\F.D\\P.PFM"},  // a folder's dot is no extension
      {"C:FONT.USP", 'L', "C:FONL.PFM"},
      {"C:\\FONTS\\.USP", 'P', ""},  // nothing before the dot
  };
  for (const auto& c : paths)
    EXPECT_EQ(softfont::pfm_path_of(c.path, c.letter), c.pfm) << c.path << " " << c.letter;
}

}  // namespace
