// The changing calls of the FAT engine, each committing in the order volume.h states.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dos/fat/fields.h"
#include "dos/fat/volume.h"
#include "dos/fat/volume_internal.h"

namespace dos {
namespace fat {

using namespace detail;

namespace {

int refusal(const Volume& v) {
  if (v.broken) return EIO;
  if (v.read_only) return EROFS;
  return 0;
}

int failed(Volume& v) {
  v.broken = true;
  return EIO;
}

uint64_t fsinfo_offset(const Volume& v) { return uint64_t{v.layout.fsinfo_sector} * v.layout.bytes_per_sector; }

// Reads the FSInfo sector; false when there is none or it is no FSInfo.
bool read_fsinfo(Volume& v, std::vector<uint8_t>& s) {
  if (v.layout.fat_bits != 32 || v.layout.fsinfo_sector == 0) return false;
  s.assign(v.layout.bytes_per_sector, 0);
  return v.device->read(fsinfo_offset(v), s.data(), s.size()) && get32(s.data(), fsinfo::LeadSig) == 0x41615252 &&
         get32(s.data(), fsinfo::StrucSig) == 0x61417272;
}

// Forces every write so far onto the medium.
bool sync(Volume& v) {
  if (!v.device->sync()) return false;
  v.unsynced = false;
  return true;
}

// Before the first change of the FAT: the FSInfo free count marked unknown, synced.
bool mark_fsinfo_unknown(Volume& v) {
  std::vector<uint8_t> s;
  if (v.fsinfo_unknown || !read_fsinfo(v, s)) return true;
  put32(s.data(), fsinfo::Free_Count, 0xFFFFFFFF);
  if (!v.device->write(fsinfo_offset(v), s.data(), s.size()) || !sync(v)) return false;
  v.fsinfo_unknown = true;
  return true;
}

// Writes the changed FAT sectors into every FAT copy kept, then syncs (or leaves the
// sync to the next one when `then_sync` is false).
bool commit_fat(Volume& v, bool then_sync = true) {
  if (!mark_fsinfo_unknown(v)) return false;
  const Layout& l = v.layout;
  const uint64_t copy_bytes = uint64_t{l.fat_sectors} * l.bytes_per_sector;
  if (v.copies_differ) std::fill(v.fat_dirty.begin(), v.fat_dirty.end(), true);
  size_t a = 0;
  while (a < v.fat_dirty.size()) {
    if (!v.fat_dirty[a]) {
      ++a;
      continue;
    }
    size_t b = a;
    while (b < v.fat_dirty.size() && v.fat_dirty[b]) v.fat_dirty[b++] = false;
    const size_t from = a * l.bytes_per_sector, length = (b - a) * l.bytes_per_sector;
    for (uint32_t copy = 0; copy < l.fat_count; ++copy) {
      if (!l.mirrored && copy != l.active_fat) continue;
      if (!v.device->write(l.fat_offset + copy * copy_bytes + from, v.fat.data() + from, length)) return false;
    }
    a = b;
  }
  if (!then_sync) v.unsynced = true;
  else if (!sync(v)) return false;
  v.copies_differ = false;
  return true;
}

// Takes `n` free clusters and links them into one chain in memory. False (nothing
// taken) when the volume has fewer free.
bool allocate(Volume& v, size_t n, std::vector<uint32_t>& clusters) {
  clusters.clear();
  if (n > v.free_clusters) return false;
  const uint32_t count = v.layout.cluster_count;
  for (uint32_t k = 0; k < count && clusters.size() < n; ++k) {
    uint32_t c = 2 + (v.next_free - 2 + k) % count;
    if (fat_get(v, c) == 0) clusters.push_back(c);
  }
  if (clusters.size() < n) return false;
  for (size_t i = 0; i < n; ++i) fat_set(v, clusters[i], i + 1 < n ? clusters[i + 1] : end_of_chain(v));
  v.free_clusters -= static_cast<uint32_t>(n);
  if (n > 0) v.next_free = clusters.back() + 1 - 2 < count ? clusters.back() + 1 : 2;
  return true;
}

void free_chain(Volume& v, const std::vector<uint32_t>& clusters) {
  for (uint32_t c : clusters) fat_set(v, c, 0);
  v.free_clusters += static_cast<uint32_t>(clusters.size());
}

size_t clusters_for(const Volume& v, size_t length) {
  return (length + v.layout.cluster_bytes - 1) / v.layout.cluster_bytes;
}

// Step 1: the data in a new chain, its FAT entries in every copy, synced. The first
// cluster in `first` (0 for no data). False when a write failed.
bool put_data(Volume& v, const std::vector<uint8_t>& data, uint32_t& first) {
  std::vector<uint32_t> clusters;
  first = 0;
  if (data.empty()) return true;
  if (!allocate(v, clusters_for(v, data.size()), clusters)) return false;
  first = clusters[0];
  return write_clusters(v, clusters, data.data(), data.size()) && commit_fat(v);
}

uint8_t* slot_bytes(Directory& d, uint32_t slot) { return d.raw.data() + size_t{slot} * dirent::kSize; }

bool write_dir_sector(Volume& v, const Directory& d, uint32_t sector) {
  const uint32_t bps = v.layout.bytes_per_sector;
  const size_t from = size_t{sector} * bps;
  const size_t length = std::min<size_t>(bps, d.raw.size() - from);
  return v.device->write(slot_offset(v, d, static_cast<uint32_t>(from / dirent::kSize)), d.raw.data() + from, length);
}

// Writes the directory sectors of `others` that do not hold `main`, syncs, then writes
// the one sector holding `main` and syncs (or leaves that sync to the next one when
// `then_sync` is false): the entry in `main` changes in one write.
bool commit_slots(Volume& v, size_t dir, uint32_t main, const std::vector<uint32_t>& others,
                  bool then_sync = true) {
  const Directory& d = v.dirs[dir];
  const uint32_t per = v.layout.bytes_per_sector / dirent::kSize;
  std::vector<uint32_t> sectors;
  for (uint32_t s : others)
    if (s / per != main / per) sectors.push_back(s / per);
  std::sort(sectors.begin(), sectors.end());
  sectors.erase(std::unique(sectors.begin(), sectors.end()), sectors.end());
  for (uint32_t s : sectors)
    if (!write_dir_sector(v, d, s)) return false;
  if (!sectors.empty() && !sync(v)) return false;
  if (!write_dir_sector(v, d, main / per)) return false;
  if (then_sync) return sync(v);
  v.unsynced = true;
  return true;
}

// The long-name entries just before a short entry, which belong to it.
std::vector<uint32_t> long_name_slots(const Directory& d, uint32_t slot) {
  std::vector<uint32_t> out;
  for (uint32_t s = slot; s-- > 0;) {
    const uint8_t* e = d.raw.data() + size_t{s} * dirent::kSize;
    if (e[dirent::Attr] != kAttrLongName || e[0] == dirent::kFree || e[0] == dirent::kEnd) break;
    out.push_back(s);
    if (e[0] & dirent::kLastLongPart) break;
  }
  return out;
}

void mark_free(Directory& d, const std::vector<uint32_t>& slots) {
  for (uint32_t s : slots) slot_bytes(d, s)[0] = dirent::kFree;
}

void put_cluster(const Volume& v, uint8_t* e, uint32_t cluster) {
  put16(e, dirent::FstClusLO, static_cast<uint16_t>(cluster & 0xFFFF));
  put16(e, dirent::FstClusHI, v.layout.fat_bits == 32 ? static_cast<uint16_t>(cluster >> 16) : 0);
}

void fill_entry(const Volume& v, uint8_t* e, const RawName& name, uint8_t attrib, uint32_t cluster, uint32_t size,
                Stamp stamp) {
  std::memset(e, 0, dirent::kSize);
  std::memcpy(e + dirent::Name, name.data(), name.size());
  e[dirent::Attr] = attrib;
  put16(e, dirent::CrtTime, stamp.time);
  put16(e, dirent::CrtDate, stamp.date);
  put16(e, dirent::LstAccDate, stamp.date);
  put16(e, dirent::WrtTime, stamp.time);
  put16(e, dirent::WrtDate, stamp.date);
  put_cluster(v, e, cluster);
  put32(e, dirent::FileSize, size);
}

// A free slot in `dir` with room for `reserve` more clusters on the volume, the folder
// grown by a zeroed cluster (linked and synced) when it has none. 0, or ENOSPC / EIO.
int take_slot(Volume& v, size_t dir, size_t reserve, uint32_t& slot) {
  Directory& d = v.dirs[dir];
  const uint32_t count = slot_count(d);
  for (slot = 0; slot < count; ++slot) {
    uint8_t first = d.raw[size_t{slot} * dirent::kSize];
    if (first == dirent::kFree || first == dirent::kEnd) break;
  }
  if (slot < count) return reserve <= v.free_clusters ? 0 : ENOSPC;
  const uint32_t per_cluster = v.layout.cluster_bytes / dirent::kSize;
  if (d.clusters.empty() || count + per_cluster > 65536 || reserve + 1 > v.free_clusters) return ENOSPC;
  std::vector<uint32_t> grown;
  allocate(v, 1, grown);
  fat_set(v, d.clusters.back(), grown[0]);
  std::vector<uint8_t> zeros(v.layout.cluster_bytes, 0);
  if (!write_clusters(v, grown, zeros.data(), zeros.size()) || !commit_fat(v)) return failed(v);
  d.clusters.push_back(grown[0]);
  d.raw.insert(d.raw.end(), zeros.begin(), zeros.end());
  return 0;
}

// The slot after a taken end-of-directory slot keeps the end mark; the slots to write
// for that.
std::vector<uint32_t> keep_end_mark(Directory& d, uint32_t slot) {
  if (d.raw[size_t{slot} * dirent::kSize] != dirent::kEnd || slot + 1 >= slot_count(d)) return {};
  if (slot_bytes(d, slot + 1)[0] == dirent::kEnd) return {};
  slot_bytes(d, slot + 1)[0] = dirent::kEnd;
  return {slot + 1};
}

// Parses a new name for `dir`: EINVAL when DOS refuses it, EEXIST when it is taken.
int new_name(const Volume& v, size_t dir, const std::string& name, RawName& raw) {
  std::string why;
  if (dir >= v.dirs.size() || !make_short_name(name, raw, why)) return EINVAL;
  return v.dirs[dir].index.count(shown_name(raw)) ? EEXIST : 0;
}

// Frees a chain that no entry names any more (lost clusters until the free is synced).
int free_old_chain(Volume& v, uint32_t first) {
  if (first == 0) return 0;
  free_chain(v, chain(v, first));
  return commit_fat(v, false) ? 0 : failed(v);
}

}  // namespace

int create_file(Volume& v, size_t dir, const std::string& name, const std::vector<uint8_t>& data, Stamp stamp,
                uint8_t attrib) {
  RawName raw;
  if (int e = refusal(v)) return e;
  if (int e = new_name(v, dir, name, raw)) return e;
  uint32_t slot;
  if (int e = take_slot(v, dir, clusters_for(v, data.size()), slot)) return e;
  uint32_t first;
  if (!put_data(v, data, first)) return failed(v);
  Directory& d = v.dirs[dir];
  std::vector<uint32_t> others = keep_end_mark(d, slot);
  fill_entry(v, slot_bytes(d, slot), raw, attrib, first, static_cast<uint32_t>(data.size()), stamp);
  if (!commit_slots(v, dir, slot, others, false)) return failed(v);
  d.index[shown_name(raw)] = slot;
  return 0;
}

int rewrite_file(Volume& v, const Entry& file, const std::vector<uint8_t>& data, Stamp stamp) {
  if (int e = refusal(v)) return e;
  if (file.attrib & (kAttrReadOnly | kAttrDirectory)) return EACCES;
  if (clusters_for(v, data.size()) > v.free_clusters) return ENOSPC;
  uint32_t first;
  if (!put_data(v, data, first)) return failed(v);
  Directory& d = v.dirs[file.dir];
  std::vector<uint32_t> long_name = long_name_slots(d, file.slot);
  mark_free(d, long_name);
  uint8_t* e = slot_bytes(d, file.slot);
  put_cluster(v, e, first);
  put32(e, dirent::FileSize, static_cast<uint32_t>(data.size()));
  put16(e, dirent::WrtTime, stamp.time);
  put16(e, dirent::WrtDate, stamp.date);
  put16(e, dirent::LstAccDate, stamp.date);
  e[dirent::Attr] |= kAttrArchive;
  if (!commit_slots(v, file.dir, file.slot, long_name)) return failed(v);
  return free_old_chain(v, file.first_cluster);
}

int replace_file(Volume& v, const Entry& from, const std::string& to_name) {
  if (int e = refusal(v)) return e;
  if (from.attrib & kAttrDirectory) return EACCES;
  Entry to;
  if (!find_entry(v, from.dir, to_name, to)) return rename_entry(v, from, to_name);
  if (to.slot == from.slot) return 0;
  if (to.attrib & (kAttrReadOnly | kAttrDirectory)) return EACCES;
  Directory& d = v.dirs[from.dir];
  std::vector<uint32_t> from_long = long_name_slots(d, from.slot), to_long = long_name_slots(d, to.slot);
  uint8_t moved[dirent::kSize];
  std::memcpy(moved, slot_bytes(d, from.slot), dirent::kSize);
  const uint32_t per = v.layout.bytes_per_sector / dirent::kSize;
  mark_free(d, from_long);
  mark_free(d, {from.slot});
  if (from.slot / per != to.slot / per) {
    // The working entry goes first (its chain is then lost clusters, never shared).
    if (!commit_slots(v, from.dir, from.slot, from_long)) return failed(v);
    from_long.clear();
  } else {
    from_long.push_back(from.slot);
  }
  mark_free(d, to_long);
  std::memcpy(slot_bytes(d, to.slot) + dirent::Attr, moved + dirent::Attr, dirent::kSize - dirent::Attr);
  to_long.insert(to_long.end(), from_long.begin(), from_long.end());
  if (!commit_slots(v, from.dir, to.slot, to_long)) return failed(v);
  d.index.erase(from.name);
  return free_old_chain(v, to.first_cluster);
}

int rename_entry(Volume& v, const Entry& entry, const std::string& new_name_text) {
  if (int e = refusal(v)) return e;
  RawName raw;
  std::string why;
  if (!make_short_name(new_name_text, raw, why)) return EINVAL;
  Directory& d = v.dirs[entry.dir];
  if (raw == raw_name_at(d, entry.slot)) return 0;
  const std::string shown = shown_name(raw);
  if (d.index.count(shown)) return EEXIST;
  std::vector<uint32_t> long_name = long_name_slots(d, entry.slot);
  mark_free(d, long_name);
  std::memcpy(slot_bytes(d, entry.slot), raw.data(), raw.size());
  if (!commit_slots(v, entry.dir, entry.slot, long_name)) return failed(v);
  d.index.erase(entry.name);
  d.index[shown] = entry.slot;
  if (entry.attrib & kAttrDirectory) {
    const std::string old_path = v.dirs[directory_of(v, entry)].path;
    const std::string new_path = (d.path == "\\" ? "\\" : d.path + "\\") + shown;
    for (Directory& sub : v.dirs)
      if (sub.path.compare(0, old_path.size(), old_path) == 0 &&
          (sub.path.size() == old_path.size() || sub.path[old_path.size()] == '\\'))
        sub.path = new_path + sub.path.substr(old_path.size());
  }
  return 0;
}

int remove_file(Volume& v, const Entry& file) {
  if (int e = refusal(v)) return e;
  if (file.attrib & (kAttrReadOnly | kAttrDirectory)) return EACCES;
  Directory& d = v.dirs[file.dir];
  std::vector<uint32_t> long_name = long_name_slots(d, file.slot);
  mark_free(d, long_name);
  mark_free(d, {file.slot});
  if (!commit_slots(v, file.dir, file.slot, long_name)) return failed(v);
  d.index.erase(file.name);
  return free_old_chain(v, file.first_cluster);
}

int make_directory(Volume& v, size_t dir, const std::string& name, Stamp stamp) {
  RawName raw;
  if (int e = refusal(v)) return e;
  if (int e = new_name(v, dir, name, raw)) return e;
  uint32_t slot;
  if (int e = take_slot(v, dir, 1, slot)) return e;
  Directory sub;
  if (!allocate(v, 1, sub.clusters)) return ENOSPC;
  sub.first_cluster = sub.clusters[0];
  sub.raw.assign(v.layout.cluster_bytes, 0);
  RawName dot, dotdot;
  dot.fill(' ');
  dot[0] = '.';
  dotdot = dot;
  dotdot[1] = '.';
  fill_entry(v, slot_bytes(sub, 0), dot, kAttrDirectory, sub.first_cluster, 0, stamp);
  fill_entry(v, slot_bytes(sub, 1), dotdot, kAttrDirectory, dir == 0 ? 0 : v.dirs[dir].first_cluster, 0, stamp);
  if (!write_clusters(v, sub.clusters, sub.raw.data(), sub.raw.size()) || !commit_fat(v)) return failed(v);
  Directory& d = v.dirs[dir];
  std::vector<uint32_t> others = keep_end_mark(d, slot);
  fill_entry(v, slot_bytes(d, slot), raw, kAttrDirectory, sub.first_cluster, 0, stamp);
  if (!commit_slots(v, dir, slot, others)) return failed(v);
  const std::string shown = shown_name(raw);
  d.index[shown] = slot;
  sub.path = (d.path == "\\" ? "\\" : d.path + "\\") + shown;
  v.dir_of_cluster[sub.first_cluster] = v.dirs.size();
  v.dirs.push_back(std::move(sub));
  return 0;
}

int sync_volume(Volume& v) {
  if (v.broken) return EIO;
  std::vector<uint8_t> s;
  if (!v.fsinfo_unknown || !read_fsinfo(v, s)) return !v.unsynced || sync(v) ? 0 : failed(v);
  put32(s.data(), fsinfo::Free_Count, v.free_clusters);
  put32(s.data(), fsinfo::Nxt_Free, v.next_free);
  if (!v.device->write(fsinfo_offset(v), s.data(), s.size()) || !sync(v)) return failed(v);
  v.fsinfo_unknown = false;
  return 0;
}

}  // namespace fat
}  // namespace dos
