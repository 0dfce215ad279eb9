// Tests on a real terminal: a tmux server of its own (its socket in a scratch folder, ended
// with the test), commands to it, the text of one pane and how its cells are shown; a
// fixture that holds one.
#pragma once

#include <unistd.h>

#include <chrono>
#include <memory>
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

// How the terminal shows one cell: the SGR state in force where tmux wrote it.
struct CellStyle {
  int fg = -1, bg = -1;  // 0-7, -1 the terminal's default
  bool bold = false, reverse = false, underline = false;
  bool operator==(const CellStyle& o) const {
    return fg == o.fg && bg == o.bg && bold == o.bold && reverse == o.reverse &&
           underline == o.underline;
  }
};

// The styled capture (capture_raw(true)) as rows of cells (one UTF-8 character each).
inline std::vector<std::vector<CellStyle>> parse_styles(const std::string& text) {
  std::vector<std::vector<CellStyle>> rows(1);
  CellStyle now;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      size_t end = text.find_first_of("ABCDEFGHJKSTfmnsu", i + 2);
      if (end == std::string::npos) break;
      if (text[end] == 'm') {
        std::istringstream params(text.substr(i + 2, end - i - 2));
        std::string p;
        bool any = false;
        while (std::getline(params, p, ';')) {
          any = true;
          int n = p.empty() ? 0 : std::stoi(p);
          if (n == 0) now = CellStyle{};
          else if (n == 1) now.bold = true;
          else if (n == 22) now.bold = false;
          else if (n == 7) now.reverse = true;
          else if (n == 4) now.underline = true;
          else if (n == 24) now.underline = false;
          else if (n == 27) now.reverse = false;
          else if (n >= 30 && n <= 37) now.fg = n - 30;
          else if (n == 39) now.fg = -1;
          else if (n >= 40 && n <= 47) now.bg = n - 40;
          else if (n == 49) now.bg = -1;
        }
        if (!any) now = CellStyle{};
      }
      i = end + 1;
      continue;
    }
    if (c == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    rows.back().push_back(now);
    i += len;
  }
  return rows;
}

inline CellStyle style_at(const std::vector<std::vector<CellStyle>>& rows, int row, int column) {
  if (row >= static_cast<int>(rows.size()) || column >= static_cast<int>(rows[row].size()))
    return CellStyle{};
  return rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

inline CellStyle colours(int fg, int bg, bool bold) {
  CellStyle s;
  s.fg = fg;
  s.bg = bg;
  s.bold = bold;
  return s;
}

// A tmux server of its own (its socket in a scratch folder, ended with the object) and the
// pane of one session on it.
class TmuxServer {
 public:
  // `tmux` is the program; `pane` the session that the test starts and reads;
  // `drop_empty_tail` drops the empty lines at the end of a capture.
  TmuxServer(std::string tmux, std::string pane, bool drop_empty_tail = true)
      : tmux_(std::move(tmux)), pane_(std::move(pane)), drop_empty_tail_(drop_empty_tail) {}
  ~TmuxServer() { run({"kill-server"}); }
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  // One tmux command to this server.
  RunResult run(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"-u", "-S", socket_dir_ / "tmux.sock", "-f", "/dev/null"};
    all.insert(all.end(), args.begin(), args.end());
    return run_program(tmux_, all);
  }
  // The pane's text, with its colours and attributes as escape sequences when `styled`.
  std::string capture_raw(bool styled) {
    std::vector<std::string> args = {"capture-pane", "-p", "-t", pane_};
    if (styled) args.push_back("-e");
    return run(args).out;
  }
  // The pane's lines without trailing blanks.
  std::vector<std::string> capture() {
    std::istringstream in(capture_raw(false));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(line);
    }
    while (drop_empty_tail_ && !lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }
  // Waits until the pane shows `text` and has stopped changing; the limit is generous and
  // only there so that a broken program fails the test instead of holding it.
  bool wait_for(const std::string& text) {
    for (int i = 0; i < 1500; ++i) {
      const std::vector<std::string> lines = capture();
      for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return settle(lines);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // The terminal modes that the test's command reports with "stty -a; echo 'end of modes'"
  // after the program: the pane's text, lines joined by blanks, read once the closing line
  // shows so that every mode is there ("" when it never shows).
  std::string modes_after() {
    if (!wait_for("end of modes")) return "";
    std::string modes;
    for (const std::string& line : capture()) modes += " " + line + " ";
    for (char& c : modes)
      if (c == ';') c = ' ';
    return modes;
  }

 private:
  // Waits until the pane stops changing (the same text twice running, a short while apart),
  // so that a screen whose awaited line came first is compared whole.
  bool settle(std::vector<std::string> lines) {
    for (int i = 0; i < 100; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::vector<std::string> now = capture();
      if (now == lines) return true;
      lines = std::move(now);
    }
    return true;
  }

  ScratchDir socket_dir_;
  std::string tmux_;
  std::string pane_;
  bool drop_empty_tail_;
};

// A test with a tmux server of its own, skipped where tmux is not installed.
class TmuxTest : public ::testing::Test {
 protected:
  explicit TmuxTest(std::string pane, bool drop_empty_tail = true)
      : pane_(std::move(pane)), drop_empty_tail_(drop_empty_tail) {}

  void SetUp() override {
    const std::string program = find_tmux();
    if (program.empty()) GTEST_SKIP() << "tmux is not installed";
    server_ = std::make_unique<TmuxServer>(program, pane_, drop_empty_tail_);
  }
  void TearDown() override { server_.reset(); }

  RunResult tmux(const std::vector<std::string>& args) { return server_->run(args); }
  std::vector<std::string> capture() { return server_->capture(); }
  // How the pane's cells are shown, row by row.
  std::vector<std::vector<CellStyle>> capture_styles() {
    return parse_styles(server_->capture_raw(true));
  }
  bool wait_for(const std::string& text) { return server_->wait_for(text); }
  std::string modes_after() { return server_->modes_after(); }

 private:
  std::string pane_;
  bool drop_empty_tail_;
  std::unique_ptr<TmuxServer> server_;
};

}  // namespace testing_support
