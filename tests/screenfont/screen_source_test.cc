/*
 * Exercises make_screen_source, which copies a font's companion file, scales the soft font, or
 * scales a translation-format font and passes it through the outside program drumel. The tests lay
 * out files on a scratch drive, start from one common request and change the fields that pick the
 * route. They then compare the returned stream, the files left behind and the console text, and
 * ask screen_source_name which file the same request is credited to. The last test stands apart:
 * it measures character cells from the glyphs of a soft font.
 */
#include "screenfont/screen_source.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/screenfont/fixtures.h"

namespace {

using sf_test::HpFont;
using sf_test::HpGlyph;

// One glyph of 8 rows by 8 columns. Its advance of 40 is in quarter dots, that is 10 dots, the
// figure the scaled advance is worked out from below.
HpFont small_font() {
  HpFont f;
  f.glyphs = {HpGlyph{65, 0, 8, 40, sf_test::Picture(8, "########")}};
  return f;
}

class ScreenSourceTest : public sf_test::ScratchDriveTest {
 protected:
  void SetUp() override {
    sf_test::ScratchDriveTest::SetUp();
    testing_support::make_dirs(at("FONTS"));
    // Saved before any test changes PATH, since install_drumel puts its own folder in front of
    // this value.
    if (const char* p = getenv("PATH")) saved_path_ = p;
  }
  // A stand-in for the outside converter: records its arguments, one a line, and
  // copies HP.OUT to its second argument when that file exists.
  void install_drumel() {
    testing_support::make_dirs(at("BIN"));
    testing_support::write_script(
        at("BIN/drumel"),
        "printf '%s\\n' \"$@\" > \"" + at("drumel.args") + "\"\n"
        "if [ -f \"" + at("HP.OUT") + "\" ]; then cp \"" + at("HP.OUT") + "\" \"$2\"; fi\n");
    // The scratch folder comes first so that its drumel is the one found; the old PATH stays
    // behind it because the script itself needs cp.
    setenv("PATH", (at("BIN") + ":" + saved_path_).c_str(), 1);
  }
  ScreenSourceRequest request() {
    ScreenSourceRequest r;
    r.font_path = "C:\\FONTS\\TR100RPN.USP";
    r.name = "TR100RPN.USP";
    r.font_dir = "C:\\FONTS";
    return r;
  }
  std::string saved_path_;
};

std::string read_all(FILE* f) {
  std::string s;
  // An int, so that a 0xFF byte in a font is not mistaken for EOF.
  int c;
  while ((c = getc(f)) != EOF) s.push_back(static_cast<char>(c));
  return s;
}

TEST_F(ScreenSourceTest, CompanionIsCopiedNotScaled) {
  put("FONTS/TR100RPN.USS", "companion bytes");
  ScreenSourceRequest r = request();
  r.has_screen_font = true;
  r.companion_path = "C:\\FONTS\\TR100RPN.USS";
  sf_test::ConsoleCapture console;
  FileHandle f = make_screen_source(r);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(read_all(f.get()), "companion bytes");
  EXPECT_EQ(console.text(), "Creating Windows screen font using C:\\FONTS\\TR100RPN.USS.\n");
  EXPECT_EQ(screen_source_name(r), "TR100RPN.USS");
}

// With has_screen_font set, a companion that cannot be copied ends the attempt: the exact text
// shows no fall back to scaling. An empty path gets only the second message, as no file name was
// there to report.
TEST_F(ScreenSourceTest, CompanionMissing) {
  struct Case {
    const char* companion;
    const char* out;
  } cases[] = {
      {"", "***\a FILE copy failed.\n"},
      {"C:\\FONTS\\GONE.USS", "***\a Can't open C:\\FONTS\\GONE.USS to copy.\n***\a FILE copy failed.\n"},
  };
  for (const Case& c : cases) {
    ScreenSourceRequest r = request();
    r.has_screen_font = true;
    r.companion_path = c.companion;
    sf_test::ConsoleCapture console;
    EXPECT_EQ(make_screen_source(r), nullptr);
    EXPECT_EQ(console.text(), c.out);
  }
}

TEST_F(ScreenSourceTest, SoftFontIsScaledAndKeptOnRequest) {
  put("FONTS/TR100RPN.USP", sf_test::hp_font_bytes(small_font()));
  // The run without keeping comes first: both runs share one scratch drive, and a TR100RPN.USS
  // left by the other would spoil the check that none is written.
  for (bool keep : {false, true}) {
    ScreenSourceRequest r = request();
    r.keep_intermediate = keep;
    sf_test::ConsoleCapture console;
    FileHandle f = make_screen_source(r);
    ASSERT_NE(f, nullptr);
    const std::string temp = read_all(f.get());
    EXPECT_EQ(temp, sf_test::bytes_of(at("TEMP$$$$.ANP")));
    sf_test::ReadFont scaled = sf_test::read_hp_font(at("TEMP$$$$.ANP"));
    ASSERT_EQ(scaled.glyphs.count(65), 1u);
    EXPECT_EQ(scaled.glyphs[65].cd.delta_x / 4, 4);  // trunc(10 * 0.32) + 1
    const std::string out = console.text();
    // rfind with position 0 tests for a prefix; the progress counter that follows is left
    // unchecked up to the tail.
    EXPECT_EQ(out.rfind("\nScaling C:\\FONTS\\TR100RPN.USP to screen resolution.\n\r      Reducing", 0), 0u);
    const std::string tail = keep ? "\n\n....saving intermediate file C:\\FONTS\\TR100RPN.USS\n" : "\n\n";
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_EQ(testing_support::file_present(at("FONTS/TR100RPN.USS")), keep);
    if (keep) {
      EXPECT_EQ(sf_test::bytes_of(at("FONTS/TR100RPN.USS")), temp);
    }
    EXPECT_EQ(screen_source_name(r), "TR100RPN.USP");
  }
}

// No font file is put on the drive. The heading is printed before the input is opened, so it
// precedes the error even here.
TEST_F(ScreenSourceTest, ScalerFailureGivesNone) {
  ScreenSourceRequest r = request();
  sf_test::ConsoleCapture console;
  EXPECT_EQ(make_screen_source(r), nullptr);
  EXPECT_EQ(console.text(),
            "\nScaling C:\\FONTS\\TR100RPN.USP to screen resolution.\n"
            "Error:  Unable to open input file 'C:\\FONTS\\TR100RPN.USP'***\a Can't reduce font.\n\r");
}

TEST_F(ScreenSourceTest, TranslationFontIsScaledInItsFormatAndConverted) {
  install_drumel();
  sf_test::TrFont tr;
  tr.glyphs = {sf_test::TrGlyph{65, 10, 0, 8, sf_test::Picture(8, "##########")}};
  put("FONTS/X.FON", sf_test::tr_font_bytes(tr));
  put("HP.OUT", "converted by drumel");
  struct Case {
    int printer_type;
    const char* args;
  } cases[] = {
      {0, "c:\\fonts\\x.fos\ntemp$$$$.anp\n/q\n"},
      {1, "c:\\fonts\\x.fos\ntemp$$$$.anp\n/2\n/q\n"},
      {2, "c:\\fonts\\x.fos\ntemp$$$$.anp\n/2\n/q\n"},
  };
  for (const Case& c : cases) {
    // Old content in the temporary file shows that what is read back was written by this run's
    // converter.
    put(kScreenTempName, "stale");
    ScreenSourceRequest r = request();
    r.kind = 1;
    r.keep_intermediate = true;
    r.name = "X.FON";
    // This file is never created, so the result can only have come from X.FON.
    r.font_path = "C:\\FONTS\\X.HS!";
    r.printer_type = c.printer_type;
    sf_test::ConsoleCapture console;
    FileHandle f = make_screen_source(r);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f.get()), "converted by drumel");
    EXPECT_EQ(sf_test::bytes_of(at("drumel.args")), c.args);
    // The scaled translation-format font stays as the font's screen companion.
    const sf_test::TrRead companion = sf_test::tr_font_read(at("FONTS/X.FOS"));
    ASSERT_TRUE(companion.ok);
    // The advance here is in whole dots: trunc(10 * 0.32) + 1 = 4.
    EXPECT_EQ(companion.glyphs.at(65).advance, 4);
    const std::string out = console.text();
    EXPECT_EQ(out.rfind("\nScaling X.FON to screen resolution.\n\r      Reducing", 0), 0u);
    EXPECT_NE(out.find("\n...Converting the scaled screen font to HP format\n\n\n"), std::string::npos);
    EXPECT_EQ(screen_source_name(r), "X.FON");
  }

  // A converter that leaves nothing: the old temporary file is gone, so there is none.
  remove(at("HP.OUT").c_str());
  put(kScreenTempName, "stale");
  ScreenSourceRequest r = request();
  r.kind = 1;
  r.keep_intermediate = true;
  r.name = "X.FON";
  sf_test::ConsoleCapture console;
  EXPECT_EQ(make_screen_source(r), nullptr);
}

