// Installed fonts and their removal on a scratch drive C:: InstalledFonts read from the
// printer's SoftFont lines, and the removal checked on the bytes of win.ini written back,
// the files left in the font and Windows folders, the console and the log.
#include "installer/removal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "installer/log_file.h"
#include "tests/tools/translation_fixture.h"
#include "tests/winconfig/win_ini_drive.h"
#include "winconfig/printer_sections.h"

namespace {

using installer::FontEntry;
using installer::FontList;
using installer::Settings;
using testing_support::test_data;

// Flattens a whole list into one string, in list order, so a single comparison checks the number
// of entries, their order and all seven fields at once.
std::string describe(const FontList& list) {
  std::string text;
  for (const FontEntry& e : list) {
    // A line longer than 159 characters would be cut short by snprintf, not written past the
    // buffer, and would then show up as a mismatch.
    char line[160];
    std::snprintf(line, sizeof line, "%s sel=%d face=%s pt=%d screen=%d style=%c kind=%d\n",
                  e.file_name.c_str(), e.selected, e.face_name.c_str(), e.point_size,
                  e.has_screen_font, static_cast<char>(e.style_letter), e.kind);
    text += line;
  }
  return text;
}

// The tests share ini_, the win.ini document held by the base fixture: load() fills it,
// read_installed_fonts() and remove_fonts() work on it, and saved() gives the text to compare.
// Settings are passed by hand, so each test sets its own switches after load().
class RemovalTest : public WinIniDrive {
 protected:
  void SetUp() override {
    WinIniDrive::SetUp();
    // The lookup is set outside the fixture and could outlive a test, so it is replaced by an
    // empty one each time; the listings below count on face=Unknown.
    installer::set_typeface_lookup({});
  }
  void TearDown() override {
    // Runs before the base class's TearDown because the log lies on the scratch drive. Tests that
    // never opened the log, or have closed it already, come through here too, so the call must
    // tolerate a log that is not open.
    installer::close_log_file();
    WinIniDrive::TearDown();
  }
  // Puts win.ini (DOS line ends) in C:\WINDOWS, loads it and chooses the printer.
  Settings load(const std::string& text, int printer_type = 0, int printer_index = 0) {
    put("WINDOWS/WIN.INI", dos_text(text));
    // An EXPECT and not an ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns Settings. A failed load is therefore reported, and the
    // test goes on.
    EXPECT_EQ(winconfig::load_win_ini(ini_, "C:\\WINDOWS"), 1);
    Settings s;
    s.windows_dir = "C:\\WINDOWS";
    s.font_dir = "C:\\FONTS";
    // The type picks the kind of section and the index counts sections of that kind from 0. With
    // the first test's text, (0, 0) is [HPPCL,LPT1], (0, 1) is [HPPCL,LPT2] and (2, 0) is
    // [PostScript,LPT3].
    return choose_printer(s, printer_type, printer_index);
  }
  // The files of a folder of the drive, in name order, one a line.
  std::string files_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(at(folder)))
      names.push_back(e.path().filename().string());
    // directory_iterator promises no order, so the names are sorted to make the text comparable.
    // The sort is by character code, which puts capitals before small letters.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& n : names) text += n + "\n";
    return text;
  }
  // Each file holds its own path as content, so a test that reads one back can tell an untouched
  // file from one that was written anew or swapped.
  void put_files(const std::vector<std::string>& relatives) {
    for (const std::string& r : relatives) put(r, "made by the installer: " + r);
  }
  // InstalledFonts with the named files selected.
  FontList select(const Settings& s, const std::vector<std::string>& names) {
    // Selecting only sets a flag on entries that were read from win.ini. The match is exact, case
    // included, and a name that is not in the list is passed over silently, which would leave
    // remove_fonts() with nothing to do for it.
    FontList list = installer::read_installed_fonts(ini_, s);
    for (FontEntry& e : list)
      if (std::find(names.begin(), names.end(), e.file_name) != names.end()) e.selected = 1;
    return list;
  }
};

