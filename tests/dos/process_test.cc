#include <signal.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/stat.h>
#include <sys/wait.h>

#include "dos/environment.h"
#include "dos/process.h"
#include "tests/dos/dos_fixture.h"

namespace {

using testing_support::copy_host_file;
using testing_support::file_present;
using testing_support::make_dirs;
using testing_support::read_file;
using testing_support::write_file;
using Words = std::vector<std::string>;

TEST(SplitCommandLine, BlanksAndQuotes) {
  struct Case {
    const char* line;
    Words words;
  };
  // Quotes keep blanks together and vanish, even inside a word: a "b c"d e gives a, b cd, e. An
  // empty pair still makes an empty word, and an open quote runs to the end of the line.
  // Backslashes, semicolons and dollar signs are ordinary characters.
  const Case cases[] = {
      {"KORMAT /z /fTimes C:\\FONTS\\TR100RPN.USP", {"KORMAT", "/z", "/fTimes", "C:\\FONTS\\TR100RPN.USP"}},
      {"  a \t b  ", {"a", "b"}},
      {"vexilo \"C:\\MY FONTS\\A.USP\" out", {"vexilo", "C:\\MY FONTS\\A.USP", "out"}},
      {"a \"b c\"d e", {"a", "b cd", "e"}},
      {"x/f\"Times Roman\"", {"x/fTimes Roman"}},
      {"a \"\" b", {"a", "", "b"}},
      {"a \"open to the end", {"a", "open to the end"}},
      {"", {}},
      {"   ", {}},
      {"one;rm -rf $HOME|x", {"one;rm", "-rf", "$HOME|x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(dos::split_command_line(c.line), c.words) << c.line;
}

// The folders that the walk of PATH gives one at a time, joined as path_variable joins them.
std::string walked_path() {
  size_t next = 0;
  std::string folder, all;
  while (dos::next_path_folder(next, folder)) all += (all.empty() ? "" : ";") + folder;
  return all;
}

class ProcessTest : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    make_dirs(at("c/bin"));
    make_dirs(at("c/work"));
    map_drives("C=" + at("c"));
    enter("c/work");
    // PATH holds only c/bin, so the host's own programs cannot be found by accident.
    setenv("PATH", at("c/bin").c_str(), 1);
  }
  // A copy of the reporting program under a host name.
  void install(const std::string& relative) { install_at(at(relative)); }
  static void install_at(const std::string& host) {
    copy_host_file(REPORT_ARGS, host);
    chmod(host.c_str(), 0755);
  }
};

TEST_F(ProcessTest, FindProgramAsTheCommandInterpreter) {
  install("c/bin/kormat");
  install("c/bin/TOOL.COM");
  install("c/bin/tool.exe");
  install("c/bin/both.exe");
  install("c/bin/both");
  install("c/bin/here");
  install("c/work/here");
  write_file(at("c/bin/plain.exe"), "not a program");
  make_dirs(at("c/bin/folder.exe"));
  struct Case {
    const char* name;
    std::string host;
  };
  // An exact name wins, as in BOTH.EXE; otherwise .EXE and .COM fall back to the bare host name,
  // but .BAT does not. Without an extension the bare file comes before both.exe, and TOOL.COM
  // before tool.exe. The current directory is searched before PATH, and a name with a folder is
  // looked for only there, so C:\WORK\KORMAT finds nothing.
  const Case cases[] = {
      {"KORMAT", at("c/bin/kormat")},
      {"kormat", at("c/bin/kormat")},
      {"KORMAT.EXE", at("c/bin/kormat")},
      {"kormat.com", at("c/bin/kormat")},
      {"KORMAT.BAT", ""},
      {"TOOL", at("c/bin/TOOL.COM")},
      {"tool.exe", at("c/bin/tool.exe")},
      {"BOTH.EXE", at("c/bin/both.exe")},
      {"BOTH", at("c/bin/both")},
      {"HERE", at("c/work/here")},
      {"C:\\BIN\\HERE", at("c/bin/here")},
      {"..\\BIN\\KORMAT.EXE", at("c/bin/kormat")},
      {"C:\\WORK\\KORMAT", ""},
      {"PLAIN", ""},
      {"PLAIN.EXE", ""},
      {"FOLDER", ""},
      {"MISSING", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(dos::find_program(c.name), c.host) << c.name;
}

TEST_F(ProcessTest, PathOrderAndNoShell) {
  make_dirs(at("c/first"));
  install("c/first/prog");
  install("c/bin/prog");
  // A missing folder and an empty entry must not stop the search; of the two copies, the one in
  // the earlier folder wins.
  setenv("PATH", (at("c/missing") + "::" + at("c/first") + ":" + at("c/bin")).c_str(), 1);
  EXPECT_EQ(dos::find_program("PROG"), at("c/first/prog"));
  // Nothing runs through a shell: "sh" is not found as a DOS command unless on PATH.
  setenv("PATH", at("c/bin").c_str(), 1);
  EXPECT_EQ(dos::run_command("sh -c true"), -1);
  EXPECT_EQ(dos::run_command(""), -1);
}

TEST_F(ProcessTest, RunCommandPassesArgumentsAndReturnsTheStatus) {
  install("c/bin/kormat");
  const std::string report = at("c/work/report.txt");
  struct Case {
    std::string line;
    int status;
    std::string recorded;  // the arguments after the status, one a line
  };
  // The report path and the status are the child's first two arguments, so the recorded ones begin
  // with the third. $HOME, backquotes and * must arrive as typed, because no shell expands them.
  const Case cases[] = {
      {"KORMAT.EXE " + report + " 0 /z /f\"Times Roman\" C:\\FONTS\\TR.USP", 0,
       "/z\n/fTimes Roman\nC:\\FONTS\\TR.USP\n"},
      {"kormat " + report + " 7", 7, ""},
      {"KORMAT " + report + " 3 ;echo $HOME `x` *", 3, ";echo\n$HOME\n`x`\n*\n"},
  };
  for (const Case& c : cases) {
    // Without this, the report of the previous case could pass for this one's.
    remove(report.c_str());
    EXPECT_EQ(dos::run_command(c.line), c.status) << c.line;
    EXPECT_EQ(read_file(report),
              c.recorded + "cwd=" + at("c/work") + "\nDOSDRIVES=C=" + at("c") + "\n")
        << c.line;
  }
  EXPECT_EQ(dos::run_command("NOSUCH " + report + " 0"), -1);
}

// The bits of a "Sig...:" line of /proc/<pid>/status as a copy of it holds it.
unsigned long long signal_mask(const std::string& status, const std::string& field) {
  const size_t at = status.find(field + ":");
  return at == std::string::npos ? ~0ull : std::stoull(status.substr(at + field.size() + 1), nullptr, 16);
}

// A program that the host cannot start gives -1; one that runs keeps the signals its
// parent ignores ignored, and no signal of the parent's handlers is ignored or caught.
TEST_F(ProcessTest, ChildKeepsIgnoredSignalsAndAProgramThatCannotStartGivesMinusOne) {
  write_file(at("c/bin/broken"), "\x7f" "ELF but not a program");
  chmod(at("c/bin/broken").c_str(), 0755);
  EXPECT_EQ(dos::run_command("BROKEN x"), -1);
  const std::string copy = at("c/work/STATUS");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGHUP, SIG_IGN);
    signal(SIGTERM, [](int) {});
    _exit(dos::run_command("Z:\\usr\\bin\\cp /proc/self/status " + copy));
  }
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string report = read_file(copy);
  const unsigned long long ignored = signal_mask(report, "SigIgn");
  EXPECT_NE(ignored & (1ull << (SIGHUP - 1)), 0u) << report;
  EXPECT_EQ(ignored & (1ull << (SIGTERM - 1)), 0u) << report;
  EXPECT_EQ(signal_mask(report, "SigCgt") & (1ull << (SIGTERM - 1)), 0u) << report;
}

#ifdef __linux__
// Orphaned processes come to this one (so that it can see how they end) while in scope.
struct SubreaperScope {
  SubreaperScope() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
  ~SubreaperScope() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
};

// A program whose parent is killed outright (no cleanup of the parent's runs) gets SIGTERM
// at once: its own handler deletes its marked working file, and it writes nothing later.
TEST_F(ProcessTest, AProgramWhoseParentIsKilledEndsBySigtermAndWritesNothingLater) {
  copy_host_file(WRITE_LATE, at("c/bin/helper"));
  chmod(at("c/bin/helper").c_str(), 0755);
  const SubreaperScope subreaper;
  const pid_t parent = fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) _exit(dos::run_command("HELPER WORK.$$$ LATE.TXT"));
  // The working file holds the program's pid once it is made and marked.
  const std::string working = at("c/work/WORK.$$$");
  std::string pid_line;
  for (int i = 0; i < 1000; ++i, usleep(10000)) {
    pid_line = read_file(working);
    if (!pid_line.empty() && pid_line.back() == '\n') break;
  }
  kill(parent, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(parent, &status, 0), parent);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  ASSERT_TRUE(!pid_line.empty() && pid_line.back() == '\n') << "the program never marked its file";
  const pid_t program = static_cast<pid_t>(std::stol(pid_line));
  ASSERT_EQ(waitpid(program, &status, 0), program);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_FALSE(file_present(working));
  EXPECT_FALSE(file_present(at("c/work/LATE.TXT")));
}
#endif

TEST_F(ProcessTest, ChildSeesTheWorkingDirectoryAfterChdir) {
  install("c/bin/kormat");
  make_dirs(at("c/fonts"));
  ASSERT_EQ(dos::change_directory("C:\\FONTS"), 0);
  // The child opens R.TXT as a plain host name, so the report lands in c/fonts only if the child
  // really starts in the changed directory.
  EXPECT_EQ(dos::run_command("KORMAT R.TXT 0"), 0);
  EXPECT_EQ(read_file(at("c/fonts/R.TXT")), "cwd=" + at("c/fonts") + "\nDOSDRIVES=C=" + at("c") + "\n");
}

TEST_F(ProcessTest, PathInDosForm) {
  make_dirs(at("c/win/sys"));
  std::string value;
  setenv("PATH", (at("c/bin") + ":/usr/bin::" + at("c/win/sys/") + ":rel").c_str(), 1);
  ASSERT_TRUE(dos::path_variable(value));
  EXPECT_EQ(value, "C:\\bin;Z:\\usr\\bin;C:\\win\\sys;C:\\work\\rel");
  EXPECT_EQ(walked_path(), value);
  setenv("PATH", "", 1);
  ASSERT_TRUE(dos::path_variable(value));
  EXPECT_EQ(value, "");
  EXPECT_EQ(walked_path(), "");
  unsetenv("PATH");
  EXPECT_FALSE(dos::path_variable(value));
  size_t next = 0;
  EXPECT_FALSE(dos::next_path_folder(next, value));
}

// The DOS form follows every change it depends on, asked again and again.
TEST_F(ProcessTest, PathInDosFormFollowsPathDrivesAndWorkingDirectory) {
  make_dirs(at("c/work/sub"));
  make_dirs(at("d"));
  const std::string path = at("c/bin") + ":" + at("d") + ":rel";
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* expected;
  } steps[] = {
      {"first", [&] { setenv("PATH", path.c_str(), 1); }, "C:\\bin;Z:@d;C:\\work\\rel"},
      {"same again", [] {}, "C:\\bin;Z:@d;C:\\work\\rel"},
      {"working directory", [&] { ASSERT_EQ(chdir(at("c/work/sub").c_str()), 0); },
       "C:\\bin;Z:@d;C:\\work\\sub\\rel"},
      {"drive map", [&] { map_drives("C=" + at("c") + ";D=" + at("d")); }, "C:\\bin;D:\\;C:\\work\\sub\\rel"},
      {"PATH", [&] { setenv("PATH", at("d").c_str(), 1); }, "D:\\"},
  };
  for (const Step& s : steps) {
    s.change();
    std::string expected = s.expected, value;
    const size_t at_sign = expected.find('@');
    if (at_sign != std::string::npos) expected.replace(at_sign, 2, on_z(at("d")).substr(2));
    ASSERT_TRUE(dos::path_variable(value)) << s.what;
    EXPECT_EQ(value, expected) << s.what;
    EXPECT_EQ(walked_path(), expected) << s.what;
  }
}

}  // namespace

