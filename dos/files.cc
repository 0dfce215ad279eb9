#include "dos/files.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <memory>

#include "dos/drives.h"
#include "dos/ending_signals.h"
#include "dos/folder_index.h"
#include "dos/host.h"
#include "dos/image_drive.h"

namespace dos {

namespace {

int create_countdown = 0;  // the create that fails, counted from now; 0: none
long write_limit = -1;     // bytes a new stream may write, -1: no limit
char full_drive = 0;       // upper-case letter of the drive that is full; 0: none

// The bytes a stream opened now for writing on `path` may write: none on the full drive.
long write_limit_for(const std::string& path) {
  if (full_drive == 0) return write_limit;
  const bool lettered = path.size() >= 2 && path[1] == ':';
  const char drive = lettered ? static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])))
                              : current_drive();
  return drive == full_drive ? 0 : write_limit;
}

bool has_extension(const std::string& path, const char* ext) {
  size_t n = std::char_traits<char>::length(ext);
  return path.size() > n && host::same_name(path.substr(path.size() - n), ext);
}

// Splits a DOS path into its folder part (with its final separator, or a drive's
// colon) and its last component.
void split_last(const std::string& path, std::string& folder, std::string& name) {
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos && path.size() >= 2 && path[1] == ':') cut = 1;
  if (cut == std::string::npos) {
    folder.clear();
    name = path;
  } else {
    folder = path.substr(0, cut + 1);
    name = path.substr(cut + 1);
  }
}

// Host path of a program named with .EXE or .COM that the host keeps without the
// extension; "" when there is none.
std::string executable_without_extension(const std::string& path) {
  if (!has_extension(path, ".EXE") && !has_extension(path, ".COM")) return "";
  std::string host = to_host(path.substr(0, path.size() - 4));
  return host::is_executable_file(host) ? host : "";
}

// Splits a file name into name and extension parts at its last dot.
void name_parts(const std::string& name, std::string& base, std::string& ext) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    base = name;
    ext.clear();
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// One part (name or extension) under DOS rules: `*` matches the rest, `?` one character
// or nothing at the end of the part.
bool part_match(const std::string& pattern, const std::string& part) {
  size_t i = 0;
  for (char p : pattern) {
    if (p == '*') return true;
    if (p == '?') {
      if (i < part.size()) ++i;
      continue;
    }
    if (i >= part.size() || upper(p) != upper(part[i])) return false;
    ++i;
  }
  return i == part.size();
}

// True when the last component of a DOS path can name a new file: DOS refuses wildcards,
// the characters " < > | and control characters in names.
bool creatable_name(const std::string& path) {
  std::string folder, name;
  split_last(path, folder, name);
  if (name.empty()) return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (std::string("*?\"<>|").find(c) != std::string::npos) return false;
  }
  return true;
}

// Host path for a file about to be made: an existing file keeps its spelling, a new name
// is made in upper case as DOS makes it (ASCII letters only). "" when the folder is
// missing.
std::string to_host_for_create(const std::string& path, host::Known& known) {
  std::string host = host::to_host_known(path, known);
  struct stat st;
  if (host.empty() || known.what == host::Known::What::kStatus) return host;
  if (known.what == host::Known::What::kNothing && lstat(host.c_str(), &st) == 0) return host;
  for (size_t i = host.rfind('/') + 1; i < host.size(); ++i) host[i] = upper(host[i]);
  return host;
}

std::string to_host_for_create(const std::string& path) {
  host::Known known;
  return to_host_for_create(path, known);
}

// Files opened only to be read and no longer than this are read whole at the open: one
// read brings the bytes in, and the program's reads and seeks then cost no system call.
constexpr off_t kWholeFileLimit = 1 << 20;

// The bytes of a stream read whole, in the list of those open (so that one left open to
// the program's end is still reachable, as a stdio stream is, and no leak).
struct WholeFile {
  std::vector<char> bytes;
  off64_t at = 0;
  WholeFile* next = nullptr;
  WholeFile* previous = nullptr;
};
WholeFile* open_whole_files = nullptr;

ssize_t whole_read(void* cookie, char* buf, size_t size) {
  WholeFile& f = *static_cast<WholeFile*>(cookie);
  const off64_t left = std::max<off64_t>(0, static_cast<off64_t>(f.bytes.size()) - f.at);
  const size_t n = std::min(size, static_cast<size_t>(left));
  std::copy(f.bytes.begin() + f.at, f.bytes.begin() + f.at + static_cast<off64_t>(n), buf);
  f.at += static_cast<off64_t>(n);
  return static_cast<ssize_t>(n);
}

