// Runs the built zul in a scratch drive C: with its support files on PATH and compares
// what it prints, its exit status and the files it leaves.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/support/zul_usage.h"

namespace {

using testing_support::file_present;
using testing_support::make_dirs;
using testing_support::product_program;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::write_file;

const std::string kBanner = "Tamrix Font Installation Program For Windows.  Version 3.00\n\n";

const std::string kUsage = testing_support::kZulUsage;

// A scratch drive C: (the current directory) with a font folder, a copy of the example
// Windows folder (win.ini with an HP PCL and a PostScript printer, system.ini naming a
// VGA driver) and a profile naming both; PATH is the product folder with the support
// files and the converter.
class Zul : public ::testing::Test {
 protected:
  void SetUp() override {
    make_dirs(scratch_ / "c/FONTS");
    testing_support::copy_example_windows(scratch_ / "c/WINDOWS");
    write_file(scratch_ / "c/ZUL.PRO",
               "Action: Install\r\nFont Directory: C:\\FONTS\r\nWindows Directory: C:\\WINDOWS\r\n"
               "Kern Tables: AUTO\r\nLandscape: OFF\r\nScreen Fonts: ON\r\nMin point size: 10\r\n"
               "Max point size: 36\r\nHorizontal Resolution: 96\r\nVertical Resolution: 72\r\n"
               "Printer: HP+\r\nWindows Version: 2\r\nPrinter Index: 0\r\n");
  }

  RunResult run(const std::vector<std::string>& args) {
    return testing_support::run_on_drive_c(product_program("zul"), scratch_ / "c", args, PRODUCT_DIR);
  }

  ScratchDir scratch_;
};

TEST_F(Zul, UsageAndOptionErrors) {
  const std::string long_dir(200, 'D');
  // The usage asked for ends with status 0; an option error shows it and ends with 1.
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"/rh301"}, kBanner + "***\a Illegal horizontal resolution: 301\n" + kUsage},
      {{"/rv0"}, kBanner + "***\a Illegal vertical resolution: 0\n" + kUsage},
      {{"/zx-5"}, kBanner + "***\a Illegal maximum point size: -5\n" + kUsage},
      {{"/pP"}, kBanner + "***\a Illegal printer type: P\n" + kUsage},
      {{"/xq"}, kBanner + "***\a Illegal Option: /xq\n\n\r" + kUsage},
      {{"TR100RPN.USP", "/a"}, kBanner + "***\a Illegal Option: /a\n\n\r" + kUsage},
      {{"/fC:\\NONE"}, kBanner + "***\a Can't access Fonts directory: C:\\NONE\n" + kUsage},
      {{"/f" + long_dir}, kBanner + "***\a Can't access Fonts directory: " + long_dir + "\n" + kUsage},
      {{"/w" + long_dir}, kBanner + "***\a Can't access Windows directory: " + long_dir + ".\n" + kUsage},
      // /w before /* is left to the second pass, which refuses a folder without win.ini.
      {{"/wC:\\FONTS", "/*C:\\FONTS"},
       kBanner + "***\a Can't access Windows directory: C:\\FONTS.\n" + kUsage},
      // Bytes of code page 437 in an argument come back as the console shows them.
      {{"/f\x82T\xC9"}, kBanner + "***\a Can't access Fonts directory: \xC3\xA9T\xE2\x95\x94\n" + kUsage},
  };
  for (const char* asked : {"?", "?x"}) {
    RunResult r = run({asked});
    EXPECT_EQ(r.status, 0) << asked;
    EXPECT_EQ(r.out, kBanner + kUsage) << asked;
  }
  for (const auto& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    RunResult r = run(c.args);
    EXPECT_EQ(r.status, 1) << label;
    EXPECT_EQ(r.out, c.out) << label;
    EXPECT_EQ(r.err, "") << label;
    EXPECT_FALSE(file_present(scratch_ / "c/ZUL.LOG")) << label;
  }
}