// Folders reached through symbolic links, links to links and links that share the folders
// above them, one entry twice and one below a missing folder: each entry as to_dos gives it.
TEST_F(ProcessTest, PathInDosFormThroughSymbolicLinks) {
  make_dirs(at("c/win/sys"));
  make_dirs(at("links"));
  ASSERT_EQ(symlink(at("c/win").c_str(), at("links/w").c_str()), 0);
  ASSERT_EQ(symlink("w", at("links/w2").c_str()), 0);
  ASSERT_EQ(symlink("w/sys", at("links/s").c_str()), 0);
  const std::string entries[][2] = {
      {at("links/w/sys"), "C:\\win\\sys"},
      {at("links/w"), on_z(at("links")) + "\\w"},  // the last name stays as spelled
      {at("links/w2/sys"), "C:\\win\\sys"},
      {at("links/s/x"), "C:\\win\\sys\\x"},
      {at("links/w/sys"), "C:\\win\\sys"},
      {at("links/gone/x"), on_z(at("links")) + "\\gone\\x"},
      {at("c/win/sys/../sys"), "C:\\win\\sys"},
  };
  std::string path, expected;
  for (const auto& e : entries) {
    path += (path.empty() ? "" : ":") + e[0];
    expected += (expected.empty() ? "" : ";") + e[1];
    EXPECT_EQ(dos::to_dos(e[0]), e[1]) << e[0];
  }
  setenv("PATH", path.c_str(), 1);
  std::string value;
  ASSERT_TRUE(dos::path_variable(value));
  EXPECT_EQ(value, expected);
  EXPECT_EQ(walked_path(), expected);
}