TEST_F(RemovalTest, InstalledFontsOfTheChosenPrinter) {
  // Three real font files supply headers, so their entries get a point size and a capital style
  // letter. TR100RPN also gets a .USS companion, which is what turns its screen flag to 1.
  // NOTFONT.USP exists but has no header.
  put("FONTS/TR100RPN.USP", testing_support::read_file(test_data("TR100RPN.USP")));
  put("FONTS/TR100BPN.USP", testing_support::read_file(test_data("TR100BPN.USP")));
  put("FONTS/hv120rpn.usp", testing_support::read_file(test_data("HV120RPN.USP")));
  put("FONTS/TR100RPN.USS", "screen companion");
  put("FONTS/NOTFONT.USP", "no header in here");
  // Of the eight SoftFont lines in the first section five become entries. SoftFont2 (.USL) and
  // SoftFont6 (HW120RPL.HS!) are landscape copies, and SoftFontX has no number. GONE.USP names a
  // file that is not on the drive and is still listed.
  const std::string ini =
      "[windows]\n"
      "[HPPCL,LPT1]\n"
      "softfonts=7\n"
      "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"
      "SoftFont2=C:\\FONTS\\TR100RPL.PFM,C:\\FONTS\\TR100RPN.USL\n"
      "SoftFont3=C:\\FONTS\\TR100BPP.PFM,C:\\FONTS\\TR100BPN.USP\n"
      "SoftFont4=C:\\FONTS\\GONE.PFM,C:\\FONTS\\GONE.USP\n"
      "SoftFont5=C:\\FONTS\\hv120rpp.pfm,C:\\FONTS\\hv120rpn.usp\n"
      "SoftFont6=C:\\FONTS\\HW120RPL.PFM,C:\\FONTS\\HW120RPL.HS!\n"
      "SoftFont7=C:\\FONTS\\NOTFONP.PFM,C:\\FONTS\\NOTFONT.USP\n"
      "SoftFontX=C:\\FONTS\\X.PFM,C:\\FONTS\\AAAAAAAA.USP\n"
      "[HPPCL,LPT2]\n"
      "SoftFont1=C:\\FONTS\\CO100RPP.PFM,C:\\FONTS\\CO100RPN.USP\n"
      "[PostScript,LPT3]\n"
      "softfonts=2\n"
      "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.psb\n"
      "SoftFont2=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n";

  const Settings hp = load(ini);
  // Entries come sorted by name without regard to case, not in line order: hv120rpn.usp, fifth in
  // the section, stands between GONE and NOTFONT and keeps its spelling. A missing file and one
  // without a header both end with the defaults, pt=0 and style=r.
  EXPECT_EQ(describe(installer::read_installed_fonts(ini_, hp)),
            "GONE.USP sel=0 face=Unknown pt=0 screen=0 style=r kind=2\n"
            "hv120rpn.usp sel=0 face=Unknown pt=12 screen=0 style=R kind=2\n"
            "NOTFONT.USP sel=0 face=Unknown pt=0 screen=0 style=r kind=2\n"
            "TR100BPN.USP sel=0 face=Unknown pt=10 screen=0 style=B kind=2\n"
            "TR100RPN.USP sel=0 face=Unknown pt=10 screen=1 style=R kind=2\n");

  // The same text read for the second printer must show only that section's font. CO100RPN.USP was
  // not put on the drive, hence the default size and style.
  const Settings second = load(ini, 0, 1);
  EXPECT_EQ(describe(installer::read_installed_fonts(ini_, second)),
            "CO100RPN.USP sel=0 face=Unknown pt=0 screen=0 style=r kind=2\n");

  // The PostScript driver registers the font program, not a soft font: no header read,
  // even for the file that is one.
  const Settings ps = load(ini, 2, 0);
  // The screen flag does not depend on the header: TR100RPN.USP still gets 1 through its .USS
  // file, while the .psb entry of the same stem gets 0. The .psb comes first because p sorts
  // before U once case is ignored.
  EXPECT_EQ(describe(installer::read_installed_fonts(ini_, ps)),
            "TR100RPN.psb sel=0 face=Unknown pt=0 screen=0 style=r kind=2\n"
            "TR100RPN.USP sel=0 face=Unknown pt=0 screen=1 style=r kind=2\n");
}

TEST_F(RemovalTest, NoSectionNoSoftFontLinesNoDocument) {
  // The section exists, but its only font line has X where a number belongs, so the list is empty.
  const Settings none = load("[windows]\n[HPPCL,LPT1]\nsoftfonts=0\nSoftFontX=A,B\n[fonts]\n");
  EXPECT_TRUE(installer::read_installed_fonts(ini_, none).empty());
  // From here on there is no document at all. Reading must give an empty list, and removal must
  // return -1 instead of the 1 it returns for a completed run, before it prints its heading.
  winconfig::free_win_ini(ini_);
  Settings s;
  EXPECT_TRUE(installer::read_installed_fonts(ini_, s).empty());
  EXPECT_EQ(installer::remove_fonts(ini_, s, FontList{}), -1);
  EXPECT_EQ(console(), "") << "nothing is announced when there is nothing to remove from";
}

