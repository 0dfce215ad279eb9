// A FAT12, FAT16 or FAT32 volume on a block device: mounted after every structure was
// checked (a damaged or hostile volume is refused before anything is written), then its
// FAT and every folder are held in memory, looked up by short name, read and changed.
//
// What reaches the medium, and when. Nothing is written by mount. Each changing call
// below leaves the medium consistent at every instant, in this order:
//   1. file data (whole clusters) and its new cluster chain in every FAT copy (only the
//      active one when a FAT32 volume mirrors none), then a sync;
//   2. one write of one sector holding the directory entry that makes the file visible
//      or switches its name to the new chain and size, then a sync before anything is
//      freed;
//   3. only then the old chain freed in every FAT copy.
// Nothing depends on a new entry or a freed chain reaching the medium before the next
// write, so their sync is left to the next change's first one (every sync forces all
// earlier writes) or to sync_volume: a file fewer syncs, the same guarantees.
// A stop at any instant leaves at worst clusters that no entry owns (lost clusters),
// never an entry pointing at free clusters or a wrong size. A FAT32 volume's FSInfo
// free count is marked unknown before the first change and written right by
// sync_volume. FAT copies found differing at mount (a stop between the writes of two
// copies) are all rewritten from the one in use at the first change. Once a write
// fails the volume refuses further changes (EIO).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "dos/fat/block_device.h"
#include "dos/fat/short_name.h"

