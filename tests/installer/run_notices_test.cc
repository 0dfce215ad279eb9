// The console lines of runs that would otherwise pass in silence: without DOSDRIVES an
// installation first says what drive C: stands for; a printer kind that win.ini lacks is
// replaced by the other kind, with a line that says so; a font directory without soft
// fonts is named with the patterns looked for. And the files a run makes get upper-case
// names.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using testing_support::contains;
using testing_support::dos_text;
using testing_support::read_file;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::write_file;

const std::string kBanner = "Tamrix Font Installation Program For Windows.  Version 3.00\n\n";
const std::string kStart = kBanner + "Initializing Font lists...\n";
const std::string kNoMapNotice =
    "Drive C: is the host folder /; DOSDRIVES maps drives to host folders "
    "(DOSDRIVES='C=/home/me/dosbox/c').\n";

// `text` without the lines from `from` up to the next section header.
std::string without_section(const std::string& text, const std::string& from) {
  const size_t start = text.find(from);
  if (start == std::string::npos) {
    ADD_FAILURE() << "no " << from;
    return text;
  }
  const size_t next = text.find("\r\n[", start + from.size());
  return text.substr(0, start) + (next == std::string::npos ? "" : text.substr(next + 2));
}

class RunNotices : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::make_dirs(scratch_ / "c/FONTS");
    testing_support::make_dirs(scratch_ / "c/EMPTY");
    testing_support::copy_host_file(testing_support::test_data("TR100RPN.USP"),
                                    scratch_ / "c/FONTS/TR100RPN.USP");
    // A file the scan looks at but that holds no font.
    write_file(scratch_ / "c/EMPTY/README.TXP", "not a font\r\n");
    testing_support::copy_example_windows(scratch_ / "c/WINDOWS");
  }

  // The profile for drive C: named `c` (a DOS path of the scratch drive's root).
  void profile(const std::string& c, const std::string& font_dir) {
    write_file(scratch_ / "c/ZUL.PRO",
               dos_text("Action: Install\nFont Directory: " + c + font_dir + "\nWindows Directory: " + c +
                        "WINDOWS\nKern Tables: OFF\nLandscape: OFF\nScreen Fonts: OFF\n"
                        "Min point size: 10\nMax point size: 36\nHorizontal Resolution: 96\n"
                        "Vertical Resolution: 96\nPrinter: HP+\nWindows Version: 2\nPrinter Index: 0\n"));
  }

  RunResult run(const std::vector<std::string>& args, const std::string& drives) {
    RunOptions options;
    options.cwd = scratch_ / "c";
    options.stdin_closed = true;
    options.env["PATH"] = std::string(PRODUCT_DIR) + ":/usr/bin:/bin";
    options.env["DOSDRIVES"] = drives;
    return testing_support::run_program(testing_support::product_program("zul"), args, options);
  }

  // The DOS form of the scratch drive's root when C: is the host root.
  std::string host_root_c() {
    std::string dos = "C:";
    for (char ch : scratch_ / "c/") dos += ch == '/' ? '\\' : ch;
    return dos;
  }

  ScratchDir scratch_;
};

