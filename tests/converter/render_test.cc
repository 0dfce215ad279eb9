// Ghostscript renders every font program KORMAT writes; each glyph, shown at 300 dpi with
// its origin on a device pixel, must cover exactly the pixels of the soft font's bitmap
// (at 600 dpi: each bitmap pixel as a block of 2 x 2 device pixels).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

#include "converter/glyph_names.h"
#include "softfont/soft_font.h"
#include "tests/softfont/pcl_builder.h"
#include "tests/support/rendered_glyphs.h"
#include "tests/support/test_support.h"

using namespace testing_support;

namespace {

const char* const kGs = "/usr/bin/gs";

bool have_gs() {
  struct stat st;
  return stat(kGs, &st) == 0;
}

struct RenderReport {
  int pages_expected = 0;
  int pages_rendered = 0;
  int worst_code = -1;
  int worst_mismatch = 0;   // pixels that differ on the worst glyph's page
  std::string differing;    // "code:pixels" of every glyph that differs
  long black_pixels = 0;    // over all pages, as a check that something was drawn
  std::string gs_output;
  int gs_status = -1;
};

// Converts the font with KORMAT (as the user would: metrics file and a 12-point sample
// page too), shows each glyph on its own page after the sample page and compares.
RenderReport render_and_compare(const std::string& font_bytes, const std::string& extra_flag = "-A",
                                int dpi = 300) {
  const int zoom = dpi / 300;  // device pixels per bitmap dot
  RenderReport report;
  ScratchDir dir;
  write_file(dir / "FONT.USP", font_bytes);
  RunResult k = run_on_drive_c(product_program("kormat"), dir.path(),
                               {"-Z", "-A", extra_flag, "-P12", "-FTestFont", "FONT.USP"});
  EXPECT_EQ(k.status, 0) << k.out;

  SoftFontHeader header;
  std::vector<SoftGlyph> glyphs = glyphs_of(dir / "FONT.USP", header);
  // Codes sharing a glyph name show the glyph defined last, that of the higher code;
  // the name space always shows the empty glyph.
  std::map<std::string, const SoftGlyph*> by_name;
  for (const SoftGlyph& g : glyphs) by_name[kormat::glyph_name(g.code)] = &g;
  int min_l = 0, max_r = 1, max_t = 1, min_b = 0;
  for (const SoftGlyph& g : glyphs) {
    min_l = std::min(min_l, static_cast<int>(g.cd.left_offset));
    max_r = std::max(max_r, g.cd.left_offset + g.cd.char_width);
    max_t = std::max(max_t, static_cast<int>(g.cd.top_offset));
    min_b = std::min(min_b, g.cd.top_offset - g.cd.char_height);
  }
  const int pad = 8;
  const int w = max_r - min_l + 2 * pad, h = max_t - min_b + 2 * pad;
  const int ox = pad - min_l, oy = pad - min_b;  // origin pixel, counted from the bottom left

  std::string driver;
  std::vector<const SoftGlyph*> shown;
  std::vector<int> shown_codes;
  for (const SoftGlyph& g : glyphs) {
    std::string name = kormat::glyph_name(g.code);
    if (name == "space") continue;
    shown.push_back(by_name[name]);
    shown_codes.push_back(g.code);
    char line[200];
    snprintf(line, sizeof line,
             "72 300 div dup scale /TestFont findfont %g scalefont setfont "
             "%d %d moveto (\\%03o) show showpage\n",
             header.height / 4.0, ox, oy, g.code);
    driver += line;
  }
  write_file(dir / "driver.ps", driver);
  report.pages_expected = static_cast<int>(shown.size());

  RunOptions go;
  go.cwd = dir.path();
  go.stdin_closed = true;
  RunResult r = run_program(kGs, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pbmraw",
                                  "-r" + std::to_string(dpi),
                                  "-g" + std::to_string(w * zoom) + "x" + std::to_string(h * zoom),
                                  "-sOutputFile=" + (dir / "out.pbm"), dir / "FONT.PSB", dir / "driver.ps"},
                            go);
  report.gs_status = r.status;
  report.gs_output = r.out + r.err;
  std::vector<Page> pages = parse_pbm(read_file(dir / "out.pbm"));
  if (!pages.empty()) pages.erase(pages.begin());  // the sample page
  report.pages_rendered = static_cast<int>(pages.size());
  for (size_t i = 0; i < pages.size() && i < shown.size(); ++i) {
    const int mismatch = glyph_mismatch(pages[i], *shown[i], ox, oy, zoom, report.black_pixels);
    if (mismatch > 0) report.differing += " " + std::to_string(shown_codes[i]) + ":" + std::to_string(mismatch);
    if (mismatch > report.worst_mismatch || report.worst_code < 0) {
      report.worst_mismatch = mismatch;
      report.worst_code = shown_codes[i];
    }
  }
  return report;
}

void expect_exact(const RenderReport& r, const std::string& label) {
  EXPECT_EQ(r.gs_status, 0) << label << ": " << r.gs_output;
  EXPECT_EQ(r.gs_output, "") << label;
  EXPECT_GT(r.pages_expected, 0) << label;
  EXPECT_EQ(r.pages_rendered, r.pages_expected) << label;
  EXPECT_GT(r.black_pixels, 0) << label;
  EXPECT_EQ(r.worst_mismatch, 0) << label << ": worst glyph is code " << r.worst_code
                                 << "; differing glyphs (code:pixels):" << r.differing;
  std::cout << label << ": " << r.pages_rendered << " glyphs, worst glyph code " << r.worst_code << " with "
            << r.worst_mismatch << " differing pixels\n";
}

