#include "dos/drives.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <map>

#include "dos/fat/disk_image.h"
#include "dos/folder_index.h"
#include "dos/host.h"
#include "dos/image_drive.h"

namespace dos {
namespace host {

// Folds ASCII letters only, whatever the locale, so bytes of UTF-8 names are compared unchanged.
static char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Compares folded bytes as unsigned, so bytes beyond ASCII sort after the letters, and a prefix
// sorts before the longer name. Names that differ only in case fall back to their raw bytes
// ("README" before "readme"), which keeps the order the same on every run.
bool name_less(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(lower(a[i]));
    unsigned char y = static_cast<unsigned char>(lower(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::vector<std::string> folder_names(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = opendir(folder.c_str());
  if (!d) return names;
  while (struct dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    names.push_back(n);
  }
  closedir(d);
  // readdir gives no useful order; sorting here decides which of several case variants find_entry
  // returns.
  std::sort(names.begin(), names.end(), name_less);
  return names;
}

std::string find_entry(const std::string& folder, const std::string& name) {
  if (name.empty()) return "";
  struct stat st;
  if (lstat(join(folder, name).c_str(), &st) == 0) return name;
  std::string found;
  find_without_case(folder, name, found);
  return found;
}

std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

namespace {

bool working_directory_held = false;
std::string held_working_directory;  // once learned while held; "" before

std::string host_working_directory() {
  std::vector<char> buf(PATH_MAX + 1);
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE || buf.size() > (1u << 20)) return "";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

}  // namespace

std::string working_directory() {
  if (!working_directory_held) return host_working_directory();
  if (held_working_directory.empty()) held_working_directory = host_working_directory();
  return held_working_directory;
}

void forget_working_directory() { held_working_directory.clear(); }

// Works on the text alone, so ".." drops the component before it even where that is a symbolic
// link: "/a/./b//../c" becomes "/a/c".
std::string normalize(const std::string& path) {
  std::string full = path;
  if (full.empty() || full[0] != '/') full = join(working_directory(), full);
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= full.size()) {
    size_t j = full.find('/', i);
    if (j == std::string::npos) j = full.size();
    std::string part = full.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

bool is_directory(const std::string& host_path) {
  struct stat st;
  return !host_path.empty() && stat(host_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_plain_file(const std::string& host_path) {
  struct stat st;
  return !host_path.empty() && stat(host_path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_executable_file(const std::string& host_path) {
  return is_plain_file(host_path) && access(host_path.c_str(), X_OK) == 0;
}

}  // namespace host

namespace {

struct DriveMap {
  bool loaded = false;
  bool given = false;                // DOSDRIVES maps at least one drive
  std::array<std::string, 26> root;  // host folder per letter, "" when unmapped
};

// A host folder as a drive root: absolute, normal, and through its real path when it
// exists, so that the working directory (always a real path) is found on it.
std::string drive_folder(const std::string& path) {
  std::string folder = host::normalize(path);
  // realpath allocates its result, hence the free. When the folder does not exist the normalized
  // text stays, so the letter is mapped although drive_exists says false.
  if (char* real = realpath(folder.c_str(), nullptr)) {
    folder = real;
    free(real);
  }
  return folder;
}

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// True when a DOSDRIVES entry names a disk image: a plain file, or one with a
// partition suffix ("disk.img@2"; a number out of range is refused when it is mounted).
bool names_image(const std::string& path) {
  std::string file;
  return host::is_plain_file(path) || (fat::partition_suffix(path, file) >= 0 && host::is_plain_file(file));
}

void load(DriveMap& m) {
  m.root.fill("");
  for (int l = 0; l < 26; ++l) image::set_drive(l, "");
  const char* value = getenv("DOSDRIVES");
  const std::string mapping = value ? trim(value) : "";
  bool any = false;
  size_t i = 0;
  while (i < mapping.size()) {
    size_t j = mapping.find(';', i);
    if (j == std::string::npos) j = mapping.size();
    std::string entry = trim(mapping.substr(i, j - i));
    i = j + 1;
    // "L=/folder"; entries of any other shape are ignored.
    if (entry.size() < 3 || entry[1] != '=' || !std::isalpha(static_cast<unsigned char>(entry[0])))
      continue;
    std::string folder = trim(entry.substr(2));
    if (folder.empty()) continue;
    const int letter = std::toupper(static_cast<unsigned char>(entry[0])) - 'A';
    if (names_image(host::normalize(folder))) image::set_drive(letter, host::normalize(folder));
    else m.root[letter] = drive_folder(folder);
    any = true;
  }
  m.given = any;
  if (!any) m.root['C' - 'A'] = "/";
  if (m.root['Z' - 'A'].empty()) m.root['Z' - 'A'] = "/";
  m.loaded = true;
}

DriveMap& drives() {
  static DriveMap m;
  if (!m.loaded) load(m);
  return m;
}

// The character after the root must be a separator or the end: "/mnt/c" holds "/mnt/c/x" but not
// "/mnt/cd". The root "/" ends in its own separator and needs the separate case.
bool within(const std::string& root, const std::string& path) {
  if (root == "/") return true;
  return path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

// The drive that shows an absolute normal host path (deepest mapping; the lowest letter
// among equal ones) and the rest of the path below its root. False when none holds it.
bool locate(const std::string& path, int& letter, std::string& rest) {
  const DriveMap& m = drives();
  int best = -1;
  for (int l = 0; l < 26; ++l) {
    const std::string& r = m.root[l];
    if (r.empty() || !within(r, path)) continue;
    // Strictly longer wins, so on equal roots the earlier letter stays: with C: and Z: both at
    // "/", paths show on C:.
    if (best < 0 || r.size() > m.root[best].size()) best = l;
  }
  if (best < 0) return false;
  letter = best;
  const std::string& r = m.root[best];
  // For root "/mnt/c" and path "/mnt/c/GAMES/A" this skips 7 characters, leaving "GAMES/A". The
  // min covers a path equal to the root, where substr would otherwise start past the end and
  // throw.
  rest = (r == "/") ? path.substr(1) : path.substr(std::min(path.size(), r.size() + 1));
  return true;
}

// Leading, doubled or final separators yield empty parts, and an empty path yields one; to_host
// skips them when it reads the caller's path.
std::vector<std::string> split_dos(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

// Host path of an absolute normal host path that exists in part: the real path of its
// folder, so that symbolic links on the way do not hide the drive holding it.
std::string real_folder_path(const std::string& path) {
  if (path == "/") return path;
  size_t slash = path.rfind('/');
  std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  std::string name = path.substr(slash + 1);
  // Resolves only the parent, so a last component that is missing or is itself a link keeps its
  // own name.
  if (char* real = realpath(folder.c_str(), nullptr)) {
    folder = real;
    free(real);
  }
  return host::join(folder, name);
}

// The real path of an absolute normal host path, "" when it has none (realpath's answer),
// the real paths of the folders above it taken from and added to `known`: a component
// that is no symbolic link adds only a readlink, a link is resolved by realpath.
std::string real_path(const std::string& path, std::map<std::string, std::string>& known) {
  if (path == "/") return path;
  auto it = known.find(path);
  if (it != known.end()) return it->second;
  const size_t slash = path.rfind('/');
  const std::string above = real_path(slash == 0 ? "/" : path.substr(0, slash), known);
  std::string real;
  char target;
  if (!above.empty()) {
    if (readlink(path.c_str(), &target, 1) < 0 && errno == EINVAL) {
      real = host::join(above, path.substr(slash + 1));
    } else if (char* r = realpath(path.c_str(), nullptr)) {
      real = r;
      free(r);
    }
  }
  known[path] = real;
  return real;
}

}  // namespace

void reload_drives() { load(drives()); }

bool drive_map_given() { return drives().given; }

std::string drive_root(char letter) {
  if (!std::isalpha(static_cast<unsigned char>(letter))) return "";
  return drives().root[std::toupper(static_cast<unsigned char>(letter)) - 'A'];
}

bool drive_exists(char letter) {
  if (std::isalpha(static_cast<unsigned char>(letter)) &&
      image::is_image_drive(std::toupper(static_cast<unsigned char>(letter)) - 'A'))
    return true;
  return host::is_directory(drive_root(letter));
}

bool drive_refused(const std::string& dos_path) {
  if (dos_path.size() < 2 || dos_path[1] != ':' || !std::isalpha(static_cast<unsigned char>(dos_path[0])))
    return false;
  return image::is_refused(std::toupper(static_cast<unsigned char>(dos_path[0])) - 'A');
}

// The DOS path of an absolute host path that is normal and real.
static std::string real_to_dos(const std::string& path) {
  int letter;
  std::string rest;
  if (!locate(path, letter, rest)) return "";
  std::string out = std::string(1, static_cast<char>('A' + letter)) + ":\\";
  for (char c : rest) out += (c == '/') ? '\\' : c;
  return out;
}

std::string to_dos(const std::string& host_path) {
  return real_to_dos(real_folder_path(host::normalize(host_path)));
}

std::string host::to_dos_sharing(const std::string& host_path, std::map<std::string, std::string>& known) {
  const std::string path = host::normalize(host_path);
  if (path == "/") return real_to_dos(path);
  // As real_folder_path: the folder through its real path, the name as it is.
  const size_t slash = path.rfind('/');
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  const std::string real = real_path(folder, known);
  return real_to_dos(host::join(real.empty() ? folder : real, path.substr(slash + 1)));
}

std::vector<std::string> to_dos_each(const std::vector<std::string>& host_paths) {
  std::map<std::string, std::string> known;
  std::vector<std::string> dos;
  for (const std::string& p : host_paths) dos.push_back(host::to_dos_sharing(p, known));
  return dos;
}

bool is_host_path(const std::string& arg) {
  return arg.size() > 1 && arg[0] == '/' && arg.find('/', 1) != std::string::npos;
}

std::string argument_path(const std::string& arg) {
  if (!is_host_path(arg)) return arg;
  const std::string dos = to_dos(arg);
  return dos.empty() ? arg : dos;
}

std::string current_directory() {
  std::string cwd = host::working_directory();
  // The working directory is a real path already.
  std::string dos = cwd.empty() ? "" : real_to_dos(cwd);
  return dos.empty() ? "Z:\\" : dos;
}

char current_drive() { return current_directory()[0]; }

int change_directory(const std::string& dos_path) {
  std::string host = to_host(dos_path);
  if (!host::is_directory(host)) return -1;
  const int done = chdir(host.c_str()) == 0 ? 0 : -1;
  host::forget_working_directory();
  return done;
}

void hold_working_directory() { host::working_directory_held = true; }

std::string to_host(const std::string& dos_path) {
  host::Known known;
  return host::to_host_known(dos_path, known);
}

bool host::stat_known(const std::string& host_path, const Known& known, struct stat& st) {
  if (known.what == Known::What::kMissing) return false;
  if (known.what == Known::What::kStatus) {
    st = known.status;
    return true;
  }
  return !host_path.empty() && stat(host_path.c_str(), &st) == 0;
}

bool host::stat_dos_path(const std::string& dos_path, std::string& host_path, struct stat& st) {
  Known known;
  host_path = to_host_known(dos_path, known);
  return stat_known(host_path, known, st);
}

std::string host::to_host_known(const std::string& dos_path, Known& known) {
  known = Known();
  std::string rest = dos_path;
  char letter = 0;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
    rest = rest.substr(2);
  }
  bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');

  std::string base;                 // host folder the components start from
  std::vector<std::string> parts;   // components below it
  if (!absolute && (letter == 0 || letter == current_drive())) {
    // Relative to the working directory, which lies on the current drive.
    std::string cwd = host::working_directory();
    int l;
    std::string below;
    if (!cwd.empty() && locate(cwd, l, below)) {
      base = drives().root[l];
      if (!below.empty())
        for (const std::string& p : split_dos(below)) parts.push_back(p);
    } else {
      base = cwd;
    }
  } else {
    if (letter == 0) letter = current_drive();
    base = drive_root(letter);
  }
  if (base.empty()) return "";

  for (std::string p : split_dos(rest)) {
    if (p.empty() || p == ".") continue;
    if (p == "..") {
      if (!parts.empty()) parts.pop_back();  // never above the drive's root
      continue;
    }
    // "NAME." is NAME without an extension, as in DOS.
    if (p.back() == '.' && p.find_first_not_of('.') != std::string::npos)
      p.erase(p.find_last_not_of('.') + 1);
    parts.push_back(p);
  }

  if (parts.empty()) return base;
  // Most paths are spelled as the host spells them: the whole path, or its folder, found
  // as given needs no walk component by component.
  std::string folder = base;
  for (size_t i = 0; i + 1 < parts.size(); ++i) folder = host::join(folder, parts[i]);
  const std::string exact = host::join(folder, parts.back());
  struct stat st;
  // A name that the folder's watched index does not hold needs no try as it is spelt.
  if (!host::index_lacks(folder, parts.back()) && lstat(exact.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      known.what = host::Known::What::kStatus;
      known.status = st;
    }
    return exact;
  }
  std::string spelled;
  if (host::find_without_case(folder, parts.back(), spelled)) {
    if (spelled.empty()) known.what = host::Known::What::kMissing;
    return host::join(folder, spelled.empty() ? parts.back() : spelled);
  }

  std::string host = base;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string found = host::find_entry(host, parts[i]);
    bool last = i + 1 == parts.size();
    if (!last) {
      if (found.empty() || !host::is_directory(host::join(host, found))) return "";
      host = host::join(host, found);
    } else {
      host = host::join(host, found.empty() ? parts[i] : found);
    }
  }
  return host;
}

}  // namespace dos
