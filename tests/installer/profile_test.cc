// The profile ZUL.PRO: its reading rules, its bytes as written, and start-up's loading
// with the fallback to defaults, the Windows directory search and display detection.

#include "installer/profile.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/winconfig/scratch_drive.h"

namespace {

using installer::Settings;

// The lines stand in the order that read_profile demands. Apart from the Windows directory and
// version, each value differs from kDefaults, so a value read from the file can be told from one
// filled in by the fallback.
const char* const kFull =
    "Action: ReInstall\n"
    "Font Directory: C:\\FONTS\n"
    "Windows Directory: C:\\WINDOWS\n"
    "Kern Tables: NAME\n"
    "Landscape: ON\n"
    "Screen Fonts: OFF\n"
    "Min point size: 8\n"
    "Max point size: 48\n"
    "Horizontal Resolution: 120\n"
    "Vertical Resolution: 90\n"
    "Printer: PostScript\n"
    "Windows Version: 2\n"
    "Printer Index: 3\n";

// The profile a run without one writes: defaults, C:\WINDOWS with its VGA driver.
const char* const kDefaults =
    "Action: Install\n"
    "Font Directory: C:\\WORK\n"
    "Windows Directory: C:\\WINDOWS\n"
    "Kern Tables: AUTO\n"
    "Landscape: OFF\n"
    "Screen Fonts: ON\n"
    "Min point size: 10\n"
    "Max point size: 36\n"
    "Horizontal Resolution: 96\n"
    "Vertical Resolution: 96\n"
    "Printer: HP+\n"
    "Windows Version: 2\n"
    "Printer Index: 0\n";

// Replaces the first occurrence of `from` in the text.
std::string with(std::string text, const std::string& from, const std::string& to) {
  // If the text to replace is missing, the test would run on an unaltered profile and show nothing
  // about its case, so that is reported as a failure.
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Drive C: with a Windows directory, a font directory and C:\WORK as the current directory. No
// profile exists until a test puts one there.
class ProfileTest : public ScratchDrive {
 protected:
  void SetUp() override {
    ScratchDrive::SetUp();
    // The profile is also looked for along PATH. Clearing it keeps the search to C:\WORK and
    // undoes the value that one of the tests sets.
    unsetenv("PATH");
    // Putting a file creates the WORK folder, which has to exist before the next line can make it
    // current.
    put("WORK/README", "x");
    ASSERT_EQ(dos::change_directory("C:\\WORK"), 0);
    put("WINDOWS/WIN.INI", "[fonts]\r\n");
    // Display detection goes from this entry to the driver file below, whose description yields a
    // resolution of 96 by 96. The fixed fallback is 96 by 72, so the vertical value shows which of
    // the two was used.
    put("WINDOWS/SYSTEM.INI", "[boot]\r\ndisplay.drv=vga.drv\r\n");
    put("WINDOWS/SYSTEM/VGA.DRV", "DISPLAY : 100, 96, 96 : VGA");
    put("FONTS/TR100RPN.USP", "x");
  }
  void put_profile(const std::string& text) { put("WORK/ZUL.PRO", dos_text(text)); }
  // The profile in C:\WORK, under whichever spelling it was created with.
  std::string profile() { return present("WORK/zul.pro") ? get("WORK/zul.pro") : get("WORK/ZUL.PRO"); }
};

TEST_F(ProfileTest, ReadsEveryField) {
  put_profile(kFull);
  Settings s;
  // read_profile returns 1 when it accepts the file and -1 when it refuses it.
  ASSERT_EQ(installer::read_profile(s), 1);
  EXPECT_EQ(s.action, 2);
  EXPECT_EQ(s.font_dir, "C:\\FONTS");
  EXPECT_EQ(s.windows_dir, "C:\\WINDOWS");
  EXPECT_EQ(s.kern_mode, 1);
  EXPECT_EQ(s.landscape, 1);
  EXPECT_EQ(s.screen_fonts, 0);
  EXPECT_EQ(s.min_point_size, 8);
  EXPECT_EQ(s.max_point_size, 48);
  EXPECT_EQ(s.h_resolution, 120);
  EXPECT_EQ(s.v_resolution, 90);
  EXPECT_EQ(s.printer_type, 2);
  // The file counts Windows versions from 1 and the field from 0, so "Windows Version: 2" is read
  // as 1 and written back as 2.
  EXPECT_EQ(s.windows_version, 1);
  EXPECT_EQ(s.printer_index, 3);

  // Written back, the same bytes.
  std::remove(at("WORK/ZUL.PRO").c_str());
  // The old file was removed first, so the bytes compared next can come only from this call.
  ASSERT_EQ(installer::write_profile(s), 1);
  EXPECT_EQ(profile(), dos_text(kFull));
}

TEST_F(ProfileTest, ReadingRules) {
  struct Case {
    const char* name;
    std::string text;
    int result;
    std::string font_dir;
    int min_point_size, printer_index, action;
  };
  const std::string full = kFull;
  // A line counts only with its line end. Printer Index is optional, so without one it falls back
  // to 0; Windows Version is required, so the same lack refuses the file. The row with lines in
  // another order swaps two lines in two steps: the inner call turns Landscape into a second
  // Screen Fonts line, and the outer one turns the copy just before "Min" into Landscape.
  const Case cases[] = {
      {"no Printer Index line", with(full, "Printer Index: 3\n", ""), 1, "C:\\FONTS", 8, 0, 2},
      {"Printer Index without line end", with(full, "Printer Index: 3\n", "Printer Index: 3"), 1,
       "C:\\FONTS", 8, 0, 2},
      {"a drive alone gets its backslash", with(full, "C:\\FONTS", "C:"), 1, "C:\\", 8, 3, 2},
      {"blanks inside a value are dropped", with(full, "C:\\FONTS", "C:\\MY FONTS"), 1, "C:\\MYFONTS", 8,
       3, 2},
      {"a minus sign is dropped", with(full, "Min point size: 8", "Min point size: -5"), 1, "C:\\FONTS", 5,
       3, 2},
      {"no digits read as 0", with(full, "Min point size: 8", "Min point size: ten"), 1, "C:\\FONTS", 0, 3,
       2},
      {"keys and words in any case", with(full, "Action: ReInstall", "action: install"), 1, "C:\\FONTS", 8,
       3, 0},
      {"named is not NAME", with(full, "Kern Tables: NAME", "Kern Tables: named"), -1, "C:\\FONTS", 8, 3, 2},
      {"lines in another order",
       with(with(full, "Landscape: ON\n", "Screen Fonts: OFF\n"), "Screen Fonts: OFF\nMin", "Landscape: ON\nMin"),
       -1, "C:\\FONTS", 8, 3, 2},
      {"last required line without line end",
       "Action: Install\nFont Directory: C:\\FONTS\nWindows Directory: C:\\WINDOWS\nKern Tables: OFF\n"
       "Landscape: OFF\nScreen Fonts: OFF\nMin point size: 8\nMax point size: 9\n"
       "Horizontal Resolution: 96\nVertical Resolution: 72\nPrinter: HP+\nWindows Version: 2",
       -1, "C:\\FONTS", 8, 0, 0},
      {"a key that runs on", with(full, "Action:", "Action"), -1, "", 8, 3, 0},
      {"a word that is not known", with(full, "Printer: PostScript", "Printer: Laser"), -1, "C:\\FONTS", 8, 3,
       2},
  };
  for (const Case& c : cases) {
    put("WORK/ZUL.PRO", dos_text(c.text));
    Settings s;
    s.printer_index = 9;  // a missing Printer Index line must reset it
    EXPECT_EQ(installer::read_profile(s), c.result) << c.name;
    // For a refused file only the result is checked; the other values in such a row are not
    // compared.
    if (c.result != 1) continue;
    EXPECT_EQ(s.font_dir, c.font_dir) << c.name;
    EXPECT_EQ(s.min_point_size, c.min_point_size) << c.name;
    EXPECT_EQ(s.printer_index, c.printer_index) << c.name;
    EXPECT_EQ(s.action, c.action) << c.name;
  }
}

TEST_F(ProfileTest, OverlongValueIsRefusedWithMessage) {
  // 3 + 71 = 74 characters are read and 3 + 72 = 75 are refused, one fewer than store_directory
  // accepts from the command line.
  const std::string dir74 = "C:\\" + std::string(71, 'A');
  const std::string dir75 = "C:\\" + std::string(72, 'A');
  put_profile(with(kFull, "C:\\FONTS", dir74));
  Settings s;
  // console() returns the output gathered so far and clears it, so the next call shows only what
  // came in between.
  console();
  EXPECT_EQ(installer::read_profile(s), 1);
  EXPECT_EQ(s.font_dir, dir74);
  EXPECT_EQ(console(), "");

  put_profile(with(kFull, "C:\\FONTS", dir75));
  // A fresh object is needed, because a font directory already set would win over the one in the
  // file.
  Settings t;
  EXPECT_EQ(installer::read_profile(t), -1);
  EXPECT_EQ(console(), "\nERROR: String exceeds 75 characters in ZUL.PRO\n\n");
}

TEST_F(ProfileTest, DirectoryGivenBeforeLoadingWins) {
  put_profile(kFull);
  Settings s;
  // A directory that is already set survives the reading, while the empty windows_dir is filled
  // from the file. This lets a directory taken from the command line override the profile.
  s.font_dir = "D:\\MINE";
  ASSERT_EQ(installer::read_profile(s), 1);
  EXPECT_EQ(s.font_dir, "D:\\MINE");
  EXPECT_EQ(s.windows_dir, "C:\\WINDOWS");
}

TEST_F(ProfileTest, WriteWordsAndVersion) {
  Settings s;
  s.action = 1;
  s.font_dir = "C:\\";
  s.windows_dir = "C:\\WIN";
  s.kern_mode = 0;
  // Any value other than 0 is written as ON, and a printer type outside the known ones, such as
  // the 7 below, as PostScript.
  s.landscape = 5;
  s.screen_fonts = 1;
  s.min_point_size = 4;
  s.max_point_size = 72;
  s.h_resolution = 96;
  s.v_resolution = 72;
  s.printer_type = 1;
  s.windows_version = 0;
  s.printer_index = 1;
  ASSERT_EQ(installer::write_profile(s), 1);
  EXPECT_EQ(profile(), dos_text("Action: Remove\nFont Directory: C:\\\nWindows Directory: C:\\WIN\n"
                                "Kern Tables: OFF\nLandscape: ON\nScreen Fonts: ON\nMin point size: 4\n"
                                "Max point size: 72\nHorizontal Resolution: 96\nVertical Resolution: 72\n"
                                "Printer: HPII\nWindows Version: 1\nPrinter Index: 1\n"));
  s.printer_type = 7;
  ASSERT_EQ(installer::write_profile(s), 1);
  EXPECT_NE(profile().find("Printer: PostScript\r\n"), std::string::npos);
}

TEST_F(ProfileTest, FoundAlongPathAndWrittenThere) {
  put("TOOLS/ZUL.PRO", dos_text(kFull));
  // PATH holds the host's path of the folder, yet profile_path answers with the DOS path on drive
  // C:.
  setenv("PATH", (at("TOOLS")).c_str(), 1);
  EXPECT_EQ(installer::profile_path(), "C:\\TOOLS\\zul.pro");
  Settings s;
  ASSERT_EQ(installer::read_profile(s), 1);
  s.max_point_size = 60;
  // Saving goes to the file that was found, so no second profile appears in the current directory.
  ASSERT_EQ(installer::write_profile(s), 1);
  EXPECT_EQ(get("TOOLS/ZUL.PRO"), dos_text(with(kFull, "Max point size: 48", "Max point size: 60")));
  EXPECT_FALSE(present("WORK/ZUL.PRO"));
  EXPECT_FALSE(present("WORK/zul.pro"));

  unsetenv("PATH");
  // Without PATH the profile in TOOLS is no longer found, and the bare name refers to the current
  // directory.
  EXPECT_EQ(installer::profile_path(), "zul.pro");
}

TEST_F(ProfileTest, LoadGoodProfileAsksNothing) {
  put_profile(kFull);
  Settings s;
  s.command_line_mode = 1;
  console();
  installer::load_profile(s);
  EXPECT_EQ(console(), "");
  EXPECT_EQ(s.h_resolution, 120);  // the profile's values stay; detection is kept aside
  EXPECT_EQ(profile(), dos_text(kFull));
}

TEST_F(ProfileTest, LoadAsksForMissingDirectories) {
  // Neither directory exists, so both are asked for, Windows first. The two input lines have to
  // follow that order.
  put_profile(with(with(kFull, "C:\\WINDOWS", "C:\\GONE"), "C:\\FONTS", "C:\\NOFONTS"));
  // WIN.INI alone is enough for the answer to be accepted. The missing SYSTEM.INI only brings the
  // warning.
  put("WIN3/WIN.INI", "[fonts]\r\n");
  set_input("C:\\WIN3\nC:\\FONTS\n");
  Settings s;
  s.command_line_mode = 1;
  console();
  installer::load_profile(s);
  EXPECT_EQ(s.windows_dir, "C:\\WIN3");
  EXPECT_EQ(s.font_dir, "C:\\FONTS");
  EXPECT_EQ(console(),
            "Enter the drive and directory where the Windows WIN.INI file resides:\n"
            "Press the ENTER key for the default: C:\\WINDOWS >>C:\\WIN3\n\n"
            "\n\aWarning: Can't find Windows files in C:\\WIN3: no SYSTEM.INI, WIN100.OVL or WIN200.OVL.\n"
            "Enter the drive and directory where you store your printer Soft Fonts.\n"
            "Press the ENTER key for the default: C:\\WORK >>C:\\FONTS\n\n");
}

TEST_F(ProfileTest, EmptyFontDirectoryIsAskedFor) {
  struct Case {
    const char* name;
    const char* input;
    const char* font_dir;
    const char* echoed;  // the answer as the console shows it
  } cases[] = {
      {"an answer", "C:\\FONTS\n", "C:\\FONTS", "C:\\FONTS\n"},
      {"end of input takes the current directory", "", "C:\\WORK", ""},
  };
  for (const Case& c : cases) {
    // Put back for each case, so that the second one starts from an empty font directory whatever
    // the first wrote. The Windows directory is valid, so only one question appears.
    put_profile(with(kFull, "Font Directory: C:\\FONTS", "Font Directory: "));
    set_input(c.input);
    Settings s;
    s.command_line_mode = 1;
    console();
    installer::load_profile(s);
    EXPECT_EQ(s.font_dir, c.font_dir) << c.name;
    EXPECT_EQ(console(),
              std::string("Enter the drive and directory where you store your printer Soft Fonts.\n"
                          "Press the ENTER key for the default: C:\\WORK >>") +
                  c.echoed + "\n")
        << c.name;
  }
}

TEST_F(ProfileTest, MalformedProfileFallsBackToDefaultsAndIsRewritten) {
  // One unknown word discards the whole profile, not just its line: the action drops from 2 to 0
  // and the printer index from 3 to 0. The font directory becomes the current one without a
  // question.
  put_profile(with(kFull, "Kern Tables: NAME", "Kern Tables: named"));
  Settings s;
  s.command_line_mode = 1;
  console();
  installer::load_profile(s);  // the question ends with the input: the default is taken
  EXPECT_EQ(console(),
            "Enter the drive and directory where the Windows WIN.INI file resides:\n"
            "Press the ENTER key for the default: C:\\WINDOWS >>\n");
  // The defaults replace the malformed file on disk, so its other values are gone after this
  // start.
  EXPECT_EQ(profile(), dos_text(kDefaults));
  EXPECT_EQ(s.action, 0);
  EXPECT_EQ(s.kern_mode, 2);
  EXPECT_EQ(s.landscape, 0);
  EXPECT_EQ(s.printer_type, 0);
  EXPECT_EQ(s.printer_index, 0);
}

TEST_F(ProfileTest, MissingProfileWithoutWindowsUsesFixedDefaults) {
  // Without WIN.INI the search finds no directory to offer, so the prompt has no default and the
  // end of input leaves windows_dir empty.
  std::remove(at("WINDOWS/WIN.INI").c_str());
  Settings s;
  s.command_line_mode = 1;
  console();
  installer::load_profile(s);
  EXPECT_EQ(console(),
            "Enter the drive and directory where the Windows WIN.INI file resides:\n>>\n"
            "\n\aWarning: Can't find Windows files in the current directory: no SYSTEM.INI, WIN100.OVL or WIN200.OVL.\n"
            "Using defaults...\n");
  EXPECT_EQ(s.h_resolution, 96);
  // 72 is the fixed default; detection through the driver would have given 96. The version field
  // of 1 appears in the file as 2.
  EXPECT_EQ(s.v_resolution, 72);
  EXPECT_EQ(s.windows_version, 1);
  EXPECT_EQ(profile(), dos_text(with(with(kDefaults, "Windows Directory: C:\\WINDOWS", "Windows Directory: "),
                                     "Vertical Resolution: 96", "Vertical Resolution: 72")));
}

TEST_F(ProfileTest, DriveRootFontDirectoryIsCutBack) {
  // With the root as current directory the default would be "C:\"; it is stored as "C:" in the
  // settings and in the file, which is now written to the root.
  ASSERT_EQ(dos::change_directory("C:\\"), 0);
  Settings s;
  s.command_line_mode = 1;
  installer::load_profile(s);
  EXPECT_EQ(s.font_dir, "C:");
  EXPECT_NE(get("ZUL.PRO").find("Font Directory: C:\r\n"), std::string::npos);
}

TEST_F(ProfileTest, ConfigurationModeKeepsGivenDirectoriesAndWritesNothing) {
  Settings s;
  // In this mode both directories come from the caller, so nothing is asked and no profile is
  // written. The display is still detected, as the vertical 96 shows.
  s.configure_only = 1;
  s.command_line_mode = 0;
  s.font_dir = "C:\\FONTS";
  s.windows_dir = "C:\\WINDOWS";
  console();
  installer::load_profile(s);
  EXPECT_EQ(console(), "");
  EXPECT_EQ(s.font_dir, "C:\\FONTS");
  EXPECT_EQ(s.windows_dir, "C:\\WINDOWS");
  EXPECT_EQ(s.h_resolution, 96);
  EXPECT_EQ(s.v_resolution, 96);
  EXPECT_FALSE(present("WORK/ZUL.PRO"));
  EXPECT_FALSE(present("WORK/zul.pro"));
}


TEST_F(ProfileTest, FailedWriteKeepsTheOldProfile) {
  put_profile(kFull);
  Settings s;
  ASSERT_EQ(installer::read_profile(s), 1);
  s.max_point_size = 60;
  // The first turn makes creating the file fail, the second lets it be created and fails during
  // the writing.
  for (int create_failure : {1, 0}) {
    dos::inject_create_failure(create_failure);
    dos::inject_write_failure(create_failure ? -1 : 40);
    EXPECT_EQ(installer::write_profile(s), -1);
    // Both failures are switched off again before the checks, so that they can't reach the next
    // turn or a later test.
    dos::inject_create_failure(0);
    dos::inject_write_failure(-1);
    // The old bytes survive because the new profile is written under a working name and takes the
    // place of the old one only when complete. The working file must not stay behind either.
    EXPECT_EQ(get("WORK/ZUL.PRO"), dos_text(kFull));
    EXPECT_FALSE(present("WORK/ZUL.$$$"));
  }
  // The same settings can be saved once the failures are gone, and the file keeps the spelling it
  // was created with.
  ASSERT_EQ(installer::write_profile(s), 1);
  EXPECT_EQ(get("WORK/ZUL.PRO"), dos_text(with(kFull, "Max point size: 48", "Max point size: 60")));
  EXPECT_FALSE(present("WORK/zul.pro"));
}

TEST_F(ProfileTest, FileOfTheUserUnderTheWorkingNameIsKept) {
  put_profile(kFull);
  // This occupies the usual working name. write_profile has to use another one, leave this file as
  // it is and still clean up after itself.
  put("WORK/ZUL.$$$", "the user's own\r\n");
  Settings s;
  ASSERT_EQ(installer::read_profile(s), 1);
  s.max_point_size = 60;
  ASSERT_EQ(installer::write_profile(s), 1);
  EXPECT_EQ(get("WORK/ZUL.PRO"), dos_text(with(kFull, "Max point size: 48", "Max point size: 60")));
  EXPECT_EQ(get("WORK/ZUL.$$$"), "the user's own\r\n");
  EXPECT_FALSE(present("WORK/ZUL.$$1"));
}

}  // namespace
