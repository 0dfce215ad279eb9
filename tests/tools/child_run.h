// Runs of a built tool on a scratch drive under conditions the plain runner cannot set:
// a file-size limit (every write past it fails, as on a full disk), or a console that is
// a pipe already full, so the run stops at its first message and can be sent a signal
// there. Also the names a folder holds.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace child_run {

// In the child: the scratch folder as drive C: and working directory, standard input at
// its end, standard output and error to `out_fd`, the ending signals as from a shell;
// then the program. Never returns.
[[noreturn]] inline void exec_on_drive_c(const std::string& program, const std::string& root,
                                         const std::vector<std::string>& args, int out_fd) {
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  const int null_fd = open("/dev/null", O_RDWR);
  dup2(null_fd, 0);
  dup2(out_fd, 1);
  dup2(out_fd, 2);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const std::string drives = "C=" + root;
  if (chdir(root.c_str()) != 0) _exit(126);
  setenv("DOSDRIVES", drives.c_str(), 1);
  execv(program.c_str(), argv.data());
  _exit(127);
}

// Runs the program with files limited to `limit` bytes (a write beyond fails with EFBIG
// instead of ending the program); its console (stdout and stderr) and exit status.
inline testing_support::RunResult run_with_file_limit(const std::string& program, const std::string& root,
                                                      const std::vector<std::string>& args,
                                                      rlim_t limit) {
  testing_support::RunResult result;
  int p[2];
  if (pipe(p) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    close(p[0]);
    struct rlimit rl = {limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
    signal(SIGXFSZ, SIG_IGN);
    exec_on_drive_c(program, root, args, p[1]);
  }
  close(p[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(p[0], buffer, sizeof buffer)) > 0) result.out.append(buffer, static_cast<size_t>(n));
  close(p[0]);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid)
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// Starts the program with its console on a pipe that is already full, so its first
// message waits until the pipe is read; the pipe's read end goes to `read_end`. The
// process id, or -1.
inline pid_t start_on_full_pipe(const std::string& program, const std::string& root,
                                const std::vector<std::string>& args, int& read_end) {
  int p[2];
  if (pipe(p) != 0) return -1;
  fcntl(p[1], F_SETFL, O_NONBLOCK);
  const std::string filler(4096, '.');
  while (write(p[1], filler.data(), filler.size()) > 0) {
  }
  fcntl(p[1], F_SETFL, 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(p[0]);
    exec_on_drive_c(program, root, args, p[1]);
  }
  close(p[1]);
  read_end = p[0];
  return pid;
}

// The signal that ended the process, or -1 when it ended otherwise.
inline int ending_signal(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

// Waits until the host file exists (the run cannot finish before: it is held at its
// first message). False when it never comes.
inline bool wait_for_file(const std::string& host_path) {
  for (int i = 0; i < 3000; ++i) {
    if (testing_support::file_present(host_path)) return true;
    usleep(10000);
  }
  return false;
}

// The names in a host folder, "." and ".." left out.
inline std::set<std::string> names_in(const std::string& host_dir) {
  std::set<std::string> names;
  DIR* d = opendir(host_dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  closedir(d);
  return names;
}

}  // namespace child_run
