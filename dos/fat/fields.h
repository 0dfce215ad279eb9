// Little-endian loads and stores at byte offsets, and the named offsets of the on-disk
// records the engine reads: the boot sector with its BPB, FSInfo, a directory entry.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dos {
namespace fat {

inline uint16_t get16(const uint8_t* p, size_t at) {
  return static_cast<uint16_t>(p[at] | (p[at + 1] << 8));
}
inline uint32_t get32(const uint8_t* p, size_t at) {
  return static_cast<uint32_t>(p[at]) | (static_cast<uint32_t>(p[at + 1]) << 8) |
         (static_cast<uint32_t>(p[at + 2]) << 16) | (static_cast<uint32_t>(p[at + 3]) << 24);
}
inline void put16(uint8_t* p, size_t at, uint16_t v) {
  p[at] = static_cast<uint8_t>(v & 0xFF);
  p[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(uint8_t* p, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[at + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

// Boot sector and BPB.
namespace bpb {
constexpr size_t kJump = 0;
constexpr size_t BytsPerSec = 11;
constexpr size_t SecPerClus = 13;
constexpr size_t RsvdSecCnt = 14;
constexpr size_t NumFATs = 16;
constexpr size_t RootEntCnt = 17;
constexpr size_t TotSec16 = 19;
constexpr size_t Media = 21;
constexpr size_t FATSz16 = 22;
constexpr size_t TotSec32 = 32;
constexpr size_t FATSz32 = 36;
constexpr size_t ExtFlags = 40;
constexpr size_t FSVer = 42;
constexpr size_t RootClus = 44;
constexpr size_t FSInfo = 48;
constexpr size_t kSignature = 510;  // 0x55 0xAA
}  // namespace bpb

// FSInfo sector of FAT32.
namespace fsinfo {
constexpr size_t LeadSig = 0;      // 0x41615252
constexpr size_t StrucSig = 484;   // 0x61417272
constexpr size_t Free_Count = 488;
constexpr size_t Nxt_Free = 492;
constexpr size_t TrailSig = 508;   // 0xAA550000
}  // namespace fsinfo

// A 32-byte directory entry.
namespace dirent {
constexpr size_t kSize = 32;
constexpr size_t Name = 0;
constexpr size_t Attr = 11;
constexpr size_t NTRes = 12;
constexpr size_t CrtTimeTenth = 13;
constexpr size_t CrtTime = 14;
constexpr size_t CrtDate = 16;
constexpr size_t LstAccDate = 18;
constexpr size_t FstClusHI = 20;
constexpr size_t WrtTime = 22;
constexpr size_t WrtDate = 24;
constexpr size_t FstClusLO = 26;
constexpr size_t FileSize = 28;
constexpr uint8_t kFree = 0xE5;  // first name byte of a deleted entry
constexpr uint8_t kEnd = 0x00;   // first name byte of the entry after the last
constexpr uint8_t kLastLongPart = 0x40;  // ordinal flag of a long name's first entry
}  // namespace dirent

}  // namespace fat
}  // namespace dos
