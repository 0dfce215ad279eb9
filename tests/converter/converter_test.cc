// Unit tables for KORMAT's names, command line, glyph names and kerning lines.
#include <gtest/gtest.h>

#include "converter/afm_writer.h"
#include "converter/glyph_names.h"
#include "converter/kormat.h"
#include "dos/console.h"
#include "dos/drives.h"
#include "dos/files.h"
#include "tests/support/test_support.h"
#include "tests/winconfig/scratch_drive.h"

#include <unistd.h>

using namespace kormat;

namespace {

// The old extension is cut at the last dot, but only when that dot comes after the last '\\' or
// '/'. In "C:\\V1.2\\FONT" the dot belongs to the folder, so ".psb" is appended, and cutting at it
// would give "C:\\V1.psb". A bare trailing dot counts as an extension, "A.B.C" loses only ".C",
// and an empty path yields the extension alone.
TEST(ReplaceExtension, Table) {
  struct Case {
    const char* path;
    const char* ext;
    const char* expected;
  };
  const Case cases[] = {
      {"TR100RPN.USP", ".psb", "TR100RPN.psb"},
      {"out.ps", ".psb", "out.psb"},
      {"out.psb", ".afm", "out.afm"},
      {"C:\\V1.2\\FONT", ".psb", "C:\\V1.2\\FONT.psb"},
      {"C:\\V1.2\\FONT.X", ".psb", "C:\\V1.2\\FONT.psb"},
      {"C:/V1.2/FONT", ".psb", "C:/V1.2/FONT.psb"},
      {"NOEXT", ".krn", "NOEXT.krn"},
      {"FONT.", ".psb", "FONT.psb"},
      {"A.B.C", ".psb", "A.B.psb"},
      {".\\FONT", ".psb", ".\\FONT.psb"},
      {"", ".psb", ".psb"},
  };
  for (const Case& c : cases) EXPECT_EQ(replace_extension(c.path, c.ext), c.expected) << c.path;
}

// Characters that are not regular are dropped, not replaced, so ") pop (/evil" closes up to
// "popevil" and cannot end the name token in the font program. A name with nothing left comes back
// empty, and the result is cut at 127 characters.
TEST(PostScriptName, KeepsOnlyRegularCharacters) {
  struct Case {
    std::string raw;
    std::string expected;
  };
  // The literal holding \xff is split in two because a hex escape takes every hex digit after it:
  // written in one piece, the C, a and f of "Caf" would join the escape.
  const Case cases[] = {
      {"Times", "Times"},
      {"Times-Roman", "Times-Roman"},
      {"Times Roman", "TimesRoman"},
      {"a(b)c<d>e[f]g{h}i/j%k", "abcdefghijk"},
      {"x\tlf\ncr\r", "xlfcr"},
      {"\x80\xff" "Caf\xe9", "Caf"},
      {") pop (/evil", "popevil"},
      {"()", ""},
      {"", ""},
      {std::string(200, 'N'), std::string(127, 'N')},
  };
  for (const Case& c : cases) EXPECT_EQ(common::postscript_name(c.raw), c.expected) << c.raw;
}

// Weight and posture go into the name unless the font is medium and upright.
TEST(PostScriptName, FontNameCarriesWeightAndPosture) {
  struct Case {
    const char* face;
    int points, weight;
    bool italic;
    const char* expected;
  };
  // The parts stand in the order face, weight word, Italic, size, joined by hyphens. Weight 0 adds
  // no word. A run of blanks and delimiters in the face becomes one hyphen, where postscript_name
  // would drop them: "Times (CM) Roman" gives "Times-CM-Roman".
  const Case cases[] = {
      {"Times Roman", 10, 0, false, "Times-Roman-10"},
      {"Times Roman", 10, 3, false, "Times-Roman-Bold-10"},
      {"Times Roman", 10, 0, true, "Times-Roman-Italic-10"},
      {"Times Roman", 12, 3, true, "Times-Roman-Bold-Italic-12"},
      {"Univers", 14, -3, false, "Univers-Light-14"},
      {"Univers", 14, 1, false, "Univers-SemiBold-14"},
      {"Univers", 8, 7, true, "Univers-UltraBlack-Italic-8"},
      {"Univers", 8, -7, false, "Univers-UltraThin-8"},
      {"Univers", 8, -99, false, "Univers-UltraThin-8"},  // out of range: the nearest end
      {"Times (CM) Roman", 10, 3, false, "Times-CM-Roman-Bold-10"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(common::font_postscript_name(c.face, c.points, c.weight, c.italic), c.expected)
        << c.face << " " << c.weight;
}

TEST(ParseArguments, Table) {
  struct Case {
    std::vector<std::string> args;
    ArgsResult result;
    std::string input, output, font;
    // 0 means that no sample was asked for. A -P without a usable number, or with 0, gives -1,
    // while a negative number is kept as typed, so a value below zero still says that a sample is
    // wanted. Text after the digits is ignored: " 9pt" gives 9.
    int sample;
    bool metrics, split, quiet;
  };
  // A bare -F does not take the next argument as its value, so "x" stays the input, and of two -F
  // flags the last one wins. An empty argument still uses up a place: in {"x", "", "y"} it is the
  // output name, which leaves "y" as an ignored third. The length limit is 75 + 1 + 12 = 88
  // characters.
  const Case cases[] = {
      {{}, ArgsResult::no_input, "", "", "", 0, false, false, false},
      {{"-A", "?"}, ArgsResult::no_input, "", "", "", 0, true, false, false},
      {{"/z", "/fTimes", "C:\\FONTS\\TR100RPN.USP"}, ArgsResult::ok, "C:\\FONTS\\TR100RPN.USP", "", "Times", 0, false, false, true},
      {{"in", "-a", "-u", "out", "third"}, ArgsResult::ok, "in", "out", "", 0, true, true, false},
      {{"-P12", "x"}, ArgsResult::ok, "x", "", "", 12, false, false, false},
      {{"-P", "x"}, ArgsResult::ok, "x", "", "", -1, false, false, false},
      {{"-P0", "x"}, ArgsResult::ok, "x", "", "", -1, false, false, false},
      {{"-Pabc", "x"}, ArgsResult::ok, "x", "", "", -1, false, false, false},
      {{"-P-3", "x"}, ArgsResult::ok, "x", "", "", -3, false, false, false},
      {{"-p 9pt", "x"}, ArgsResult::ok, "x", "", "", 9, false, false, false},
      {{"-Q", "-", "x"}, ArgsResult::ok, "x", "", "", 0, false, false, false},
      {{"-F", "x"}, ArgsResult::ok, "x", "", "", 0, false, false, false},
      {{"-FA", "-FB", "x"}, ArgsResult::ok, "x", "", "B", 0, false, false, false},
      {{"?x", "x"}, ArgsResult::ok, "x", "", "", 0, false, false, false},
      // An empty argument is a file name too: the empty input name.
      {{"", "x"}, ArgsResult::no_input, "", "x", "", 0, false, false, false},
      {{"x", "", "y"}, ArgsResult::ok, "x", "", "", 0, false, false, false},
      // Paths as long as the installer's: a 75-character directory, '\\' and an 8.3 name.
      {{std::string(89, 'a')}, ArgsResult::too_long, "", "", "", 0, false, false, false},
      {{std::string(88, 'a')}, ArgsResult::ok, std::string(88, 'a'), "", "", 0, false, false, false},
  };
  for (const Case& c : cases) {
    // Fresh options for each case, since flags set by one command line would otherwise show up in
    // the next. The fields are compared after a refusal too: {"-A", "?"} has no input, yet
    // write_metrics is already set.
    ConverterOptions o;
    std::string offending;
    // The first case has no arguments, so args[0] may be read only after this check.
    std::string label = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(parse_arguments(c.args, o, offending), c.result) << label;
    EXPECT_EQ(o.input_path, c.input) << label;
    EXPECT_EQ(o.output_path, c.output) << label;
    EXPECT_EQ(o.ps_font_name, c.font) << label;
    EXPECT_EQ(o.sample_point_size, c.sample) << label;
    EXPECT_EQ(o.write_metrics, c.metrics) << label;
    EXPECT_EQ(o.split_rows, c.split) << label;
    EXPECT_EQ(o.quiet, c.quiet) << label;
  }
}

TEST(DeriveNames, KernBesideInputMetricsBesideOutput) {
  ConverterOptions o;
  o.input_path = "C:\\FONTS\\TR100RPN.USP";
  o.output_path = "D:\\PS\\out.ps";
  // The paths must be set before this call, which rewrites output_path in place: even an explicit
  // "out.ps" ends in ".psb".
  derive_names(o);
  EXPECT_EQ(o.output_path, "D:\\PS\\out.psb");
  EXPECT_EQ(o.metrics_path, "D:\\PS\\out.afm");
  EXPECT_EQ(o.kern_path, "C:\\FONTS\\TR100RPN.krn");
  // With no output path given, the font program and the metrics file take the input's folder and
  // base name.
  ConverterOptions p;
  p.input_path = "C:\\V1.2\\FONT";
  derive_names(p);
  EXPECT_EQ(p.output_path, "C:\\V1.2\\FONT.psb");
  EXPECT_EQ(p.metrics_path, "C:\\V1.2\\FONT.afm");
}

// A code without a name of its own gets 'c' and its number in four decimal digits, as 14 gives
// "c0014". Names are not unique: 0 and 96 are both "grave", 32 and 160 both "space", so a name
// cannot be turned back into one code.
TEST(GlyphNames, Table) {
  struct Case {
    int code;
    const char* name;
  };
  const Case cases[] = {
      {0, "grave"},       {13, "dotlessi"},  {14, "c0014"},       {20, "c0020"},
      {26, "c0026"},      {31, "c0031"},     {32, "space"},       {39, "quotesingle"},
      {48, "zero"},       {64, "at"},        {65, "A"},           {90, "Z"},
      {91, "bracketleft"}, {96, "grave"},    {97, "a"},           {122, "z"},
      {123, "braceleft"}, {126, "asciitilde"}, {127, "c0127"},    {144, "c0144"},
      {145, "quoteleft"}, {151, "emdash"},   {152, "c0152"},      {160, "space"},
      {161, "c0161"},     {163, "c0163"},    {164, "currency"},   {165, "c0165"},
      {166, "brokenbar"}, {191, "questiondown"}, {192, "Agrave"}, {215, "multiply"},
      {223, "germandbls"}, {255, "ydieresis"},
  };
  for (const Case& c : cases) EXPECT_STREQ(glyph_name(c.code), c.name) << c.code;
  // Every name is a PostScript and AFM name: letters, digits, '.' and '_' only.
  for (int code = 0; code < 256; ++code) {
    // The cast matters because isalnum is undefined for a negative char other than EOF.
    for (const char* p = glyph_name(code); *p; ++p)
      EXPECT_TRUE(isalnum(static_cast<unsigned char>(*p))) << code;
  }
}

TEST(GlyphNames, PlaceholderSet) {
  std::vector<int> listed = {2, 3, 5, 6, 8, 10, 11, 12, 13, 39, 96, 124, 164};
  for (int c = 145; c <= 151; ++c) listed.push_back(c);
  for (int c = 166; c <= 255; ++c) listed.push_back(c);
  // Checks the expected list itself before it is used: 13 single codes, 7 from 145 to 151 and 90
  // from 166 to 255 make 110.
  ASSERT_EQ(listed.size(), 110u);
  int count = 0;
  for (int code = 0; code < 256; ++code) {
    bool expected = std::find(listed.begin(), listed.end(), code) != listed.end();
    EXPECT_EQ(is_placeholder(code), expected) << code;
    count += is_placeholder(code);
  }
  EXPECT_EQ(count, 110);
}

// A pair line is both characters, "=>", the left one again, "\\i", the amount in dots, 'd' and the
// right one. The amount may carry a sign or leading blanks but needs a digit, and the line may not
// begin with a blank. The 0xe9 case requires characters above 127 to come out as codes 0 to 255,
// not as negative values.
TEST(KernLines, Table) {
  struct Case {
    std::string line;
    bool ok;
    int left, right, amount;
  };
  const Case cases[] = {
      {"AV=>A\\i-3dV", true, 'A', 'V', -3},
      {"To=>T\\i+2do", true, 'T', 'o', 2},
      {"LT=>L\\i 12dT", true, 'L', 'T', 12},
      {"AV=>A\\i-3pV", false, 0, 0, 0},   // points, not dots
      {"AV->A\\i-3dV", false, 0, 0, 0},
      {"AV=>A\\j-3dV", false, 0, 0, 0},
      {"AV=>A\\i-dV", false, 0, 0, 0},
      {" AV=>A\\i-3dV", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {"; comment", false, 0, 0, 0},
      {"\xe9V=>\xe9\\i-4dV", true, 0xe9, 'V', -4},
  };
  for (const Case& c : cases) {
    KernPair p;
    EXPECT_EQ(parse_kern_line(c.line, p), c.ok) << c.line;
    // For a refused line the contents of the pair are left unchecked.
    if (!c.ok) continue;
    EXPECT_EQ(p.left, c.left) << c.line;
    EXPECT_EQ(p.right, c.right) << c.line;
    EXPECT_EQ(p.amount, c.amount) << c.line;
  }
  // The title line is skipped; a bad line shifts nothing after it.
  std::vector<KernPair> pairs = parse_kern_lines({"AV=>A\\i-9dV", "Te=>T\\i-1de", "bad line", "", "Yo=>Y\\i-2do"});
  // The first line would parse as a pair but is skipped for its position alone, so its -9 must not
  // appear. It is an ASSERT because the lines below index into the vector.
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].left, 'T');
  EXPECT_EQ(pairs[1].left, 'Y');
  EXPECT_EQ(pairs[1].amount, -2);
}

}  // namespace

// Drive C: a scratch folder, with the console captured (see ScratchDrive).
using RunKormat = ScratchDrive;

// A write that fails (a full disk) is reported, and neither a partial font program nor
// a partial metrics file is left.
TEST_F(RunKormat, WriteFailureLeavesNothing) {
  testing_support::copy_host_file(testing_support::test_data("TR100RPN.USP"), at("FONT.USP"));
  struct Case {
    long fail_after;
    std::string message;
  };
  // Both limits are reached while the font program is still being written, so both messages name
  // FONT.psb and not the metrics file.
  const Case cases[] = {
      {1000, "\nUnable to write output file: C:\\FONT.psb.\n"},
      {20000, "\nUnable to write output file: C:\\FONT.psb.\n"},
  };
  for (const Case& c : cases) {
    dos::inject_write_failure(c.fail_after);
    int status = run_kormat({"-Z", "-A", "-FTimes", "C:\\FONT.USP"});
    // The injected failure outlasts the run, so it is switched off here; otherwise the successful
    // run at the end of this test would fail as well.
    dos::inject_write_failure(-1);
    const std::string out = console();
    EXPECT_EQ(status, 1) << c.fail_after;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_FALSE(present("FONT.PSB"));
    EXPECT_FALSE(present("FONT.AFM"));
    // The output is built under these working names, so a failed run must remove them as well as
    // leave the final names unused.
    EXPECT_FALSE(present("FONT.$$P"));
    EXPECT_FALSE(present("FONT.$$A"));
  }
  // Without the failure the same run succeeds.
  EXPECT_EQ(run_kormat({"-Z", "-A", "-FTimes", "C:\\FONT.USP"}), 0);
  // This shows that the files were absent above because of the failed writes, not because of the
  // font or the arguments.
  EXPECT_TRUE(present("FONT.PSB"));
  EXPECT_TRUE(present("FONT.AFM"));
}
