/*
 * Tests the lookup of the installer's support files and the disk space question that precedes an
 * installation. The lookup tests build files on a scratch drive C, point PATH at its folders and
 * compare the return code, the path found and the captured console text. The disk space tests feed
 * scripted keys to the same kind of capture and compare the full dialogue, the result and the keys
 * left over. A capture has to exist before the call it watches, and an opened typeface file is
 * closed by the test that received it.
 */
#include "common/support_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "dos/console.h"
#include "dos/drives.h"
#include "tests/support/console_capture.h"
#include "tests/support/drive_fixture.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::make_dirs;
using testing_support::write_file;

// Drive C: as in DriveCTest, which also puts PATH back after each test.
class DriveC : public testing_support::DriveCTest {
 protected:
  // Sets the host PATH to folders of the scratch drive ("" entries: unset PATH).
  void set_path(const std::string& host_path) {
    if (host_path.empty())
      unsetenv("PATH");
    else
      setenv("PATH", host_path.c_str(), 1);
  }
};

using Console = testing_support::ConsoleCapture;

// The search tries the current directory first, then the PATH elements from left to right, and
// returns 1 or -1. A hit in the current directory comes back as the bare name, a hit on PATH as
// folder plus name with a single backslash between them. The name keeps the caller's spelling:
// auto.krn matches AUTO.KRN on disk but is reported in lower case.
TEST_F(DriveC, FindOnPathInDosPathValues) {
  make_dirs(at("TOOLS"));
  make_dirs(at("BIN"));
  write_file(at("TOOLS/ZUL.DAT"), "t");
  write_file(at("BIN/ZUL.DAT"), "b");
  write_file(at("BIN/AUTO.KRN"), "k");
  write_file(at("HERE.TXT"), "h");
  const struct {
    const char* name;
    const char* path;  // nullptr: PATH unset
    int result;
    const char* found;
  } cases[] = {
      {"HERE.TXT", nullptr, 1, "HERE.TXT"},       // current directory without PATH
      {"ZUL.DAT", nullptr, -1, "ZUL.DAT"},        // only on PATH, and PATH unset
      {"ZUL.DAT", "C:\\TOOLS\\", 1, "C:\\TOOLS\\ZUL.DAT"},  // trailing backslash
      {"ZUL.DAT", "C:\\TOOLS", 1, "C:\\TOOLS\\ZUL.DAT"},
      {"ZUL.DAT", "C:\\BIN;C:\\TOOLS", 1, "C:\\BIN\\ZUL.DAT"},  // PATH order
      {"AUTO.KRN", "C:\\TOOLS;C:\\BIN\\", 1, "C:\\BIN\\AUTO.KRN"},
      {"auto.krn", "C:\\NONE;;C:\\BIN", 1, "C:\\BIN\\auto.krn"},  // empty element
      {"HERE.TXT", "C:\\BIN", 1, "HERE.TXT"},     // current directory first
      {"MISSING.X", "C:\\TOOLS;C:\\BIN", -1, "MISSING.X"},
      {"ZUL.DAT", "", -1, "ZUL.DAT"},             // set but empty
      {"ZUL.DAT", "C:\\", -1, "ZUL.DAT"},         // root: C:\ZUL.DAT does not exist
  };
  for (const auto& c : cases) {
    std::string path = c.path ? c.path : "";
    // The junk value shows that a failed search also writes the output: it has to come back as the
    // name that was asked for, not as what was there before.
    std::string found = "junk";
    // An unset PATH goes in as a null pointer and an empty one as a pointer to an empty string;
    // both leave just the current directory to search.
    EXPECT_EQ(common::find_on_path_in(c.name, c.path ? &path : nullptr, found), c.result)
        << c.name << " on " << (c.path ? c.path : "(unset)");
    EXPECT_EQ(found, c.found) << c.name << " on " << (c.path ? c.path : "(unset)");
  }
}

