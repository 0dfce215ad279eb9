// Command-line installations with the built zul in a scratch drive C: holding the test
// fonts and a copy of the example Windows folder, with the product folder on PATH (so
// the real vexilo and KORMAT run) and, where a scenario needs it, a folder before it
// with a stand-in that fails. Compares console text, exit status, the log, win.ini and
// the files left.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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

// The names stand in alphabetical order, and the expected logs and SoftFont numbers follow that
// order whatever the order of the arguments: a run given TR100RPN.USP before HV120RPN.USP still
// lists HV120RPN.USP first. SetUp copies the whole list to C:\FONTS, and a run without font names
// works from that folder, so a font added here changes the totals and line numbers those tests
// expect.
const char* const kFonts[] = {"4X6.SFP", "CO100RPN.USP", "HV120RPN.USP", "TR100BPN.USP",
                              "TR100RPN.USP"};

// The banner and the frame strings must stay above kOneTimesRomanStarts, which is built from them.
// Strings at namespace scope in one source file are constructed in the order of their definitions,
// so moving these below it would join strings that do not exist yet.
const std::string kBanner = "Tamrix Font Installation Program For Windows.  Version 3.00\n\n";
// The frame of the per-font line as the console shows code page 437.
const std::string kFrameLeft = "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80>";
// The bytes are the UTF-8 form of the box-drawing characters, three bytes each. A hex escape takes
// in every hex digit that follows it, so text starting with 0-9 or A-F must not be written
// directly after one in the same literal.
const std::string kFrameRight = "<\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x90";

// `text` with `insert` placed before the first occurrence of `anchor`.
std::string insert_before(std::string text, const std::string& anchor, const std::string& insert) {
  // Only the first occurrence counts. Section headers are passed with their CR LF so that the
  // insertion lands directly before a complete header line, which makes it the end of the section
  // above.
  const size_t at = text.find(anchor);
  if (at == std::string::npos) {
    // ADD_FAILURE marks the test as failed and carries on, so it can be used in a function that
    // returns a value, where a fatal assertion would not compile. The text goes back unchanged,
    // and the message names the missing anchor.
    ADD_FAILURE() << "no " << anchor;
    return text;
  }
  return text.insert(at, insert);
}

// Replaces the first occurrence alone. It builds expected texts and also prepares input files, and
// there the failure on a missing `from` matters most: without it a scenario would run on an
// unchanged profile or win.ini and could pass without having tried its case.
std::string replace_text(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << from;
    return text;
  }
  return text.replace(at, from.size(), to);
}

