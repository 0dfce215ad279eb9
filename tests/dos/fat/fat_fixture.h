// Small FAT volumes made in memory for the engine's tests: a formatter for FAT12, FAT16
// and FAT32 with chosen geometry, and helpers that poke entries and FAT values to make
// damaged volumes and long names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fat_fixture {

struct Format {
  int fat_bits = 12;
  uint32_t sectors = 2880;
  uint32_t bytes_per_sector = 512;
  uint32_t sectors_per_cluster = 1;
  uint32_t root_entries = 224;  // FAT12/16
  uint32_t fats = 2;
  int active_fat = -1;          // FAT32: >= 0 mirrors only that FAT
};

// An empty, consistent volume of the given shape.
std::vector<uint8_t> format_volume(const Format& f);

// The FAT12/16/32 geometries the operation tests run on.
Format fat12();
Format fat16();
Format fat32();

// Byte offset of FAT copy `copy`, of the fixed root directory (FAT12/16), of a cluster.
uint64_t fat_offset(const std::vector<uint8_t>& image, uint32_t copy);
uint64_t root_offset(const std::vector<uint8_t>& image);
uint64_t cluster_offset(const std::vector<uint8_t>& image, uint32_t cluster);
// Sets FAT entry `cluster` to `value` in every FAT copy.
void set_fat(std::vector<uint8_t>& image, int fat_bits, uint32_t cluster, uint32_t value);
// Writes a 32-byte short entry at `offset`.
void put_short_entry(std::vector<uint8_t>& image, uint64_t offset, const std::string& name11, uint8_t attrib,
                     uint32_t cluster, uint32_t size);
// Writes the long-name entries of `long_name` (at most 13 characters: one entry) for the
// short name `name11` at `offset`.
void put_long_entry(std::vector<uint8_t>& image, uint64_t offset, const std::string& long_name,
                    const std::string& name11);

}  // namespace fat_fixture
