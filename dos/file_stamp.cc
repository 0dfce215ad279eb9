/*
 * Stamps come from the image code when the path lies on a disk image, otherwise from a host stat;
 * made_since takes a fresh one and compares it with the caller's.
 */
#include "dos/file_stamp.h"

#include <sys/stat.h>

#include "dos/drives.h"
#include "dos/host.h"
#include "dos/image_drive.h"

namespace dos {

FileStamp file_stamp(const std::string& path) {
  FileStamp stamp;
  image::Place ip;
  if (image::locate(path, ip)) return image::file_stamp(ip);
  std::string host;
  struct stat st;
  if (!host::stat_dos_path(path, host, st) || !S_ISREG(st.st_mode)) return stamp;
  stamp.present = true;
  stamp.device = static_cast<uint64_t>(st.st_dev);
  stamp.inode = static_cast<uint64_t>(st.st_ino);
  stamp.size = static_cast<int64_t>(st.st_size);
  // Widened before multiplying, so the product is 64-bit: 2 s and 5 ns give 2000000005.
  stamp.mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

bool same_stamp(const FileStamp& a, const FileStamp& b) {
  if (a.present != b.present) return false;
  if (!a.present) return true;
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.mtime_ns == b.mtime_ns;
}

bool made_since(const std::string& path, const FileStamp& before) {
  const FileStamp now = file_stamp(path);
  // A file deleted since `before` gives false, although the stamps differ.
  return now.present && !same_stamp(now, before);
}

}  // namespace dos