// Without keep_intermediate, a request of kind 1 scales the soft font named by font_path instead
// of X.FON, which does not exist here, and drumel is not installed. The reported name is therefore
// the last part of font_path.
TEST_F(ScreenSourceTest, TranslationFontWithoutKeptFilesUsesItsConvertedSoftFont) {
  put("FONTS/TR100RPP.HS!", sf_test::hp_font_bytes(small_font()));
  ScreenSourceRequest r = request();
  r.kind = 1;
  r.name = "X.FON";
  r.font_path = "C:\\FONTS\\TR100RPP.HS!";
  sf_test::ConsoleCapture console;
  FileHandle f = make_screen_source(r);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(screen_source_name(r), "TR100RPP.HS!");
  EXPECT_TRUE(sf_test::read_hp_font(at("TEMP$$$$.ANP")).ok);
}

TEST_F(ScreenSourceTest, CellMeasurements) {
  struct Case {
    const char* what;
    std::vector<HpGlyph> glyphs;
    // The baseline is the largest rise above it, at least 0, and the cell adds the largest rows
    // minus rise. In the first case that is 7 and 6 - 3 = 3, giving 10. Landscape uses columns the
    // same way: 2 dots left of the origin and 0 + 4 to the right give 6.
    int baseline, cell, landscape_baseline, landscape_cell;
  } cases[] = {
      {"above and below",
       {HpGlyph{65, 0, 7, 32, sf_test::Picture(7, "####")}, HpGlyph{103, -2, 3, 32, sf_test::Picture(6, "###")}},
       7, 7 + 3, 2, 2 + 4},
      {"nothing above the baseline",
       {HpGlyph{95, 1, 0, 32, sf_test::Picture(2, "####")}, HpGlyph{44, 0, -1, 16, sf_test::Picture(2, "#")}},
       0, 3, 0, 5},
  };
  for (const Case& c : cases) {
    HpFont font;
    // Deliberately wrong header values, so the expected numbers can only come from measuring the
    // glyphs.
    font.baseline = 99;
    font.cell_height = 99;
    font.glyphs = c.glyphs;
    put("M.USP", sf_test::hp_font_bytes(font));
    FILE* in = fopen(at("M.USP").c_str(), "rb");
    SoftFontHeader header;
    ASSERT_GT(read_soft_font_header(in, header, SoftFontRules::installer), 0);
    EXPECT_EQ(measure_cell(header, in), c.cell) << c.what;
    EXPECT_EQ(header.baseline, c.baseline) << c.what;
    EXPECT_EQ(header.cell_height, c.cell) << c.what;
    // Overwrites header.baseline, so the upright results have to be checked before this call.
    EXPECT_EQ(measure_cell_landscape(header, in), c.landscape_cell) << c.what;
    EXPECT_EQ(header.baseline, c.landscape_baseline) << c.what;
    fclose(in);
  }
}

}  // namespace