TEST_F(Zul, PlusAloneRunsAsWithoutArguments) {
  RunResult plain = run({});
  RunResult plus = run({"+"});
  ASSERT_EQ(plain.out.compare(0, kBanner.size(), kBanner), 0) << plain.out;
  EXPECT_EQ(plus.out, kBanner + "Not implemented yet...\n" + plain.out.substr(kBanner.size()));
  EXPECT_EQ(plus.status, plain.status);
  EXPECT_EQ(plus.out.find("Usage:"), std::string::npos);
}

TEST_F(Zul, PlusWithMoreArgumentsIsAFontName) {
  RunResult r = run({"+", "/ko"});
  EXPECT_EQ(r.out.find("Not implemented yet"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Usage:"), std::string::npos) << r.out;
}

TEST_F(Zul, QuestionMarkWithAnotherArgumentIsAFontName) {
  // /n is consumed by the first pass; the ? left over is a font name pattern.
  RunResult r = run({"?", "/n"});
  ASSERT_EQ(r.out.compare(0, kBanner.size(), kBanner), 0) << r.out;
  EXPECT_EQ(r.out.find("Usage:"), std::string::npos) << r.out;
}

TEST_F(Zul, MenuModeWritesNoLog) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"/n"}, std::vector<std::string>{"/xs"}}) {
    // Input that has ended leaves the menu without a choice; the screen is given back
    // with one line end, and the program says that nothing was done.
    RunResult r = run(args);
    EXPECT_EQ(r.out, kBanner + "Initializing Font lists...\n\n"
                               "***\a Input ended in the setup menu: nothing was done.\n");
    EXPECT_FALSE(file_present(scratch_ / "c/ZUL.LOG"));
    EXPECT_EQ(r.status, 1);
  }
}

TEST_F(Zul, MenuModeStartsTheRunOrQuits) {
  testing_support::copy_host_file(testing_support::test_data("TR100RPN.USP"),
                                  scratch_ / "c/FONTS/TR100RPN.USP");
  const std::string win_ini = testing_support::read_file(scratch_ / "c/WINDOWS/WIN.INI");
  struct Case {
    std::string keys;
    bool runs;
  };
  // C and y quit; K asks to start, n stays in the menu; K and y start the installation.
  for (const Case& c : {Case{"cy", false}, Case{"kncy", false}, Case{"ky", true}}) {
    RunOptions options;
    options.cwd = scratch_ / "c";
    options.input = c.keys;
    options.env["DOSDRIVES"] = "C=" + scratch_ / "c";
    options.env["PATH"] = std::string(PRODUCT_DIR);
    RunResult r = testing_support::run_program(product_program("zul"), {}, options);
    EXPECT_EQ(r.status, 0) << c.keys << r.out;
    EXPECT_EQ(file_present(scratch_ / "c/ZUL.LOG"), c.runs) << c.keys;
    EXPECT_EQ(file_present(scratch_ / "c/FONTS/TR100RPP.PFM"), c.runs) << c.keys;
    if (c.runs) {
      EXPECT_NE(testing_support::read_file(scratch_ / "c/WINDOWS/WIN.INI").find(
                    "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP"),
                std::string::npos);
    } else {
      EXPECT_EQ(r.out, kBanner + "Initializing Font lists...\n\n") << c.keys;
      EXPECT_EQ(testing_support::read_file(scratch_ / "c/WINDOWS/WIN.INI"), win_ini) << c.keys;
    }
  }
}