TEST_F(DriveC, FindOnPathReadsTheHostPath) {
  make_dirs(at("TOOLS"));
  make_dirs(at("BIN"));
  write_file(at("BIN/ZUL.DAT"), "b");
  write_file(at("here.dat"), "h");
  std::string found;

  // The host PATH holds host folders separated by colons, yet the hit is expected as a DOS path,
  // so the search has to map each folder back to drive C. TOOLS has no such file, which makes the
  // search go on to BIN.
  set_path(at("TOOLS") + ":" + at("BIN"));
  EXPECT_EQ(common::find_on_path("zul.dat", found), 1);
  EXPECT_EQ(found, "C:\\BIN\\zul.dat");
  EXPECT_EQ(common::find_on_path("HERE.DAT", found), 1);
  EXPECT_EQ(found, "HERE.DAT");

  // Without PATH the earlier hit in BIN is gone, and found must be reset to the bare name instead
  // of keeping the old path. The current directory still counts.
  set_path("");
  EXPECT_EQ(common::find_on_path("zul.dat", found), -1);
  EXPECT_EQ(found, "zul.dat");
  EXPECT_EQ(common::find_on_path("here.dat", found), 1);
  EXPECT_EQ(found, "here.dat");
}

TEST_F(DriveC, FindSupportFiles) {
  const std::string kNoDat = "***\a Can't find ZUL.DAT in the current PATH\n";
  const std::string kNoHdr = "***\a Can't find ZULFON.HDR in the current PATH\n";
  const std::string kNoKormat =
      "*** Warning: Can't find Kormat.exe in path.\n"
      "You won't be able to install PostScript fonts.\n";
  // A missing kormat costs a warning and the result stays 0, while a missing ZUL.DAT or ZULFON.HDR
  // gives -1. The last row shows that the search does not stop at the first missing file: all
  // three messages appear, in this order.
  const struct {
    bool dat, hdr, kormat;
    int result;
    std::string text;
  } cases[] = {
      {true, true, true, 0, ""},
      {true, true, false, 0, kNoKormat},
      {false, true, true, -1, kNoDat},
      {true, false, true, -1, kNoHdr},
      {false, false, false, -1, kNoDat + kNoHdr + kNoKormat},
  };
  make_dirs(at("PROD"));
  make_dirs(at("WORK"));
  // WORK stays empty, so nothing can be found in the current directory and each hit has to come
  // through PATH.
  ASSERT_EQ(chdir(at("WORK").c_str()), 0);
  set_path(at("PROD"));
  for (const auto& c : cases) {
    // Clears what the previous row left behind. The results are ignored because a file may not
    // have been made in that row.
    remove(at("PROD/ZUL.DAT").c_str());
    remove(at("PROD/ZULFON.HDR").c_str());
    remove(at("PROD/kormat").c_str());
    if (c.dat) write_file(at("PROD/ZUL.DAT"), "5 1 \"Times Roman\" R\n");
    if (c.hdr) write_file(at("PROD/ZULFON.HDR"), std::string(1024, 'h'));
    if (c.kormat) {
      // The converter as built on the host: an executable without the extension.
      write_file(at("PROD/kormat"), "#!/bin/sh\n");
      chmod(at("PROD/kormat").c_str(), 0755);
    }
    common::SupportFiles files;
    Console console;
    int result = common::find_support_files(files);
    const std::string label = std::string("dat ") + (c.dat ? "1" : "0") + " hdr " +
                              (c.hdr ? "1" : "0") + " kormat " + (c.kormat ? "1" : "0");
    EXPECT_EQ(result, c.result) << label;
    EXPECT_EQ(console.text(), c.text) << label;
    if (c.result == 0) {
      // The path carries the lower-case name the search asks for, although the file was written as
      // ZUL.DAT.
      EXPECT_EQ(files.typeface_path, "C:\\PROD\\zul.dat") << label;
      ASSERT_NE(files.typeface_file, nullptr) << label;
      char line[64] = {};
      // On success the stream is handed over open and positioned at the start, so the first read
      // gives the whole first line. The caller then owns it and has to close it.
      ASSERT_NE(std::fgets(line, sizeof line, files.typeface_file), nullptr);
      EXPECT_STREQ(line, "5 1 \"Times Roman\" R\n") << label;  // read as text
      std::fclose(files.typeface_file);
    } else {
      EXPECT_EQ(files.typeface_file, nullptr) << label;  // not left open behind a stop
    }
  }
}

// Empty files are enough here, so the lookup goes by presence and not by content. KORMAT.EXE with
// its extension satisfies the converter check too, since no warning is printed.
TEST_F(DriveC, SupportFilesInTheCurrentDirectoryWithoutPath) {
  write_file(at("zul.dat"), "");
  write_file(at("ZULFON.HDR"), "");
  write_file(at("KORMAT.EXE"), "");
  set_path("");
  common::SupportFiles files;
  Console console;
  EXPECT_EQ(common::find_support_files(files), 0);
  EXPECT_EQ(console.text(), "");
  EXPECT_EQ(files.typeface_path, "zul.dat");
  ASSERT_NE(files.typeface_file, nullptr);
  std::fclose(files.typeface_file);
}