bool ends_with(const std::string& text, const std::string& tail) {
  // The size test has to come first. With a tail longer than the text the unsigned subtraction
  // would wrap round to a huge position, and compare would throw std::out_of_range. An empty tail
  // matches any text.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Builds the fixed top of the log, from the title down to the ruler of 77 equal signs. Only the
// action, the printer type and the printer's win.ini section vary between installations; AUTO and
// the two directories are the values SetUp writes to the profile. A removal has other column
// headings, so its test spells the log out instead of calling this. STAMP is what log() puts in
// place of the time.
std::string log_header(const std::string& action, const std::string& printer_type,
                       const std::string& printer) {
  return "\n        ZUL Font Installation Log          (Last usage: STAMP)\n\n"
         "ACTION:\t\t\t" + action + "\nPrinter Type:\t\t" + printer_type +
         "\nPrinter Index:\t\t" + printer +
         "\nKern Info:\t\tAUTO\nWindows Directory:\tC:\\WINDOWS\nFont Directory:\t\tC:\\FONTS\n"
         "\n\nORIGINAL       FACE NAME,        KERN    ORIGINAL     INSTALLED     INSTALLED\n"
         "  FONT         SIZE & FACE       INFO     SCREEN       SCREEN       PORTRAIT\n" +
         std::string(77, '=') + "\n";
}
// What the console shows up to the first step of a run that installs TR100RPN.USP alone.
const std::string kOneTimesRomanStarts =
    kBanner + "Initializing Font lists...\n"
              "\n\nChecking fonts, please wait . . .\n"
              ". . . Proceeding with installation of 1 font\n"
              "\n\n" + kFrameLeft +
    " Installing font number   1 (TR100RPN.USP - Times Roman  10pt) " + kFrameRight + "\n\n";
// The header for a run with the profile as SetUp leaves it and no switch for action, landscape or
// printer: "Printer: HP+" appears as HP LaserJet+, and printer index 0 as [HPPCL,LPT1].
const std::string kHpHeader = log_header("INSTALL selected fonts", "HP LaserJet+", "[HPPCL,LPT1]");

class InstallScenario : public ::testing::Test {
 protected:
  // Prepares drive C: as the folder c, and beside it the folder bin, which stays empty until a
  // test puts something in it. The profile supplies every setting a test does not override by a
  // switch. Its range of 10 to 36 points is why 4X6.SFP, logged with size 1, gets no screen font,
  // while the 10 and 12 point fonts do.
  void SetUp() override {
    make_dirs(scratch_ / "c/FONTS");
    make_dirs(scratch_ / "bin");
    // The slash operator binds tighter than plus, so the path is formed up to "c/FONTS/" first and
    // the name is appended as text. The trailing slash in the literal is therefore needed; the
    // same holds for the other paths built this way.
    for (const char* font : kFonts)
      testing_support::copy_host_file(testing_support::test_data(font),
                                      scratch_ / "c/FONTS/" + font);
    testing_support::copy_example_windows(scratch_ / "c/WINDOWS");
    // Taken before any run, so it is the state that win.ini and WIN.BAK are compared with, and one
    // scenario writes it back to start afresh.
    original_ = read_file(scratch_ / "c/WINDOWS/WIN.INI");
    write_file(scratch_ / "c/ZUL.PRO",
               dos_text("Action: Install\nFont Directory: C:\\FONTS\nWindows Directory: C:\\WINDOWS\n"
                        "Kern Tables: AUTO\nLandscape: OFF\nScreen Fonts: ON\nMin point size: 10\n"
                        "Max point size: 36\nHorizontal Resolution: 96\nVertical Resolution: 96\n"
                        "Printer: HP+\nWindows Version: 2\nPrinter Index: 0\n"));
  }

  // Starts the built zul on the scratch drive with bin ahead of the product folder in the search
  // path. While bin is empty the real helper programs are found; a file put there by stand_in()
  // takes precedence, and deleting it brings the real one back.
  RunResult run(const std::vector<std::string>& args) {
    return testing_support::run_on_drive_c(testing_support::product_program("zul"), scratch_ / "c",
                                           args, scratch_ / "bin" + ":" + PRODUCT_DIR);
  }

  // A stand-in program in the folder searched before the product folder.
  void stand_in(const std::string& name, const std::string& script) {
    testing_support::write_script(scratch_ / "bin/" + name, script);
  }

  // The log with its time stamp replaced by STAMP, CR LF checked and shown as "\n".
  std::string log() {
    // Each run that writes a log replaces the old one: after an installation and a removal the
    // whole text equals the removal's log alone. Tests can therefore compare the complete string,
    // with plain "\n" line ends.
    return testing_support::lf_text(testing_support::log_with_stamp_hidden(scratch_ / "c/ZUL.LOG"));
  }

  // Returns the file as it is on the disk, CR LF included, unlike log(). Expected text must
  // therefore go through dos_text or be written with "\r\n".
  std::string win_ini() { return read_file(scratch_ / "c/WINDOWS/WIN.INI"); }
  // The path is relative to the root of drive C: and uses forward slashes, for example
  // "FONTS/TR100RPP.PFM".
  bool present(const std::string& relative) { return file_present(scratch_ / "c/" + relative); }

  // The example win.ini after an HP PCL registration: [fonts] entries before
  // [PrinterPorts], the count right after the printer's header, the SoftFont lines at
  // the end of its section, "vector above" raised to 36.
  std::string hp_registered(const std::string& fonts, int count, const std::string& lines) {
    // Starting from original_ and not from the current file means that anything else a run changed
    // in win.ini shows up as a difference. An empty `fonts` stands for a run that made no screen
    // fonts, and then no [fonts] entry is expected.
    std::string text = original_;
    if (!fonts.empty()) text = insert_before(text, "[PrinterPorts]\r\n", dos_text(fonts));
    // The count is the number of SoftFont lines, not of fonts: one font installed with a landscape
    // copy has two lines, so the caller passes 2. The number is not derived from `lines`, and the
    // two arguments must be kept in step by hand.
    text = replace_text(text, "[HPPCL,LPT1]\r\n",
                        "[HPPCL,LPT1]\r\nsoftfonts=" + std::to_string(count) + "\r\n");
    // [PostScript,LPT2] is the header that follows the HP section in the example file, so
    // inserting before it puts the lines at the end of the HP section.
    text = insert_before(text, "[PostScript,LPT2]\r\n", dos_text(lines));
    // 36 is the profile's maximum point size. It is expected after runs with /s- as well, so it
    // does not depend on a screen font having been made.
    return replace_text(text, "vector above=24", "vector above=36");
  }

  ScratchDir scratch_;
  std::string original_;
};

// With no font named, the run takes all five fonts of the folder. /kA asks for automatic kerning,
// which is also the profile's setting, so the log header stays the usual one.
TEST_F(InstallScenario, HpPrinterWithScreenFonts) {
  RunResult r = run({"/kA"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, ". . . Proceeding with installation of 5 fonts (may take a long time)\n"));
  // The out-of-range font loses only its screen font. It is still installed for the printer, which
  // is why five fonts are completed, five SoftFont lines are expected and the status is 0, while
  // [fonts] gains just four entries.
  EXPECT_TRUE(contains(r.out,
                       "Warning: Font C:\\FONTS\\4X6.SFP is out of the specified point range.\n"
                       "         Corresponding screen font will not be made.\n"));
  EXPECT_TRUE(contains(r.out, "\n\n" + kFrameLeft +
                                  " Installing font number   3 (HV120RPN.USP - Helvetica  12pt) " +
                                  kFrameRight + "\n\n"));
  EXPECT_TRUE(ends_with(r.out, "Updating the WIN.INI file...\n"
                               "\nMaking a backup copy of C:\\WINDOWS\\win.ini ==> C:\\WINDOWS\\win.bak\n"
                               "\n\n\tInstallation of 5 fonts completed.\n\n"))
      << r.out.substr(r.out.size() > 400 ? r.out.size() - 400 : 0);

  // The columns show what each font received. 4X6.SFP has "none" for both screen columns but is
  // named as portrait font; the kerning column reads "off" for Line Printer and Courier and AUTO
  // for the other faces.
  EXPECT_EQ(log(), kHpHeader +
                       "4X6.SFP       Line Printer   1R  off      none          none       4X6.SFP     \n"
                       "CO100RPN.USP  Courier       10R  off   CO100RPN.USP  CO100RPS.fon  CO100RPN.USP\n"
                       "HV120RPN.USP  Helvetica     12R  AUTO  HV120RPN.USP  HV120RPS.fon  HV120RPN.USP\n"
                       "TR100BPN.USP  Times Roman   10B  AUTO  TR100BPN.USP  TR100BPS.fon  TR100BPN.USP\n"
                       "TR100RPN.USP  Times Roman   10R  AUTO  TR100RPN.USP  TR100RPS.fon  TR100RPN.USP\n"
                       "\n           Total number of fonts Installed (5)\n");
  // The PFM name is the font's base name with its last character replaced by P, and the screen
  // font has S there: TR100RPN gives TR100RPP.PFM and TR100RPS, and 4X6 gives 4XP.PFM. Two bases
  // that differ only in the last character therefore clash, which
  // TwoFontsOfOnePfmNameInstallOnlyTheFirst covers.
  EXPECT_EQ(win_ini(),
            hp_registered("Tamrix CO100RPN=CO100RPS\nTamrix HV120RPN=HV120RPS\n"
                          "Tamrix TR100BPN=TR100BPS\nTamrix TR100RPN=TR100RPS\n",
                          5,
                          "SoftFont1=C:\\FONTS\\4XP.PFM,C:\\FONTS\\4X6.SFP\n"
                          "SoftFont2=C:\\FONTS\\CO100RPP.PFM,C:\\FONTS\\CO100RPN.USP\n"
                          "SoftFont3=C:\\FONTS\\HV120RPP.PFM,C:\\FONTS\\HV120RPN.USP\n"
                          "SoftFont4=C:\\FONTS\\TR100BPP.PFM,C:\\FONTS\\TR100BPN.USP\n"
                          "SoftFont5=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"));
  // The backup must hold win.ini as it was before the run, so it has to be made before the first
  // change is written.
  EXPECT_EQ(read_file(scratch_ / "c/WINDOWS/WIN.BAK"), original_);
  for (const char* f : {"FONTS/4XP.PFM", "FONTS/CO100RPP.PFM", "FONTS/HV120RPP.PFM",
                        "FONTS/TR100BPP.PFM", "FONTS/TR100RPP.PFM", "WINDOWS/CO100RPS.FON",
                        "WINDOWS/HV120RPS.FON", "WINDOWS/TR100BPS.FON", "WINDOWS/TR100RPS.FON"})
    EXPECT_TRUE(present(f)) << f;
  // The intermediate files are gone; the user's fonts are untouched.
  for (const char* f : {"TEMP$$$$.ANP", "CO100RPN.FNT", "TR100RPN.FNT", "WINDOWS/4X6S.FON"})
    EXPECT_FALSE(present(f)) << f;
  for (const char* font : kFonts)
    EXPECT_EQ(read_file(scratch_ / "c/FONTS/" + font),
              read_file(testing_support::test_data(font))) << font;
}

// The whole console text is compared, so this test also fixes the order of the steps: landscape
// copy, kerning, the win.ini message, the backup, the closing total.
TEST_F(InstallScenario, OneFontWithLandscapeNoScreenFonts) {
  RunResult r = run({"TR100RPN.USP", "/l+", "/s-"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kOneTimesRomanStarts +
                       "...Making landscape font:  C:\\FONTS\\TR100RPN.USL\n"
                       "Adding KERN information for TR100RPN.USP from AUTO.KRN\n"
                       "Updating the WIN.INI file...\n"
                       "\nMaking a backup copy of C:\\WINDOWS\\win.ini ==> C:\\WINDOWS\\win.bak\n"
                       "\n\n\tInstallation of 1 font completed.\n\n");
  // The log counts fonts, not files: the landscape copy adds "Portrait and Landscape" to the
  // action but no line of its own, and the total stays 1 although win.ini gets two SoftFont lines.
  EXPECT_EQ(log(), log_header("INSTALL selected fonts Portrait and Landscape", "HP LaserJet+",
                              "[HPPCL,LPT1]") +
                       "TR100RPN.USP  Times Roman   10R  AUTO     none          none       TR100RPN.USP\n"
                       "\n           Total number of fonts Installed (1)\n");
  // The landscape pair follows the same naming rule with L in place of P for the PFM file, and the
  // copy keeps the base name under the extension USL.
  EXPECT_EQ(win_ini(), hp_registered("", 2,
                                     "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"
                                     "SoftFont2=C:\\FONTS\\TR100RPL.PFM,C:\\FONTS\\TR100RPN.USL\n"));
  EXPECT_TRUE(present("FONTS/TR100RPL.PFM"));
  EXPECT_TRUE(present("FONTS/TR100RPN.USL"));
  EXPECT_FALSE(present("WINDOWS/TR100RPS.FON"));
}

// Four fonts is the smallest number here that brings the note about a long time. A run of three
// prints the line without it, as PostScriptNewFontsLeaveOutTheFontsAlreadyInstalled checks.
TEST_F(InstallScenario, FourFontsMayTakeALongTime) {
  RunResult r = run({"TR100RPN.USP", "TR100BPN.USP", "CO100RPN.USP", "HV120RPN.USP", "/s-"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.out, "\n. . . Proceeding with installation of 4 fonts (may take a long time)\n"));
  EXPECT_TRUE(ends_with(r.out, "\n\n\tInstallation of 4 fonts completed.\n\n"));
  EXPECT_TRUE(ends_with(log(), "\n           Total number of fonts Installed (4)\n"));
}

// /pp selects the PostScript printer against the profile's HP+. /l+ is given as well to show that
// it changes the action line of the log and nothing in the registration: two fonts give
// softfonts=2, not 4.
TEST_F(InstallScenario, PostScriptPrinterGetsFontPrograms) {
  RunResult r = run({"TR100RPN.USP", "HV120RPN.USP", "/pp", "/s-", "/l+"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.out, "Converting C:\\FONTS\\HV120RPN.USP to PostScript format ...\n"));
  EXPECT_TRUE(contains(r.out, "Converting C:\\FONTS\\TR100RPN.USP to PostScript format ...\n"));
  for (const char* program : {"FONTS/TR100RPN.PSB", "FONTS/HV120RPN.PSB"}) {
    const std::string text = read_file(scratch_ / "c/" + program);
    // Looks for the operator that registers a font in PostScript, so an empty or half-written
    // output file does not pass. The rest of the program text is not compared.
    EXPECT_TRUE(contains(text, " definefont")) << program;
  }
  EXPECT_EQ(log(), log_header("INSTALL selected fonts Portrait and Landscape", "PostScript",
                              "[PostScript,LPT2]") +
                       "HV120RPN.USP  Helvetica     12R  AUTO     none          none       HV120RPN.PSB\n"
                       "TR100RPN.USP  Times Roman   10R  AUTO     none          none       TR100RPN.PSB\n"
                       "\n           Total number of fonts Installed (2)\n");
  // The PostScript section names the font programs; no landscape line names a file
  // that KORMAT never makes.
  std::string expected = replace_text(original_, "[PostScript,LPT2]\r\n",
                                      "[PostScript,LPT2]\r\nsoftfonts=2\r\n");
  // [PageMaker] comes after the PostScript section in the example file, so it serves as the end of
  // that section in the way [PostScript,LPT2] does for the HP section. hp_registered cannot be
  // used here because its anchors are those of the HP printer.
  expected = insert_before(expected, "[PageMaker]\r\n",
                           dos_text("SoftFont1=C:\\FONTS\\HV120RPP.PFM,C:\\FONTS\\HV120RPN.PSB\n"
                                    "SoftFont2=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.PSB\n"));
  expected = replace_text(expected, "vector above=24", "vector above=36");
  EXPECT_EQ(win_ini(), expected);
}

TEST_F(InstallScenario, PostScriptNameOfTheMetricsIsTheNameTheFontProgramDefines) {
  // A face name holding PostScript delimiters: the driver must ask for the very name that
  // the font program defines, and that name must be one PostScript token.
  std::string typefaces = read_file(std::string(PRODUCT_DIR) + "/ZUL.DAT");
  typefaces = replace_text(typefaces, "\"Times Roman\"", "\"Times (CM) Roman\"");
  // The altered table goes to bin, ahead of the product folder in the search path, so the run
  // picks it up and the product's own ZUL.DAT is left alone.
  write_file(scratch_ / "bin/ZUL.DAT", typefaces);
  RunResult r = run({"TR100RPN.USP", "/pp", "/s-"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(contains(r.out, "is not a PostScript name")) << r.out;
  const std::string pfm = read_file(scratch_ / "c/FONTS/TR100RPP.PFM");
  // The length is given because the literal holds a zero byte: 17 characters of name and the
  // terminator make 18. Matching the terminator proves that the name ends there. Blanks in the
  // face name become hyphens, the parentheses are dropped and the point size is appended, so
  // "Times (CM) Roman" at 10 points gives Times-CM-Roman-10.
  EXPECT_TRUE(contains(pfm, std::string("Times-CM-Roman-10\0", 18)));
  EXPECT_FALSE(contains(pfm, "Times-(CM)"));
  // The name in the font program has to equal the one in the PFM file character for character,
  // since PostScript finds a font by its exact name.
  EXPECT_TRUE(contains(read_file(scratch_ / "c/FONTS/TR100RPN.PSB"),
                       "/Times-CM-Roman-10 newfont definefont pop\r\n"));
}

TEST_F(InstallScenario, ReinstallLeavesOneLinePerFont) {
  // The first run must succeed, or the comparison after the second would say nothing, hence
  // ASSERT.
  ASSERT_EQ(run({"TR100RPN.USP", "CO100RPN.USP", "/l+"}).status, 0);
  const std::string installed = win_ini();
  // All portrait lines come first and the landscape ones after them, so the numbers go 1 and 2 for
  // portrait, 3 and 4 for landscape, instead of alternating by font.
  EXPECT_EQ(installed,
            hp_registered("Tamrix CO100RPN=CO100RPS\nTamrix TR100RPN=TR100RPS\n", 4,
                          "SoftFont1=C:\\FONTS\\CO100RPP.PFM,C:\\FONTS\\CO100RPN.USP\n"
                          "SoftFont2=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"
                          "SoftFont3=C:\\FONTS\\CO100RPL.PFM,C:\\FONTS\\CO100RPN.USL\n"
                          "SoftFont4=C:\\FONTS\\TR100RPL.PFM,C:\\FONTS\\TR100RPN.USL\n"));
  RunResult again = run({"TR100RPN.USP", "CO100RPN.USP", "/l+", "/aR"});
  EXPECT_EQ(again.status, 0);
  EXPECT_TRUE(ends_with(again.out, "\n\n\tInstallation of 2 fonts completed.\n\n"));
  // The reinstallation must find its own lines and not append new ones. Equality with the whole
  // earlier file also proves that the count stays at 4 and the numbering is unchanged.
  EXPECT_EQ(win_ini(), installed);
  // The backup is replaced by each run that updates win.ini. After the second run it holds the
  // result of the first, and the text from before any installation is no longer there.
  EXPECT_EQ(read_file(scratch_ / "c/WINDOWS/WIN.BAK"), installed);
  const std::string text = log();
  EXPECT_TRUE(contains(text, "ACTION:\t\t\tREINSTALL selected fonts Portrait and Landscape\n"));
  EXPECT_TRUE(ends_with(text, "\n           Total number of fonts ReInstalled (2)\n"));
}

// A name that matches no font is reported and the run ends with status 1. The log is still
// written, with its header and the message in place of the table, while win.ini is not touched and
// so gets no backup.
TEST_F(InstallScenario, NoFontSelected) {
  RunResult r = run({"NONE.USP"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kBanner +
                       "Initializing Font lists...\n"
                       "***\a Can't find font NONE.USP\n"
                       "No fonts selected!\n");
  EXPECT_EQ(log(), kHpHeader + "No fonts selected!\n");
  EXPECT_EQ(win_ini(), original_);
  EXPECT_FALSE(present("WINDOWS/WIN.BAK"));
}

TEST_F(InstallScenario, LandscapeCopyThatIsNoSoftFontStopsTheRun) {
  // A landscape copy that is no soft font: the run stops before win.ini is touched and
  // says so by its status.
  stand_in("vexilo", "printf 'no soft font' > \"" + scratch_ / "c/FONTS/TR100RPN.USL" + "\"\n");
  RunResult r = run({"TR100RPN.USP", "/l+", "/s-"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(ends_with(r.out, "***\a Illegal HP Soft Font. Exiting program.\n")) << r.out;
  EXPECT_EQ(read_file(scratch_ / "c/FONTS/TR100RPN.USL"), "no soft font");
  // The log breaks off after the font's own line, without the totals, because this error ends the
  // whole run. A landscape copy that is missing altogether costs only that one font, as the next
  // test shows.
  EXPECT_EQ(log(), log_header("INSTALL selected fonts Portrait and Landscape", "HP LaserJet+",
                              "[HPPCL,LPT1]") + "TR100RPN.USP  not installed\n");
  EXPECT_EQ(win_ini(), original_);
  EXPECT_FALSE(present("WINDOWS/WIN.BAK"));
}

TEST_F(InstallScenario, FontWithoutLandscapeCopyIsNotRegistered) {
  stand_in("vexilo", "case \"$1\" in *HV120*) exit 1;; esac\nexec " +
                         std::string(PRODUCT_DIR) + "/vexilo \"$@\"\n");
  RunResult r = run({"TR100RPN.USP", "HV120RPN.USP", "/l+", "/s-"});
  // One font left out is enough for status 1, although the other is installed completely and
  // registered.
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.out, "...Making landscape font:  C:\\FONTS\\HV120RPN.USL\n"
                              "***\a Can't open landscape font: C:\\FONTS\\HV120RPN.USL\n"
                              "Not installing it.\n"));
  EXPECT_TRUE(ends_with(r.out, "\n\n\tInstallation of 1 font completed.\n\n"
                               "\t1 font not installed: ZUL.LOG names it.\n\n"));
  EXPECT_EQ(log(), log_header("INSTALL selected fonts Portrait and Landscape", "HP LaserJet+",
                              "[HPPCL,LPT1]") +
                       "HV120RPN.USP  not installed\n"
                       "TR100RPN.USP  Times Roman   10R  AUTO     none          none       TR100RPN.USP\n"
                       "\n           Total number of fonts Installed (1)\n"
                       "           Total number of fonts Not Installed (1)\n");
  // The numbering has no gap for the font that failed: the remaining one gets SoftFont1 and
  // SoftFont2. The failed font has no portrait line either, because the portrait half alone is not
  // what was asked for.
  EXPECT_EQ(win_ini(), hp_registered("", 2,
                                     "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"
                                     "SoftFont2=C:\\FONTS\\TR100RPL.PFM,C:\\FONTS\\TR100RPN.USL\n"));
  EXPECT_FALSE(present("FONTS/HV120RPP.PFM"));
}

TEST_F(InstallScenario, FontWithoutFontProgramIsNotRegistered) {
  stand_in("kormat", "case \"$*\" in *HV120*) exit 0;; esac\nexec " +
                         std::string(PRODUCT_DIR) + "/kormat \"$@\"\n");
  RunResult r = run({"TR100RPN.USP", "HV120RPN.USP", "/pp", "/s-"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.out, "Converting C:\\FONTS\\HV120RPN.USP to PostScript format ...\n"
                              "***\a KORMAT made no C:\\FONTS\\HV120RPN.PSB.  Not installing it.\n"));
  // This failure comes when the table line is already under way, so the columns are filled and the
  // last one reads "none". In the landscape case the line consists of the name and "not
  // installed". The totals treat both the same.
  EXPECT_EQ(log(), log_header("INSTALL selected fonts", "PostScript", "[PostScript,LPT2]") +
                       "HV120RPN.USP  Helvetica     12R  AUTO     none          none       none        \n"
                       "TR100RPN.USP  Times Roman   10R  AUTO     none          none       TR100RPN.PSB\n"
                       "\n           Total number of fonts Installed (1)\n"
                       "           Total number of fonts Not Installed (1)\n");
  EXPECT_TRUE(ends_with(r.out, "\n\n\tInstallation of 1 font completed.\n\n"
                               "\t1 font not installed: ZUL.LOG names it.\n\n"));
  const std::string text = win_ini();
  EXPECT_TRUE(contains(text, "[PostScript,LPT2]\r\nsoftfonts=1\r\n"));
  // The line is matched together with the [PageMaker] header behind it, which shows that no
  // further SoftFont line follows it in the section.
  EXPECT_TRUE(contains(text, "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.PSB\r\n[PageMaker]"));
  EXPECT_FALSE(contains(text, "HV120"));
}

}  // namespace

namespace {

TEST_F(InstallScenario, RemovalTakesBackWhatTheInstallationAdded) {
  ASSERT_EQ(run({"TR100RPN.USP", "CO100RPN.USP", "/l+"}).status, 0);
  // /aX selects removal. /l+ goes with it so that the landscape line and its PFM file are taken
  // away along with the portrait ones.
  RunResult r = run({"TR100RPN.USP", "/aX", "/l+"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.out, "  Removing TR100RPN.USP\n")) << r.out;
  EXPECT_EQ(log(), "\n        ZUL Font Installation Log          (Last usage: STAMP)\n\n"
                   "ACTION:\t\t\tREMOVE selected fonts Portrait and Landscape\n"
                   "Printer Type:\t\tHP LaserJet+\nPrinter Index:\t\t[HPPCL,LPT1]\n"
                   "Kern Info:\t\tAUTO\nWindows Directory:\tC:\\WINDOWS\nFont Directory:\t\tC:\\FONTS\n"
                   "\n\nFONT(S) REMOVED     \n====================\nTR100RPN.USP\n");
  const std::string text = win_ini();
  // The search covers the whole file, so it catches a remnant in [fonts] as well as in the
  // printer's section.
  EXPECT_FALSE(contains(text, "TR100")) << text;
  EXPECT_TRUE(contains(text, "Tamrix CO100RPN=CO100RPS\r\n"));
  EXPECT_TRUE(contains(text, "SoftFont1=C:\\FONTS\\CO100RPP.PFM,C:\\FONTS\\CO100RPN.USP\r\n"));
  // Matched from the equal sign on: the test requires the landscape line to survive and leaves its
  // number open.
  EXPECT_TRUE(contains(text, "=C:\\FONTS\\CO100RPL.PFM,C:\\FONTS\\CO100RPN.USL\r\n"));
  for (const char* gone : {"FONTS/TR100RPP.PFM", "FONTS/TR100RPL.PFM", "WINDOWS/TR100RPS.FON"})
    EXPECT_FALSE(present(gone)) << gone;
  for (const char* kept : {"FONTS/CO100RPP.PFM", "FONTS/CO100RPL.PFM", "WINDOWS/CO100RPS.FON"})
    EXPECT_TRUE(present(kept)) << kept;
  EXPECT_EQ(read_file(scratch_ / "c/FONTS/TR100RPN.USP"),
            read_file(testing_support::test_data("TR100RPN.USP")))
      << "the user's font stays";

  // Installed again, the font gets its lines back, one each.
  ASSERT_EQ(run({"TR100RPN.USP", "/l+"}).status, 0);
  const std::string again = win_ini();
  for (const char* line : {"C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\r\n",
                           "C:\\FONTS\\TR100RPL.PFM,C:\\FONTS\\TR100RPN.USL\r\n",
                           "Tamrix TR100RPN=TR100RPS\r\n"}) {
    const size_t first = again.find(line);
    EXPECT_NE(first, std::string::npos) << line;
    // The second search starts one character after the first hit, so any result means a duplicate
    // line. If the first search found nothing, npos + 1 wraps to 0 and the line is simply not
    // found again, so only the first check fails.
    EXPECT_EQ(again.find(line, first + 1), std::string::npos) << line;
  }
}

}  // namespace

namespace {

TEST_F(InstallScenario, FileInTheWayOfTheFntFileIsKept) {
  // The intermediate FNT file is made in the root of drive C: under the font's base name, so this
  // file sits exactly where the run wants to write.
  write_file(scratch_ / "c/TR100RPN.FNT", "the user's own file");
  RunResult r = run({"TR100RPN.USP", "CO100RPN.USP"});
  // Installed without the screen font asked for: not all was done.
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.out, "***\a TR100RPN.FNT is in the way.  Screen font not made.\n")) << r.out;
  EXPECT_EQ(read_file(scratch_ / "c/TR100RPN.FNT"), "the user's own file");
  EXPECT_FALSE(present("WINDOWS/TR100RPS.FON"));
  EXPECT_TRUE(present("WINDOWS/CO100RPS.FON"));
  // A font that lost only its screen font is counted twice, under Installed and under Installed in
  // part. That gives 2 and 1 for two fonts, and the line says what was left out.
  EXPECT_EQ(log(), kHpHeader +
                       "CO100RPN.USP  Courier       10R  off   CO100RPN.USP  CO100RPS.fon  CO100RPN.USP\n"
                       "TR100RPN.USP  Times Roman   10R  AUTO     none          none       TR100RPN.USP"
                       "  left out: screen font\n"
                       "\n           Total number of fonts Installed (2)\n"
                       "           Total number of fonts Installed in part (1)\n");
  // Both fonts are registered for the printer, so the count is 2, but only the one with a screen
  // font gets a [fonts] entry. An entry for the other would name a FON file that does not exist.
  EXPECT_EQ(win_ini(),
            hp_registered("Tamrix CO100RPN=CO100RPS\n", 2,
                          "SoftFont1=C:\\FONTS\\CO100RPP.PFM,C:\\FONTS\\CO100RPN.USP\n"
                          "SoftFont2=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"));
}

}  // namespace

namespace {

// With minimum and maximum both 12, the 12 point font passes only if each comparison admits
// equality; the 10 point font falls outside. A font left out by the range is no failure, so the
// status stays 0, unlike a screen font that was wanted and could not be made.
TEST_F(InstallScenario, PointSizeRangeIncludesBothEnds) {
  RunResult r = run({"TR100RPN.USP", "HV120RPN.USP", "/zm12", "/zx12"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.out, "Warning: Font C:\\FONTS\\TR100RPN.USP is out of the specified point range.\n"));
  EXPECT_FALSE(contains(r.out, "Warning: Font C:\\FONTS\\HV120RPN.USP"));
  EXPECT_TRUE(present("WINDOWS/HV120RPS.FON"));
  EXPECT_FALSE(present("WINDOWS/TR100RPS.FON"));
  EXPECT_TRUE(contains(win_ini(), "[fonts]") && contains(win_ini(), "Tamrix HV120RPN=HV120RPS\r\n"));
  EXPECT_FALSE(contains(win_ini(), "Tamrix TR100RPN"));
  // "vector above" follows the largest screen-font size of the run.
  EXPECT_TRUE(contains(win_ini(), "[PageMaker]\r\nvector above=24\r\n"));
}

}  // namespace

namespace {

// A screen-font run into a win.ini without a [fonts] section stops before registering:
// status 1, win.ini as it was, and the run's intermediate screen source gone.
TEST_F(InstallScenario, ScreenFontsWithoutFontsSectionStopTheRun) {
  // Renaming the header keeps the rest of the file as it was, so the missing section is the only
  // difference from a run that works.
  const std::string without = replace_text(original_, "[fonts]\r\n", "[fontz]\r\n");
  write_file(scratch_ / "c/WINDOWS/WIN.INI", without);
  RunResult r = run({"TR100RPN.USP"});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(ends_with(r.out, "Updating the WIN.INI file...\n"
                               "***\a No [fonts] header in the win.ini file. Exiting.\n"))
      << r.out;
  EXPECT_EQ(win_ini(), without);
  EXPECT_FALSE(present("WINDOWS/win.bak"));
  EXPECT_FALSE(present("temp$$$$.anp"));
}

TEST_F(InstallScenario, WithoutWinIniNothingIsRegisteredOrRemoved) {
  // The path is turned into a C string because std::remove is the function from cstdio, which
  // deletes a file by name.
  std::remove((scratch_ / "c/WINDOWS/WIN.INI").c_str());
  RunResult removal = run({"TR100RPN.USP", "/aX"});
  EXPECT_EQ(removal.status, 1);
  EXPECT_TRUE(ends_with(removal.out, "***\a Can't find C:\\WINDOWS\\win.ini.  No fonts removed.\n"))
      << removal.out;

  // Fonts could be made but never registered: the run stops before it makes any, and
  // before the log (the removal's stays).
  const std::string removal_log = read_file(scratch_ / "c/zul.log");
  RunResult install = run({"TR100RPN.USP", "/s-"});
  EXPECT_EQ(install.status, 1);
  EXPECT_TRUE(ends_with(install.out, "***\a Can't find C:\\WINDOWS\\win.ini.  No fonts installed.\n"))
      << install.out;
  EXPECT_FALSE(present("FONTS/TR100RPP.PFM"));
  // The run must not create a new win.ini in place of the missing one.
  EXPECT_FALSE(present("WINDOWS/WIN.INI"));
  EXPECT_EQ(read_file(scratch_ / "c/zul.log"), removal_log);
}

}  // namespace

namespace {

TEST_F(InstallScenario, PrinterIndexBeyondTheListRunsWithTheFirstPrinter) {
  const std::string profile = read_file(scratch_ / "c/ZUL.PRO");
  // SetUp writes the profile with CR LF, so the line is matched and replaced with its full line
  // end. That also keeps the 0 from matching the start of a longer number.
  write_file(scratch_ / "c/ZUL.PRO",
             replace_text(profile, "Printer Index: 0\r\n", "Printer Index: 5\r\n"));
  RunResult r = run({"TR100RPN.USP", "/s-"});
  EXPECT_EQ(r.status, 0);
  // The run carries on with status 0 and the same printer section as index 0, so an index that no
  // longer fits the printers in win.ini does not stop an installation.
  EXPECT_TRUE(contains(log(), "\nPrinter Index:\t\t[HPPCL,LPT1]\n"));
  EXPECT_TRUE(contains(win_ini(), "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\r\n"
                                  "[PostScript,LPT2]"));
}

}  // namespace

namespace {

// FreeType reads each FON file the run made and finds the face, size and every glyph of
// the screen-resolution soft font it was made from (kept by /xs as the screen companion).
TEST_F(InstallScenario, FreeTypeReadsTheScreenFontsOfTheRun) {
  // /xs keeps the scaled soft fonts, which would otherwise not remain, as USS files beside the
  // originals. The checker needs them for comparison, and the second run below starts from them.
  RunResult r = run({"TR100RPN.USP", "HV120RPN.USP", "/xs"});
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.out, "....saving intermediate file C:\\FONTS\\TR100RPN.USS\n"));
  const struct {
    const char *fon, *companion, *face, *points;
  } fonts[] = {{"TR100RPS.FON", "TR100RPN.USS", "Times Roman", "10"},
               {"HV120RPS.FON", "HV120RPN.USS", "Helvetica", "12"}};
  // The script is taken from the source tree, not from the product folder, since it belongs to the
  // tests.
  const std::string checker = std::string(SOURCE_DIR) + "/tests/screenfont/check_fon.py";
  // Keeps the bytes of both FON files from the first run, to be compared after the second has
  // written them again.
  std::string made[2];
  for (int i = 0; i < 2; ++i) {
    const auto& f = fonts[i];
    made[i] = read_file(scratch_ / "c/WINDOWS/" + f.fon);
    RunResult check = testing_support::run_program(
        "/usr/bin/python3",
        {checker, scratch_ / "c/WINDOWS/" + f.fon, scratch_ / "c/FONTS/" + f.companion, f.face,
         f.points, "96"});
    EXPECT_EQ(check.status, 0) << f.fon << "\n" << check.out << check.err;
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with "ok ".
    EXPECT_TRUE(check.out.rfind("ok ", 0) == 0) << check.out;
  }

  // Installed again, the saved companions are used as they are: the same screen fonts.
  RunResult again = run({"TR100RPN.USP", "HV120RPN.USP", "/aR"});
  ASSERT_EQ(again.status, 0);
  EXPECT_TRUE(contains(again.out, "Creating Windows screen font using C:\\FONTS\\TR100RPN.USS.\n"));
  // No scaling message may appear, which shows that the saved companion was used and not made
  // anew. The original-screen column of the log then names the USS file where it would otherwise
  // name the USP file.
  EXPECT_FALSE(contains(again.out, "Scaling"));
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(read_file(scratch_ / "c/WINDOWS/" + fonts[i].fon), made[i]) << fonts[i].fon;
  EXPECT_TRUE(contains(log(), "TR100RPN.USP  Times Roman   10R  AUTO  TR100RPN.USS  TR100RPS.fon  TR100RPN.USP\n"));
}

}  // namespace

