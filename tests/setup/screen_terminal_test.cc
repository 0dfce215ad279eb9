// The toolkit on a real terminal: the demo program runs in a detached tmux session of
// 80 x 25, keys are sent to it, and the pane's text is compared.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using testing_support::RunResult;
using testing_support::run_program;

std::string find_tmux() {
  for (const char* p : {"/usr/bin/tmux", "/usr/local/bin/tmux", "/bin/tmux"})
    if (access(p, X_OK) == 0) return p;
  return "";
}

// One tmux server of its own for each test, ended with it.
class Tmux {
 public:
  explicit Tmux(const std::string& tmux)
      : tmux_(tmux), socket_("zulscreen" + std::to_string(getpid()) + "_" + std::to_string(++count_)) {}
  ~Tmux() { run({"kill-server"}); }
  RunResult run(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"-L", socket_, "-f", "/dev/null"};
    all.insert(all.end(), args.begin(), args.end());
    return run_program(tmux_, all);
  }
  // The pane's lines without trailing blanks, and without the empty lines at the end.
  std::vector<std::string> capture() {
    std::istringstream in(run({"capture-pane", "-p", "-t", "demo"}).out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }
  // Waits (up to a generous limit, only so that a broken program fails the test instead of
  // holding it) until the pane shows `text`.
  bool wait_for(const std::string& text) {
    for (int i = 0; i < 1500; ++i) {
      for (const std::string& line : capture())
        if (line.find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

 private:
  std::string tmux_;
  std::string socket_;
  static int count_;
};
int Tmux::count_ = 0;

// The demo inside a shell that reports its exit status and the terminal's modes after it.
void start_demo(Tmux& tmux) {
  const std::string command = std::string("LANG=C.UTF-8 LC_ALL=C.UTF-8 '") + SCREEN_DEMO +
                              "'; echo \"status $?\"; stty -a; sleep 60";
  RunResult r = tmux.run({"-u", "new-session", "-d", "-s", "demo", "-x", "80", "-y", "25", "/bin/sh",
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

// The terminal modes that stty -a printed: raw mode must be gone again.
void expect_cooked_terminal(const std::vector<std::string>& lines) {
  std::string all = joined(lines);
  for (char& c : all)
    if (c == ';' || c == '\n') c = ' ';
  std::istringstream words(all);
  bool icanon = false, echo = false;
  for (std::string w; words >> w;) {
    EXPECT_NE(w, "-icanon") << all;
    EXPECT_NE(w, "-echo") << all;
    icanon |= w == "icanon";
    echo |= w == "echo";
  }
  EXPECT_TRUE(icanon) << all;
  EXPECT_TRUE(echo) << all;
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
  expect_cooked_terminal(after);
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
  expect_cooked_terminal(after);
}

}  // namespace