int whole_seek(void* cookie, off64_t* pos, int whence) {
  WholeFile& f = *static_cast<WholeFile*>(cookie);
  const off64_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f.at : static_cast<off64_t>(f.bytes.size());
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  if (from + *pos < 0) {
    errno = EINVAL;
    return -1;
  }
  f.at = from + *pos;
  *pos = f.at;
  return 0;
}

int whole_close(void* cookie) {
  std::unique_ptr<WholeFile> done(static_cast<WholeFile*>(cookie));
  if (done->previous) done->previous->next = done->next;
  else open_whole_files = done->next;
  if (done->next) done->next->previous = done->previous;
  return 0;
}

// The bytes of the open file `fd`, about `hint` of them, into `f`; false on a read error.
bool read_whole(int fd, off_t hint, WholeFile& f) {
  // Asking one byte more than expected tells the end in the same read.
  f.bytes.resize(static_cast<size_t>(hint) + 1);
  size_t got = 0;
  for (;;) {
    const ssize_t n = read(fd, f.bytes.data() + got, f.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
    if (got < f.bytes.size()) {
      // Short of what was asked: the end of a plain file unless it grew meanwhile.
      if (static_cast<off_t>(got) == hint) break;
      continue;
    }
    if (static_cast<off_t>(got) > kWholeFileLimit) return false;
    f.bytes.resize(f.bytes.size() * 2);
  }
  f.bytes.resize(got);
  return true;
}

// A stream of mode `m` (reading only) over the host file read whole now. nullptr with
// `ordinary` false when the file cannot be opened; with `ordinary` true (nothing open)
// when it is no plain file short enough, and an ordinary stream should be opened.
FILE* open_whole(const std::string& host, const host::OpenMode& m, const host::Known& known, bool& ordinary) {
  ordinary = false;
  const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (known.what == host::Known::What::kStatus) st = known.status;
  else if (fstat(fd, &st) != 0) st.st_mode = 0;
  auto f = std::make_unique<WholeFile>();
  ordinary = !S_ISREG(st.st_mode) || st.st_size > kWholeFileLimit || !read_whole(fd, st.st_size, *f);
  close(fd);
  if (ordinary) return nullptr;
  cookie_io_functions_t io{};
  io.read = whole_read;
  io.seek = whole_seek;
  io.close = whole_close;
  FILE* raw = fopencookie(f.get(), "rb", io);
  if (!raw) {
    ordinary = true;
    return nullptr;
  }
  // The stream's now: whole_close frees it.
  f->next = open_whole_files;
  if (open_whole_files) open_whole_files->previous = f.get();
  open_whole_files = f.release();
  FILE* stream = host::wrap_stream(raw, m, -1);
  if (!stream) fclose(raw);
  return stream;
}

}  // namespace

bool file_exists(const std::string& path) {
  image::Place ip;
  if (image::locate(path, ip)) return image::file_exists(ip);
  std::string host;
  struct stat st;
  if (host::stat_dos_path(path, host, st) && S_ISREG(st.st_mode)) return true;
  return !executable_without_extension(path).empty();
}

bool directory_exists(const std::string& path) {
  image::Place ip;
  if (image::locate(path, ip)) return image::directory_exists(ip);
  std::string host;
  struct stat st;
  return host::stat_dos_path(path, host, st) && S_ISDIR(st.st_mode);
}