namespace {

TEST_F(InstallScenario, FntFileThatCannotBeCreatedSkipsTheFont) {
  // A folder cannot be opened for writing as a file. The outcome differs from
  // FileInTheWayOfTheFntFileIsKept: there an ordinary file costs the font its screen font only,
  // here the font is not installed at all.
  make_dirs(scratch_ / "c/TR100RPN.FNT");  // a folder where the FNT file would go
  RunResult r = run({"TR100RPN.USP", "CO100RPN.USP"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.out, "***\a Can't open TR100RPN.FNT.\n")) << r.out;
  EXPECT_TRUE(ends_with(r.out, "\n\n\tInstallation of 1 font completed.\n\n"
                               "\t1 font not installed: ZUL.LOG names it.\n\n"));
  EXPECT_FALSE(present("WINDOWS/TR100RPS.FON"));
  EXPECT_TRUE(present("WINDOWS/CO100RPS.FON"));
  EXPECT_FALSE(present("TEMP$$$$.ANP"));
  // The line for TR100RPN.USP breaks off after the original-screen column with "not installed",
  // because the failure comes while the screen font is being made. The font is missing from
  // win.ini as well, which leaves one SoftFont line.
  EXPECT_EQ(log(), kHpHeader +
                       "CO100RPN.USP  Courier       10R  off   CO100RPN.USP  CO100RPS.fon  CO100RPN.USP\n"
                       "TR100RPN.USP  Times Roman   10R  AUTO  TR100RPN.USP  not installed\n"
                       "\n           Total number of fonts Installed (1)\n"
                       "           Total number of fonts Not Installed (1)\n");
  EXPECT_EQ(win_ini(),
            hp_registered("Tamrix CO100RPN=CO100RPS\n", 1,
                          "SoftFont1=C:\\FONTS\\CO100RPP.PFM,C:\\FONTS\\CO100RPN.USP\n"));
}

}  // namespace

