// Runs of the built zul on a scratch drive C: around files that are no fonts: damaged
// soft fonts in the font directory, working files left by a run that was stopped, a
// landscape font already standing under the landscape copy's name. Compares console
// text, exit status, the log, win.ini and the files left.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using namespace testing_support;

const char* const kProfile =
    "Action: Install\nFont Directory: C:\\FONTS\nWindows Directory: C:\\WINDOWS\n"
    "Kern Tables: OFF\nLandscape: OFF\nScreen Fonts: OFF\nMin point size: 10\n"
    "Max point size: 36\nHorizontal Resolution: 96\nVertical Resolution: 96\n"
    "Printer: HP+\nWindows Version: 2\nPrinter Index: 0\n";

// The soft font's header escape and descriptor alone, without any character.
std::string header_only(const std::string& font) {
  const size_t escape = font.find("\x1b)s");
  const size_t w = font.find('W', escape);
  const size_t count = std::stoul(font.substr(escape + 3, w - escape - 3));
  return font.substr(0, w + 1 + count);
}

class WorkingFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    make_dirs(scratch_ / "c/FONTS");
    copy_host_file(test_data("TR100RPN.USP"), scratch_ / "c/FONTS/TR100RPN.USP");
    copy_example_windows(scratch_ / "c/WINDOWS");
    original_ = read_file(scratch_ / "c/WINDOWS/WIN.INI");
    write_file(scratch_ / "c/ZUL.PRO", dos_text(kProfile));
  }

  RunResult run(const std::vector<std::string>& args, const std::string& cwd = "") {
    RunOptions o;
    o.cwd = cwd.empty() ? scratch_ / "c" : cwd;
    o.stdin_closed = true;
    o.env = {{"DOSDRIVES", "C=" + scratch_ / "c"}, {"PATH", PRODUCT_DIR}};
    return run_program(product_program("zul"), args, o);
  }

  std::string log() { return lf_text(log_with_stamp_hidden(scratch_ / "c/ZUL.LOG")); }
  std::string win_ini() { return read_file(scratch_ / "c/WINDOWS/WIN.INI"); }
  // The example win.ini with these lines registered for the HP PCL printer.
  std::string registered(int count, const std::string& lines) {
    std::string text = original_;
    text.replace(text.find("[HPPCL,LPT1]\r\n"), 14,
                 "[HPPCL,LPT1]\r\nsoftfonts=" + std::to_string(count) + "\r\n");
    text.insert(text.find("[PostScript,LPT2]\r\n"), dos_text(lines));
    return text.replace(text.find("vector above=24"), 15, "vector above=36");
  }

  ScratchDir scratch_;
  std::string original_;
};

const std::string kTimesRow =
    "TR100RPN.USP  Times Roman   10R  off      none          none       TR100RPN.USP\n";

// Damaged soft fonts are listed like fonts, a file named on the command line that is no
// soft font at all joins the run too, and each is refused by name with the reason and
// logged as not installed; a name that matches no file is still not found.
TEST_F(WorkingFiles, DamagedFontsAreNotInstalled) {
  const std::string times = read_file(test_data("TR100RPN.USP"));
  write_file(scratch_ / "c/FONTS/CUT.USP", times.substr(0, 3000));
  write_file(scratch_ / "c/FONTS/HEADER.USP", header_only(times));
  write_file(scratch_ / "c/FONTS/NOTES.USP", "Notes about the fonts.\r\n");
  RunResult r = run({"CUT.USP", "HEADER.USP", "NOTES.USP", "TR100RPN.USP", "GONE.USP"});
  EXPECT_TRUE(contains(r.out, "***\a Can't find font GONE.USP\n")) << r.out;
  for (const char* message :
       {"***\a CUT.USP is not a usable soft font: character 27 is cut short by the end of the "
        "file.  Not installing it.\n",
        "***\a HEADER.USP is not a usable soft font: no characters.  Not installing it.\n",
        "***\a NOTES.USP is not a usable soft font: no soft-font header.  Not installing it.\n"})
    EXPECT_TRUE(contains(r.out, message)) << message << r.out;
  for (const char* name : {"CUT.USP", "HEADER.USP", "NOTES.USP"})
    EXPECT_FALSE(contains(r.out, std::string("Can't find font ") + name)) << name;
  const std::string text = log();
  EXPECT_TRUE(contains(text, std::string(77, '=') + "\n"
                                 "CUT.USP       not installed\n"
                                 "HEADER.USP    not installed\n" +
                                 kTimesRow + "NOTES.USP     not installed\n"))
      << text;
  EXPECT_EQ(win_ini(), registered(1, "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"));
  for (const char* pfm : {"CUTP.PFM", "HEADEP.PFM", "NOTEP.PFM", "CUP.PFM", "HEADERP.PFM", "NOTESP.PFM"})
    EXPECT_FALSE(file_present(scratch_ / "c/FONTS/" + pfm)) << pfm;

  // Without names the run takes the new fonts: the damaged ones are named again, the file
  // that is no soft font is no font of the list.
  RunResult all = run({"/k0"});
  EXPECT_TRUE(contains(all.out, ". . . Proceeding with installation of 2 fonts\n")) << all.out;
  EXPECT_TRUE(contains(all.out, "***\a CUT.USP is not a usable soft font")) << all.out;
  EXPECT_TRUE(contains(all.out, "***\a HEADER.USP is not a usable soft font")) << all.out;
  EXPECT_FALSE(contains(all.out, "NOTES.USP")) << all.out;
}

}  // namespace

