#include "dos/image_drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <functional>
#include <map>

#include "dos/console.h"
#include "dos/drives.h"
#include "dos/fat/disk_image.h"

namespace dos {
namespace image {

namespace {

// A file being made on an image drive: open, or closed and kept from the image while it
// is marked for deletion on a signal (a working file reaches the image only when it is
// put in place, or once it is unmarked: a signal never leaves one behind).
struct Held {
  std::vector<uint8_t> data;  // its content once closed
  bool open = true;
  int mark = -1;              // its mark of delete_on_signal, -1 when unmarked
};

struct Drive {
  int letter = 0;    // 0 = A
  std::string spec;  // as DOSDRIVES gives it (absolute)
  enum class State { kUnused, kMounted, kRefused } state = State::kUnused;
  std::string file;  // the image file
  std::unique_ptr<fat::HostFileDevice> device;
  std::unique_ptr<fat::WindowDevice> window;
  fat::Volume volume;
  bool read_only = false;
  bool told_read_only = false;
  std::map<std::string, Held> pending;  // files being made, by path ("\DIR\NAME.EXT")
};

std::array<std::unique_ptr<Drive>, 26> drives;

void refuse(Drive& d, const std::string& why) {
  con_printf("Can't use disk image %s: %s.\n", d.file.c_str(), why.c_str());
  d.state = Drive::State::kRefused;
  d.window.reset();
  d.device.reset();
}

// A whole-file lock, taken at once or not at all (never waited for).
bool lock(fat::HostFileDevice& device, bool write) {
  struct flock fl {};
  fl.l_type = write ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  return fcntl(device.fd, F_SETLK, &fl) == 0;
}

void write_out_all_held(Drive& d);
void write_out_open_streams();

// At the end of the run: streams left open are written out as closing them would (an
// unfinished marked working file excepted), then every closed file being made.
void sync_at_exit() {
  write_out_open_streams();
  for (auto& d : drives) {
    if (!d || d->state != Drive::State::kMounted) continue;
    write_out_all_held(*d);
    fat::sync_volume(d->volume);
  }
}

// Test seams of the crash tests, for this process only (taken out of the environment
// that programs started later inherit): the nth write to images and every later one
// fail, or the process is killed just before its nth write. Writes are counted over
// every mount of the run.
struct WriteSeams {
  bool read = false;
  int fail = 0;
  int kill = 0;
  int writes = 0;  // writes of the mounts let go of
} seams;

void use_write_seams(fat::HostFileDevice& device) {
  if (!seams.read) {
    seams.read = true;
    if (const char* nth = getenv("DOSIMAGE_FAIL_WRITE")) seams.fail = std::atoi(nth);
    if (const char* nth = getenv("DOSIMAGE_KILL_WRITE")) seams.kill = std::atoi(nth);
    unsetenv("DOSIMAGE_FAIL_WRITE");
    unsetenv("DOSIMAGE_KILL_WRITE");
  }
  device.fail_write = seams.fail;
  device.kill_write = seams.kill;
  device.writes = seams.writes;
}

bool mount(Drive& d) {
  if (d.state != Drive::State::kUnused) return d.state == Drive::State::kMounted;
  int partition = 0;
  d.file = d.spec;
  if (!host::is_plain_file(d.spec)) {
    partition = fat::partition_suffix(d.spec, d.file);
    if (partition == 0 || partition > 4) {
      refuse(d, "it has no partition " + std::to_string(partition) + " (partitions are numbered 1 to 4)");
      return false;
    }
    partition = std::max(partition, 0);  // no suffix: the image is gone, as opening it will say
  }
  // An image without any write permission bit is read-only (for root too, as a
  // read-only file is on a folder drive).
  struct stat st;
  d.read_only = stat(d.file.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  if (!d.read_only) d.device = fat::open_host_device(d.file, true);
  if (d.read_only || (!d.device && (errno == EACCES || errno == EROFS || errno == EPERM))) {
    d.device = fat::open_host_device(d.file, false);
    d.read_only = true;
  }
  if (!d.device) {
    refuse(d, std::strerror(errno));
    return false;
  }
  if (!lock(*d.device, !d.read_only)) {
    refuse(d, "another program is using it (stop the emulator before using its disk)");
    return false;
  }
  use_write_seams(*d.device);
  fat::VolumePlace place;
  std::string error;
  if (!fat::find_volume(*d.device, partition, place, error)) {
    refuse(d, error);
    return false;
  }
  d.window = std::make_unique<fat::WindowDevice>(*d.device, place.offset, place.length);
  if (!fat::mount(*d.window, d.volume, error)) {
    refuse(d, error);
    return false;
  }
  d.volume.read_only = d.read_only;
  // New files reach the image together at the next other change, before a child program
  // starts and at the end of the run (sync_volume): one sync for a run of them.
  d.volume.hold_new_entries = true;
  static bool sync_registered = false;
  if (!sync_registered) sync_registered = std::atexit(sync_at_exit) == 0;
  d.state = Drive::State::kMounted;
  return true;
}

// True (with the user told once) when the drive takes no writes.
bool refuses_writes(Drive& d) {
  if (!d.read_only) return false;
  if (!d.told_read_only)
    con_printf("Can't write to drive %c: the disk image %s is read-only.\n", static_cast<char>('A' + d.letter),
               d.file.c_str());
  d.told_read_only = true;
  errno = EROFS;
  return true;
}

std::vector<std::string> components(const std::string& rest) {
  std::vector<std::string> parts;
  std::string cur;
  auto push = [&] {
    if (cur == "..") {
      if (!parts.empty()) parts.pop_back();  // never above the drive's root
    } else if (!cur.empty() && cur != ".") {
      // "NAME." is NAME without an extension, as in DOS.
      if (cur.back() == '.') cur.erase(cur.find_last_not_of('.') + 1);
      if (!cur.empty()) parts.push_back(cur);
    }
    cur.clear();
  };
  for (char c : rest) {
    if (c == '\\' || c == '/') push();
    else cur += c;
  }
  push();
  return parts;
}

// The key of a file being made: its folder's path and its short name.
std::string pending_key(const fat::Volume& v, size_t dir, const std::string& name) {
  fat::RawName raw;
  std::string why;
  if (!fat::make_short_name(name, raw, why)) return "";
  const std::string& folder = v.dirs[dir].path;
  return (folder == "\\" ? "\\" : folder + "\\") + fat::shown_name(raw);
}

fat::Stamp now() {
  std::time_t t = std::time(nullptr);
  std::tm tm {};
  localtime_r(&t, &tm);
  fat::Stamp s;
  if (tm.tm_year < 80) return s;
  s.date = static_cast<uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  s.time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  return s;
}

Drive* drive_of(const Place& p) { return p.letter >= 0 ? drives[p.letter].get() : nullptr; }

// The engine's answer as the C library's: 0, or -1 with errno.
int status(int engine) {
  if (engine == 0) return 0;
  errno = engine;
  return -1;
}

bool is_file(const Place& p) { return p.ok && p.found && !(p.entry.attrib & fat::kAttrDirectory); }

std::string key_of(const Place& p) { return pending_key(drives[p.letter]->volume, p.dir, p.name); }

// The file being made at a place, nullptr when there is none.
Held* held_at(const Place& p) {
  if (!p.ok || !p.pending) return nullptr;
  auto it = drives[p.letter]->pending.find(key_of(p));
  return it == drives[p.letter]->pending.end() ? nullptr : &it->second;
}

// Writes a closed file being made to the image under its own name. 0, or -1.
int write_out_held(Drive& d, const std::string& key) {
  auto it = d.pending.find(key);
  if (it == d.pending.end() || it->second.open) return 0;
  Place p;
  if (!locate(std::string(1, static_cast<char>('A' + d.letter)) + ":" + key, p) || !p.ok || p.found) {
    errno = EIO;
    return -1;
  }
  std::vector<uint8_t> data = std::move(it->second.data);
  d.pending.erase(it);
  return status(fat::create_file(d.volume, p.dir, p.name, data, now()));
}

// Every closed file being made written to the image (before another program runs, at
// the end of the run).
void write_out_all_held(Drive& d) {
  std::vector<std::string> keys;
  for (const auto& [key, held] : d.pending)
    if (!held.open) keys.push_back(key);
  for (const std::string& key : keys) write_out_held(d, key);
}

// True when `name` can be a new DOS name; else the user is told why (EINVAL).
bool new_dos_name(const Place& p, const std::string& name) {
  fat::RawName raw;
  std::string why;
  if (fat::make_short_name(name, raw, why)) return true;
  con_printf("Can't make %s on drive %c: %s.\n", name.c_str(), static_cast<char>('A' + p.letter), why.c_str());
  errno = EINVAL;
  return false;
}

}  // namespace

void set_drive(int letter, const std::string& spec) {
  if (letter < 0 || letter >= 26) return;
  if (spec.empty()) {
    drives[letter].reset();
    return;
  }
  drives[letter] = std::make_unique<Drive>();
  drives[letter]->spec = spec;
  drives[letter]->letter = letter;
}

bool is_image_drive(int letter) {
  drive_root('A');  // the drive map is read on its first use, which may be this one
  return letter >= 0 && letter < 26 && drives[letter] != nullptr;
}

bool is_refused(int letter) { return is_image_drive(letter) && !mount(*drives[letter]); }

bool locate(const std::string& dos_path, Place& p) {
  p = Place();
  // The current directory is always a host folder, so only a path with the letter of
  // an image drive lies on one.
  if (dos_path.size() < 2 || dos_path[1] != ':' || !std::isalpha(static_cast<unsigned char>(dos_path[0])))
    return false;
  const int letter = std::toupper(static_cast<unsigned char>(dos_path[0])) - 'A';
  if (!is_image_drive(letter)) return false;
  const std::string rest = dos_path.substr(2);
  p.letter = letter;
  Drive& d = *drives[letter];
  if (!mount(d)) return true;
  const fat::Volume& v = d.volume;
  std::vector<std::string> parts = components(rest);
  if (parts.empty()) {
    p.ok = p.root = true;
    return true;
  }
  size_t dir = 0;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    fat::Entry e;
    if (!fat::find_entry(v, dir, parts[i], e) || !(e.attrib & fat::kAttrDirectory)) return true;
    dir = fat::directory_of(v, e);
  }
  p.dir = dir;
  p.name = parts.back();
  p.found = fat::find_entry(v, dir, p.name, p.entry);
  p.pending = !p.found && d.pending.count(pending_key(v, dir, p.name)) > 0;
  p.ok = true;
  return true;
}

bool file_exists(const Place& p) { return is_file(p) || (p.ok && p.pending); }

bool directory_exists(const Place& p) {
  return p.ok && (p.root || (p.found && (p.entry.attrib & fat::kAttrDirectory)));
}

long file_length(const Place& p) {
  if (is_file(p)) return static_cast<long>(p.entry.size);
  const Held* h = held_at(p);
  return h ? static_cast<long>(h->data.size()) : -1;
}

bool same_file(const Place& a, const Place& b) {
  if (!a.ok || !b.ok || a.letter != b.letter) return false;
  if (a.root || b.root) return a.root && b.root;
  if (a.pending || b.pending) return a.pending && b.pending && key_of(a) == key_of(b);
  return a.found && b.found && a.dir == b.dir && a.entry.slot == b.entry.slot;
}

bool same_path(const Place& a, const Place& b) {
  if (!a.ok || !b.ok || a.letter != b.letter || a.root != b.root) return false;
  if (a.root) return true;
  if (a.dir != b.dir) return false;
  const std::string key = key_of(a);
  return !key.empty() && key == key_of(b);
}

int remove_file(Place& p) {
  if (Held* h = held_at(p)) {
    if (h->open) {
      errno = EBUSY;
      return -1;
    }
    drives[p.letter]->pending.erase(key_of(p));  // it never reached the image
    return 0;
  }
  if (!is_file(p)) {
    errno = ENOENT;
    return -1;
  }
  Drive& d = *drive_of(p);
  if (refuses_writes(d)) return -1;
  return status(fat::remove_file(d.volume, p.entry));
}

int rename_file(Place& from, Place& to) {
  if (Held* h = held_at(from)) {
    if (h->open || !to.ok || to.root || from.letter != to.letter || to.found || to.pending) {
      errno = EEXIST;
      return -1;
    }
    if (!new_dos_name(to, to.name)) return -1;
    Drive& d = *drive_of(from);
    Held moved = std::move(*h);
    d.pending.erase(key_of(from));
    d.pending[key_of(to)] = std::move(moved);
    return 0;
  }
  if (!from.ok || !from.found || !to.ok || to.root || from.letter != to.letter) {
    errno = ENOENT;
    return -1;
  }
  if (to.found && !same_file(from, to)) {
    errno = EEXIST;
    return -1;
  }
  if (from.dir != to.dir) {
    errno = EXDEV;
    return -1;
  }
  Drive& d = *drive_of(from);
  if (refuses_writes(d) || !new_dos_name(to, to.name)) return -1;
  return status(fat::rename_entry(d.volume, from.entry, to.name));
}

int replace_file(Place& from, Place& to) {
  if (Held* h = held_at(from)) {
    // The put-in-place of a working file: its data and chain, then the one entry write
    // that switches the target to them (or makes it), then the old chain freed.
    if (h->open || !to.ok || to.root || from.letter != to.letter || to.pending) {
      errno = EBUSY;
      return -1;
    }
    Drive& d = *drive_of(from);
    if (refuses_writes(d) || (!to.found && !new_dos_name(to, to.name))) return -1;
    const std::vector<uint8_t>& data = h->data;
    int e = to.found ? fat::rewrite_file(d.volume, to.entry, data, now())
                     : fat::create_file(d.volume, to.dir, to.name, data, now());
    if (e == 0) d.pending.erase(key_of(from));
    return status(e);
  }
  if (!is_file(from) || !to.ok || to.root || from.letter != to.letter) {
    errno = ENOENT;
    return -1;
  }
  if (from.dir != to.dir) {
    errno = EXDEV;
    return -1;
  }
  Drive& d = *drive_of(from);
  if (refuses_writes(d) || (!to.found && !new_dos_name(to, to.name))) return -1;
  return status(fat::replace_file(d.volume, from.entry, to.name));
}

int make_directory(Place& p) {
  if (!p.ok || p.root || p.found || p.pending) {
    errno = p.ok ? EEXIST : ENOENT;
    return -1;
  }
  Drive& d = *drive_of(p);
  if (refuses_writes(d) || !new_dos_name(p, p.name)) return -1;
  return status(fat::make_directory(d.volume, p.dir, p.name, now()));
}

bool may_write_file(const Place& p) {
  if (!p.ok) return true;  // no such folder: nothing in the way (the create will tell)
  if (p.root || (p.found && (p.entry.attrib & (fat::kAttrDirectory | fat::kAttrReadOnly)))) return false;
  return !refuses_writes(*drive_of(p));
}

uint32_t disk_free(int letter) {
  if (!is_image_drive(letter) || !mount(*drives[letter])) return 0;
  uint64_t bytes = fat::free_bytes(drives[letter]->volume);
  return bytes > 0x7FFFFFFFull ? 0x7FFFFFFFu : static_cast<uint32_t>(bytes);
}

FileStamp file_stamp(const Place& p) {
  FileStamp s;
  if (const Held* h = held_at(p)) {
    s.present = true;
    s.device = 0xD05D0000u + static_cast<uint64_t>(p.letter);
    s.inode = std::hash<std::string>()(key_of(p));
    s.size = static_cast<int64_t>(h->data.size());
    return s;
  }
  if (!is_file(p)) return s;
  const fat::Volume& v = drives[p.letter]->volume;
  s.present = true;
  s.device = 0xD05D0000u + static_cast<uint64_t>(p.letter);
  // A rewritten file always gets a new chain, so its first cluster tells it apart.
  s.inode = (uint64_t{v.dirs[p.dir].first_cluster} << 36) ^ (uint64_t{p.entry.slot} << 28) ^ p.entry.first_cluster;
  s.size = p.entry.size;
  std::tm tm {};
  tm.tm_year = 80 + (p.entry.stamp.date >> 9);
  tm.tm_mon = ((p.entry.stamp.date >> 5) & 15) - 1;
  tm.tm_mday = p.entry.stamp.date & 31;
  tm.tm_hour = p.entry.stamp.time >> 11;
  tm.tm_min = (p.entry.stamp.time >> 5) & 63;
  tm.tm_sec = (p.entry.stamp.time & 31) * 2;
  tm.tm_isdst = -1;
  s.mtime_ns = static_cast<int64_t>(std::mktime(&tm)) * 1000000000;
  return s;
}

bool list(const Place& folder, const std::string& pattern, uint8_t attrib, std::vector<FindEntry>& out) {
  out.clear();
  if (!directory_exists(folder)) return false;
  const fat::Volume& v = drives[folder.letter]->volume;
  const size_t dir = folder.root ? 0 : fat::directory_of(v, folder.entry);
  const bool want_dirs = (attrib & kAttrDirectory) != 0;
  size_t dots_found = 0;
  if (want_dirs && !folder.root)
    for (const char* dots : {".", ".."})
      if (wildcard_match(pattern, dots)) {
        out.push_back(FindEntry{dots, 0, kAttrDirectory});
        ++dots_found;
      }
  for (const fat::Entry& e : fat::list_directory(v, dir)) {
    const bool is_dir = (e.attrib & fat::kAttrDirectory) != 0;
    if ((is_dir && !want_dirs) || ((e.attrib & (fat::kAttrHidden | fat::kAttrSystem)) & ~attrib)) continue;
    if (!wildcard_match(pattern, e.name)) continue;
    out.push_back(FindEntry{e.name, is_dir ? 0 : e.size, is_dir ? kAttrDirectory : uint8_t{0}});
  }
  // Files being made in the folder.
  const std::string& path = v.dirs[dir].path;
  const std::string prefix = path == "\\" ? path : path + "\\";
  for (const auto& [key, held] : drives[folder.letter]->pending) {
    if (key.compare(0, prefix.size(), prefix) != 0 || key.find('\\', prefix.size()) != std::string::npos) continue;
    const std::string name = key.substr(prefix.size());
    if (wildcard_match(pattern, name))
      out.push_back(FindEntry{name, static_cast<uint32_t>(held.data.size()), 0});
  }
  std::stable_sort(out.begin() + static_cast<long>(dots_found), out.end(),
                   [](const FindEntry& a, const FindEntry& b) { return host::name_less(a.name, b.name); });
  return !out.empty();
}

namespace {

// A file of an image open as a stream: its content in memory, written out whole.
struct ImageStream {
  int letter = 0;
  std::string path;        // DOS path, found anew when written out
  std::string pending;     // key among the drive's pending files while it is new
  std::vector<uint8_t> data;
  size_t pos = 0;
  bool append = false;
  bool dirty = false;      // content differs from the image's
  FILE* self = nullptr;
};

std::vector<ImageStream*> image_streams;

Drive& drive_of(const ImageStream& s) { return *drives[s.letter]; }

// Writes the content to the image: a new file made, or the file rewritten.
int write_out(ImageStream& s) {
  if (!s.dirty) return 0;
  Place p;
  if (!locate(s.path, p) || !p.ok || p.root || (p.found && (p.entry.attrib & fat::kAttrDirectory))) {
    errno = EIO;
    return -1;
  }
  fat::Volume& v = drive_of(s).volume;
  int e = p.found ? fat::rewrite_file(v, p.entry, s.data, now()) : fat::create_file(v, p.dir, p.name, s.data, now());
  if (e != 0) return status(e);
  if (!s.pending.empty()) drive_of(s).pending.erase(s.pending);
  s.pending.clear();
  s.dirty = false;
  return 0;
}

ssize_t image_read(void* cookie, char* buf, size_t size) {
  ImageStream& s = *static_cast<ImageStream*>(cookie);
  size_t n = s.pos < s.data.size() ? std::min(size, s.data.size() - s.pos) : 0;
  std::memcpy(buf, s.data.data() + s.pos, n);
  s.pos += n;
  return static_cast<ssize_t>(n);
}

ssize_t image_write(void* cookie, const char* buf, size_t size) {
  ImageStream& s = *static_cast<ImageStream*>(cookie);
  if (s.append) s.pos = s.data.size();
  // The disk is full as on a folder: a write the volume cannot hold is refused.
  const uint64_t end = uint64_t{s.pos} + size;
  if (end > s.data.size() && fat::allocated_bytes(drive_of(s).volume, end) > fat::free_bytes(drive_of(s).volume)) {
    errno = ENOSPC;
    return -1;
  }
  if (s.pos + size > s.data.size()) s.data.resize(s.pos + size, 0);
  std::memcpy(s.data.data() + s.pos, buf, size);
  s.pos += size;
  s.dirty = true;
  return static_cast<ssize_t>(size);
}

int image_seek(void* cookie, off64_t* offset, int whence) {
  ImageStream& s = *static_cast<ImageStream*>(cookie);
  off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off64_t>(s.pos)
                                                               : static_cast<off64_t>(s.data.size());
  off64_t target = base + *offset;
  if (target < 0 || target > 0x7FFFFFFF) {
    errno = EINVAL;
    return -1;
  }
  s.pos = static_cast<size_t>(target);
  *offset = target;
  return 0;
}

// The file being made that a stream writes, while it is marked: nullptr when none.
Held* marked_held(ImageStream& s) {
  if (s.pending.empty()) return nullptr;
  auto it = drive_of(s).pending.find(s.pending);
  return it != drive_of(s).pending.end() && it->second.mark >= 0 ? &it->second : nullptr;
}

int image_close(void* cookie) {
  std::unique_ptr<ImageStream> s(static_cast<ImageStream*>(cookie));
  image_streams.erase(std::remove(image_streams.begin(), image_streams.end(), s.get()), image_streams.end());
  if (Held* h = marked_held(*s)) {
    h->data = std::move(s->data);  // kept until put in place or unmarked
    h->open = false;
    return 0;
  }
  int result = write_out(*s);
  if (!s->pending.empty()) drive_of(*s).pending.erase(s->pending);
  return result;
}

void write_out_open_streams() {
  // A text stream buffers in front of its image stream: two rounds bring every byte down.
  std::fflush(nullptr);
  std::fflush(nullptr);
  for (ImageStream* s : image_streams)
    if (!marked_held(*s)) write_out(*s);
}

}  // namespace

FILE* open_file(Place& p, const host::OpenMode& m, long write_limit) {
  if (!p.ok) {
    errno = ENOENT;
    return nullptr;
  }
  Drive& d = *drive_of(p);
  const bool writes = m.kind != 'r' || m.update;
  if (p.root || (p.found && (p.entry.attrib & fat::kAttrDirectory))) {
    errno = m.exclusive ? EEXIST : EISDIR;
    return nullptr;
  }
  if (m.exclusive && (p.found || p.pending)) {
    errno = EEXIST;
    return nullptr;
  }
  Held* held = held_at(p);
  if (held && held->open) {
    errno = EBUSY;
    return nullptr;
  }
  if (m.kind == 'r' && !p.found && !p.pending) {
    errno = ENOENT;
    return nullptr;
  }
  if (writes && refuses_writes(d)) return nullptr;
  if (writes && p.found && (p.entry.attrib & fat::kAttrReadOnly)) {
    errno = EACCES;
    return nullptr;
  }
  auto s = std::make_unique<ImageStream>();
  s->letter = p.letter;
  s->path = std::string(1, static_cast<char>('A' + p.letter)) + ":" + d.volume.dirs[p.dir].path;
  s->path += (s->path.back() == '\\' ? "" : "\\") + p.name;
  if (p.found && m.kind != 'w' && !fat::read_file(d.volume, p.entry, s->data)) {
    errno = EIO;
    return nullptr;
  }
  if (held) {
    // A closed file being made, opened again: it stays what it was (marked or not).
    if (m.kind != 'w') s->data = held->data;
    if (writes) {
      s->pending = key_of(p);
      held->open = true;
    }
  } else if (!p.found && m.kind != 'r') {
    if (!new_dos_name(p, p.name)) return nullptr;
    if (!fat::can_add_entry(d.volume, p.dir)) {
      errno = ENOSPC;  // a full root directory is a full disk, as DOS says
      return nullptr;
    }
    s->pending = key_of(p);
    d.pending[s->pending] = Held();
  }
  s->dirty = m.kind == 'w' || !s->pending.empty();
  s->append = m.kind == 'a';
  // The DOS run-time drops a Ctrl-Z that ends a text file opened for appending and reading.
  if (s->append && m.text && m.update && !s->data.empty() && s->data.back() == 0x1A) {
    s->data.pop_back();
    s->dirty = true;
  }
  cookie_io_functions_t io;
  io.read = image_read;
  io.write = writes ? image_write : nullptr;
  io.seek = image_seek;
  io.close = image_close;
  FILE* raw = fopencookie(s.get(), writes ? "r+" : "r", io);
  if (!raw) {
    if (!s->pending.empty()) {
      if (held) held->open = false;
      else d.pending.erase(s->pending);
    }
    return nullptr;
  }
  s->self = raw;
  image_streams.push_back(s.release());
  FILE* f = host::wrap_stream(raw, m, write_limit);
  if (!f) fclose(raw);
  return f;
}

int sync_stream(FILE* stream) {
  FILE* raw = host::underlying_stream(stream);
  for (ImageStream* s : image_streams) {
    if (s->self != raw) continue;
    if (fflush(stream) != 0 || (raw != stream && fflush(raw) != 0)) return -1;
    // A marked working file reaches the image when it is put in place.
    if (marked_held(*s)) return 0;
    return write_out(*s) == 0 && fat::sync_volume(drive_of(*s).volume) == 0 ? 0 : -1;
  }
  return 1;
}

int mark_working_file(const Place& p) {
  static int next_mark = kFirstMark;
  Held* h = held_at(p);
  if (!h) return kFirstMark - 1;  // nothing on the image to delete
  h->mark = next_mark++;
  return h->mark;
}

void unmark_working_file(int mark) {
  for (auto& d : drives) {
    if (!d) continue;
    for (auto& [key, held] : d->pending) {
      if (held.mark != mark) continue;
      held.mark = -1;
      // Kept now: written out when closed, or at once when it is closed already.
      if (!held.open) write_out_held(*d, key);
      return;
    }
  }
}

void release_all() {
  for (auto& d : drives) {
    if (!d || d->state == Drive::State::kUnused) continue;
    if (d->state == Drive::State::kMounted) {
      write_out_all_held(*d);
      fat::sync_volume(d->volume);
    }
    d->volume = fat::Volume();
    d->window.reset();
    if (d->device) seams.writes = d->device->writes;
    d->device.reset();  // closing the file lets go of the lock
    d->state = Drive::State::kUnused;
  }
}

}  // namespace image
}  // namespace dos