namespace {

// Outputs of an earlier run lie under the names vexilo and KORMAT write; the stand-ins
// exit 1 and leave them as they are. Neither may pass for this run's output.
TEST_F(InstallScenario, OutputOfAnEarlierRunIsNotThisRunsOutput) {
  const std::string old_copy = read_file(testing_support::test_data("TR100RPN.USP"));
  // The content is a portrait soft font under the landscape name. It is a valid font file, so only
  // its orientation tells the installer that it is not a landscape copy.
  write_file(scratch_ / "c/FONTS/TR100RPN.USL", old_copy);
  write_file(scratch_ / "c/FONTS/TR100RPN.PSB", "%!PS an earlier font program\n");
  stand_in("vexilo", "exit 1\n");
  stand_in("kormat", "exit 1\n");

  // A soft font under the landscape name that is no landscape font is the user's: it is
  // left as it is, and the font is installed without a landscape PFM: not all was done.
  RunResult landscape = run({"TR100RPN.USP", "/l+", "/s-"});
  EXPECT_EQ(landscape.status, 1);
  EXPECT_TRUE(contains(landscape.out,
                       "***\a C:\\FONTS\\TR100RPN.USL is in the way of the landscape copy: it is no "
                       "landscape font.\n"
                       "    It is left as it is, and TR100RPN.USP gets no landscape PFM.\n"))
      << landscape.out;
  // The file in the way is noticed before the conversion is announced, so the landscape step is
  // not even begun.
  EXPECT_FALSE(contains(landscape.out, "Making landscape font")) << landscape.out;
  EXPECT_EQ(log(), log_header("INSTALL selected fonts Portrait and Landscape", "HP LaserJet+",
                              "[HPPCL,LPT1]") +
                       "TR100RPN.USP  Times Roman   10R  AUTO     none          none       TR100RPN.USP"
                       "  left out: landscape copy\n"
                       "\n           Total number of fonts Installed (1)\n"
                       "           Total number of fonts Installed in part (1)\n");
  // Only the portrait line is registered, with count 1, although /l+ was given: no landscape PFM
  // file was made that a second line could name.
  const std::string registered =
      hp_registered("", 1, "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n");
  EXPECT_EQ(win_ini(), registered);
  EXPECT_EQ(read_file(scratch_ / "c/WINDOWS/WIN.BAK"), original_);
  EXPECT_TRUE(present("FONTS/TR100RPP.PFM"));
  EXPECT_FALSE(present("FONTS/TR100RPL.PFM"));

  // The PostScript run starts from the Windows directory and fonts as they were.
  write_file(scratch_ / "c/WINDOWS/WIN.INI", original_);
  std::remove((scratch_ / "c/WINDOWS/WIN.BAK").c_str());
  std::remove((scratch_ / "c/FONTS/TR100RPP.PFM").c_str());
  RunResult postscript = run({"TR100RPN.USP", "/pp", "/s-"});
  EXPECT_EQ(postscript.status, 1);
  // The old PSB file is still there under the right name, so finding a file is not enough; the
  // installer has to tell whether this run wrote it.
  EXPECT_TRUE(contains(postscript.out,
                       "Converting C:\\FONTS\\TR100RPN.USP to PostScript format ...\n"
                       "***\a KORMAT made no C:\\FONTS\\TR100RPN.PSB.  Not installing it.\n"))
      << postscript.out;
  EXPECT_EQ(log(), log_header("INSTALL selected fonts", "PostScript", "[PostScript,LPT2]") +
                       "TR100RPN.USP  Times Roman   10R  AUTO     none          none       none        \n"
                       "\n           Total number of fonts Installed (0)\n"
                       "           Total number of fonts Not Installed (1)\n");
  EXPECT_EQ(win_ini(), original_);
  // Nothing was installed, so win.ini is not rewritten and no backup is made.
  EXPECT_FALSE(present("WINDOWS/WIN.BAK"));
  // The files of the earlier run are not the installer's to delete.
  EXPECT_EQ(read_file(scratch_ / "c/FONTS/TR100RPN.USL"), old_copy);
  EXPECT_EQ(read_file(scratch_ / "c/FONTS/TR100RPN.PSB"), "%!PS an earlier font program\n");

  // The real programs write over the old files: those count as made by this run.
  std::remove((scratch_ / "bin/vexilo").c_str());
  std::remove((scratch_ / "bin/kormat").c_str());
  RunResult real = run({"TR100RPN.USP", "/pp", "/s-"});
  EXPECT_EQ(real.status, 0) << real.out;
  EXPECT_TRUE(contains(read_file(scratch_ / "c/FONTS/TR100RPN.PSB"), " definefont"));
  EXPECT_TRUE(contains(win_ini(), "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.PSB\r\n"));
}

}  // namespace

