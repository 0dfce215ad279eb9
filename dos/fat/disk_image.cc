/*
 * Finds the byte range of a FAT volume from an image's first and last sectors. The last sector is
 * looked at first, as a VHD footer decides how much of the image is disk; without one, the first
 * sector is compared with known container signatures. What is left is either a bare volume,
 * recognised by its boot sector, or a disk whose partition table is searched. Splitting the
 * partition number off an image name is separate text work that reads no image.
 */
#include "dos/fat/disk_image.h"

#include <cstring>
#include <vector>

#include "dos/fat/fields.h"

namespace dos {
namespace fat {

namespace {

constexpr size_t kSector = 512;
constexpr size_t kPartitionTable = 446;  // four 16-byte entries
constexpr size_t kPartType = 4, kPartStart = 8, kPartSectors = 12;

uint32_t big32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

const char kConvert[] = ": convert it to a raw image first (for example with qemu-img convert -O raw)";

// The name of a container format the image starts with, "" for none we know.
std::string container_format(const uint8_t* s) {
  if (std::memcmp(s, "QFI\xfb", 4) == 0) return "qcow2";
  if (std::memcmp(s, "KDMV", 4) == 0 || std::memcmp(s, "# Disk DescriptorFile", 21) == 0) return "VMDK";
  if (get32(s, 64) == 0xBEDA107F) return "VDI";
  if (std::memcmp(s, "conectix", 8) == 0) return "dynamic VHD";
  if (std::memcmp(s, "vhdxfile", 8) == 0) return "VHDX";
  return "";
}

// A boot sector with a BPB (not a partition table): a jump and a sane sector size.
bool looks_like_boot_sector(const uint8_t* s) {
  uint16_t bps = get16(s, 11);
  // Bytes 13 and 16 are the sectors per cluster and the number of FATs, neither of which can be 0
  // in a FAT volume.
  return (s[0] == 0xEB || s[0] == 0xE9) && (bps == 512 || bps == 1024 || bps == 2048 || bps == 4096) &&
         s[13] != 0 && s[16] != 0;
}

bool fat_type(uint8_t t) { return t == 0x01 || t == 0x04 || t == 0x06 || t == 0x0E || t == 0x0B || t == 0x0C; }

bool from_partition_table(const uint8_t* s, uint64_t disk, int partition, VolumePlace& place, std::string& error) {
  if (s[510] != 0x55 || s[511] != 0xAA) {
    error = "it holds neither a FAT volume nor a partition table";
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    // With 0 each entry is tried in turn and those of other types are passed over; with 2 only i =
    // 1 is examined, at byte 446 + 16 = 462.
    if (partition != 0 && partition != i + 1) continue;
    const uint8_t* e = s + kPartitionTable + 16 * i;
    if (!fat_type(e[kPartType])) {
      if (partition != 0) {
        error = "its partition " + std::to_string(partition) + " is no FAT partition";
        return false;
      }
      continue;
    }
    // Widened before multiplying, since a 32-bit product would wrap at 4 GiB. A start of 2048
    // sectors gives offset 1048576.
    place.offset = uint64_t{get32(e, kPartStart)} * kSector;
    place.length = uint64_t{get32(e, kPartSectors)} * kSector;
    // Offset 0 would be the sector of the table itself. A bad range ends the search even when
    // `partition` is 0; later entries are not tried.
    if (place.offset == 0 || place.offset > disk || place.length > disk - place.offset) {
      error = "its partition table gives a partition beyond the end of the image";
      return false;
    }
    return true;
  }
  error = "its partition table holds no FAT partition";
  return false;
}

}  // namespace

bool find_volume(BlockDevice& image, int partition, VolumePlace& place, std::string& error) {
  uint64_t disk = image.size();
  std::vector<uint8_t> s(kSector, 0);
  if (disk < kSector || !image.read(0, s.data(), kSector)) {
    error = "it is too short for a disk image";
    return false;
  }
  std::vector<uint8_t> footer(kSector, 0);
  if (image.read(disk - kSector, footer.data(), kSector) && std::memcmp(footer.data(), "conectix", 8) == 0) {
    // VHD footer fields are big-endian, unlike the partition table's; type 2 is the fixed kind.
    if (big32(footer.data() + 60) != 2) {
      error = "it is a dynamic or differencing VHD" + std::string(kConvert);
      return false;
    }
    disk -= kSector;  // a fixed VHD: the raw disk, then the footer
  } else {
    std::string format = container_format(s.data());
    if (!format.empty()) {
      error = "it is a " + format + " image" + std::string(kConvert);
      return false;
    }
  }
  // An explicit number skips this test, so it always goes to the partition table, even for an
  // image that starts with a boot sector.
  if (partition == 0 && looks_like_boot_sector(s.data())) {
    place.offset = 0;
    place.length = disk;
    return true;
  }
  return from_partition_table(s.data(), disk, partition, place, error);
}

int partition_suffix(const std::string& name, std::string& file) {
  file = name;
  const size_t at = name.rfind('@');
  // The length counts the '@': "disk.img@2" gives 10 - 8 = 2, and 4 is the limit for three digits.
  // An '@' in front would leave no file name.
  if (at == std::string::npos || at == 0 || name.size() - at < 2 || name.size() - at > 4) return -1;
  int number = 0;
  for (size_t i = at + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    number = number * 10 + (name[i] - '0');
  }
  file = name.substr(0, at);
  return number;
}

}  // namespace fat
}  // namespace dos
