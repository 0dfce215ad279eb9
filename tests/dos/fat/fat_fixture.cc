/*
 * Builds FAT volumes as plain byte vectors and pokes single structures in them. format_volume lays
 * out the boot sector first, and the other helpers find their way by reading that boot sector back
 * from the image, so they need its fields in place and follow any change made to them. The helpers
 * keep no state besides the image and check no bounds, so offsets and cluster numbers must lie
 * inside it.
 */
#include "fat_fixture.h"

#include <cstring>

namespace fat_fixture {

namespace {

// Bits above 16 are dropped, which set_fat relies on when it shifts a FAT12 value.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
  return get16(b, at) | (get16(b, at + 2) << 16);
}

// FAT32 keeps the 16-bit size field at 22 zero and stores the size at 36 instead.
uint32_t fat_sectors(const std::vector<uint8_t>& b) { return get16(b, 22) ? get16(b, 22) : get32(b, 36); }

}  // namespace

std::vector<uint8_t> format_volume(const Format& f) {
  const uint32_t bps = f.bytes_per_sector;
  // Zero bytes already mean free clusters and empty directories, so just the fields that differ
  // are written below.
  std::vector<uint8_t> b(size_t{f.sectors} * bps, 0);
  const uint32_t reserved = f.fat_bits == 32 ? 32 : 1;
  const uint32_t root_sectors = f.fat_bits == 32 ? 0 : (f.root_entries * 32 + bps - 1) / bps;
  uint32_t fatsz = 1, clusters = 0;
  // FAT size and cluster count depend on each other, so they are worked out in turns until they
  // settle. For fat12(): one FAT sector gives 2863 clusters, which need 9 sectors; 9 sectors leave
  // 2847 clusters, which still need 9. Adding a full bps before dividing also covers the half byte
  // lost when an odd count is multiplied by 12 / 8.
  for (int i = 0; i < 8; ++i) {
    clusters = (f.sectors - reserved - f.fats * fatsz - root_sectors) / f.sectors_per_cluster;
    fatsz = static_cast<uint32_t>((uint64_t{clusters + 2} * f.fat_bits / 8 + bps) / bps);
  }
  b[0] = 0xEB; b[1] = 0x3C; b[2] = 0x90;
  std::memcpy(&b[3], "TESTFMT ", 8);
  put16(b, 11, bps);
  b[13] = static_cast<uint8_t>(f.sectors_per_cluster);
  put16(b, 14, reserved);
  b[16] = static_cast<uint8_t>(f.fats);
  put16(b, 17, f.fat_bits == 32 ? 0 : f.root_entries);
  // The field not used stays 0, which sends a reader to the other one.
  if (f.sectors < 65536 && f.fat_bits != 32) put16(b, 19, f.sectors); else put32(b, 32, f.sectors);
  b[21] = 0xF8;
  if (f.fat_bits == 32) {
    put32(b, 36, fatsz);
    // Bit 0x80 turns mirroring off and the low bits name the FAT in use: active_fat 1 gives 0x81.
    put16(b, 40, f.active_fat >= 0 ? 0x80 | f.active_fat : 0);
    put32(b, 44, 2);
    put16(b, 48, 1);
    put16(b, 50, 6);
    b[66] = 0x29;
    std::memcpy(&b[82], "FAT32   ", 8);
    put32(b, bps, 0x41615252);
    put32(b, bps + 484, 0x61417272);
    // One cluster fewer than the total, because the root directory holds cluster 2; the next free
    // one is therefore 3.
    put32(b, bps + 488, clusters - 1);
    put32(b, bps + 492, 3);
    put32(b, bps + 508, 0xAA550000);
  } else {
    put16(b, 22, fatsz);
    b[38] = 0x29;
    std::memcpy(&b[54], f.fat_bits == 12 ? "FAT12   " : "FAT16   ", 8);
  }
  b[510] = 0x55;
  b[511] = 0xAA;
  // The low byte of entry 0 repeats the media byte at 21. These calls come last because set_fat
  // needs the FAT size and count from the boot sector.
  set_fat(b, f.fat_bits, 0, f.fat_bits == 12 ? 0xFF8 : f.fat_bits == 16 ? 0xFFF8 : 0x0FFFFFF8);
  set_fat(b, f.fat_bits, 1, f.fat_bits == 12 ? 0xFFF : f.fat_bits == 16 ? 0xFFFF : 0x0FFFFFFF);
  if (f.fat_bits == 32) set_fat(b, 32, 2, 0x0FFFFFFF);
  return b;
}

