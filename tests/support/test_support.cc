/*
 * Gives tests scratch folders, file and line-end helpers, and a way to run code in a child process
 * with its output captured. run_on_drive_c fills in a RunOptions and passes it to run_program,
 * which hands run_in_child a body that calls execv. run_in_child does the shared work: it forks,
 * sets up the child's descriptors, folder and environment, feeds the input and collects both
 * outputs until they end. Failures in setting up files or processes mostly throw, while a child
 * that cannot start its program reports it through its exit status.
 */
#include "tests/support/test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testing_support {

ScratchDir::ScratchDir() {
  std::string templ = "/tmp/zultest.XXXXXX";
  // mkdtemp overwrites the X characters in place, so it needs a writable copy that ends in a NUL.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

ScratchDir::~ScratchDir() {
  // The folder is ours alone; remove it without a shell.
  pid_t pid = fork();
  if (pid == 0) {
    execlp("rm", "rm", "-rf", "--", path_.c_str(), static_cast<char*>(nullptr));
    // Reached only when rm cannot be started; _exit keeps the child from running the exit handlers
    // and flushing the buffers it inherited from the test.
    _exit(127);
  }
  // Waiting means the folder's removal has finished when the destructor returns, and leaves no
  // zombie behind.
  if (pid > 0) waitpid(pid, nullptr, 0);
}

std::string ScratchDir::operator/(const std::string& relative) const {
  return path_ + "/" + relative;
}

std::string read_file(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool file_present(const std::string& host_path) {
  struct stat st;
  return stat(host_path.c_str(), &st) == 0;
}

void write_file(const std::string& host_path, const std::string& bytes) {
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + host_path);
}

void make_dirs(const std::string& host_path) {
  std::string part;
  for (size_t i = 0; i <= host_path.size(); ++i) {
    // Each slash and the end of the path close one prefix: "/tmp/a/b" tries "/tmp", "/tmp/a", then
    // "/tmp/a/b". The empty prefix before a leading slash is skipped, and mkdir's result is
    // ignored because a folder may already exist.
    if (i == host_path.size() || host_path[i] == '/') {
      if (!part.empty()) mkdir(part.c_str(), 0755);
    }
    if (i < host_path.size()) part += host_path[i];
  }
}

// A missing source reads as "", so the copy is then an empty file rather than an error.
void copy_host_file(const std::string& from, const std::string& to) {
  write_file(to, read_file(from));
}

void copy_example_windows(const std::string& windows) {
  make_dirs(windows + "/SYSTEM");
  const std::string example = std::string(SOURCE_DIR) + "/examples/WINDOWS/";
  for (const char* file : {"WIN.INI", "SYSTEM.INI", "SYSTEM/VGA.DRV"})
    copy_host_file(example + file, windows + "/" + file);
}

void write_script(const std::string& host_path, const std::string& body) {
  write_file(host_path, "#!/bin/sh\n" + body);
  if (chmod(host_path.c_str(), 0755) != 0) throw std::runtime_error("cannot chmod " + host_path);
}

std::string dos_text(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The text is expected to have bare line feeds: "a\r\n" would come out as "a\r\r\n".
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string lf_text(const std::string& dos_bytes) {
  std::string text;
  for (size_t i = 0; i < dos_bytes.size(); ++i) {
    // Only a CR directly before a line feed is dropped; a lone CR stays, so a comparison still
    // shows it.
    if (dos_bytes[i] == '\r' && i + 1 < dos_bytes.size() && dos_bytes[i + 1] == '\n') continue;
    if (dos_bytes[i] == '\n' && (i == 0 || dos_bytes[i - 1] != '\r'))
      ADD_FAILURE() << "a line ends without CR LF at byte " << i;
    text += dos_bytes[i];
  }
  return text;
}

std::string log_with_stamp_hidden(const std::string& host_path) {
  std::string bytes = read_file(host_path);
  const std::string key = "(Last usage: ";
  const size_t at = bytes.find(key);
  // A missing key carries npos through to `end`, which leaves the bytes unchanged. In "(Last
  // usage: 12)" the key is 13 bytes long and ")" is at 15, so the 2 bytes from 13 are replaced.
  const size_t end = at == std::string::npos ? at : bytes.find(')', at);
  if (end != std::string::npos) bytes.replace(at + key.size(), end - at - key.size(), "STAMP");
  return bytes;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string product_program(const std::string& name) { return std::string(PRODUCT_DIR) + "/" + name; }

std::string test_data(const std::string& relative) { return std::string(TEST_DATA_DIR) + "/" + relative; }

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options) {
  return run_in_child(
      [&] {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
      },
      options);
}

RunResult run_in_child(const std::function<void()>& body, const RunOptions& options) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) throw std::runtime_error("pipe");
  std::fflush(nullptr);  // nothing buffered in this process is written twice
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    if (options.stdin_closed) {
      int null_fd = open("/dev/null", O_RDONLY);
      dup2(null_fd, 0);
    } else {
      dup2(in_pipe[0], 0);
    }
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // The child must drop its own copy of the input's write end, or its standard input would never
    // reach the end.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
    // Status 126 marks a folder that cannot be entered, apart from run_program's 127 for a program
    // that cannot be started.
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    for (const auto& [key, value] : options.env) {
      if (value.empty()) unsetenv(key.c_str());
      else setenv(key.c_str(), value.c_str(), 1);
    }
    body();
    // Unlike _exit, this flushes stdio, so what the body printed into buffers still reaches the
    // pipes.
    std::exit(0);
  }
  // The parent gives up the child's ends; while it held a write end of an output pipe, read would
  // never report the end and the loop below would not finish.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // A child may exit without reading its input; the write then fails with an error instead of a
  // signal killing the test process. The setting stays in force after this call.
  signal(SIGPIPE, SIG_IGN);

  RunResult result;
  size_t written = 0;
  if (options.input.empty()) {
    close(in_pipe[1]);
    in_pipe[1] = -1;
  }
  bool out_open = true, err_open = true;
  // Both outputs are polled together, so a child filling one pipe is not stuck while the other is
  // awaited. The loop ends when both reach their end, so a descendant that keeps one open prolongs
  // it.
  while (out_open || err_open) {
    std::vector<pollfd> fds;
    if (out_open) fds.push_back({out_pipe[0], POLLIN, 0});
    if (err_open) fds.push_back({err_pipe[0], POLLIN, 0});
    if (in_pipe[1] >= 0) fds.push_back({in_pipe[1], POLLOUT, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (const auto& p : fds) {
      if (!p.revents) continue;
      if (p.fd == in_pipe[1]) {
        ssize_t n = write(in_pipe[1], options.input.data() + written, options.input.size() - written);
        if (n > 0) written += static_cast<size_t>(n);
        // Closing after the last byte is what lets the child see the end of its input; a failed
        // write ends the feeding too.
        if (n < 0 || written == options.input.size()) {
          close(in_pipe[1]);
          in_pipe[1] = -1;
        }
        continue;
      }
      char buf[65536];
      ssize_t n = read(p.fd, buf, sizeof buf);
      std::string& sink = p.fd == out_pipe[0] ? result.out : result.err;
      if (n > 0) {
        sink.append(buf, static_cast<size_t>(n));
      } else {
        if (p.fd == out_pipe[0]) out_open = false;
        else err_open = false;
      }
    }
  }
  if (in_pipe[1] >= 0) close(in_pipe[1]);
  close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by signal 9, for example, gives 128 + 9 = 137, as a shell reports it.
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.status = 128 + WTERMSIG(status);
  return result;
}

std::string system_program(const std::string& name) {
  for (const char* dir : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"})
    if (access((dir + name).c_str(), X_OK) == 0) return dir + name;
  return name;
}

RunResult run_on_drive_c(const std::string& program, const std::string& drive_root,
                         const std::vector<std::string>& args, const std::string& path) {
  RunOptions options;
  options.cwd = drive_root;
  options.stdin_closed = true;
  options.env["DOSDRIVES"] = "C=" + drive_root;
  if (!path.empty()) options.env["PATH"] = path;
  return run_program(program, args, options);
}

}  // namespace testing_support
