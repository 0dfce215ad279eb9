#include "dos/folder_index.h"

#include <dirent.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "dos/name_index.h"

namespace dos {
namespace host {

namespace {

// Folders indexed at one time; the oldest is dropped to make room.
constexpr size_t kMaxFolders = 64;

// Names (each listing counting one more) that lookups list in a folder before it gets an
// index and a watch: a program that looks up a few names never pays for watching, which
// costs its exit some 20 ms.
constexpr size_t kNamesBeforeIndex = 256;

constexpr uint32_t kFolderChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                    IN_DELETE_SELF | IN_ONLYDIR;

struct Folder {
  dev_t dev = 0;
  ino_t ino = 0;
  int watch = -1;
  NameIndex names;
};

// A folder looked up in but not watched yet, and how many names its listings read.
struct Listed {
  dev_t dev = 0;
  ino_t ino = 0;
  size_t names = 0;
};

struct Watcher {
  int fd = -1;               // the notice queue; -1 until the first folder is indexed
  bool forked = false;       // this is a child made by fork: the queue is the parent's
  bool unavailable = false;  // the system gives no notices: folders are listed each time
  std::vector<Folder> folders;
  std::vector<Listed> listed;  // folders not watched yet (the oldest dropped past kMaxFolders)
  unsigned long listings = 0;
};

void drop_all(Watcher& w) {
  if (w.fd >= 0) close(w.fd);
  w.fd = -1;
  w.folders.clear();
  w.listed.clear();
}

Watcher the_watcher;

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

// The names the listings of an unwatched folder read so far.
size_t& names_listed(Watcher& w, const struct stat& st) {
  for (Listed& l : w.listed)
    if (l.dev == st.st_dev && l.ino == st.st_ino) return l.names;
  if (w.listed.size() >= kMaxFolders) w.listed.erase(w.listed.begin());
  w.listed.push_back(Listed{st.st_dev, st.st_ino, 0});
  return w.listed.back().names;
}

// Local file systems, where every change to a folder is noticed: ext2-4, XFS, Btrfs,
// F2FS, tmpfs, ramfs, FAT, exFAT, overlay.
bool notices_reliable(const std::string& folder) {
  struct statfs fs;
  if (statfs(folder.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53ul:      // ext2, ext3, ext4
    case 0x58465342ul:  // XFS
    case 0x9123683Eul:  // Btrfs
    case 0xF2F52010ul:  // F2FS
    case 0x01021994ul:  // tmpfs
    case 0x858458F6ul:  // ramfs
    case 0x4D44ul:      // FAT
    case 0x2011BAB0ul:  // exFAT
    case 0x794C7630ul:  // overlay
      return true;
    default:
      return false;
  }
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

}  // namespace

bool find_without_case(const std::string& folder, const std::string& name, std::string& found) {
  found.clear();
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  Watcher& w = watcher();
  take_notices(w);
  for (const Folder& f : w.folders) {
    if (f.dev == st.st_dev && f.ino == st.st_ino) {
      found = index_find(f.names, name);
      return true;
    }
  }
  // A folder is watched once listing it again and again would cost more than a watch.
  size_t& listed = names_listed(w, st);
  if (listed >= kNamesBeforeIndex) {
    if (Folder* f = start_index(w, folder, st)) {
      found = index_find(f->names, name);
      return true;
    }
  }
  // Not watched: a listing of its own for this lookup.
  NameIndex names;
  ++w.listings;
  if (!list_into(folder, names)) return false;
  listed += index_size(names) + 1;
  found = index_find(names, name);
  return true;
}

void forget_folder_indexes() { drop_all(watcher()); }

unsigned long folder_listings() { return watcher().listings; }

}  // namespace host
}  // namespace dos