Format fat12() { return Format{}; }
// The cluster count is what makes a volume FAT12, FAT16 or FAT32: this one has 8123, between the
// limits of 4085 and 65525, and fat32() has 66922, just over the upper one.
Format fat16() { return Format{16, 8192, 512, 1, 64, 2, -1}; }
Format fat32() { return Format{32, 68000, 512, 1, 0, 2, -1}; }

uint64_t fat_offset(const std::vector<uint8_t>& b, uint32_t copy) {
  return (get16(b, 14) + uint64_t{copy} * fat_sectors(b)) * get16(b, 11);
}

// The index one past the last copy gives the first byte after the FATs.
uint64_t root_offset(const std::vector<uint8_t>& b) { return fat_offset(b, b[16]); }

uint64_t cluster_offset(const std::vector<uint8_t>& b, uint32_t cluster) {
  const uint32_t bps = get16(b, 11);
  const uint64_t root_bytes = (uint64_t{get16(b, 17)} * 32 + bps - 1) / bps * bps;
  // Data clusters are numbered from 2. In fat16() cluster 5 lies at 33280 + 2048 + 3 * 512 =
  // 36864.
  return root_offset(b) + root_bytes + uint64_t{cluster - 2} * b[13] * bps;
}

void set_fat(std::vector<uint8_t>& b, int bits, uint32_t c, uint32_t value) {
  for (uint32_t copy = 0; copy < b[16]; ++copy) {
    const size_t base = fat_offset(b, copy);
    if (bits == 12) {
      // Two FAT12 entries share three bytes. Entry 3 starts at byte 4 and uses the upper 12 bits
      // of the word there; the low four belong to entry 2 and are kept.
      size_t at = base + c + c / 2;
      uint32_t x = get16(b, at);
      x = (c & 1) ? ((x & 0x000F) | (value << 4)) : ((x & 0xF000) | (value & 0xFFF));
      put16(b, at, x);
    } else if (bits == 16) {
      put16(b, base + c * 2, value);
    } else {
      put32(b, base + c * 4, value);
    }
  }
}

void put_short_entry(std::vector<uint8_t>& b, uint64_t at, const std::string& name11, uint8_t attrib,
                     uint32_t cluster, uint32_t size) {
  std::memset(&b[at], 0, 32);
  // Takes 11 bytes unconditionally, so name11 must be padded with spaces to that length.
  std::memcpy(&b[at], name11.data(), 11);
  b[at + 11] = attrib;
  put16(b, at + 20, cluster >> 16);
  put16(b, at + 26, cluster & 0xFFFF);
  put16(b, at + 24, 0x21);
  put32(b, at + 28, size);
}

void put_long_entry(std::vector<uint8_t>& b, uint64_t at, const std::string& long_name, const std::string& name11) {
  uint8_t sum = 0;
  // Rotates the sum right by one bit and adds the next byte. The result ties the long entry to its
  // short one, so name11 must match the short entry's 11 bytes.
  for (char c : name11) sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + static_cast<uint8_t>(c));
  std::memset(&b[at], 0, 32);
  // Sequence number 1 with the 0x40 flag of the last piece: the name has a single entry.
  b[at] = 0x41;
  b[at + 11] = 0x0F;
  b[at + 13] = sum;
  static const int kPlaces[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
  for (size_t i = 0; i < 13; ++i) {
    // After the name comes one 0 and then 0xFFFF as filler: "abc" gives three letters, a 0 and
    // nine fillers. A name of 13 characters has no terminator, and characters past that are
    // dropped.
    uint32_t ch = i < long_name.size() ? static_cast<uint8_t>(long_name[i]) : (i == long_name.size() ? 0 : 0xFFFF);
    put16(b, at + kPlaces[i], ch);
  }
}

}  // namespace fat_fixture
