// Short names: what DOS shows of an entry, and the entry bytes DOS makes of a new name.
#include "dos/fat/short_name.h"

#include <gtest/gtest.h>

namespace {

// Reads exactly 11 characters, so the literal must have its padding spaces written out.
dos::fat::RawName raw(const char* eleven) {
  dos::fat::RawName r;
  for (size_t i = 0; i < 11; ++i) r[i] = static_cast<uint8_t>(eleven[i]);
  return r;
}

TEST(ShortName, ShownAsDosShowsIt) {
  // Padding is dropped at the end of both parts, while a space inside a part stays. A first byte
  // of 0x05 stands for 0xE5, which would otherwise mark the entry as deleted. The literals are
  // split so that BC is not read as part of the hex escape.
  struct Case { const char* raw; const char* shown; } cases[] = {
      {"WIN     INI", "WIN.INI"},
      {"README     ", "README"},
      {"tmsrmn  pcl", "TMSRMN.PCL"},    // lower case in an entry is shown upper case
      {"\x05" "BC     TXT", "\xE5" "BC.TXT"},
      {"A B     C  ", "A B.C"},
  };
  for (const Case& c : cases) EXPECT_EQ(dos::fat::shown_name(raw(c.raw)), c.shown) << c.raw;
}

TEST(ShortName, NewNamesAreMadeAsDosMakesThem) {
  // Long parts are cut to 8 and 3 characters, and a dot with nothing after it is accepted.
  struct Case { const char* name; const char* raw; } cases[] = {
      {"win.ini", "WIN     INI"},
      {"TmsRmn.Pcl", "TMSRMN  PCL"},
      {"LONGFILENAME.TEXT", "LONGFILETEX"},
      {"NOEXT", "NOEXT      "},
      {"X.", "X          "},
      {"$ZUL0.TMP", "$ZUL0   TMP"},
      {"\xE5" "X", "\x05" "X         "},
  };
  for (const Case& c : cases) {
    dos::fat::RawName r;
    std::string why;
    ASSERT_TRUE(dos::fat::make_short_name(c.name, r, why)) << c.name << ": " << why;
    EXPECT_EQ(std::string(r.begin(), r.end()), c.raw) << c.name;
  }
}

TEST(ShortName, NamesDosRefusesAreRefused) {
  // Unlike overlong parts, a second dot, an empty base or a space is refused, though an existing
  // entry with a space is still shown.
  for (const char* name : {"", ".", "..", ".INI", "A.B.C", "A B", "A+B", "A,B", "A;B", "A=B", "A[B", "A]B", "*.*",
                           "A?", "A\"B", "A<B", "A>B", "A|B", "A:B", "A\\B", "A/B", "A\x01"}) {
    dos::fat::RawName r;
    std::string why;
    EXPECT_FALSE(dos::fat::make_short_name(name, r, why)) << name;
    EXPECT_FALSE(why.empty()) << name;
  }
}

}  // namespace
