// A run of the built zul stopped from outside, with SIGKILL so nothing of the program
// gets to run afterwards: the log keeps what was done up to that moment, the header
// and the rows of the fonts already installed.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using testing_support::dos_text;
using testing_support::make_dirs;
using testing_support::read_file;
using testing_support::ScratchDir;
using testing_support::write_file;

const std::string kRowTimesBold =
    "TR100BPN.USP  Times Roman   10B  AUTO     none          none       TR100BPN.USP\n";

std::string log_header(const std::string& action) {
  return "\n        ZUL Font Installation Log          (Last usage: STAMP)\n\n"
         "ACTION:\t\t\t" + action + "\nPrinter Type:\t\tHP LaserJet+\nPrinter Index:\t\t[HPPCL,LPT1]"
         "\nKern Info:\t\tAUTO\nWindows Directory:\tC:\\WINDOWS\nFont Directory:\t\tC:\\FONTS\n"
         "\n\nORIGINAL       FACE NAME,        KERN    ORIGINAL     INSTALLED     INSTALLED\n"
         "  FONT         SIZE & FACE       INFO     SCREEN       SCREEN       PORTRAIT\n" +
         std::string(77, '=') + "\n";
}

class StoppedRun : public ::testing::Test {
 protected:
  void SetUp() override {
    make_dirs(scratch_ / "c/FONTS");
    make_dirs(scratch_ / "bin");
    for (const char* font : {"TR100RPN.USP", "TR100BPN.USP"})
      testing_support::copy_host_file(testing_support::test_data(font),
                                      scratch_ / "c/FONTS/" + font);
    testing_support::copy_example_windows(scratch_ / "c/WINDOWS");
    write_file(scratch_ / "c/ZUL.PRO",
               dos_text("Action: Install\nFont Directory: C:\\FONTS\nWindows Directory: C:\\WINDOWS\n"
                        "Kern Tables: AUTO\nLandscape: OFF\nScreen Fonts: OFF\nMin point size: 10\n"
                        "Max point size: 36\nHorizontal Resolution: 96\nVertical Resolution: 96\n"
                        "Printer: HP+\nWindows Version: 2\nPrinter Index: 0\n"));
    write_file(scratch_ / "c/zul.log", "the log of an earlier run\r\n");
  }

  // Runs zul on drive C: with standard input a pipe that stays open. When `prompt` is
  // not empty the program is killed as soon as its output shows it; otherwise it runs
  // to its end (or until something else ends it). Gives the wait status.
  int run_killed_at(const std::vector<std::string>& args, const std::string& prompt) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return -1;
    const std::string program = testing_support::product_program("zul");
    const std::string drive = scratch_ / "c";
    const std::string path = scratch_ / "bin" + ":" + PRODUCT_DIR;
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      close(in[0]);
      close(in[1]);
      close(out[0]);
      close(out[1]);
      if (chdir(drive.c_str()) != 0) _exit(126);
      setenv("DOSDRIVES", ("C=" + drive).c_str(), 1);
      setenv("PATH", path.c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
      output_.append(buffer, static_cast<size_t>(n));
      if (!prompt.empty() && testing_support::contains(output_, prompt)) {
        kill(pid, SIGKILL);
        break;
      }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(out[0]);
    close(in[1]);
    return status;
  }

  // The log with its time stamp replaced by STAMP, shown with "\n" line ends.
  std::string log() {
    return testing_support::lf_text(testing_support::log_with_stamp_hidden(scratch_ / "c/zul.log"));
  }

  ScratchDir scratch_;
  std::string output_;
};

// Killed while the second font (in the list's order) is on the way: the first font's
// row is in the log.
TEST_F(StoppedRun, KilledDuringTheSecondFontLeavesTheFirstFontsRow) {
  testing_support::write_script(
      scratch_ / "bin/vexilo",
      "case \"$1\" in *TR100RPN*) kill -KILL $PPID; exit 1;; esac\nexec " +
          std::string(PRODUCT_DIR) + "/vexilo \"$@\"\n");
  const int status = run_killed_at({"TR100RPN.USP", "TR100BPN.USP", "/l+"}, "");
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_EQ(log(), log_header("INSTALL selected fonts Portrait and Landscape") + kRowTimesBold);
}

// A font whose typeface code (100) the typeface file lacks: the run asks for its face
// name before the first font, and is killed at that question: the header is in the log.
TEST_F(StoppedRun, KilledAtTheTypefaceQuestionLeavesTheHeader) {
  std::string font = read_file(testing_support::test_data("TR100RPN.USP"));
  const size_t s = font.find('s');
  const size_t w = font.find('W', s);
  ASSERT_NE(w, std::string::npos);
  ASSERT_EQ(static_cast<unsigned char>(font[w + 1 + 25]), 5u);  // Times Roman
  font[w + 1 + 25] = 100;
  write_file(scratch_ / "c/FONTS/XX100RPN.USP", font);
  testing_support::copy_host_file(std::string(SOURCE_DIR) + "/data/ZUL.DAT",
                                  scratch_ / "c/ZUL.DAT");
  const int status =
      run_killed_at({"XX100RPN.USP", "TR100RPN.USP"}, "Enter the facename for XX100RPN.USP:");
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(log(), log_header("INSTALL selected fonts"));
}

// Input at its end at the typeface question: the font is installed as Unknown, and the
// PFM writer neither calls the missing code impossible nor asks again.
TEST_F(StoppedRun, InputEndingAtTheTypefaceQuestionIsTheAnswerForTheRun) {
  std::string font = read_file(testing_support::test_data("TR100RPN.USP"));
  const size_t w = font.find('W', font.find('s'));
  ASSERT_NE(w, std::string::npos);
  font[w + 1 + 25] = 100;
  write_file(scratch_ / "c/FONTS/XX100RPN.USP", font);
  testing_support::copy_host_file(std::string(SOURCE_DIR) + "/data/ZUL.DAT",
                                  scratch_ / "c/ZUL.DAT");
  const testing_support::RunResult r = testing_support::run_on_drive_c(
      testing_support::product_program("zul"), scratch_ / "c", {"XX100RPN.USP", "TR100RPN.USP"},
      scratch_ / "bin" + ":" + PRODUCT_DIR);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(testing_support::contains(r.out, "Enter the facename for XX100RPN.USP: "));
  EXPECT_FALSE(testing_support::contains(r.out, "Shouldn't happen"));
  EXPECT_FALSE(testing_support::contains(r.out, "Enter the facename of the font"));
  EXPECT_EQ(read_file(scratch_ / "c/ZUL.DAT"), read_file(std::string(SOURCE_DIR) + "/data/ZUL.DAT"));
  EXPECT_TRUE(testing_support::contains(
      log(), "XX100RPN.USP  Unknown       10R  off      none          none       XX100RPN.USP\n"));
}

}  // namespace
