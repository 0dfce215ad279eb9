// fontTools reads every AFM file KORMAT writes; the glyph count, names, boxes, header
// values and kerning pairs it finds are those the soft font and the kerning file give.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <sstream>

#include "converter/glyph_names.h"
#include "softfont/soft_font.h"
#include "tests/support/test_support.h"

using namespace testing_support;

namespace {

const char* const kPython = "/usr/bin/python3";

bool have_fonttools() {
  struct stat st;
  if (stat(kPython, &st) != 0) return false;
  RunResult r = run_program(kPython, {"-c", "import fontTools.afmLib"});
  return r.status == 0;
}

std::string f0(double v) {
  char buf[32];
  snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

// What fontTools must report for the AFM file of a soft font and kerning pairs
// (left code, right code, dots).
std::string expected_report(const std::string& font_path, const std::vector<std::array<int, 3>>& pairs,
                            int& char_lines) {
  SoftFontHeader h;
  FILE* in = fopen(font_path.c_str(), "rb");
  EXPECT_NE(in, nullptr);
  EXPECT_GT(read_soft_font_header(in, h, SoftFontRules::converter), 0);
  double s = h.height / 4000.0;
  if (s == 0) s = 100;
  int min_l = 100, max_r = 0, max_t = 0, min_b = 100;
  std::map<std::string, std::string> chars;
  chars["c0032"] = "32 " + f0((h.pitch / 4) / s) + " 0 0 0 0";
  char_lines = 1;
  for (int code = 0; code < 256; ++code) {
    CharDescriptor cd;
    uint32_t size = read_char_descriptor(in, code, h, cd);
    if (size == 0 && cd.delta_x == 0) continue;
    ++char_lines;
    min_l = std::min(min_l, static_cast<int>(cd.left_offset));
    max_r = std::max(max_r, cd.left_offset + cd.char_width);
    max_t = std::max(max_t, static_cast<int>(cd.top_offset));
    min_b = std::min(min_b, cd.top_offset - cd.char_height);
    chars[kormat::glyph_name(code)] = std::to_string(code) + " " + f0(cd.char_width / s) + " " +
                                      f0(cd.left_offset / s) + " " + f0((cd.top_offset - cd.char_height) / s) +
                                      " " + f0((cd.left_offset + cd.char_width) / s) + " " +
                                      f0(cd.top_offset / s);
  }
  fclose(in);
  int descent = h.cell_height - h.baseline;
  std::ostringstream out;
  out << "IsFixedPitch " << (h.spacing == 0 ? "True" : "False") << "\n";
  out << "ItalicAngle 0.000000\n";
  std::string notice;
  for (size_t i = 0; i < h.trailing_data_len; ++i)
    if (h.trailing_data[i] >= 32 && h.trailing_data[i] <= 126) notice += static_cast<char>(h.trailing_data[i]);
  // fontTools strips the blanks around a value.
  while (!notice.empty() && notice.back() == ' ') notice.pop_back();
  while (!notice.empty() && notice.front() == ' ') notice.erase(0, 1);
  out << "Notice " << notice << "\n";
  out << "FontBBox " << f0(min_l / s) << " " << f0((min_b + descent) / s) << " " << f0(max_r / s) << " "
      << f0((max_t + descent) / s) << "\n";
  out << "UnderlinePosition " << f0((h.cell_height - h.underline_distance - h.baseline) / s) << "\n";
  out << "UnderlineThickness " << f0(static_cast<int8_t>(h.underline_height) / s) << "\n";
  if (h.x_height != 0) out << "XHeight " << f0(h.x_height / s) << "\n";
  for (const auto& [name, values] : chars) out << "C " << name << " " << values << "\n";
  std::map<std::pair<std::string, std::string>, std::string> kern;
  for (const auto& p : pairs) kern[{kormat::glyph_name(p[0]), kormat::glyph_name(p[1])}] = f0(p[2] / s);
  for (const auto& [names, value] : kern) out << "KPX " << names.first << " " << names.second << " " << value << "\n";
  return out.str();
}

int count_of(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t p = text.find(needle); p != std::string::npos; p = text.find(needle, p + 1)) ++n;
  return n;
}

TEST(AfmWithFontTools, EveryTestFont) {
  if (!have_fonttools()) GTEST_SKIP() << "fontTools is not installed";
  const std::vector<std::array<int, 3>> pairs = {{'A', 'V', -3}, {'T', 'o', -2}, {'V', 'A', -3}, {'f', 'i', 1}};
  std::string krn = "Kerning pairs for the test\n";
  for (const auto& p : pairs) {
    krn += std::string(1, static_cast<char>(p[0])) + static_cast<char>(p[1]) + "=>" + static_cast<char>(p[0]) +
           "\\i" + std::to_string(p[2]) + "d" + static_cast<char>(p[1]) + "\n";
  }
  for (const char* name : {"TR100RPN.USP", "TR100BPN.USP", "CO100RPN.USP", "HV120RPN.USP", "4X6.SFP"}) {
    ScratchDir dir;
    std::string base = std::string(name).substr(0, std::string(name).find('.'));
    copy_host_file(test_data(name), dir / name);
    write_file(dir / (base + ".KRN"), krn);
    ASSERT_EQ(run_on_drive_c(product_program("kormat"), dir.path(), {"-Z", "-A", "-FTimes", name}).status, 0)
        << name;
    std::string afm_path = dir / (base + ".AFM");
    RunResult r = run_program(kPython, {std::string(SOURCE_DIR) + "/tests/converter/read_afm.py", afm_path});
    EXPECT_EQ(r.status, 0) << name << ": " << r.out << r.err;
    int char_lines = 0;
    EXPECT_EQ(r.out, expected_report(dir / name, pairs, char_lines)) << name;
    // The declared counts match the lines that follow them.
    std::string afm = read_file(afm_path);
    EXPECT_EQ(count_of(afm, "\nC "), char_lines) << name;
    EXPECT_TRUE(afm.find("StartCharMetrics " + std::to_string(char_lines) + "\r\n") != std::string::npos) << name;
    EXPECT_EQ(count_of(afm, "\nKPX "), 4) << name;
    EXPECT_TRUE(afm.find("StartKernPairs 4\r\n") != std::string::npos) << name;
  }
}

}  // namespace
