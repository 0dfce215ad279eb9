// File stamps: what a file was at one moment (absent, or its device, inode, size and
// modification time in nanoseconds), so that a caller can tell whether a program it
// started made or changed the file, and not just whether the name exists.
#pragma once

#include <cstdint>
#include <string>

namespace dos {

// What a DOS path named when the stamp was taken.
struct FileStamp {
  bool present = false;  // a plain file had the name; the fields below hold only then
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t mtime_ns = 0;  // modification time, nanoseconds since the epoch
};

// The stamp of the plain file at a DOS path; not present when there is none.
FileStamp file_stamp(const std::string& path);

// True when both stamps describe the same state: both absent, or the same file with
// the same size and modification time.
bool same_stamp(const FileStamp& a, const FileStamp& b);

// True when the path now names a plain file that is new or changed since `before`.
bool made_since(const std::string& path, const FileStamp& before);

}  // namespace dos
