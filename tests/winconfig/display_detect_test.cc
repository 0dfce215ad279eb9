// Display and Windows version detection from the files of a Windows directory.

#include "winconfig/display_detect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/winconfig/scratch_drive.h"

namespace {

// ScratchDrive gives each test a mapped drive C: and a captured console; put() names files from
// the root of that drive, while the code under test gets DOS paths such as C:\WIN.
class DisplayDetectTest : public ScratchDrive {};

struct File {
  const char* path;  // below C:\WIN
  std::string bytes;
};

// The driver name is lower case here while the tests create SYSTEM/VGA.DRV, so the lookup has to
// work whatever the case of the letters.
const std::string kVgaIni = "[boot]\r\nshell=progman.exe\r\ndisplay.drv=vga.drv\r\n";

TEST_F(DisplayDetectTest, ProbeTable) {
  struct Case {
    const char* name;
    std::vector<File> files;
    // A result of 1 means a resolution was found, -1 that none of the Windows files exists, and -2
    // that one exists but yields no resolution.
    int result, h, v, version;
  };
  // The explicit length keeps the zero bytes; without it the string would end after the third
  // byte. The description then sits behind binary data, which the search must read past.
  const std::string binary_head("MZ\x90\0\x03\0\0\0", 8);
  // The resolution is the two numbers after the first comma that follows DISPLAY, so "DISPLAY :
  // 100, 96, 72" gives 96 and 72. In the decoy row DISPATCH does not match, but the DISPLAY inside
  // DDISPLAY does, and its 120 and 90 win over the later pair. A number may have five digits but
  // not six, and zero is refused.
  const Case cases[] = {
      {"system.ini and its VGA driver", {{"SYSTEM.INI", kVgaIni}, {"SYSTEM/VGA.DRV", binary_head + "DISPLAY : 100, 96, 96 : VGA"}},
       1, 96, 96, 1},
      {"win100.ovl is tried before win200.ovl",
       {{"WIN100.OVL", "DISPLAY : 100, 96, 48 : CGA"}, {"WIN200.OVL", "DISPLAY : 100, 96, 72 : EGA"}},
       1, 96, 48, 0},
      {"system.ini comes before the overlays",
       {{"SYSTEM.INI", kVgaIni}, {"SYSTEM/VGA.DRV", "DISPLAY : 100, 96, 96 : VGA"},
        {"WIN100.OVL", "DISPLAY : 100, 96, 48 : CGA"}},
       1, 96, 96, 1},
      {"win200.ovl alone", {{"WIN200.OVL", "xxDISPLAY : 100, 96, 72 : EGA"}}, 1, 96, 72, 1},
      {"a DISP decoy before the description",
       {{"WIN200.OVL", "DISPATCH, 1, 2 DDISPLAY, 120,90 DISPLAY : 100, 96, 72"}}, 1, 120, 90, 1},
      {"lower-case display is not the word",
       {{"WIN200.OVL", "display, 1, 2 DISPLAY : 100, 80, 60"}}, 1, 80, 60, 1},
      {"no Windows files", {}, -1, -1, -1, -1},
      {"driver missing", {{"SYSTEM.INI", kVgaIni}}, -2, -1, -1, 1},
      {"no display.drv key", {{"SYSTEM.INI", "[boot]\r\nshell=progman.exe\r\n"}}, -2, -1, -1, 1},
      {"no description", {{"WIN200.OVL", "nothing to see"}}, -2, -1, -1, 1},
      {"file ends after the first number", {{"WIN200.OVL", "DISPLAY : 100, 96"}}, -2, -1, -1, 1},
      {"a resolution of six digits", {{"WIN200.OVL", "DISPLAY : 100, 960000, 72"}}, -2, -1, -1, 1},
      {"a resolution of five digits", {{"WIN200.OVL", "DISPLAY : 100, 99999, 72"}}, 1, 99999, 72, 1},
      {"a zero resolution", {{"WIN200.OVL", "DISPLAY : 100, 0, 72"}}, -2, -1, -1, 1},
  };
  for (const Case& c : cases) {
    // All cases share one drive, so the files of the previous case must go first: a SYSTEM.INI
    // left behind would be tried before the overlays of the next case.
    for (const char* f : {"SYSTEM.INI", "SYSTEM/VGA.DRV", "WIN100.OVL", "WIN200.OVL"})
      std::remove(at(std::string("WIN/") + f).c_str());
    put("WIN/README", "x");
    for (const File& f : c.files) put(std::string("WIN/") + f.path, f.bytes);
    int h = -1, v = -1, version = -1;
    EXPECT_EQ(winconfig::probe_windows_files("C:\\WIN", h, v, version), c.result) << c.name;
    if (c.result == 1) {
      EXPECT_EQ(h, c.h) << c.name;
      EXPECT_EQ(v, c.v) << c.name;
    }
    // The version is settled by which file was found, so it is compared for -2 as well; only -1
    // leaves nothing to compare.
    if (c.result != -1) {
      EXPECT_EQ(version, c.version) << c.name;
    }
  }
}

TEST_F(DisplayDetectTest, ReadBootValue) {
  struct Case {
    const char* name;
    std::string ini;
    int result;
    const char* value;
  };
  // The second row has a display.drv before [BOOT], which must be passed over, and the value loses
  // its blanks and the comment after the semicolon but keeps its capitals. The third row shows
  // that the search runs on past the next section header.
  const Case cases[] = {
      {"plain", kVgaIni, 0, "vga.drv"},
      {"blanks, case and a comment", "[386Enh]\r\ndisplay.drv=no\r\n  [BOOT]\r\n\tDISPLAY.DRV = EGA.DRV ; x\r\n", 0,
       "EGA.DRV"},
      {"the key after [boot] in a later section", "[boot]\r\n[other]\r\ndisplay.drv=late.drv\r\n", 0, "late.drv"},
      {"no [boot]", "[windows]\r\ndisplay.drv=vga.drv\r\n", -1, ""},
      {"no key", "[boot]\r\nshell=progman.exe\r\n", -2, ""},
  };
  for (const Case& c : cases) {
    put("SYSTEM.INI", c.ini);
    FILE* in = dos::open_file("C:\\SYSTEM.INI", "r");
    ASSERT_NE(in, nullptr);
    std::string value;
    EXPECT_EQ(winconfig::read_boot_value(in, "display.drv", value), c.result) << c.name;
    // Compared on failure too: with -1 or -2 the string has to be empty.
    EXPECT_EQ(value, c.value) << c.name;
    std::fclose(in);
  }
}

TEST_F(DisplayDetectTest, DetectMessagesAndValues) {
  put("WIN/SYSTEM.INI", kVgaIni);
  put("WIN/SYSTEM/VGA.DRV", "DISPLAY : 100, 96, 96 : VGA");
  put("EMPTY/README", "x");
  // This file exists but has no description. The probe tells that apart from a missing file, while
  // detect_display returns -1 for both and only the message differs.
  put("BAD/WIN200.OVL", "no description");
  struct Case {
    const char* name;
    const char* dir;
    bool menu, command_line;
    std::string input;
    int result;
    std::string output;
    // A failed run has to leave -1 in all three fields, even though the first case has just stored
    // 96, 96 and 1.
    int h, v, version;
  };
  const std::string wait = "\nHit any key to continue...\n";
  const Case cases[] = {
      {"found", "C:\\WIN", false, false, "", 1, "", 96, 96, 1},
      {"no Windows files, console waits for a key", "C:\\EMPTY", false, false, "k", -1,
       "\n\aWarning: Can't find Windows files in C:\\EMPTY: no SYSTEM.INI, WIN100.OVL or WIN200.OVL.\n" + wait, -1, -1, -1},
      {"command-line mode does not wait", "C:\\EMPTY", false, true, "", -1,
       "\n\aWarning: Can't find Windows files in C:\\EMPTY: no SYSTEM.INI, WIN100.OVL or WIN200.OVL.\n", -1, -1, -1},
      {"no resolution", "C:\\BAD", false, false, "", -1,
       "\n\aCan't find the display resolution in the .DRV (.OVL) file.\n" + wait, -1, -1, -1},
      {"menu flag in command-line mode prints", "C:\\BAD", true, true, "", -1,
       "\n\aCan't find the display resolution in the .DRV (.OVL) file.\n", -1, -1, -1},
  };
  for (const Case& c : cases) {
    set_input(c.input);
    // Throws away whatever was printed before, so that the next console() call returns the output
    // of this case alone.
    console();
    EXPECT_EQ(winconfig::detect_display(c.dir, c.menu, c.command_line), c.result) << c.name;
    EXPECT_EQ(console(), c.output) << c.name;
    const winconfig::DetectedDisplay& d = winconfig::detected_display();
    EXPECT_EQ(d.h_resolution, c.h) << c.name;
    EXPECT_EQ(d.v_resolution, c.v) << c.name;
    EXPECT_EQ(d.windows_version, c.version) << c.name;
  }
}

// The hook is a plain function with no context argument, so the message number is kept at file
// level for the test to read.
int g_menu_message = 0;
void note_message(int message) { g_menu_message = message; }

TEST_F(DisplayDetectTest, MenuShowsItsMessage) {
  put("EMPTY/README", "x");
  put("BAD/WIN200.OVL", "no description");
  winconfig::set_menu_message_hook(note_message);
  console();
  EXPECT_EQ(winconfig::detect_display("C:\\EMPTY", true, false), -1);
  EXPECT_EQ(g_menu_message, 412);
  EXPECT_EQ(winconfig::detect_display("C:\\BAD", true, false), -1);
  EXPECT_EQ(g_menu_message, 413);
  EXPECT_EQ(console(), "");
  // TearDown in ScratchDrive resets the console and the failure seams but not this hook, so the
  // test clears it itself.
  winconfig::set_menu_message_hook(nullptr);
}


// The example Windows folder's driver names DISPATCH before its description.
TEST_F(DisplayDetectTest, ExampleWindowsFolder) {
  const std::string example = std::string(SOURCE_DIR) + "/examples/WINDOWS/";
  put("WINDOWS/SYSTEM.INI", testing_support::read_file(example + "SYSTEM.INI"));
  put("WINDOWS/SYSTEM/VGA.DRV", testing_support::read_file(example + "SYSTEM/VGA.DRV"));
  // Command-line mode, so a failure here would print its message without the prompt for a key.
  EXPECT_EQ(winconfig::detect_display("C:\\WINDOWS", false, true), 1);
  EXPECT_EQ(winconfig::detected_display().h_resolution, 96);
  EXPECT_EQ(winconfig::detected_display().v_resolution, 96);
  EXPECT_EQ(winconfig::detected_display().windows_version, 1);
}

}  // namespace
