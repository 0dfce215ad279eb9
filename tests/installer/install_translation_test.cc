// Installing a translation-format font with the built zul: drumel converts it (and its
// screen companion) to the HP form under the converted name, which is what gets
// installed and registered; the user's own files stay as they were.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/screenfont/fixtures.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::contains;
using testing_support::dos_text;
using testing_support::file_present;
using testing_support::make_dirs;
using testing_support::read_file;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::write_file;

// A box of `width` by `height` pixels with a stroke of three.
sf_test::Picture box(int width, int height) {
  // A width or height of 6 or less leaves no hollow middle, because the two strokes of three meet:
  // box(18, 6) is solid, since every y is either below 3 or at least 3. A height of zero or less
  // gives a picture without rows.
  sf_test::Picture rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x)
      row += (y < 3 || y >= height - 3 || x < 3 || x >= width - 3) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// A translation-format font of a few characters at printer resolution.
std::string translation_font(int height) {
  // Each character's fourth number has to match the height given to its box. For height 36, 'A'
  // and 'H' get 36 rows, 'g' 26 and 'x' 18; for 12, 'g' gets 2 rows and 'x' 6, both solid. Keep
  // height above 10, or 'g' ends up without rows. The space carries no picture.
  sf_test::TrFont font;
  font.version = 4;
  font.name = "Fixture Hebrew";
  font.glyphs = {
      {' ', 12, 0, 0, {}},
      {'A', 30, 2, height, box(26, height)},
      {'H', 32, 2, height, box(28, height)},
      {'g', 24, 1, height - 10, box(20, height)},
      {'x', 22, 1, height / 2, box(18, height / 2)},
  };
  return sf_test::tr_font_bytes(font);
}

class TranslationInstall : public ::testing::Test {
 protected:
  // Googletest calls this before every test body, so each test starts from these two configuration
  // files and an empty FONTS folder.
  void SetUp() override {
    make_dirs(scratch_ / "c/FONTS");
    make_dirs(scratch_ / "c/WINDOWS");
    // There is no softfonts= line and no SoftFont entry here, so the ones the tests expect are
    // added by the run. Several tests compare the whole file, so a change to this text has to be
    // repeated in their expected copies.
    write_file(scratch_ / "c/WINDOWS/WIN.INI",
               dos_text("[windows]\ndevice=HP LaserJet Series II,HPPCL,LPT1:\n\n[fonts]\n"
                        "Roman (All res)=ROMAN.FON\n\n[HPPCL,LPT1]\nprtcaps=-13440\n"));
    // Landscape copies are off and screen fonts on by default. Tests that need the opposite pass
    // /l+ or /s- to run() and leave this file alone.
    write_file(scratch_ / "c/ZUL.PRO",
               dos_text("Action: Install\nFont Directory: C:\\FONTS\nWindows Directory: C:\\WINDOWS\n"
                        "Kern Tables: AUTO\nLandscape: OFF\nScreen Fonts: ON\nMin point size: 6\n"
                        "Max point size: 36\nHorizontal Resolution: 96\nVertical Resolution: 96\n"
                        "Printer: HP+\nWindows Version: 2\nPrinter Index: 0\n"));
  }

  RunResult run(const std::vector<std::string>& args) {
    return testing_support::run_on_drive_c(testing_support::product_program("zul"), scratch_ / "c",
                                           args, scratch_ / "bin" + ":" + PRODUCT_DIR);
  }
  // Takes a path below the drive's root with forward slashes, so at("FONTS/HEB12.FON") is the
  // host's view of what the program prints as C:\FONTS\HEB12.FON.
  std::string at(const std::string& relative) { return scratch_ / "c/" + relative; }
  // A stand-in program in the folder searched before the product folder.
  void stand_in(const std::string& name, const std::string& script) {
    make_dirs(scratch_ / "bin");
    testing_support::write_script(scratch_ / "bin/" + name, script);
  }
  // Returns what follows the first rule of 77 equals signs in ZUL.LOG, so the tests compare the
  // rows and totals but not the heading above them. Without a rule the result is empty, which
  // makes a comparison with expected rows fail instead of reading from a bad position.
  std::string log_rows() {
    const std::string text = read_file(at("ZUL.LOG"));
    const std::string rule = std::string(77, '=') + "\r\n";
    const size_t start = text.find(rule);
    return start == std::string::npos ? "" : text.substr(start + rule.size());
  }