namespace dos {
namespace fat {

constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;
constexpr uint8_t kAttrLongName = 0x0F;

// The fields of the boot sector the engine uses, and the layout computed from them.
struct Layout {
  uint32_t bytes_per_sector = 0;
  uint32_t sectors_per_cluster = 0;
  uint32_t reserved_sectors = 0;
  uint32_t fat_count = 0;
  uint32_t root_entries = 0;   // FAT12/16 fixed root directory
  uint64_t total_sectors = 0;
  uint32_t fat_sectors = 0;    // sectors of one FAT copy
  uint8_t media = 0;
  int fat_bits = 0;            // 12, 16 or 32
  uint32_t root_cluster = 0;   // FAT32
  uint32_t fsinfo_sector = 0;  // FAT32; 0 when there is none
  bool mirrored = true;        // every FAT copy kept; false: only active_fat
  uint32_t active_fat = 0;
  uint32_t cluster_bytes = 0;
  uint32_t cluster_count = 0;  // data clusters, numbered 2 .. cluster_count + 1
  uint64_t fat_offset = 0;     // first FAT copy
  uint64_t root_offset = 0;    // FAT12/16 fixed root directory
  uint64_t data_offset = 0;    // cluster 2
};

// A DOS date and time as an entry stores them.
struct Stamp {
  uint16_t date = 0x21;  // 1980-01-01
  uint16_t time = 0;
};

// One folder as held in memory: its clusters and its bytes as on the medium.
struct Directory {
  uint32_t first_cluster = 0;      // 0: the fixed root of FAT12/16
  std::vector<uint32_t> clusters;  // empty for the fixed root
  std::vector<uint8_t> raw;        // every entry slot, 32 bytes each
  std::unordered_map<std::string, uint32_t> index;  // shown short name -> slot
  std::string path;                // "\" or "\WINDOWS\SYSTEM", for messages
};

// A file or folder found in a directory.
struct Entry {
  std::string name;  // as DOS shows it: "WIN.INI"
  uint8_t attrib = 0;
  uint32_t first_cluster = 0;
  uint32_t size = 0;
  Stamp stamp;       // last write
  size_t dir = 0;    // index of the directory that holds it
  uint32_t slot = 0;
};

struct Volume {
  BlockDevice* device = nullptr;
  Layout layout;
  std::vector<uint8_t> fat;  // the FAT copy in use, as on the medium
  std::vector<bool> fat_dirty;  // per FAT sector: changed in memory, not yet written
  std::vector<Directory> dirs;  // dirs[0] is the root
  std::unordered_map<uint32_t, size_t> dir_of_cluster;
  uint32_t free_clusters = 0;
  uint32_t next_free = 2;       // where the search for a free cluster starts
  bool fsinfo_unknown = false;  // FSInfo's count marked unknown on the medium
  bool copies_differ = false;   // the FAT copies on the medium differ: all rewritten at the first change
  bool broken = false;          // a write failed: no further change
  bool unsynced = false;        // writes since the last sync (a new entry, a freed chain)
  bool read_only = false;
};

// Checks the volume on the device and loads its FAT and folders. False, with `error`
// saying what is wrong ("the boot sector is no FAT volume", "a cluster chain loops in
// \A.TXT", ...), when it is damaged. Reads only.
bool mount(BlockDevice& device, Volume& volume, std::string& error);

// The entry called `name` (any case) in directory `dir`. False when there is none.
bool find_entry(const Volume& volume, size_t dir, const std::string& name, Entry& entry);
// The directory index of a folder entry.
size_t directory_of(const Volume& volume, const Entry& folder);
// The parent of a directory (the root is its own parent).
size_t parent_of(const Volume& volume, size_t dir);
// The files and folders of a directory in slot order ("." and "..", long-name entries
// and the volume label left out).
std::vector<Entry> list_directory(const Volume& volume, size_t dir);

// The whole content of a file. False (EIO) when it cannot be read.
bool read_file(Volume& volume, const Entry& file, std::vector<uint8_t>& data);

// True when a new entry fits in directory `dir`: a free slot, or room to grow it (the
// fixed root of FAT12/16 never grows).
bool can_add_entry(const Volume& volume, size_t dir);
// Free bytes on the volume.
uint64_t free_bytes(const Volume& volume);
// Bytes a file of `length` bytes takes on the volume (whole clusters).
uint64_t allocated_bytes(const Volume& volume, uint64_t length);

// The changing calls return 0, or an errno value with nothing changed that anyone can
// see: ENOENT (no such entry), EEXIST, ENOSPC (volume or fixed root directory full),
// EINVAL (a name DOS refuses), EACCES (read-only entry or a folder in the way), EROFS,
// EXDEV (a rename between folders), EIO (a write failed: see above).

// Makes a new file `name` in `dir` holding `data` (steps 1 and 2). EEXIST when the name
// is taken. The entry gets `attrib` and `stamp`.
int create_file(Volume& volume, size_t dir, const std::string& name, const std::vector<uint8_t>& data,
                Stamp stamp, uint8_t attrib = kAttrArchive);
// Gives an existing file new content: steps 1, 2 (its long-name entries removed first,
// its short entry switched to the new chain and size) and 3.
int rewrite_file(Volume& volume, const Entry& file, const std::vector<uint8_t>& data, Stamp stamp);
// Puts file `from` in the place of `to` (same directory): `to` takes from's chain, size,
// stamp and attributes in one entry write, `from` disappears, to's old chain is freed.
// When `to` does not exist this is a rename.
int replace_file(Volume& volume, const Entry& from, const std::string& to_name);
// Renames an entry within its directory; a change of case only is done at once (short
// names have one case). EEXIST when another entry has the new name.
int rename_entry(Volume& volume, const Entry& entry, const std::string& new_name);
// Deletes a file: its long-name entries, then its short entry, then its chain is freed.
int remove_file(Volume& volume, const Entry& file);
// Makes a new empty folder: its cluster (with "." and "..") first, then its entry.
int make_directory(Volume& volume, size_t dir, const std::string& name, Stamp stamp);

// Writes what is still held (the FSInfo free count) and forces every write so far onto
// the medium. 0, or EIO.
int sync_volume(Volume& volume);

// The volume's own invariants, for tests: every FAT copy equal (when mirrored, and once
// copies found differing were rewritten), every
// chain in the volume and ending, no cluster owned twice, sizes within their chains,
// the free count right, the FSInfo count right or unknown. "" when they hold, else
// what is wrong.
std::string check_volume(Volume& volume);

}  // namespace fat
}  // namespace dos
