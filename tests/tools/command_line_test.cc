// The command lines every program shares: the help forms (/? -h --help --version) print
// the usage or the version, end with status 0, ask nothing and make no file; and an
// argument that is a host path (/home/me/x.usp) names that file through the drive that
// holds it, so a conversion from an absolute host path equals one from a DOS path.
#include <dirent.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/tools/translation_fixture.h"
#include "tests/support/zul_usage.h"

namespace {

using testing_support::file_present;
using testing_support::product_program;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::RunOptions;
using testing_support::ScratchDir;

const std::string kZulBanner = "Tamrix Font Installation Program For Windows.  Version 3.00\n";
const std::string kKormatUsage =
    "\nUsage: Kormat [flags] inputfile outputfile.\n\n Flags:\n"
    "   -Pn     Add code to print a sample using 'n' point size.\n"
    "   -Fname  Use 'name' for font.\n"
    "   -A      Create AFM file.\n"
    "   -U      Break-up bit map into char width segments.\n\n";
const std::string kKormatVersion =
    "Kormat: HP Softfont to PostScript.  Version  1.00  \n"
    "Copyright (C) the ZUL project.  Free to copy and use.\n";
const std::string kVexiloUsage =
    "usage: vexilo <font> [/q] [/5]\n"
    "  writes the landscape copy of a portrait soft font under its landscape name\n"
    "  /q  quiet: report failures only\n"
    "  /5  the font was converted from a translation-format font\n";
const std::string kDrumelUsage =
    "usage: drumel <source> <target> [/2] [/q]\n"
    "  writes the HP soft font of a translation-format font\n"
    "  /2  for the LaserJet Series II and later (every code printable)\n"
    "  /q  quiet: report failures only\n";
const std::string kPelvueUsage =
    "usage: pelvue <font> [-n] [-a] [-zap]\n"
    "  shows the characters of an HP soft font or a translation-format font\n"
    "  -n    the code of each character under its picture\n"
    "  -a    every character, not only the printable ones\n"
    "  -zap  page by page on a cleared screen, a key after each page\n";

std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (struct dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.insert(n);
    }
    closedir(d);
  }
  return names;
}

// Every help form of every program, with arguments around it that would otherwise make
// the program work (a font to convert, a profile to write) and answers waiting on
// standard input: only the help text comes out, and the folder stays as it was.
TEST(HelpForms, EveryProgramPrintsItsTextAndTouchesNothing) {
  const struct {
    const char* program;
    std::string usage;
    std::string version;
  } programs[] = {
      {"zul", kZulBanner + "\n" + testing_support::kZulUsage, kZulBanner},
      {"kormat", kKormatUsage, kKormatVersion},
      {"vexilo", kVexiloUsage, "vexilo (ZUL) 3.00\n"},
      {"drumel", kDrumelUsage, "drumel (ZUL) 3.00\n"},
      {"pelvue", kPelvueUsage, "pelvue (ZUL) 3.00\n"},
  };
  for (const auto& p : programs) {
    for (const char* form : {"/?", "-?", "-h", "--help", "--version"}) {
      for (const bool with_font : {false, true}) {
        SCOPED_TRACE(std::string(p.program) + " " + form + (with_font ? " FONT.USP" : ""));
        ScratchDir scratch;
        testing_support::copy_host_file(testing_support::test_data("TR100RPN.USP"),
                                        scratch / "FONT.USP");
        std::vector<std::string> args = {form};
        if (with_font) args = {"/aI", "FONT.USP", form, "OUT.USP"};
        RunOptions options;
        options.cwd = scratch.path();
        options.input = "C:\\\ny\nR\n";
        options.env["PATH"] = "/usr/bin:/bin";  // no support files, no profile
        options.env["DOSDRIVES"] = "C=" + scratch.path();
        const auto r = run_program(product_program(p.program), args, options);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, std::string(form) == "--version" ? p.version : p.usage);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(names_in(scratch.path()), std::set<std::string>{"FONT.USP"});
      }
    }
  }
}