  // Googletest builds a new fixture object for each test, so no file of one test is seen by
  // another.
  ScratchDir scratch_;
};

// The only argument is /l+, so the font has to be found through the Font Directory of ZUL.PRO.
// With no .FOS companion beside it, the screen font has to be scaled from the converted printer
// font.
TEST_F(TranslationInstall, ConvertedFontWithLandscapeCopyAndScaledScreenFont) {
  const std::string font = translation_font(36);
  write_file(at("FONTS/HEB12.FON"), font);
  RunResult r = run({"/l+"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "\nConverting HEB12.FON to HP format\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "...Making landscape font:  C:\\FONTS\\HW120RPL.HS!\n"));
  EXPECT_TRUE(contains(r.out, "\nScaling C:\\FONTS\\HW120RPP.HS! to screen resolution.\n"));
  EXPECT_TRUE(contains(r.out, "\n\n\tInstallation of 1 font completed.\n\n"));

  EXPECT_EQ(read_file(at("FONTS/HEB12.FON")), font) << "the user's font stays";
  // The portrait and the landscape font each need their own metrics file; the single screen font
  // serves both.
  for (const char* f : {"FONTS/HW120RPP.HS!", "FONTS/HW120RPL.HS!", "FONTS/HW120RPP.PFM",
                        "FONTS/HW120RPL.PFM", "WINDOWS/HW120RPS.FON"})
    EXPECT_TRUE(file_present(at(f))) << f;
  // These are working files and must be gone after a successful run. The .AN# name is the one
  // under which drumel's output is awaited before the font gets its .HS! name.
  for (const char* f : {"FONTS/HW120RPP.AN#", "HW120RPP.FNT", "TEMP$$$$.ANP"})
    EXPECT_FALSE(file_present(at(f))) << f;
  // The converted font is an HP soft font with the characters of the original.
  const sf_test::ReadFont converted = sf_test::read_hp_font(at("FONTS/HW120RPP.HS!"));
  // Asserted rather than expected, because the characters mean nothing if the file could not be
  // read as a font.
  ASSERT_TRUE(converted.ok);
  EXPECT_EQ(converted.glyphs.count('H'), 1u);

  // The landscape copy gets no row and is not counted: one font is reported here, although win.ini
  // below lists two soft fonts.
  EXPECT_EQ(log_rows(),
            dos_text("HEB12.FON     Hebrew        12R  off   HW120RPP.HS!  HW120RPS.fon  HW120RPP.HS!\n"
                     "\n           Total number of fonts Installed (1)\n"));
  // softfonts=2 counts the portrait and the landscape file, each with its own SoftFont line, while
  // [fonts] gains just one screen font entry.
  EXPECT_EQ(read_file(at("WINDOWS/WIN.INI")),
            dos_text("[windows]\ndevice=HP LaserJet Series II,HPPCL,LPT1:\n\n[fonts]\n"
                     "Roman (All res)=ROMAN.FON\n\nTamrix HW120RPP=HW120RPS\n[HPPCL,LPT1]\n"
                     "softfonts=2\nprtcaps=-13440\n"
                     "SoftFont1=C:\\FONTS\\HW120RPP.PFM,C:\\FONTS\\HW120RPP.HS!\n"
                     "SoftFont2=C:\\FONTS\\HW120RPL.PFM,C:\\FONTS\\HW120RPL.HS!\n"));
}

// A file with the font's base name and the extension .FOS is its screen companion. It is converted
// as well, kept as .HSS, and used in place of scaling.
TEST_F(TranslationInstall, ScreenCompanionIsConvertedAndUsedForTheScreenFont) {
  write_file(at("FONTS/HEB12.FON"), translation_font(36));
  const std::string companion = translation_font(12);
  write_file(at("FONTS/HEB12.FOS"), companion);
  RunResult r = run({"HEB12.FON"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "Creating Windows screen font using C:\\FONTS\\HW120RPP.HSS.\n"))
      << r.out;
  EXPECT_EQ(read_file(at("FONTS/HEB12.FOS")), companion) << "the user's companion stays";
  EXPECT_TRUE(file_present(at("FONTS/HW120RPP.HSS")));
  EXPECT_FALSE(file_present(at("FONTS/HW120RPP.AN%")));
  EXPECT_TRUE(file_present(at("WINDOWS/HW120RPS.FON")));
  // The fifth column names the source of the screen font: HW120RPP.HSS here, but HW120RPP.HS! in
  // the tests where it is scaled.
  EXPECT_EQ(log_rows(),
            dos_text("HEB12.FON     Hebrew        12R  off   HW120RPP.HSS  HW120RPS.fon  HW120RPP.HS!\n"
                     "\n           Total number of fonts Installed (1)\n"));
}

TEST_F(TranslationInstall, CompanionGoneDuringTheConversionLeavesThatFontOut) {
  // The companion vanishes while drumel converts the font: that font is not installed,
  // with a message naming the companion, and leaves no half-made copy; the later
  // translation-format font is converted and installed as usual.
  write_file(at("FONTS/HEB12.FON"), translation_font(36));
  write_file(at("FONTS/HEB12.FOS"), translation_font(12));
  write_file(at("FONTS/HEB14.FON"), translation_font(42));
  // The script removes the companion and then hands the same arguments to the real drumel. It
  // needs the full product path, as the bare name would find this script again. It also runs for
  // HEB14.FON, when the companion is already gone, and rm -f accepts that quietly.
  stand_in("drumel", "/bin/rm -f \"" + at("FONTS/HEB12.FOS") + "\"\nexec " + std::string(PRODUCT_DIR) +
                         "/drumel \"$@\"\n");
  // Even with screen fonts switched off by /s-, a companion lost on the way keeps its font from
  // being installed.
  RunResult r = run({"HEB12.FON", "HEB14.FON", "/s-"});
  // One font left out is enough for status 1, even though the other one is installed.
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "\nConverting HEB12.FON to HP format\n"
                              "Shouldn't happen: Can't find screen font.\n"
                              "***\a The screen companion C:\\FONTS\\HEB12.FOS of HEB12.FON is "
                              "missing.  Not installing it.\n"
                              "\nConverting HEB14.FON to HP format\n"))
      << r.out;
  EXPECT_FALSE(contains(r.out, "Illegal")) << r.out;
  const std::string end = "\n\n\tInstallation of 1 font completed.\n\n"
                          "\t1 font not installed: ZUL.LOG names it.\n\n";
  // Guards the subtraction below: with output shorter than the expected ending, the unsigned
  // difference would wrap around to a huge offset.
  ASSERT_GE(r.out.size(), end.size());
  EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end) << r.out;
  // The list mixes the lost font's working and finished files with the .AN# of HEB14.FON, which
  // must be gone because that conversion succeeded.
  for (const char* f : {"FONTS/HW120RPP.AN#", "FONTS/HW120RPP.AN%", "FONTS/HW120RPP.HS!",
                        "FONTS/HW120RPP.HSS", "FONTS/HW120RPP.PFM", "FONTS/HW140RPP.AN#"})
    EXPECT_FALSE(file_present(at(f))) << f;
  for (const char* f : {"FONTS/HEB12.FON", "FONTS/HEB14.FON", "FONTS/HW140RPP.PFM"})
    EXPECT_TRUE(file_present(at(f))) << f;
  const sf_test::ReadFont converted = sf_test::read_hp_font(at("FONTS/HW140RPP.HS!"));
  ASSERT_TRUE(converted.ok);
  EXPECT_EQ(converted.glyphs.count('H'), 1u);
  EXPECT_EQ(log_rows(),
            dos_text("HEB12.FON     not installed\n"
                     "HEB14.FON     Hebrew        14R  off      none          none       HW140RPP.HS!\n"
                     "\n           Total number of fonts Installed (1)\n"
                     "           Total number of fonts Not Installed (1)\n"));
  // Only the 14 point font is registered, and because of /s- the [fonts] section gains no entry.
  EXPECT_EQ(read_file(at("WINDOWS/WIN.INI")),
            dos_text("[windows]\ndevice=HP LaserJet Series II,HPPCL,LPT1:\n\n[fonts]\n"
                     "Roman (All res)=ROMAN.FON\n\n[HPPCL,LPT1]\nsoftfonts=1\nprtcaps=-13440\n"
                     "SoftFont1=C:\\FONTS\\HW140RPP.PFM,C:\\FONTS\\HW140RPP.HS!\n"));
}

