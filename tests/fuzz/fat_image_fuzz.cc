// The disk image reader: partition table and container check, boot sector, FAT and every
// folder, then a few changes on the mounted copy, whose volume must stay sound. Seeds
// are images with their empty tail cut off; the harness pads it back with zeros up to
// the size the boot sector gives (at most 8 MiB).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dos/fat/disk_image.h"
#include "dos/fat/volume.h"

namespace {

constexpr size_t kLargest = 8u << 20;

size_t volume_size(const std::vector<uint8_t>& b) {
  if (b.size() < 36) return 0;
  const size_t bps = b[11] | (b[12] << 8);
  size_t sectors = b[19] | (b[20] << 8);
  if (sectors == 0) sectors = b[32] | (b[33] << 8) | (b[34] << 16) | (size_t{b[35]} << 24);
  return bps * sectors;
}

void read_everything(dos::fat::Volume& v) {
  for (size_t dir = 0; dir < v.dirs.size(); ++dir)
    for (const dos::fat::Entry& e : dos::fat::list_directory(v, dir)) {
      std::vector<uint8_t> data;
      if (!(e.attrib & dos::fat::kAttrDirectory)) dos::fat::read_file(v, e, data);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  const size_t wanted = volume_size(bytes);
  if (wanted > bytes.size() && wanted <= kLargest) bytes.resize(wanted, 0);
  dos::fat::MemoryDevice image(bytes);
  dos::fat::VolumePlace place;
  std::string error;
  if (!dos::fat::find_volume(image, 0, place, error)) return 0;
  dos::fat::WindowDevice device(image, place.offset, place.length);
  dos::fat::Volume v;
  if (!dos::fat::mount(device, v, error)) return 0;
  read_everything(v);
  // Changes on a sound volume keep it sound.
  const dos::fat::Stamp stamp;
  dos::fat::create_file(v, 0, "NEW.TXT", std::vector<uint8_t>(3000, 'n'), stamp);
  dos::fat::make_directory(v, 0, "NEWDIR", stamp);
  dos::fat::Entry e;
  if (dos::fat::find_entry(v, 0, "NEW.TXT", e)) dos::fat::rewrite_file(v, e, std::vector<uint8_t>(10, 'r'), stamp);
  dos::fat::sync_volume(v);
  const std::string fault = dos::fat::check_volume(v);
  if (!fault.empty()) {
    std::fprintf(stderr, "volume unsound after changes: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
