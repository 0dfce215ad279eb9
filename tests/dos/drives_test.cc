/*
 * Checks how the drive layer translates between DOS paths and host paths, in both directions,
 * under different drive maps. A test typically builds real folders in its scratch folder, installs
 * a map through DOSDRIVES, and compares what the layer answers with paths worked out by hand. The
 * map and the process's working directory are shared state behind these answers, so both are set
 * before the lookups that depend on them. Host names keep their case while DOS lookups ignore it
 * for ASCII letters, which is why many expected paths are spelled differently from the input.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/dos/dos_fixture.h"

namespace {

using testing_support::make_dirs;
using testing_support::write_file;

using DrivesTest = DosTest;

// With no map, C and Z share the host root, and a folder below it is shown on C rather than Z. An
// unmapped letter gives an empty string, both as a root and as a translated path.
TEST_F(DrivesTest, UnsetMapsCAndZToTheHostRoot) {
  unmap_drives();
  EXPECT_EQ(dos::drive_root('C'), "/");
  EXPECT_EQ(dos::drive_root('c'), "/");
  EXPECT_EQ(dos::drive_root('Z'), "/");
  EXPECT_EQ(dos::drive_root('D'), "");
  EXPECT_TRUE(dos::drive_exists('c'));
  EXPECT_FALSE(dos::drive_exists('D'));
  enter("fonts");
  std::string shown = "C:";
  for (char c : at("fonts")) shown += c == '/' ? '\\' : c;
  EXPECT_EQ(dos::current_directory(), shown);
  EXPECT_EQ(dos::current_drive(), 'C');
  EXPECT_EQ(dos::to_host("C:\\"), "/");
  EXPECT_EQ(dos::to_host("D:\\X"), "");
}

// Three roots are nested here, and the longest one holding the folder names it: c/games/deep/inner
// is D:\inner, not E:\deep\inner or C:\games\deep\inner. Z is not in the map, so it stays at the
// host root and takes outside/x.
TEST_F(DrivesTest, CurrentDirectoryOnTheDeepestDrive) {
  make_dirs(at("c/games/deep/inner"));
  make_dirs(at("c/fonts"));
  make_dirs(at("outside/x"));
  // Letters in either case, blanks around entries, a malformed entry ignored.
  map_drives("c=" + at("c") + "; d=" + at("c/games/deep") + ";junk;E=" + at("c/games"));
  struct Case {
    const char* folder;
    std::string shown;
  };
  const Case cases[] = {
      {"c", "C:\\"},
      {"c/fonts", "C:\\fonts"},
      {"c/games", "E:\\"},
      {"c/games/deep", "D:\\"},
      {"c/games/deep/inner", "D:\\inner"},
      {"outside/x", on_z(at("outside/x"))},
  };
  for (const Case& c : cases) {
    // The host's own chdir is used, so current_directory has to notice a move that did not go
    // through change_directory.
    ASSERT_EQ(chdir(at(c.folder).c_str()), 0);
    EXPECT_EQ(dos::current_directory(), c.shown) << c.folder;
    EXPECT_EQ(dos::current_drive(), c.shown[0]) << c.folder;
    EXPECT_EQ(dos::to_dos(at(c.folder)), c.shown) << c.folder;
  }
  EXPECT_EQ(dos::drive_root('z'), "/");
}

// A map without one valid entry falls back to C and Z at the host root, but a single valid entry
// is enough to leave C unmapped. When a letter is repeated the last entry wins, and roots come
// back absolute, without "." or a trailing slash.
TEST_F(DrivesTest, DriveMapForms) {
  make_dirs(at("here/rel"));
  // The working directory must be set before mapping, because the root in "D=rel" is taken
  // relative to it.
  enter("here");
  struct Case {
    std::string spec;
    std::string c, d, z;
  };
  const Case cases[] = {
      {"", "/", "", "/"},
      {" ; junk ;", "/", "", "/"},
      {"D=rel", "", at("here/rel"), "/"},
      {"d=" + at("here") + "/./rel/", "", at("here/rel"), "/"},
      {"C=" + at("here") + ";C=" + at("here/rel"), at("here/rel"), "", "/"},
      {"Z=" + at("here"), "", "", at("here")},
  };
  for (const Case& c : cases) {
    map_drives(c.spec);
    EXPECT_EQ(dos::drive_root('C'), c.c) << c.spec;
    EXPECT_EQ(dos::drive_root('D'), c.d) << c.spec;
    EXPECT_EQ(dos::drive_root('Z'), c.z) << c.spec;
  }
}

TEST_F(DrivesTest, ZCanBeMappedAway) {
  make_dirs(at("c"));
  make_dirs(at("z"));
  make_dirs(at("elsewhere"));
  map_drives("C=" + at("c") + ";Z=" + at("z"));
  EXPECT_EQ(dos::drive_root('Z'), at("z"));
  EXPECT_EQ(dos::to_dos(at("z/a")), "Z:\\a");
  // A folder no drive holds has no DOS name.
  EXPECT_EQ(dos::to_dos(at("elsewhere")), "");
}

// Neither TR.USP nor the win folder exists: the translation needs no file at the end of the path
// and keeps the spelling given.
TEST_F(DrivesTest, ToDosOfRelativeAndSymlinkedPaths) {
  make_dirs(at("c/fonts"));
  map_drives("C=" + at("c"));
  enter("c/fonts");
  EXPECT_EQ(dos::to_dos("TR.USP"), "C:\\fonts\\TR.USP");
  EXPECT_EQ(dos::to_dos("../win/./x.ini"), "C:\\win\\x.ini");
  ASSERT_EQ(symlink(at("c/fonts").c_str(), at("link").c_str()), 0);
  // A folder reached through a link is shown where it really is.
  EXPECT_EQ(dos::to_dos(at("link/TR.USP")), "C:\\fonts\\TR.USP");
}

// A missing last component keeps the spelling typed, so a new file can be named, while a missing
// folder or a file used as a folder gives an empty string. The working directory is on C, so "C:"
// means c/FONTS but "D:" means the root of D.
TEST_F(DrivesTest, ToHostResolvesDosPaths) {
  make_dirs(at("c/FONTS"));
  make_dirs(at("c/Windows/System"));
  make_dirs(at("d/data"));
  write_file(at("c/Windows/Win.ini"), "x");
  write_file(at("c/FONTS/tr100rpn.usp"), "x");
  map_drives("C=" + at("c") + ";D=" + at("d"));
  ASSERT_EQ(chdir(at("c/FONTS").c_str()), 0);
  struct Case {
    const char* dos;
    std::string host;
  };
  const Case cases[] = {
      {"TR100RPN.USP", at("c/FONTS/tr100rpn.usp")},
      {"NEW.PFM", at("c/FONTS/NEW.PFM")},
      {"C:TR100RPN.USP", at("c/FONTS/tr100rpn.usp")},
      {"c:tr100rpn.usp", at("c/FONTS/tr100rpn.usp")},
      {"D:DATA", at("d/data")},
      {"D:", at("d")},
      {"C:", at("c/FONTS")},
      {"", at("c/FONTS")},
      {".", at("c/FONTS")},
      {"\\WINDOWS\\WIN.INI", at("c/Windows/Win.ini")},
      {"C:\\windows\\system\\", at("c/Windows/System")},
      {"c:/WINDOWS/win.ini", at("c/Windows/Win.ini")},
      {"..\\WINDOWS\\.\\WIN.INI", at("c/Windows/Win.ini")},
      {"C:\\FONTS\\\\TR100RPN.USP", at("c/FONTS/tr100rpn.usp")},
      // ".." stops at the drive's root.
      {"..\\..\\..\\..\\WINDOWS", at("c/Windows")},
      {"C:\\..\\..", at("c")},
      // "NAME." is the name without an extension.
      {"C:\\WINDOWS.", at("c/Windows")},
      {"C:\\NOPE\\X.INI", ""},
      {"C:\\WINDOWS\\WIN.INI\\X", ""},
      {"E:\\X", ""},
      {"1:\\X", ""},
  };
  // The quotes in the message make the empty path visible when it fails.
  for (const Case& c : cases) EXPECT_EQ(dos::to_host(c.dos), c.host) << "\"" << c.dos << "\"";
}

// README.TXT matches no file exactly, so the first match in byte order is taken: "README.txt"
// sorts before "Readme.TXT" because 'E' (0x45) is below 'e' (0x65).
TEST_F(DrivesTest, ExactSpellingFirstThenFirstInNameOrder) {
  make_dirs(at("c"));
  write_file(at("c/Readme.TXT"), "1");
  write_file(at("c/README.txt"), "2");
  write_file(at("c/readme.TXT"), "3");
  map_drives("C=" + at("c"));
  struct Case {
    const char* dos;
    const char* host_name;
  };
  const Case cases[] = {
      {"C:\\Readme.TXT", "Readme.TXT"},
      {"C:\\readme.TXT", "readme.TXT"},
      {"C:\\README.txt", "README.txt"},
      {"C:\\README.TXT", "README.txt"},
      {"C:\\readme.txt", "README.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(dos::to_host(c.dos), at("c/") + c.host_name) << c.dos;
}

TEST_F(DrivesTest, NonAsciiNamesAreCarriedAsBytes) {
  make_dirs(at("c"));
  write_file(at("c/caf\xc3\xa9.txt"), "1");
  map_drives("C=" + at("c"));
  EXPECT_EQ(dos::to_host("C:\\CAF\xc3\xa9.TXT"), at("c/caf\xc3\xa9.txt"));
  // Case is ignored for ASCII letters only: the bytes c3 89 do not match c3 a9, so the name counts
  // as new and comes back as typed.
  EXPECT_EQ(dos::to_host("C:\\CAF\xc3\x89.TXT"), at("c/CAF\xc3\x89.TXT"));
}

TEST_F(DrivesTest, ChangeDirectory) {
  make_dirs(at("c/Fonts/Sub"));
  make_dirs(at("d"));
  write_file(at("c/file"), "x");
  map_drives("C=" + at("c") + ";D=" + at("d"));
  enter("c");
  EXPECT_EQ(dos::change_directory("FONTS"), 0);
  EXPECT_EQ(dos::current_directory(), "C:\\Fonts");
  EXPECT_EQ(dos::change_directory("sub"), 0);
  EXPECT_EQ(dos::current_directory(), "C:\\Fonts\\Sub");
  EXPECT_EQ(dos::change_directory(".."), 0);
  EXPECT_EQ(dos::current_directory(), "C:\\Fonts");
  EXPECT_EQ(dos::change_directory("D:\\"), 0);
  EXPECT_EQ(dos::current_directory(), "D:\\");
  EXPECT_EQ(dos::current_drive(), 'D');
  // These fail for three different reasons: no such folder, a file instead of a folder, and an
  // unmapped letter. None of them may move the working directory, which the last check confirms.
  EXPECT_EQ(dos::change_directory("C:\\MISSING"), -1);
  EXPECT_EQ(dos::change_directory("C:\\FILE"), -1);
  EXPECT_EQ(dos::change_directory("Q:\\"), -1);
  EXPECT_EQ(dos::current_directory(), "D:\\");
}

// A program that holds its working directory gets the remembered one, and each change
// through the layer moves it: current directory and relative paths follow at once.
TEST_F(DrivesTest, AHeldWorkingDirectoryFollowsEachChangeThroughTheLayer) {
  make_dirs(at("c/FONTS"));
  make_dirs(at("c/WIN"));
  write_file(at("c/FONTS/TR.USP"), "font");
  write_file(at("c/WIN/WIN.INI"), "ini");
  map_drives("C=" + at("c"));
  ASSERT_EQ(chdir(at("c").c_str()), 0);
  // The hold is taken in a forked child, so it cannot affect the process that runs the other
  // tests.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dos::hold_working_directory();
    struct Step {
      const char* into;
      const char* shown;
      const char* present;
      const char* absent;
    } steps[] = {{nullptr, "C:\\", "FONTS\\tr.usp", "tr.usp"},
                 {"fonts", "C:\\FONTS", "tr.usp", "win.ini"},
                 {"..\\win", "C:\\WIN", "win.ini", "tr.usp"},
                 {"C:\\", "C:\\", "win\\win.ini", "win.ini"}};
    // Expectations failing in the child would not reach the parent's results, so failures are
    // collected as bits in the exit status; 5, for example, means a failed change and a wrong
    // lookup.
    int failed = 0;
    for (const Step& s : steps) {
      if (s.into && dos::change_directory(s.into) != 0) failed |= 1;
      if (dos::current_directory() != s.shown) failed |= 2;
      if (!dos::file_exists(s.present) || dos::file_exists(s.absent)) failed |= 4;
    }
    _exit(failed);
  }
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a change failed, 2: wrong directory shown, 4: wrong lookup";
}

}  // namespace