// A section of four fonts; each case selects some and gives the section afterwards.
TEST_F(RemovalTest, CountAndLinesAfterRemoval) {
  const std::string head = "[windows]\nload=\n[HPPCL,LPT1]\nsoftfonts=4\n";
  const std::string lines[] = {
      "SoftFont1=C:\\FONTS\\AAP.PFM,C:\\FONTS\\AA.USP\n",
      "SoftFont2=C:\\FONTS\\BBP.PFM,C:\\FONTS\\BB.USP\n",
      "SoftFont3=C:\\FONTS\\CCP.PFM,C:\\FONTS\\CC.USP\n",
      "SoftFont4=C:\\FONTS\\DDP.PFM,C:\\FONTS\\DD.USP\n",
  };
  // The FontSummary line is absent from the expected text of every case, even the one that selects
  // nothing: a removal run drops it from the chosen printer's section whatever else it does.
  const std::string tail = "FontSummary=C:\\WINDOWS\\FSLPT1.PCL\n[fonts]\nx=y\n";
  struct Case {
    std::vector<std::string> selected;
    std::string count_line;    // the count line afterwards
    std::vector<int> kept;     // lines that stay, 0-based
  };
  // Lines are never renumbered, so the count has to equal the highest number left, not the number
  // of lines. Removing BB and DD leaves SoftFont1 and SoftFont3: two lines, but softfonts=3.
  const Case cases[] = {
      // The last two: the count follows them down.
      {{"CC.USP", "DD.USP"}, "softfonts=2\n", {0, 1}},
      // The first two of two consecutive lines: both go, the count stays on the
      // highest line that remains, so the driver still finds it.
      {{"AA.USP", "BB.USP"}, "softfonts=4\n", {2, 3}},
      {{"BB.USP", "DD.USP"}, "softfonts=3\n", {0, 2}},
      {{"AA.USP", "BB.USP", "CC.USP", "DD.USP"}, "softfonts=0\n", {}},
      {{"dd.usp"}, "softfonts=3\n", {0, 1, 2}},  // names compare without case
      {{}, "softfonts=4\n", {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    std::string ini = head;
    for (const std::string& l : lines) ini += l;
    // Each case loads the full section again, since the removal before it changed both the
    // document and the file.
    const Settings s = load(ini + tail);
    FontList list = installer::read_installed_fonts(ini_, s);
    // Case is ignored here, in the test's own matching: dd.usp marks the entry DD.USP, and
    // remove_fonts() then sees only the flag. The sizes are compared first because this form of
    // std::equal reads as many characters from file_name as name has.
    for (FontEntry& e : list)
      for (const std::string& name : c.selected)
        if (e.file_name.size() == name.size() &&
            std::equal(name.begin(), name.end(), e.file_name.begin(),
                       [](char a, char b) { return std::toupper(a) == std::toupper(b); }))
          e.selected = 1;
    EXPECT_EQ(installer::remove_fonts(ini_, s, list), 1);
    // Built from the same pieces as the input, so what is expected of the kept lines is that they
    // stay byte for byte, in their old order and with their old numbers.
    std::string want = "[windows]\nload=\n[HPPCL,LPT1]\n" + c.count_line;
    for (int k : c.kept) want += lines[k];
    want += "[fonts]\nx=y\n";
    EXPECT_EQ(saved(), want) << "selected " << c.selected.size() << " first "
                             << (c.selected.empty() ? "" : c.selected[0]);
    console();
  }
}

const char kIni[] =
    "[windows]\n"
    "load=\n"
    "[fonts]\n"
    "Arial (TrueType)=ARIAL.FOT\n"
    "Tamrix TR100RPN=TR100RPS\n"
    "Tamrix CO100RPN=CO100RPS\n"
    "Tamrix HW120RPP=HW120RPS\n"
    "[HPPCL,LPT1]\n"
    "paper=1\n"
    "softfonts=6\n"
    "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"
    "SoftFont2=C:\\FONTS\\CO100RPP.PFM,C:\\FONTS\\CO100RPN.USP\n"
    "SoftFont3=C:\\FONTS\\HW120RPP.PFM,C:\\FONTS\\HW120RPP.HS!\n"
    "SoftFont4=C:\\FONTS\\TR100RPL.PFM,C:\\FONTS\\TR100RPN.USL\n"
    "SoftFont5=C:\\FONTS\\CO100RPL.PFM,C:\\FONTS\\CO100RPN.USL\n"
    "SoftFont6=C:\\FONTS\\HW120RPL.PFM,C:\\FONTS\\HW120RPL.HS!\n"
    "SoftFontX=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"
    "FontSummary=C:\\WINDOWS\\FS5LPT1.PCL\n"
    "[HPPCL,LPT2]\n"
    "softfonts=1\n"
    "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"
    "[PageMaker]\n"
    "vector above=24\n";

// The files that kIni names, plus three it does not: HEB12.FON, USER.PFM and OTHER.FON. Those
// three must be there after any removal, as nothing in win.ini ties them to a removed font.
const std::vector<std::string> kFiles = {
    "FONTS/TR100RPN.USP", "FONTS/TR100RPN.USL", "FONTS/TR100RPP.PFM", "FONTS/TR100RPL.PFM",
    "FONTS/CO100RPN.USP", "FONTS/CO100RPN.USL", "FONTS/CO100RPP.PFM", "FONTS/CO100RPL.PFM",
    "FONTS/HEB12.FON",    "FONTS/HW120RPP.HS!", "FONTS/HW120RPL.HS!", "FONTS/HW120RPP.PFM",
    "FONTS/HW120RPL.PFM", "FONTS/USER.PFM",     "WINDOWS/TR100RPS.fon",
    "WINDOWS/CO100RPS.fon", "WINDOWS/HW120RPS.fon", "WINDOWS/OTHER.FON"};

TEST_F(RemovalTest, TwoSoftFontsWithScreenFontsAndLandscapeCopies) {
  put_files(kFiles);
  Settings s = load(kIni);
  // With this switch on, removal also takes the [fonts] entry and the .fon file of a font,
  // provided no remaining font line needs them.
  s.screen_fonts = 1;
  ASSERT_TRUE(installer::open_log_file());
  EXPECT_EQ(installer::remove_fonts(ini_, s, select(s, {"TR100RPN.USP", "CO100RPN.USP"})), 1);
  installer::close_log_file();

  EXPECT_EQ(get("ZUL.LOG"), "TR100RPN.USP\r\nCO100RPN.USP\r\n");
  // Read before saved(): the message about the backup copy, which the program runs below do
  // expect, is not part of the removal itself. The names follow the section's lines, TR100RPN
  // before CO100RPN, not the alphabetical list.
  EXPECT_EQ(console(),
            "\n\n\u250c\u2500\u2500\u2500\u2500>  Removing fonts <\u2500\u2500\u2500\u2500\u2510\n"
            "  Removing TR100RPN.USP\n"
            "  Removing CO100RPN.USP\n");
  EXPECT_EQ(saved(),
            "[windows]\n"
            "load=\n"
            "[fonts]\n"
            "Arial (TrueType)=ARIAL.FOT\n"
            "Tamrix TR100RPN=TR100RPS\n"
            "Tamrix HW120RPP=HW120RPS\n"
            "[HPPCL,LPT1]\n"
            "paper=1\n"
            "softfonts=6\n"
            "SoftFont3=C:\\FONTS\\HW120RPP.PFM,C:\\FONTS\\HW120RPP.HS!\n"
            "SoftFont6=C:\\FONTS\\HW120RPL.PFM,C:\\FONTS\\HW120RPL.HS!\n"
            "SoftFontX=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"
            "[HPPCL,LPT2]\n"
            "softfonts=1\n"
            "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"
            "[PageMaker]\n"
            "vector above=24\n");
  // The user's fonts stay, so do the landscape copies; the PFM and FON files go, except
  // TR100RPP.PFM and the screen font of TR100RPN.USP, which the second printer still has.
  EXPECT_EQ(files_in("FONTS"),
            "CO100RPN.USL\nCO100RPN.USP\nHEB12.FON\nHW120RPL.HS!\nHW120RPL.PFM\n"
            "HW120RPP.HS!\nHW120RPP.PFM\nTR100RPN.USL\nTR100RPN.USP\nTR100RPP.PFM\n"
            "USER.PFM\n");
  EXPECT_EQ(files_in("WINDOWS"), "HW120RPS.fon\nOTHER.FON\nTR100RPS.fon\nWIN.BAK\nWIN.INI\n");
}

TEST_F(RemovalTest, ConvertedFontLosesItsFilesScreenFontsKept) {
  put_files(kFiles);
  Settings s = load(kIni);
  // With the switch off, both the [fonts] entry and HW120RPS.fon must stay, although no printer
  // has the font any more.
  s.screen_fonts = 0;
  ASSERT_TRUE(installer::open_log_file());
  EXPECT_EQ(installer::remove_fonts(ini_, s, select(s, {"HW120RPP.HS!"})), 1);
  installer::close_log_file();

  EXPECT_EQ(get("ZUL.LOG"), "HW120RPP.HS!\r\n");
  EXPECT_EQ(saved(),
            "[windows]\n"
            "load=\n"
            "[fonts]\n"
            "Arial (TrueType)=ARIAL.FOT\n"
            "Tamrix TR100RPN=TR100RPS\n"
            "Tamrix CO100RPN=CO100RPS\n"
            "Tamrix HW120RPP=HW120RPS\n"
            "[HPPCL,LPT1]\n"
            "paper=1\n"
            "softfonts=5\n"
            "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"
            "SoftFont2=C:\\FONTS\\CO100RPP.PFM,C:\\FONTS\\CO100RPN.USP\n"
            "SoftFont4=C:\\FONTS\\TR100RPL.PFM,C:\\FONTS\\TR100RPN.USL\n"
            "SoftFont5=C:\\FONTS\\CO100RPL.PFM,C:\\FONTS\\CO100RPN.USL\n"
            "SoftFontX=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"
            "[HPPCL,LPT2]\n"
            "softfonts=1\n"
            "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"
            "[PageMaker]\n"
            "vector above=24\n");
  // The translation-format original stays; its converted copies and PFM files go.
  EXPECT_EQ(files_in("FONTS"),
            "CO100RPL.PFM\nCO100RPN.USL\nCO100RPN.USP\nCO100RPP.PFM\nHEB12.FON\n"
            "TR100RPL.PFM\nTR100RPN.USL\nTR100RPN.USP\nTR100RPP.PFM\nUSER.PFM\n");
  EXPECT_EQ(files_in("WINDOWS"),
            "CO100RPS.fon\nHW120RPS.fon\nOTHER.FON\nTR100RPS.fon\nWIN.BAK\nWIN.INI\n");
}

TEST_F(RemovalTest, FilesOfAnotherPrinterStay) {
  // Removing a font from the second printer: the first printer's lines of the same
  // font still name its PFM files and stay in effect, so those files are kept; so are
  // its screen font and [fonts] entry, which every printer shares.
  put_files(kFiles);
  Settings s = load(kIni, 0, 1);
  s.screen_fonts = 1;
  EXPECT_EQ(installer::remove_fonts(ini_, s, select(s, {"TR100RPN.USP"})), 1);
  // Everything outside the second section must be unchanged, so the expected text is kIni with
  // that one section rewritten. The FontSummary line of the first printer stays, as only the
  // chosen printer's section loses it. Were the section not found, replace() would throw and the
  // test would fail.
  std::string want = kIni;
  const std::string second =
      "[HPPCL,LPT2]\nsoftfonts=1\nSoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n";
  want.replace(want.find(second), second.size(), "[HPPCL,LPT2]\nsoftfonts=0\n");
  EXPECT_EQ(console(),
            "\n\n\u250c\u2500\u2500\u2500\u2500>  Removing fonts <\u2500\u2500\u2500\u2500\u2510\n"
            "  Removing TR100RPN.USP\n");
  EXPECT_EQ(saved(), want);
  EXPECT_TRUE(present("FONTS/TR100RPP.PFM"));
  EXPECT_TRUE(present("FONTS/TR100RPL.PFM"));
  // Comparing the content, not just the presence, shows that the screen font was left alone and
  // not made again.
  EXPECT_EQ(get("WINDOWS/TR100RPS.fon"), "made by the installer: WINDOWS/TR100RPS.fon");
}

// Two fonts sharing one PFM name and one screen font (as earlier versions registered
// TIMES10.USP and TIMES12.USP): removing one leaves the other's lines and files.
TEST_F(RemovalTest, FilesSharedWithAFontThatStaysAreKept) {
  // A PFM name replaces the last letter of the stem, so TIMES10 and TIMES12 both become
  // TIMES1P.PFM and TIMES1L.PFM, and in the same way both share the screen font TIMES1S.
  const std::string ini =
      "[fonts]\n"
      "Tamrix TIMES10=TIMES1S\n"
      "Tamrix TIMES12=TIMES1S\n"
      "[HPPCL,LPT1]\n"
      "softfonts=4\n"
      "SoftFont1=C:\\FONTS\\TIMES1P.PFM,C:\\FONTS\\TIMES10.USP\n"
      "SoftFont2=C:\\FONTS\\TIMES1P.PFM,C:\\FONTS\\TIMES12.USP\n"
      "SoftFont3=C:\\FONTS\\TIMES1L.PFM,C:\\FONTS\\TIMES10.USL\n"
      "SoftFont4=C:\\FONTS\\TIMES1L.PFM,C:\\FONTS\\TIMES12.USL\n"
      "[PageMaker]\n";
  put_files({"FONTS/TIMES10.USP", "FONTS/TIMES12.USP", "FONTS/TIMES10.USL", "FONTS/TIMES12.USL",
             "FONTS/TIMES1P.PFM", "FONTS/TIMES1L.PFM", "WINDOWS/TIMES1S.fon"});
  Settings s = load(ini);
  s.screen_fonts = 1;
  EXPECT_EQ(installer::remove_fonts(ini_, s, select(s, {"TIMES10.USP"})), 1);
  EXPECT_EQ(saved(),
            "[fonts]\n"
            "Tamrix TIMES12=TIMES1S\n"
            "[HPPCL,LPT1]\n"
            "softfonts=4\n"
            "SoftFont2=C:\\FONTS\\TIMES1P.PFM,C:\\FONTS\\TIMES12.USP\n"
            "SoftFont4=C:\\FONTS\\TIMES1L.PFM,C:\\FONTS\\TIMES12.USL\n"
            "[PageMaker]\n");
  EXPECT_EQ(files_in("FONTS"),
            "TIMES10.USL\nTIMES10.USP\nTIMES12.USL\nTIMES12.USP\nTIMES1L.PFM\nTIMES1P.PFM\n");
  EXPECT_EQ(files_in("WINDOWS"), "TIMES1S.fon\nWIN.BAK\nWIN.INI\n");

  // The last font that uses them takes the files with it.
  s = load(saved());
  // load() returned fresh settings, so the switch has to be set again; otherwise the screen font
  // and its entry would be kept.
  s.screen_fonts = 1;
  EXPECT_EQ(installer::remove_fonts(ini_, s, select(s, {"TIMES12.USP"})), 1);
  // No soft-font line is left: the count is 0, however high the earlier removal left it.
  EXPECT_EQ(saved(), "[fonts]\n[HPPCL,LPT1]\nsoftfonts=0\n[PageMaker]\n");
  EXPECT_EQ(files_in("FONTS"), "TIMES10.USL\nTIMES10.USP\nTIMES12.USL\nTIMES12.USP\n");
  EXPECT_EQ(files_in("WINDOWS"), "WIN.BAK\nWIN.INI\n");
  console();
}

// A font registered for an HP PCL and a PostScript printer: removed from one, it keeps
// the screen font and the [fonts] entry that the other still uses.
TEST_F(RemovalTest, ScreenFontOfAFontOfTheOtherPrinterStays) {
  // The two registrations differ only in the extension of the font file. They share one PFM file
  // and one screen font, so each printer has to be checked before either file may go.
  const std::string ini =
      "[fonts]\n"
      "Tamrix TR100RPN=TR100RPS\n"
      "[HPPCL,LPT1]\n"
      "softfonts=1\n"
      "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"
      "[PostScript,LPT2]\n"
      "softfonts=1\n"
      "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.PSB\n";
  put_files({"FONTS/TR100RPN.USP", "FONTS/TR100RPN.PSB", "FONTS/TR100RPP.PFM",
             "WINDOWS/TR100RPS.fon"});
  struct Case {
    // 0 for the HP PCL printer and 2 for PostScript, so that 2 - printer_type further down gives
    // the other one. Both orders of removal are tried.
    int printer_type;
    const char* name;
    const char* left;  // win.ini afterwards
  };
  const Case cases[] = {
      {0, "TR100RPN.USP",
       "[fonts]\nTamrix TR100RPN=TR100RPS\n[HPPCL,LPT1]\nsoftfonts=0\n[PostScript,LPT2]\nsoftfonts=1\n"
       "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.PSB\n"},
      {2, "TR100RPN.PSB",
       "[fonts]\nTamrix TR100RPN=TR100RPS\n[HPPCL,LPT1]\nsoftfonts=1\n"
       "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n[PostScript,LPT2]\nsoftfonts=0\n"},
  };
  for (const Case& c : cases) {
    Settings s = load(ini, c.printer_type);
    s.screen_fonts = 1;
    EXPECT_EQ(installer::remove_fonts(ini_, s, select(s, {c.name})), 1);
    EXPECT_EQ(saved(), c.left) << c.name;
    // Nothing is deleted by the first removal: the PFM file and the screen font are still named
    // for the other printer, and the .USP and .PSB files are kept in any event.
    EXPECT_EQ(files_in("FONTS"), "TR100RPN.PSB\nTR100RPN.USP\nTR100RPP.PFM\n") << c.name;
    EXPECT_EQ(files_in("WINDOWS"), "TR100RPS.fon\nWIN.BAK\nWIN.INI\n") << c.name;

    // Removed from the other printer too, the font leaves nothing behind.
    s = load(saved(), 2 - c.printer_type);
    s.screen_fonts = 1;
    // The same font goes by its other file name here, since the list now comes from the other
    // printer's section.
    EXPECT_EQ(installer::remove_fonts(ini_, s, select(s, {c.printer_type == 0 ? "TR100RPN.PSB"
                                                                         : "TR100RPN.USP"})),
              1);
    EXPECT_EQ(saved(), "[fonts]\n[HPPCL,LPT1]\nsoftfonts=0\n[PostScript,LPT2]\nsoftfonts=0\n") << c.name;
    EXPECT_EQ(files_in("FONTS"), "TR100RPN.PSB\nTR100RPN.USP\n") << c.name;
    EXPECT_EQ(files_in("WINDOWS"), "WIN.BAK\nWIN.INI\n") << c.name;
    // Puts back the two files that the second removal deleted, so the next case starts from the
    // same drive. The font files themselves were never removed, and load() writes win.ini anew.
    put_files({"FONTS/TR100RPP.PFM", "WINDOWS/TR100RPS.fon"});
    console();
  }
}

// Only one of the files that kIni names is on the drive. PFM, .HS! and .fon files that are already
// gone must not stop the run or lower its result, which is still 1, and no message is printed
// about them.
TEST_F(RemovalTest, MissingFilesArePassedOver) {
  put("FONTS/TR100RPN.USP", "the user's font");
  Settings s = load(kIni);
  s.screen_fonts = 1;
  // The names are given with HW120RPP first, but the console shows TR100RPN first: the order of
  // selecting does not matter, the order of the section's lines does (1, then 3).
  EXPECT_EQ(installer::remove_fonts(ini_, s, select(s, {"HW120RPP.HS!", "TR100RPN.USP"})), 1);
  EXPECT_EQ(console(),
            "\n\n\u250c\u2500\u2500\u2500\u2500>  Removing fonts <\u2500\u2500\u2500\u2500\u2510\n"
            "  Removing TR100RPN.USP\n"
            "  Removing HW120RPP.HS!\n");
  EXPECT_EQ(files_in("FONTS"), "TR100RPN.USP\n");
}

// ---- removal runs of the built zul ----------------------------------------------------

// A scratch drive C: with two test fonts, the example Windows folder and a profile with
// screen fonts on; the product folder on PATH. Fonts are installed by a first run.
class RemovalRun : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::make_dirs(dir_ / "c/FONTS");
    for (const char* font : {"TR100RPN.USP", "CO100RPN.USP"})
      testing_support::copy_host_file(test_data(font), dir_ / "c/FONTS/" + font);
    testing_support::copy_example_windows(dir_ / "c/WINDOWS");
    // The profile gives the defaults that the command lines override: /aX turns Install into
    // removal, /l+ switches landscape on, /s- switches screen fonts off and /pp chooses the
    // PostScript printer.
    testing_support::write_file(
        dir_ / "c/ZUL.PRO",
        dos_text("Action: Install\nFont Directory: C:\\FONTS\nWindows Directory: C:\\WINDOWS\n"
                 "Kern Tables: AUTO\nLandscape: OFF\nScreen Fonts: ON\nMin point size: 10\n"
                 "Max point size: 36\nHorizontal Resolution: 96\nVertical Resolution: 96\n"
                 "Printer: HP+\nWindows Version: 2\nPrinter Index: 0\n"));
  }
  // Each call is a separate process, so an installing and a removing run share nothing but the
  // files on the drive.
  testing_support::RunResult zul(const std::vector<std::string>& args) {
    return testing_support::run_on_drive_c(testing_support::product_program("zul"), dir_ / "c", args,
                                           PRODUCT_DIR);
  }
  // The raw bytes, with DOS line ends, so each text searched for or expected in it has to end its
  // lines in \r\n.
  std::string win_ini() { return testing_support::read_file(dir_ / "c/WINDOWS/WIN.INI"); }
  // Counts only regular files, whereas the helper of the same name in RemovalTest lists folders as
  // well.
  std::string files_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "c/" + folder))
      if (e.is_regular_file()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& n : names) text += n + "\n";
    return text;
  }
  // The log with its time stamp as STAMP.
  std::string log() {
    return testing_support::log_with_stamp_hidden(dir_ / "c/ZUL.LOG");
  }
  // `text` without the first occurrence of `part`.
  static std::string without(std::string text, const std::string& part) {
    // A missing part is reported as a failure and the text comes back unchanged, so a wrong
    // assumption about the installed win.ini is named at its source and not only as a long
    // mismatch later.
    const std::size_t at = text.find(part);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no " << part;
      return text;
    }
    return text.erase(at, part.size());
  }
  static std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first occurrence is changed. Where the same words can stand in more than one
    // section, the caller has to pass enough of the neighbouring text to hit the right one.
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no " << from;
      return text;
    }
    return text.replace(at, from.size(), to);
  }

  testing_support::ScratchDir dir_;
};

