// The toolkit on a real terminal: the demo program runs in a detached tmux session of
// 80 x 25, keys are sent to it, and the pane's text is compared.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/support/tmux_test.h"

namespace {

using testing_support::CellStyle;
using testing_support::colours;
using testing_support::find_tmux;
using testing_support::parse_styles;
using testing_support::style_at;
using testing_support::RunResult;
using testing_support::run_program;

// Each test's own tmux server, its session named "demo".
class Tmux : public testing_support::TmuxServer {
 public:
  explicit Tmux(const std::string& tmux) : TmuxServer(tmux, "demo") {}
};

// The demo inside a shell that reports its exit status and the terminal's modes after it.
void start_demo(Tmux& tmux, const std::string& term = "", const std::string& mode = "") {
  // The shell outlives a Ctrl-C that the terminal sends to the whole foreground group
  // (a trapped signal is back to its default in the program it starts).
  const std::string command = std::string("trap 'true' INT; ") + (term.empty() ? "" : "TERM=" + term + " ") +
                              std::string("LANG=C.UTF-8 LC_ALL=C.UTF-8 '") + SCREEN_DEMO + "' " +
                              mode + "; echo \"status $?\"; stty -a; echo 'end of modes'; sleep 60";
  RunResult r = tmux.run({"new-session", "-d", "-s", "demo", "-x", "80", "-y", "25", "/bin/sh",
                          "-c", command});
  ASSERT_EQ(r.status, 0) << r.err;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The screen of the demo while its question is asked.
std::vector<std::string> demo_screen() {
  const std::string pad(5, ' '), box_pad(20, ' ');
  const std::string plain = pad + "║" + std::string(34, ' ') + "║";
  return {
      "",
      "",
      pad + "╔" + repeat("═", 11) + "Screen demo" + repeat("═", 12) + "╗",
      plain,
      pad + "║" + std::string(6, ' ') + "Soft fonts for Windows" + std::string(6, ' ') + "║",
      plain,
      pad + "╟" + repeat("─", 34) + "╢",
      plain,
      pad + "╚" + repeat("═", 34) + "╝",
      "",
      box_pad + "┌" + repeat("─", 22) + "┐",
      box_pad + "│Install the fonts now?│",
      box_pad + "│" + std::string(6, ' ') + " Yes " + " " + " No " + std::string(6, ' ') + "│",
      box_pad + "└" + repeat("─", 22) + "┘",
  };
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// The terminal modes that stty -a printed once the program ended: raw mode must be gone
// again. The modes are read once the line after them shows, so that all of them are there.
void expect_cooked_terminal(Tmux& tmux) {
  const std::string modes = tmux.modes_after();
  std::istringstream words(modes);
  bool icanon = false, echo = false;
  for (std::string w; words >> w;) {
    EXPECT_NE(w, "-icanon") << modes;
    EXPECT_NE(w, "-echo") << modes;
    icanon |= w == "icanon";
    echo |= w == "echo";
  }
  EXPECT_TRUE(icanon) << modes;
  EXPECT_TRUE(echo) << modes;
}

class ScreenTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmux_path_ = find_tmux();
    if (tmux_path_.empty()) GTEST_SKIP() << "tmux is not installed";
  }
  std::string tmux_path_;
};

TEST_F(ScreenTerminalTest, BoxAndQuestionThenTheShellAgain) {
  Tmux tmux(tmux_path_);
  start_demo(tmux);
  ASSERT_TRUE(tmux.wait_for("Install the fonts now?")) << joined(tmux.capture());
  EXPECT_EQ(joined(tmux.capture()), joined(demo_screen()));

  // Right moves the pointer right: No becomes the choice, and Enter takes it.
  tmux.run({"send-keys", "-t", "demo", "Right"});
  tmux.run({"send-keys", "-t", "demo", "Enter"});
  ASSERT_TRUE(tmux.wait_for("status 0")) << joined(tmux.capture());
  std::vector<std::string> after = tmux.capture();
  ASSERT_GE(after.size(), 2u) << joined(after);
  EXPECT_EQ(after[0], "answer: 110");
  EXPECT_EQ(after[1], "status 0");
  EXPECT_EQ(joined(after).find("Install the fonts now?"), std::string::npos) << joined(after);
  expect_cooked_terminal(tmux);
}

TEST_F(ScreenTerminalTest, TerminalHandedOverAndTakenBack) {
  Tmux tmux(tmux_path_);
  start_demo(tmux, "", "suspend");
  ASSERT_TRUE(tmux.wait_for("outside the screen")) << joined(tmux.capture());
  std::vector<std::string> outside = tmux.capture();
  ASSERT_EQ(outside.size(), 1u) << joined(outside);  // the shell's screen, not the box
  tmux.run({"send-keys", "-t", "demo", "x"});
  ASSERT_TRUE(tmux.wait_for("Install the fonts now?")) << joined(tmux.capture());
  // The box drawn before the handover is back, drawn from the screen's cells.
  EXPECT_EQ(joined(tmux.capture()), joined(demo_screen()));
  tmux.run({"send-keys", "-t", "demo", "y"});
  ASSERT_TRUE(tmux.wait_for("status 0")) << joined(tmux.capture());
  std::vector<std::string> after = tmux.capture();
  ASSERT_GE(after.size(), 2u) << joined(after);
  EXPECT_EQ(after[1], "answer: 121") << joined(after);
  expect_cooked_terminal(tmux);
}

// The demo's process: the only child of the pane's shell (read from /proc; 0 when that
// cannot be read).
int demo_pid(Tmux& tmux) {
  std::string shell = tmux.run({"display-message", "-p", "-t", "demo", "#{pane_pid}"}).out;
  while (!shell.empty() && (shell.back() == '\n' || shell.back() == ' ')) shell.pop_back();
  std::string children =
      testing_support::read_file("/proc/" + shell + "/task/" + shell + "/children");
  return std::atoi(children.c_str());
}

TEST_F(ScreenTerminalTest, TerminateGivesTheTerminalBack) {
  Tmux tmux(tmux_path_);
  start_demo(tmux);
  ASSERT_TRUE(tmux.wait_for("Install the fonts now?")) << joined(tmux.capture());
  const int pid = demo_pid(tmux);
  if (pid <= 0) GTEST_SKIP() << "the demo's process cannot be found here";
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(tmux.wait_for("status 143")) << joined(tmux.capture());
  std::vector<std::string> after = tmux.capture();
  ASSERT_GE(after.size(), 2u) << joined(after);
  EXPECT_EQ(after[0], "Terminated") << joined(after);  // the shell's report
  EXPECT_EQ(after[1], "status 143") << joined(after);
  EXPECT_EQ(joined(after).find("Install the fonts now?"), std::string::npos);
  expect_cooked_terminal(tmux);
}

TEST_F(ScreenTerminalTest, CtrlCAtAConsoleKeyAfterTheScreenClosed) {
  // With the screen handed back, a key read by the console in raw mode; Ctrl-C there
  // must leave the terminal as the console found it.
  Tmux tmux(tmux_path_);
  start_demo(tmux, "", "suspend");
  ASSERT_TRUE(tmux.wait_for("outside the screen")) << joined(tmux.capture());
  tmux.run({"send-keys", "-t", "demo", "C-c"});
  ASSERT_TRUE(tmux.wait_for("status 130")) << joined(tmux.capture());
  std::vector<std::string> after = tmux.capture();
  ASSERT_GE(after.size(), 2u) << joined(after);
  EXPECT_EQ(after[0], "outside the screen");
  EXPECT_EQ(after[1], "status 130");
  expect_cooked_terminal(tmux);
}

TEST_F(ScreenTerminalTest, AnswerLetter) {
  Tmux tmux(tmux_path_);
  start_demo(tmux);
  ASSERT_TRUE(tmux.wait_for("Install the fonts now?")) << joined(tmux.capture());
  tmux.run({"send-keys", "-t", "demo", "y"});
  ASSERT_TRUE(tmux.wait_for("status 0")) << joined(tmux.capture());
  std::vector<std::string> after = tmux.capture();
  ASSERT_GE(after.size(), 1u);
  EXPECT_EQ(after[0], "answer: 121");
}

TEST_F(ScreenTerminalTest, CtrlCGivesTheTerminalBack) {
  Tmux tmux(tmux_path_);
  start_demo(tmux);
  ASSERT_TRUE(tmux.wait_for("Install the fonts now?")) << joined(tmux.capture());
  tmux.run({"send-keys", "-t", "demo", "C-c"});
  ASSERT_TRUE(tmux.wait_for("status 130")) << joined(tmux.capture());
  std::vector<std::string> after = tmux.capture();
  ASSERT_GE(after.size(), 1u);
  EXPECT_EQ(after[0], "status 130") << joined(after);
  EXPECT_EQ(joined(after).find("answer"), std::string::npos);
  EXPECT_EQ(joined(after).find("Screen demo"), std::string::npos);
  expect_cooked_terminal(tmux);
}

TEST_F(ScreenTerminalTest, KeysArriveAsPcCodes) {
  // The same keys through two terminal descriptions: the second names fewer of the
  // sequences tmux sends, which are then read by their form.
  for (const char* term : {"", "xterm-mono"}) {
    Tmux tmux(tmux_path_);
    start_demo(tmux, term, "keys");
    ASSERT_TRUE(tmux.wait_for("Press keys")) << joined(tmux.capture());
    tmux.run({"send-keys", "-t", "demo", "Up", "Down", "Left", "Right", "Home", "End", "PPage", "NPage",
              "IC", "DC", "F1", "F10", "BTab", "C-Left", "C-Right", "M-a", "M-z", "Tab", "BSpace",
              "Enter", "a", "Z"});
    // é and ½ as the terminal sends them, UTF-8.
    tmux.run({"send-keys", "-t", "demo", "-H", "c3", "a9", "c2", "bd"});
    ASSERT_TRUE(tmux.wait_for("keys read: 24")) << term << "\n" << joined(tmux.capture());
    tmux.run({"send-keys", "-t", "demo", "Escape"});
    ASSERT_TRUE(tmux.wait_for("status 0")) << term << "\n" << joined(tmux.capture());
    std::string text;
    for (const std::string& line : tmux.capture()) {
      if (line.rfind("status", 0) == 0) break;
      text += line;
    }
    EXPECT_EQ(text,
              "keys: 4800 5000 4B00 4D00 4700 4F00 4900 5100 5200 5300 3B00 4400 F00 7300 7400"
              "1E00 2C00 9 8 D 61 5A 82 AB")
        << term;
  }
}

// A mouse report as the terminal sends it, as hex bytes for send-keys -H: the X10 form
// (event code, column and row, each plus 32; the screen's first cell is 1, 1) or, with
// `sgr`, the SGR form (ESC [ < code ; column ; row, then M, or m for a button that came up).
std::vector<std::string> mouse_report(int code, int row, int column, bool sgr = false, bool up = false) {
  std::string bytes = "\x1b[";
  if (sgr) {
    bytes += "<" + std::to_string(code) + ";" + std::to_string(column + 1) + ";" +
             std::to_string(row + 1) + (up ? "m" : "M");
  } else {
    bytes += "M";
    for (int b : {32 + code, 32 + column + 1, 32 + row + 1}) bytes += static_cast<char>(b);
  }
  std::vector<std::string> hex;
  for (unsigned char b : bytes) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02x", b);
    hex.push_back(buf);
  }
  return hex;
}