TEST_F(RunNotices, InstallationWithoutDriveMapSaysWhatCStandsFor) {
  const struct {
    const char* what;
    bool mapped;
    std::vector<std::string> args;
    bool notice;
  } cases[] = {
      {"install, DOSDRIVES unset", false, {"/aI", "TR100RPN.USP"}, true},
      {"reinstall, DOSDRIVES unset", false, {"/aR", "TR100RPN.USP"}, true},
      {"removal, DOSDRIVES unset", false, {"/aX", "TR100RPN.USP"}, false},
      {"install, DOSDRIVES set", true, {"/aI", "TR100RPN.USP"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    profile(c.mapped ? "C:\\" : host_root_c(), "FONTS");
    const RunResult r = run(c.args, c.mapped ? "C=" + scratch_ / "c" : "");
    EXPECT_EQ(r.status, 0) << r.out;
    if (c.notice) {
      EXPECT_EQ(r.out.substr(0, kStart.size() + kNoMapNotice.size()), kStart + kNoMapNotice);
    } else {
      EXPECT_FALSE(contains(r.out, "DOSDRIVES")) << r.out;
    }
    // The win.ini line the notice is about.
    if (std::string(c.what).rfind("install", 0) == 0) {
      const std::string pfm = (c.mapped ? "C:\\" : host_root_c()) + "FONTS\\TR100RPP.PFM";
      EXPECT_TRUE(contains(read_file(scratch_ / "c/WINDOWS/WIN.INI"), "SoftFont1=" + pfm + ","))
          << read_file(scratch_ / "c/WINDOWS/WIN.INI");
    }
  }
}

TEST_F(RunNotices, MissingPrinterKindIsReplacedAndSaidSo) {
  profile("C:\\", "FONTS");
  const std::string win_ini = read_file(scratch_ / "c/WINDOWS/WIN.INI");
  const struct {
    const char* what;
    std::string section;
    std::string option;
    std::string line;
  } cases[] = {
      {"PostScript asked, only HP", "[PostScript,LPT2]", "/pp",
       "No PostScript printer is installed in win.ini: the fonts are installed for the HP PCL "
       "printer [HPPCL,LPT1].\n"},
      {"HP asked, only PostScript", "[HPPCL,LPT1]", "/p+",
       "No HP PCL printer is installed in win.ini: the fonts are installed for the PostScript "
       "printer [PostScript,LPT2].\n"},
      {"PostScript asked and there", "", "/pp", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(scratch_ / "c/WINDOWS/WIN.INI", c.section.empty() ? win_ini : without_section(win_ini, c.section));
    std::remove((scratch_ / "c/FONTS/TR100RPP.PFM").c_str());
    const RunResult r = run({c.option, "TR100RPN.USP"}, "C=" + scratch_ / "c");
    EXPECT_EQ(r.status, 0) << r.out;
    // The line comes right before the font lists are made.
    const std::string start = kBanner + c.line + "Initializing Font lists...\n";
    EXPECT_EQ(r.out.substr(0, start.size()), start);
    EXPECT_EQ(contains(r.out, "printer is installed in win.ini"), !c.line.empty()) << r.out;
  }
}

TEST_F(RunNotices, FontDirectoryWithoutSoftFontsIsNamed) {
  const std::string line =
      "No soft fonts in C:\\EMPTY: no file matches *.??P (HP soft fonts) or *.FON "
      "(translation-format fonts).\nNo fonts selected!\n";
  for (const char* action : {"/aI", "/aR"}) {
    SCOPED_TRACE(action);
    profile("C:\\", "EMPTY");
    const RunResult r = run({action, "/k0"}, "C=" + scratch_ / "c");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kStart + line);
  }
  // Fonts there but none of them new: only the old line.
  profile("C:\\", "FONTS");
  ASSERT_EQ(run({"/aI", "/k0"}, "C=" + scratch_ / "c").status, 0);
  const RunResult r = run({"/aI", "/k0"}, "C=" + scratch_ / "c");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kStart + "No fonts selected!\n");
}

}  // namespace

namespace {

// The files an installation makes get DOS's upper-case names, whatever the case of the
// font's name; the user's font keeps its own spelling, and a file that is there already
// is written under its spelling.
TEST_F(RunNotices, NewFilesGetUpperCaseNames) {
  std::rename((scratch_ / "c/FONTS/TR100RPN.USP").c_str(), (scratch_ / "c/FONTS/tr100rpn.usp").c_str());
  write_file(scratch_ / "c/FONTS/tr100rpL.pfm", "an earlier landscape metrics file");
  profile("C:\\", "FONTS");
  const RunResult r = run({"/l+", "/s+", "/zm6", "tr100rpn.usp"}, "C=" + scratch_ / "c");
  ASSERT_EQ(r.status, 0) << r.out;
  std::set<std::string> fonts, windows;
  for (const auto& [folder, names] : {std::pair<const char*, std::set<std::string>*>{"c/FONTS", &fonts},
                                      {"c/WINDOWS", &windows}}) {
    if (DIR* d = opendir((scratch_ / folder).c_str())) {
      while (struct dirent* e = readdir(d))
        if (e->d_name[0] != '.') names->insert(e->d_name);
      closedir(d);
    }
  }
  EXPECT_EQ(fonts, (std::set<std::string>{"TR100RPN.USL", "TR100RPP.PFM", "tr100rpL.pfm", "tr100rpn.usp"}));
  EXPECT_EQ(windows, (std::set<std::string>{"SYSTEM", "SYSTEM.INI", "TR100RPS.FON", "WIN.BAK", "WIN.INI"}));
  EXPECT_NE(read_file(scratch_ / "c/FONTS/tr100rpL.pfm"), "an earlier landscape metrics file");
  EXPECT_TRUE(testing_support::file_present(scratch_ / "c/ZUL.LOG"));
}

}  // namespace