bool same_file(const std::string& a, const std::string& b) {
  image::Place ia, ib;
  const bool on_a = image::locate(a, ia), on_b = image::locate(b, ib);
  if (on_a || on_b) return on_a && on_b && image::same_file(ia, ib);
  struct stat x, y;
  std::string ha = to_host(a), hb = to_host(b);
  if (ha.empty() || hb.empty() || stat(ha.c_str(), &x) != 0 || stat(hb.c_str(), &y) != 0) return false;
  return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

bool same_path(const std::string& a, const std::string& b) {
  image::Place ia, ib;
  const bool on_a = image::locate(a, ia), on_b = image::locate(b, ib);
  if (on_a || on_b) return on_a && on_b && image::same_path(ia, ib);
  const std::string ha = to_host(a);
  return !ha.empty() && ha == to_host(b);
}

long file_length(const std::string& path) {
  image::Place ip;
  if (image::locate(path, ip)) return image::file_length(ip);
  struct stat st;
  std::string host;
  if (!host::stat_dos_path(path, host, st) || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long>(st.st_size);
}

bool stream_writing(FILE* stream) { return __fwriting(stream) != 0; }

long stream_length(FILE* stream) {
  // A plain host stream with nothing waiting to be written: its file's length, from the
  // kernel (a seek to the end would read the last block besides).
  struct stat st;
  const int fd = fileno(stream);
  if (fd >= 0 && host::underlying_stream(stream) == stream && !__fwriting(stream) && fstat(fd, &st) == 0 &&
      S_ISREG(st.st_mode))
    return static_cast<long>(st.st_size);
  // Any other stream (a text stream, a file of a disk image) as the stream itself tells it.
  const long here = ftell(stream);
  if (here < 0 || fseek(stream, 0, SEEK_END) != 0) return -1;
  const long end = ftell(stream);
  return fseek(stream, here, SEEK_SET) == 0 ? end : -1;
}

int remove_file(const std::string& path) {
  image::Place ip;
  if (image::locate(path, ip)) return image::remove_file(ip);
  std::string host;
  struct stat st;
  if (!host::stat_dos_path(path, host, st) || !S_ISREG(st.st_mode)) return -1;
  if (unlink(host.c_str()) != 0) return -1;
  host::note_folder_entry(host, false);
  return 0;
}

namespace {

// Renames a host file, the folder indexes following. 0, or -1.
int renamed(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) != 0) return -1;
  host::note_folder_entry(from, false);
  host::note_folder_entry(to, true);
  return 0;
}

}  // namespace

int rename_file(const std::string& old_path, const std::string& new_path) {
  if (!creatable_name(new_path)) return -1;
  image::Place image_from, image_to;
  const bool on_from = image::locate(old_path, image_from), on_to = image::locate(new_path, image_to);
  if (on_from || on_to) return on_from && on_to ? image::rename_file(image_from, image_to) : -1;
  std::string from = to_host(old_path);
  std::string to = to_host_for_create(new_path);
  struct stat a, b;
  if (from.empty() || to.empty() || lstat(from.c_str(), &a) != 0) return -1;
  if (lstat(to.c_str(), &b) == 0) {
    // The new name exists. Only a change of spelling of the same file goes ahead.
    if (a.st_dev != b.st_dev || a.st_ino != b.st_ino) return -1;
    std::string folder, name;
    split_last(new_path, folder, name);
    size_t slash = to.rfind('/');
    std::string wanted = host::join(slash == 0 ? "/" : to.substr(0, slash), name);
    if (wanted == from) return 0;
    return renamed(from, wanted);
  }
  return renamed(from, to);
}

namespace {

// Folders that got files put in place under new names whose bytes may not have reached
// the disk yet, with the file system each is on.
struct UnsyncedFolder {
  std::string path;
  dev_t dev;
};
std::vector<UnsyncedFolder> unsynced_folders;

// Forces onto the disk the file `host` (on file system `dev`) and every file put in place
// under a new name before it. 0, or -1.
int make_durable(const std::string& host, dev_t dev) {
  // Any descriptor of the file will do (it may already have a write-only target's bits).
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fd = open(host.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  bool ok = true;
  if (unsynced_folders.empty()) {
    ok = fsync(fd) == 0;
  } else {
    // One flush of each file system holds them all: that of the file first, then those of
    // the folders on other file systems.
    ok = syncfs(fd) == 0;
    std::vector<dev_t> synced = {dev};
    for (const UnsyncedFolder& folder : unsynced_folders) {
      if (std::find(synced.begin(), synced.end(), folder.dev) != synced.end()) continue;
      int dir = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir >= 0) {
        ok = syncfs(dir) == 0 && ok;
        close(dir);
        synced.push_back(folder.dev);
      }
    }
  }
  close(fd);
  if (ok) unsynced_folders.clear();
  return ok ? 0 : -1;
}

std::string folder_of(const std::string& host) {
  size_t slash = host.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
}

}  // namespace

