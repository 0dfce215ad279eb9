// Helpers shared inside the DOS layer (not for other modules): host path handling and
// case-insensitive name lookup in host folders.
#pragma once

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

namespace dos {
namespace host {

// ASCII-only case-insensitive comparison, as DOS compares names.
bool same_name(const std::string& a, const std::string& b);
// Name order without case; names equal without case are ordered by their bytes.
bool name_less(const std::string& a, const std::string& b);

// The names in a host folder (without "." and ".."), in name order without case.
// Empty when the folder cannot be read.
std::vector<std::string> folder_names(const std::string& folder);

// The entry of `folder` called `name`: the exact spelling when it exists, else the first
// entry equal without case in name order; "" when there is none.
std::string find_entry(const std::string& folder, const std::string& name);

// folder + "/" + name, without doubling the slash of the root.
std::string join(const std::string& folder, const std::string& name);

// Absolute, lexically normal host path: relative paths are taken from the working
// directory, "." and ".." and repeated slashes removed. Never ends in "/" except "/".
std::string normalize(const std::string& path);

// to_dos of a host path, the real paths of the folders above it taken from and added to
// `known` (the real path of a folder several paths share is looked up once).
std::string to_dos_sharing(const std::string& host_path, std::map<std::string, std::string>& known);

// The host working directory, "" when it cannot be determined (remembered while the
// program holds it, see hold_working_directory).
std::string working_directory();
// The remembered working directory is learned anew at its next use.
void forget_working_directory();

// What the lookup of a host path learned of its entry on the way: nothing, that there
// is none, or its status (lstat of an entry that is no symbolic link).
struct Known {
  enum class What { kNothing, kMissing, kStatus } what = What::kNothing;
  struct stat status {};
};
// to_host, telling what it learned of the entry it names.
std::string to_host_known(const std::string& dos_path, Known& known);
// stat of a host path, answered from `known` when that holds it. False when it is missing.
bool stat_known(const std::string& host_path, const Known& known, struct stat& st);
// to_host of a DOS path into `host_path` and the stat of what it names, learned as cheaply
// as the lookup allows. False when nothing is there.
bool stat_dos_path(const std::string& dos_path, std::string& host_path, struct stat& st);

bool is_directory(const std::string& host_path);
bool is_plain_file(const std::string& host_path);
bool is_executable_file(const std::string& host_path);

}  // namespace host
}  // namespace dos

#include <cstdio>

namespace dos {
namespace host {

// How a stream is opened: 'r', 'w' or 'a', with "+" and text or binary.
struct OpenMode {
  char kind = 'r';
  bool update = false;
  bool text = true;
  bool exclusive = false;  // 'w' only: create the file, failing (EEXIST) when the name exists
};
// Parses a DOS C run-time mode string; false when it is not one.
bool parse_mode(const char* mode, OpenMode& m);

// Opens a host file as a stream of the given mode. Text streams translate line ends;
// write_limit >= 0 makes writes fail once that many bytes reached the file; `known` is
// what the path's lookup learned of the entry, spared a second stat.
FILE* open_stream(const std::string& host_path, const OpenMode& m, long write_limit, const Known& known = Known());

// A stream of the given mode over a binary stream `raw` that can read, write and seek
// (a host file, or a file of a disk image): the text stream over it, or `raw` itself when
// nothing needs translating. nullptr when it cannot be made (`raw` is then the caller's).
FILE* wrap_stream(FILE* raw, const OpenMode& m, long write_limit);

// The host stream under a stream made by open_stream (the stream itself when it is a
// plain host stream).
FILE* underlying_stream(FILE* stream);

}  // namespace host
}  // namespace dos