namespace {

TEST_F(InstallScenario, PostScriptNewFontsLeaveOutTheFontsAlreadyInstalled) {
  ASSERT_EQ(run({"TR100RPN.USP", "HV120RPN.USP", "/pp", "/s-"}).status, 0);
  // The state after two fonts is the base for the expected text, so the test also shows that the
  // existing lines SoftFont1 and SoftFont2 stay as they are.
  const std::string first = win_ini();
  // No names: the action's list, the fonts not yet installed for this printer.
  RunResult r = run({"/pp", "/s-"});
  EXPECT_EQ(r.status, 0) << r.out;
  // Five fonts in the folder less the two registered leaves three. The fonts left out must not
  // appear anywhere in the output, not even as skipped.
  EXPECT_TRUE(contains(r.out, ". . . Proceeding with installation of 3 fonts\n")) << r.out;
  EXPECT_FALSE(contains(r.out, "TR100RPN.USP")) << r.out;
  EXPECT_FALSE(contains(r.out, "HV120RPN.USP")) << r.out;
  EXPECT_EQ(log(), log_header("INSTALL selected fonts", "PostScript", "[PostScript,LPT2]") +
                       "4X6.SFP       Line Printer   1R  off      none          none       4X6.PSB     \n"
                       "CO100RPN.USP  Courier       10R  off      none          none       CO100RPN.PSB\n"
                       "TR100BPN.USP  Times Roman   10B  AUTO     none          none       TR100BPN.PSB\n"
                       "\n           Total number of fonts Installed (3)\n");
  // The count rises from 2 to 5, and the new lines take the numbers 3 to 5 after the existing
  // ones. So the numbers follow the order of installation across runs and are alphabetical only
  // within one run.
  std::string expected = replace_text(first, "softfonts=2\r\n", "softfonts=5\r\n");
  expected = insert_before(expected, "[PageMaker]\r\n",
                           dos_text("SoftFont3=C:\\FONTS\\4XP.PFM,C:\\FONTS\\4X6.PSB\n"
                                    "SoftFont4=C:\\FONTS\\CO100RPP.PFM,C:\\FONTS\\CO100RPN.PSB\n"
                                    "SoftFont5=C:\\FONTS\\TR100BPP.PFM,C:\\FONTS\\TR100BPN.PSB\n"));
  EXPECT_EQ(win_ini(), expected);
}

}  // namespace