int replace_file(const std::string& from_path, const std::string& to_path) {
  if (!creatable_name(to_path)) return -1;
  image::Place image_from, image_to;
  const bool on_from = image::locate(from_path, image_from), on_to = image::locate(to_path, image_to);
  if (on_from || on_to) return on_from && on_to ? image::replace_file(image_from, image_to) : -1;
  // What the lookups learned of an entry is the lstat of it made just now.
  host::Known known_from, known_to;
  const std::string from = host::to_host_known(from_path, known_from);
  const std::string to = to_host_for_create(to_path, known_to);
  struct stat a, b;
  if (known_from.what == host::Known::What::kStatus) a = known_from.status;
  else if (from.empty() || lstat(from.c_str(), &a) != 0) return -1;
  if (to.empty() || !S_ISREG(a.st_mode)) return -1;
  // The lookup of the target, made just now, tells whether one is there.
  const bool replaces = known_to.what == host::Known::What::kStatus ||
                        (known_to.what == host::Known::What::kNothing && lstat(to.c_str(), &b) == 0);
  // A file that takes another's place is on the disk first, and so is every file put in
  // place before it, so that no crash leaves a name with less than its old file or the
  // new one, nor a replaced file naming files that are not all there. A new name loses
  // nothing should its bytes reach the disk later.
  if (replaces && make_durable(from, a.st_dev) != 0) return -1;
  if (renamed(from, to) != 0) return -1;
  if (!replaces) {
    const std::string folder = folder_of(to);
    if (std::none_of(unsynced_folders.begin(), unsynced_folders.end(),
                     [&](const UnsyncedFolder& f) { return f.path == folder; }))
      unsynced_folders.push_back(UnsyncedFolder{folder, a.st_dev});
  }
  return 0;
}

void index_folders_at_once() { host::watch_folders_at_once(); }

LookupBatch::LookupBatch() { host::begin_lookup_batch(); }
LookupBatch::~LookupBatch() { host::end_lookup_batch(); }

int make_directory(const std::string& path) {
  if (!creatable_name(path)) return -1;
  image::Place ip;
  if (image::locate(path, ip)) return image::make_directory(ip);
  std::string host = to_host_for_create(path);
  struct stat st;
  if (host.empty() || lstat(host.c_str(), &st) == 0) return -1;
  if (mkdir(host.c_str(), 0777) != 0) return -1;
  host::note_folder_entry(host, true);
  return 0;
}

FILE* open_file(const std::string& path, const char* mode) {
  host::OpenMode m;
  if (!host::parse_mode(mode, m)) return nullptr;
  if (m.kind != 'r' && !creatable_name(path)) return nullptr;
  if (m.kind != 'r' && create_countdown > 0 && --create_countdown == 0) {
    errno = ENOSPC;
    return nullptr;
  }
  image::Place ip;
  if (image::locate(path, ip))
    return image::open_file(ip, m, m.kind == 'r' ? write_limit : write_limit_for(path));
  host::Known known;
  if (m.kind == 'r') {
    const std::string host = host::to_host_known(path, known);
    if (!m.update && !host.empty() && known.what != host::Known::What::kMissing) {
      bool ordinary = false;
      FILE* whole = open_whole(host, m, known, ordinary);
      if (whole || !ordinary) return whole;
    }
    return host::open_stream(host, m, write_limit, known);
  }
  const std::string host = to_host_for_create(path, known);
  FILE* f = host::open_stream(host, m, write_limit_for(path), known);
  if (f) host::note_folder_entry(host, true);
  return f;
}

namespace {

// create_new_file, telling the host name of a file made in a host folder ("" for one made
// on a disk image).
FILE* create_new(const std::string& path, const char* mode, std::string& host) {
  host.clear();
  host::OpenMode m;
  if (!host::parse_mode(mode, m) || m.kind != 'w' || !creatable_name(path)) {
    errno = EINVAL;
    return nullptr;
  }
  if (create_countdown > 0 && --create_countdown == 0) {
    errno = ENOSPC;
    return nullptr;
  }
  m.exclusive = true;
  image::Place ip;
  if (image::locate(path, ip)) return image::open_file(ip, m, write_limit_for(path));
  host = to_host_for_create(path);
  if (host.empty()) {
    errno = ENOENT;  // no such drive or folder
    return nullptr;
  }
  FILE* f = host::open_stream(host, m, write_limit_for(path));
  if (f) host::note_folder_entry(host, true);
  else host.clear();
  return f;
}

}  // namespace

FILE* create_new_file(const std::string& path, const char* mode) {
  std::string host;
  return create_new(path, mode, host);
}