TEST_F(ScreenTerminalTest, MouseAnswers) {
  constexpr int kLeft = 0, kRight = 2, kRelease = 3, kMotion = 35;
  struct Event { int code, row, column; bool sgr = false, up = false; };
  // `together`: the reports go to the terminal in one write, so the program reads the
  // press and the release at once.
  struct Case { const char* what; std::vector<Event> events; const char* answer; bool together = false; };
  const Case cases[] = {
      {"a left click takes the default", {{kLeft, 12, 40}, {kRelease, 12, 40}}, "answer: 121"},
      {"a click read in one go still counts", {{kLeft, 12, 40}, {kRelease, 12, 40}}, "answer: 121", true},
      {"SGR form: a click read in one go still counts",
       {{kMotion, 12, 50, true}, {kLeft, 12, 50, true}, {kLeft, 12, 50, true, true}}, "answer: 110", true},
      {"both buttons read in one go take the other one",
       {{kLeft, 12, 40}, {kRight, 12, 40}, {kRelease, 12, 40}}, "answer: 110", true},
      {"moving right makes No the choice",
       {{kMotion, 12, 45}, {kMotion, 12, 50}, {kLeft, 12, 50}, {kRelease, 12, 50}}, "answer: 110"},
      {"moving right, then left again",
       {{kMotion, 12, 50}, {kMotion, 12, 30}, {kLeft, 12, 30}, {kRelease, 12, 30}}, "answer: 121"},
      {"both buttons take the other one",
       {{kLeft, 12, 40}, {kRight, 12, 40}, {kRelease, 12, 40}}, "answer: 110"},
      {"SGR form: moving right, then a left click",
       {{kMotion, 12, 50, true}, {kLeft, 12, 50, true}, {kLeft, 12, 50, true, true}}, "answer: 110"},
      {"SGR form: both buttons, each coming up on its own",
       {{kLeft, 12, 40, true}, {kRight, 12, 40, true}, {kLeft, 12, 40, true, true},
        {kRight, 12, 40, true, true}},
       "answer: 110"},
  };
  for (const Case& c : cases) {
    Tmux tmux(tmux_path_);
    start_demo(tmux);
    ASSERT_TRUE(tmux.wait_for("Install the fonts now?")) << joined(tmux.capture());
    std::vector<std::string> args = {"send-keys", "-t", "demo", "-H"};
    for (const Event& e : c.events) {
      for (const std::string& h : mouse_report(e.code, e.row, e.column, e.sgr, e.up)) args.push_back(h);
      if (c.together) continue;
      tmux.run(args);
      args.resize(4);
    }
    if (c.together) tmux.run(args);
    ASSERT_TRUE(tmux.wait_for("status 0")) << c.what << "\n" << joined(tmux.capture());
    EXPECT_EQ(tmux.capture()[0], c.answer) << c.what;
  }
}

