#include "dos/environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <vector>

#include "dos/drives.h"
#include "dos/folder_index.h"
#include "dos/host.h"

namespace dos {

namespace {

// What the DOS form of PATH depends on: PATH itself, the drive map and, for relative
// folders, the working directory.
std::string path_inputs(const std::string& host) {
  std::string inputs = host;
  for (char l = 'A'; l <= 'Z'; ++l) inputs += '\n' + drive_root(l);
  bool relative = false;
  size_t i = 0;
  while (i <= host.size()) {
    size_t j = host.find(':', i);
    if (j == std::string::npos) j = host.size();
    if (j > i && host[i] != '/') relative = true;
    i = j + 1;
  }
  if (relative) inputs += '\n' + current_directory();
  return inputs;
}

}  // namespace

bool path_variable(std::string& value) {
  value.clear();
  const char* path = getenv("PATH");
  if (!path) return false;
  std::string host = path;
  // Worked out once for each set of inputs (each folder's real path is looked up).
  static std::string known_inputs, known_value;
  std::string inputs = path_inputs(host);
  if (inputs == known_inputs) {
    value = known_value;
    return true;
  }
  std::vector<std::string> folders;
  size_t i = 0;
  while (i <= host.size()) {
    size_t j = host.find(':', i);
    if (j == std::string::npos) j = host.size();
    std::string folder = host.substr(i, j - i);
    i = j + 1;
    if (!folder.empty()) folders.push_back(folder);  // an empty entry adds nothing on DOS
  }
  for (const std::string& dos : to_dos_each(folders)) {
    if (dos.empty()) continue;  // a folder no drive shows
    if (!value.empty()) value += ';';
    value += dos;
  }
  known_inputs = std::move(inputs);
  known_value = value;
  return true;
}

namespace {

// The host path of the running program; "" where the host does not tell it.
std::string program_file() {
  std::vector<char> buf(256);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return "";
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    if (buf.size() > (1u << 16)) return "";
    buf.resize(buf.size() * 2);
  }
}

// Makes a host folder and the folders above it that are missing. False when it fails.
bool make_host_folders(const std::string& folder) {
  if (host::is_directory(folder)) return true;
  const size_t slash = folder.rfind('/');
  if (slash != std::string::npos && slash > 0 && !make_host_folders(folder.substr(0, slash)))
    return false;
  if (mkdir(folder.c_str(), 0777) == 0) {
    host::note_folder_entry(folder, true);
    return true;
  }
  return errno == EEXIST && host::is_directory(folder);
}

}  // namespace

namespace {

// The folders of PATH and their DOS paths, each worked out when first asked for.
struct PathFolders {
  std::string inputs;
  std::vector<std::string> host;
  std::vector<std::string> dos;
  std::vector<bool> done;
  std::map<std::string, std::string> known;  // real paths of folders met on the way
};

}  // namespace

bool next_path_folder(size_t& next, std::string& folder) {
  const char* path = getenv("PATH");
  if (!path) return false;
  static PathFolders p;
  const std::string host = path;
  const std::string inputs = path_inputs(host);
  if (inputs != p.inputs) {
    p = PathFolders();
    p.inputs = inputs;
    size_t i = 0;
    while (i <= host.size()) {
      size_t j = host.find(':', i);
      if (j == std::string::npos) j = host.size();
      if (j > i) p.host.push_back(host.substr(i, j - i));  // an empty entry adds nothing on DOS
      i = j + 1;
    }
    p.dos.resize(p.host.size());
    p.done.resize(p.host.size());
  }
  for (; next < p.host.size(); ++next) {
    if (!p.done[next]) {
      p.dos[next] = host::to_dos_sharing(p.host[next], p.known);
      p.done[next] = true;
    }
    if (p.dos[next].empty()) continue;  // a folder no drive shows
    folder = p.dos[next++];
    return true;
  }
  return false;
}

std::string program_folder() {
  const std::string file = program_file();
  const size_t slash = file.rfind('/');
  if (file.empty() || file[0] != '/' || slash == std::string::npos) return "";
  return to_dos(slash == 0 ? "/" : file.substr(0, slash));
}

std::string user_data_folder(bool create) {
  const char* xdg = getenv("XDG_DATA_HOME");
  const char* home = getenv("HOME");
  std::string folder;
  if (xdg && xdg[0] == '/') {
    folder = host::normalize(xdg);
  } else if (home && home[0] == '/') {
    folder = host::join(host::normalize(home), ".local/share");
  } else {
    return "";
  }
  folder = host::join(folder, "zul");
  if (create ? !make_host_folders(folder) : !host::is_directory(folder)) return "";
  return to_dos(folder);
}

}  // namespace dos
