// KORMAT as a program: console text, exit status and every file it leaves, run in a
// scratch drive C:.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "tests/softfont/pcl_builder.h"
#include "tests/support/drive_fixture.h"
#include "tests/support/test_support.h"
#include "tests/tools/child_run.h"

using namespace testing_support;
using namespace pcl_test;

namespace {

const std::string kBanner =
    "Kormat: HP Softfont to PostScript.  Version  1.00  \n"
    "Copyright (C) the ZUL project.  Free to copy and use.\n"
    "\n";
// Differs from kBanner in the case of one letter, "Postscript" against "PostScript". The tests
// compare console text exactly, so the two cannot be merged: the first is expected from a run
// without arguments, this one from a run that goes on to convert.
const std::string kConversionBanner =
    "Kormat: HP Softfont to Postscript.  Version  1.00  \n"
    "Copyright (C) the ZUL project.  Free to copy and use.\n"
    "\n";
const std::string kUsage =
    "\n"
    "Usage: Kormat [flags] inputfile outputfile.\n"
    "\n"
    " Flags:\n"
    "   -Pn     Add code to print a sample using 'n' point size.\n"
    "   -Fname  Use 'name' for font.\n"
    "   -A      Create AFM file.\n"
    "   -U      Break-up bit map into char width segments.\n"
    "\n";
// Starts with a line feed and ends without one. The echoed answer and its line end follow on the
// same line, and PointSizePrompt adds those itself.
const std::string kPrompt = "\nEnter the point size for the sample output>";

// A scratch folder (see ScratchFolderTest) on which kormat runs as drive C:.
class Kormat : public testing_support::ScratchFolderTest {
 protected:
  // Runs kormat with the scratch folder both as current folder and as drive C:, so FONT.USP and
  // C:\FONT.USP reach the same file. Any text in `input` overrides `closed`: standard input is
  // closed only when there is nothing to feed.
  RunResult run(const std::vector<std::string>& args, const std::string& input = "",
                bool closed = true) {
    RunOptions o;
    o.cwd = root();
    o.env = {{"DOSDRIVES", "C=" + root()}};
    o.input = input;
    o.stdin_closed = closed && input.empty();
    return run_program(product_program("kormat"), args, o);
  }
  // Removes every file of the scratch drive (folders stay).
  void clear() {
    // files() has finished its walk and returned a set before the first unlink, so no folder is
    // changed while it is being read. A test that made a folder must rmdir it itself, after this
    // call has emptied it.
    for (const std::string& f : files()) unlink(at(f).c_str());
  }
  // Every file under the scratch drive, relative paths.
  std::set<std::string> files(const std::string& rel = "") {
    // Recurses into folders and lists only what is inside them. A folder's own name is not in the
    // result, so an empty folder is invisible to the tests that compare this set. A folder that
    // cannot be opened gives an empty set.
    std::set<std::string> out;
    std::string dir = rel.empty() ? root() : at(rel);
    DIR* d = opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::string sub = rel.empty() ? name : rel + "/" + name;
      struct stat st;
      // The relative path has to go through at() because stat would otherwise look in the test
      // process's own current folder. An entry that cannot be examined is listed as a file rather
      // than dropped.
      if (stat(at(sub).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        for (const std::string& f : files(sub)) out.insert(f);
      } else {
        out.insert(sub);
      }
    }
    closedir(d);
    return out;
  }
};

// "%d\r" for each code, then the clean-up of the progress line.
std::string progress(const std::vector<int>& codes) {
  // For {65, 66} this gives "65\r66\r" and then four blanks and a carriage return, which wipe the
  // last number from the console line. With no codes just the wiping part is left.
  std::string s;
  for (int code : codes) s += std::to_string(code) + "\r";
  return s + "    \r";
}

std::vector<int> codes_of(const std::vector<Glyph>& glyphs) {
  std::vector<int> codes;
  for (const Glyph& g : glyphs) codes.push_back(g.code);
  // kormat reports its progress in ascending code order whatever the order of the characters in
  // the font file, so the expected list must be sorted. small_glyphs() comes as 65, 66, 32 and is
  // reported as 32, 65, 66.
  std::sort(codes.begin(), codes.end());
  return codes;
}

// A small proportional 12-point font: A, B and a space.
std::vector<Glyph> small_glyphs() {
  // The arguments after the code are left offset, top offset, width and height in dots, then the
  // advance in quarter dots. With the default descriptor one dot is 20 font units, so the advance
  // 52 of A becomes 52 * 5 = 260 in the font program. Many expected numbers below follow from
  // these values, so changing one means working those out again.
  return {glyph(65, 2, 30, 10, 3, 52), glyph(66, 0, 20, 17, 2, 80), glyph(32, 0, 0, 0, 0, 40)};
}


TEST_F(Kormat, NoArgumentsBannerAndUsage) {
  RunResult r = run({});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kBanner + kUsage);
  EXPECT_EQ(r.err, "");
}

TEST_F(Kormat, NoInputUsageOnly) {
  // Having any argument at all suppresses the banner, even when no input file is named. Flags that
  // would be valid in a conversion do not change that, and no file is made.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"-A"}, {"?"}, {"-P12", "-FTimes", "?"}}) {
    RunResult r = run(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.out, kUsage) << args[0];
  }
  EXPECT_TRUE(files().empty());
}