// In the pop-up list one left click takes the entry under the pointer; both buttons
// abort, as Esc does.
TEST_F(ScreenTerminalTest, PopUpListMouse) {
  constexpr int kLeft = 0, kRight = 2, kRelease = 3;
  struct Event { int code, row, column; };
  struct Case { const char* what; std::vector<Event> events; const char* choice; };
  const Case cases[] = {
      {"a left click on Remove", {{kLeft, 6, 33}, {kRelease, 6, 33}}, "choice: 1"},
      {"left, then right as well, on Remove",
       {{kLeft, 6, 33}, {kRight, 6, 33}, {kRelease, 6, 33}}, "choice: -1"},
      {"right, then left as well, on Reinstall",
       {{kRight, 7, 33}, {kLeft, 7, 33}, {kRelease, 7, 33}}, "choice: -1"},
  };
  for (const Case& c : cases) {
    Tmux tmux(tmux_path_);
    start_demo(tmux, "", "menu");
    ASSERT_TRUE(tmux.wait_for("Reinstall")) << joined(tmux.capture());
    for (const Event& e : c.events) {
      std::vector<std::string> args = {"send-keys", "-t", "demo", "-H"};
      for (const std::string& h : mouse_report(e.code, e.row, e.column)) args.push_back(h);
      tmux.run(args);
    }
    ASSERT_TRUE(tmux.wait_for("status 0")) << c.what << "\n" << joined(tmux.capture());
    EXPECT_EQ(tmux.capture()[0], c.choice) << c.what;
  }
}

