/*
 * Checks how the installer turns a font directory into lists: the face, family, size and style
 * found for each file, the files left out, and the listed fonts that count as new beside the
 * installed ones. Most tests put copied or made-up fonts on a scratch drive C, run a scan or a
 * list function, and compare the result as text built by describe. The typeface lookup is shared
 * by the whole process, so a test sets it before its scan and it is cleared afterwards. A last
 * table covers the names of working files.
 */
#include "installer/font_lists.h"
#include "installer/working_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "dos/console.h"
#include "dos/drives.h"
#include "metrics/typeface_file.h"
#include "tests/support/console_capture.h"
#include "tests/support/drive_fixture.h"
#include "tests/support/test_support.h"
#include "tests/softfont/pcl_builder.h"

namespace {

using installer::FontEntry;
using installer::FontList;
using testing_support::copy_host_file;
using testing_support::make_dirs;
using testing_support::ScratchDir;
using testing_support::test_data;
using testing_support::write_file;

// Drive C: as in DriveCTest; the typeface lookup is put back after each test.
class DriveC : public testing_support::DriveCTest {
 protected:
  // Without the reset, a later test that expects the face "Unknown" would still find the faces of
  // test_lookup.
  void TearDown() override {
    installer::set_typeface_lookup({});
    DriveCTest::TearDown();
  }
};

using Console = testing_support::ConsoleCapture;

using pcl_test::tiny_soft_font;

// Eleven letters and nineteen spaces make 30 bytes, and the whole length has to match before a
// file counts as a translation font.
const std::string kSignature = "Translation" + std::string(19, ' ');

// Opens a host file for reading bytes; closes it when done.
struct HostFile {
  // A failed open leaves f null, which the destructor allows for.
  explicit HostFile(const std::string& path) : f(std::fopen(path.c_str(), "rb")) {}
  ~HostFile() {
    if (f) std::fclose(f);
  }
  FILE* f;
};

TEST(FontNames, TypefaceCodeOfAName) {
  // The base name first yields a two-letter code, which is then sought in the abbreviation table;
  // a code the table lacks becomes the sum of its two characters. QQ gives 81 + 81 = 162.
  // Lower-case tr misses the TR row, so it gives 116 + 114 = 230 instead of 5.
  const struct {
    const char* name;
    int code;
  } cases[] = {
      {"TR12.FON", 5},      // TR in the abbreviation table
      {"QQ10.FON", 162},    // not in it: 'Q' + 'Q'
      {"HEB12.FON", 197},   // base HEB gives HW
      {"ROMNB12.USP", 186}, // base ROMN gives RM
      {"CR10.USP", 233},    // no base entry; CR is in the abbreviation table
      {"tr12.fon", 't' + 'r'},  // the abbreviation table compares case
      {"STUS10.FON", 168},
      {"BD10.FON", 53},     // the first BD row wins
  };
  for (const auto& c : cases) EXPECT_EQ(installer::typeface_of_name(c.name), c.code) << c.name;
}

TEST(SoftFontHeader, Recognition) {
  // The sequence ESC )s64W announces a descriptor of 64 bytes. Recognition needs only the sequence
  // with its count, so a file with 41 bytes after it is still a soft font, while reading its size
  // and style fails. The signature row ending in x has the right length of 30 bytes and differs
  // only in the last, which shows that the spaces are compared too.
  const struct {
    std::string bytes;
    int soft_font;
    bool size_read;
    int translation;
  } cases[] = {
      {tiny_soft_font(200, 0, 0, 5), 1, true, 0},
      {"junk before \x1b)s64W" + std::string(64, '\0'), 1, true, 0},
      {"\x1b)s 64W" + std::string(64, '\0'), 1, true, 0},   // white space before the count
      {"\x1b)s64W" + std::string(41, '\0'), 1, false, 0},  // descriptor cut short
      {"\x1b)sW" + std::string(64, '\0'), 0, false, 0},     // no count
      {"\x1b)s64X" + std::string(64, '\0'), 0, false, 0},
      {"no escape here", 0, false, 0},                       // first 's' has no number
      {"", 0, false, 0},
      {kSignature + "\x02rest", 0, false, 1},
      {"Translation" + std::string(18, ' ') + "x", 0, false, 0},
      {"translation" + std::string(19, ' '), 0, false, 0},
      {"Translation", 0, false, 0},  // shorter than the signature
  };
  ScratchDir scratch;
  for (const auto& c : cases) {
    write_file(scratch / "F.BIN", c.bytes);
    HostFile file(scratch / "F.BIN");
    EXPECT_EQ(installer::is_soft_font(file.f), c.soft_font) << c.bytes;
    // Both recognition functions must leave the stream at offset 0, because callers try them one
    // after the other on the same open file, as this loop does.
    EXPECT_EQ(std::ftell(file.f), 0) << c.bytes;  // left at its start
    int16_t size = 0, letter = 0;
    EXPECT_EQ(installer::read_size_and_style(file.f, size, letter), c.size_read) << c.bytes;
    EXPECT_EQ(is_translation_font(file.f), c.translation) << c.bytes;
    EXPECT_EQ(std::ftell(file.f), 0) << c.bytes;
  }
}

// Two soft fonts of the test data (TR100RPN.USP, CO100RPN.USP) and two translation fonts
// (HEB12.FON, ABR89.FON) in the host folder `fonts`.
void put_two_soft_and_two_translation_fonts(const std::string& fonts) {
  make_dirs(fonts);
  copy_host_file(test_data("TR100RPN.USP"), fonts + "/TR100RPN.USP");
  copy_host_file(test_data("CO100RPN.USP"), fonts + "/CO100RPN.USP");
  write_file(fonts + "/HEB12.FON", kSignature);
  write_file(fonts + "/ABR89.FON", kSignature);
}

// A typeface file stand-in: Times Roman (5), Courier (3), a code without a family (4).
installer::TypefaceLookup test_lookup() {
  installer::TypefaceLookup lookup;
  // For an unlisted code the function returns false and leaves face and family untouched; the text
  // "Unknown" and the five blanks are supplied by face_and_family.
  lookup.find = [](int code, std::string& face, int& family) {
    static const std::map<int, std::pair<std::string, int>> faces = {
        {5, {"Times Roman", 16}}, {3, {"Courier", 48}}, {4, {"Helv", 0}},
        {0, {"Line Printer", 32}}, {162, {"QQ Face", 80}}, {197, {"Hebrew", 64}}};
    auto it = faces.find(code);
    if (it == faces.end()) return false;
    face = it->second.first;
    family = it->second.second;
    return true;
  };
  // Only HW is given its table value here; any other code is the plain sum of its characters. QQ
  // gives 162, which the map holds, while AA gives 65 + 65 = 130, which it does not, so AAA10.FON
  // ends up as "Unknown".
  lookup.code_of_name = [](const std::string& name) {
    std::string code = installer::typeface_code_of(name);
    return code == "HW" ? 197 : code[0] + code[1];
  };
  return lookup;
}

TEST(FontEntries, FaceAndFamily) {
  installer::set_typeface_lookup(test_lookup());
  // The family numbers go up in steps of 16: 16 is Roman, 32 Swiss, 48 Modern, 64 Script and 80
  // Decor. A family of 0 becomes five blanks but keeps its face, as Helv shows. Code 0 is an
  // ordinary code with a face of its own, so it must not be taken for "no code"; that part is
  // played by -1 and by codes not found, such as 77.
  const struct {
    int code;
    const char* face;
    const char* family;
  } cases[] = {
      {5, "Times Roman", "Roman"}, {3, "Courier", "Modern"}, {0, "Line Printer", "Swiss"},
      {162, "QQ Face", "Decor"},   {197, "Hebrew", "Script"}, {4, "Helv", "     "},
      {77, "Unknown", "     "},    {-1, "Unknown", "     "},
  };
  for (const auto& c : cases) {
    std::string face, family;
    installer::face_and_family(c.code, face, family);
    EXPECT_EQ(face, c.face) << c.code;
    EXPECT_EQ(family, c.family) << c.code;
  }
  // With an empty lookup even code 5 is unknown. The call is also this test's cleanup, since it
  // has no fixture to put the lookup back.
  installer::set_typeface_lookup({});
  std::string face, family;
  installer::face_and_family(5, face, family);
  EXPECT_EQ(face, "Unknown");
}

std::string describe(const FontEntry& e) {
  char text[160];
  std::snprintf(text, sizeof text, "%s sel=%d face=%s family='%s' pt=%d screen=%d style=%c kind=%d",
                e.file_name.c_str(), e.selected, e.face_name.c_str(), e.family_name.c_str(),
                e.point_size, e.has_screen_font, static_cast<char>(e.style_letter), e.kind);
  // The reason is joined on outside the 160-byte buffer, so snprintf can shorten the fields before
  // it but never the reason.
  return e.unusable.empty() ? std::string(text) : text + (" unusable: " + e.unusable);
}

// One line for each entry, in list order, so that a single comparison checks the order and number
// of the entries as well as their fields.
std::string describe(const FontList& list) {
  std::string text;
  for (const FontEntry& e : list) text += describe(e) + "\n";
  return text;
}

TEST_F(DriveC, ScanOfTheTestFonts) {
  installer::set_typeface_lookup(test_lookup());
  make_dirs(at("FONTS"));
  for (const char* name :
       {"TR100RPN.USP", "TR100BPN.USP", "CO100RPN.USP", "HV120RPN.USP", "4X6.SFP"})
    copy_host_file(test_data(name), at(std::string("FONTS/") + name));
  write_file(at("FONTS/TR100RPN.USS"), "screen companion");
  write_file(at("FONTS/NOTES.TXP"), "Notes about the fonts, not a soft font.\r\n");
  // Windows libraries share the extension FON with translation fonts, so the extension alone
  // cannot decide; this file lacks the signature and must not be listed.
  write_file(at("FONTS/WINLIB.FON"), "MZ" + std::string(200, '\0'));  // a Windows library
  write_file(at("FONTS/AAA10.FON"), kSignature + "\x04");  // sorts before every soft font
  // The companion's name is the font's with the last letter replaced by S, so heb12.fon looks for
  // heb12.foS and must find HEB12.FOS whatever the case.
  write_file(at("FONTS/heb12.fon"), kSignature + "\x04");
  write_file(at("FONTS/HEB12.FOS"), "screen companion");
  write_file(at("FONTS/GREEKB10.FON"), kSignature);
  // Only 20 of the 64 announced bytes follow, so the file is recognised as a soft font but its
  // descriptor cannot be read.
  write_file(at("FONTS/BAD.USP"), "\x1b)s64W" + std::string(20, '\0'));  // cut short
  // The header is valid, but the base name has 12 characters where a DOS name allows 8, so the
  // name alone keeps the font out.
  write_file(at("FONTS/longfontname.usp"), tiny_soft_font(200, 0, 0, 5));
  make_dirs(at("FONTS/SUB.USP"));  // directories are not listed

  Console console;
  // The message about the long name belongs on the console; capturing stderr as well proves that
  // nothing goes there.
  testing::internal::CaptureStderr();
  FontList list = installer::scan_font_directory("C:\\FONTS");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(console.text(), "***\a Not a DOS file name, font left out: longfontname.usp\n");
  // A damaged soft font is listed with the reason, for the run to name when it refuses
  // it; a file that is no soft font at all is left out.
  EXPECT_EQ(describe(list),
            "4X6.SFP sel=1 face=Line Printer family='Swiss' pt=1 screen=0 style=R kind=2\n"
            "BAD.USP sel=1 face=Unknown family='     ' pt=0 screen=0 style=r kind=2"
            " unusable: the font header is cut short\n"
            "CO100RPN.USP sel=1 face=Courier family='Modern' pt=10 screen=0 style=R kind=2\n"
            "HV120RPN.USP sel=1 face=Helv family='     ' pt=12 screen=0 style=R kind=2\n"
            "TR100BPN.USP sel=1 face=Times Roman family='Roman' pt=10 screen=0 style=B kind=2\n"
            "TR100RPN.USP sel=1 face=Times Roman family='Roman' pt=10 screen=1 style=R kind=2\n"
            "AAA10.FON sel=1 face=Unknown family='     ' pt=10 screen=0 style=R kind=1\n"
            "GREEKB10.FON sel=1 face=Unknown family='     ' pt=10 screen=0 style=B kind=1\n"
            "heb12.fon sel=1 face=Hebrew family='Script' pt=12 screen=1 style=R kind=1\n");
}

TEST_F(DriveC, ScanFindsOnlyOneKindOrNothing) {
  make_dirs(at("EMPTY"));
  make_dirs(at("TRANS"));
  make_dirs(at("SOFT"));
  // B12 is written before A12, so the expected order comes from sorting and not from the order of
  // creation.
  write_file(at("TRANS/B12.FON"), kSignature);
  write_file(at("TRANS/A12.FON"), kSignature);
  copy_host_file(test_data("TR100RPN.USP"), at("SOFT/TR100RPN.USP"));
  Console console;
  EXPECT_EQ(describe(installer::scan_font_directory("C:\\EMPTY")), "");
  EXPECT_EQ(describe(installer::scan_font_directory("C:\\TRANS")),
            "A12.FON sel=1 face=Unknown family='     ' pt=12 screen=0 style=R kind=1\n"
            "B12.FON sel=1 face=Unknown family='     ' pt=12 screen=0 style=R kind=1\n");
  // The directory may end in a backslash or not; here it does, and the fonts are still found.
  EXPECT_EQ(describe(installer::scan_font_directory("C:\\SOFT\\")),
            "TR100RPN.USP sel=1 face=Unknown family='     ' pt=10 screen=0 style=R kind=2\n");
  // The current directory when the font directory is empty text.
  write_file(at("HERE.USP"), tiny_soft_font(48, 1, 3, 5));
  EXPECT_EQ(describe(installer::scan_font_directory("")),
            "HERE.USP sel=1 face=Unknown family='     ' pt=3 screen=0 style=X kind=2\n");
  EXPECT_EQ(console.text(), "");
}

TEST_F(DriveC, NewFontsLeaveOutInstalledFonts) {
  installer::set_typeface_lookup(test_lookup());
  put_two_soft_and_two_translation_fonts(at("FONTS"));

  installer::FontLists lists;
  FontEntry installed;
  installed.file_name = "tr100rpn.usp";  // names compare without case
  lists.installed_fonts.push_back(installed);
  installed.file_name = "HW120RPP.HS!";  // HEB12.FON after conversion
  lists.installed_fonts.push_back(installed);
  installed.file_name = "HEB12.FON";     // the unconverted name does not count
  lists.installed_fonts.push_back(installed);

  installer::init_font_lists(lists, true, "C:\\FONTS");
  EXPECT_EQ(describe(lists.all_fonts),
            "CO100RPN.USP sel=1 face=Courier family='Modern' pt=10 screen=0 style=R kind=2\n"
            "TR100RPN.USP sel=1 face=Times Roman family='Roman' pt=10 screen=0 style=R kind=2\n"
            "ABR89.FON sel=1 face=Unknown family='     ' pt=9 screen=0 style=R kind=1\n"
            "HEB12.FON sel=1 face=Hebrew family='Script' pt=12 screen=0 style=R kind=1\n");
  EXPECT_EQ(describe(lists.new_fonts),
            "CO100RPN.USP sel=1 face=Courier family='Modern' pt=10 screen=0 style=R kind=2\n"
            "ABR89.FON sel=1 face=Unknown family='     ' pt=9 screen=0 style=R kind=1\n");

  // Without a rescan AllFonts stays as it is, even when the directory changed.
  remove(at("FONTS/CO100RPN.USP").c_str());
  // The cleared selection must reappear in new_fonts. This shows that the new list is built from
  // the entries of all_fonts, including the user's choices, and not from the disk. With no
  // installed fonts left, all four entries count as new, even the one whose file is gone.
  lists.all_fonts[0].selected = 0;
  lists.installed_fonts.clear();
  installer::init_font_lists(lists, false, "C:\\FONTS");
  EXPECT_EQ(lists.all_fonts.size(), 4u);
  EXPECT_EQ(lists.new_fonts.size(), 4u);
  EXPECT_EQ(lists.new_fonts[0].file_name, "CO100RPN.USP");
  EXPECT_EQ(lists.new_fonts[0].selected, 0);

  // A rescan of an empty directory empties both.
  make_dirs(at("EMPTY"));
  installer::init_font_lists(lists, true, "C:\\EMPTY");
  EXPECT_TRUE(lists.all_fonts.empty());
  EXPECT_TRUE(lists.new_fonts.empty());
}

TEST_F(DriveC, NewFontsOfAPostScriptPrinterLeaveOutItsFontPrograms) {
  installer::set_typeface_lookup(test_lookup());
  put_two_soft_and_two_translation_fonts(at("FONTS"));

  // The PostScript section registers the font programs made from the fonts.
  installer::FontLists lists;
  FontEntry installed;
  for (const char* name : {"TR100RPN.psb", "HW120RPP.PSB", "CO100RPN.USP"}) {
    installed.file_name = name;
    lists.installed_fonts.push_back(installed);
  }
  // TR100RPN.psb stands for TR100RPN.USP and HW120RPP.PSB for HEB12.FON, so both drop out of the
  // new fonts. The line CO100RPN.USP names no font program, so for this printer it does not mark
  // CO100RPN.USP as installed.
  installer::init_font_lists(lists, true, "C:\\FONTS", installer::kPrinterPostScript);
  EXPECT_EQ(describe(lists.new_fonts),
            "CO100RPN.USP sel=1 face=Courier family='Modern' pt=10 screen=0 style=R kind=2\n"
            "ABR89.FON sel=1 face=Unknown family='     ' pt=9 screen=0 style=R kind=1\n");

  // For an HP printer the same lines name no installed soft font but CO100RPN.USP.
  installer::init_font_lists(lists, false, "C:\\FONTS", installer::kPrinterLaserJetPlus);
  EXPECT_EQ(describe(lists.new_fonts),
            "TR100RPN.USP sel=1 face=Times Roman family='Roman' pt=10 screen=0 style=R kind=2\n"
            "ABR89.FON sel=1 face=Unknown family='     ' pt=9 screen=0 style=R kind=1\n"
            "HEB12.FON sel=1 face=Hebrew family='Script' pt=12 screen=0 style=R kind=1\n");
}

TEST_F(DriveC, FillHpEntryForInstalledFonts) {
  installer::set_typeface_lookup(test_lookup());
  make_dirs(at("FONTS"));
  copy_host_file(test_data("HV120RPN.USP"), at("FONTS/HV120RPN.USP"));
  write_file(at("FONTS/HV120RPN.USS"), "screen companion");
  write_file(at("FONTS/PLAIN.USP"), "no header in here");
  // The table below keeps the bare FILE pointers, so both holders must live until the loop has
  // ended.
  HostFile font(at("FONTS/HV120RPN.USP"));
  HostFile plain(at("FONTS/PLAIN.USP"));
  // The screen companion is sought by path and not through the stream, so screen=1 is expected
  // even when the header is skipped or the stream is null. Without a header that can be read, the
  // face is Unknown, the size 0 and the style r.
  const struct {
    FILE* file;
    bool skip_header;
    const char* name;
    const char* expected;
  } cases[] = {
      {font.f, false, "HV120RPN.USP",
       "HV120RPN.USP sel=0 face=Helv family='     ' pt=12 screen=1 style=R kind=2"},
      {font.f, true, "HV120RPN.USP",  // a PostScript printer's font is not read
       "HV120RPN.USP sel=0 face=Unknown family='     ' pt=0 screen=1 style=r kind=2"},
      {nullptr, false, "HV120RPN.USP",  // the file did not open
       "HV120RPN.USP sel=0 face=Unknown family='     ' pt=0 screen=1 style=r kind=2"},
      {plain.f, false, "PLAIN.USP",
       "PLAIN.USP sel=0 face=Unknown family='     ' pt=0 screen=0 style=r kind=2"},
  };
  for (const auto& c : cases) {
    FontEntry entry;
    // An old face and a set selection go in, so the comparison fails if the call leaves either of
    // them standing in the cases where no header is read.
    entry.face_name = "stale";
    entry.selected = 1;
    installer::fill_hp_entry(entry, c.name, std::string("C:\\FONTS\\") + c.name, c.file, 0,
                             c.skip_header);
    EXPECT_EQ(describe(entry), c.expected);
  }
}

TEST_F(DriveC, CompanionAndKernFiles) {
  make_dirs(at("FONTS"));
  write_file(at("FONTS/A.USS"), "");
  write_file(at("FONTS/B.USS"), "");
  write_file(at("B.USS"), "");        // also in the current directory
  write_file(at("FONTS/TR100RPN.KRN"), "");
  write_file(at("FONTS/CO100RPN.KRN"), "");
  write_file(at("co100rpn.krn"), "");  // the current directory comes first
  // The current directory, here the root of the drive, is searched before the font's own, so B.USP
  // gets the bare name B.USS although FONTS holds one too. The result is the name as it was built,
  // not as the disk spells it: a.usp gives a.usS.
  const struct {
    const char* path;
    const char* companion;
  } companions[] = {
      {"C:\\FONTS\\A.USP", "C:\\FONTS\\A.USS"},
      {"C:\\FONTS\\B.USP", "B.USS"},
      {"C:\\FONTS\\C.USP", ""},
      {"C:\\FONTS\\a.usp", "C:\\FONTS\\a.usS"},  // found without regard to case
  };
  for (const auto& c : companions)
    EXPECT_EQ(installer::find_screen_companion(c.path), c.companion) << c.path;

  EXPECT_EQ(installer::has_screen_companion("A.USP", "C:\\FONTS\\A.USP"), 1);
  // The directory ELSEWHERE does not exist; the answer 1 comes from B.USS in the current
  // directory.
  EXPECT_EQ(installer::has_screen_companion("B.USP", "C:\\ELSEWHERE\\B.USP"), 1);
  EXPECT_EQ(installer::has_screen_companion("C.USP", "C:\\FONTS\\C.USP"), 0);

  // The extension is replaced by KRN, or added when the name has none, and a backslash is put
  // after the directory only if it lacks one. Where no file is found the result is empty text.
  // CO100RPN is found in the current directory as co100rpn.krn but returned in the case of the
  // name asked for.
  const struct {
    const char* name;
    const char* dir;
    const char* kern;
  } kerns[] = {
      {"TR100RPN.USP", "C:\\FONTS", "C:\\FONTS\\TR100RPN.KRN"},
      {"TR100RPN.USP", "C:\\FONTS\\", "C:\\FONTS\\TR100RPN.KRN"},
      {"CO100RPN.USP", "C:\\FONTS", "CO100RPN.KRN"},
      {"HV120RPN.USP", "C:\\FONTS", ""},
      {"TR100RPN", "C:\\FONTS", "C:\\FONTS\\TR100RPN.KRN"},
      {"TR100RPN.USP", "C:\\NONE", ""},
  };
  for (const auto& c : kerns)
    EXPECT_EQ(installer::find_kern_file(c.name, c.dir), c.kern) << c.name << " in " << c.dir;
}

TEST_F(DriveC, ScanWithTheTypefaceFile) {
  // Code 4's first line has a bad family letter, which hides the good line after it.
  write_file(at("ZUL.DAT"),
             "5 1 \"Tms Rmn\" r\r\n3 0 \"Courier\" M\r\n4 1 \"Helv\" X\r\n"
             "4 1 \"Helv\" W\r\n197 1 \"Hebrew\" S\r\n130 1 \"Aaa\" D\r\n");
  ASSERT_TRUE(open_typeface_file("C:\\ZUL.DAT"));
  // From here the installer's lookup goes to the open typeface file, which therefore has to stay
  // open until the scan is over. The list keeps its own copies of the names, so it can be compared
  // after the file is closed.
  installer::use_typeface_file();
  make_dirs(at("FONTS"));
  for (const char* name : {"TR100RPN.USP", "CO100RPN.USP", "HV120RPN.USP"})
    copy_host_file(test_data(name), at(std::string("FONTS/") + name));
  write_file(at("FONTS/HEB12.FON"), kSignature);  // HW: 197 from the abbreviation table
  write_file(at("FONTS/TR12.FON"), kSignature);   // TR: 5
  write_file(at("FONTS/AAA10.FON"), kSignature);  // AA: not in the table, 65 + 65
  write_file(at("FONTS/QQ10.FON"), kSignature);   // QQ: 162, not in the file
  Console console;
  FontList list = installer::scan_font_directory("C:\\FONTS");
  close_typeface_file();
  EXPECT_EQ(console.text(), "");
  // The family letters r, M, S and D come out as Roman, Modern, Script and Decor, so a lower-case
  // letter is accepted. HV120RPN.USP has code 4 and loses its face as well as its family, because
  // the search ends at the first line of that code.
  EXPECT_EQ(describe(list),
            "CO100RPN.USP sel=1 face=Courier family='Modern' pt=10 screen=0 style=R kind=2\n"
            "HV120RPN.USP sel=1 face=Unknown family='     ' pt=12 screen=0 style=R kind=2\n"
            "TR100RPN.USP sel=1 face=Tms Rmn family='Roman' pt=10 screen=0 style=R kind=2\n"
            "AAA10.FON sel=1 face=Aaa family='Decor' pt=10 screen=0 style=R kind=1\n"
            "HEB12.FON sel=1 face=Hebrew family='Script' pt=12 screen=0 style=R kind=1\n"
            "QQ10.FON sel=1 face=Unknown family='     ' pt=10 screen=0 style=R kind=1\n"
            "TR12.FON sel=1 face=Tms Rmn family='Roman' pt=12 screen=0 style=R kind=1\n");
}

TEST(FontLists, ActionList) {
  installer::FontLists lists;
  // Addresses are compared because the function must return the list itself: a selection changed
  // through the result has to reach the lists and not a copy.
  EXPECT_EQ(&installer::action_font_list(lists, 0), &lists.new_fonts);
  EXPECT_EQ(&installer::action_font_list(lists, 1), &lists.installed_fonts);
  EXPECT_EQ(&installer::action_font_list(lists, 2), &lists.all_fonts);
}

}  // namespace

namespace {

TEST(WorkingFileName, Table) {
  struct Case {
    const char* name;
    bool working;
  };
  // Case is ignored in all the rules. The name temp needs four dollar signs, and three are too
  // few; the extension after it does not matter. For other names the extension decides: it must
  // start with two dollar signs or with BK, so X.$P and WIN.BAK are not working files. The same
  // characters in the base name count for nothing, as $$.USP and BK.USP show.
  const Case cases[] = {
      {"temp$$$$.anp", true}, {"TEMP$$$$.ANP", true}, {"temp$$$$.x", true},
      {"TR100RPN.$$p", true}, {"TR100RPP.$$$", true}, {"WIN.$$1", true},
      {"X.$$", true},         {"WIN.bk$", true},      {"WIN.BK3", true},
      {"temp$$$.anp", false}, {"TR100RPN.USP", false}, {"WIN.BAK", false},
      {"WIN.bk", true},       {"BK.USP", false},       {"X.$P", false},
      {"$$.USP", false},      {"TR100RPN.FNT", false}, {"NODOT", false},
  };
  for (const Case& c : cases) EXPECT_EQ(installer::is_working_file_name(c.name), c.working) << c.name;
}

}  // namespace