namespace {

// A run killed while its scaled screen source stands in the font directory (it is the
// current directory): the next run from there takes the leftover for no font, says it
// is there, and registers only the real font.
TEST_F(WorkingFiles, RunAfterAKilledRunRegistersNoWorkingFile) {
  write_file(scratch_ / "c/ZUL.PRO",
             dos_text(std::string(kProfile).replace(std::string(kProfile).find("Printer: HP+"), 12,
                                                    "Printer: PostScript")
                          .replace(std::string(kProfile).find("Screen Fonts: OFF"), 17,
                                   "Screen Fonts: ON")));
  write_file(scratch_ / "c/FONTS/ZUL.PRO", read_file(scratch_ / "c/ZUL.PRO"));
  make_dirs(scratch_ / "bin");
  // KORMAT comes after the screen font: the stand-in kills the run then.
  write_script(scratch_ / "bin/kormat", "kill -KILL $PPID\n");
  RunOptions o;
  o.cwd = scratch_ / "c/FONTS";
  o.stdin_closed = true;
  o.env = {{"DOSDRIVES", "C=" + scratch_ / "c"}, {"PATH", scratch_ / "bin" + ":" + PRODUCT_DIR}};
  RunResult killed = run_program(product_program("zul"), {"TR100RPN.USP"}, o);
  ASSERT_EQ(killed.status, 128 + 9) << killed.out;
  ASSERT_TRUE(file_present(scratch_ / "c/FONTS/TEMP$$$$.ANP")) << "the stopped run left no screen source";
  ASSERT_EQ(win_ini(), original_);

  RunResult r = run({"/pp"}, scratch_ / "c/FONTS");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "Initializing Font lists...\n"
                              "Warning: A run that was stopped left a working file behind:\n"
                              "         C:\\FONTS\\TEMP$$$$.ANP\n"
                              "         It is no font; delete it when no other run is going.\n"
                              "\n\nChecking fonts, please wait . . .\n"
                              ". . . Proceeding with installation of 1 font\n"))
      << r.out;
  const std::string ini = win_ini();
  EXPECT_TRUE(contains(ini, "[PostScript,LPT2]\r\nsoftfonts=1\r\n")) << ini;
  EXPECT_TRUE(contains(ini, "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.PSB\r\n")) << ini;
  EXPECT_FALSE(contains(ini, "temp")) << ini;
  EXPECT_FALSE(contains(ini, "SoftFont2")) << ini;
}

// Working files of every kind in the three directories: none is taken for a font, all
// are named once, in directory and name order, and every one is left as it was.
TEST_F(WorkingFiles, LeftoversAreNamedAndLeftAlone) {
  const std::string font = read_file(test_data("TR100BPN.USP"));
  const std::vector<std::pair<std::string, std::string>> leftovers = {
      {"FONTS/TR100RPN.$$p", font},        // a font program on its way
      {"FONTS/TR100RPP.$$$", "PFM"},       // a PFM on its way
      {"FONTS/temp$$$$.anp", font},        // the scaled screen source
      {"WINDOWS/TR100RPS.$$1", "FON"},     // a screen font on its way
      {"WINDOWS/WIN.$$$", "[windows]\r\n"},
      {"WINDOWS/WIN.bk$", "[windows]\r\n"},
      {"TR100RPN.FNT", "FNT"},             // an FNT, in the current directory
      {"ZUL.$$$", "Action: Install\r\n"},  // the profile on its way
  };
  for (const auto& f : leftovers) write_file(scratch_ / "c/" + f.first, f.second);
  write_file(scratch_ / "c/NOTES.FNT", "a file of the user's, named after no font");

  RunResult r = run({"/s-"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "Warning: A run that was stopped left working files behind:\n"
                              "         C:\\FONTS\\temp$$$$.anp\n"
                              "         C:\\FONTS\\TR100RPN.$$p\n"
                              "         C:\\FONTS\\TR100RPP.$$$\n"
                              "         C:\\WINDOWS\\TR100RPS.$$1\n"
                              "         C:\\WINDOWS\\WIN.$$$\n"
                              "         C:\\WINDOWS\\WIN.bk$\n"
                              "         C:\\ZUL.$$$\n"
                              "         C:\\TR100RPN.FNT\n"
                              "         They are no fonts; delete them when no other run is going.\n"
                              "\n\nChecking fonts, please wait . . .\n"
                              ". . . Proceeding with installation of 1 font\n"))
      << r.out;
  EXPECT_EQ(win_ini(), registered(1, "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"));
  for (const auto& f : leftovers) EXPECT_EQ(read_file(scratch_ / "c/" + f.first), f.second) << f.first;
}