TEST_F(ScreenTerminalTest, ColoursOfTheRoles) {
  // Curses colour numbers: 3 yellow (the PC's brown), 4 blue, 6 cyan, 7 white.
  CellStyle reverse;
  reverse.reverse = true;
  CellStyle bold;
  bold.bold = true;
  struct Case {
    const char* term;
    CellStyle title, yes, no, frame;
  };
  const Case cases[] = {
      // 17h, 71h, 0Eh, 0Bh
      {"", colours(7, 4, false), colours(4, 7, false), colours(3, 0, true), colours(6, 0, true)},
      // monochrome: 70h, 70h, 0Fh, 07h
      {"xterm-mono", reverse, reverse, bold, CellStyle{}},
  };
  for (const Case& c : cases) {
    Tmux tmux(tmux_path_);
    start_demo(tmux, c.term);
    ASSERT_TRUE(tmux.wait_for("Install the fonts now?")) << joined(tmux.capture());
    EXPECT_EQ(joined(tmux.capture()), joined(demo_screen())) << c.term;
    auto rows = parse_styles(tmux.capture_raw(true));
    auto same = [](CellStyle a, CellStyle b) {
      // the default colours and black on black look alike; compare what shows
      if (a.bg == -1) a.bg = 0;
      if (b.bg == -1) b.bg = 0;
      if (a.fg == -1) a.fg = 7;
      if (b.fg == -1) b.fg = 7;
      return a == b;
    };
    EXPECT_TRUE(same(style_at(rows, 2, 17), c.title)) << c.term << " title";
    EXPECT_TRUE(same(style_at(rows, 12, 28), c.yes)) << c.term << " Yes";
    EXPECT_TRUE(same(style_at(rows, 12, 34), c.no)) << c.term << " No";
    EXPECT_TRUE(same(style_at(rows, 10, 20), c.frame)) << c.term << " frame";
    tmux.run({"send-keys", "-t", "demo", "n"});
    ASSERT_TRUE(tmux.wait_for("status 0")) << joined(tmux.capture());
    EXPECT_EQ(tmux.capture()[0], "answer: 110") << c.term;
  }
}