namespace {

// A font directory whose name holds a character no DOS name can hold would go into the
// SoftFont lines and read back as another path. However it is given, the run stops
// before it changes anything: no PFM, no log, win.ini and the profile as they were.
TEST_F(InstallScenario, FontDirectoryThatIsNoDosNameIsRefused) {
  // One row for each way a folder can be given and each character tried. The folders and the font
  // inside them really exist on the scratch drive, so the refusal can come only from the name.
  struct Case {
    const char* name;
    const char* folder;    // the font folder on drive C:
    const char* dos_name;  // its DOS name
    std::vector<std::string> args;
    bool in_profile;       // the profile names the folder (else /f does)
  } cases[] = {
      {"a blank, given with /f", "MY FONTS", "C:\\MY FONTS", {"/fC:\\MY FONTS", "TR100RPN.USP"}, false},
      {"a comma, given with /f", "A,B", "C:\\A,B", {"/fC:\\A,B", "TR100RPN.USP"}, false},
      {"a comma, from the profile", "A,B", "C:\\A,B", {"TR100RPN.USP"}, true},
      {"a plus, given with /f", "A+B", "C:\\A+B", {"/fC:\\A+B", "TR100RPN.USP"}, false},
  };
  const std::string profile = read_file(scratch_ / "c/ZUL.PRO");
  for (const Case& c : cases) {
    make_dirs(scratch_ / "c/" + c.folder);
    testing_support::copy_host_file(testing_support::test_data("TR100RPN.USP"),
                                    scratch_ / "c/" + c.folder + "/TR100RPN.USP");
    // Built from the untouched profile each time, so the comma from one row does not carry over to
    // the next. When the folder comes by /f, the profile still names C:\FONTS.
    const std::string used_profile =
        c.in_profile ? replace_text(profile, "Font Directory: C:\\FONTS\r\n",
                                    std::string("Font Directory: ") + c.dos_name + "\r\n")
                     : profile;
    write_file(scratch_ / "c/ZUL.PRO", used_profile);
    RunResult r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out, kBanner + "Initializing Font lists...\n"
                               "***\a Fonts directory is not a DOS directory name: " +
                         c.dos_name + "\n")
        << c.name;
    // The rows share one drive without a reset in between. That works because each refused run
    // leaves win.ini and the log as they were, which these checks confirm before the next row
    // starts.
    EXPECT_EQ(win_ini(), original_) << c.name;
    EXPECT_FALSE(present("WINDOWS/WIN.BAK")) << c.name;
    EXPECT_FALSE(present(std::string(c.folder) + "/TR100RPP.PFM")) << c.name;
    EXPECT_FALSE(present("ZUL.LOG")) << c.name;
    EXPECT_EQ(read_file(scratch_ / "c/ZUL.PRO"), used_profile) << c.name;
  }
}