// A vendor's landscape font beside the portrait one, under the landscape copy's name: it
// is the landscape copy, its bytes stay, and both fonts are registered.
TEST_F(WorkingFiles, LandscapeFontOfTheUserIsTheLandscapeCopy) {
  // A landscape font unlike the copy vexilo would make of TR100RPN.USP: that of the bold.
  copy_host_file(test_data("TR100BPN.USP"), scratch_ / "c/FONTS/TR100RPN.USP");
  RunResult made = run_on_drive_c(product_program("vexilo"), scratch_ / "c", {"C:\\FONTS\\TR100RPN.USP", "/q"});
  ASSERT_TRUE(file_present(scratch_ / "c/FONTS/TR100RPN.USL")) << made.out;
  const std::string vendor = read_file(scratch_ / "c/FONTS/TR100RPN.USL");
  copy_host_file(test_data("TR100RPN.USP"), scratch_ / "c/FONTS/TR100RPN.USP");

  RunResult r = run({"TR100RPN.USP", "/l+"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "...Using landscape font:  C:\\FONTS\\TR100RPN.USL\n")) << r.out;
  EXPECT_FALSE(contains(r.out, "Making landscape font")) << r.out;
  EXPECT_EQ(read_file(scratch_ / "c/FONTS/TR100RPN.USL"), vendor);
  EXPECT_TRUE(file_present(scratch_ / "c/FONTS/TR100RPL.PFM"));
  EXPECT_EQ(win_ini(), registered(2, "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"
                                     "SoftFont2=C:\\FONTS\\TR100RPL.PFM,C:\\FONTS\\TR100RPN.USL\n"));
}

// A file under the landscape name that is no usable soft font stays as it is; the font
// is installed without a landscape PFM or line, which ends the run with status 1.
TEST_F(WorkingFiles, FileInTheWayOfTheLandscapeCopyStays) {
  write_file(scratch_ / "c/FONTS/TR100RPN.USL", "a letter, not a font");
  RunResult r = run({"TR100RPN.USP", "/l+"});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "***\a C:\\FONTS\\TR100RPN.USL is in the way of the landscape copy: it is "
                              "not a usable soft font: no soft-font header.\n"
                              "    It is left as it is, and TR100RPN.USP gets no landscape PFM.\n"))
      << r.out;
  EXPECT_EQ(read_file(scratch_ / "c/FONTS/TR100RPN.USL"), "a letter, not a font");
  EXPECT_FALSE(file_present(scratch_ / "c/FONTS/TR100RPL.PFM"));
  EXPECT_EQ(win_ini(), registered(1, "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"));
}

}  // namespace

namespace {

// A run that stops itself half-way (here at a screen companion that is no soft font)
// takes its working files with it.
TEST_F(WorkingFiles, RunThatStopsLeavesNoWorkingFile) {
  write_file(scratch_ / "c/ZUL.PRO",
             dos_text(std::string(kProfile).replace(std::string(kProfile).find("Screen Fonts: OFF"),
                                                    17, "Screen Fonts: ON")));
  write_file(scratch_ / "c/FONTS/TR100RPN.USS", "a screen companion that is no soft font");
  RunResult r = run({"TR100RPN.USP"});
  EXPECT_EQ(r.status, 1) << r.out;
  const std::string stop = "***\a Illegal HP Soft Font. Exiting program.\n";
  EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), stop.size())), stop) << r.out;
  EXPECT_FALSE(file_present(scratch_ / "c/TEMP$$$$.ANP"));
  EXPECT_FALSE(file_present(scratch_ / "c/temp$$$$.anp"));
  EXPECT_EQ(win_ini(), original_);
}

}  // namespace

namespace {

// A removal, which rewrites win.ini too, names the leftovers of a stopped run as well.
TEST_F(WorkingFiles, RemovalNamesTheLeftoversToo) {
  ASSERT_EQ(run({"TR100RPN.USP"}).status, 0);
  write_file(scratch_ / "c/WINDOWS/WIN.bk$", "[windows]\r\n");
  RunResult r = run({"TR100RPN.USP", "/aX"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "Initializing Font lists...\n"
                              "Warning: A run that was stopped left a working file behind:\n"
                              "         C:\\WINDOWS\\WIN.bk$\n"
                              "         It is no font; delete it when no other run is going.\n"
                              "\n\n\xE2\x94\x8C"))
      << r.out;
  EXPECT_EQ(read_file(scratch_ / "c/WINDOWS/WIN.bk$"), "[windows]\r\n");
}

}  // namespace