TEST_F(ScreenTerminalTest, PopUpListBarAndPointerShapes) {
  Tmux tmux(tmux_path_);
  start_demo(tmux, "", "menu");
  ASSERT_TRUE(tmux.wait_for("Reinstall")) << joined(tmux.capture());
  // The pointer starts on the first choice: the bar there, and the pointer's item shape
  // (underlined) in its cell, one column right of the frame.
  CellStyle bar = colours(4, 7, false);
  CellStyle pointer_on_bar = bar;
  pointer_on_bar.underline = true;
  pointer_on_bar.bold = true;
  CellStyle hot = colours(3, 0, true);
  auto styles_show = [&](int bar_row) {
    for (int i = 0; i < 250; ++i) {
      auto rows = parse_styles(tmux.capture_raw(true));
      if (style_at(rows, bar_row, 33) == bar && style_at(rows, bar_row, 31) == pointer_on_bar)
        return rows;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return parse_styles(tmux.capture_raw(true));
  };
  auto rows = styles_show(5);
  EXPECT_EQ(style_at(rows, 5, 31), pointer_on_bar);
  EXPECT_EQ(style_at(rows, 5, 33), bar);
  EXPECT_EQ(style_at(rows, 6, 31), hot);  // hot letter of Remove
  std::vector<std::string> shown = tmux.capture();
  ASSERT_GE(shown.size(), 9u);
  EXPECT_EQ(shown[4], std::string(30, ' ') + "┌" + repeat("─", 9) + "┐");
  EXPECT_EQ(shown[5], std::string(30, ' ') + "│Install  │");
  EXPECT_EQ(shown[7], std::string(30, ' ') + "│Reinstall│");
  EXPECT_EQ(shown[8], std::string(30, ' ') + "└" + repeat("─", 9) + "┘");

  tmux.run({"send-keys", "-t", "demo", "Down"});
  rows = styles_show(6);
  EXPECT_EQ(style_at(rows, 6, 31), pointer_on_bar);
  EXPECT_EQ(style_at(rows, 6, 33), bar);
  EXPECT_EQ(style_at(rows, 5, 31), hot) << "Install keeps its hot letter";
  EXPECT_FALSE(style_at(rows, 5, 33) == bar) << "Install kept the bar";

  tmux.run({"send-keys", "-t", "demo", "Enter"});
  ASSERT_TRUE(tmux.wait_for("status 0")) << joined(tmux.capture());
  EXPECT_EQ(tmux.capture()[0], "choice: 1");
}

// Reads what the program draws for up to `tries` short waits, until `text` shows (when
// not empty) or, with an empty `text`, until anything at all arrives.
std::string read_terminal(int master, const std::string& text, int tries) {
  std::string seen;
  for (int i = 0; i < tries; ++i) {
    if (text.empty() ? !seen.empty() : seen.find(text) != std::string::npos) break;
    struct pollfd p {master, POLLIN, 0};
    if (poll(&p, 1, 20) > 0) {
      char buf[4096];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) seen.append(buf, static_cast<size_t>(n));
    }
  }
  return seen;
}

// Waits until the program has read what was sent to it but `left` bytes (the terminal's
// input queue has held just those for a while, so it has also acted on them), reading
// what it draws meanwhile. False when that does not happen within a generous time.
bool input_taken(int master, int slave, int left) {
  using clock = std::chrono::steady_clock;
  const auto limit = clock::now() + std::chrono::seconds(30);
  auto steady_since = clock::now();
  bool steady = false;
  while (clock::now() < limit) {
    read_terminal(master, "", 1);
    int queued = -1;
    if (ioctl(slave, FIONREAD, &queued) != 0) return false;
    if (queued != left) {
      steady = false;
    } else if (!steady) {
      steady = true;
      steady_since = clock::now();
    } else if (clock::now() - steady_since > std::chrono::milliseconds(150)) {
      return true;
    }
  }
  return false;
}

// What is sent to the program before its terminal goes, and how much of it it leaves
// unread.
struct Input {
  std::string bytes;
  int left = 0;
};

// The program to run (the demo, or a program that runs it) for the terminal's name.
using CommandFor = std::function<std::vector<std::string>(const std::string& terminal)>;