// A removal is refused the same way: a SoftFont line that an earlier run wrote from
// C:\A,B reads back as B\..., and removing it would delete another folder's file.
TEST_F(InstallScenario, RemovalWithAFontDirectoryThatIsNoDosNameIsRefused) {
  make_dirs(scratch_ / "c/A,B");
  make_dirs(scratch_ / "c/B");
  write_file(scratch_ / "c/A,B/TR100RPP.PFM", "installed");
  // This is the file that would be lost if the line were split at its first comma: the part after
  // it begins with B\TR100RPP.PFM, which from the root of the drive is this very file. The two
  // files have different contents so that a mix-up would show.
  write_file(scratch_ / "c/B/TR100RPP.PFM", "the user's");
  testing_support::copy_host_file(testing_support::test_data("TR100RPN.USP"),
                                  scratch_ / "c/A,B/TR100RPN.USP");
  // The line is written by hand because an installation from this folder is refused and could not
  // produce it. It goes to the end of the HP section, where an earlier run would have left it.
  const std::string before =
      replace_text(original_, "[PostScript,LPT2]\r\n",
                   "SoftFont1=C:\\A,B\\TR100RPP.PFM,C:\\A,B\\TR100RPN.USP\r\n[PostScript,LPT2]\r\n");
  write_file(scratch_ / "c/WINDOWS/WIN.INI", before);
  RunResult r = run({"/fC:\\A,B", "TR100RPN.USP", "/aX"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(ends_with(r.out, "***\a Fonts directory is not a DOS directory name: C:\\A,B\n")) << r.out;
  EXPECT_EQ(win_ini(), before);
  EXPECT_EQ(read_file(scratch_ / "c/B/TR100RPP.PFM"), "the user's");
  EXPECT_EQ(read_file(scratch_ / "c/A,B/TR100RPP.PFM"), "installed");
  EXPECT_FALSE(present("ZUL.LOG"));
}

}  // namespace

namespace {

// TIMES10.USP and TIMES12.USP differ only in the last character of their base: both
// would get TIMES1P.PFM and TIMES1S.fon. They are two different fonts here.
TEST_F(InstallScenario, TwoFontsOfOnePfmNameInstallOnlyTheFirst) {
  // The copies have different contents, Times Roman 10 point and Helvetica 12 point, so the face
  // name found in a PFM or FON file tells which of the two fonts wrote it.
  testing_support::copy_host_file(testing_support::test_data("TR100RPN.USP"),
                                  scratch_ / "c/FONTS/TIMES10.USP");
  testing_support::copy_host_file(testing_support::test_data("HV120RPN.USP"),
                                  scratch_ / "c/FONTS/TIMES12.USP");
  RunResult r = run({"TIMES10.USP", "TIMES12.USP"});
  EXPECT_EQ(r.status, 1);
  // The clash is found while the second font is being handled, after the first has been installed.
  // Its message is followed directly by the win.ini step, so nothing was made for TIMES12.USP.
  EXPECT_TRUE(contains(r.out, " Installing font number   2 (TIMES12.USP - Helvetica  12pt) " +
                                  kFrameRight + "\n\n"
                                  "***\a TIMES12.USP would overwrite the PFM file TIMES1P.PFM of "
                                  "TIMES10.USP.  Not installing it.\n"
                                  "Updating the WIN.INI file...\n"))
      << r.out;
  EXPECT_TRUE(ends_with(r.out, "\n\n\tInstallation of 1 font completed.\n\n"
                               "\t1 font not installed: ZUL.LOG names it.\n\n"));
  EXPECT_EQ(log(), kHpHeader +
                       "TIMES10.USP   Times Roman   10R  AUTO  TIMES10.USP    TIMES1S.fon  TIMES10.USP \n"
                       "TIMES12.USP   not installed\n"
                       "\n           Total number of fonts Installed (1)\n"
                       "           Total number of fonts Not Installed (1)\n");
  const std::string registered =
      hp_registered("Tamrix TIMES10=TIMES1S\n", 1,
                    "SoftFont1=C:\\FONTS\\TIMES1P.PFM,C:\\FONTS\\TIMES10.USP\n");
  EXPECT_EQ(win_ini(), registered);
  // The PFM file and the screen font are Times Roman's.
  const std::string pfm = read_file(scratch_ / "c/FONTS/TIMES1P.PFM");
  const std::string fon = read_file(scratch_ / "c/WINDOWS/TIMES1S.FON");
  EXPECT_TRUE(contains(pfm, "Times Roman"));
  EXPECT_FALSE(contains(pfm, "Helvetica"));
  EXPECT_TRUE(contains(fon, "Times Roman"));

  // Alone in a later run it is refused as well: TIMES10.USP is registered with the file.
  RunResult later = run({"TIMES12.USP"});
  EXPECT_EQ(later.status, 1);
  EXPECT_TRUE(contains(later.out, "***\a TIMES12.USP would overwrite the PFM file TIMES1P.PFM of "
                                  "TIMES10.USP.  Not installing it.\n"))
      << later.out;
  EXPECT_EQ(win_ini(), registered);

  // Removed without its screen font, TIMES10.USP leaves its [fonts] entry, whose FON file
  // TIMES12.USP's screen font would overwrite.
  ASSERT_EQ(run({"TIMES10.USP", "/aX", "/s-"}).status, 0);
  EXPECT_FALSE(present("FONTS/TIMES1P.PFM"));
  RunResult screen = run({"TIMES12.USP"});
  EXPECT_EQ(screen.status, 1);
  EXPECT_TRUE(contains(screen.out, "***\a TIMES12.USP would overwrite the screen font TIMES1S.fon "
                                   "of TIMES10.  Not installing it.\n"))
      << screen.out;
  // The refusal comes before the PFM file is written. Otherwise a file would be left that no line
  // in win.ini names.
  EXPECT_FALSE(present("FONTS/TIMES1P.PFM"));
  // The FON file is still byte for byte the one made from TIMES10.USP.
  EXPECT_EQ(read_file(scratch_ / "c/WINDOWS/TIMES1S.FON"), fon);
  // Without a screen font nothing stands in its way.
  RunResult alone = run({"TIMES12.USP", "/s-"});
  EXPECT_EQ(alone.status, 0);
  EXPECT_FALSE(contains(alone.out, "would overwrite")) << alone.out;
  // The number 1 is free again after the removal and is used anew, and the PFM name now belongs to
  // TIMES12.USP.
  EXPECT_TRUE(contains(win_ini(), "SoftFont1=C:\\FONTS\\TIMES1P.PFM,C:\\FONTS\\TIMES12.USP\r\n"));
  EXPECT_TRUE(contains(read_file(scratch_ / "c/FONTS/TIMES1P.PFM"), "Helvetica"));
}

// One font for both printers: the PostScript PFM file would take the HP PCL one's name.
TEST_F(InstallScenario, FontOfTheHpPrinterIsNotInstalledForThePostScriptOne) {
  ASSERT_EQ(run({"TR100RPN.USP", "/s-"}).status, 0);
  // Both files are kept to show that the refused run changes neither the PFM file nor the
  // registration that refers to it.
  const std::string hp_pfm = read_file(scratch_ / "c/FONTS/TR100RPP.PFM");
  const std::string hp_ini = win_ini();
  RunResult ps = run({"TR100RPN.USP", "/pp", "/s-"});
  EXPECT_EQ(ps.status, 1);
  // Nothing is left to register, so the text goes from the refusal straight to the totals, without
  // the win.ini step. The message names the section that holds the font, since the user has to
  // remove it there first.
  EXPECT_EQ(ps.out, kOneTimesRomanStarts +
                        "***\a TR100RPN.USP would overwrite the PFM file TR100RPP.PFM of "
                        "TR100RPN.USP in [HPPCL,LPT1].  Not installing it.\n"
                        "    Remove it from [HPPCL,LPT1] first to install it here.\n"
                        "\n\n\tInstallation of 0 fonts completed.\n\n"
                        "\t1 font not installed: ZUL.LOG names it.\n\n");
  EXPECT_EQ(log(), log_header("INSTALL selected fonts", "PostScript", "[PostScript,LPT2]") +
                       "TR100RPN.USP  not installed\n"
                       "\n           Total number of fonts Installed (0)\n"
                       "           Total number of fonts Not Installed (1)\n");
  EXPECT_EQ(read_file(scratch_ / "c/FONTS/TR100RPP.PFM"), hp_pfm);
  EXPECT_EQ(win_ini(), hp_ini);
  // The font is refused before KORMAT is asked for a font program, so no PSB file is left behind.
  EXPECT_FALSE(present("FONTS/TR100RPN.PSB"));

  // As the message says: removed from the HP printer, it installs for PostScript, and
  // then the HP printer is the one refused.
  ASSERT_EQ(run({"TR100RPN.USP", "/aX", "/s-"}).status, 0);
  ASSERT_EQ(run({"TR100RPN.USP", "/pp", "/s-"}).status, 0);
  const std::string ps_pfm = read_file(scratch_ / "c/FONTS/TR100RPP.PFM");
  const std::string ps_ini = win_ini();
  EXPECT_TRUE(contains(ps_ini, "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.PSB\r\n"));
  // The two PFM files must differ. If they were equal, the check further down that the PostScript
  // one survives could not tell which printer's file is on the disk.
  EXPECT_NE(ps_pfm, hp_pfm);
  RunResult hp = run({"TR100RPN.USP", "/s-"});
  EXPECT_EQ(hp.status, 1);
  EXPECT_TRUE(contains(hp.out, "***\a TR100RPN.USP would overwrite the PFM file TR100RPP.PFM of "
                               "TR100RPN.PSB in [PostScript,LPT2].  Not installing it.\n"
                               "    Remove it from [PostScript,LPT2] first to install it here.\n"))
      << hp.out;
  EXPECT_EQ(read_file(scratch_ / "c/FONTS/TR100RPP.PFM"), ps_pfm);
  EXPECT_EQ(win_ini(), ps_ini);
  // Installed again for its own printer, the font writes over its own files.
  RunResult again = run({"TR100RPN.USP", "/pp", "/s-", "/aR"});
  EXPECT_EQ(again.status, 0);
  EXPECT_FALSE(contains(again.out, "would overwrite")) << again.out;
  EXPECT_EQ(win_ini(), ps_ini);
}

}  // namespace
