/*
 * Checks the two passes over the installer's command line, and the small helpers they lean on,
 * against exact results. Each table row starts from the same preset settings, runs one pass and
 * compares the returned count, everything printed, the settings as one string and the arguments
 * left over. The first pass removes the few options it knows from the list and leaves the rest;
 * the second handles what remains and stops at the first error, so the order of the two matters.
 * Expected settings are written as differences from the preset, so a field changed by accident
 * fails the row too.
 */
#include "installer/options.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/drives.h"
#include "tests/support/console_capture.h"
#include "tests/support/drive_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/zul_usage.h"

namespace {

using installer::Settings;
using testing_support::make_dirs;
using testing_support::write_file;
using Args = std::vector<std::string>;

// Every field by name, so that a table row states the whole outcome.
std::map<std::string, std::string> fields(const Settings& s) {
  // The keys are the short names used in the change strings of the tables. The map sorts them, so
  // both sides of a comparison render in the same order whatever the order here. A field added to
  // Settings is compared only once it has an entry here.
  return {{"a", std::to_string(s.action)},
          {"f", s.font_dir},
          {"w", s.windows_dir},
          {"k", std::to_string(s.kern_mode)},
          {"l", std::to_string(s.landscape)},
          {"s", std::to_string(s.screen_fonts)},
          {"zm", std::to_string(s.min_point_size)},
          {"zx", std::to_string(s.max_point_size)},
          {"rh", std::to_string(s.h_resolution)},
          {"rv", std::to_string(s.v_resolution)},
          {"p", std::to_string(s.printer_type)},
          {"i", std::to_string(s.printer_index)},
          {"v", std::to_string(s.windows_version)},
          {"m", std::to_string(s.mouse_enabled)},
          {"x", std::to_string(s.keep_intermediate)},
          {"c", std::to_string(s.configure_only)},
          {"cl", std::to_string(s.command_line_mode)}};
}

std::string render(const std::map<std::string, std::string>& m) {
  std::string out;
  for (const auto& [key, value] : m) out += key + "=" + value + " ";
  return out;
}

std::string describe(const Settings& s) { return render(fields(s)); }

// Settings as the profile left them: every value distinct from what the options set.
Settings profile_settings() {
  // The four fields not set here keep the defaults of Settings. Where a row ends on a preset
  // value, such as k=1, l=0, s=1, a=2 or p=1, it first sets another one, so that the second option
  // is seen to act: "/ko /kn" goes from 1 to 0 and back to 1.
  Settings s;
  s.action = 2;
  s.font_dir = "C:\\OLD";
  s.windows_dir = "C:\\OLDWIN";
  s.kern_mode = 1;
  s.landscape = 0;
  s.screen_fonts = 1;
  s.min_point_size = 10;
  s.max_point_size = 36;
  s.h_resolution = 96;
  s.v_resolution = 72;
  s.printer_type = 1;
  s.printer_index = 3;
  s.windows_version = 1;
  return s;
}

// The description of `base` with `changes` applied: "key=value" items separated by
// blanks ("k=0 f=C:").
std::string expect_with(const Settings& base, const std::string& changes) {
  auto m = fields(base);
  std::size_t start = 0;
  // For "k=0 f=C:" the first turn takes positions 0 to 2 and sets start to 4; the second finds no
  // further blank, takes the rest up to 8 and sets start to 9, which ends the loop. An empty
  // string never enters it. A value can't contain a blank.
  while (start < changes.size()) {
    std::size_t end = changes.find(' ', start);
    if (end == std::string::npos) end = changes.size();
    const std::string change = changes.substr(start, end - start);
    start = end + 1;
    const std::size_t eq = change.find('=');
    EXPECT_NE(eq, std::string::npos) << change;
    // EXPECT_NE only records the failure, so a malformed item has to be skipped before eq is used
    // to cut it.
    if (eq == std::string::npos) continue;
    // The assignment below would quietly insert an unknown key, so a mistyped name is reported
    // here. An empty value is allowed: "f=" expects an empty font directory.
    EXPECT_EQ(m.count(change.substr(0, eq)), 1u) << "no field " << change;
    m[change.substr(0, eq)] = change.substr(eq + 1);
  }
  return render(m);
}

using Console = testing_support::ConsoleCapture;

// Drive C: is a scratch folder holding FONTS\ (with a font), WIN\ (with win.ini) and
// EMPTY\; the current directory is its root.
class Options : public testing_support::DriveCTest {
 protected:
  // The base class sets up the drive before anything is put on it. EMPTY exists but has no
  // win.ini, which makes it the directory that /w refuses. The names are created in upper case, so
  // rows that spell them in lower case also show that lookup ignores case.
  void SetUp() override {
    DriveCTest::SetUp();
    put("FONTS/TR100RPN.USP", "x");
    put("WIN/WIN.INI", "[windows]\r\n");
    make_dirs(at("EMPTY"));
  }
};

// One row, used for both passes. The count includes the program name: a single option that is
// consumed gives 1, while two file names around "/ko" give 3.
struct PassCase {
  Args args;            // after the program name
  int result;           // -1 or the new count
  std::string console;  // everything printed
  std::string changes;  // fields that differ from profile_settings()
  Args left;            // arguments left after the program name (when result >= 0)
};

// With "C:\" in front the path has 79 characters, over the limit of 75, so rows using it expect
// the field to keep its preset value.
const std::string k76(76, 'D');  // longer than a directory field holds

// A number is stored before its range is checked, so a refused one still changes the settings:
// /rh301 fails and leaves rh=301. Resolutions from 1 to 300 pass. Text without digits counts as 0,
// while leading blanks, a plus sign and trailing letters are tolerated: "/rh  150dpi" gives 150.
// Illegal options and printer types leave the settings alone.
TEST_F(Options, SecondPass) {
  // The option is echoed as typed after this prefix. Options of the first pass, such as /n and
  // /xs, are illegal here, so preparse_options must have removed them before parse_options runs.
  const std::string illegal = "***\a Illegal Option: ";
  // /rh65836 separates the number printed from the number stored: the message shows it whole, the
  // field holds 32767. Cut to 16 bits it would be 65836 - 65536 = 300 and would pass. /zm40 with
  // /zx10 is accepted, as the two sizes are not compared with each other. An accessible "C:\" is
  // stored as "C:", but a backslash after a folder name stays.
  const PassCase cases[] = {
      {{"/K0"}, 1, "", "k=0", {}},
      {{"/kO"}, 1, "", "k=0", {}},
      {{"/ko"}, 1, "", "k=0", {}},
      {{"-ko"}, 1, "", "k=0", {}},
      {{"/ko", "/kn"}, 1, "", "k=1", {}},
      {{"/kA"}, 1, "", "k=2", {}},
      {{"/kx"}, -1, illegal + "/kx\n\n\r", "", {}},
      {{"/k"}, -1, illegal + "/k\n\n\r", "", {}},
      {{"/koo"}, -1, illegal + "/koo\n\n\r", "", {}},
      {{"/AX"}, 1, "", "a=1", {}},
      {{"/ai"}, 1, "", "a=0", {}},
      {{"/ax", "/aR"}, 1, "", "a=2", {}},
      {{"/a"}, -1, illegal + "/a\n\n\r", "", {}},
      {{"/a", "x"}, -1, illegal + "/a\n\n\r", "", {}},
      {{"/aq"}, -1, illegal + "/aq\n\n\r", "", {}},
      {{"/pP"}, -1, "***\a Illegal printer type: P\n", "", {}},
      {{"/P2", "/pp"}, 1, "", "p=2", {}},
      {{"/pp", "/P2"}, 1, "", "p=1", {}},
      {{"/p+"}, 1, "", "p=0", {}},
      {{"/p"}, -1, "***\a Illegal printer type: \n", "", {}},
      {{"/p3"}, -1, "***\a Illegal printer type: 3\n", "", {}},
      {{"/rh0"}, -1, "***\a Illegal horizontal resolution: 0\n", "rh=0", {}},
      {{"/rh300"}, 1, "", "rh=300", {}},
      {{"/rh1"}, 1, "", "rh=1", {}},
      {{"/rh301"}, -1, "***\a Illegal horizontal resolution: 301\n", "rh=301", {}},
      {{"/rhx"}, -1, "***\a Illegal horizontal resolution: 0\n", "rh=0", {}},
      {{"/RH120"}, 1, "", "rh=120", {}},
      {{"/rh  150dpi"}, 1, "", "rh=150", {}},
      {{"/rh+200"}, 1, "", "rh=200", {}},
      {{"/rh-5"}, -1, "***\a Illegal horizontal resolution: -5\n", "rh=-5", {}},
      {{"/rh65836"}, -1, "***\a Illegal horizontal resolution: 65836\n", "rh=32767", {}},
      {{"/rv0"}, -1, "***\a Illegal vertical resolution: 0\n", "rv=0", {}},
      {{"/rv300"}, 1, "", "rv=300", {}},
      {{"/rV301"}, -1, "***\a Illegal vertical resolution: 301\n", "rv=301", {}},
      {{"/rvx"}, -1, "***\a Illegal vertical resolution: 0\n", "rv=0", {}},
      {{"/rx5"}, -1, illegal + "/rx5\n\n\r", "", {}},
      {{"/r"}, -1, illegal + "/r\n\n\r", "", {}},
      {{"/zm0"}, -1, "***\a Illegal minimum point size: 0\n", "zm=0", {}},
      {{"/zx-5"}, -1, "***\a Illegal maximum point size: -5\n", "zx=-5", {}},
      {{"/zm40", "/zx10"}, 1, "", "zm=40 zx=10", {}},
      {{"/ZM6", "/zX72"}, 1, "", "zm=6 zx=72", {}},
      {{"/zm1", "/zx1"}, 1, "", "zm=1 zx=1", {}},
      {{"/zx0"}, -1, "***\a Illegal maximum point size: 0\n", "zx=0", {}},
      {{"/zmx"}, -1, "***\a Illegal minimum point size: 0\n", "zm=0", {}},
      {{"/rv1"}, 1, "", "rv=1", {}},
      {{"/rv-300"}, -1, "***\a Illegal vertical resolution: -300\n", "rv=-300", {}},
      {{"/zm99999"}, -1, "***\a Illegal minimum point size: 99999\n", "zm=32767", {}},
      {{"/zq"}, -1, illegal + "/zq\n\n\r", "", {}},
      {{"/z"}, -1, illegal + "/z\n\n\r", "", {}},
      {{"/l+"}, 1, "", "l=1", {}},
      {{"/l+", "/l-"}, 1, "", "l=0", {}},
      {{"/l"}, -1, illegal + "/l\n\n\r", "", {}},
      {{"/lx"}, -1, illegal + "/lx\n\n\r", "", {}},
      {{"/s-"}, 1, "", "s=0", {}},
      {{"/s-", "/S+"}, 1, "", "s=1", {}},
      {{"/s"}, -1, illegal + "/s\n\n\r", "", {}},
      {{"/n"}, -1, illegal + "/n\n\n\r", "", {}},
      {{"/xs"}, -1, illegal + "/xs\n\n\r", "", {}},
      {{"/xq"}, -1, illegal + "/xq\n\n\r", "", {}},
      {{"/*C:\\FONTS"}, -1, illegal + "/*C:\\FONTS\n\n\r", "", {}},
      {{"/"}, -1, illegal + "/\n\n\r", "", {}},
      {{"-"}, -1, illegal + "-\n\n\r", "", {}},
      {{"/fC:"}, 1, "", "f=C:", {}},
      {{"/fC:\\"}, 1, "", "f=C:", {}},
      {{"/fc:\\fonts"}, 1, "", "f=c:\\fonts", {}},
      {{"/fC:\\FONTS\\"}, 1, "", "f=C:\\FONTS\\", {}},
      {{"/fC:\\FONTS\\TR100RPN.USP"}, 1, "", "f=C:\\FONTS\\TR100RPN.USP", {}},
      {{"/fFONTS"}, 1, "", "f=FONTS", {}},
      {{"/fC:\\NONE"}, -1, "***\a Can't access Fonts directory: C:\\NONE\n", "f=C:\\NONE", {}},
      {{"/fQ:"}, -1, "***\a Can't access Fonts directory: Q:\\\n", "f=Q:\\", {}},
      {{"/f"}, -1, "***\a Can't access Fonts directory: \n", "f=", {}},
      {{"/fC:\\" + k76}, -1, "***\a Can't access Fonts directory: C:\\" + k76 + "\n", "", {}},
      {{"/wC:\\WIN"}, 1, "", "w=C:\\WIN", {}},
      {{"/wc:\\win\\"}, 1, "", "w=c:\\win\\", {}},
      {{"/wC:\\EMPTY"}, -1, "***\a Can't access Windows directory: C:\\EMPTY.\n", "w=C:\\EMPTY", {}},
      {{"/w"}, -1, "***\a Can't access Windows directory: .\n", "w=", {}},
      {{"/wC:\\" + k76}, -1, "***\a Can't access Windows directory: C:\\" + k76 + ".\n", "", {}},
      {{"TR*.USP", "/ko", "ARIAL.USP"}, 3, "", "k=0", {"TR*.USP", "ARIAL.USP"}},
      {{"/ko", "/kx", "/l+"}, -1, illegal + "/kx\n\n\r", "k=0", {}},  // stops at the first error
      {{"\x82T\xC9.USP", "/l+"}, 2, "", "l=1", {"\x82T\xC9.USP"}},     // bytes carried as they are
      {{}, 1, "", "", {}},
  };
  for (const auto& c : cases) {
    // parse_options changes both the settings and the arguments in place, so each row needs fresh
    // ones.
    Settings s = profile_settings();
    Args args = {"ZUL"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    Console console;
    const int result = installer::parse_options(args, s);
    EXPECT_EQ(result, c.result) << label;
    EXPECT_EQ(console.text(), c.console) << label;
    // Compared for failing rows as well, which pins down what an error may already have changed:
    // "/ko /kx /l+" keeps k=0 and never reaches l.
    EXPECT_EQ(describe(s), expect_with(profile_settings(), c.changes)) << label;
    // After an error the remaining arguments are left unchecked. Otherwise the count has to match
    // the shortened list.
    if (c.result >= 0) {
      Args left = {"ZUL"};
      left.insert(left.end(), c.left.begin(), c.left.end());
      EXPECT_EQ(args, left) << label;
      EXPECT_EQ(static_cast<std::size_t>(result), args.size()) << label;
    }
  }
}

TEST_F(Options, FontDirectoryOfLongestLengthIsStored) {
  // 3 + 72 = 75 is the longest value that store_directory takes. The folder has to exist as well,
  // because /f checks access after storing.
  const std::string dir = "C:\\" + std::string(72, 'D');  // 75 characters
  make_dirs(at(std::string(72, 'D')));
  Settings s = profile_settings();
  Args args = {"ZUL", "/f" + dir};
  Console console;
  EXPECT_EQ(installer::parse_options(args, s), 1);
  EXPECT_EQ(console.text(), "");
  EXPECT_EQ(s.font_dir, dir);
}

// This pass takes only exact spellings: /n in either case, but /xs only with a small s, so /xS and
// /nx stay in the list for the second pass to refuse. It returns a count even when it has printed
// a directory error.
TEST_F(Options, FirstPass) {
  // What happens to /w depends on its place. Before the star option it stays in the list and is
  // stored only if the folder has a win.ini; after it, it is removed and a bad folder is reported
  // at once. The star option stores its directory without testing that it exists.
  const PassCase cases[] = {
      {{"/n"}, 1, "", "m=0", {}},
      {{"/N"}, 1, "", "m=0", {}},
      {{"/nx"}, 2, "", "", {"/nx"}},
      {{"/xs"}, 1, "", "x=1", {}},
      {{"-xs"}, 1, "", "x=1", {}},
      {{"/Xs"}, 1, "", "x=1", {}},
      {{"/xS"}, 2, "", "", {"/xS"}},
      {{"/xq"}, 2, "", "", {"/xq"}},
      {{"/xss"}, 2, "", "", {"/xss"}},
      {{"/*C:\\FONTS"}, 1, "", "c=1 f=C:\\FONTS", {}},
      {{"/*C:\\"}, 1, "", "c=1 f=C:", {}},
      {{"/*C:\\FONTS\\"}, 1, "", "c=1 f=C:\\FONTS\\", {}},
      {{"/*C:\\NONE"}, 1, "", "c=1 f=C:\\NONE", {}},  // not tested here
      {{"/*"}, 1, "", "c=1 f=", {}},
      {{"/*C:\\" + k76}, 1, "***\a Can't access Fonts directory: C:\\" + k76 + "\n", "c=1", {}},
      // A /w of a folder with a win.ini is taken at once (a run without a profile uses
      // it) and left for the second pass.
      {{"/wC:\\WIN", "/*C:\\FONTS"}, 2, "", "c=1 f=C:\\FONTS w=C:\\WIN", {"/wC:\\WIN"}},
      {{"/wC:\\WIN"}, 2, "", "w=C:\\WIN", {"/wC:\\WIN"}},
      {{"/wC:\\EMPTY"}, 2, "", "", {"/wC:\\EMPTY"}},
      {{"/wC:\\" + k76}, 2, "", "", {"/wC:\\" + k76}},
      {{"/*C:\\FONTS", "/wC:\\WIN"}, 1, "", "c=1 f=C:\\FONTS w=C:\\WIN", {}},
      {{"-*C:\\FONTS", "-WC:\\WIN"}, 1, "", "c=1 f=C:\\FONTS w=C:\\WIN", {}},
      {{"/*C:\\FONTS", "/wC:\\EMPTY"},
       1,
       "***\a Can't access Windows directory: C:\\EMPTY.\n",
       "c=1 f=C:\\FONTS w=C:\\EMPTY",
       {}},
      {{"/*C:\\FONTS", "/wC:\\" + k76},
       1,
       "***\a Can't access Windows directory: C:\\" + k76 + ".\n",
       "c=1 f=C:\\FONTS",
       {}},
      {{"/ko", "/n", "TR.USP", "/xs", "/l+"}, 4, "", "m=0 x=1", {"/ko", "TR.USP", "/l+"}},
      {{"?", "/n"}, 2, "", "m=0", {"?"}},
      {{"/k0"}, 2, "", "", {"/k0"}},
  };
  for (const auto& c : cases) {
    Settings s = profile_settings();
    Args args = {"ZUL"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    Console console;
    const int result = installer::preparse_options(args, s);
    EXPECT_EQ(result, c.result) << label;
    EXPECT_EQ(console.text(), c.console) << label;
    EXPECT_EQ(describe(s), expect_with(profile_settings(), c.changes)) << label;
    // Checked for every row, unlike in the second pass, since no row here expects -1.
    Args left = {"ZUL"};
    left.insert(left.end(), c.left.begin(), c.left.end());
    EXPECT_EQ(args, left) << label;
  }
}

TEST_F(Options, WindowsDirectoryBeforeConfigurationIsCheckedBySecondPass) {
  Settings s = profile_settings();
  Args args = {"ZUL", "/wC:\\EMPTY", "/*C:\\FONTS"};
  Console console;
  // The count of 2 is the program name and /w, as the star option is consumed. Nothing is printed
  // yet, because /w came first; the second pass then refuses the same argument.
  ASSERT_EQ(installer::preparse_options(args, s), 2);
  EXPECT_EQ(console.text(), "");
  EXPECT_EQ(installer::parse_options(args, s), -1);
  EXPECT_EQ(console.text(), "***\a Can't access Windows directory: C:\\EMPTY.\n");
}

TEST(DropArgument, MovesLaterArgumentsDown) {
  Args args = {"ZUL", "a", "b", "c"};
  // Positions count the program name, so 2 is "b". Then "c" has moved down to 2 and the same call
  // removes it.
  installer::drop_argument(args, 2);
  EXPECT_EQ(args, (Args{"ZUL", "a", "c"}));
  installer::drop_argument(args, 2);
  EXPECT_EQ(args, (Args{"ZUL", "a"}));
  installer::drop_argument(args, 5);  // no such argument
  EXPECT_EQ(args, (Args{"ZUL", "a"}));
}

TEST(StoreDirectory, RefusesValuesLongerThanTheField) {
  std::string field = "C:\\OLD";
  // 75 characters fit and 76 are refused with the old value kept, which is what the overlong rows
  // above rely on. An empty value is accepted and clears the field.
  EXPECT_TRUE(installer::store_directory(field, std::string(75, 'x')));
  EXPECT_EQ(field, std::string(75, 'x'));
  EXPECT_FALSE(installer::store_directory(field, std::string(76, 'y')));
  EXPECT_EQ(field, std::string(75, 'x'));
  EXPECT_TRUE(installer::store_directory(field, ""));
  EXPECT_EQ(field, "");
}

TEST(Usage, Text) {
  // The whole text is compared, so a change to the usage message has to be made in this constant
  // too.
  const std::string expected = testing_support::kZulUsage;
  Console console;
  installer::show_usage();
  EXPECT_EQ(console.text(), expected);
}

}  // namespace