// Drives are numbered from A as 1, so C gives 3 and E gives 5. A folder without a drive letter,
// even one that starts with a backslash or is empty, belongs to the current drive, which is C in
// this fixture.
TEST_F(DriveC, DrivesOfDirs) {
  const struct {
    const char* font_dir;
    const char* windows_dir;
    int font_drive, windows_drive;
  } cases[] = {
      {"C:\\FONTS", "D:\\WINDOWS", 3, 4},
      {"d:\\fonts", "c:", 4, 3},          // letters upper-cased
      {"FONTS", "E:\\WIN", 3, 5},         // relative: the current drive
      {"", "", 3, 3},
      {"\\FONTS", "WIN\\", 3, 3},
      {"A:", "B:\\", 1, 2},
  };
  for (const auto& c : cases) {
    common::RunDrives drives = common::drives_of_dirs(c.font_dir, c.windows_dir);
    EXPECT_EQ(drives.font_drive, c.font_drive) << c.font_dir;
    EXPECT_EQ(drives.windows_drive, c.windows_drive) << c.windows_dir;
  }
}

const char kShort[] =
    "\n\a\aYour available disk space is estimated to be not enough for font installation.\n";
const char kAsk[] = "\nWould you like to continue anyway? (y/n): ";
const char kAgain[] = "\n\a\aPlease enter y for YES or n for NO.\n";
// A format for snprintf, with the drive letter as its one argument.
const char kFontsWarning[] = "Warning: drive '%c' may not have enough room to install fonts.\n";

// The result is 1 to go on, -1 when the user declines and kDiskSpaceInputEnded when the keys run
// out before a valid answer. Keys are echoed, so they appear in the expected text. Figures are
// whole kilobytes rounded down: in the first row the needs add up to 700 + 400 = 1100 bytes
// against 1000 free, shown as 1K needed and 0K available.
TEST(DiskSpace, WarningsFiguresAndAnswers) {
  const std::string same_1000 =
      "Warning: drive 'C' may not have enough room to install fonts.\n"
      "Warning: drive 'C' may not have enough room to install screen fonts.\n" +
      std::string(kShort) +
      "Available disk space (drive C):  0K\n"
      "Estimated disk space needed:      1K\n";
  // Drive C has 5000000 bytes for a need of 100 and is not mentioned. Drive D has 2048 for 9216,
  // hence 2K against 9K.
  const std::string only_windows =
      "Warning: drive 'D' may not have enough room to install screen fonts.\n" +
      std::string(kShort) +
      "Available disk space (drive D):  2K\n"
      "Estimated disk space needed:      9K\n\n";
  // With both drives short, the two warnings come first, then the general message once, then a
  // pair of figures for each drive. The 1023 free bytes show as 0K and the need of 2097151 as
  // 2047K, both rounded down.
  const std::string both_drives =
      "Warning: drive 'A' may not have enough room to install fonts.\n"
      "Warning: drive 'E' may not have enough room to install screen fonts.\n" +
      std::string(kShort) +
      "Available disk space (drive A):  1K\n"
      "Estimated disk space needed:      3K\n\n"
      "Available disk space (drive E):  0K\n"
      "Estimated disk space needed:      2047K\n\n";
  // When both drive numbers are equal, font_free is the figure that counts: the row with 1100 and
  // 0 free passes without a question. Free space equal to the need is enough, also when both are
  // zero.
  const struct {
    int font_drive, windows_drive;
    int32_t font_free, windows_free, font_need, windows_need;
    const char* keys;
    int result;
    std::string text;
    const char* unread;  // keys left for later questions
  } cases[] = {
      // Same drive: the sum of both needs counts; one pair of figures.
      {3, 3, 1000, 1000, 700, 400, "y", 1, same_1000 + kAsk + "y", ""},
      {3, 3, 1000, 1000, 700, 400, "Yn", 1, same_1000 + kAsk + "Y", "n"},
      {3, 3, 1000, 1000, 700, 400, "xn", -1,
       same_1000 + kAsk + "x" + kAgain + kAsk + "n", ""},
      {3, 3, 1000, 1000, 700, 400, "N", -1, same_1000 + kAsk + "N", ""},
      {3, 3, 1000, 1000, 700, 400, "", common::kDiskSpaceInputEnded, same_1000 + kAsk, ""},
      {3, 3, 1000, 1000, 700, 400, "\n", common::kDiskSpaceInputEnded,  // Enter is the key CR
       same_1000 + kAsk + "\r" + kAgain + kAsk, ""},
      {3, 3, 1100, 0, 700, 400, "y", 1, "", "y"},   // exactly enough: no question
      {3, 3, 1099, 0, 700, 400, "", common::kDiskSpaceInputEnded,
       "Warning: drive 'C' may not have enough room to install fonts.\n"
       "Warning: drive 'C' may not have enough room to install screen fonts.\n" +
           std::string(kShort) +
           "Available disk space (drive C):  1K\n"
           "Estimated disk space needed:      1K\n" + kAsk,
       ""},
      // Different drives: each drive against its own need.
      {3, 4, 5000000, 2048, 100, 9216, "y", 1, only_windows + kAsk + "y", ""},
      {1, 5, 1024, 1023, 3072, 2097151, "n", -1, both_drives + kAsk + "n", ""},
      {3, 4, 100, 100, 100, 100, "n", 1, "", "n"},
      {3, 4, 0, 0, 0, 0, "", 1, "", ""},
  };
  for (const auto& c : cases) {
    Console console(c.keys);
    int result = common::check_disk_space_of(c.font_drive, c.windows_drive, c.font_free,
                                             c.windows_free, c.font_need, c.windows_need);
    const std::string label = std::to_string(c.font_free) + "/" +
                              std::to_string(c.windows_free) + " keys '" + c.keys + "'";
    EXPECT_EQ(result, c.result) << label;
    EXPECT_EQ(console.text(), c.text) << label;
    // Each question takes a single key, and no key is taken when nothing is asked; anything
    // further must remain for the next prompt.
    EXPECT_EQ(console.unread(), c.unread) << label;
  }
}

