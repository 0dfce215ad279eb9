// Tests on a real terminal: a fixture with a tmux server of its own (its socket in a
// scratch folder, ended with the test), commands to it, and the text of one pane.
#pragma once

#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace testing_support {

// Path of the host's tmux, or "" when it is not installed.
inline std::string find_tmux() {
  for (const char* p : {"/usr/bin/tmux", "/usr/local/bin/tmux", "/bin/tmux"})
    if (access(p, X_OK) == 0) return p;
  return "";
}

class TmuxTest : public ::testing::Test {
 protected:
  // `pane` is the session the test starts and reads; `drop_empty_tail` drops the empty
  // lines at the end of a capture.
  explicit TmuxTest(std::string pane, bool drop_empty_tail = true)
      : pane_(std::move(pane)), drop_empty_tail_(drop_empty_tail) {}

  void SetUp() override {
    tmux_ = find_tmux();
    if (tmux_.empty()) GTEST_SKIP() << "tmux is not installed";
  }
  void TearDown() override {
    if (!tmux_.empty()) tmux({"kill-server"});
  }

  // One tmux command to the test's own server.
  RunResult tmux(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"-u", "-S", socket_dir_ / "tmux.sock", "-f", "/dev/null"};
    all.insert(all.end(), args.begin(), args.end());
    return run_program(tmux_, all);
  }
  // The pane's lines without trailing blanks.
  std::vector<std::string> capture() {
    std::istringstream in(tmux({"capture-pane", "-p", "-t", pane_}).out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(line);
    }
    while (drop_empty_tail_ && !lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }
  // Waits until the pane shows `text`; the limit is generous and only there so that a
  // broken program fails the test instead of holding it.
  bool wait_for(const std::string& text) {
    for (int i = 0; i < 1500; ++i) {
      for (const std::string& line : capture())
        if (line.find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  std::string tmux_;

 private:
  ScratchDir socket_dir_;
  std::string pane_;
  bool drop_empty_tail_;
};

}  // namespace testing_support