TEST_F(TranslationInstall, FontsWithOneConvertedNameAreRegisteredOnce) {
  // Both fonts convert to RM100RPP.HS!: the second conversion replaces the first one's
  // file and screen font, and win.ini names them once.
  write_file(at("FONTS/ROMN10.FON"), translation_font(36));
  // The heights differ on purpose, 36 against 40, so that the rows of a converted 'A' tell which
  // font it came from.
  write_file(at("FONTS/ROMN010.FON"), translation_font(40));
  // The arguments are given in the opposite order to the one in which the fonts are handled: the
  // log lists ROMN010.FON first.
  RunResult r = run({"ROMN10.FON", "ROMN010.FON"});
  // ROMN10.FON comes second in the list: its conversion is the one that stays.
  const sf_test::ReadFont converted = sf_test::read_hp_font(at("FONTS/RM100RPP.HS!"));
  ASSERT_TRUE(converted.ok);
  ASSERT_EQ(converted.glyphs.count('A'), 1u);
  // 'A' is as tall as the height passed to translation_font(), so 36 rows mean ROMN10.FON; 40
  // would mean ROMN010.FON had stayed.
  EXPECT_EQ(converted.glyphs.at('A').rows.size(), 36u);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "\n\n\tInstallation of 2 fonts completed.\n\n")) << r.out;
  // Two fonts are reported as installed, yet softfonts=1, with one SoftFont line and one screen
  // font entry, since both share the same files.
  EXPECT_EQ(read_file(at("WINDOWS/WIN.INI")),
            dos_text("[windows]\ndevice=HP LaserJet Series II,HPPCL,LPT1:\n\n[fonts]\n"
                     "Roman (All res)=ROMAN.FON\n\nTamrix RM100RPP=RM100RPS\n[HPPCL,LPT1]\nsoftfonts=1\nprtcaps=-13440\n"
                     "SoftFont1=C:\\FONTS\\RM100RPP.PFM,C:\\FONTS\\RM100RPP.HS!\n"));
  EXPECT_EQ(log_rows(),
            dos_text("ROMN010.FON   Roman         10R  AUTO  RM100RPP.HS!  RM100RPS.fon  RM100RPP.HS!\n"
                     "ROMN10.FON    Roman         10R  AUTO  RM100RPP.HS!  RM100RPS.fon  RM100RPP.HS!\n"
                     "\n           Total number of fonts Installed (2)\n"));
}

