#include "dos/process.h"

#include <signal.h>
#include <sys/wait.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "dos/console.h"
#include "dos/drives.h"
#include "dos/folder_index.h"
#include "dos/host.h"
#include "dos/image_drive.h"

extern char** environ;

namespace dos {

namespace {

// Starts `program` with `argv` as a child sharing this process's memory until it runs the
// program (as posix_spawn does, without asking after every one of the 64 signals): all
// signals wait meanwhile, and in the child a signal this program handles gets its default
// action back before they may come, so that no handler of the parent's runs in the child.
// On Linux the child gets SIGTERM should this program die first (killed outright, its
// cleanups never run): its own handler then deletes its working files and it ends, rather
// than write files behind a next run's back. prctl and getppid are plain system calls, safe
// in a vfork child; a parent gone before the prctl shows as another parent pid.
// The child's pid, or -1 (errno set) when it could not be started.
pid_t start_program(const std::string& program, char* const* argv) {
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &before);
  volatile int start_error = 0;  // written by the child, which shares the memory
#ifdef __linux__
  const pid_t parent = getpid();
#endif
  const pid_t pid = vfork();
  if (pid == 0) {
#ifdef __linux__
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
#endif
    for (int sig = 1; sig < 32; ++sig) {
      struct sigaction sa;
      if (sig == SIGKILL || sig == SIGSTOP || sigaction(sig, nullptr, &sa) != 0) continue;
      if (sa.sa_handler == SIG_DFL || sa.sa_handler == SIG_IGN) continue;
      sa.sa_handler = SIG_DFL;
      sa.sa_flags = 0;
      sigaction(sig, &sa, nullptr);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    execve(program.c_str(), argv, environ);
    start_error = errno;
    _exit(127);
  }
  const int fork_error = errno;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (pid < 0) {
    errno = fork_error;
    return -1;
  }
  if (start_error != 0) {
    // The program never ran: the child is reaped here.
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    errno = start_error;
    return -1;
  }
  return pid;
}

bool has_extension(const std::string& name) {
  // The dot must come after the last separator: in "..\EDIT" the dots belong to the folder, so the
  // name has no extension.
  size_t sep = name.find_last_of("\\/:");
  size_t dot = name.rfind('.');
  return dot != std::string::npos && (sep == std::string::npos || dot > sep);
}

// The program `name` (no folder) in a host folder, tried as the command interpreter
// does: as given, then with .COM, .EXE and .BAT when it has no extension; a name with
// .COM or .EXE also matches the host executable without it.
std::string find_in_folder(const std::string& folder, const std::string& name) {
  std::vector<std::string> tries;
  tries.push_back(name);
  if (!has_extension(name)) {
    for (const char* ext : {".COM", ".EXE", ".BAT"}) tries.push_back(name + ext);
  } else {
    std::string ext = name.substr(name.rfind('.'));
    // Both extensions are four characters long, so "EDIT.EXE" is tried first and then "EDIT"; .BAT
    // gets no such second try.
    if (host::same_name(ext, ".COM") || host::same_name(ext, ".EXE"))
      tries.push_back(name.substr(0, name.size() - 4));
  }
  for (const std::string& t : tries) {
    std::string entry = host::find_entry(folder, t);
    if (entry.empty()) continue;
    std::string path = host::join(folder, entry);
    // A match that is not an executable file does not end the search; the next spelling is tried.
    if (host::is_executable_file(path)) return path;
  }
  return "";
}

}  // namespace

std::vector<std::string> split_command_line(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false, quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      // An opening quote already starts a word, so "" yields an empty argument. An unclosed quote
      // runs to the end of the line.
      in_word = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

std::string find_program(const std::string& name) {
  if (name.empty()) return "";
  size_t sep = name.find_last_of("\\/");
  // "C:EDIT" has no slash, so the colon at index 1 ends the folder part: "C:" and "EDIT".
  if (sep == std::string::npos && name.size() >= 2 && name[1] == ':') sep = 1;
  if (sep != std::string::npos) {
    // A folder given: only there.
    std::string folder = to_host(name.substr(0, sep + 1));
    if (!host::is_directory(folder)) return "";
    return find_in_folder(folder, name.substr(sep + 1));
  }
  std::string found = find_in_folder(host::working_directory(), name);
  if (!found.empty()) return found;
  const char* path = getenv("PATH");
  std::string list = path ? path : "";
  size_t i = 0;
  while (i < list.size()) {
    size_t j = list.find(':', i);
    if (j == std::string::npos) j = list.size();
    std::string folder = list.substr(i, j - i);
    i = j + 1;
    if (folder.empty()) continue;
    found = find_in_folder(folder, name);
    if (!found.empty()) return found;
  }
  return "";
}

int run_command(const std::string& line) {
  std::vector<std::string> words = split_command_line(line);
  if (words.empty()) return -1;
  std::string program = find_program(words[0]);
  if (program.empty()) return -1;
  con_flush();
  fflush(stdout);
  fflush(stderr);
  // The program may use the same disk images: they are written out and let go of, and
  // mounted anew (FAT and folders reread) at their next use here.
  image::release_all();
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);
  const pid_t pid = start_program(program, argv.data());
  if (pid < 0) return -1;
  int status;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // What the program made or removed is seen at the next lookups.
  host::renew_lookup_batch();
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace dos