// Runs a command on a new pseudo-terminal of 25 x 80 outside the test's session (so no
// hang-up signal reaches it), waits for `shown`, sends `inputs` one after the other once
// the one before is taken, then closes the terminal. The program must end, with status 0,
// instead of waiting on the terminal that is gone.
void expect_end_when_terminal_goes(const char* what, const CommandFor& command,
                                   const char* shown, const std::vector<Input>& inputs) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave_name = ptsname(master);
  // A new pseudo-terminal reports no size; give it the PC screen's.
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
  const std::vector<std::string> argv = command(slave_name);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setsid();  // a session without a controlling terminal: the hang-up signal goes elsewhere
    const int slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0) _exit(126);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    close(master);
    setenv("TERM", "screen", 1);  // mouse reports in the X10 form
    setenv("LC_ALL", "C.UTF-8", 1);
    execv(args[0], args.data());
    _exit(127);
  }
  // The test's own look at the terminal's input queue.
  const int slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
  EXPECT_GE(slave, 0) << what;
  // Generous limits, only so that a broken program fails the test instead of holding it.
  EXPECT_NE(read_terminal(master, shown, 1500).find(shown), std::string::npos) << what;
  for (const Input& in : inputs) {
    ASSERT_EQ(write(master, in.bytes.data(), in.bytes.size()), static_cast<ssize_t>(in.bytes.size()));
    EXPECT_TRUE(input_taken(master, slave, in.left)) << what << ": the program does not read its input";
  }
  close(slave);
  close(master);
  int status = -1;
  pid_t done = 0;
  for (int i = 0; i < 1500 && done == 0; ++i) {
    done = waitpid(child, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (done == 0) {
    kill(-child, SIGKILL);  // the whole session, a program run under another one too
    waitpid(child, &status, 0);
    ADD_FAILURE() << what << ": the program still waits on a terminal that is gone";
    return;
  }
  ASSERT_TRUE(WIFEXITED(status)) << what << " " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << what;
}

// A left button press at the screen's cell (3, 3), in the X10 form.
const std::string kLeftPress = std::string("\x1b[M") + char(32 + 0) + char(32 + 4) + char(32 + 4);

// A terminal that goes away under a program while it waits for a key or for a mouse
// button held down to come up (with a key typed meanwhile too): the wait sees the end of
// the input and the program ends instead of polling the dead terminal for ever.
TEST(ScreenHangUp, TerminalGoneEndsTheWait) {
  struct Case {
    const char* what;
    const char* mode;
    const char* shown;  // text on the screen once the program waits
    std::vector<Input> inputs;
  };
  const Case cases[] = {
      {"waiting for a key", "keys", "Press keys", {}},
      {"a button held down in the Yes/No box", "", "Install the fonts now?", {{kLeftPress, 0}}},
      {"a key typed while the button is held down", "", "Install the fonts now?",
       {{kLeftPress, 0}, {"x", 0}}},
  };
  for (const Case& c : cases) {
    const std::string mode = c.mode;
    expect_end_when_terminal_goes(
        c.what,
        [&](const std::string&) {
          return mode.empty() ? std::vector<std::string>{SCREEN_DEMO}
                              : std::vector<std::string>{SCREEN_DEMO, mode};
        },
        c.shown, c.inputs);
  }
}

// The terminal gives out inside a mouse report: strace has every read of the terminal
// after the first three (curses reads it a byte at a time, so after ESC [ M) find its end,
// as reads of a terminal that has hung up do, while the rest of the report stays unread.
// A reader that waits for the rest reading on spins for ever; the report must be dropped
// and the program end once the terminal goes.
TEST(ScreenHangUp, TerminalGoneInsideAMouseReport) {
  const std::string strace = "/usr/bin/strace";
  if (access(strace.c_str(), X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  if (run_program(strace, {"-o", "/dev/null", "/bin/true"}).status != 0)
    GTEST_SKIP() << "strace cannot trace here";
  // Only reads of the terminal count (-P: the demo's standard input, output and error).
  expect_end_when_terminal_goes(
      "a mouse report cut short",
      [&](const std::string& terminal) {
        return std::vector<std::string>{strace, "-o", "/dev/null", "-e", "trace=read", "-P", terminal,
                                        "-e", "inject=read:retval=0:when=4+", SCREEN_DEMO};
      },
      "Install the fonts now?", {{kLeftPress, 3}});
}

}  // namespace