bool may_write_file(const std::string& path) {
  image::Place ip;
  if (image::locate(path, ip)) return image::may_write_file(ip);
  host::Known known;
  std::string host = host::to_host_known(path, known);
  struct stat st;
  if (host.empty()) return true;  // no such folder: nothing in the way (the create will tell)
  if (known.what == host::Known::What::kMissing) return true;
  if (!host::stat_known(host, known, st)) return errno == ENOENT;
  if (!S_ISREG(st.st_mode)) return false;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return access(host.c_str(), W_OK) == 0;
}

namespace {

// The files to delete should an ending signal come (see ending_signals.h). A mark is armed
// by storing the name's address once the name is in place, and disarmed by clearing it,
// so the handler reads either nothing or a whole name; each armed mark is one use of the
// handler.
constexpr int kMarks = 8;
std::string marked_names[kMarks];
std::atomic<const char*> armed_names[kMarks];
static_assert(std::atomic<const char*>::is_always_lock_free, "the handler needs lock-free marks");

// The cleanup of the ending signals' handler: unlink only, which is safe there.
void delete_armed_files() {
  for (std::atomic<const char*>& armed : armed_names) {
    const char* name = armed.load();
    if (name) unlink(name);
  }
}

// Marks the host name of a working file. The mark, or -1 when every mark is taken.
int arm_mark(const std::string& host) {
  for (int i = 0; i < kMarks; ++i) {
    if (armed_names[i].load() != nullptr) continue;
    marked_names[i] = host::normalize(host);
    host::add_ending_cleanup(delete_armed_files);
    host::catch_ending_signals();
    armed_names[i].store(marked_names[i].c_str());
    return i;
  }
  return -1;
}

}  // namespace

int delete_on_signal(const std::string& path) {
  // A marked file being made on an image stays off it until put in place.
  image::Place ip;
  if (image::locate(path, ip)) return image::mark_working_file(ip);
  // A file not made yet is marked under the name it will be made with.
  std::string host = to_host_for_create(path);
  if (host.empty()) return -1;
  return arm_mark(host);
}

void unmark_on_signal(int mark) {
  if (mark >= image::kFirstMark) image::unmark_working_file(mark);
  if (mark < 0 || mark >= kMarks) return;
  if (armed_names[mark].exchange(nullptr) != nullptr) host::release_ending_signals();
}

void delete_marked_files() {
  for (std::atomic<const char*>& armed : armed_names) {
    const char* name = armed.exchange(nullptr);
    if (!name) continue;
    if (unlink(name) == 0) host::note_folder_entry(name, false);
    host::release_ending_signals();
  }
}

FILE* create_new_marked_file(const std::string& path, const char* mode, int& mark) {
  mark = -1;
  // The handler is in before the step begins, and a signal that comes during the step
  // waits for its end, so none can come between the making and the marking.
  host::catch_ending_signals();
  host::hold_back_ending_signals();
  std::string host;
  FILE* f = create_new(path, mode, host);
  if (f) {
    image::Place ip;
    mark = host.empty() ? (image::locate(path, ip) ? image::mark_working_file(ip) : -1) : arm_mark(host);
  }
  const int saved_errno = errno;
  host::let_ending_signals_through();
  host::release_ending_signals();
  errno = saved_errno;
  return f;
}

int copy_permissions(const std::string& from, const std::string& to) {
  // Files of an image have no permission bits (their read-only attribute stays theirs).
  image::Place a, b;
  if (image::locate(from, a) || image::locate(to, b)) return 0;
  host::Known known;
  const std::string host_from = host::to_host_known(from, known), host_to = to_host(to);
  struct stat st;
  if (host_from.empty() || host_to.empty() || !host::stat_known(host_from, known, st)) return -1;
  return chmod(host_to.c_str(), st.st_mode & 07777) == 0 ? 0 : -1;
}

namespace {

// Writes out a stream opened by open_file: one on a disk image to the image in the
// engine's order (*raw_out stays nullptr), a host one through its host stream, which
// goes into *raw_out. 0, or -1.
int write_out(FILE* stream, FILE** raw_out) {
  *raw_out = nullptr;
  if (!stream) return -1;
  const int on_image = image::sync_stream(stream);
  if (on_image <= 0) return on_image;
  if (fflush(stream) != 0) return -1;
  FILE* raw = host::underlying_stream(stream);
  if (raw != stream && fflush(raw) != 0) return -1;
  *raw_out = raw;
  return 0;
}

}  // namespace