TEST_F(Zul, ConfigurationModeBuildsNoFontListsAndInstallsNothing) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/*C:\\FONTS"},
        std::vector<std::string>{"/*C:\\FONTS", "TR100RPN.USP", "/ko"},
        std::vector<std::string>{"/*C:\\FONTS", "/wC:\\WINDOWS"}}) {
    RunResult r = run(args);
    ASSERT_EQ(r.out.compare(0, kBanner.size(), kBanner), 0) << r.out;
    EXPECT_EQ(r.out.find("Initializing Font lists"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Usage:"), std::string::npos) << r.out;
    // Input at its end leaves the configuration menu without a choice.
    EXPECT_TRUE(testing_support::contains(
        r.out, "\n***\a Input ended in the setup menu: nothing was done.\n"))
        << r.out;
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(file_present(scratch_ / "c/ZUL.LOG"));
  }
}

TEST_F(Zul, CommandLineModeCreatesTheLogInTheCurrentDirectory) {
  RunResult r = run({"/k0"});
  ASSERT_EQ(r.out.compare(0, kBanner.size(), kBanner), 0) << r.out;
  EXPECT_TRUE(file_present(scratch_ / "c/ZUL.LOG"));
  EXPECT_FALSE(file_present(scratch_ / "c/FONTS/ZUL.LOG"));
  EXPECT_FALSE(file_present(scratch_ / "c/WINDOWS/ZUL.LOG"));
}

TEST_F(Zul, LogThatCannotBeOpenedEndsWithStatusOne) {
  make_dirs(scratch_ / "c/zul.log");  // a folder where the log would go
  RunResult r = run({"/k0"});
  const std::string message = "***\a Can't open ZUL.LOG\n";
  ASSERT_GE(r.out.size(), message.size()) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - message.size()), message);
  EXPECT_EQ(r.status, 1);
}

}  // namespace

namespace {

TEST_F(Zul, WinIniWithoutAPrinterEndsBeforeTheFontLists) {
  const std::string ini = "[windows]\r\nload=\r\n[fonts]\r\nArial=ARIAL.FON\r\n";
  write_file(scratch_ / "c/WINDOWS/WIN.INI", ini);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"TR100RPN.USP"}, std::vector<std::string>{}}) {
    RunResult r = run(args);
    EXPECT_EQ(r.out, kBanner +
                         "***\aYou must have an HPPCL or PostScript printer installed in Windows.\n"
                         "You must install an HPPCL or PostScript printer with the Windows Control\n"
                         "program before running Tamrix!\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(file_present(scratch_ / "c/ZUL.LOG"));
    EXPECT_EQ(testing_support::read_file(scratch_ / "c/WINDOWS/WIN.INI"), ini);
  }
}

}  // namespace

namespace {

// Without a profile, a Windows directory given with /w is used, not asked for (the
// question would eat the next scripted answer), and the new profile records it.
TEST_F(Zul, WindowsDirectoryOfTheCommandLineWithoutAProfile) {
  std::remove((scratch_ / "c/ZUL.PRO").c_str());
  testing_support::copy_example_windows(scratch_ / "c/WIN31");
  testing_support::copy_host_file(testing_support::test_data("TR100RPN.USP"),
                                  scratch_ / "c/FONTS/TR100RPN.USP");
  RunOptions o;
  o.cwd = scratch_ / "c";
  o.input = "C:\\WINDOWS\n";  // what a question would take
  o.env = {{"DOSDRIVES", "C=" + scratch_ / "c"}, {"PATH", PRODUCT_DIR}};
  RunResult r = testing_support::run_program(product_program("zul"),
                                             {"TR100RPN.USP", "/wC:\\WIN31", "/fC:\\FONTS", "/s-"}, o);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(testing_support::contains(r.out, "Enter the drive and directory")) << r.out;
  EXPECT_TRUE(testing_support::contains(testing_support::read_file(scratch_ / "c/ZUL.PRO"),
                                        "\r\nWindows Directory: C:\\WIN31\r\n"));
  EXPECT_TRUE(testing_support::contains(testing_support::read_file(scratch_ / "c/WIN31/WIN.INI"),
                                        "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\r\n"));
  EXPECT_EQ(testing_support::read_file(scratch_ / "c/WINDOWS/WIN.INI"),
            testing_support::read_file(std::string(SOURCE_DIR) + "/examples/WINDOWS/WIN.INI"));
}

}  // namespace
