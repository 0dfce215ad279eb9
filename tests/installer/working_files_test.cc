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

  std::string log() { return lf_text(log_with_stamp_hidden(scratch_ / "c/zul.log")); }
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

// Files that are no usable soft fonts are listed and selected like fonts, and each is
// refused by name with the reason; a name that matches no file is still not found.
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
                                 "HEADER.USP    not installed\n"
                                 "NOTES.USP     not installed\n" +
                                 kTimesRow))
      << text;
  EXPECT_EQ(win_ini(), registered(1, "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"));
  for (const char* pfm : {"CUTP.PFM", "HEADEP.PFM", "NOTEP.PFM", "CUP.PFM", "HEADERP.PFM", "NOTESP.PFM"})
    EXPECT_FALSE(file_present(scratch_ / "c/FONTS/" + pfm)) << pfm;
}

}  // namespace
