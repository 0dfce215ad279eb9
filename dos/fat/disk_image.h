// Where the FAT volume of an image file lies: the whole image (one volume, as floppy
// images and `mkfs.fat -C` make), a partition of an MBR disk, or either of those as the
// raw disk of a fixed VHD (the image before its 512-byte footer). Other containers are
// told apart and refused with what to do about them.
#pragma once

#include <cstdint>
#include <string>

#include "dos/fat/block_device.h"

namespace dos {
namespace fat {

// The byte range of a volume within an image.
struct VolumePlace {
  uint64_t offset = 0;
  uint64_t length = 0;
};

// Finds the volume. `partition` 0 takes the image's one volume, or on a partitioned disk
// its first FAT partition (types 0x01, 0x04, 0x06, 0x0E, 0x0B, 0x0C); 1 to 4 take that
// entry of the partition table, which must be a FAT partition. False, with `error`
// saying why ("it is a qcow2 image: ..."), when there is no such volume. Reads only.
bool find_volume(BlockDevice& image, int partition, VolumePlace& place, std::string& error);

// Splits an image name with a partition suffix ("disk.img@2": '@' and one to three
// digits) into the file name and the number given, which may be out of range (only 1
// to 4 name a partition); -1, with `file` the whole name, when it has no such suffix.
int partition_suffix(const std::string& name, std::string& file);

}  // namespace fat
}  // namespace dos
