/*
 * Checks path, rename, copy, listing and disk helpers against expected results, mostly through
 * tables of inputs and answers. The pure string helpers run on their own; the others need a drive
 * fixture, where a test creates and inspects files through host paths from at() while the helper
 * under test is given DOS names such as C:\FONTS. DOS names ignore case and the host may not, so
 * several tests reach one file through two spellings. Console messages go to a scoped capture
 * object, whose text must be read while it is still alive.
 */
#include "common/file_helpers.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "dos/console.h"
#include "dos/drives.h"
#include "dos/files.h"
#include "tests/support/console_capture.h"
#include "tests/support/drive_fixture.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::file_present;
using testing_support::make_dirs;
using testing_support::read_file;
using testing_support::write_file;

// An empty directory adds no separator, so the name stays relative. A bare "C:" does get a
// backslash, which makes the result a path from the root and not one from the drive's current
// directory.
TEST(JoinPath, Cases) {
  const struct {
    const char* dir;
    const char* name;
    const char* joined;
  } cases[] = {
      {"", "X.PFM", "X.PFM"},
      {"C:", "X.PFM", "C:\\X.PFM"},
      {"C:\\", "X.PFM", "C:\\X.PFM"},
      {"C:\\FONTS", "X.PFM", "C:\\FONTS\\X.PFM"},
      {"C:\\FONTS\\", "X.PFM", "C:\\FONTS\\X.PFM"},
      {"FONTS", "win.ini", "FONTS\\win.ini"},
      {"C:\\FONTS/", "X", "C:\\FONTS/\\X"},  // only a backslash counts as the end
      {"C:\\FONTS", "", "C:\\FONTS\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(common::join_path(c.dir, c.name), c.joined) << c.dir << " + " << c.name;
  }
}

// The name is cut at its first dot, not its last: "A.B.C" gives "A", and ".PFM" gives an empty
// base.
TEST(BaseName, Cases) {
  const struct {
    const char* name;
    const char* base;
  } cases[] = {
      {"TR100RPN.USP", "TR100RPN"}, {"TR100RPN", "TR100RPN"}, {"A.B.C", "A"},
      {".PFM", ""},                 {"", ""},                 {"X.", "X"},
  };
  for (const auto& c : cases) EXPECT_EQ(common::base_name(c.name), c.base) << c.name;
}

// The part starts after the last backslash or colon, whichever comes later, so "C:\A:B\C:D.PFM"
// gives "D.PFM". Blanks inside the name go as well as those at its ends. In the last row the
// literal is split after \x7F because the B would otherwise be read as another hex digit.
TEST(FilePart, Cases) {
  const struct {
    std::string path;
    std::string part;
  } cases[] = {
      {"C:\\FONTS\\TR100RPN.USS", "TR100RPN.USS"},
      {"A:X.FON", "X.FON"},
      {"X.FON", "X.FON"},
      {"C:\\FONTS\\", ""},
      {"C:\\FONTS\\ TR 100.USP \r\n", "TR100.USP"},  // blanks and control characters go
      {"C:\\A:B\\C:D.PFM", "D.PFM"},
      {std::string("C:\\\x82T\xC9.USP\t"), std::string("\x82T\xC9.USP")},  // CP437 letters stay
      {std::string("C:\\A\x7F" "B"), "AB"},
  };
  for (const auto& c : cases) EXPECT_EQ(common::file_part(c.path), c.part) << c.path;
}

// Positions count from 0 and the first match wins: 'P' occurs at 6 and again at 11, and 6 is
// expected. The search respects case, and -1 means not found.
TEST(CharIndex, Cases) {
  EXPECT_EQ(common::char_index('.', "TR100RPN.USP"), 8);
  EXPECT_EQ(common::char_index('T', "TR100RPN.USP"), 0);
  EXPECT_EQ(common::char_index('P', "TR100RPN.USP"), 6);
  EXPECT_EQ(common::char_index('x', "TR100RPN.USP"), -1);
  EXPECT_EQ(common::char_index('x', ""), -1);
}

using DriveC = testing_support::DriveCTest;

using Console = testing_support::ConsoleCapture;

// A working file takes the place of the file it rewrites with that file's permission
// bits; one the user may not write is left alone, and so is the working file.
TEST_F(DriveC, PutInPlaceKeepsThePermissionsAndLeavesAReadOnlyFileAlone) {
  auto mode_of = [&](const std::string& relative) {
    struct stat st;
    // A failed stat gives 01000, a bit outside the 0777 mask, so a missing file cannot compare
    // equal to any real permission value.
    return stat(at(relative).c_str(), &st) == 0 ? st.st_mode & 0777 : 01000u;
  };
  put("PRIVATE.PFM", "old");
  put("PRIVATE.$$$", "new");
  // The two files get different modes, so the 0600 found afterwards can only have come from the
  // file that was replaced.
  ASSERT_EQ(chmod(at("PRIVATE.PFM").c_str(), 0600), 0);
  ASSERT_EQ(chmod(at("PRIVATE.$$$").c_str(), 0644), 0);
  EXPECT_TRUE(common::put_in_place("C:\\PRIVATE.$$$", "C:\\PRIVATE.PFM"));
  EXPECT_EQ(get("PRIVATE.PFM"), "new");
  EXPECT_EQ(mode_of("PRIVATE.PFM"), 0600u);
  EXPECT_FALSE(present("PRIVATE.$$$"));

  // With no target to take permissions from, the working file must still move into place.
  put("FRESH.$$$", "first");
  EXPECT_TRUE(common::put_in_place("C:\\FRESH.$$$", "C:\\FRESH.PFM"));
  EXPECT_EQ(get("FRESH.PFM"), "first");

  put("LOCKED.PFM", "kept");
  put("LOCKED.$$$", "not taken");
  ASSERT_EQ(chmod(at("LOCKED.PFM").c_str(), 0444), 0);
  EXPECT_FALSE(common::put_in_place("C:\\LOCKED.$$$", "C:\\LOCKED.PFM"));
  EXPECT_EQ(get("LOCKED.PFM"), "kept");
  EXPECT_EQ(get("LOCKED.$$$"), "not taken");
}

TEST_F(DriveC, RenameInDirReplacesExistingFile) {
  make_dirs(at("FONTS"));
  write_file(at("FONTS/OLD.TMP"), "fresh");
  write_file(at("FONTS/NEW.PFM"), "stale");
  EXPECT_EQ(common::rename_in_dir("C:\\FONTS", "OLD.TMP", "NEW.PFM"), 0);
  EXPECT_EQ(read_file(at("FONTS/NEW.PFM")), "fresh");
  EXPECT_FALSE(file_present(at("FONTS/OLD.TMP")));
}

// The host files are in lower case and the call uses upper case, so both the source and the file
// to be replaced must be found without regard to case.
TEST_F(DriveC, RenameInDirReplacesFileOfOtherCase) {
  write_file(at("old.tmp"), "fresh");
  write_file(at("new.pfm"), "stale");
  EXPECT_EQ(common::rename_in_dir("C:", "OLD.TMP", "NEW.PFM"), 0);
  EXPECT_FALSE(file_present(at("old.tmp")));
  // One file of that name, whatever its spelling, holding the new bytes.
  const std::string a = read_file(at("new.pfm")), b = read_file(at("NEW.PFM"));
  EXPECT_TRUE(a == "fresh" || b == "fresh");
  EXPECT_FALSE(file_present(at("new.pfm")) && file_present(at("NEW.PFM")));
}

TEST_F(DriveC, RenameInDirWithoutOldFileKeepsTheOther) {
  write_file(at("NEW.PFM"), "keep me");
  EXPECT_EQ(common::rename_in_dir("C:\\", "MISSING.TMP", "NEW.PFM"), -1);
  EXPECT_EQ(read_file(at("NEW.PFM")), "keep me");
}

// Source and target are one file here. Deleting an existing target before the rename would destroy
// the data.
TEST_F(DriveC, RenameInDirToItsOwnNameInOtherCaseKeepsTheFile) {
  write_file(at("FONT.TMP"), "data");
  EXPECT_EQ(common::rename_in_dir("C:\\", "FONT.TMP", "font.tmp"), 0);
  EXPECT_EQ(read_file(at("FONT.TMP")), "data");
}

TEST_F(DriveC, CopyFileCopiesBytes) {
  // The explicit length keeps the embedded zero byte, at which a plain C string would end; 26 is
  // the 25 characters plus the literal's own terminator. The line ends, the lone CR and the 0x1A,
  // which DOS text mode takes as end of file, would be altered or cut short by a text-mode copy.
  std::string bytes("line\r\nlone\rcr\n\x1A tail\0zero", 26);
  // Since 7 is odd, i * 7 runs through all 256 byte values. The total of 70026 bytes also exceeds
  // what a 16-bit count can hold.
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i * 7);
  write_file(at("SRC.USP"), bytes);
  Console console;
  EXPECT_EQ(common::copy_file("C:\\SRC.USP", "C:\\DST.USP"), 0);
  EXPECT_EQ(read_file(at("DST.USP")), bytes);
  EXPECT_EQ(console.text(), "");
}

