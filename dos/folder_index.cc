#include "dos/folder_index.h"

#include <dirent.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "dos/host.h"
#include "dos/name_index.h"

namespace dos {
namespace host {

namespace {

// Folders indexed at one time; the oldest is dropped to make room.
constexpr size_t kMaxFolders = 64;

// Names (each listing counting one more) that lookups list in a folder before it gets an
// index and a watch. A watch costs the program's exit some 10 to 20 ms (the kernel waits
// for its notices to drain), which is as much as KORMAT's whole conversion of a large font
// and is paid once per font of a PostScript installation; a program that looks up a few
// names in a library folder of a thousand fonts lists it a few times instead.
constexpr size_t kNamesBeforeIndex = 16384;
// Listings of one folder before it gets a watch all the same: a folder whose listing cannot
// be kept (one changed lately, or one this program writes in) is watched once a program
// keeps coming back to it, as the installation loop does, rather than listed again.
constexpr size_t kListingsBeforeIndex = 8;

constexpr uint32_t kFolderChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                    IN_DELETE_SELF | IN_ONLYDIR;

struct Folder {
  std::string path;  // as looked up in
  dev_t dev = 0;
  ino_t ino = 0;
  int watch = -1;
  unsigned long checked_in = 0;  // the lookup batch that last brought it up to date
  NameIndex names;
};

// A folder looked up in but not watched yet, and how many names its listings read. Its
// last listing is kept while the folder's modification time stays what it was then, when
// that time was safely older than the listing (see keep_listing).
struct Listed {
  std::string path;  // as last looked up in
  dev_t dev = 0;
  ino_t ino = 0;
  size_t names = 0;
  size_t listings = 0;
  bool kept = false;
  unsigned long checked_in = 0;  // the lookup batch its listing was made or checked in
  struct timespec mtime {};
  struct timespec ctime {};
  NameIndex index;
};

// A file system and whether it stamps folders to the nanosecond.
struct FileSystem {
  dev_t dev = 0;
  bool fine_stamps = false;
};

struct Watcher {
  int fd = -1;               // the notice queue; -1 until the first folder is indexed
  bool forked = false;       // this is a child made by fork: the queue is the parent's
  bool unavailable = false;  // the system gives no notices: folders are listed each time
  std::vector<Folder> folders;
  std::vector<Listed> listed;  // folders not watched yet (the oldest dropped past kMaxFolders)
  std::vector<FileSystem> file_systems;  // those met so far
  unsigned long listings = 0;
};

void drop_all(Watcher& w) {
  if (w.fd >= 0) close(w.fd);
  w.fd = -1;
  w.folders.clear();
  w.listed.clear();
}

Watcher the_watcher;

// Folders that cannot keep a listing get a watch at their first listing (see
// index_folders_at_once).
bool watch_at_once = false;

// The open lookup batch (0: none), how deep batches are nested, and the last one given.
unsigned long open_batch = 0;
int batch_depth = 0;
unsigned long last_batch = 0;

void note_fork() { the_watcher.forked = true; }

// The one watcher of the process. A child made by fork shares the parent's queue, where
// each notice goes to whoever reads it first: the child starts a queue of its own.
Watcher& watcher() {
  static const bool registered = pthread_atfork(nullptr, nullptr, note_fork) == 0;
  (void)registered;
  if (the_watcher.forked) {
    the_watcher.forked = false;
    drop_all(the_watcher);
  }
  return the_watcher;
}

// What is known of an unwatched folder.
Listed& listed_folder(Watcher& w, const struct stat& st) {
  for (Listed& l : w.listed)
    if (l.dev == st.st_dev && l.ino == st.st_ino) return l;
  if (w.listed.size() >= kMaxFolders) w.listed.erase(w.listed.begin());
  w.listed.emplace_back();
  w.listed.back().dev = st.st_dev;
  w.listed.back().ino = st.st_ino;
  return w.listed.back();
}

bool same_time(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// File-system types (statfs f_type) of local file systems.
constexpr unsigned long kExt = 0xEF53ul;  // ext2, ext3, ext4
constexpr unsigned long kXfs = 0x58465342ul;
constexpr unsigned long kBtrfs = 0x9123683Eul;
constexpr unsigned long kF2fs = 0xF2F52010ul;
constexpr unsigned long kTmpfs = 0x01021994ul;
constexpr unsigned long kRamfs = 0x858458F6ul;
constexpr unsigned long kFat = 0x4D44ul;
constexpr unsigned long kExfat = 0x2011BAB0ul;
constexpr unsigned long kOverlay = 0x794C7630ul;

// The type of the file system holding `folder`; 0 when it cannot be told.
unsigned long file_system_type(const std::string& folder) {
  struct statfs fs;
  return statfs(folder.c_str(), &fs) == 0 ? static_cast<unsigned long>(fs.f_type) : 0;
}

// File systems that stamp a folder's changes to the nanosecond from the kernel's clock.
// (FAT keeps two seconds, exFAT ten milliseconds.)
bool stamps_finely(unsigned long type) {
  return type == kExt || type == kXfs || type == kBtrfs || type == kF2fs || type == kTmpfs || type == kRamfs;
}

// Local file systems, where every change to a folder is noticed.
bool notices_reliable(const std::string& folder) {
  const unsigned long type = file_system_type(folder);
  return stamps_finely(type) || type == kFat || type == kExfat || type == kOverlay;
}

// Whether the file system `dev` of `folder` stamps finely, learned once per file system.
bool fine_stamps(Watcher& w, const std::string& folder, dev_t dev) {
  for (const FileSystem& f : w.file_systems)
    if (f.dev == dev) return f.fine_stamps;
  const bool fine = stamps_finely(file_system_type(folder));
  w.file_systems.push_back(FileSystem{dev, fine});
  return fine;
}

// Whether a listing begun at `start` (the kernel's coarse clock, which stamps changes) of
// a folder stamped `st` may be kept until the stamp changes. Every change from `start` on
// stamps the folder with `start` or later; a stamp safely older than `start` (by more
// than a tick of that clock) thus cannot come back from a change the listing missed.
bool keep_listing(Watcher& w, const std::string& folder, const struct stat& st, const struct timespec& start) {
  static const long tick_ns = [] {
    struct timespec res {};
    return clock_getres(CLOCK_REALTIME_COARSE, &res) == 0 ? res.tv_sec * 1000000000L + res.tv_nsec : 1000000000L;
  }();
  const long long stamp = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  const long long begun = start.tv_sec * 1000000000LL + start.tv_nsec;
  return stamp + 2 * tick_ns < begun && fine_stamps(w, folder, st.st_dev);
}

Folder* by_watch(Watcher& w, int watch) {
  for (Folder& f : w.folders)
    if (f.watch == watch) return &f;
  return nullptr;
}

// One notice: an entry of the folder watched by `watch` came or went, or the folder is
// gone (and its watch with it).
void apply(Watcher& w, int watch, uint32_t mask, const std::string& name) {
  Folder* f = by_watch(w, watch);
  if (!f) return;
  if (mask & (IN_IGNORED | IN_DELETE_SELF)) {
    w.folders.erase(w.folders.begin() + (f - w.folders.data()));
    return;
  }
  if (mask & (IN_CREATE | IN_MOVED_TO)) index_add(f->names, name);
  if (mask & (IN_DELETE | IN_MOVED_FROM)) index_remove(f->names, name);
}

// Brings every index up to date with the notices queued so far. Notices lost to a full
// queue leave nothing to trust: every index is dropped.
void take_notices(Watcher& w) {
  alignas(struct inotify_event) char buf[16384];
  while (w.fd >= 0) {
    ssize_t n = read(w.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // none left
    for (ssize_t at = 0; at < n;) {
      struct inotify_event e;
      std::memcpy(&e, buf + at, sizeof e);
      if (e.mask & IN_Q_OVERFLOW) {
        drop_all(w);
        return;
      }
      const char* name = buf + at + sizeof e;
      const size_t len = std::min<size_t>(e.len, static_cast<size_t>(n - at) - sizeof e);
      apply(w, e.wd, e.mask, std::string(name, strnlen(name, len)));
      at += static_cast<ssize_t>(sizeof e + len);
    }
  }
}

void drop_folder(Watcher& w, size_t i) {
  inotify_rm_watch(w.fd, w.folders[i].watch);
  w.folders.erase(w.folders.begin() + static_cast<long>(i));
}

// Reads the names of a folder into an index. False when it cannot be read.
bool list_into(const std::string& folder, NameIndex& names) {
  DIR* d = opendir(folder.c_str());
  if (!d) return false;
  while (struct dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    index_add(names, e->d_name);
  }
  closedir(d);
  return true;
}

// The index of a folder (its identity in `st`), made now under watch; nullptr when the
// folder cannot be watched or read.
Folder* start_index(Watcher& w, const std::string& folder, const struct stat& st) {
  if (w.unavailable || !notices_reliable(folder)) return nullptr;
  if (w.fd < 0) {
    w.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (w.fd < 0) {
      w.unavailable = true;
      return nullptr;
    }
  }
  if (w.folders.size() >= kMaxFolders) drop_folder(w, 0);
  Folder f;
  f.path = folder;
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.watch = inotify_add_watch(w.fd, folder.c_str(), kFolderChanges);
  if (f.watch < 0) return nullptr;
  // The watch must be on the folder looked at, not one put in its place meanwhile.
  struct stat now;
  if (stat(folder.c_str(), &now) != 0 || now.st_dev != f.dev || now.st_ino != f.ino ||
      by_watch(w, f.watch)) {
    if (!by_watch(w, f.watch)) inotify_rm_watch(w.fd, f.watch);
    return nullptr;
  }
  ++w.listings;
  if (!list_into(folder, f.names)) {
    inotify_rm_watch(w.fd, f.watch);
    return nullptr;
  }
  w.folders.push_back(std::move(f));
  return &w.folders.back();
}

const NameIndex* checked_index(const std::string& folder);

// The index of a folder's names as they are now: its watched index, its kept listing, or
// a listing made now. nullptr when `folder` is no folder that can be read.
const NameIndex* current_index(const std::string& folder) {
  // In a batch a folder checked once is taken to change only as this program changes it
  // (see note_folder_entry): its index, or its listing, stands for the rest of the batch.
  if (open_batch != 0 && !the_watcher.forked) {
    for (const Folder& f : the_watcher.folders)
      if (f.checked_in == open_batch && f.path == folder) return &f.names;
    for (const Listed& l : the_watcher.listed)
      if (l.checked_in == open_batch && l.path == folder) return &l.index;
  }
  return checked_index(folder);
}

// current_index, made sure of: the folder's identity checked, the notices taken.
const NameIndex* checked_index(const std::string& folder) {
  struct timespec start {};
  clock_gettime(CLOCK_REALTIME_COARSE, &start);
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  Watcher& w = watcher();
  take_notices(w);
  for (Folder& f : w.folders)
    if (f.dev == st.st_dev && f.ino == st.st_ino) {
      if (f.path == folder) f.checked_in = open_batch;
      return &f.names;
    }
  Listed& l = listed_folder(w, st);
  if (l.kept && same_time(l.mtime, st.st_mtim) && same_time(l.ctime, st.st_ctim)) {
    l.path = folder;
    l.checked_in = open_batch;
    return &l.index;
  }
  // A folder is watched once listing it again and again would cost more than a watch.
  if (l.names >= kNamesBeforeIndex || l.listings >= kListingsBeforeIndex ||
      (watch_at_once && !keep_listing(w, folder, st, start))) {
    if (Folder* f = start_index(w, folder, st)) {
      w.listed.erase(w.listed.begin() + (&l - w.listed.data()));
      f->checked_in = open_batch;
      return &f->names;
    }
  }
  // Not watched: a listing of its own, kept while the folder stays as it is.
  l.index = NameIndex();
  l.kept = false;
  l.checked_in = 0;
  ++w.listings;
  if (!list_into(folder, l.index)) return nullptr;
  l.path = folder;
  l.checked_in = open_batch;
  l.names += index_size(l.index) + 1;
  ++l.listings;
  if (keep_listing(w, folder, st, start)) {
    l.kept = true;
    l.mtime = st.st_mtim;
    l.ctime = st.st_ctim;
  }
  return &l.index;
}

}  // namespace

bool index_lacks(const std::string& folder, const std::string& name) {
  const auto lacks = [&](const NameIndex& names) {
    auto group = names.groups.find(fold_name(name));
    return group == names.groups.end() || !std::binary_search(group->second.begin(), group->second.end(), name);
  };
  for (const Folder& f : the_watcher.folders)
    if (f.path == folder) return lacks(f.names);
  for (const Listed& l : the_watcher.listed)
    if ((l.kept || (open_batch != 0 && l.checked_in == open_batch)) && l.path == folder) return lacks(l.index);
  return false;
}

bool find_without_case(const std::string& folder, const std::string& name, std::string& found) {
  found.clear();
  const NameIndex* index = current_index(folder);
  if (!index) return false;
  // The name as it is spelt comes first, as the lookup of it would have found it.
  auto group = index->groups.find(fold_name(name));
  if (group == index->groups.end()) return true;
  const std::vector<std::string>& spellings = group->second;
  found = std::binary_search(spellings.begin(), spellings.end(), name) ? name : spellings.front();
  return true;
}

std::vector<std::string> indexed_folder_names(const std::string& folder) {
  std::vector<std::string> names;
  const NameIndex* index = current_index(folder);
  if (!index) return names;
  for (const auto& group : index->groups) names.insert(names.end(), group.second.begin(), group.second.end());
  std::sort(names.begin(), names.end(), name_less);
  return names;
}

void forget_folder_indexes() { drop_all(watcher()); }

void watch_folders_at_once() { watch_at_once = true; }

void begin_lookup_batch() {
  if (batch_depth++ == 0) open_batch = ++last_batch;
}

void end_lookup_batch() {
  if (batch_depth > 0 && --batch_depth == 0) open_batch = 0;
}

void renew_lookup_batch() {
  if (open_batch != 0) open_batch = ++last_batch;
}

void note_folder_entry(const std::string& host_path, bool added) {
  if (open_batch == 0) return;
  const size_t slash = host_path.rfind('/');
  if (slash == std::string::npos) return;
  const std::string folder = slash == 0 ? "/" : host_path.substr(0, slash);
  const std::string name = host_path.substr(slash + 1);
  bool noted = false;
  const auto note = [&](NameIndex& names) {
    if (added) index_add(names, name);
    else index_remove(names, name);
    noted = true;
  };
  for (Folder& f : the_watcher.folders)
    if (f.path == folder) note(f.names);
  // A kept listing takes the change too; the folder's new stamps have it listed anew once
  // the batch is over.
  for (Listed& l : the_watcher.listed)
    if (l.checked_in == open_batch && l.path == folder) note(l.index);
  // A change under a spelling of the folder that no index is kept by may concern any of
  // them: each is brought up to date at its next lookup.
  if (!noted) renew_lookup_batch();
}

unsigned long folder_listings() { return watcher().listings; }

}  // namespace host
}  // namespace dos