// KORMAT on a host path, absolute (with and without a drive map that holds it) or
// through a folder outside every mapped drive, writes the same font program as on the
// DOS path relative to the current directory; the output named by a host path lands
// there.
TEST(HostPaths, KormatConvertsAnAbsoluteHostPathAsARelativeOne) {
  ScratchDir scratch;
  testing_support::make_dirs(scratch / "c/FONTS");
  testing_support::make_dirs(scratch / "outside");
  testing_support::copy_host_file(testing_support::test_data("TR100RPN.USP"),
                                  scratch / "c/FONTS/TR100RPN.USP");
  RunOptions options;
  options.cwd = scratch / "c/FONTS";
  options.stdin_closed = true;
  options.env["DOSDRIVES"] = "C=" + scratch / "c";
  auto r = run_program(product_program("kormat"), {"/z", "/fTimes", "TR100RPN.USP"}, options);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string relative = read_file(scratch / "c/FONTS/TR100RPN.PSB");
  ASSERT_NE(relative.find("/Times newfont definefont pop"), std::string::npos);

  const struct {
    const char* what;
    std::string drives;
    std::vector<std::string> args;
    std::string output;
  } cases[] = {
      {"absolute input on the mapped C:", "C=" + scratch / "c",
       {"/z", "/fTimes", scratch / "c/FONTS/TR100RPN.USP", scratch / "outside/ABS.PS"},
       scratch / "outside/ABS.PSB"},
      {"absolute input, drive map unset", "",
       {"-Z", scratch / "c/FONTS/TR100RPN.USP", "-FTimes", scratch / "outside/UNSET.PS"},
       scratch / "outside/UNSET.PSB"},
      {"input through a path with ..", "C=" + scratch / "outside",
       {"/z", "/fTimes", scratch / "outside/../c/FONTS/TR100RPN.USP", scratch / "outside/DOTS"},
       scratch / "outside/DOTS.PSB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions o = options;
    o.cwd = scratch / "outside";
    o.env["DOSDRIVES"] = c.drives;
    r = run_program(product_program("kormat"), c.args, o);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Usage"), std::string::npos) << r.out;
    EXPECT_EQ(read_file(c.output), relative);
  }
}

// The helpers take host paths too: vexilo writes the landscape copy beside the font it
// was given by its host path, pelvue shows the same characters as from a DOS path, drumel
// converts from one host path to another.
TEST(HostPaths, HelpersTakeHostPaths) {
  ScratchDir scratch;
  testing_support::make_dirs(scratch / "c/FONTS");
  testing_support::copy_host_file(testing_support::test_data("TR100RPN.USP"),
                                  scratch / "c/FONTS/TR100RPN.USP");
  RunOptions options;
  options.cwd = scratch.path();
  options.stdin_closed = true;
  options.env["DOSDRIVES"] = "C=" + scratch / "c";
  auto by_dos = run_program(product_program("pelvue"), {"C:\\FONTS\\TR100RPN.USP", "-n"}, options);
  auto by_host = run_program(product_program("pelvue"), {scratch / "c/FONTS/TR100RPN.USP", "-n"}, options);
  EXPECT_EQ(by_dos.status, 0) << by_dos.out;
  EXPECT_EQ(by_host.status, 0) << by_host.out;
  EXPECT_EQ(by_host.out, by_dos.out);

  auto r = run_program(product_program("vexilo"), {scratch / "c/FONTS/TR100RPN.USP", "/q"}, options);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(file_present(scratch / "c/FONTS/TR100RPN.USL"));
  EXPECT_EQ(names_in(scratch.path()), std::set<std::string>{"c"});

  // drumel: source and target both given by host paths.
  const std::vector<translation_fixture::Glyph> glyphs = {
      {'A', 12, 1, 7, {"...##...", "..#..#..", ".#....#.", ".######.", "#......#", "#......#", "#......#"}}};
  testing_support::write_file(scratch / "c/FONTS/HEB12.FON", translation_fixture::translation_font(4, "Hebrew", glyphs));
  r = run_program(product_program("drumel"), {scratch / "c/FONTS/HEB12.FON", scratch / "c/FONTS/HW120RPP.USP", "/q"},
                  options);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read_file(scratch / "c/FONTS/HW120RPP.USP").substr(0, 3), "\x1b)s");
  EXPECT_EQ(names_in(scratch.path()), std::set<std::string>{"c"});
}

}  // namespace
