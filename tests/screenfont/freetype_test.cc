// FreeType reads every version-0x0200 FON made from the test fonts, and what it reports
// (face name, pixel height, ascent, advances, every glyph bitmap) equals the
// screen-resolution soft font the FNT was made from (check_fon.py parses that font on
// its own).
#include <gtest/gtest.h>

#include "dos/drives.h"
#include "metrics/pfm.h"
#include "screenfont/fnt_writer.h"
#include "screenfont/fon_packager.h"
#include "screenfont/scaler.h"
#include "screenfont/screen_source.h"
#include "tests/screenfont/fixtures.h"

namespace {

// Byte 0x3D is the second byte of the little-endian offset that a DOS executable keeps at 0x3C, so
// 0x04 there gives 0x0400 = 1024. That is the template's own length, which puts the new header
// right where the template ends; a change of size must change this byte with it.
std::string fon_template() {
  std::string t(1024, '\0');
  t[0] = 'M';
  t[1] = 'Z';
  t[0x3D] = 0x04;
  return t;
}

class FreeTypeTest : public sf_test::ScratchDriveTest {};

TEST_F(FreeTypeTest, ReadsEveryScreenFontAsTheSoftFontDrawsIt) {
  const char* fonts[] = {"TR100RPN.USP", "TR100BPN.USP", "CO100RPN.USP", "HV120RPN.USP", "4X6.SFP"};
  struct Resolution {
    int h, v;
  } resolutions[] = {{96, 72}, {96, 96}, {120, 120}};
  // Our own minimal template, and the one the product ships.
  put("ZULFON.HDR", fon_template());
  testing_support::copy_host_file(std::string(PRODUCT_DIR) + "/ZULFON.HDR", at("PRODUCT.HDR"));
  const char* templates[] = {"C:\\ZULFON.HDR", "C:\\PRODUCT.HDR"};
  testing_support::make_dirs(at("WIN"));
  const std::string checker = std::string(SOURCE_DIR) + "/tests/screenfont/check_fon.py";

  for (const char* name : fonts) {
    testing_support::copy_host_file(testing_support::test_data(name), at(name));
    // The original's point size and attributes, as the PFM writer gives them.
    SoftFontHeader original;
    {
      FILE* in = fopen(at(name).c_str(), "rb");
      ASSERT_NE(in, nullptr) << name;
      ASSERT_GT(read_soft_font_header(in, original, SoftFontRules::installer), 0) << name;
      fclose(in);
    }
    PfmHeader pfm;
    // Soft font heights count quarter dots at 300 dpi, with height_extended adding 1/256 parts, so
    // points are height / 4 * 72 / 300 = height * 3 / 50. Adding 0.5 before the cast rounds to the
    // nearest: a height of 200 gives 12.5, truncated to 12.
    pfm.dfPoints = static_cast<uint16_t>((original.height + original.height_extended / 256.0) * 3 / 50 + 0.5);
    pfm.dfItalic = original.style;
    pfm.dfWeight = original.stroke_weight >= 3 ? 700 : 400;
    // In the Windows font header the low bit marks variable pitch and 0x10 the roman family; a
    // nonzero spacing in the soft font means proportional.
    pfm.dfPitchAndFamily = static_cast<uint8_t>(0x10 | (original.spacing ? 1 : 0));
    const std::string face = std::string("Face ") + name;

    for (const Resolution& r : resolutions) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(r.h) + " x " + std::to_string(r.v));
      {
        sf_test::ConsoleCapture console;
        ASSERT_EQ(reduce_font(name, kScreenTempName, screen_scale_factor(r.h), screen_scale_factor(r.v)), 0)
            << console.text();
      }
      FILE* temp = fopen(at("TEMP$$$$.ANP").c_str(), "rb");
      ASSERT_NE(temp, nullptr);
      SoftFontHeader header;
      ASSERT_GT(read_soft_font_header(temp, header, SoftFontRules::installer), 0);
      measure_cell(header, temp);
      FILE* fnt = fopen(at("SCREEN.FNT").c_str(), "wb");
      ASSERT_EQ(write_fnt(fnt, build_table_fnt(header, pfm, temp, r.h, r.v, face)), 1);
      fclose(temp);
      // One FNT serves both templates, so a failure with just one of them points to the packaging
      // rather than to the scaling or the FNT.
      for (const char* templ : templates) {
        SCOPED_TRACE(templ);
        {
          sf_test::ConsoleCapture console;
          ASSERT_EQ(make_fon(name, "SCREEN.FNT", "C:\\WIN", r.h, r.v, face, templ), 1)
              << console.text();
        }
        const std::string fon = dos::to_host("C:\\WIN\\" + fon_name(name));
        testing_support::RunResult run = testing_support::run_program(
            "/usr/bin/python3", {checker, fon, at("TEMP$$$$.ANP"), face, std::to_string(pfm.dfPoints),
                                 std::to_string(r.v)});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        // The exit status alone is not enough: the output must also begin with "ok ", so a checker
        // that ends quietly without comparing does not pass.
        EXPECT_EQ(run.out.substr(0, 3), "ok ") << run.out << run.err;
      }
    }
  }
}

}  // namespace