// The new content is shorter than the old, so a copy that failed to truncate the destination would
// leave old bytes behind.
TEST_F(DriveC, CopyFileOverwritesDestination) {
  write_file(at("SRC.USP"), "ab");
  write_file(at("DST.USP"), "a much longer old content");
  EXPECT_EQ(common::copy_file("C:\\SRC.USP", "C:\\DST.USP"), 0);
  EXPECT_EQ(read_file(at("DST.USP")), "ab");
}

// Opening the destination for writing would empty the source before it was read, so the copy must
// recognise one file behind different spellings, including a path through "..", and still report
// success.
TEST_F(DriveC, CopyFileOntoItselfKeepsTheBytes) {
  make_dirs(at("FONTS"));
  write_file(at("FONTS/SRC.USP"), "the only copy");
  const struct {
    const char* source;
    const char* destination;
  } cases[] = {
      {"C:\\FONTS\\SRC.USP", "C:\\FONTS\\SRC.USP"},
      {"C:\\FONTS\\SRC.USP", "c:\\fonts\\src.usp"},  // one file whatever the case
      {"C:\\FONTS\\SRC.USP", "C:\\FONTS\\..\\FONTS\\.\\SRC.USP"},
  };
  for (const auto& c : cases) {
    Console console;
    EXPECT_EQ(common::copy_file(c.source, c.destination), 0) << c.destination;
    EXPECT_EQ(console.text(), "") << c.destination;
    EXPECT_EQ(read_file(at("FONTS/SRC.USP")), "the only copy") << c.destination;
  }
}

