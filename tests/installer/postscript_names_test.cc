// The regular, bold and italic of one face at one size installed for a PostScript
// printer with the built zul: each gets a PostScript name of its own, the same in its PFM
// and in its font program, and Ghostscript, given the three font programs in one job,
// draws each name with that font's own glyphs, pixel for pixel.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/rendered_glyphs.h"
#include "tests/support/test_support.h"

namespace {

using namespace testing_support;

const char* const kGs = "/usr/bin/gs";

// The PostScript name a PostScript driver's PFM asks for: the text at dfDriverInfo (in
// the PFM extension right after the 117-byte header).
std::string pfm_postscript_name(const std::string& pfm) {
  if (pfm.size() < 143) return "<no PFM>";
  const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(pfm[i])); };
  const uint32_t at = byte(139) | byte(140) << 8 | byte(141) << 16 | byte(142) << 24;
  if (at >= pfm.size()) return "<bad dfDriverInfo>";
  return std::string(pfm.c_str() + at);
}

// The soft font with descriptor bytes changed: `changes` holds (offset, value) pairs.
std::string with_descriptor_bytes(std::string font, const std::vector<std::pair<int, int>>& changes) {
  const size_t descriptor = font.find('W', font.find(")s")) + 1;
  for (const auto& c : changes) font[descriptor + static_cast<size_t>(c.first)] = static_cast<char>(c.second);
  return font;
}

class PostScriptNames : public ::testing::Test {
 protected:
  void SetUp() override {
    make_dirs(scratch_ / "c/FONTS");
    for (const char* font : {"TR100RPN.USP", "TR100BPN.USP"})
      copy_host_file(test_data(font), scratch_ / "c/FONTS/" + font);
    // An italic of the same face and size, with glyphs unlike the regular's: the
    // typewriter font marked as Times (typeface 5), italic (style 1).
    write_file(scratch_ / "c/FONTS/TR100IPN.USP",
               with_descriptor_bytes(read_file(test_data("CO100RPN.USP")), {{23, 1}, {25, 5}}));
    copy_example_windows(scratch_ / "c/WINDOWS");
    write_file(scratch_ / "c/ZUL.PRO",
               dos_text("Action: Install\nFont Directory: C:\\FONTS\nWindows Directory: C:\\WINDOWS\n"
                        "Kern Tables: OFF\nLandscape: OFF\nScreen Fonts: OFF\nMin point size: 10\n"
                        "Max point size: 36\nHorizontal Resolution: 96\nVertical Resolution: 96\n"
                        "Printer: PostScript\nWindows Version: 2\nPrinter Index: 0\n"));
  }

  RunResult run(const std::vector<std::string>& args) {
    return run_on_drive_c(product_program("zul"), scratch_ / "c", args, PRODUCT_DIR);
  }

  ScratchDir scratch_;
};

TEST_F(PostScriptNames, EachStyleDefinesItsOwnFont) {
  RunResult r = run({"TR100RPN.USP", "TR100BPN.USP", "TR100IPN.USP", "/pp"});
  ASSERT_EQ(r.status, 0) << r.out;
  struct Font {
    const char* file;
    const char* pfm;
    const char* program;
    const char* name;
  };
  const Font fonts[] = {
      {"TR100RPN.USP", "TR100RPP.PFM", "TR100RPN.PSB", "Times-Roman-10"},
      {"TR100BPN.USP", "TR100BPP.PFM", "TR100BPN.PSB", "Times-Roman-Bold-10"},
      {"TR100IPN.USP", "TR100IPP.PFM", "TR100IPN.PSB", "Times-Roman-Italic-10"},
  };
  for (const Font& f : fonts) {
    EXPECT_EQ(pfm_postscript_name(read_file(scratch_ / "c/FONTS/" + f.pfm)), f.name) << f.pfm;
    EXPECT_TRUE(contains(read_file(scratch_ / "c/FONTS/" + f.program),
                         "/" + std::string(f.name) + " newfont definefont pop\r\n"))
        << f.program;
  }

  struct stat st;
  if (stat(kGs, &st) != 0) GTEST_SKIP() << "Ghostscript is not installed";
  // Every printable glyph of every font on a page of its own, each font asked for by its
  // name after all three programs were loaded.
  struct Shown {
    const Font* font;
    SoftGlyph glyph;
  };
  std::vector<Shown> shown;
  std::string driver;
  const int w = 120, h = 120, ox = 30, oy = 40;
  for (const Font& f : fonts) {
    SoftFontHeader header;
    for (const SoftGlyph& g : glyphs_of(scratch_ / "c/FONTS/" + f.file, header)) {
      if (g.code < 33 || g.code > 126) continue;
      shown.push_back({&f, g});
      char line[200];
      std::snprintf(line, sizeof line,
                    "72 300 div dup scale /%s findfont %g scalefont setfont "
                    "%d %d moveto (\\%03o) show showpage\n",
                    f.name, header.height / 4.0, ox, oy, g.code);
      driver += line;
    }
  }
  ASSERT_GT(shown.size(), 200u) << "three fonts of about a hundred printable glyphs each";
  write_file(scratch_ / "driver.ps", driver);
  RunOptions go;
  go.stdin_closed = true;
  RunResult gs = run_program(kGs, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pbmraw", "-r300",
                                   "-g" + std::to_string(w) + "x" + std::to_string(h),
                                   "-sOutputFile=" + (scratch_ / "out.pbm"),
                                   scratch_ / "c/FONTS/TR100RPN.PSB", scratch_ / "c/FONTS/TR100BPN.PSB",
                                   scratch_ / "c/FONTS/TR100IPN.PSB", scratch_ / "driver.ps"},
                             go);
  ASSERT_EQ(gs.status, 0) << gs.out << gs.err;
  EXPECT_EQ(gs.out + gs.err, "");
  const std::vector<Page> pages = parse_pbm(read_file(scratch_ / "out.pbm"));
  ASSERT_EQ(pages.size(), shown.size());
  long black = 0;
  std::string differing;
  for (size_t i = 0; i < pages.size(); ++i) {
    const int mismatch = glyph_mismatch(pages[i], shown[i].glyph, ox, oy, 1, black);
    if (mismatch > 0)
      differing += std::string(" ") + shown[i].font->name + ":" + std::to_string(shown[i].glyph.code);
  }
  EXPECT_GT(black, 0);
  EXPECT_EQ(differing, "") << "glyphs drawn unlike their soft font (name:code)";
}

}  // namespace

