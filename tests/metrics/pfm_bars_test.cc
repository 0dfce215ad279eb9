// The underline and strike-out of the PFM against the bars "_" and "-" print: for every
// test font and for small fonts with a real underscore, the portrait font and its
// landscape copy (made by vexilo) describe the same bars, in both layouts.
#include <gtest/gtest.h>

#include <cstdio>

#include "dos/files.h"
#include "metrics/pfm.h"
#include "metrics/typeface_file.h"
#include "metrics_fixtures.h"
#include "pfm_reader.h"
#include "softfont/soft_font.h"
#include "test_support.h"
#include "tools/vexilo/landscape.h"

using metrics_test::dos_name;
using metrics_test::TestChar;
using metrics_test::TestFont;
using testing_support::read_file;
using testing_support::ScratchDir;
using testing_support::write_file;
namespace etm = metrics_test;

namespace {

// A bar as it prints: its top edge above the baseline (negative below) and its thickness.
struct Bar {
  int top = 0;
  int thickness = 0;
};

// The extended text metrics of the PFM built for the soft font at `font_path` (host
// path) in the PCL layout (`widest` set to the widest advance, in dots) or in the
// PostScript one (`widest` kept).
std::vector<int16_t> etm_of(const std::string& font_path, int printer_type, int& widest) {
  ScratchDir dir;
  testing_support::copy_host_file(std::string(SOURCE_DIR) + "/data/ZUL.DAT", dir / "ZUL.DAT");
  EXPECT_TRUE(open_typeface_file(dos_name(dir / "ZUL.DAT")));
  FILE* font = dos::open_file(dos_name(font_path), "rb");
  EXPECT_NE(font, nullptr);
  if (!font) return {};
  SoftFontHeader header;
  EXPECT_GT(read_soft_font_header(font, header, SoftFontRules::installer), 0);
  const KernPairs no_pairs{};
  const PfmBuild pfm =
      build_pfm(font, header, typeface_answer(header.typeface), no_pairs, 0, printer_type);
  std::fclose(font);
  close_typeface_file();
  const std::string bytes(pfm.bytes.begin(), pfm.bytes.end());
  const etm::ReadPfm p = printer_type == 2 ? etm::read_postscript_pfm(bytes) : etm::read_pcl_pfm(bytes);
  if (printer_type != 2) widest = pfm.header.dfMaxWidth;
  return p.etm;
}

int scaled(int v, int widest) { return static_cast<int>(v * (1000.0 / widest) + 0.5); }

// The portrait descriptor of `code`, or a bar of 0 and 0 when the font lacks it.
Bar portrait_bar(const std::string& font_path, int code) {
  FILE* in = std::fopen(font_path.c_str(), "rb");
  EXPECT_NE(in, nullptr);
  if (!in) return {};
  SoftFontHeader h;
  CharDescriptor cd;
  Bar bar;
  if (read_soft_font_header(in, h, SoftFontRules::installer) > 0 && read_char_descriptor(in, code, h, cd) != 0) {
    bar = {cd.top_offset, cd.char_height};
  }
  std::fclose(in);
  return bar;
}

struct BarCase {
  std::string what;
  std::string font;  // bytes of the portrait font
  bool from_font;    // the bars are the font's own "_" and "-" descriptors
  Bar underline, strike;
};

TestChar bar_char(int code, int16_t left, int16_t top, uint16_t width, uint16_t height) {
  TestChar c;
  c.code = code;
  c.left_offset = left;
  c.top_offset = top;
  c.char_width = width;
  c.char_height = height;
  c.delta_x = static_cast<int16_t>(4 * (width + 2));
  c.fill = 0xFF;
  return c;
}

// The printable ASCII characters with an underscore and a hyphen as given (code 0 leaves
// the character out).
std::string bar_font(uint8_t spacing, const TestChar& underscore, const TestChar& hyphen) {
  TestFont f = metrics_test::ascii_font(80);
  f.spacing = spacing;
  std::vector<TestChar> chars;
  for (const TestChar& c : f.chars) {
    if (c.code == '_') {
      if (underscore.code) chars.push_back(underscore);
    } else if (c.code == '-') {
      if (hyphen.code) chars.push_back(hyphen);
    } else {
      chars.push_back(c);
    }
  }
  f.chars = chars;
  return metrics_test::build_soft_font(f);
}

std::vector<BarCase> bar_cases() {
  std::vector<BarCase> cases;
  for (const char* name : {"TR100RPN.USP", "TR100BPN.USP", "CO100RPN.USP", "HV120RPN.USP", "4X6.SFP"}) {
    cases.push_back({name, read_file(testing_support::test_data(name)), true, {}, {}});
  }
  // An underscore 2 dots thick whose top is 3 dots below the baseline, and a hyphen 2
  // dots thick standing 9 dots above it, 11 dots long.
  const TestChar underscore = bar_char('_', 0, -3, 20, 2);
  const TestChar hyphen = bar_char('-', 1, 9, 11, 2);
  cases.push_back({"proportional, real underscore", bar_font(1, underscore, hyphen), false, {-3, 2}, {9, 2}});
  cases.push_back({"fixed pitch, real underscore", bar_font(0, underscore, hyphen), false, {-3, 2}, {9, 2}});
  cases.push_back({"thick low bar, no hyphen", bar_font(1, bar_char('_', -2, -5, 24, 3), TestChar{}), false,
                   {-5, 3}, {0, 0}});
  cases.push_back({"neither character", bar_font(1, TestChar{}, TestChar{}), false, {0, 0}, {0, 0}});
  return cases;
}

TEST(PfmBars, PortraitFontAndItsLandscapeCopyDescribeTheBarsTheyPrint) {
  for (const BarCase& c : bar_cases()) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    write_file(dir / "FONT.USP", c.font);
    int characters = 0;
    ASSERT_EQ(vexilo::make_landscape_font(dos_name(dir / "FONT.USP"), dos_name(dir / "FONT.USL"), characters),
              vexilo::LandscapeResult::written);
    const Bar underline = c.from_font ? portrait_bar(dir / "FONT.USP", '_') : c.underline;
    const Bar strike = c.from_font ? portrait_bar(dir / "FONT.USP", '-') : c.strike;
    if (c.from_font) {
      EXPECT_NE(strike.thickness, 0);  // every test font has a hyphen
    }
    for (const char* file : {"FONT.USP", "FONT.USL"}) {
      int widest = 0;  // from the PCL layout, for the PostScript layout's scale
      for (int printer_type : {1, 2}) {
        SCOPED_TRACE(std::string(file) + (printer_type == 2 ? " PostScript" : " PCL"));
        const std::vector<int16_t> m = etm_of(dir / file, printer_type, widest);
        ASSERT_EQ(m.size(), 26u);
        ASSERT_GT(widest, 0);
        auto value = [&](int v) { return printer_type == 2 ? scaled(v, widest) : v; };
        // Down from the baseline to the underline's top; up to the strike-out's top.
        EXPECT_EQ(m[etm::etmUnderlineOffset], value(-underline.top));
        EXPECT_EQ(m[etm::etmUnderlineWidth], value(underline.thickness));
        EXPECT_EQ(m[etm::etmStrikeOutOffset], value(strike.top));
        EXPECT_EQ(m[etm::etmStrikeOutWidth], value(strike.thickness));
      }
    }
  }
}

}  // namespace