// Compared with the whole log, so nothing from the installing run may be left in front of it. It
// names the HP printer and its section, and so fits only the runs that remove from that printer.
const std::string kRemovalLog =
    "\r\n        ZUL Font Installation Log          (Last usage: STAMP)\r\n\r\n"
    "ACTION:\t\t\tREMOVE selected fonts\r\nPrinter Type:\t\tHP LaserJet+\r\n"
    "Printer Index:\t\t[HPPCL,LPT1]\r\nKern Info:\t\tAUTO\r\n"
    "Windows Directory:\tC:\\WINDOWS\r\nFont Directory:\t\tC:\\FONTS\r\n\r\n\r\n"
    "FONT(S) REMOVED     \r\n====================\r\n";

// The output up to the first font removed. The backup message comes after the list of fonts, as
// win.ini is written back only once the removal is done.
const std::string kRemovalBanner =
    "Tamrix Font Installation Program For Windows.  Version 3.00\n\n"
    "Initializing Font lists...\n"
    "\n\n\u250c\u2500\u2500\u2500\u2500>  Removing fonts <\u2500\u2500\u2500\u2500\u2510\n";

TEST_F(RemovalRun, OneOfTwoInstalledFontsWithLandscapeAndScreenFonts) {
  ASSERT_EQ(zul({"TR100RPN.USP", "CO100RPN.USP", "/l+"}).status, 0);
  const std::string installed = win_ini();
  ASSERT_NE(installed.find("SoftFont4=C:\\FONTS\\TR100RPL.PFM,C:\\FONTS\\TR100RPN.USL\r\n"),
            std::string::npos);

  const testing_support::RunResult r = zul({"TR100RPN.USP", "/aX"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kRemovalBanner +
                       "  Removing TR100RPN.USP\n"
                       "\nMaking a backup copy of C:\\WINDOWS\\win.ini ==> C:\\WINDOWS\\win.bak\n");
  EXPECT_EQ(log(), kRemovalLog + "TR100RPN.USP\r\n");
  // Its portrait and landscape lines and its screen font go; the count stays on the
  // landscape line of CO100RPN, which is still in use.
  std::string want = without(installed, "Tamrix TR100RPN=TR100RPS\r\n");
  want = without(want, "SoftFont2=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\r\n");
  want = without(want, "SoftFont4=C:\\FONTS\\TR100RPL.PFM,C:\\FONTS\\TR100RPN.USL\r\n");
  want = replaced(want, "softfonts=4\r\n", "softfonts=3\r\n");
  EXPECT_EQ(win_ini(), want);
  // The backup must be win.ini as it stood before the removal, not the edited text.
  EXPECT_EQ(testing_support::read_file(dir_ / "c/WINDOWS/WIN.BAK"), installed);
  EXPECT_EQ(files_in("FONTS"),
            "CO100RPL.PFM\nCO100RPN.USL\nCO100RPN.USP\nCO100RPP.PFM\nTR100RPN.USL\nTR100RPN.USP\n");
  EXPECT_EQ(files_in("WINDOWS"), "CO100RPS.FON\nSYSTEM.INI\nWIN.BAK\nWIN.INI\n");
  // The user's own font must come through installation and removal without a changed byte.
  EXPECT_EQ(testing_support::read_file(dir_ / "c/FONTS/TR100RPN.USP"),
            testing_support::read_file(test_data("TR100RPN.USP")));
}

TEST_F(RemovalRun, BothFontsThenTheWinIniOfBefore) {
  // Taken before the installation, so that the comparison at the end covers both runs together.
  const std::string original = win_ini();
  ASSERT_EQ(zul({"TR100RPN.USP", "CO100RPN.USP"}).status, 0);
  const testing_support::RunResult r = zul({"CO100RPN.USP", "TR100RPN.USP", "/aX"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kRemovalBanner +
                       "  Removing CO100RPN.USP\n"
                       "  Removing TR100RPN.USP\n"
                       "\nMaking a backup copy of C:\\WINDOWS\\win.ini ==> C:\\WINDOWS\\win.bak\n");
  EXPECT_EQ(log(), kRemovalLog + "CO100RPN.USP\r\nTR100RPN.USP\r\n");
  // Everything the installation added goes again but PageMaker's raised setting and the
  // count, which says 0.
  EXPECT_EQ(win_ini(), replaced(replaced(original, "vector above=24", "vector above=36"),
                                "[HPPCL,LPT1]\r\n", "[HPPCL,LPT1]\r\nsoftfonts=0\r\n"));
  EXPECT_EQ(files_in("FONTS"), "CO100RPN.USP\nTR100RPN.USP\n");
  EXPECT_EQ(files_in("WINDOWS"), "SYSTEM.INI\nWIN.BAK\nWIN.INI\n");
}

TEST_F(RemovalRun, ScreenFontsOffKeepsTheirEntriesAndFiles) {
  ASSERT_EQ(zul({"TR100RPN.USP", "CO100RPN.USP"}).status, 0);
  const std::string installed = win_ini();
  EXPECT_EQ(zul({"TR100RPN.USP", "/aX", "/s-"}).status, 0);
  std::string want =
      without(installed, "SoftFont2=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\r\n");
  want = replaced(want, "softfonts=2\r\n", "softfonts=1\r\n");
  EXPECT_EQ(win_ini(), want);
  EXPECT_EQ(files_in("WINDOWS"), "CO100RPS.FON\nSYSTEM.INI\nTR100RPS.FON\nWIN.BAK\nWIN.INI\n");
  EXPECT_EQ(files_in("FONTS"), "CO100RPN.USP\nCO100RPP.PFM\nTR100RPN.USP\n");
}

TEST_F(RemovalRun, ConvertedFontLosesItsFilesTheOriginalStays) {
  using translation_fixture::Glyph;
  const std::vector<Glyph> glyphs = {
      {' ', 6, 0, 0, {}},
      {'A', 9, 0, 5, {"..#..", ".#.#.", "#...#", "#####", "#...#"}},
      {'j', 4, -1, 5, {"..#", "...", "..#", "..#", "..#", "..#", "#.#", ".#."}},
  };
  const std::string font = translation_fixture::translation_font(4, "Hebrew 12", glyphs);
  testing_support::write_file(dir_ / "c/FONTS/HEB12.FON", font);
  const std::string original = win_ini();
  // Installed without a screen font, so [fonts] gains no entry, and the removing run, which has
  // screen fonts on from the profile, finds none to take out.
  const testing_support::RunResult install = zul({"HEB12.FON", "/l+", "/s-"});
  ASSERT_EQ(install.status, 0) << install.out;
  // The installation adds four files, a portrait and a landscape pair of .HS! and .PFM. These are
  // exactly the ones that must be gone at the end.
  ASSERT_EQ(files_in("FONTS"),
            "CO100RPN.USP\nHEB12.FON\nHW120RPL.HS!\nHW120RPL.PFM\nHW120RPP.HS!\nHW120RPP.PFM\n"
            "TR100RPN.USP\n");

  // The font is named by its converted file, which is what win.ini holds, and not by HEB12.FON;
  // the landscape copy goes with it.
  const testing_support::RunResult r = zul({"HW120RPP.HS!", "/aX"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kRemovalBanner +
                       "  Removing HW120RPP.HS!\n"
                       "\nMaking a backup copy of C:\\WINDOWS\\win.ini ==> C:\\WINDOWS\\win.bak\n");
  EXPECT_EQ(log(), kRemovalLog + "HW120RPP.HS!\r\n");
  EXPECT_EQ(win_ini(), replaced(replaced(original, "vector above=24", "vector above=36"),
                                "[HPPCL,LPT1]\r\n", "[HPPCL,LPT1]\r\nsoftfonts=0\r\n"));
  EXPECT_EQ(files_in("FONTS"), "CO100RPN.USP\nHEB12.FON\nTR100RPN.USP\n");
  EXPECT_EQ(testing_support::read_file(dir_ / "c/FONTS/HEB12.FON"), font);
}

TEST_F(RemovalRun, FontOfTwoPrintersKeepsItsScreenFontUntilRemovedFromBoth) {
  ASSERT_EQ(zul({"TR100RPN.USP", "CO100RPN.USP"}).status, 0);
  // The PostScript printer has the font too, as earlier versions registered it.
  testing_support::write_file(dir_ / "c/FONTS/TR100RPN.PSB", "%!PS font program\r\n");
  // The PostScript lines are written into win.ini by hand and use the same TR100RPP.PFM as the HP
  // line, so both the PFM file and the screen font now have two users.
  const std::string both =
      replaced(win_ini(), "[PostScript,LPT2]\r\n",
               "[PostScript,LPT2]\r\nsoftfonts=1\r\n"
               "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.PSB\r\n");
  testing_support::write_file(dir_ / "c/WINDOWS/WIN.INI", both);
  const std::string fon = testing_support::read_file(dir_ / "c/WINDOWS/TR100RPS.FON");
  // An empty file here would make the later comparison of the screen font's bytes prove nothing.
  ASSERT_FALSE(fon.empty());

  const testing_support::RunResult hp = zul({"TR100RPN.USP", "/aX"});
  EXPECT_EQ(hp.status, 0);
  EXPECT_EQ(hp.out, kRemovalBanner +
                        "  Removing TR100RPN.USP\n"
                        "\nMaking a backup copy of C:\\WINDOWS\\win.ini ==> C:\\WINDOWS\\win.bak\n");
  // Only the HP line and the HP count change. The [fonts] entry of TR100RPN is still expected,
  // because the PostScript line keeps it in use.
  const std::string after_hp = replaced(
      without(both, "SoftFont2=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\r\n"),
      "softfonts=2\r\n", "softfonts=1\r\n");
  EXPECT_EQ(win_ini(), after_hp);
  EXPECT_EQ(testing_support::read_file(dir_ / "c/WINDOWS/TR100RPS.FON"), fon);
  EXPECT_EQ(files_in("FONTS"),
            "CO100RPN.USP\nCO100RPP.PFM\nTR100RPN.PSB\nTR100RPN.USP\nTR100RPP.PFM\n");

  const testing_support::RunResult ps = zul({"TR100RPN.PSB", "/pp", "/aX"});
  EXPECT_EQ(ps.status, 0);
  EXPECT_TRUE(testing_support::contains(ps.out, "  Removing TR100RPN.PSB\n")) << ps.out;
  std::string after_ps = without(after_hp, "Tamrix TR100RPN=TR100RPS\r\n");
  // The search text runs over two lines on purpose: the HP section now reads softfonts=1 as well,
  // and replaced() changes the first match. Only the PostScript section has this count followed by
  // the .PSB line.
  after_ps = replaced(after_ps, "softfonts=1\r\n"
                                "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.PSB\r\n",
                      "softfonts=0\r\n");
  EXPECT_EQ(win_ini(), after_ps);
  EXPECT_EQ(files_in("WINDOWS"), "CO100RPS.FON\nSYSTEM.INI\nWIN.BAK\nWIN.INI\n");
  // With its last user gone TR100RPP.PFM is deleted, while CO100RPP.PFM stays with the HP printer.
  // The .PSB file is kept, like the .USP.
  EXPECT_EQ(files_in("FONTS"), "CO100RPN.USP\nCO100RPP.PFM\nTR100RPN.PSB\nTR100RPN.USP\n");
}

TEST_F(RemovalTest, PfmNamesOfFontPaths) {
  struct Case {
    const char* path;
    char letter;
    const char* pfm;
  };
  // The last character of the stem is replaced by the letter, and whatever extension there was by
  // .PFM: TR100RPN.USP with P gives TR100RPP.PFM. Only a dot in the file name counts, so
  // FONTS.OLD\AB12.USP gives AB1P and the folder is untouched. A colon ends the folder part as a
  // backslash does. Without a stem there is no letter to replace, and the result is empty.
  const Case cases[] = {
      {"C:\\FONTS\\TR100RPN.USP", 'P', "C:\\FONTS\\TR100RPP.PFM"},
      {"C:\\FONTS\\TR100RPN.USP", 'L', "C:\\FONTS\\TR100RPL.PFM"},
      {"C:\\FONTS\\HW120RPP.HS!", 'L', "C:\\FONTS\\HW120RPL.PFM"},
      {"C:\\FONTS.OLD\\AB12.USP", 'P', "C:\\FONTS.OLD\\AB1P.PFM"},  // dot in a folder
      {"C:\\FONTS\\NODOT", 'P', "C:\\FONTS\\NODOP.PFM"},
      {"A:X.USP", 'P', "A:P.PFM"},
      {"C:\\FONTS\\.USP", 'P', ""},
      {"", 'P', ""},
  };
  for (const Case& c : cases) EXPECT_EQ(installer::pfm_path_of(c.path, c.letter), c.pfm) << c.path;
}

}  // namespace