TEST_F(TranslationInstall, FontThatDrumelCannotConvertIsNotInstalled) {
  const std::string font = translation_font(36);
  write_file(at("FONTS/HEB12.FON"), font);
  // Read before the run, so that the later comparison shows any change to the file.
  const std::string ini = read_file(at("WINDOWS/WIN.INI"));
  stand_in("drumel", "exit 1\n");
  RunResult r = run({"HEB12.FON", "/s-"});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "\nConverting HEB12.FON to HP format\n"
                              "***\a drumel made no C:\\FONTS\\HW120RPP.AN#.  Not installing it.\n"))
      << r.out;
  // Matching one unbroken string from the progress line to the closing summary shows that nothing
  // else is printed in between. The escapes are UTF-8 box-drawing characters. The std::string is
  // needed because two plain literals cannot be joined with +.
  EXPECT_TRUE(contains(r.out, " Installing font number   1 (HEB12.FON - Hebrew  12pt) " +
                                  std::string("<\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
                                              "\xE2\x94\x90\n\n\n\n\tInstallation of 0 fonts completed.\n\n"
                                              "\t1 font not installed: ZUL.LOG names it.\n\n")))
      << r.out;
  EXPECT_EQ(log_rows(), dos_text("HEB12.FON     not installed\n"
                                 "\n           Total number of fonts Installed (0)\n"
                                 "           Total number of fonts Not Installed (1)\n"));
  // Nothing was installed: win.ini stays as it was, without a backup copy.
  EXPECT_EQ(read_file(at("WINDOWS/WIN.INI")), ini);
  EXPECT_FALSE(file_present(at("WINDOWS/WIN.BAK")));
  EXPECT_EQ(read_file(at("FONTS/HEB12.FON")), font);
  EXPECT_FALSE(file_present(at("FONTS/HW120RPP.PFM")));
}