TEST(GhostscriptRender, TestFontsPixelForPixel) {
  if (!have_gs()) GTEST_SKIP() << "Ghostscript is not installed";
  for (const char* name : {"TR100RPN.USP", "TR100BPN.USP", "CO100RPN.USP", "HV120RPN.USP", "4X6.SFP"}) {
    expect_exact(render_and_compare(read_file(test_data(name))), name);
  }
}

// At twice the resolution every bitmap pixel is a 2 x 2 block in the same place: the
// glyphs are neither shifted nor widened by a fraction of a dot.
TEST(GhostscriptRender, TestFontsAt600Dpi) {
  if (!have_gs()) GTEST_SKIP() << "Ghostscript is not installed";
  for (const char* name : {"TR100RPN.USP", "4X6.SFP"}) {
    expect_exact(render_and_compare(read_file(test_data(name)), "-A", 600), std::string(name) + " at 600 dpi");
  }
}

TEST(GhostscriptRender, ContinuationBlocksPixelForPixel) {
  if (!have_gs()) GTEST_SKIP() << "Ghostscript is not installed";
  using namespace pcl_test;
  auto make = [](int code, int left, int top, int width, int height) {
    return glyph(code, left, top, width, height, 4 * (width + 2));
  };
  // 38000 bytes (one continuation), 67500 bytes (two), and small ones around them.
  std::vector<Glyph> glyphs = {make(65, -3, 700, 300, 1000), make(66, 5, 800, 600, 900), make(67, 1, 30, 13, 40),
                               make(200, 0, 12, 9, 12)};
  expect_exact(render_and_compare(font(glyphs)), "synthetic font with continuation blocks");
  expect_exact(render_and_compare(font(glyphs), "-U"), "synthetic font with continuation blocks, -U");
  expect_exact(render_and_compare(read_file(test_data("HV120RPN.USP")), "-U"), "HV120RPN.USP, -U");
}

// A font whose header height is 0 has no design size; all its numbers are on the
// fallback scale, and so is its image matrix: a matrix of zeros cannot be inverted and
// imagemask would stop the job on the first glyph shown. Ghostscript runs the sample
// page and every glyph, at 12 points and at a size where the glyphs are large.
TEST(GhostscriptRender, HeightZeroFontRunsWithoutError) {
  if (!have_gs()) GTEST_SKIP() << "Ghostscript is not installed";
  using namespace pcl_test;
  Descriptor d;
  d.height = 0;
  std::vector<Glyph> glyphs = {glyph(65, 1, 20, 14, 20, 64), glyph(84, 0, 20, 12, 20, 56),
                               glyph(104, 2, 21, 9, 21, 48), glyph(32, 0, 0, 0, 0, 40)};
  ScratchDir dir;
  write_file(dir / "FONT.USP", font(glyphs, d));
  RunResult k = run_on_drive_c(product_program("kormat"), dir.path(), {"-Z", "-P12", "-FZero", "FONT.USP"});
  ASSERT_EQ(k.status, 0) << k.out;
  RunOptions o;
  o.cwd = dir.path();
  o.stdin_closed = true;
  write_file(dir / "driver.ps",
             "/Zero findfont 12 scalefont setfont 72 300 moveto (ATh AAA) show showpage\n"
             "/Zero findfont 100000 scalefont setfont 72 300 moveto (ATh AAA) show showpage\n");
  RunResult r = run_program(kGs, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pbmraw", "-r100",
                                  "-sOutputFile=" + (dir / "page.pbm"), dir / "FONT.PSB", dir / "driver.ps"},
                            o);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(parse_pbm(read_file(dir / "page.pbm")).size(), 3u);
}

TEST(GhostscriptRender, SamplePageRendersWithoutError) {
  if (!have_gs()) GTEST_SKIP() << "Ghostscript is not installed";
  for (const char* name : {"TR100RPN.USP", "HV120RPN.USP", "4X6.SFP"}) {
    ScratchDir dir;
    copy_host_file(test_data(name), dir / "FONT.USP");
    RunOptions o;
    o.cwd = dir.path();
    o.env = {{"DOSDRIVES", "C=" + dir.path()}};
    o.stdin_closed = true;
    ASSERT_EQ(run_program(product_program("kormat"), {"-Z", "-P12", "-FTimes", "FONT.USP"}, o).status, 0);
    RunResult r = run_program(kGs, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pbmraw", "-r100",
                                    "-sOutputFile=" + (dir / "page.pbm"), dir / "FONT.PSB"},
                              o);
    EXPECT_EQ(r.status, 0) << name << r.out << r.err;
    EXPECT_EQ(r.out + r.err, "") << name;
    std::vector<Page> pages = parse_pbm(read_file(dir / "page.pbm"));
    ASSERT_EQ(pages.size(), 1u) << name;
    long black = 0;
    for (int y = 0; y < pages[0].height; ++y)
      for (int x = 0; x < pages[0].width; ++x) black += pages[0].black(x, y);
    EXPECT_GT(black, 1000) << name;
  }
}

}  // namespace