TEST_F(DriveC, CopyFileMessages) {
  write_file(at("SRC.USP"), "x");
  const struct {
    const char* source;
    const char* destination;
    const char* message;
  } cases[] = {
      {"C:\\NONE.USP", "C:\\DST.USP", "***\a Can't open C:\\NONE.USP to copy.\n"},
      {"C:\\SRC.USP", "C:\\NODIR\\DST.USP", "***\a Can't open temporary font file.\n"},
  };
  for (const auto& c : cases) {
    Console console;
    EXPECT_EQ(common::copy_file(c.source, c.destination), -1) << c.source;
    EXPECT_EQ(console.text(), c.message);
  }
  // The first case names this destination, so a source that cannot be opened must not leave an
  // empty file there.
  EXPECT_FALSE(file_present(at("DST.USP")));
}

TEST_F(DriveC, CopyFileWriteFailureLeavesNoPartialCopy) {
  write_file(at("SRC.USP"), std::string(100000, 'x'));
  dos::inject_write_failure(5000);
  int result;
  std::string text;
  {
    Console console;
    result = common::copy_file("C:\\SRC.USP", "C:\\DST.USP");
    text = console.text();
  }
  // The injected failure is switched off before the checks, so it cannot reach later file writes.
  // The inner scope has already ended the capture, which is why the text was copied out.
  dos::inject_write_failure(-1);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(text, "***\a Can't write C:\\DST.USP.\n");
  EXPECT_FALSE(file_present(at("DST.USP")));
}

TEST_F(DriveC, PrefixCurrentDrive) {
  EXPECT_EQ(common::prefix_current_drive("\\FONTS"), "C:\\FONTS");
  EXPECT_EQ(common::prefix_current_drive(""), "C:");
}

class Listing : public DriveC {
 protected:
  void SetUp() override {
    DriveC::SetUp();
    make_dirs(at("F"));
    // The names are created out of order, so the alphabetical listings expected below do not
    // simply repeat creation order.
    for (const char* name : {"C.USP", "A.USP", "B.USP", "D.TXT"}) write_file(at(std::string("F/") + name), "x");
    make_dirs(at("F/E.USP"));  // directories are not listed
  }
};

// Each name counts with its newline: three names of 5 characters give 3 * 6 = 18, and D.TXT brings
// it to 24.
TEST_F(Listing, Sizes) {
  EXPECT_EQ(common::directory_listing_size("C:\\F\\*.USP"), 18);
  EXPECT_EQ(common::directory_listing_size("C:\\F\\*.*"), 24);
  EXPECT_EQ(common::directory_listing_size("C:\\F\\*.NONE"), 0);
  EXPECT_EQ(common::directory_listing_size("C:\\NODIR\\*.*"), 0);
}

