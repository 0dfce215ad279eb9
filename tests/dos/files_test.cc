/*
 * Checks how DOS paths reach files in a host folder where case matters: lookup, creation,
 * renaming, removal, wildcard searches, free space and simulated disk failures. Tests lay out
 * files directly on the host, call the dos functions with DOS spellings, and then list or read the
 * host folder, which shows the spelling that was really kept. Drive C: is the host folder "c" and
 * C:\FONTS is current, so TR100RPN.USP, C:TR100RPN.USP and C:\FONTS\TR100RPN.USP name the same
 * file.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>

#include "tests/dos/dos_fixture.h"

namespace {

using testing_support::make_dirs;
using testing_support::read_file;
using testing_support::write_file;

class FilesTest : public DosTest {
 protected:
  // The folder is made before the drive is mapped and entered. Tests compare whole listings of it,
  // so a file added here would have to be added to their expected names too.
  void SetUp() override {
    DosTest::SetUp();
    make_dirs(at("c/fonts"));
    map_drives("C=" + at("c"));
    enter("c/fonts");
  }
  // The names in a host folder, sorted by bytes.
  std::vector<std::string> names(const std::string& relative) {
    std::vector<std::string> out;
    // A folder that cannot be opened gives an empty list, the same as an empty folder.
    if (DIR* d = opendir(at(relative).c_str())) {
      while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
      closedir(d);
    }
    // readdir promises no order. By bytes, upper case comes before lower case, so the expected
    // lists have "Win.Ini" before "fonts".
    std::sort(out.begin(), out.end());
    return out;
  }
  void make_executable(const std::string& relative) {
    // These 12 bytes are the length expected for KORMAT below; the mode 0755 is what lets
    // KORMAT.EXE find the file.
    write_file(at(relative), "#!/bin/true\n");
    chmod(at(relative).c_str(), 0755);
  }
};

using Names = std::vector<std::string>;

TEST_F(FilesTest, ExistenceAndLength) {
  write_file(at("c/fonts/TR100RPN.USP"), "12345");
  make_executable("c/fonts/kormat");
  write_file(at("c/fonts/plain"), "x");
  make_dirs(at("c/fonts/sub"));
  struct Case {
    const char* path;
    bool file;
    bool directory;
    long length;
  };
  // A length of -1 stands for a missing file and for a folder alike. KORMAT.EXE exists but has
  // length -1: the search without the extension serves file_exists, not file_length.
  const Case cases[] = {
      {"TR100RPN.USP", true, false, 5},
      {"tr100rpn.usp", true, false, 5},
      {"C:\\FONTS\\TR100RPN.USP", true, false, 5},
      {"MISSING.USP", false, false, -1},
      {"SUB", false, true, -1},
      {"C:\\", false, true, -1},
      {"C:", false, true, -1},
      {"C:\\FONTS", false, true, -1},
      {"KORMAT", true, false, 12},
      // A program named with its DOS extension finds the host executable without it.
      {"KORMAT.EXE", true, false, -1},
      {"kormat.com", true, false, -1},
      {"KORMAT.BAT", false, false, -1},
      // ...but only an executable one.
      {"PLAIN.EXE", false, false, -1},
      {"X:\\FILE", false, false, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos::file_exists(c.path), c.file) << c.path;
    EXPECT_EQ(dos::directory_exists(c.path), c.directory) << c.path;
    EXPECT_EQ(dos::file_length(c.path), c.length) << c.path;
  }
}

TEST_F(FilesTest, SameFile) {
  write_file(at("c/fonts/TR100RPN.USP"), "1");
  write_file(at("c/fonts/OTHER.USP"), "1");
  // A hard link gives one file two names, so the paths differ while the file is the same.
  // OTHER.USP is the opposite case: equal content, but another file. A missing file is not even
  // the same as itself.
  ASSERT_EQ(link(at("c/fonts/TR100RPN.USP").c_str(), at("c/LINKED.USP").c_str()), 0);
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"TR100RPN.USP", "TR100RPN.USP", true},
      {"tr100rpn.usp", "C:\\FONTS\\TR100RPN.USP", true},
      {"C:\\FONTS\\..\\FONTS\\TR100RPN.USP", "C:TR100RPN.USP", true},
      {"TR100RPN.USP", "C:\\LINKED.USP", true},
      {"TR100RPN.USP", "OTHER.USP", false},
      {"TR100RPN.USP", "MISSING.USP", false},
      {"MISSING.USP", "MISSING.USP", false},
      {"TR100RPN.USP", "Q:\\TR100RPN.USP", false},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::same_file(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST_F(FilesTest, CreatingReusesAFileOfAnotherCase) {
  write_file(at("c/Win.Ini"), "old\r\n");
  // The name must be matched without regard to case; otherwise the host would hold both Win.Ini
  // and WIN.INI, which DOS cannot tell apart.
  FILE* f = dos::open_file("C:\\WIN.INI", "w");
  ASSERT_NE(f, nullptr);
  fputs("new\n", f);
  fclose(f);
  EXPECT_EQ(names("c"), (Names{"Win.Ini", "fonts"}));
  // Text mode writes "\n" as "\r\n", so four characters become five bytes.
  EXPECT_EQ(read_file(at("c/Win.Ini")), "new\r\n");
  // A new name is made in upper case, as DOS makes it; the existing one kept its spelling.
  f = dos::open_file("C:\\fonts\\Tr100RPP.pfm", "wb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(names("c/fonts"), (Names{"TR100RPP.PFM"}));
  f = dos::create_new_file("C:\\fonts\\tr100rpS.fon", "wb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(names("c/fonts"), (Names{"TR100RPP.PFM", "TR100RPS.FON"}));
  f = dos::open_file("C:\\fonts\\zul.log", "a");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(names("c/fonts"), (Names{"TR100RPP.PFM", "TR100RPS.FON", "ZUL.LOG"}));
  // The host folder is spelt "fonts", so this refusal also depends on a match without case.
  EXPECT_EQ(dos::make_directory("C:\\FONTS"), -1);
  EXPECT_EQ(dos::make_directory("C:\\NewDir"), 0);
  EXPECT_EQ(names("c"), (Names{"NEWDIR", "Win.Ini", "fonts"}));
}

TEST_F(FilesTest, RenameNeverMakesTwins) {
  write_file(at("c/fonts/a.txt"), "a");
  write_file(at("c/fonts/Other.TXT"), "o");
  // Onto another file in another case: refused, as DOS refuses an existing name.
  EXPECT_EQ(dos::rename_file("A.TXT", "OTHER.txt"), -1);
  EXPECT_EQ(names("c/fonts"), (Names{"Other.TXT", "a.txt"}));
  EXPECT_EQ(read_file(at("c/fonts/Other.TXT")), "o");
  // Onto itself in another case: the new spelling.
  EXPECT_EQ(dos::rename_file("a.txt", "A.TXT"), 0);
  EXPECT_EQ(names("c/fonts"), (Names{"A.TXT", "Other.TXT"}));
  // Onto a new name: made in upper case.
  EXPECT_EQ(dos::rename_file("A.TXT", "C:\\Moved.txt"), 0);
  EXPECT_EQ(names("c/fonts"), (Names{"Other.TXT"}));
  EXPECT_EQ(read_file(at("c/MOVED.TXT")), "a");
  // A missing source and a missing target folder are both refused.
  EXPECT_EQ(dos::rename_file("MISSING", "X"), -1);
  EXPECT_EQ(dos::rename_file("OTHER.TXT", "C:\\NODIR\\X"), -1);
}

TEST_F(FilesTest, ReplaceTakesTheOtherFilesPlaceAndSpelling) {
  write_file(at("c/fonts/WIN.$$$"), "new");
  write_file(at("c/fonts/Win.Ini"), "old");
  // The target keeps its spelling and takes the source's content, and the source name is gone.
  // This is where replace_file differs from rename_file, which refuses an existing target.
  EXPECT_EQ(dos::replace_file("win.$$$", "WIN.INI"), 0);
  EXPECT_EQ(names("c/fonts"), (Names{"Win.Ini"}));
  EXPECT_EQ(read_file(at("c/fonts/Win.Ini")), "new");
  // Onto a name that does not exist yet: a plain rename, to the name in upper case.
  write_file(at("c/fonts/A.TMP"), "a");
  EXPECT_EQ(dos::replace_file("A.TMP", "b.txt"), 0);
  EXPECT_EQ(names("c/fonts"), (Names{"B.TXT", "Win.Ini"}));
  // Nothing changes when the source is missing or a folder.
  EXPECT_EQ(dos::replace_file("MISSING", "B.TXT"), -1);
  EXPECT_EQ(dos::replace_file("C:\\FONTS", "B.TXT"), -1);
  EXPECT_EQ(read_file(at("c/fonts/B.TXT")), "a");
}

TEST_F(FilesTest, RemoveOnlyPlainFiles) {
  write_file(at("c/fonts/Gone.PFM"), "x");
  make_dirs(at("c/fonts/dir"));
  // The host file is spelt Gone.PFM. The second call finds nothing left to remove, and a folder is
  // refused even though its name matches.
  EXPECT_EQ(dos::remove_file("GONE.pfm"), 0);
  EXPECT_EQ(dos::remove_file("GONE.pfm"), -1);
  EXPECT_EQ(dos::remove_file("DIR"), -1);
  EXPECT_EQ(names("c/fonts"), (Names{"dir"}));
}

TEST_F(FilesTest, FindInNameOrderWithoutCase) {
  write_file(at("c/fonts/b.usp"), "bb");
  write_file(at("c/fonts/A.USP"), "a");
  write_file(at("c/fonts/c.USP"), "ccc");
  write_file(at("c/fonts/TR100RPN.SFP"), "");
  write_file(at("c/fonts/.hidden.usp"), "");
  make_dirs(at("c/fonts/D.USP"));
  make_dirs(at("c/fonts/sub"));
  // A pipe matches "*.USP" by name but is no regular file, so the searches must leave it out, as
  // they do the name starting with a dot.
  mkfifo(at("c/fonts/pipe.usp").c_str(), 0600);
  EXPECT_EQ(found("*.USP", 0), (Names{"A.USP:1", "b.usp:2", "c.USP:3"}));
  EXPECT_EQ(found("C:\\FONTS\\*.usp", 0), (Names{"A.USP:1", "b.usp:2", "c.USP:3"}));
  // Here the order shows that case is ignored: by bytes, TR100RPN.SFP would come before b.usp, but
  // it is listed after c.USP.
  EXPECT_EQ(found("*.??P", 0), (Names{"A.USP:1", "b.usp:2", "c.USP:3", "TR100RPN.SFP:0"}));
  // The directory attribute adds folders to the files instead of selecting folders alone.
  EXPECT_EQ(found("*.USP", dos::kAttrDirectory),
            (Names{"A.USP:1", "b.usp:2", "c.USP:3", "D.USP/:0"}));
  // "*.*" also matches a name without a dot, such as sub.
  EXPECT_EQ(found("*.*", dos::kAttrDirectory),
            (Names{"./:0", "../:0", "A.USP:1", "b.usp:2", "c.USP:3", "D.USP/:0", "sub/:0",
                   "TR100RPN.SFP:0"}));
  EXPECT_EQ(found("B.USP", 0), (Names{"b.usp:2"}));
  EXPECT_EQ(found("*.X", 0), Names{});
  // A missing folder, or a path with no name after its last backslash, gives an empty result.
  EXPECT_EQ(found("NODIR\\*.*", 0), Names{});
  EXPECT_EQ(found("C:\\FONTS\\", 0), Names{});
  // A drive's root has no "." and "..".
  EXPECT_EQ(found("C:\\*.*", dos::kAttrDirectory), (Names{"fonts/:0"}));
  // The search runs again in the same order.
  EXPECT_EQ(found("*.USP", 0), (Names{"A.USP:1", "b.usp:2", "c.USP:3"}));
}

TEST_F(FilesTest, FindNextAfterTheLast) {
  write_file(at("c/fonts/ONE.USP"), "1");
  dos::FindState state;
  dos::FindEntry e;
  ASSERT_TRUE(dos::find_first("*.USP", 0, state, e));
  EXPECT_EQ(e.name, "ONE.USP");
  EXPECT_FALSE(dos::find_next(state, e));
  // Asked again after the end, the search must stay ended and not start over.
  EXPECT_FALSE(dos::find_next(state, e));
}

TEST_F(FilesTest, DiskFree) {
  struct statvfs vfs;
  ASSERT_EQ(statvfs(at("c").c_str(), &vfs), 0);
  // The product is formed in 64 bits and then capped at 0x7FFFFFFF, so 10 GiB free is expected as
  // 2147483647.
  unsigned long long bytes = static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize;
  uint32_t expected = bytes > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<uint32_t>(bytes);
  // Drives count from 1 for A:, so 3 is C:, and 0 is the current drive, here also C:. Drive 4 is
  // not mapped, and 27 and -1 are no drive letters; these give 0.
  EXPECT_EQ(dos::disk_free(3), expected);
  EXPECT_EQ(dos::disk_free(0), expected);
  EXPECT_EQ(dos::disk_free(4), 0u);
  EXPECT_EQ(dos::disk_free(27), 0u);
  EXPECT_EQ(dos::disk_free(-1), 0u);
}

TEST_F(FilesTest, InjectedCreateFailure) {
  write_file(at("c/fonts/IN.TXT"), "x");
  // The second create fails, once: A.TXT is the first, the read is not counted, B.TXT is the
  // second, and C.TXT succeeds again. B.TXT is also missing from the listing, so the failure
  // leaves no empty file.
  dos::inject_create_failure(2);
  FILE* a = dos::open_file("A.TXT", "w");
  FILE* r = dos::open_file("IN.TXT", "r");  // reading is no create
  FILE* b = dos::open_file("B.TXT", "ab");
  FILE* c = dos::open_file("C.TXT", "w");
  EXPECT_NE(a, nullptr);
  EXPECT_NE(r, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_NE(c, nullptr);
  for (FILE* f : {a, r, c})
    if (f) fclose(f);
  EXPECT_EQ(names("c/fonts"), (Names{"A.TXT", "C.TXT", "IN.TXT"}));
}

// A full drive: files on it are made, but no byte written to them reaches them; the
// other drives and reading are as before.
TEST_F(FilesTest, InjectedFullDrive) {
  make_dirs(at("d"));
  map_drives("C=" + at("c") + ";D=" + at("d"));
  write_file(at("d/IN.TXT"), "kept");
  // The letter is given in lower case, while the cases below use both "D:" and "d:".
  dos::inject_full_drive('d');
  const struct {
    const char* cwd;  // the current directory: on C: or on D:
    const char* path;
    bool exclusive;   // made by create_new_file, else by open_file
    // The drive counts, not the spelling of the path: F.TXT is written when the current folder is
    // on C: and fails when it is on D:.
    bool written;
  } cases[] = {
      {"c/fonts", "D:\\A.TXT", false, false}, {"c/fonts", "d:\\B.TXT", false, false},
      {"c/fonts", "D:\\E.TXT", true, false},  {"c/fonts", "C:\\A.TXT", false, true},
      {"c/fonts", "F.TXT", false, true},        {"d", "F.TXT", true, false},
  };
  for (const auto& c : cases) {
    enter(c.cwd);
    FILE* f = c.exclusive ? dos::create_new_file(c.path, "wb") : dos::open_file(c.path, "w");
    ASSERT_NE(f, nullptr) << c.path;
    // fputs may only fill the stream's buffer, so a full drive may not show before the flush.
    const bool wrote = std::fputs("bytes", f) >= 0 && std::fflush(f) == 0;
    std::fclose(f);
    EXPECT_EQ(wrote, c.written) << c.cwd << " " << c.path;
  }
  EXPECT_EQ(read_file(at("d/A.TXT")), "");
  EXPECT_EQ(read_file(at("c/A.TXT")), "bytes");
  FILE* in = dos::open_file("D:\\IN.TXT", "rb");
  ASSERT_NE(in, nullptr);
  char got[8] = {};
  EXPECT_EQ(std::fread(got, 1, sizeof got, in), 4u);
  std::fclose(in);
  // Zero ends the simulated full drive, and the same file can then be written.
  dos::inject_full_drive(0);
  FILE* again = dos::open_file("D:\\A.TXT", "wb");
  ASSERT_NE(again, nullptr);
  EXPECT_GE(std::fputs("bytes", again), 0);
  // The buffered bytes may go out only on closing, so the result of fclose is part of the check.
  EXPECT_EQ(std::fclose(again), 0);
  EXPECT_EQ(read_file(at("d/A.TXT")), "bytes");
}

TEST_F(FilesTest, OpenRefusesBadModesAndFolders) {
  make_dirs(at("c/fonts/dir"));
  EXPECT_EQ(dos::open_file("X.TXT", "x"), nullptr);
  EXPECT_EQ(dos::open_file("X.TXT", "rq"), nullptr);
  EXPECT_EQ(dos::open_file("X.TXT", ""), nullptr);
  EXPECT_EQ(dos::open_file("MISSING.TXT", "r"), nullptr);
  EXPECT_EQ(dos::open_file("DIR", "r"), nullptr);
  EXPECT_EQ(dos::open_file("DIR", "w"), nullptr);
  EXPECT_EQ(dos::open_file("Q:\\X.TXT", "w"), nullptr);
  EXPECT_EQ(dos::open_file("NODIR\\X.TXT", "w"), nullptr);
  // Wildcards, reserved characters, a control character and a path without a last name are refused
  // for files and folders alike.
  for (const char* bad : {"*.TXT", "A?.TXT", "A\"B", "A<B", "A>B", "A|B", "A\tB", "C:\\FONTS\\"}) {
    EXPECT_EQ(dos::open_file(bad, "w"), nullptr) << bad;
    EXPECT_EQ(dos::make_directory(bad), -1) << bad;
  }
  write_file(at("c/fonts/ok.txt"), "x");
  EXPECT_EQ(dos::rename_file("OK.TXT", "*.BAK"), -1);
  // The full listing shows that no refused call left a file or folder here, and that ok.txt kept
  // its name.
  EXPECT_EQ(names("c/fonts"), (Names{"dir", "ok.txt"}));
}

}  // namespace
