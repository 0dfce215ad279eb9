#include "dos/environment.h"

#include <cstdlib>

#include "dos/drives.h"

namespace dos {

bool path_variable(std::string& value) {
  value.clear();
  const char* path = getenv("PATH");
  if (!path) return false;
  std::string host = path;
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
  return true;
}

}  // namespace dos
