/*
 * Mounts a FAT volume by reading its boot sector, FAT and folders into memory, and answers
 * lookups, listings and size questions from that copy. mount derives the layout first, since each
 * later offset depends on it, then loads the FAT, then walks the folders from the root while
 * recording which chain owns each cluster. File contents stay on the device and are read by
 * following the FAT in memory. The detail helpers translate cluster and slot numbers into FAT
 * values and device offsets; they rely on the ranges that mount has checked. check_volume mounts
 * the same device a second time and compares the result with the state in memory.
 */
#include "dos/fat/volume.h"

#include <algorithm>
#include <cstring>

#include "dos/fat/fields.h"
#include "dos/fat/volume_internal.h"

namespace dos {
namespace fat {
namespace detail {

// FAT12 packs two entries into three bytes, so entry c starts at byte c + c / 2. Cluster 2 is the
// low 12 bits of the word at byte 3, cluster 3 the high 12 bits of the word at byte 4. For FAT32
// only the low 28 bits are the value. The caller keeps c within the FAT.
uint32_t fat_get(const Volume& v, uint32_t c) {
  const uint8_t* f = v.fat.data();
  switch (v.layout.fat_bits) {
    case 12: {
      uint16_t x = get16(f, c + c / 2);
      return (c & 1) ? (x >> 4) : (x & 0xFFF);
    }
    case 16:
      return get16(f, size_t{c} * 2);
    default:
      return get32(f, size_t{c} * 4) & 0x0FFFFFFF;
  }
}

// Changes the FAT in memory only and marks the touched sectors in fat_dirty. Bits outside the
// entry are kept: the neighbour's four bits in FAT12, the top four bits in FAT32.
void fat_set(Volume& v, uint32_t c, uint32_t value) {
  uint8_t* f = v.fat.data();
  size_t at = 0, width = 0;
  switch (v.layout.fat_bits) {
    case 12: {
      at = c + c / 2;
      width = 2;
      uint16_t x = get16(f, at);
      x = (c & 1) ? static_cast<uint16_t>((x & 0x000F) | ((value & 0xFFF) << 4))
                  : static_cast<uint16_t>((x & 0xF000) | (value & 0xFFF));
      put16(f, at, x);
      break;
    }
    case 16:
      at = size_t{c} * 2;
      width = 2;
      put16(f, at, static_cast<uint16_t>(value));
      break;
    default:
      at = size_t{c} * 4;
      width = 4;
      put32(f, at, (get32(f, at) & 0xF0000000) | (value & 0x0FFFFFFF));
  }
  const uint32_t bps = v.layout.bytes_per_sector;
  // Both the first and the last byte are marked because a FAT12 entry can straddle two sectors:
  // with 512-byte sectors, cluster 341 lies in bytes 511 and 512.
  v.fat_dirty[at / bps] = true;
  v.fat_dirty[(at + width - 1) / bps] = true;
}

// A range of values ends a chain, so compare through this function and not with the single value
// end_of_chain gives.
bool is_end_of_chain(const Volume& v, uint32_t value) {
  switch (v.layout.fat_bits) {
    case 12: return value >= 0xFF8;
    case 16: return value >= 0xFFF8;
    default: return value >= 0x0FFFFFF8;
  }
}

uint32_t end_of_chain(const Volume& v) {
  switch (v.layout.fat_bits) {
    case 12: return 0xFFF;
    case 16: return 0xFFFF;
    default: return 0x0FFFFFFF;
  }
}

// Testing c >= 2 first keeps c - 2 from wrapping. With 100 clusters the valid numbers are 2 to
// 101.
bool is_data_cluster(const Volume& v, uint32_t c) { return c >= 2 && c - 2 < v.layout.cluster_count; }

// Needs a valid data cluster, as c - 2 would wrap for 0 or 1. With 4096-byte clusters, cluster 5
// starts 12288 bytes after data_offset.
uint64_t cluster_offset(const Volume& v, uint32_t c) {
  return v.layout.data_offset + uint64_t{c - 2} * v.layout.cluster_bytes;
}

// Stops at the first value that is no data cluster, which covers end marks, free and bad entries.
// The size limit ends the walk even if the chain loops. A first cluster of 0 gives an empty list.
std::vector<uint32_t> chain(const Volume& v, uint32_t first) {
  std::vector<uint32_t> out;
  for (uint32_t c = first; is_data_cluster(v, c) && out.size() < v.layout.cluster_count; c = fat_get(v, c))
    out.push_back(c);
  return out;
}

namespace {

// Calls io(device offset, index of the first cluster, cluster count) for each run of
// neighbouring clusters.
template <typename Io>
bool for_each_run(const Volume& v, const std::vector<uint32_t>& clusters, Io io) {
  // Clusters 5, 6, 7, 10 become two calls: one for three clusters from index 0, one for a single
  // cluster from index 3. The first failing call ends the loop.
  size_t i = 0;
  while (i < clusters.size()) {
    size_t j = i + 1;
    while (j < clusters.size() && clusters[j] == clusters[j - 1] + 1) ++j;
    if (!io(cluster_offset(v, clusters[i]), i, j - i)) return false;
    i = j;
  }
  return true;
}

}  // namespace

// The buffer holds whole clusters in chain order, so callers cut it to the file size themselves.
// An empty list succeeds without touching the device.
bool read_clusters(Volume& v, const std::vector<uint32_t>& clusters, std::vector<uint8_t>& out) {
  const size_t cb = v.layout.cluster_bytes;
  out.assign(clusters.size() * cb, 0);
  return for_each_run(v, clusters, [&](uint64_t at, size_t first, size_t n) {
    return v.device->read(at, out.data() + first * cb, n * cb);
  });
}

bool write_clusters(Volume& v, const std::vector<uint32_t>& clusters, const uint8_t* data, size_t length) {
  const size_t cb = v.layout.cluster_bytes;
  std::vector<uint8_t> tail;
  return for_each_run(v, clusters, [&](uint64_t at, size_t first, size_t n) {
    // The inner min keeps the subtraction from wrapping when the data ended before this run. With
    // 4096-byte clusters, a two-cluster run and 5000 bytes, whole becomes 4096 and the other 904
    // bytes go through tail.
    size_t from = first * cb, whole = std::min(n * cb, length - std::min(length, from));
    whole -= whole % cb;
    if (whole > 0 && !v.device->write(at, data + from, whole)) return false;
    if (whole == n * cb) return true;
    // The run's last cluster holds the end of the data: padded with zeros.
    tail.assign(cb, 0);
    size_t rest = std::min(cb, length - std::min(length, from + whole));
    if (rest > 0) std::memcpy(tail.data(), data + from + whole, rest);
    for (size_t k = whole / cb; k < n; ++k) {
      if (!v.device->write(at + k * cb, tail.data(), cb)) return false;
      // The tail is cleared after its first use, so clusters beyond the end of the data are
      // written as zeros and not as a repeat of the last bytes.
      std::fill(tail.begin(), tail.end(), 0);
    }
    return true;
  });
}

// The fixed root is one contiguous area, while other directories are found through their cluster
// list. With 2048-byte clusters, slot 70 is byte 2240: the second cluster, offset 192. The slot
// must be below slot_count.
uint64_t slot_offset(const Volume& v, const Directory& d, uint32_t slot) {
  uint64_t byte = uint64_t{slot} * dirent::kSize;
  if (d.clusters.empty()) return v.layout.root_offset + byte;
  const uint32_t cb = v.layout.cluster_bytes;
  return cluster_offset(v, d.clusters[byte / cb]) + byte % cb;
}

uint32_t slot_count(const Directory& d) { return static_cast<uint32_t>(d.raw.size() / dirent::kSize); }

RawName raw_name_at(const Directory& d, uint32_t slot) {
  RawName n;
  std::memcpy(n.data(), d.raw.data() + size_t{slot} * dirent::kSize, n.size());
  return n;
}

bool visible_slot(const Directory& d, uint32_t slot) {
  const uint8_t* e = d.raw.data() + size_t{slot} * dirent::kSize;
  // A first byte of '.' drops the "." and ".." entries; following them would make mount walk a
  // folder's own or its parent's chain again and report shared clusters.
  if (e[0] == dirent::kEnd || e[0] == dirent::kFree || e[0] == '.') return false;
  uint8_t a = e[dirent::Attr];
  return (a & kAttrLongName) != kAttrLongName && (a & kAttrVolume) == 0;
}

Entry entry_at(const Volume& v, size_t dir, uint32_t slot) {
  const Directory& d = v.dirs[dir];
  const uint8_t* e = d.raw.data() + size_t{slot} * dirent::kSize;
  Entry out;
  out.name = shown_name(raw_name_at(d, slot));
  out.attrib = e[dirent::Attr];
  out.first_cluster = get16(e, dirent::FstClusLO);
  // The high half of the cluster number counts only on FAT32; on FAT12 and FAT16 those two bytes
  // are ignored.
  if (v.layout.fat_bits == 32) out.first_cluster |= uint32_t{get16(e, dirent::FstClusHI)} << 16;
  out.size = (out.attrib & kAttrDirectory) ? 0 : get32(e, dirent::FileSize);
  out.stamp.date = get16(e, dirent::WrtDate);
  out.stamp.time = get16(e, dirent::WrtTime);
  out.dir = dir;
  out.slot = slot;
  return out;
}

}  // namespace detail

using namespace detail;

namespace {

// A power of two shares no bit with the number below it: 8 & 7 is 0, but 12 & 11 is 8. Zero is
// ruled out separately.
bool power_of_two(uint32_t x) { return x != 0 && (x & (x - 1)) == 0; }

// The FAT32 part of the BPB. False, with `error`, when it contradicts itself.
bool read_fat32_fields(const uint8_t* b, Layout& l, std::string& error) {
  // cluster_count and fat_count must already be in the layout, because the root cluster and the
  // active FAT are checked against them below.
  if (l.root_entries != 0 || get16(b, bpb::FATSz16) != 0 || get16(b, bpb::FSVer) != 0) {
    error = "its boot sector's FAT32 fields contradict each other";
    return false;
  }
  uint16_t flags = get16(b, bpb::ExtFlags);
  l.mirrored = (flags & 0x80) == 0;
  l.active_fat = l.mirrored ? 0 : (flags & 0x0F);
  l.root_cluster = get32(b, bpb::RootClus);
  uint16_t fsinfo = get16(b, bpb::FSInfo);
  // An FSInfo sector outside the reserved area is treated as absent and does not refuse the
  // volume.
  l.fsinfo_sector = (fsinfo > 0 && fsinfo < l.reserved_sectors) ? fsinfo : 0;
  if (l.active_fat >= l.fat_count || l.root_cluster < 2 || l.root_cluster - 2 >= l.cluster_count) {
    error = "its boot sector's FAT32 fields contradict each other";
    return false;
  }
  return true;
}

// The layout of the volume from its boot sector. False, with `error`, when the sector
// is no FAT boot sector or its fields contradict each other or the medium's size.
bool read_layout(const uint8_t* b, uint64_t medium, Layout& l, std::string& error) {
  l = Layout();
  l.bytes_per_sector = get16(b, bpb::BytsPerSec);
  l.sectors_per_cluster = b[bpb::SecPerClus];
  l.reserved_sectors = get16(b, bpb::RsvdSecCnt);
  l.fat_count = b[bpb::NumFATs];
  l.root_entries = get16(b, bpb::RootEntCnt);
  l.media = b[bpb::Media];
  // The 16-bit field wins when it is not zero; zero means the 32-bit field holds the count. The
  // FAT size on the next line follows the same rule.
  l.total_sectors = get16(b, bpb::TotSec16) ? get16(b, bpb::TotSec16) : get32(b, bpb::TotSec32);
  l.fat_sectors = get16(b, bpb::FATSz16) ? get16(b, bpb::FATSz16) : get32(b, bpb::FATSz32);
  const uint32_t bps = l.bytes_per_sector;
  // This check comes before the divisions below: it leaves both the sector size and the sectors
  // per cluster nonzero.
  if ((b[bpb::kJump] != 0xEB && b[bpb::kJump] != 0xE9) || b[bpb::kSignature] != 0x55 ||
      b[bpb::kSignature + 1] != 0xAA || (bps != 512 && bps != 1024 && bps != 2048 && bps != 4096) ||
      !power_of_two(l.sectors_per_cluster) || (l.media < 0xF8 && l.media != 0xF0)) {
    error = "its boot sector holds no FAT volume";
    return false;
  }
  l.cluster_bytes = bps * l.sectors_per_cluster;
  if (l.total_sectors * bps > medium) {
    error = "its boot sector gives a volume larger than the image";
    return false;
  }
  // Rounded up to whole sectors: 512 entries take 16384 bytes, or 32 sectors of 512 bytes.
  const uint64_t root_sectors = (uint64_t{l.root_entries} * 32 + bps - 1) / bps;
  const uint64_t meta = l.reserved_sectors + uint64_t{l.fat_count} * l.fat_sectors + root_sectors;
  // total_sectors is compared with meta before the subtraction, which is unsigned and would
  // otherwise wrap.
  if (l.cluster_bytes > 65536 || l.reserved_sectors == 0 || l.fat_count == 0 || l.fat_sectors == 0 ||
      l.total_sectors <= meta || (l.total_sectors - meta) / l.sectors_per_cluster == 0) {
    error = "its boot sector's fields contradict each other";
    return false;
  }
  const uint64_t clusters = (l.total_sectors - meta) / l.sectors_per_cluster;
  // The cluster count alone decides the FAT type: 4084 clusters make FAT12, 4085 make FAT16 and
  // 65525 make FAT32.
  l.fat_bits = clusters < 4085 ? 12 : clusters < 65525 ? 16 : 32;
  // The cap keeps the highest cluster number at 0x0FFFFFF6, just below the bad-cluster mark.
  l.cluster_count = static_cast<uint32_t>(std::min<uint64_t>(clusters, 0x0FFFFFF5));
  if (l.fat_bits == 32 && !read_fat32_fields(b, l, error)) return false;
  // The FAT must have an entry for each cluster plus the two reserved ones. Nine 512-byte sectors
  // of FAT12 hold 3072 entries, enough for 3070 clusters. This is what lets fat_get index the FAT
  // without a check of its own.
  const uint64_t fat_entries = uint64_t{l.fat_sectors} * bps * 8 / l.fat_bits;
  if ((l.fat_bits == 32) != (get16(b, bpb::FATSz16) == 0) || (l.fat_bits != 32 && l.root_entries == 0) ||
      fat_entries < uint64_t{l.cluster_count} + 2) {
    error = "its boot sector's fields contradict each other";
    return false;
  }
  l.fat_offset = uint64_t{l.reserved_sectors} * bps;
  l.root_offset = l.fat_offset + uint64_t{l.fat_count} * l.fat_sectors * bps;
  l.data_offset = l.root_offset + root_sectors * bps;
  return true;
}

// What mount knows of the clusters while it walks every chain: who owns each.
struct Walk {
  // Indexed by cluster number itself, so it needs cluster_count + 2 elements.
  std::vector<uint32_t> owner;      // per cluster: index into names + 1, 0 when unowned
  std::vector<std::string> names;   // path of each chain's owner
};

// Checks the chain of `path` from `first` and gives its clusters. False, with `error`,
// when it loops, leaves the volume, runs into a free or bad cluster or crosses another.
bool walk_chain(const Volume& v, Walk& w, uint32_t first, const std::string& path,
                std::vector<uint32_t>& clusters, std::string& error) {
  clusters.clear();
  // A first cluster of 0 means that the entry owns nothing, as an empty file does. It succeeds
  // with an empty list, and load_directory refuses it for a folder.
  if (first == 0) return true;
  w.names.push_back(path);
  const uint32_t me = static_cast<uint32_t>(w.names.size());
  uint32_t c = first;
  while (true) {
    // The range check has to come first, since c indexes owner and the FAT right after it.
    if (!is_data_cluster(v, c)) {
      error = "a cluster chain leaves the volume in " + path;
      return false;
    }
    if (w.owner[c] == me) {
      error = "a cluster chain loops in " + path;
      return false;
    }
    if (w.owner[c] != 0) {
      error = "two files share clusters: " + w.names[w.owner[c] - 1] + " and " + path;
      return false;
    }
    w.owner[c] = me;
    clusters.push_back(c);
    uint32_t next = fat_get(v, c);
    if (is_end_of_chain(v, next)) return true;
    // The end mark less 8 is the bad-cluster mark: 0xFFF - 8 is 0xFF7 on FAT12.
    if (next == 0 || next == end_of_chain(v) - 8) {
      error = "a cluster chain runs into a free or bad cluster in " + path;
      return false;
    }
    c = next;
  }
}

std::string child_path(const std::string& folder, const std::string& name) {
  // The root path already ends in a backslash, so none is added after it.
  return folder == "\\" ? "\\" + name : folder + "\\" + name;
}

// Reads directory `dir` (its chain already walked), checks every entry in it, builds
// its index and queues its folders. False, with `error`, on damage.
bool load_directory(Volume& v, Walk& w, size_t dir, std::string& error) {
  Directory& d = v.dirs[dir];
  // An empty cluster list can only mean the fixed root here, because folders without clusters are
  // refused before they are queued.
  if (d.clusters.empty()) {
    d.raw.assign(size_t{v.layout.root_entries} * dirent::kSize, 0);
    if (!v.device->read(v.layout.root_offset, d.raw.data(), d.raw.size())) {
      error = "its root directory cannot be read";
      return false;
    }
  } else if (d.raw.size() / dirent::kSize > 65536 || !read_clusters(v, d.clusters, d.raw)) {
    error = "a directory has no end: " + d.path;
    return false;
  }
  const uint32_t slots = slot_count(d);
  // v.dirs grows in the loop: the directory is reached through its index only.
  for (uint32_t s = 0; s < slots && v.dirs[dir].raw[size_t{s} * dirent::kSize] != dirent::kEnd; ++s) {
    if (!visible_slot(v.dirs[dir], s)) continue;
    Entry e = entry_at(v, dir, s);
    const std::string path = child_path(v.dirs[dir].path, e.name);
    std::vector<uint32_t> clusters;
    if (!walk_chain(v, w, e.first_cluster, path, clusters, error)) return false;
    if (e.attrib & kAttrDirectory) {
      if (clusters.empty()) {
        error = "a folder has no clusters: " + path;
        return false;
      }
      Directory sub;
      sub.first_cluster = e.first_cluster;
      sub.clusters = std::move(clusters);
      sub.path = path;
      // The index is taken before the push, when the current size is the position the new folder
      // is about to get.
      v.dir_of_cluster[sub.first_cluster] = v.dirs.size();
      v.dirs.push_back(std::move(sub));
    } else if (uint64_t{e.size} > uint64_t{clusters.size()} * v.layout.cluster_bytes) {
      error = "a file is longer than its clusters: " + path;
      return false;
    }
    // emplace keeps an existing key, so if two entries show the same name, lookups find the one in
    // the lower slot.
    v.dirs[dir].index.emplace(e.name, s);
  }
  return true;
}

// True when every copy of the FAT holds the bytes of the one read at `read_at`.
bool same_fat_copies(Volume& v, uint64_t read_at) {
  const Layout& l = v.layout;
  std::vector<uint8_t> copy(v.fat.size());
  for (uint32_t i = 0; i < l.fat_count; ++i) {
    const uint64_t at = l.fat_offset + uint64_t{i} * v.fat.size();
    if (at == read_at) continue;
    // A copy that cannot be read counts as different.
    if (!v.device->read(at, copy.data(), copy.size()) || copy != v.fat) return false;
  }
  return true;
}

}  // namespace

bool mount(BlockDevice& device, Volume& v, std::string& error) {
  v = Volume();
  v.device = &device;
  std::vector<uint8_t> boot(512);
  if (!device.read(0, boot.data(), boot.size()) || !read_layout(boot.data(), device.size(), v.layout, error)) {
    // read_layout sets an error for each refusal, so an empty one means that the read itself
    // failed.
    if (error.empty()) error = "its boot sector holds no FAT volume";
    return false;
  }
  const Layout& l = v.layout;
  v.fat.assign(size_t{l.fat_sectors} * l.bytes_per_sector, 0);
  v.fat_dirty.assign(l.fat_sectors, false);
  // active_fat is 0 when the copies are mirrored, which selects the first one.
  uint64_t fat_at = l.fat_offset + uint64_t{l.active_fat} * l.fat_sectors * l.bytes_per_sector;
  if (!device.read(fat_at, v.fat.data(), v.fat.size())) {
    error = "its FAT cannot be read";
    return false;
  }
  // Copies that differ (a stop while one was written) are made equal to the one in use,
  // which the walk below checks, at the first change.
  v.copies_differ = l.mirrored && !same_fat_copies(v, fat_at);
  // The low byte of FAT entry 0 repeats the media byte, a cheap sign that the computed FAT offset
  // is right.
  if ((fat_get(v, 0) & 0xFF) != l.media) {
    error = "its FAT does not start with the boot sector's media byte";
    return false;
  }
  for (uint32_t c = 2; c - 2 < l.cluster_count; ++c)
    if (fat_get(v, c) == 0) ++v.free_clusters;

  Walk w;
  w.owner.assign(size_t{l.cluster_count} + 2, 0);
  Directory root;
  root.path = "\\";
  if (l.fat_bits == 32) {
    root.first_cluster = l.root_cluster;
    if (!walk_chain(v, w, l.root_cluster, "\\", root.clusters, error)) return false;
    v.dir_of_cluster[l.root_cluster] = 0;
  }
  v.dirs.push_back(std::move(root));
  // load_directory appends the folders it finds, so the size is read again on each pass and the
  // loop reaches the whole tree. It ends because each folder must own at least one cluster that no
  // other chain has.
  for (size_t dir = 0; dir < v.dirs.size(); ++dir)
    if (!load_directory(v, w, dir, error)) return false;
  return true;
}

bool find_entry(const Volume& v, size_t dir, const std::string& name, Entry& entry) {
  RawName raw;
  std::string why;
  if (dir >= v.dirs.size() || !make_short_name(name, raw, why)) return false;
  const Directory& d = v.dirs[dir];
  // The name is normalised the same way as the index keys, cuts included: "longfilename.text"
  // finds LONGFILE.TEX. A name DOS refuses is simply not found.
  auto it = d.index.find(shown_name(raw));
  if (it == d.index.end()) return false;
  entry = entry_at(v, dir, it->second);
  return true;
}

// Falls back to the root, index 0, for an unknown cluster, so pass only entries that have the
// directory attribute.
size_t directory_of(const Volume& v, const Entry& folder) {
  auto it = v.dir_of_cluster.find(folder.first_cluster);
  return it == v.dir_of_cluster.end() ? 0 : it->second;
}

size_t parent_of(const Volume& v, size_t dir) {
  if (dir == 0 || dir >= v.dirs.size()) return 0;
  const Directory& d = v.dirs[dir];
  // ".." is the second slot of every folder but the root; 0 names the root.
  uint32_t parent = get16(d.raw.data(), dirent::kSize + dirent::FstClusLO);
  if (v.layout.fat_bits == 32) parent |= uint32_t{get16(d.raw.data(), dirent::kSize + dirent::FstClusHI)} << 16;
  auto it = v.dir_of_cluster.find(parent);
  return it == v.dir_of_cluster.end() ? 0 : it->second;
}

std::vector<Entry> list_directory(const Volume& v, size_t dir) {
  std::vector<Entry> out;
  if (dir >= v.dirs.size()) return out;
  const Directory& d = v.dirs[dir];
  for (uint32_t s = 0; s < slot_count(d) && d.raw[size_t{s} * dirent::kSize] != dirent::kEnd; ++s)
    if (visible_slot(d, s)) out.push_back(entry_at(v, dir, s));
  return out;
}

bool read_file(Volume& v, const Entry& file, std::vector<uint8_t>& data) {
  if (!read_clusters(v, chain(v, file.first_cluster), data)) return false;
  // A chain shorter than the recorded size is a failure; a longer one is cut to the size.
  if (data.size() < file.size) return false;
  data.resize(file.size);
  return true;
}

bool can_add_entry(const Volume& v, size_t dir) {
  if (dir >= v.dirs.size()) return false;
  const Directory& d = v.dirs[dir];
  for (uint32_t s = 0; s < slot_count(d); ++s) {
    const uint8_t first = d.raw[size_t{s} * dirent::kSize];
    if (first == dirent::kFree || first == dirent::kEnd) return true;
  }
  // Without a reusable slot the directory must grow by one cluster, which needs a cluster list, a
  // free cluster and a total of at most 65536 slots. A 4096-byte cluster adds 128 slots.
  return !d.clusters.empty() && slot_count(d) + v.layout.cluster_bytes / dirent::kSize <= 65536 &&
         v.free_clusters > 0;
}

// Widened before multiplying: 131072 clusters of 32768 bytes are 4 GiB, which would wrap to 0 in
// 32 bits.
uint64_t free_bytes(const Volume& v) { return uint64_t{v.free_clusters} * v.layout.cluster_bytes; }

uint64_t allocated_bytes(const Volume& v, uint64_t length) {
  const uint64_t cb = v.layout.cluster_bytes;
  // Rounds up to whole clusters: with 4096-byte clusters 5000 bytes take 8192, and 0 bytes take 0.
  return (length + cb - 1) / cb * cb;
}

std::string check_volume(Volume& v) {
  Volume fresh;
  std::string error;
  // Mounting again repeats the chain, ownership and size checks on what the device holds now; the
  // rest compares that with memory.
  if (!mount(*v.device, fresh, error)) return error;
  const Layout& l = v.layout;
  const size_t fat_bytes = v.fat.size();
  std::vector<uint8_t> copy(fat_bytes);
  for (uint32_t i = 0; i < l.fat_count; ++i) {
    // Copies found differing are brought in line at the first change, not before.
    if ((!l.mirrored || v.copies_differ) && i != l.active_fat) continue;
    if (!v.device->read(l.fat_offset + uint64_t{i} * fat_bytes, copy.data(), fat_bytes)) return "a FAT cannot be read";
    if (copy != v.fat) return "FAT copy " + std::to_string(i + 1) + " differs from the FAT in memory";
  }
  if (fresh.free_clusters != v.free_clusters) return "the free cluster count in memory is wrong";
  std::unordered_map<std::string, const std::vector<uint8_t>*> on_medium;
  // The map points into fresh.dirs, so fresh must stay alive and unchanged while it is used.
  for (const Directory& d : fresh.dirs) on_medium[d.path] = &d.raw;
  // Equal counts together with each path in memory being found below show that neither side has an
  // extra folder.
  if (on_medium.size() != v.dirs.size()) return "the folders in memory are not those on the medium";
  for (const Directory& d : v.dirs) {
    auto it = on_medium.find(d.path);
    if (it == on_medium.end() || *it->second != d.raw) return "directory " + d.path + " differs from the medium";
  }
  if (l.fat_bits == 32 && l.fsinfo_sector != 0) {
    std::vector<uint8_t> s(l.bytes_per_sector);
    if (!v.device->read(uint64_t{l.fsinfo_sector} * l.bytes_per_sector, s.data(), s.size())) return "no FSInfo";
    uint32_t count = get32(s.data(), fsinfo::Free_Count);
    // 0xFFFFFFFF marks the count as unknown, which is an accepted state.
    if (count != 0xFFFFFFFF && count != v.free_clusters) return "the FSInfo free count is wrong";
  }
  return "";
}

}  // namespace fat
}  // namespace dos
