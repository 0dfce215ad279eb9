#include "softfont/font_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/softfont/pcl_builder.h"
#include "tests/support/test_support.h"

namespace {

using namespace pcl_test;

// The verdict on `bytes` as a file; also checks what is printed (`console`, nothing but
// the reader's own lines on a damaged escape) and that the stream is left at its start.
std::string damage(const std::string& bytes, const std::string& console = "") {
  FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fseek(f, 7, SEEK_SET);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const std::string verdict = soft_font_damage(f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), console) << verdict;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << verdict;
  EXPECT_EQ(std::ftell(f), 0L) << verdict;
  std::fclose(f);
  return verdict;
}

// `g` with its pattern bitmap ending in the byte ESC.
Glyph ending_in_esc(Glyph g) {
  g.bitmap = pattern_bitmap(g);
  g.bitmap.back() = 0x1B;
  return g;
}

TEST(SoftFontDamage, Table) {
  const std::string whole = font({glyph(65, 1, 20, 10, 20, 48), glyph(66, 0, 30, 17, 30, 60)});
  const std::string header = font({});
  // A character whose bitmap needs more than one block: the file cut in its continuation.
  const std::string big = font({glyph(67, 0, 300, 800, 300, 3200)});
  struct Case {
    const char* what;
    std::string bytes;
    std::string verdict;
    std::string console = "";
  };
  const Case cases[] = {
      {"whole font", whole, ""},
      {"empty file", "", "no soft-font header"},
      {"text file", "Notes about the fonts, 12 of them.\r\n", "no soft-font header"},
      {"header only", header, "no characters"},
      {"descriptor cut short", header.substr(0, 40), "the font header is cut short"},
      {"notice cut short", header.substr(0, header.size() - 3), "the font header is cut short"},
      {"cut in the last bitmap", whole.substr(0, whole.size() - 5),
       "character 66 is cut short by the end of the file"},
      {"cut in the last descriptor", whole.substr(0, whole.size() - 17 * 3 - 10),
       "character 66 is cut short by the end of the file"},
      {"cut in a continuation block", big.substr(0, big.size() - 100),
       "character 67 is cut short by the end of the file"},
      // After the last character: a copy stopped inside an escape, against whole ones
      // and bytes that are no escape.
      {"a lone ESC after the characters", whole + "\x1b", "the file ends inside an escape sequence"},
      {"an escape cut before its letter", whole + esc("*c"), "the file ends inside an escape sequence"},
      {"an escape cut in its value", whole + esc("*c12"), "the file ends inside an escape sequence"},
      {"a block escape cut short", whole + esc("*c67E") + esc("("),
       "the file ends inside an escape sequence"},
      {"a whole escape after the characters", whole + esc("*c67E"), ""},
      {"a two-character escape", whole + esc("E"), ""},
      {"a ^Z pad", whole + "\x1a", ""},
      {"ESC then no escape", whole + "\x1b\x01", ""},
      {"a bitmap ending in an ESC byte", font({ending_in_esc(glyph(65, 0, 1, 8, 1, 8))}), ""},
      {"a character in continuation blocks", font({glyph(67, 0, 400, 800, 400, 3200)}), ""},
      {"continuation blocks ending in an ESC byte",
       font({ending_in_esc(glyph(67, 0, 400, 800, 400, 3200))}), ""},
      {"block escape without W", header + esc("*c65E") + esc("(s26X") + std::string(26, '\x01'),
       "a character's escape sequence is damaged", "Can't get widths\nFtell = 5d\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(damage(c.bytes, c.console), c.verdict) << c.what;
}

// The real test fonts are whole; each cut at 3000 bytes is not.
TEST(SoftFontDamage, TestFontsAndTheirCutCopies) {
  for (const char* name : {"TR100RPN.USP", "TR100BPN.USP", "CO100RPN.USP", "HV120RPN.USP", "4X6.SFP"}) {
    const std::string bytes = testing_support::read_file(testing_support::test_data(name));
    ASSERT_GT(bytes.size(), 3000u) << name;
    EXPECT_EQ(damage(bytes), "") << name;
    const std::string cut = damage(bytes.substr(0, 3000));
    EXPECT_EQ(cut.rfind("character ", 0), 0u) << name << ": " << cut;
    EXPECT_NE(cut.find(" is cut short by the end of the file"), std::string::npos) << name << ": " << cut;
  }
}

}  // namespace