namespace {

// A second file of the same face, size and style would define the same PostScript font
// and take the place of the first in the printer: it is refused as a font that would
// write over another font's PFM file is.
TEST_F(PostScriptNames, SecondFontOfOneNameIsNotInstalled) {
  copy_host_file(test_data("TR100RPN.USP"), scratch_ / "c/FONTS/TIMES10.USP");
  RunResult r = run({"TR100RPN.USP", "TIMES10.USP", "/pp"});
  EXPECT_TRUE(contains(r.out, "***\a TR100RPN.USP would take the PostScript name Times-Roman-10 of "
                              "TIMES10.USP.  Not installing it.\n"))
      << r.out;
  EXPECT_EQ(pfm_postscript_name(read_file(scratch_ / "c/FONTS/TIMES1P.PFM")), "Times-Roman-10");
  EXPECT_FALSE(file_present(scratch_ / "c/FONTS/TR100RPP.PFM"));
  EXPECT_FALSE(file_present(scratch_ / "c/FONTS/TR100RPN.PSB"));
  const std::string ini = read_file(scratch_ / "c/WINDOWS/WIN.INI");
  EXPECT_TRUE(contains(ini, "[PostScript,LPT2]\r\nsoftfonts=1\r\n")) << ini;
  EXPECT_TRUE(contains(ini, "SoftFont1=C:\\FONTS\\TIMES1P.PFM,C:\\FONTS\\TIMES10.PSB\r\n")) << ini;
  EXPECT_FALSE(contains(ini, "TR100RPN")) << ini;
}

}  // namespace

namespace {

// A font directory as long as the installer takes: KORMAT takes the font's path too and
// makes its font program.
TEST_F(PostScriptNames, LongestFontDirectoryGetsItsFontProgram) {
  std::string dir = "C:";
  for (int i = 0; i < 7; ++i) dir += "\\ABCDEFGH";
  dir += "\\ABCDEF.IJ";
  ASSERT_EQ(dir.size(), 75u);
  std::string relative = dir.substr(3);
  for (char& c : relative)
    if (c == '\\') c = '/';
  const std::string host = scratch_ / "c/" + relative;
  make_dirs(host);
  copy_host_file(test_data("TR100RPN.USP"), host + "/TR100RPN.USP");
  RunResult r = run({"TR100RPN.USP", "/f" + dir});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(contains(r.out, "KORMAT made no")) << r.out;
  EXPECT_TRUE(contains(read_file(host + "/TR100RPN.PSB"), "/Times-Roman-10 newfont definefont pop\r\n"));
  EXPECT_TRUE(contains(read_file(scratch_ / "c/WINDOWS/WIN.INI"),
                       "SoftFont1=" + dir + "\\TR100RPP.PFM," + dir + "\\TR100RPN.PSB\r\n"));
}

}  // namespace

namespace {

// The same holds against a font an earlier run registered for the printer; that font
// itself installed again keeps its name.
TEST_F(PostScriptNames, FontOfTheNameOfARegisteredFontIsNotInstalled) {
  copy_host_file(test_data("TR100RPN.USP"), scratch_ / "c/FONTS/TIMES10.USP");
  ASSERT_EQ(run({"TIMES10.USP", "/pp"}).status, 0);
  const std::string registered = read_file(scratch_ / "c/WINDOWS/WIN.INI");
  ASSERT_TRUE(contains(registered, "SoftFont1=C:\\FONTS\\TIMES1P.PFM,C:\\FONTS\\TIMES10.PSB\r\n"));

  RunResult r = run({"TR100RPN.USP", "/pp"});
  EXPECT_TRUE(contains(r.out, "***\a TR100RPN.USP would take the PostScript name Times-Roman-10 of "
                              "TIMES10.PSB.  Not installing it.\n"))
      << r.out;
  EXPECT_FALSE(file_present(scratch_ / "c/FONTS/TR100RPN.PSB"));
  EXPECT_EQ(read_file(scratch_ / "c/WINDOWS/WIN.INI"), registered);

  RunResult again = run({"TIMES10.USP", "/pp", "/aR"});
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_FALSE(contains(again.out, "would take the PostScript name")) << again.out;
  EXPECT_EQ(read_file(scratch_ / "c/WINDOWS/WIN.INI"), registered);
}

}  // namespace
