#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dos/ending_signals.h"
#include "tests/dos/dos_fixture.h"

namespace {

using testing_support::read_file;
using testing_support::write_file;

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// A handler of the program's own that the marks must give back.
void own_handler(int) {}

// In the child of SignalRemovesTheFileThenTheEarlierHandlerRuns: the working file's
// host path and the pipe the program's own handler reports on.
const char* working_host = nullptr;
int report_fd = -1;

// The program's own ending handler: reports whether the working file was already gone
// ('g') or still there ('k'), then ends the program by the signal.
void report_and_end(int sig) {
  char c = access(working_host, F_OK) == 0 ? 'k' : 'g';
  if (write(report_fd, &c, 1) != 1) _exit(125);
  signal(sig, SIG_DFL);
  raise(sig);
}

class SignalsTest : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    for (int i = 0; i < 4; ++i) sigaction(kEndingSignals[i], nullptr, &saved_[i]);
    map_drives("C=" + at("c"));
    enter("c/windows");
  }
  void TearDown() override {
    for (int i = 0; i < 4; ++i) sigaction(kEndingSignals[i], &saved_[i], nullptr);
    DosTest::TearDown();
  }
  static void set_handler(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
  static void (*handler_of(int sig))(int) {
    struct sigaction sa {};
    sigaction(sig, nullptr, &sa);
    return sa.sa_handler;
  }
  struct sigaction saved_[4];
};

// The marks' handler is there only while a file is marked; the signals then do exactly
// what they did before, a handler of the program's own and an ignored signal included.
TEST_F(SignalsTest, SignalsGetTheirEarlierActionsBackOnceNoFileIsMarked) {
  set_handler(SIGINT, own_handler);
  set_handler(SIGTERM, SIG_DFL);
  set_handler(SIGHUP, SIG_IGN);
  set_handler(SIGPIPE, SIG_DFL);
  write_file(at("c/windows/A.$$$"), "a");
  write_file(at("c/windows/B.$$$"), "b");
  for (int round = 0; round < 2; ++round) {
    int a = dos::delete_on_signal("A.$$$");
    int b = dos::delete_on_signal("C:\\WINDOWS\\B.$$$");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_NE(a, b);
    void (*marks)(int) = handler_of(SIGINT);
    EXPECT_NE(marks, own_handler) << round;
    EXPECT_NE(marks, SIG_DFL) << round;
    EXPECT_EQ(handler_of(SIGTERM), marks) << round;
    EXPECT_EQ(handler_of(SIGPIPE), marks) << round;
    EXPECT_EQ(handler_of(SIGHUP), SIG_IGN) << round;
    dos::unmark_on_signal(a);  // B.$$$ is still marked
    EXPECT_EQ(handler_of(SIGINT), marks) << round;
    EXPECT_EQ(handler_of(SIGTERM), marks) << round;
    dos::unmark_on_signal(b);
    EXPECT_EQ(handler_of(SIGINT), own_handler) << round;
    EXPECT_EQ(handler_of(SIGTERM), SIG_DFL) << round;
    EXPECT_EQ(handler_of(SIGHUP), SIG_IGN) << round;
    EXPECT_EQ(handler_of(SIGPIPE), SIG_DFL) << round;
  }
  EXPECT_EQ(read_file(at("c/windows/A.$$$")), "a");
  EXPECT_EQ(read_file(at("c/windows/B.$$$")), "b");
}