TEST_F(Kormat, InstallerForm) {
  std::vector<Glyph> glyphs = small_glyphs();
  put("FONTS/TR100RPN.USP", font(glyphs));
  RunResult r = run({"/z", "/fTimes", "C:\\FONTS\\TR100RPN.USP"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, progress(codes_of(glyphs)));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(files(), (std::set<std::string>{"FONTS/TR100RPN.USP", "FONTS/TR100RPN.PSB"}));
  std::string ps = get("FONTS/TR100RPN.PSB");
  EXPECT_EQ(ps.substr(0, 37), "% --- HP Bitmap converted font --- \r\n");
  EXPECT_TRUE(contains(ps, "\r\n/Times newfont definefont pop\r\n\r\n")) << ps;
  EXPECT_FALSE(contains(ps, "findfont"));
  EXPECT_EQ(ps.find('\x04'), std::string::npos);
}

TEST_F(Kormat, RealFontsConvertWithMetrics) {
  for (const char* name : {"TR100RPN.USP", "TR100BPN.USP", "CO100RPN.USP", "HV120RPN.USP", "4X6.SFP"}) {
    copy_host_file(test_data(name), at(name));
    RunResult r = run({"-A", "-P12", "-FTimes", name});
    std::string base = std::string(name).substr(0, std::string(name).find('.'));
    EXPECT_EQ(r.status, 0) << name << r.out;
    EXPECT_TRUE(contains(r.out, "Creating file: '" + base + ".psb'.\n")) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(file_present(at(base + ".PSB"))) << name;
    EXPECT_TRUE(file_present(at(base + ".AFM"))) << name;
    std::string afm = get(base + ".AFM");
    EXPECT_EQ(afm.substr(0, 22), "StartFontMetrics 2.0\r\n");
    EXPECT_EQ(afm.substr(afm.size() - 16), "EndFontMetrics\r\n");
  }
}

TEST_F(Kormat, OutputNamesAndKerningBesideInput) {
  put("F/FONT.USP", font(small_glyphs()));
  put("F/FONT.krn", "Title line\nAV=>A\\i-3dV\nBA=>B\\i2dA\n");
  put("OUT/FONT.krn", "Wrong file\nAB=>A\\i-9dB\n");
  RunResult r = run({"-A", "-FX", "C:\\F\\FONT.USP", "C:\\OUT\\out.ps"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, kConversionBanner + "Creating file: 'C:\\OUT\\out.psb'.\n" + progress({32, 65, 66}));
  EXPECT_EQ(files(), (std::set<std::string>{"F/FONT.USP", "F/FONT.krn", "OUT/FONT.krn", "OUT/OUT.PSB",
                                            "OUT/OUT.AFM"}));
  std::string afm = get("OUT/OUT.AFM");
  EXPECT_TRUE(contains(afm, "StartKernPairs 2\r\nKPX A V -60\r\nKPX B A 40\r\nEndKernPairs\r\n")) << afm;
}

TEST_F(Kormat, DotInDirectoryName) {
  put("V1.2/FONT", font(small_glyphs()));
  RunResult r = run({"-Z", "-FX", "C:\\V1.2\\FONT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(files(), (std::set<std::string>{"V1.2/FONT", "V1.2/FONT.PSB"}));
}

TEST_F(Kormat, ThirdPlainArgumentIgnored) {
  put("FONT.USP", font(small_glyphs()));
  RunResult r = run({"-Z", "-FX", "FONT.USP", "ONE.PS", "TWO.PS", "-Q"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(files(), (std::set<std::string>{"FONT.USP", "ONE.PSB"}));
}

// A flag letter outside the table is passed over without a word: the run says, does and
// writes what it does without it; with no input named it is the usage text as ever.
TEST_F(Kormat, UnknownFlagLetterIgnored) {
  const std::vector<std::vector<std::string>> runs = {{"-Q", "FONT.USP", "OUT.PS"},
                                                      {"FONT.USP", "/q", "OUT.PS"}};
  put("FONT.USP", font(small_glyphs()));
  const RunResult plain = run({"FONT.USP", "OUT.PS"});
  const std::string program = get("OUT.PSB");
  ASSERT_EQ(plain.status, 0) << plain.out;
  for (const std::vector<std::string>& args : runs) {
    clear();
    put("FONT.USP", font(small_glyphs()));
    RunResult r = run(args);
    EXPECT_EQ(r.status, 0) << args[0];
    EXPECT_EQ(r.out, plain.out) << args[0];
    EXPECT_EQ(r.err, plain.err) << args[0];
    EXPECT_EQ(files(), (std::set<std::string>{"FONT.USP", "OUT.PSB"})) << args[0];
    EXPECT_EQ(get("OUT.PSB"), program) << args[0];
  }
  clear();
  RunResult r = run({"-Q"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kUsage);
  EXPECT_TRUE(files().empty());
}

TEST_F(Kormat, PointSizePrompt) {
  // Answers are echoed as typed; end of input answers nothing.
  struct Case {
    const char* flag;
    std::string input;
    std::vector<std::string> echoed;  // one prompt per entry; nullptr-like "\x01": no echo
    int size;                         // 0: no sample page
  };
  const std::string eof = "\x01";
  const Case cases[] = {
      {"-P", "14\n", {"14"}, 14},
      {"-P0", "0\n", {"0"}, 0},
      {"-Pabc", "abc\n-3\n\n9\n", {"abc", "-3", "", "9"}, 9},
      {"-P-3", "7 points\n", {"7 points"}, 7},
      {"-P", "", {eof}, 0},
      {"-P", "x\ny\n", {"x", "y", eof}, 0},
      {"-P12", "", {}, 12},
  };
  for (const Case& cs : cases) {
    put("FONT.USP", font(small_glyphs()));
    RunResult r = run({"-Z", "-FTimes", cs.flag, "FONT.USP"}, cs.input);
    EXPECT_EQ(r.status, 0) << cs.flag << " " << cs.input;
    std::string expected;
    // At end of input the prompt's line is ended too.
    for (const std::string& e : cs.echoed) expected += kPrompt + (e == eof ? "" : e) + "\n";
    EXPECT_EQ(r.out, expected + progress({32, 65, 66})) << cs.flag << " " << cs.input;
    std::string ps = get("FONT.PSB");
    if (cs.size == 0) {
      EXPECT_FALSE(contains(ps, "findfont")) << cs.flag;
      EXPECT_NE(ps[0], '\x04');
    } else {
      EXPECT_TRUE(contains(ps, "/Times findfont " + std::to_string(cs.size) + " scalefont setfont\r\n"))
          << cs.flag << " " << cs.input;
      EXPECT_EQ(ps[0], '\x04');
      EXPECT_EQ(ps.back(), '\x04');
    }
  }
}

TEST_F(Kormat, NoFontNameRingsAndUsesBitfont) {
  put("FONT.USP", font(small_glyphs()));
  RunResult r = run({"-Z", "FONT.USP"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\aWARNING: No font name specifed, using 'Bitfont'.\n" + progress({32, 65, 66}));
  EXPECT_TRUE(contains(get("FONT.PSB"), "\r\n/Bitfont newfont definefont pop\r\n"));
}

TEST_F(Kormat, FontNameMadeLegal) {
  put("FONT.USP", font(small_glyphs()));
  RunResult r = run({"-Z", "-P10", "-FTimes Roman) pop (x", "FONT.USP"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Warning: font name 'Times Roman) pop (x' is not a PostScript name, using "
                   "'TimesRomanpopx'.\n" + progress({32, 65, 66}));
  std::string ps = get("FONT.PSB");
  EXPECT_TRUE(contains(ps, "\r\n/TimesRomanpopx newfont definefont pop\r\n"));
  EXPECT_TRUE(contains(ps, "\r\n/TimesRomanpopx findfont 10 scalefont setfont\r\n"));
  // Nothing but delimiters: no name at all.
  r = run({"-Z", "-F()", "FONT.USP"});
  EXPECT_EQ(r.out, "\aWARNING: No font name specifed, using 'Bitfont'.\n" + progress({32, 65, 66}));
}

// A name that is legal but longer than 127 characters is only cut: a short note, not the
// warning for names that are not PostScript names.
TEST_F(Kormat, FontNameCutToLength) {
  put("FONT.USP", font(small_glyphs()));
  struct Case {
    std::string name;
    std::string used;
    std::string note;
  };
  const std::string a127(127, 'A');
  const std::string cut = "Warning: font name cut to 127 characters.\n";
  const Case cases[] = {
      {a127, a127, ""},
      {std::string(130, 'A'), a127, cut},
      // Delimiters past the cut go with it.
      {a127 + "(x)", a127, cut},
      {"T(" + std::string(128, 'A'), "T" + std::string(126, 'A'),
       "Warning: font name 'T(" + std::string(128, 'A') + "' is not a PostScript name, using 'T" +
           std::string(126, 'A') + "'.\n"},
  };
  for (const Case& cs : cases) {
    RunResult r = run({"-Z", "-F" + cs.name, "FONT.USP"});
    EXPECT_EQ(r.status, 0) << cs.name;
    EXPECT_EQ(r.out, cs.note + progress({32, 65, 66})) << cs.name;
    EXPECT_TRUE(contains(get("FONT.PSB"), "\r\n/" + cs.used + " newfont definefont pop\r\n")) << cs.name;
  }
}

TEST_F(Kormat, FailureTable) {
  std::string desc = descriptor_bytes(Descriptor{});
  struct Case {
    const char* name;
    std::string font;       // bytes of C:\FONT.USP ("" = no such file)
    std::vector<std::string> args;
    std::string creating;   // the font program's name
    std::string out;        // after the banner lines
    std::string err;
  };
  const std::string bad = "\nBad Soft font format.\n";
  // The runs omit -Z, so each must print the banner and the "Creating file" line before failing,
  // even when the input does not exist. Some messages go to standard output and others to standard
  // error, and the two are checked apart.
  const Case cases[] = {
      {"input missing", "", {"-A", "-FX", "FONT.USP"}, "FONT.psb", "\nUnable to read input file.\n", ""},
      {"output folder missing", font(small_glyphs()), {"-FX", "FONT.USP", "C:\\NODIR\\X.PS"}, "C:\\NODIR\\X.psb",
       "\nUnable to open output file: C:\\NODIR\\X.psb.\n", ""},
      {"not a soft font", "plain text, no escapes\n", {"-A", "-FX", "FONT.USP"}, "FONT.psb", bad,
       "Not a proper Soft font file\n"},
      {"no W after the header count", "\x1b)s64X" + desc, {"-FX", "FONT.USP"}, "FONT.psb", bad,
       "Not a proper Soft font file\n"},
      {"header without characters", font_header(desc), {"-A", "-FX", "FONT.USP"}, "FONT.psb", bad, ""},
      {"block without W", font_header(desc) + "\x1b*c65E\x1b(s30Q" + std::string(40, 'x'),
       {"-FX", "FONT.USP"}, "FONT.psb", "Can't get widths\nFtell = 52\n" + bad, ""},
      {"negative header count", "\x1b)s-5W" + desc, {"-FX", "FONT.USP"}, "FONT.psb", bad,
       "Not a proper Soft font file\n"},
  };
  for (const Case& cs : cases) {
    // Files of the previous case would otherwise count as leftovers, and "input missing" depends
    // on there being no FONT.USP.
    clear();
    if (!cs.font.empty()) put("FONT.USP", cs.font);
    RunResult r = run(cs.args);
    EXPECT_EQ(r.status, 1) << cs.name;
    EXPECT_EQ(r.out, kConversionBanner + "Creating file: '" + cs.creating + "'.\n" + cs.out) << cs.name;
    EXPECT_EQ(r.err, cs.err) << cs.name;
    // Nothing is left behind: no empty or partial font program, no metrics file.
    std::set<std::string> expected;
    if (!cs.font.empty()) expected.insert("FONT.USP");
    EXPECT_EQ(files(), expected) << cs.name;
  }
}

TEST_F(Kormat, MetricsFileCannotBeCreated) {
  put("FONT.USP", font(small_glyphs()));
  make_dirs(at("FONT.afm"));  // the metrics file's name is taken by a folder
  RunResult r = run({"-Z", "-A", "-FX", "FONT.USP"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\nUnable to open Font Metric file: FONT.afm.\n");
  // The folder FONT.afm does not show up in files(). What this checks is that no FONT.psb was
  // left, although that name was free: a run that cannot deliver both files delivers neither.
  EXPECT_EQ(files(), (std::set<std::string>{"FONT.USP"}));
}

// A name that a plain create could not write (a folder, a read-only file) is refused
// before any work, and what has the name stays as it was.
TEST_F(Kormat, OutputNameInTheWay) {
  const std::string cant_open_ps = "\nUnable to open output file: FONT.psb.\n";
  const std::string cant_open_afm = "\nUnable to open Font Metric file: FONT.afm.\n";
  struct Case {
    const char* label;
    const char* taken;  // the name in the way
    bool folder;        // a folder holding keep.txt, else a read-only file
    bool metrics;       // -A
    std::string out;
  };
  // The names are matched without regard to case, as on a DOS drive: FONT.PSB blocks FONT.psb, and
  // the message gives the name kormat wanted, not the one found.
  const Case cases[] = {
      {"folder named like the font program", "FONT.psb", true, false, cant_open_ps},
      {"folder named like the metrics file", "FONT.afm", true, true, cant_open_afm},
      {"read-only font program", "FONT.psb", false, false, cant_open_ps},
      {"read-only font program in another case", "FONT.PSB", false, true, cant_open_ps},
      {"read-only metrics file", "FONT.afm", false, true, cant_open_afm},
  };
  for (const Case& cs : cases) {
    clear();
    // clear() empties folders but leaves them standing, so a folder from an earlier case would
    // still block its name. When there is none, rmdir fails and the failure is ignored.
    rmdir(at("FONT.psb").c_str());
    rmdir(at("FONT.afm").c_str());
    put("FONT.USP", font(small_glyphs()));
    // A folder is given a file inside so that its survival is visible in files() and its content
    // can be compared. For the read-only cases the taken name itself is the file.
    std::string kept = cs.folder ? std::string(cs.taken) + "/keep.txt" : cs.taken;
    put(kept, "mine");
    if (!cs.folder) chmod(at(kept).c_str(), 0444);
    std::vector<std::string> args = {"-Z", "-FX", "FONT.USP"};
    if (cs.metrics) args.insert(args.begin(), "-A");
    RunResult r = run(args);
    EXPECT_EQ(r.status, 1) << cs.label;
    EXPECT_EQ(r.out, cs.out) << cs.label;
    EXPECT_EQ(files(), (std::set<std::string>{"FONT.USP", kept})) << cs.label;
    EXPECT_EQ(get(kept), "mine") << cs.label;
    struct stat st;
    ASSERT_EQ(stat(at(kept).c_str(), &st), 0);
    if (!cs.folder) {
      // The mode is checked as well as the content, because a run that lifted the write protection
      // and then gave up would leave the text intact.
      EXPECT_EQ(st.st_mode & 07777, 0444u) << cs.label;
    }
    chmod(at(kept).c_str(), 0644);
  }
}

// Files that happen to have a working name (the user's own, a folder) are passed over,
// never written over or deleted; only when every working name is taken is the run
// refused, saying so.
TEST_F(Kormat, WorkingNamesOfOthersKept) {
  put("REF.USP", font(small_glyphs()));
  ASSERT_EQ(run({"-Z", "-A", "-FX", "REF.USP"}).status, 0);
  put("FONT.USP", font(small_glyphs()));
  put("FONT.$$p", "my p");
  put("FONT.$$a", "my a");
  make_dirs(at("FONT.$$b"));
  RunResult r = run({"-Z", "-A", "-FX", "FONT.USP"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, progress({32, 65, 66}));
  EXPECT_EQ(get("FONT.$$p"), "my p");
  EXPECT_EQ(get("FONT.$$a"), "my a");
  EXPECT_EQ(get("FONT.PSB"), get("REF.PSB"));
  EXPECT_EQ(get("FONT.AFM"), get("REF.AFM"));
  EXPECT_EQ(files(), (std::set<std::string>{"REF.USP", "REF.PSB", "REF.AFM", "FONT.USP", "FONT.$$p", "FONT.$$a",
                                            "FONT.PSB", "FONT.AFM"}));
  rmdir(at("FONT.$$b").c_str());

  clear();
  put("FONT.USP", font(small_glyphs()));
  std::set<std::string> taken = {"FONT.USP"};
  for (const char* name : {"FONT.$$p", "FONT.$$q", "FONT.$$r", "FONT.$$s"}) {
    put(name, name);
    taken.insert(name);
  }
  r = run({"-Z", "-FX", "FONT.USP"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\nUnable to open output file: FONT.psb.\nFiles FONT.$$p to FONT.$$s are in the way.\n");
  EXPECT_EQ(files(), taken);
  for (const char* name : {"FONT.$$p", "FONT.$$q", "FONT.$$r", "FONT.$$s"}) EXPECT_EQ(get(name), name);
}

// A run ended by a signal leaves no working file behind (and nothing of the user's is
// deleted by that clean-up), then ends as that signal ends a program.
class KormatSignals : public Kormat {
 protected:
  // Starts kormat -Z -A -P12 -FX FONT.USP on the scratch drive with its console going to
  // `out_fd`, the ending signals handled as from a shell; the process id.
  pid_t start(int out_fd) {
    std::string program = product_program("kormat");
    std::string drives = "C=" + root();
    std::vector<std::string> args = {program, "-Z", "-A", "-P12", "-FX", "FONT.USP"};
    std::vector<char*> argv;
    // argv points into the strings of `args`, so that vector must not change or go away before
    // execv. The strings are built before the fork, and the child uses its own copy of them.
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      int null_fd = open("/dev/null", O_RDWR);
      dup2(null_fd, 0);
      dup2(out_fd, 1);
      dup2(null_fd, 2);
      // An ignored signal stays ignored across execv, and a blocked one stays blocked. If the
      // tests were started that way, for example under nohup, kormat would not be ended by the
      // signal. Both the dispositions and the mask are therefore reset here.
      for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(sig, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      // Failures in the child leave through _exit, which does not flush the test program's copied
      // output buffers or run its exit handlers. Status 126 or 127 is an ordinary exit, so
      // ending_signal() then gives -1 and the test fails.
      if (chdir(root().c_str()) != 0) _exit(126);
      setenv("DOSDRIVES", drives.c_str(), 1);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    return pid;
  }
  // The signal that ended the process, or -1 when it ended otherwise.
  static int ending_signal(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
  }
};

// The console is a pipe already full, so the run stops at its first progress number,
// after the working files were made; then it is sent the signal.
TEST_F(KormatSignals, EndingSignalRemovesWorkingFiles) {
  std::vector<Glyph> glyphs;
  for (int code = 33; code < 120; ++code) glyphs.push_back(glyph(code, 0, 90, 96, 100, 400));
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    clear();
    put("FONT.USP", font(glyphs));
    put("FONT.$$p", "my p");  // the font program's working name is then FONT.$$Q
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    fcntl(p[1], F_SETFL, O_NONBLOCK);
    std::string filler(4096, '.');
    while (write(p[1], filler.data(), filler.size()) > 0) {
    }
    fcntl(p[1], F_SETFL, 0);
    pid_t pid = start(p[1]);
    close(p[1]);
    ASSERT_GT(pid, 0);
    // Wait until both working files are there; the run cannot end before, as its first
    // progress number waits on the full pipe.
    bool made = false;
    for (int i = 0; i < 3000 && !made; ++i) {
      made = present("FONT.$$Q") && present("FONT.$$A");
      if (!made) usleep(10000);
    }
    EXPECT_TRUE(made) << sig;
    kill(pid, sig);
    EXPECT_EQ(ending_signal(pid), sig);
    close(p[0]);
    EXPECT_EQ(files(), (std::set<std::string>{"FONT.USP", "FONT.$$p"})) << sig;
    EXPECT_EQ(get("FONT.$$p"), "my p");
  }
}

// The console is a pipe nobody reads any more (as in kormat ... | head): the first
// progress number ends the run by SIGPIPE.
TEST_F(KormatSignals, ClosedConsolePipeRemovesWorkingFiles) {
  put("FONT.USP", font(small_glyphs()));
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  // Closed before the fork, so that the child inherits no read end. A copy held by kormat itself
  // would count as a reader, and the write would succeed instead of raising SIGPIPE.
  close(p[0]);
  pid_t pid = start(p[1]);
  close(p[1]);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(ending_signal(pid), SIGPIPE);
  EXPECT_EQ(files(), (std::set<std::string>{"FONT.USP"}));
}

// A console that is a file or /dev/null takes the output a line at a time: the file holds
// the bytes a pipe gets, progress numbers and messages in their order, standard error
// (here the same file) included.
TEST_F(KormatSignals, ConsoleIntoAFileHoldsWhatAPipeGets) {
  std::vector<Glyph> glyphs;
  for (int code = 33; code < 60; ++code) glyphs.push_back(glyph(code, 0, 90, 96, 100, 400));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-Z", "-A", "-P12", "-FX", "FONT.USP"},
        std::vector<std::string>{"-Z", "-FX", "MISSING.USP"}, std::vector<std::string>{"-Q"}}) {
    clear();
    put("FONT.USP", font(glyphs));
    RunResult piped = run(args);
    clear();
    put("FONT.USP", font(glyphs));
    const std::string log = root() + ".console";
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    pid_t pid = fork();
    if (pid == 0) child_run::exec_on_drive_c(product_program("kormat"), root(), args, fd);
    close(fd);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, piped.status) << args.back();
    EXPECT_FALSE(piped.out.empty()) << args.back();
    EXPECT_EQ(testing_support::read_file(log), piped.out + piped.err) << args.back();
    unlink(log.c_str());
  }
}

TEST_F(Kormat, FailureKeepsEarlierOutput) {
  put("FONT.USP", "not a font");
  put("FONT.psb", "earlier program");
  put("FONT.afm", "earlier metrics");
  RunResult r = run({"-Z", "-A", "-FX", "FONT.USP"});
  EXPECT_EQ(r.status, 1);
  // The final names are touched only once a conversion has succeeded. Until then the results of an
  // earlier run stay complete under them.
  EXPECT_EQ(get("FONT.psb"), "earlier program");
  EXPECT_EQ(get("FONT.afm"), "earlier metrics");
  EXPECT_EQ(files(), (std::set<std::string>{"FONT.USP", "FONT.psb", "FONT.afm"}));
  // A successful run replaces them.
  put("FONT.USP", font(small_glyphs()));
  r = run({"-Z", "-A", "-FX", "FONT.USP"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(get("FONT.psb"), "earlier program");
  EXPECT_EQ(files(), (std::set<std::string>{"FONT.USP", "FONT.psb", "FONT.afm"}));
}

TEST_F(Kormat, OutputNeverReplacesInput) {
  put("FONT.PSB", font(small_glyphs()));
  RunResult r = run({"-Z", "-FX", "FONT.PSB"});
  EXPECT_EQ(r.status, 1);
  // FONT.PSB and FONT.psb are one file on a DOS drive, so the clash must be found although the
  // spelling differs. The second half does the same for the metrics name, which matters only with
  // -A.
  EXPECT_EQ(r.out, "\nOutput file would replace the input file: FONT.psb.\n");
  EXPECT_EQ(get("FONT.PSB"), font(small_glyphs()));
  put("M.AFM", font(small_glyphs()));
  r = run({"-Z", "-A", "-FX", "M.AFM"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\nOutput file would replace the input file: M.afm.\n");
  EXPECT_EQ(get("M.AFM"), font(small_glyphs()));
}

// The working name of the font program is that of the input: another working name is
// taken, and the input is read whole.
TEST_F(Kormat, WorkingNameNeverTheInput) {
  put("FONT.$$P", font(small_glyphs()));
  put("M.$$A", font(small_glyphs()));
  std::string reference;
  for (const char* input : {"FONT.$$P", "M.$$A"}) {
    RunResult r = run({"-Z", "-A", "-FX", input});
    EXPECT_EQ(r.status, 0) << input << r.out;
    EXPECT_EQ(get(input), font(small_glyphs())) << input;
  }
  EXPECT_EQ(files(), (std::set<std::string>{"FONT.$$P", "FONT.PSB", "FONT.AFM", "M.$$A", "M.PSB", "M.AFM"}));
  put("REF.USP", font(small_glyphs()));
  ASSERT_EQ(run({"-Z", "-A", "-FX", "REF.USP"}).status, 0);
  EXPECT_EQ(get("FONT.PSB"), get("REF.PSB"));
  EXPECT_EQ(get("M.AFM"), get("REF.AFM"));
}

TEST_F(Kormat, OverlongPathRefused) {
  std::string name(89, 'A');
  RunResult r = run({"-Z", name});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "\nFile name too long: " + name + ".\n");
}

TEST_F(Kormat, DamagedFontsEndCleanly) {
  std::string desc = descriptor_bytes(Descriptor{});
  Glyph a = glyph(65, 0, 10, 8, 10, 40);
  Glyph huge = glyph(66, 0, 10, 65535, 65535, 40);
  Glyph tall = glyph(67, 0, 10, 8, 40000, 40);
  struct Case {
    const char* name;
    std::string bytes;
    int status;
    std::string out;
  };
  std::string a_only = progress({65});
  auto cut_short = [](int code) {
    return "Character " + std::to_string(code) + " is cut short.\n\nBad Soft font format.\n";
  };
  std::string whole = font_header(desc) + character(a) + character(glyph(66, 0, 10, 8, 10, 40));
  const Case cases[] = {
      {"block count beyond the end", font_header(desc) + character(a) + "\x1b*c66E\x1b(s30000Wabc", 1,
       cut_short(66)},
      // The block of code 70 claims -9 bytes, so the next character's escape is taken
      // for its descriptor, which claims more bitmap than the file holds.
      {"negative block count", font_header(desc) + "\x1b*c70E\x1b(s-9W" + character(a), 1, cut_short(70)},
      {"code outside 0-255", font_header(desc) + character(glyph(300, 0, 1, 8, 1, 4)) + character(a), 0, a_only},
      {"descriptor claims half a gigabyte",
       font_header(desc) + character(a) + "\x1b*c66E\x1b(s32767W" + char_descriptor_bytes(huge) + "xyz", 1,
       cut_short(66)},
      {"file ends inside the last bitmap", whole.substr(0, whole.size() - 3), 1, cut_short(66)},
      {"file ends inside the last descriptor", font_header(desc) + character(a) + "\x1b*c66E\x1b(s26W\x04\x00",
       1, cut_short(66)},
      {"the same font whole", whole, 0, progress({65, 66})},
      // The bitmap's first block is whole, the continuation is missing.
      {"continuation missing",
       font_header(desc) + character(a) + "\x1b*c67E\x1b(s32767W" + char_descriptor_bytes(tall) +
           std::string(32751, '\x55') + std::string(7250, '\x66'),
       1, "65\r    \rCharacter 67 is cut short.\n\nBad Soft font format.\n"},
  };
  for (const Case& cs : cases) {
    clear();
    put("FONT.USP", cs.bytes);
    RunResult r = run({"-Z", "-A", "-FX", "FONT.USP"});
    EXPECT_EQ(r.status, cs.status) << cs.name;
    EXPECT_EQ(r.out, cs.out) << cs.name;
    if (cs.status != 0) {
      EXPECT_EQ(files(), (std::set<std::string>{"FONT.USP"})) << cs.name;
    } else {
      EXPECT_EQ(files(), (std::set<std::string>{"FONT.USP", "FONT.PSB", "FONT.AFM"})) << cs.name;
    }
  }
}

std::string hex(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) {
    // The high half of the byte comes first and letters are lower case, as in the font program:
    // 0x1b gives "1b". The tests search for this text literally, so the case matters.
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// The hexadecimal string of a glyph's CharData entry, line breaks and blanks removed.
std::vector<uint8_t> entry_bitmap(const std::string& ps, const std::string& name) {
  // Two blanks before the slash also match inside the three blanks of a placeholder entry, so the
  // first match decides. That is the real glyph if the font has one, because glyph entries are
  // written before the placeholders.
  size_t at = ps.find("  /" + name + " [");
  if (at == std::string::npos) return {};
  size_t open = ps.find('<', at);
  size_t close = ps.find('>', open);
  std::vector<uint8_t> bytes;
  std::string digits;
  for (size_t i = open + 1; i < close; ++i)
    if (isxdigit(static_cast<unsigned char>(ps[i]))) digits += ps[i];
  // Takes the digits in pairs, since a line break may stand between any two bytes. A name that is
  // not found gives an empty bitmap, just as an entry with an empty string does.
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return bytes;
}

TEST_F(Kormat, MetricsFileExact) {
  put("FONT.USP", font(small_glyphs()));
  put("FONT.krn", "Kerning for the test font\nAV=>A\\i-3dV\n not a pair\nBA=>B\\i1dA\n\n");
  RunResult r = run({"-Z", "-A", "-FTimes", "FONT.USP"});
  ASSERT_EQ(r.status, 0);
  // The font's own space is replaced in the font program by the empty space of pitch
  // width, and both lines for code 32 say so; WX is each glyph's advance.
  EXPECT_EQ(get("FONT.AFM"), dos_text("StartFontMetrics 2.0\n"
                                  "FontName Times\n"
                                  "FullName Times\n"
                                  "FamilyName Times\n"
                                  "Weight Medium\n"
                                  "ItalicAngle 0.000000\n"
                                  "IsFixedPitch False\n"
                                  "Notice Test notice \n"
                                  "EncodingScheme FontSpecific\n"
                                  "FontBBox 0 0 340 600\n"
                                  "UnderlinePosition -100\n"
                                  "UnderlineThickness 60\n"
                                  "XHeight 400\n"
                                  "StartCharMetrics 4\n"
                                  "C 32 ; WX 600 ; N space ; B 0 0 0 0 ;\n"
                                  "C 32 ; WX 600 ; N space ; B 0 0 0 0 ;\n"
                                  "C 65 ; WX 260 ; N A ; B 40 540 240 600 ;\n"
                                  "C 66 ; WX 400 ; N B ; B 0 360 340 400 ;\n"
                                  "EndCharMetrics\n"
                                  "StartKernData\n"
                                  "StartKernPairs 2\n"
                                  "KPX A V -60\n"
                                  "KPX B A 20\n"
                                  "EndKernPairs\n"
                                  "EndKernData\n"
                                  "EndFontMetrics\n"));
}

// Long kerning lines are one line each: a pair at the start counts, text after the
// 127th character is never read as a line of its own.
TEST_F(Kormat, LongKerningLines) {
  put("FONT.USP", font(small_glyphs()));
  put("FONT.krn", "Title " + std::string(300, 't') + "\r\nAV=>A\\i-3dV" + std::string(300, ' ') + "x\r\n" +
                      std::string(127, ';') + "Te=>T\\i-9de\r\nBA=>B\\i1dA\r\n");
  ASSERT_EQ(run({"-Z", "-A", "-FT", "FONT.USP"}).status, 0);
  EXPECT_TRUE(contains(get("FONT.AFM"), "EndCharMetrics\r\nStartKernData\r\nStartKernPairs 2\r\n"
                                        "KPX A V -60\r\nKPX B A 20\r\nEndKernPairs\r\nEndKernData\r\n"
                                        "EndFontMetrics\r\n"))
      << get("FONT.AFM");
}

TEST_F(Kormat, MetricsFixedPitchNoXHeightNoKerning) {
  Descriptor d;
  d.spacing = 0;
  d.x_height = 0;
  put("FONT.USP", font(small_glyphs(), d, ""));
  put("FONT.krn", "Only a title\n");
  ASSERT_EQ(run({"-Z", "-A", "-FT", "FONT.USP"}).status, 0);
  std::string afm = get("FONT.AFM");
  EXPECT_TRUE(contains(afm, "IsFixedPitch True\r\nNotice  \r\n")) << afm;
  EXPECT_FALSE(contains(afm, "XHeight"));
  EXPECT_TRUE(contains(afm, "EndCharMetrics\r\nStartKernData\r\nStartKernPairs 0\r\nEndKernPairs\r\n"
                            "EndKernData\r\nEndFontMetrics\r\n"));
  unlink(at("FONT.krn").c_str());
  ASSERT_EQ(run({"-Z", "-A", "-FT", "FONT.USP"}).status, 0);
  EXPECT_TRUE(contains(get("FONT.AFM"), "EndCharMetrics\r\nEndFontMetrics\r\n"));
}

// The names of the metrics: FontName is the name the font program defines; the family
// is that name less the size and the weight and posture words of the font's own header.
TEST_F(Kormat, MetricsNamesFollowTheDefinedName) {
  struct Case {
    const char* flag;
    int style, stroke_weight;
    const char* lines;
  };
  const Case cases[] = {
      {"-FTimes-Roman-10", 0, 0,
       "FontName Times-Roman-10\nFullName Times Roman 10\nFamilyName Times Roman\nWeight Medium\n"},
      {"-FTimes-Roman-Bold-Italic-12", 1, 3,
       "FontName Times-Roman-Bold-Italic-12\nFullName Times Roman Bold Italic 12\nFamilyName Times Roman\n"
       "Weight Bold\n"},
      {"-FUnivers-Light-8", 0, -3,
       "FontName Univers-Light-8\nFullName Univers Light 8\nFamilyName Univers\nWeight Light\n"},
      // Words the header does not give belong to the face.
      {"-FFutura-Bold-Italic-10", 0, 0,
       "FontName Futura-Bold-Italic-10\nFullName Futura Bold Italic 10\nFamilyName Futura Bold Italic\n"
       "Weight Medium\n"},
      {"-FBlack-7", 0, 7, "FontName Black-7\nFullName Black 7\nFamilyName Black\nWeight UltraBlack\n"},
      {"-FTimes Roman", 0, 2, "FontName TimesRoman\nFullName TimesRoman\nFamilyName TimesRoman\nWeight DemiBold\n"},
  };
  for (const Case& c : cases) {
    Descriptor d;
    d.style = c.style;
    d.stroke_weight = c.stroke_weight;
    put("FONT.USP", font(small_glyphs(), d));
    ASSERT_EQ(run({"-Z", "-A", c.flag, "FONT.USP"}).status, 0) << c.flag;
    EXPECT_TRUE(contains(get("FONT.AFM"), dos_text("StartFontMetrics 2.0\n" + std::string(c.lines) +
                                                   "ItalicAngle 0.000000\n")))
        << get("FONT.AFM");
  }
}

TEST_F(Kormat, FontProgramPieces) {
  std::vector<Glyph> glyphs = small_glyphs();
  put("FONT.USP", font(glyphs));
  ASSERT_EQ(run({"-Z", "-P12", "-FTimes", "FONT.USP"}).status, 0);
  std::string ps = get("FONT.PSB");
  const std::string pieces[] = {
      "\x04% --- HP Bitmap converted font --- \r\n% Test notice \r\n/newfont ",
      " CharStrings /dotlessi <0F> put\r\n CharStrings /quotesingle <0F> put\r\n",
      " CharStrings /ydieresis <0F> put\r\n Encoding\r\n dup 2 /circumflex put\r\n dup 3 /tilde put\r\n",
      " dup 13 /dotlessi put\r\n dup 32 /space put\r\n dup 39 /quotesingle put\r\n dup 65 /A put\r\n"
      " dup 66 /B put\r\n dup 96 /grave put\r\n dup 124 /bar put\r\n dup 145 /quoteleft put\r\n",
      " dup 255 /ydieresis put\r\n 32 /space put\r\n /FontBBox [0 0 340 600] def\r\n /BuildChar\r\n",
      "     imagemask\r\n    end\r\n  } def\r\n \r\n /BuildChar load 0 6 dict put\r\n"
      " /imagemaskmatrix [0.0500 0 0 -0.0500 0 0.0500] def\r\n /CharData 256 dict def\r\n CharData begin\r\n"
      "  /space [200 0 0 0 0 0 0   0.0   0.0 \r\n    <>] def\r\n"
      "  /A [260 40 540 240 600 10 3  -2.0  30.0 \r\n    <" + hex(pattern_bitmap(glyphs[0])) + ">] def\r\n"
      "  /B [400 0 360 340 400 17 2   0.0  20.0 \r\n    <" + hex(pattern_bitmap(glyphs[1])) + ">] def\r\n"
      "   /space [600 0 0 0 0 1 1 0 0 <> ]def\r\n   /circumflex [240 0 0 0 0 1 1 0 0 <> ] def\r\n",
      "   /ydieresis [240 0 0 0 0 1 1 0 0 <> ] def\r\n   /.notdef [240 0 0 0 0 1 1 0 0 <> ] def\r\n"
      " end\r\nend\r\n/Times newfont definefont pop\r\n\r\n/Times findfont 12 scalefont setfont\r\n"
      "72 600 moveto(The quick brown fox jumps for Joy.) show\r\n"
      "72 575 moveto(The lazy dog sleeps on the farm.) show\r\n"
      "72 550 moveto(A new gnu knew nothing!) show\r\n"
      "72 525 moveto(ABCDEFGHIJKLMNOPQRSTUVWXYZ) show\r\n"
      "72 500 moveto(abcdefghijklmnopqrstuvwxyz) show\r\n"
      "72 475 moveto(!\"#$%&'\\(\\)*+,/0123456789:;<=>?@) show\r\nshowpage\r\n\x04",
  };
  size_t at = 0;
  for (const std::string& piece : pieces) {
    size_t found = ps.find(piece, at);
    EXPECT_NE(found, std::string::npos) << piece;
    if (found != std::string::npos) at = found + piece.size();
  }
  EXPECT_EQ(at, ps.size());
  // One encoding line per code in the font or placeholder, and no CharStrings line for
  // a code that is no placeholder.
  size_t lines = 0;
  for (size_t p = ps.find("\n dup "); p != std::string::npos; p = ps.find("\n dup ", p + 1)) ++lines;
  EXPECT_EQ(lines, 110u + 3u);
  lines = 0;
  for (size_t p = ps.find("CharStrings /"); p != std::string::npos; p = ps.find("CharStrings /", p + 1)) ++lines;
  EXPECT_EQ(lines, 110u);
}

TEST_F(Kormat, HeightZeroAndPlaceholderInFont) {
  Descriptor d;
  d.height = 0;
  std::vector<Glyph> glyphs = {glyph(200, 3, 10, 8, 2, 400), glyph(0, 0, 5, 8, 1, 8), glyph(96, 1, 6, 8, 1, 8)};
  put("FONT.USP", font(glyphs, d));
  RunResult r = run({"-Z", "-A", "-FT", "FONT.USP"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, progress({0, 96, 200}));
  std::string ps = get("FONT.PSB");
  // The image matrix takes the fallback scale as every other number does.
  EXPECT_TRUE(contains(ps, " /imagemaskmatrix [100.0000 0 0 -100.0000 0 100.0000] def\r\n"));
  EXPECT_TRUE(contains(ps, "  /Egrave [1 0 0 0 0 8 2  -3.0  10.0 \r\n    <"));
  EXPECT_FALSE(contains(ps, "   /Egrave [240"));
  EXPECT_TRUE(contains(ps, " dup 0 /grave put\r\n"));
  EXPECT_TRUE(contains(ps, " dup 96 /grave put\r\n"));
  EXPECT_FALSE(contains(ps, "   /grave [240"));
  EXPECT_TRUE(contains(get("FONT.AFM"), "C 200 ; WX 1 ; N Egrave ; B 0 0 0 0 ;\r\n"));

  // Codes 0, 1 and 7 share their names with the placeholders 96, 180 and 168, which the
  // font lacks: their glyphs are not replaced by empty ones.
  put("FONT.USP", font({glyph(0, 0, 5, 8, 1, 8), glyph(1, 0, 5, 8, 1, 8), glyph(7, 0, 5, 8, 1, 8)}));
  ASSERT_EQ(run({"-Z", "-FT", "FONT.USP"}).status, 0);
  ps = get("FONT.PSB");
  for (const char* name : {"grave", "acute", "dieresis"}) {
    EXPECT_TRUE(contains(ps, "  /" + std::string(name) + " [")) << name;
    EXPECT_FALSE(contains(ps, "   /" + std::string(name) + " [240")) << name;
  }
  EXPECT_TRUE(contains(ps, " dup 96 /grave put\r\n"));
  EXPECT_TRUE(contains(ps, "   /circumflex [240 0 0 0 0 1 1 0 0 <> ] def\r\n"));
}

TEST_F(Kormat, HexLineRhythm) {
  Glyph g = glyph(65, 0, 100, 8, 100, 40);
  Glyph rows = glyph(66, 0, 3, 12, 3, 40);
  put("FONT.USP", font({g, rows}));
  ASSERT_EQ(run({"-Z", "-FT", "FONT.USP"}).status, 0);
  std::string h = hex(pattern_bitmap(g));
  std::string ps = get("FONT.PSB");
  EXPECT_TRUE(contains(ps, "    <" + h.substr(0, 30) + "\r\n    " + h.substr(30, 64) + "\r\n    " +
                               h.substr(94, 64) + "\r\n    " + h.substr(158) + ">] def\r\n"));
  put("FONT.USP", font({g, rows}));
  ASSERT_EQ(run({"-Z", "-U", "-FT", "FONT.USP"}).status, 0);
  ps = get("FONT.PSB");
  std::string hr = hex(pattern_bitmap(rows));
  EXPECT_TRUE(contains(ps, "    <\r\n     " + hr.substr(0, 4) + "\r\n     " + hr.substr(4, 4) + "\r\n     " +
                               hr.substr(8, 4) + ">] def\r\n"));
}

TEST_F(Kormat, ContinuationBlocksCopiedWhole) {
  // 32751 bytes in the first block, then 32765 and 100 in two continuation blocks.
  Glyph big = glyph(65, 0, 50, 16, (32751 + 32765 + 100) / 2, 40);
  std::vector<uint8_t> bitmap = pattern_bitmap(big);
  for (size_t i = 0; i < bitmap.size(); i += 5) bitmap[i] = "cs\x1bW"[i % 4];
  big.bitmap = bitmap;
  put("FONT.USP", font({big, glyph(66, 0, 3, 8, 3, 40)}));
  RunResult r = run({"-Z", "-FT", "FONT.USP"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, progress({65, 66}));
  std::string ps = get("FONT.PSB");
  EXPECT_TRUE(entry_bitmap(ps, "A") == bitmap);
  EXPECT_TRUE(entry_bitmap(ps, "B") == pattern_bitmap(glyph(66, 0, 3, 8, 3, 40)));
  // After a continuation the line rhythm follows the new block: its 30th byte starts a line.
  std::string h = hex(bitmap);
  EXPECT_TRUE(contains(ps, h.substr(2 * 32751 - 2, 2 + 58) + "\r\n    " + h.substr(2 * 32751 + 58, 64) + "\r\n"));
}

}  // namespace