// The buffer carries the pattern in and the listing out, and the listing must stay shorter than
// size. With size 13, two names take 12 and fit, but a third would make 18, so the result is -2:
// minus the number of names delivered. A complete listing returns its count. Zero is ambiguous:
// nothing left to list, or no room for even one name. The resume name is cleared once it has been
// met.
TEST_F(Listing, ListDirectory) {
  const struct {
    const char* pattern;
    std::size_t size;
    const char* resume_in;
    int result;
    const char* buffer;
    const char* resume_out;
  } cases[] = {
      {"C:\\F\\*.USP", 100, "", 3, "A.USP\nB.USP\nC.USP\n", ""},
      {"C:\\F\\*.USP", 19, "", 3, "A.USP\nB.USP\nC.USP\n", ""},  // listing size + 1
      {"C:\\F\\*.USP", 18, "", -2, "A.USP\nB.USP\n", ""},        // the last would reach it
      {"C:\\F\\*.USP", 13, "", -2, "A.USP\nB.USP\n", ""},
      {"C:\\F\\*.USP", 12, "", -1, "A.USP\n", ""},
      {"C:\\F\\*.USP", 6, "", 0, "", ""},                          // not even one fits
      {"C:\\F\\*.USP", 100, "B.USP", 1, "C.USP\n", ""},          // resume after B
      {"C:\\F\\*.USP", 100, "b.usp", 1, "C.USP\n", ""},
      {"C:\\F\\*.USP", 100, "C.USP", 0, "", ""},
      {"C:\\F\\*.USP", 100, "Q.USP", 0, "", "Q.USP"},             // never seen: all skipped
      {"C:\\F\\*.NONE", 100, "", 0, "", ""},
      {"C:\\F\\?.TXT", 100, "", 1, "D.TXT\n", ""},
  };
  for (const auto& c : cases) {
    std::string buffer = c.pattern;
    std::string resume = c.resume_in;
    EXPECT_EQ(common::list_directory(buffer, c.size, resume), c.result)
        << c.pattern << " size " << c.size << " resume " << c.resume_in;
    EXPECT_EQ(buffer, c.buffer) << c.pattern << " size " << c.size << " resume " << c.resume_in;
    EXPECT_EQ(resume, c.resume_out) << c.pattern << " size " << c.size;
  }
}

TEST_F(Listing, ShortBufferThenResume) {
  std::string all;
  std::string resume;
  int rounds = 0;
  for (;;) {
    // The call overwrites the pattern with the listing, so it has to be set again for each round.
    std::string buffer = "C:\\F\\*.USP";
    int n = common::list_directory(buffer, 8, resume);  // room for one name at a time
    ASSERT_LT(++rounds, 10) << "the listing does not advance";
    all += buffer;
    if (n >= 0) break;
    ASSERT_EQ(n, -1);
    // The last name delivered, without its newline, becomes the resume point. Size 8 holds one
    // 6-byte entry, so the rounds return -1, -1 and 1.
    resume = buffer.substr(0, buffer.size() - 1);
  }
  EXPECT_EQ(all, "A.USP\nB.USP\nC.USP\n");
}

// A trailing backslash is accepted. A '?' can match a directory, as "C:\?" does with F, but '*'
// gives 0 even for "C:\*", where F would match too.
TEST_F(Listing, IsDirectory) {
  const struct {
    const char* path;
    int result;
  } cases[] = {
      {"C:\\F", 1},        {"C:\\f", 1},        {"C:\\F\\", 1},  {"C:\\F\\E.USP", 1},
      {"C:\\F\\A.USP", 0}, {"C:\\F\\*", 0},     {"C:\\*", 0},    {"C:\\NONE", 0},
      {"C:\\", 1},         {"C:\\F\\*.USP", 0}, {"F", 1},
      {"C:\\?", 1},        {"C:\\F\\E.US?", 1}, {"C:\\F\\A.US?", 0},  // find-first patterns
      {"", 0},  // find-first of an empty name finds nothing
  };
  for (const auto& c : cases) EXPECT_EQ(common::is_directory(c.path), c.result) << c.path;
}

// Drives are numbered from A = 1, with 0 for the current one, so 17 is Q and 40 lies past Z = 26.
TEST_F(DriveC, DiskFreeSpace) {
  EXPECT_GT(common::disk_free_space(3), 0);  // C:
  EXPECT_GT(common::disk_free_space(0), 0);  // the current drive, C:
  EXPECT_EQ(common::disk_free_space(17), 0);  // Q: is not mapped
  EXPECT_EQ(common::disk_free_space(40), 0);  // no such drive letter
}

TEST(Memory, LargestFreeBlockIsPositive) { EXPECT_GT(common::largest_free_memory(), 16384); }

}  // namespace