TEST_F(TranslationInstall, FailedConversionNeverInstallsAnEarlierConvertedFile) {
  // A converted font of an earlier run lies under the converted name; drumel now fails.
  // The run must not install the earlier file as if it were this font, nor delete it.
  write_file(at("FONTS/HEB12.FON"), translation_font(36));
  // A short known text, so the comparison after the run shows at once whether the file was
  // replaced or altered.
  const std::string earlier = "an earlier conversion";
  write_file(at("FONTS/HW120RPP.HS!"), earlier);
  const std::string ini = read_file(at("WINDOWS/WIN.INI"));
  stand_in("drumel", "exit 1\n");
  RunResult r = run({"HEB12.FON", "/s-"});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "\nConverting HEB12.FON to HP format\n"
                              "***\a drumel made no C:\\FONTS\\HW120RPP.AN#.  Not installing it.\n"))
      << r.out;
  EXPECT_TRUE(contains(r.out, "\n\n\tInstallation of 0 fonts completed.\n\n"
                              "\t1 font not installed: ZUL.LOG names it.\n\n")) << r.out;
  EXPECT_FALSE(contains(r.out, "Illegal")) << r.out;
  EXPECT_EQ(log_rows(), dos_text("HEB12.FON     not installed\n"
                                 "\n           Total number of fonts Installed (0)\n"
                                 "           Total number of fonts Not Installed (1)\n"));
  EXPECT_EQ(read_file(at("FONTS/HW120RPP.HS!")), earlier);
  EXPECT_FALSE(file_present(at("FONTS/HW120RPP.PFM")));
  EXPECT_EQ(read_file(at("WINDOWS/WIN.INI")), ini);
}

