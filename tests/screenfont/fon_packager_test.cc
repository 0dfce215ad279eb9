/*
 * Checks the packaging of an FNT bitmap font into a Windows FON library: its name, its
 * description, its layout in 16-byte units, and what is left on disk after success or failure. The
 * fixture starts each test with a WINDOWS folder and a good template on the scratch C: drive. The
 * tests put FNT images beside them, run make_fon with the console captured, then compare its
 * result, its exact messages and the bytes of the files. Images come from small builders, so a
 * test can spoil one property at a time, such as a stated size or the header pointer.
 */
#include "screenfont/fon_packager.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "dos/drives.h"
#include "dos/files.h"
#include "tests/screenfont/fixtures.h"
#include "tests/support/byte_fields.h"

namespace {

using testing_support::le16;
using testing_support::le32;

// A 1024-byte DOS header and stub that points to a new header at 0x400.
std::string test_template() {
  std::string t(1024, '\0');
  t[0] = 'M';
  t[1] = 'Z';
  // The pointer is stored low byte first, so 00 04 reads as 0x0400 = 1024. That equals the
  // template's length, so the new header begins right behind it.
  t[0x3C] = 0x00;
  t[0x3D] = 0x04;
  for (size_t i = 0x40; i < 0x80; ++i) t[i] = static_cast<char>(i);  // stub bytes kept as they are
  return t;
}

// An FNT file image of counting bytes whose dfSize (bytes 2-5) states `declared`, its
// own length unless given.
std::string test_fnt(size_t size, long declared = -1) {
  std::string f(size, '\0');
  // Stepping by 7 gives 256 different values before the pattern repeats, so a resource copied from
  // or to a slightly wrong place does not compare equal.
  for (size_t i = 0; i < size; ++i) f[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  const uint32_t d = static_cast<uint32_t>(declared < 0 ? static_cast<long>(size) : declared);
  // The size overwrites the pattern in bytes 2-5, low byte first: 300 = 0x012C gives 2C 01 00 00.
  // The bound on `size` keeps an image under 6 bytes from being written past its end.
  for (int i = 0; i < 4 && 2u + i < size; ++i) f[2 + i] = static_cast<char>((d >> (8 * i)) & 0xFF);
  return f;
}

TEST(FonNames, NameDescriptionAndUnits) {
  // The last character before the dot becomes S whatever it was, and the extension is dropped. A
  // one-letter name therefore ends up as S alone.
  EXPECT_EQ(fon_name("TR120RPN.USP"), "TR120RPS.fon");
  EXPECT_EQ(fon_name("TR100RPP.HS!"), "TR100RPS.fon");
  EXPECT_EQ(fon_name("X"), "S.fon");
  // The first number is the aspect ratio in percent, cut to a whole number: 100 * 96 / 72 = 133.3
  // gives 133, and equal resolutions give 100.
  EXPECT_EQ(fon_description(96, 72, "TR120RPN.FNT"), "FONTRES 133,96,72 : Tamrix TR120RPN");
  EXPECT_EQ(fon_description(120, 120, "HV120RPN.FNT"), "FONTRES 100,120,120 : Tamrix HV120RPN");

  // Arguments are the lengths of the description and the face name, then the FNT size. The results
  // are u, the directory's start, w, its length, f = u + w, the font's start, and z, the font's
  // length, in units of 16 bytes. A directory entry of 128 bytes would fill 8 units exactly and
  // still gets 9.
  const FonUnits a = fon_units(34, 9, 65536);
  EXPECT_EQ(a.u, 75u);  // (34 + 1172) / 16: byte 1200
  EXPECT_EQ(a.w, 9u);   // (9 + 135) / 16 for a 128-byte directory entry
  EXPECT_EQ(a.f, 84u);
  EXPECT_EQ(a.z, 4096u);
  // The directory starts at the first unit at or after the names end (1157 + L).
  EXPECT_EQ(fon_units(43, 10, 1).u, 75u);
  // Lengths on both sides of a unit boundary: 1157 + 43 = 1200 is exactly unit 75, and one
  // character more pushes the directory to unit 76. Likewise 27 ends at 1184 = 74 * 16 and 28
  // spills over.
  EXPECT_EQ(fon_units(44, 10, 1).u, 76u);
  EXPECT_EQ(fon_units(27, 10, 1).u, 74u);
  EXPECT_EQ(fon_units(28, 10, 1).u, 75u);
  // 17 bytes need a second unit, as (17 + 15) / 16 = 2.
  EXPECT_EQ(fon_units(1, 10, 17).z, 2u);
}

class FonTest : public sf_test::ScratchDriveTest {
 protected:
  void SetUp() override {
    // The base class must run first: it maps the scratch folder as drive C:, which at() and put()
    // then work in.
    sf_test::ScratchDriveTest::SetUp();
    testing_support::make_dirs(at("WINDOWS"));
    put("ZULFON.HDR", test_template());
  }
  // The names in the Windows folder, a folder's with a slash after it.
  std::set<std::string> windows_files() {
    // The names are kept in the spelling found on the host, so comparing the whole set shows a
    // leftover file whatever its name. A folder that can't be opened gives an empty set.
    std::set<std::string> out;
    if (DIR* d = opendir(at("WINDOWS").c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        struct stat st;
        const bool folder = stat(at("WINDOWS/" + n).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        out.insert(folder ? n + "/" : n);
      }
      closedir(d);
    }
    return out;
  }
  // Empties the Windows folder.
  void clear_windows() {
    for (const std::string& n : windows_files()) {
      const std::string host = at("WINDOWS/" + n);
      if (n.back() == '/') {
        // The slash added by windows_files() is taken off again. rmdir removes empty folders only,
        // which is enough for the one a test makes here.
        rmdir(host.substr(0, host.size() - 1).c_str());
      } else {
        chmod(host.c_str(), 0644);
        unlink(host.c_str());
      }
    }
  }
};

TEST_F(FonTest, LibraryLayout) {
  const std::string fnt = test_fnt(300);
  put("TR120RPN.FNT", fnt);
  sf_test::ConsoleCapture console;
  ASSERT_EQ(make_fon("TR120RPN.USP", "TR120RPN.FNT", "C:\\WINDOWS", 96, 72, "Tamrix Rom", "C:\\ZULFON.HDR"), 1);
  EXPECT_EQ(console.text(), "");
  const std::string b = sf_test::bytes_of(at("WINDOWS/TR120RPS.FON"));
  const std::string desc = "FONTRES 133,96,72 : Tamrix TR120RPN";
  const size_t L = desc.size();
  // With L = 35 these are u = 1207 / 16 = 75, w = 145 / 16 = 9, f = 84 and z = 315 / 16 = 19. The
  // 10 is the length of the face name "Tamrix Rom".
  const uint32_t u = static_cast<uint32_t>((L + 1172) / 16), w = (10 + 135) / 16, f = u + w, z = (300 + 15) / 16;

  EXPECT_EQ(b.substr(0, 1024), test_template());
  const size_t ne = 0x400;
  EXPECT_EQ(b.substr(ne, 2), "NE");
  EXPECT_EQ(b[ne + 2], 5);
  EXPECT_EQ(le16(b, ne + 0x04), 0x007Fu);
  EXPECT_EQ(le16(b, ne + 0x06), 2u);
  EXPECT_EQ(le16(b, ne + 0x0C), 0x8000u);
  EXPECT_EQ(b.substr(ne + 0x0E, 18), std::string(18, '\0'));
  // The description's name table takes a length byte, the L characters, a two-byte ordinal and a
  // closing zero byte, so L + 4 = 39.
  EXPECT_EQ(le16(b, ne + 0x20), L + 4);
  EXPECT_EQ(le16(b, ne + 0x22), 0x40u);
  EXPECT_EQ(le16(b, ne + 0x24), 0x40u);
  EXPECT_EQ(le16(b, ne + 0x26), 0x74u);
  EXPECT_EQ(le16(b, ne + 0x28), 0x7Fu);
  EXPECT_EQ(le16(b, ne + 0x2A), 0x7Fu);
  // This offset counts from the start of the file, unlike the table offsets before it, which count
  // from the new header: 0x400 + 0x81 = 0x481, where the length byte of the description stands.
  EXPECT_EQ(le32(b, ne + 0x2C), 0x481u);
  EXPECT_EQ(le16(b, ne + 0x32), 9u);
  EXPECT_EQ(le16(b, ne + 0x3E), 0x0200u);
  // The resource table's alignment shift: 1 << 4 = 16 bytes, the unit in which u, w, f and z are
  // stored below.
  EXPECT_EQ(le16(b, ne + 0x40), 4u);
  EXPECT_EQ(le16(b, ne + 0x42), 0x8007u);
  EXPECT_EQ(le16(b, ne + 0x44), 1u);
  EXPECT_EQ(le16(b, ne + 0x4A), u);
  EXPECT_EQ(le16(b, ne + 0x4C), w);
  EXPECT_EQ(le16(b, ne + 0x4E), 0x0C50u);
  // Counted from the start of the resource table: 0x40 + 0x2C = 0x6C, where the FONTDIR name
  // stands.
  EXPECT_EQ(le16(b, ne + 0x50), 0x002Cu);
  EXPECT_EQ(le16(b, ne + 0x56), 0x8008u);
  EXPECT_EQ(le16(b, ne + 0x58), 1u);
  EXPECT_EQ(le16(b, ne + 0x5E), f);
  EXPECT_EQ(le16(b, ne + 0x60), z);
  EXPECT_EQ(le16(b, ne + 0x62), 0x1C30u);
  EXPECT_EQ(le16(b, ne + 0x64), 0x8001u);
  EXPECT_EQ(le16(b, ne + 0x6A), 0u);
  // The literal is split because a hex escape takes in every hex digit that follows, and the F of
  // FONTDIR is one.
  EXPECT_EQ(b.substr(ne + 0x6C, 8), "\x07" "FONTDIR");
  EXPECT_EQ(b.substr(ne + 0x74, 8), "\x07" "FONTRES");
  EXPECT_EQ(b.substr(ne + 0x7C, 5), std::string(5, '\0'));
  EXPECT_EQ(static_cast<size_t>(b[ne + 0x81]), L);
  EXPECT_EQ(b.substr(ne + 0x82, L), desc);
  EXPECT_EQ(b.substr(ne + 0x82 + L, 3), std::string(3, '\0'));
  // Zero bytes fill the gap up to the directory: the names end at 1157 + 35 = 1192 and unit 75
  // starts at 1200, so there are 8.
  EXPECT_EQ(b.substr(ne + 0x85 + L, u * 16 - (ne + 0x85 + L)), std::string(u * 16 - (ne + 0x85 + L), '\0'));
  // The whole NE part up to the end of the names, reserved and zero fields included.
  std::string e;
  // These helpers append fields to `e` with the low byte first. w8 masks its argument, so w16 can
  // pass it the whole value.
  auto w8 = [&](unsigned v) { e.push_back(static_cast<char>(v & 0xFF)); };
  auto w16 = [&](unsigned v) { w8(v); w8(v >> 8); };
  auto w32 = [&](unsigned v) { w16(v & 0xFFFF); w16(v >> 16); };
  auto zero = [&](size_t n) { e.append(n, '\0'); };
  e += "NE";
  // The comma operator runs its operands from left to right, so the bytes are appended in the
  // order written.
  w8(5), w8(0), w16(0x7F), w16(2), w32(0), w16(0x8000), zero(18);
  w16(static_cast<unsigned>(L) + 4), w16(0x40), w16(0x40), w16(0x74), w16(0x7F), w16(0x7F);
  w32(0x481), w16(0), w16(9), zero(10), w16(0x0200);
  w16(4);
  w16(0x8007), w16(1), w32(0), w16(u), w16(w), w16(0x0C50), w16(0x2C), w32(0);
  w16(0x8008), w16(1), w32(0), w16(f), w16(z), w16(0x1C30), w16(0x8001), w32(0);
  w16(0);
  e += "\x07" "FONTDIR" "\x07" "FONTRES";
  w16(0), w8(0), w8(0), w8(0);
  w8(static_cast<unsigned>(L));
  e += desc;
  w16(0), w8(0);
  // Checked before the comparison, which takes its length from `e`: a field left out of the
  // expected image would otherwise shorten or shift what is compared.
  ASSERT_EQ(e.size(), 0x85 + L);
  EXPECT_EQ(b.substr(ne, e.size()), e);
  // Font directory.
  const size_t dir = u * 16;
  EXPECT_EQ(le16(b, dir), 1u);
  EXPECT_EQ(le16(b, dir + 2), 1u);
  // The directory entry repeats the first 113 bytes of the FNT after the count and the ordinal. An
  // empty string and the face name follow, each closed by a zero byte, hence the explicit length
  // of 12 for the literal.
  EXPECT_EQ(b.substr(dir + 4, 113), fnt.substr(0, 113));
  EXPECT_EQ(b.substr(dir + 117, 12), std::string("\0Tamrix Rom\0", 12));
  // Font resource and its padding.
  EXPECT_EQ(b.substr(f * 16, 300), fnt);
  // (84 + 19) * 16 = 1648 bytes in all, the last 4 of them zeros that fill up the 300-byte font to
  // 304.
  EXPECT_EQ(b.size(), (f + z) * 16);
  EXPECT_EQ(b.substr(f * 16 + 300), std::string(z * 16 - 300, '\0'));
}

TEST_F(FonTest, LargestFntIsCopiedWhole) {
  const std::string fnt = test_fnt(65536);
  put("BIG.FNT", fnt);
  sf_test::ConsoleCapture console;
  ASSERT_EQ(make_fon("BIG.USP", "BIG.FNT", "C:\\WINDOWS", 96, 96, "Big", "C:\\ZULFON.HDR"), 1);
  const std::string b = sf_test::bytes_of(at("WINDOWS/BIS.FON"));
  const uint32_t f = le16(b, 0x400 + 0x5E);
  // 65536 does not fit a 16-bit field as a byte count, but as 65536 / 16 = 4096 units it does. No
  // padding follows, so the rest of the file from f on must equal the FNT.
  EXPECT_EQ(le16(b, 0x400 + 0x60), 4096u);
  EXPECT_EQ(b.substr(f * 16), fnt);
}

TEST_F(FonTest, FailuresLeaveNoLibrary) {
  put("OK.FNT", test_fnt(200));
  put("EMPTY.FNT", "");
  // Both sizes that disagree with the file are refused: one byte more than its 200, as if the end
  // were cut off, and 50 fewer, as if something followed the font.
  put("CUT.FNT", test_fnt(200, 201));
  put("LONG.FNT", test_fnt(200, 150));
  put("SHORT.HDR", test_template().substr(0, 1000));
  std::string wrong = test_template();
  // The pointer now reads 0x0200, inside the template, although the length is still right.
  // SHORT.HDR is the opposite case, with a good pointer but 24 bytes too few.
  wrong[0x3D] = 0x02;
  put("WRONG.HDR", wrong);
  // Each case spoils one argument and keeps the others good, so the message can only come from
  // that one. An empty template path and a path to a file that does not exist give different
  // messages.
  struct Case {
    const char* fnt;
    const char* windows;
    const char* templ;
    const char* message;
  } cases[] = {
      {"OK.FNT", "C:\\WINDOWS", "", "***\a Can't find ZULFON.HDR in the current PATH\nCan't make the screen font.\n"},
      {"OK.FNT", "C:\\WINDOWS", "C:\\NONE.HDR", "***\a zulfon.hdr file is missing!!\nCan't make screen font.\n"},
      {"OK.FNT", "C:\\WINDOWS", "C:\\SHORT.HDR", "***\a zulfon.hdr is damaged!!\nCan't make screen font.\n"},
      {"OK.FNT", "C:\\WINDOWS", "C:\\WRONG.HDR", "***\a zulfon.hdr is damaged!!\nCan't make screen font.\n"},
      {"NONE.FNT", "C:\\WINDOWS", "C:\\ZULFON.HDR", "***\a Can't open .fnt file: NONE.FNT\nCan't make screen font!\n"},
      {"EMPTY.FNT", "C:\\WINDOWS", "C:\\ZULFON.HDR",
       "***\a EMPTY.FNT is not a usable screen font.\nCan't make screen font!\n"},
      {"CUT.FNT", "C:\\WINDOWS", "C:\\ZULFON.HDR",
       "***\a CUT.FNT is not a usable screen font.\nCan't make screen font!\n"},
      {"LONG.FNT", "C:\\WINDOWS", "C:\\ZULFON.HDR",
       "***\a LONG.FNT is not a usable screen font.\nCan't make screen font!\n"},
      {"OK.FNT", "C:\\NOWIN", "C:\\ZULFON.HDR", "***\a Can't create screen font file: C:\\NOWIN\\TR100RPS.fon\n"},
  };
  for (const Case& c : cases) {
    sf_test::ConsoleCapture console;
    EXPECT_EQ(make_fon("TR100RPN.USP", c.fnt, c.windows, 96, 72, "Face", c.templ), 0) << c.message;
    EXPECT_EQ(console.text(), c.message);
    EXPECT_FALSE(testing_support::file_present(at("WINDOWS/TR100RPS.FON"))) << c.message;
  }
}

TEST_F(FonTest, ExistingLibraryIsReplaced) {
  // Longer than the new library, which is (83 + 10) * 16 = 1488 bytes, so the size check below
  // fails if old bytes stay behind the new ones.
  put("WINDOWS/TR100RPS.FON", std::string(5000, 'x'));
  put("A.FNT", test_fnt(150));
  sf_test::ConsoleCapture console;
  ASSERT_EQ(make_fon("TR100RPN.USP", "A.FNT", "C:\\WINDOWS", 96, 72, "Face", "C:\\ZULFON.HDR"), 1);
  const std::string b = sf_test::bytes_of(dos::to_host("C:\\WINDOWS\\TR100RPS.fon"));
  EXPECT_EQ(b.substr(0, 2), "MZ");
  EXPECT_LT(b.size(), 5000u);
}

TEST_F(FonTest, FailedWriteKeepsTheExistingLibraryAndLeavesNoWorkingFile) {
  // A good library made first; then writes that fail inside the template, inside the
  // NE part, and on the last bytes (seen only when the file is flushed and closed).
  put("A.FNT", test_fnt(3000));
  {
    sf_test::ConsoleCapture console;
    ASSERT_EQ(make_fon("TR100RPN.USP", "A.FNT", "C:\\WINDOWS", 96, 72, "Face", "C:\\ZULFON.HDR"), 1);
  }
  const std::string good = sf_test::bytes_of(at("WINDOWS/TR100RPS.FON"));
  ASSERT_GT(good.size(), 4000u);
  // A different size from A.FNT, so the comparison with `good` would notice if the new library had
  // taken its place.
  put("B.FNT", test_fnt(2500));
  // The old library has (83 + 188) * 16 = 4336 bytes and the new one would have (83 + 157) * 16 =
  // 3840. The last limit is 4336 - 600 = 3736, which lets all but the final 104 bytes through.
  for (long limit : {100L, 1500L, static_cast<long>(good.size()) - 600}) {
    sf_test::ConsoleCapture console;
    dos::inject_write_failure(limit);
    const int result = make_fon("TR100RPN.USP", "B.FNT", "C:\\WINDOWS", 96, 72, "Face", "C:\\ZULFON.HDR");
    // Switched off before the checks, so that the failure does not carry over into later writes.
    dos::inject_write_failure(-1);
    EXPECT_EQ(result, 0) << limit;
    EXPECT_EQ(console.text(), "***\a Can't write screen font file: C:\\WINDOWS\\TR100RPS.fon\n") << limit;
    EXPECT_EQ(sf_test::bytes_of(at("WINDOWS/TR100RPS.FON")), good) << limit;
    EXPECT_FALSE(testing_support::file_present(at("WINDOWS/TR100RPS.$$$"))) << limit;
  }
}

// A FON name the user may not write is left as it is: a folder, or a file without any
// write permission (read-only as on DOS); no library is made and no working file left.
TEST_F(FonTest, FonNameThatMayNotBeWrittenIsLeftAlone) {
  put("A.FNT", test_fnt(300));
  for (bool folder : {true, false}) {
    clear_windows();
    if (folder) {
      testing_support::make_dirs(at("WINDOWS/TR100RPS.fon"));
    } else {
      put("WINDOWS/TR100RPS.fon", "the user's library");
      ASSERT_EQ(chmod(at("WINDOWS/TR100RPS.fon").c_str(), 0444), 0);
    }
    sf_test::ConsoleCapture console;
    EXPECT_EQ(make_fon("TR100RPN.USP", "A.FNT", "C:\\WINDOWS", 96, 72, "Face", "C:\\ZULFON.HDR"), 0)
        << folder;
    EXPECT_EQ(console.text(), "***\a Can't create screen font file: C:\\WINDOWS\\TR100RPS.fon\n") << folder;
    if (folder) {
      // The exact set proves two things at once: the folder is still there and no working file
      // stands beside it.
      EXPECT_EQ(windows_files(), (std::set<std::string>{"TR100RPS.fon/"}));
    } else {
      EXPECT_EQ(windows_files(), (std::set<std::string>{"TR100RPS.fon"}));
      EXPECT_EQ(sf_test::bytes_of(at("WINDOWS/TR100RPS.fon")), "the user's library");
      struct stat st;
      ASSERT_EQ(stat(at("WINDOWS/TR100RPS.fon").c_str(), &st), 0);
      // The permission bits must survive too, not only the content.
      EXPECT_EQ(st.st_mode & 07777, 0444u);
    }
  }
}

// Files of the user's that have the library's working names, in any case of spelling,
// are passed over and stay byte for byte; when all ten are taken no library is made.
TEST_F(FonTest, UsersFilesWithWorkingNamesStay) {
  put("A.FNT", test_fnt(300));
  // The working extensions in the order of `taken`: with nine files in the way, $$9 is the one
  // name left.
  const char* const extensions[] = {"$$$", "$$1", "$$2", "$$3", "$$4", "$$5", "$$6", "$$7", "$$8", "$$9"};
  struct Case {
    size_t taken;    // the first `taken` working names hold a file of the user's
    bool lower;      // those files are spelt in lower case
    // The lower-case row matters because DOS names ignore case: tr100rps.$$$ and tr100rps.$$1 must
    // count as taken although the host spells them differently.
    int result;
  } cases[] = {{1, false, 1}, {2, true, 1}, {9, false, 1}, {10, false, 0}};
  for (const Case& c : cases) {
    clear_windows();
    put("WINDOWS/TR100RPS.fon", "earlier library");
    std::set<std::string> users = {"TR100RPS.fon"};
    for (size_t i = 0; i < c.taken; ++i) {
      const std::string file = std::string(c.lower ? "tr100rps." : "TR100RPS.") + extensions[i];
      put("WINDOWS/" + file, "user data " + file + "\r\n");
      users.insert(file);
    }
    sf_test::ConsoleCapture console;
    EXPECT_EQ(make_fon("TR100RPN.USP", "A.FNT", "C:\\WINDOWS", 96, 72, "Face", "C:\\ZULFON.HDR"),
              c.result)
        << c.taken;
    // The set is the same after success and failure: the library keeps its one name and the
    // working file is gone, so `users` holds for both results.
    EXPECT_EQ(windows_files(), users) << c.taken;
    for (const std::string& file : users) {
      // The library is checked on its own below, since its content changes when the call succeeds.
      if (file == "TR100RPS.fon") continue;
      EXPECT_EQ(sf_test::bytes_of(at("WINDOWS/" + file)), "user data " + file + "\r\n") << file;
    }
    const std::string library = sf_test::bytes_of(at("WINDOWS/TR100RPS.fon"));
    if (c.result == 1) {
      EXPECT_EQ(console.text(), "") << c.taken;
      EXPECT_EQ(library.substr(0, 2), "MZ") << c.taken;
    } else {
      EXPECT_EQ(console.text(),
                "***\a Can't create screen font file: C:\\WINDOWS\\TR100RPS.fon\n"
                "Files C:\\WINDOWS\\TR100RPS.$$$ to C:\\WINDOWS\\TR100RPS.$$9 are in the way.\n");
      // A refused call must leave the earlier library byte for byte, not only report the failure.
      EXPECT_EQ(library, "earlier library");
    }
  }
}

}  // namespace
