#include "dos/environment.h"

#include <cstdlib>

#include "dos/drives.h"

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
  size_t i = 0;
  while (i <= host.size()) {
    size_t j = host.find(':', i);
    if (j == std::string::npos) j = host.size();
    std::string folder = host.substr(i, j - i);
    i = j + 1;
    if (folder.empty()) continue;  // an empty entry adds nothing on DOS
    std::string dos = to_dos(folder);
    if (dos.empty()) continue;     // a folder no drive shows
    if (!value.empty()) value += ';';
    value += dos;
  }
  known_inputs = std::move(inputs);
  known_value = value;
  return true;
}

}  // namespace dos