TEST_F(TranslationInstall, CompanionThatDrumelCannotConvertLeavesTheScreenFontToScaling) {
  // drumel fails on the companion only; an earlier converted companion lies in the way.
  // The screen font is scaled from the converted font, not made from the earlier file.
  write_file(at("FONTS/HEB12.FON"), translation_font(36));
  write_file(at("FONTS/HEB12.FOS"), translation_font(12));
  const std::string earlier = "an earlier companion";
  write_file(at("FONTS/HW120RPP.HSS"), earlier);
  // "$*" joins all arguments, so a call that mentions the .AN% working file, the companion's,
  // fails at once. The call for the font itself names no such file and goes on to the real drumel.
  stand_in("drumel", "case \"$*\" in *AN%*) exit 1;; esac\nexec " + std::string(PRODUCT_DIR) +
                         "/drumel \"$@\"\n");
  RunResult r = run({"HEB12.FON"});
  // A companion that cannot be converted does not count as a failed font, unlike one that
  // disappears: the font is still installed and the status stays 0.
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "\nScaling C:\\FONTS\\HW120RPP.HS! to screen resolution.\n")) << r.out;
  EXPECT_EQ(read_file(at("FONTS/HW120RPP.HSS")), earlier);
  EXPECT_TRUE(file_present(at("WINDOWS/HW120RPS.FON")));
  // The fifth column shows HW120RPP.HS!, so the earlier .HSS file was not the source of the screen
  // font.
  EXPECT_EQ(log_rows(),
            dos_text("HEB12.FON     Hebrew        12R  off   HW120RPP.HS!  HW120RPS.fon  HW120RPP.HS!\n"
                     "\n           Total number of fonts Installed (1)\n"));
}

}  // namespace

namespace {

TEST_F(TranslationInstall, WorkingFilesOfACutOffRunDoNotPassForDrumelsOutput) {
  // A run cut off during the conversion left both working files; drumel now fails. They
  // must not be taken for this run's conversion, neither the font nor its companion.
  write_file(at("FONTS/HEB12.FON"), translation_font(36));
  write_file(at("FONTS/HEB12.FOS"), translation_font(12));
  // The leftovers hold a font file from the test data rather than a line of text as in the tests
  // above.
  const std::string stale_font = read_file(testing_support::test_data("TR100RPN.USP"));
  write_file(at("FONTS/HW120RPP.AN#"), stale_font);
  write_file(at("FONTS/HW120RPP.AN%"), stale_font);
  const std::string ini = read_file(at("WINDOWS/WIN.INI"));
  stand_in("drumel", "exit 1\n");
  // Runs without /s-, so the companion and the screen font are wanted too; the failed font must
  // still stop everything that would follow from it.
  RunResult r = run({"HEB12.FON"});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "\nConverting HEB12.FON to HP format\n"
                              "***\a drumel made no C:\\FONTS\\HW120RPP.AN#.  Not installing it.\n"))
      << r.out;
  EXPECT_EQ(log_rows(), dos_text("HEB12.FON     not installed\n"
                                 "\n           Total number of fonts Installed (0)\n"
                                 "           Total number of fonts Not Installed (1)\n"));
  EXPECT_EQ(read_file(at("WINDOWS/WIN.INI")), ini);
  for (const char* gone : {"FONTS/HW120RPP.AN#", "FONTS/HW120RPP.HS!", "FONTS/HW120RPP.PFM",
                           "WINDOWS/HW120RPS.fon"})
    EXPECT_FALSE(file_present(at(gone))) << gone;

  // drumel now converts the font but fails on the companion: the screen font is scaled
  // from the converted font, not made from the companion's old working file.
  write_file(at("FONTS/HW120RPP.AN%"), stale_font);
  stand_in("drumel", "case \"$*\" in *AN%*) exit 1;; esac\nexec " + std::string(PRODUCT_DIR) +
                         "/drumel \"$@\"\n");
  RunResult again = run({"HEB12.FON"});
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_TRUE(contains(again.out, "\nScaling C:\\FONTS\\HW120RPP.HS! to screen resolution.\n"))
      << again.out;
  // The old working file must be neither left lying about nor renamed to .HSS as though it were a
  // fresh conversion.
  EXPECT_FALSE(file_present(at("FONTS/HW120RPP.AN%")));
  EXPECT_FALSE(file_present(at("FONTS/HW120RPP.HSS")));
  // log_rows() returns everything after the first rule, so this also requires the second run to
  // start ZUL.LOG afresh: rows kept from the first run would show up here.
  EXPECT_EQ(log_rows(),
            dos_text("HEB12.FON     Hebrew        12R  off   HW120RPP.HS!  HW120RPS.fon  HW120RPP.HS!\n"
                     "\n           Total number of fonts Installed (1)\n"));
}

}  // namespace