int flush_file(FILE* stream) {
  FILE* raw;
  return write_out(stream, &raw);
}

int sync_file(FILE* stream) {
  FILE* raw;
  if (write_out(stream, &raw) != 0) return -1;
  if (!raw) return 0;  // an image stream is on the disk once written out
  int fd = fileno(raw);
  if (fd < 0) return -1;
  return fsync(fd) == 0 ? 0 : -1;
}

bool wildcard_match(const std::string& pattern, const std::string& name) {
  if (pattern == "." || pattern == "..") return name == pattern;
  std::string pbase, pext, nbase, next;
  name_parts(pattern, pbase, pext);
  if (name == "." || name == "..") {
    nbase = name;
    next.clear();
  } else {
    name_parts(name, nbase, next);
  }
  return part_match(pbase, nbase) && part_match(pext, next);
}

bool find_first(const std::string& pattern, uint8_t attrib, FindState& state, FindEntry& found) {
  return find_first_of(pattern, attrib, nullptr, state, found);
}

bool find_first_of(const std::string& pattern, uint8_t attrib, bool (*keep)(const std::string& name),
                   FindState& state, FindEntry& found) {
  state = FindState();
  std::string folder, name;
  split_last(pattern, folder, name);
  if (name.empty()) return false;
  image::Place ip;
  if (image::locate(folder.empty() ? "." : folder, ip)) {
    if (!image::list(ip, name, attrib, state.entries)) return false;
    if (keep)
      state.entries.erase(std::remove_if(state.entries.begin(), state.entries.end(),
                                         [&](const FindEntry& e) { return !keep(e.name); }),
                          state.entries.end());
    return find_next(state, found);
  }
  std::string host_folder;
  struct stat folder_st;
  if (!host::stat_dos_path(folder.empty() ? "." : folder, host_folder, folder_st) || !S_ISDIR(folder_st.st_mode))
    return false;

  bool want_dirs = (attrib & kAttrDirectory) != 0;
  std::vector<std::string> names = host::indexed_folder_names(host_folder);
  // A folder other than a drive's root holds "." and ".." as in DOS.
  if (want_dirs && to_dos(host_folder).size() > 3) {
    names.insert(names.begin(), "..");
    names.insert(names.begin(), ".");
  }
  for (const std::string& n : names) {
    // Host names beginning with a dot are hidden files.
    if (n[0] == '.' && n != "." && n != "..") continue;
    if (!wildcard_match(name, n) || (keep && !keep(n))) continue;
    struct stat st;
    if (stat(host::join(host_folder, n).c_str(), &st) != 0) continue;
    FindEntry e;
    e.name = n;
    if (S_ISDIR(st.st_mode)) {
      if (!want_dirs) continue;
      e.attrib = kAttrDirectory;
    } else if (!S_ISREG(st.st_mode)) {
      continue;
    }
    if (e.attrib == 0)
      e.size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    state.entries.push_back(e);
  }
  return find_next(state, found);
}

bool find_next(FindState& state, FindEntry& found) {
  if (state.next >= state.entries.size()) return false;
  found = state.entries[state.next++];
  return true;
}

uint32_t disk_free(int drive) {
  if (drive < 0 || drive > 26) return 0;
  char letter = drive == 0 ? current_drive() : static_cast<char>('A' + drive - 1);
  if (full_drive != 0 && std::toupper(static_cast<unsigned char>(letter)) == full_drive) return 0;
  if (image::is_image_drive(letter - 'A')) return image::disk_free(letter - 'A');
  std::string root = drive_root(letter);
  struct statvfs vfs;
  if (root.empty() || statvfs(root.c_str(), &vfs) != 0) return 0;
  unsigned long long bytes =
      static_cast<unsigned long long>(vfs.f_bavail) * static_cast<unsigned long long>(vfs.f_frsize);
  return bytes > 0x7FFFFFFFull ? 0x7FFFFFFFu : static_cast<uint32_t>(bytes);
}

void inject_create_failure(int nth) { create_countdown = nth > 0 ? nth : 0; }

void inject_write_failure(long bytes) { write_limit = bytes >= 0 ? bytes : -1; }

void inject_full_drive(char letter) {
  full_drive = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

}  // namespace dos