TEST(DiskSpace, LargeNeedsDoNotWrapAround) {
  // Two needs whose sum passes 2^31 are still more than any free space.
  Console console("n");
  // The sum is 4294967294 bytes, which is 4194303K rounded down. Added in signed 32 bits it would
  // come out as -2, less than the free space, and the check would pass without asking.
  EXPECT_EQ(common::check_disk_space_of(3, 3, 0x7FFFFFFF, 0, 0x7FFFFFFF, 0x7FFFFFFF), -1);
  EXPECT_NE(console.text().find("Estimated disk space needed:      4194303K\n"),
            std::string::npos)
      << console.text();
}

TEST_F(DriveC, CheckDiskSpaceAsksTheDrives) {
  // Drive Q: is not mapped, so it has no free space at all; C: has room for 1 byte.
  Console console("n");
  // Drive 3 is C and 17 is Q. The need of one byte on Q is more than its zero free bytes, but
  // shows as 0K after rounding, so both figures read the same although the space is short.
  EXPECT_EQ(common::check_disk_space(3, 17, 1, 1), -1);
  char warning[96];
  std::snprintf(warning, sizeof warning, kFontsWarning, 'C');
  EXPECT_EQ(console.text(),
            "Warning: drive 'Q' may not have enough room to install screen fonts.\n" +
                std::string(kShort) +
                "Available disk space (drive Q):  0K\n"
                "Estimated disk space needed:      0K\n\n" +
                kAsk + "n");
  EXPECT_EQ(console.text().find(warning), std::string::npos);

  Console quiet("y");
  // On one drive the two needs make 2 bytes, which C can hold, so nothing is printed and no
  // question is asked.
  EXPECT_EQ(common::check_disk_space(3, 3, 1, 1), 1);
  EXPECT_EQ(quiet.text(), "");
}

}  // namespace

namespace {

TEST(SupportFileSearch, SharedFolderOfAnInstallation) {
  const struct {
    const char* program_folder;
    const char* share;
  } cases[] = {
      {"C:\\USR\\LOCAL\\BIN", "C:\\USR\\LOCAL\\share\\zul"},
      {"C:\\P\\bin\\", "C:\\P\\share\\zul"},
      {"C:\\BIN", "C:\\share\\zul"},
      {"C:\\", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(common::installed_share_folder(c.program_folder), c.share) << c.program_folder;
}

}  // namespace
