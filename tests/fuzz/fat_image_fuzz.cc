// FAT disk images on any bytes: the volume found in the image (whole image, MBR
// partition, fixed VHD), mounted, every folder listed and every file read. A volume that
// mounts is then changed (a file made, rewritten, renamed, put in another's place,
// deleted, a folder made): afterwards its invariants hold (check_volume) and it mounts
// again. The same changes with a write failing at a point the input picks must leave a
// volume that still mounts with its invariants holding. Images shorter than their boot
// sector claims are padded with zeros (up to 8 MB), so seeds can leave their empty tail
// out.
#include <cstdint>
#include <string>
#include <vector>

#include "dos/fat/block_device.h"
#include "dos/fat/disk_image.h"
#include "dos/fat/fields.h"
#include "dos/fat/volume.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace dos::fat;

constexpr size_t kMaxImage = size_t{8} << 20;

// The image's bytes, padded to the size its boot sector gives when that is larger.
std::vector<uint8_t> image_of(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  if (size >= 512) {
    uint64_t sectors = get16(data, 19);
    if (sectors == 0) sectors = get32(data, 32);
    const uint64_t claimed = sectors * get16(data, 11);
    if (claimed > size && claimed <= kMaxImage) bytes.resize(claimed, 0);
  }
  return bytes;
}

// Reads every file of every folder (folders are held in memory after mount).
void read_everything(Volume& volume) {
  for (size_t dir = 0; dir < volume.dirs.size(); ++dir) {
    for (const Entry& entry : list_directory(volume, dir)) {
      if (entry.attrib & 0x10) {
        directory_of(volume, entry);
        continue;
      }
      std::vector<uint8_t> content;
      read_file(volume, entry, content);
    }
    parent_of(volume, dir);
  }
}

// A run of changes like the installer's on the root folder. False when a change failed.
bool change(Volume& volume) {
  const Stamp stamp;
  const std::vector<uint8_t> text(3000, 'x');
  const std::vector<uint8_t> small = {'[', 'f', 'o', 'n', 't', 's', ']', '\r', '\n'};
  Entry entry;
  if (create_file(volume, 0, "WIN.$$$", text, stamp) != 0) return false;
  if (!find_entry(volume, 0, "WIN.$$$", entry)) fuzz::fail("a made file is not found");
  if (rewrite_file(volume, entry, small, stamp) != 0) return false;
  if (!find_entry(volume, 0, "WIN.$$$", entry)) fuzz::fail("a rewritten file is not found");
  if (replace_file(volume, entry, "WIN.INI") != 0) return false;
  if (make_directory(volume, 0, "FONTS", stamp) != 0 &&
      !find_entry(volume, 0, "FONTS", entry))
    return false;
  if (create_file(volume, 0, "TEMP.BAK", small, stamp) != 0) return false;
  if (!find_entry(volume, 0, "TEMP.BAK", entry)) fuzz::fail("a made file is not found");
  if (rename_entry(volume, entry, "OLD.BAK") != 0) return false;
  if (!find_entry(volume, 0, "OLD.BAK", entry)) fuzz::fail("a renamed file is not found");
  if (remove_file(volume, entry) != 0) return false;
  return sync_volume(volume) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryDevice image(image_of(data, size));
  VolumePlace place;
  std::string error;
  if (!find_volume(image, 0, place, error)) return 0;
  WindowDevice device(image, place.offset, place.length);
  Volume volume;
  if (!mount(device, volume, error)) return 0;
  read_everything(volume);
  const std::vector<uint8_t> before = image.bytes;
  const bool changed = change(volume);
  if (changed) {
    const std::string broken = check_volume(volume);
    if (!broken.empty()) fuzz::fail(("a changed volume breaks an invariant: " + broken).c_str());
  }
  Volume again;
  if (!mount(device, again, error)) fuzz::fail(("a changed volume does not mount: " + error).c_str());
  read_everything(again);

  // The same changes with a write failing part way.
  if (!changed || image.writes == 0) return 0;
  const int writes = image.writes;
  MemoryDevice failing(before);
  failing.fail_write = 1 + static_cast<int>(size % static_cast<size_t>(writes));
  WindowDevice window(failing, place.offset, place.length);
  Volume stopped;
  if (!mount(window, stopped, error)) fuzz::fail("a volume that mounted once does not again");
  change(stopped);
  failing.fail_write = 0;
  failing.failing = false;
  Volume after;
  if (!mount(window, after, error)) fuzz::fail(("a failed write leaves a volume that does not mount: " + error).c_str());
  const std::string stopped_broken = check_volume(after);
  if (!stopped_broken.empty())
    fuzz::fail(("a failed write breaks an invariant: " + stopped_broken).c_str());
  return 0;
}