// A signal deletes the marked file, then the handler the program had before runs (and
// finds the file gone) and ends the program by that signal; an unmarked file stays.
TEST_F(SignalsTest, SignalRemovesTheFileThenTheEarlierHandlerRuns) {
  static std::string working;
  working = at("c/windows/TR100RPS.$$$");
  for (int sig : kEndingSignals) {
    write_file(working, "partial");
    write_file(at("c/windows/TR100RPS.fon"), "mine");
    write_file(at("c/windows/DONE.$$$"), "done");
    int ready[2], report[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(report), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      close(report[0]);
      working_host = working.c_str();
      report_fd = report[1];
      for (int s : kEndingSignals) signal(s, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      set_handler(sig, report_and_end);
      dos::unmark_on_signal(dos::delete_on_signal("DONE.$$$"));
      if (dos::delete_on_signal("TR100RPS.$$$") < 0) _exit(124);
      if (write(ready[1], "r", 1) != 1) _exit(123);
      for (;;) pause();
    }
    close(ready[1]);
    close(report[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1) << sig;
    kill(pid, sig);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig << " status " << status;
    std::string reported;
    while (read(report[0], &c, 1) == 1) reported += c;
    close(ready[0]);
    close(report[0]);
    EXPECT_EQ(reported, "g") << sig;
    EXPECT_FALSE(testing_support::file_present(working)) << sig;
    EXPECT_EQ(read_file(at("c/windows/TR100RPS.fon")), "mine") << sig;
    EXPECT_EQ(read_file(at("c/windows/DONE.$$$")), "done") << sig;
  }
}

// A working file made and marked in one step goes with a signal; a name some file
// already has is not made, not marked, and that file stays through the signal.
TEST_F(SignalsTest, FileMadeAndMarkedInOneStepGoesWithASignal) {
  write_file(at("c/windows/USER.$$$"), "the user's");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(ready[0]);
    for (int s : kEndingSignals) signal(s, SIG_DFL);
    int mark = -1;
    FILE* taken = dos::create_new_marked_file("USER.$$$", "wb", mark);
    if (taken || errno != EEXIST || mark != -1) _exit(122);
    FILE* made = dos::create_new_marked_file("NEW.$$$", "wb", mark);
    if (!made || mark < 0 || fputs("partial", made) < 0 || fflush(made) != 0) _exit(124);
    if (write(ready[1], "r", 1) != 1) _exit(123);
    for (;;) pause();
  }
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_FALSE(testing_support::file_present(at("c/windows/NEW.$$$")));
  EXPECT_EQ(read_file(at("c/windows/USER.$$$")), "the user's");
}

// A name marked before its file is made, in lower case, is the file that a create then
// makes in upper case: a signal and a stop from inside both delete it.
TEST_F(SignalsTest, NameMarkedBeforeItsFileIsMadeGoesWithIt) {
  for (const bool by_signal : {true, false}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int s : kEndingSignals) signal(s, SIG_DFL);
      if (dos::delete_on_signal("temp$$$$.anp") < 0) _exit(124);
      FILE* made = dos::open_file("temp$$$$.anp", "wb");
      if (!made || fputs("scaled", made) < 0 || fclose(made) != 0) _exit(123);
      if (access(at("c/windows/TEMP$$$$.ANP").c_str(), F_OK) != 0) _exit(122);
      if (by_signal) raise(SIGTERM);
      dos::delete_marked_files();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (by_signal) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_FALSE(testing_support::file_present(at("c/windows/TEMP$$$$.ANP"))) << by_signal;
  }
}

// Status of a child process that ran `body` (which ends it by a signal or by _exit).
template <class Body>
int child_status(Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    for (int s : kEndingSignals) signal(s, SIG_DFL);
    body();
    _exit(0);
  }
  int status = -1;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return status;
}

bool ended_by(int status, int sig) { return WIFSIGNALED(status) && WTERMSIG(status) == sig; }

// A program that holds the handler keeps it between marks; a signal still deletes what is
// marked and ends the program by that signal, and one that comes with nothing marked ends
// it all the same, leaving an unmarked file alone.
TEST_F(SignalsTest, AHeldHandlerStaysBetweenMarksAndStillDeletesMarkedFiles) {
  for (const bool marked : {true, false}) {
    write_file(at("c/windows/HELD.$$$"), "partial");
    const int status = child_status([&] {
      dos::hold_ending_signals();
      dos::unmark_on_signal(dos::delete_on_signal("OTHER.$$$"));
      if (handler_of(SIGTERM) == SIG_DFL || handler_of(SIGINT) == SIG_DFL) _exit(121);
      if (marked && dos::delete_on_signal("HELD.$$$") < 0) _exit(124);
      raise(SIGTERM);
    });
    EXPECT_TRUE(ended_by(status, SIGTERM)) << marked << " status " << status;
    EXPECT_EQ(testing_support::file_present(at("c/windows/HELD.$$$")), !marked) << marked;
  }
}

// A signal that comes while a step holds the ending signals back waits for the step's end,
// then deletes the working file the step made and marked, and ends the program.
TEST_F(SignalsTest, ASignalHeldBackDuringAStepComesAtItsEnd) {
  const int status = child_status([&] {
    dos::host::catch_ending_signals();
    dos::host::hold_back_ending_signals();
    raise(SIGTERM);
    int mark = -1;
    FILE* made = dos::create_new_marked_file("STEP.$$$", "wb", mark);
    if (!made || mark < 0 || fputs("partial", made) < 0 || fflush(made) != 0) _exit(124);
    if (access(at("c/windows/STEP.$$$").c_str(), F_OK) != 0) _exit(123);
    dos::host::let_ending_signals_through();
    _exit(122);
  });
  EXPECT_TRUE(ended_by(status, SIGTERM)) << status;
  EXPECT_FALSE(testing_support::file_present(at("c/windows/STEP.$$$")));
}

}  // namespace
