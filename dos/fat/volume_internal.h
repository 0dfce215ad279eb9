// Helpers shared by the FAT engine's files (not for other modules): FAT entries, cluster
// chains, cluster I/O and directory slots.
#pragma once

#include <cstdint>
#include <vector>

#include "dos/fat/volume.h"

namespace dos {
namespace fat {
namespace detail {

uint32_t fat_get(const Volume& v, uint32_t cluster);
// Sets an entry in memory and marks its FAT sectors to be written (FAT32 keeps the
// entry's top four bits).
void fat_set(Volume& v, uint32_t cluster, uint32_t value);
bool is_end_of_chain(const Volume& v, uint32_t value);
uint32_t end_of_chain(const Volume& v);
bool is_data_cluster(const Volume& v, uint32_t cluster);
uint64_t cluster_offset(const Volume& v, uint32_t cluster);

// The clusters of a chain that mount already checked (stops at anything odd).
std::vector<uint32_t> chain(const Volume& v, uint32_t first);
// Reads clusters in runs of neighbours into `out` (cluster_bytes each). False on failure.
bool read_clusters(Volume& v, const std::vector<uint32_t>& clusters, std::vector<uint8_t>& out);
// Writes `data` into the clusters, the last one padded with zeros. False on failure.
bool write_clusters(Volume& v, const std::vector<uint32_t>& clusters, const uint8_t* data, size_t length);

// Device offset of a directory slot.
uint64_t slot_offset(const Volume& v, const Directory& d, uint32_t slot);
uint32_t slot_count(const Directory& d);
// The entry in a slot.
Entry entry_at(const Volume& v, size_t dir, uint32_t slot);
// Short name bytes of a slot.
RawName raw_name_at(const Directory& d, uint32_t slot);
// True when a slot holds a file or folder entry that programs see.
bool visible_slot(const Directory& d, uint32_t slot);

}  // namespace detail
}  // namespace fat
}  // namespace dos
