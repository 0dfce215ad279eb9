// Damaged and hostile volumes are refused by mount with the fault named, without a write.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "dos/fat/volume.h"
#include "fat_fixture.h"

namespace {

using dos::fat::MemoryDevice;
using dos::fat::Volume;
using Bytes = std::vector<uint8_t>;

// A FAT16 volume holding \A.DAT (clusters 2-4), \SUB (cluster 5) and \SUB\B.DAT (6-7).
Bytes sample_volume() {
  // With 512-byte clusters the 1500 bytes of A.DAT take three clusters and the 600 bytes of B.DAT
  // two. The order of creation fixes the cluster numbers and root slots that the cases below poke
  // at, so a new file belongs after these.
  MemoryDevice dev(fat_fixture::format_volume(fat_fixture::fat16()));
  Volume v;
  std::string error;
  // EXPECT rather than ASSERT throughout, because gtest's fatal checks cannot be used in a
  // function that returns a value.
  EXPECT_TRUE(dos::fat::mount(dev, v, error)) << error;
  EXPECT_EQ(dos::fat::create_file(v, 0, "A.DAT", Bytes(1500, 'a'), {}), 0);
  EXPECT_EQ(dos::fat::make_directory(v, 0, "SUB", {}), 0);
  dos::fat::Entry sub;
  EXPECT_TRUE(dos::fat::find_entry(v, 0, "SUB", sub));
  EXPECT_EQ(sub.first_cluster, 5u);
  EXPECT_EQ(dos::fat::create_file(v, dos::fat::directory_of(v, sub), "B.DAT", Bytes(600, 'b'), {}), 0);
  return dev.bytes;
}

// Low byte first, as FAT stores its fields: 500 is 0x01F4 and goes in as F4 01.
void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

struct Damage {
  const char* what;
  // Edits a private copy of the good image in place; offsets are bytes from the start of the
  // volume.
  std::function<void(Bytes&)> poke;
  const char* message;
};

TEST(Damage, EachFaultIsRefusedWithItsMessageAndNothingWritten) {
  // The numbers follow from the sample: 8192 sectors, so 9000 is too many; a chain 2-3-4, so
  // setting entry 4 to 3 loops and setting entry 7 to 4 leads B.DAT into the tail of A.DAT. A.DAT
  // is the first root entry, with its size at +28 and its start cluster at +26, and \SUB is the
  // next one, 32 bytes on. set_fat changes both FAT copies, so these cases are not mere
  // differences between copies.
  const Damage cases[] = {
      {"no boot sector", [](Bytes& b) { std::fill(b.begin(), b.begin() + 512, 0); },
       "its boot sector holds no FAT volume"},
      {"odd sector size", [](Bytes& b) { put16(b, 11, 500); }, "its boot sector holds no FAT volume"},
      {"no signature", [](Bytes& b) { b[511] = 0; }, "its boot sector holds no FAT volume"},
      {"larger than the image", [](Bytes& b) { put16(b, 19, 9000); },
       "its boot sector gives a volume larger than the image"},
      {"FAT too small for its clusters", [](Bytes& b) { put16(b, 22, 2); },
       "its boot sector's fields contradict each other"},
      {"no FAT copies", [](Bytes& b) { b[16] = 0; }, "its boot sector's fields contradict each other"},
      {"no reserved sector", [](Bytes& b) { put16(b, 14, 0); }, "its boot sector's fields contradict each other"},
      {"no root directory", [](Bytes& b) { put16(b, 17, 0); }, "its boot sector's fields contradict each other"},
      {"media byte differs", [](Bytes& b) { fat_fixture::set_fat(b, 16, 0, 0xFFF0); },
       "its FAT does not start with the boot sector's media byte"},
      {"chain loops", [](Bytes& b) { fat_fixture::set_fat(b, 16, 4, 3); }, "a cluster chain loops in \\A.DAT"},
      {"chain leaves the volume", [](Bytes& b) { fat_fixture::set_fat(b, 16, 3, 0xFF00); },
       "a cluster chain leaves the volume in \\A.DAT"},
      {"chain runs into a free cluster", [](Bytes& b) { fat_fixture::set_fat(b, 16, 3, 0); },
       "a cluster chain runs into a free or bad cluster in \\A.DAT"},
      {"chain runs into a bad cluster", [](Bytes& b) { fat_fixture::set_fat(b, 16, 3, 0xFFF7); },
       "a cluster chain runs into a free or bad cluster in \\A.DAT"},
      {"cross-linked files", [](Bytes& b) { fat_fixture::set_fat(b, 16, 7, 4); },
       "two files share clusters: \\A.DAT and \\SUB\\B.DAT"},
      {"folder chain loops (no end)", [](Bytes& b) { fat_fixture::set_fat(b, 16, 5, 5); },
       "a cluster chain loops in \\SUB"},
      {"folder inside itself", [](Bytes& b) {
         // The folder's entries ., .. and B.DAT fill its first 96 bytes, so LOOP takes the fourth
         // slot and points back at cluster 5, the folder itself.
         fat_fixture::put_short_entry(b, fat_fixture::cluster_offset(b, 5) + 96, "LOOP       ", 0x10, 5, 0);
       },
       "two files share clusters: \\SUB and \\SUB\\LOOP"},
      {"file longer than its chain", [](Bytes& b) { put16(b, fat_fixture::root_offset(b) + 28, 9000); },
       "a file is longer than its clusters: \\A.DAT"},
      {"data without clusters", [](Bytes& b) { put16(b, fat_fixture::root_offset(b) + 26, 0); },
       "a file is longer than its clusters: \\A.DAT"},
      {"folder without clusters", [](Bytes& b) { put16(b, fat_fixture::root_offset(b) + 32 + 26, 0); },
       "a folder has no clusters: \\SUB"},
  };
  const Bytes good = sample_volume();
  {
    // The control: if the undamaged sample did not mount, the refusals below would prove nothing,
    // so a failure here ends the test.
    MemoryDevice dev(good);
    Volume v;
    std::string error;
    ASSERT_TRUE(dos::fat::mount(dev, v, error)) << "the undamaged sample: " << error;
  }
  for (const Damage& c : cases) {
    // A fresh copy for each case, so that one fault cannot hide or cause the next.
    Bytes bad = good;
    c.poke(bad);
    MemoryDevice dev(bad);
    Volume v;
    std::string error;
    EXPECT_FALSE(dos::fat::mount(dev, v, error)) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
    // The device's own count of writes shows that a refused volume was left alone.
    EXPECT_EQ(dev.writes, 0) << c.what;
  }
}

TEST(Damage, Fat32RootOutsideTheVolumeIsRefused) {
  Bytes b = fat_fixture::format_volume(fat_fixture::fat32());
  // The root's first cluster is the 32-bit field at 44. Its top byte stays 0, so it becomes
  // 0x00FFFFFF, over 16 million, on a volume of 68000 sectors.
  b[44] = 0xFF;
  b[45] = 0xFF;
  b[46] = 0xFF;
  MemoryDevice dev(b);
  Volume v;
  std::string error;
  EXPECT_FALSE(dos::fat::mount(dev, v, error));
  EXPECT_EQ(error, "its boot sector's FAT32 fields contradict each other");
}

// A stop between the writes of two FAT copies: the one in use is sound, the others are
// brought in line with it at the first change, and not before.
TEST(Damage, DifferingFatCopiesAreMadeEqualAtTheFirstChange) {
  Bytes b = sample_volume();
  const uint64_t second = fat_fixture::fat_offset(b, 1);
  // Byte 40 belongs to FAT16 entry 20, which the sample leaves free, so no file's chain is
  // touched. The XOR with a nonzero value changes the byte whatever it held.
  b[second + 40] ^= 0x5A;
  MemoryDevice dev(b);
  Volume v;
  std::string error;
  ASSERT_TRUE(dos::fat::mount(dev, v, error)) << error;
  EXPECT_EQ(dev.writes, 0);
  EXPECT_TRUE(v.copies_differ);
  ASSERT_EQ(dos::fat::create_file(v, 0, "C.DAT", Bytes(10, 'c'), {}), 0);
  EXPECT_FALSE(v.copies_differ);
  EXPECT_EQ(dos::fat::check_volume(v), "");
  // The distance between the starts of two neighbouring copies is the length of one FAT, here 32
  // sectors or 16384 bytes.
  const uint64_t bytes = fat_fixture::fat_offset(dev.bytes, 1) - fat_fixture::fat_offset(dev.bytes, 0);
  EXPECT_TRUE(std::equal(dev.bytes.begin() + fat_fixture::fat_offset(dev.bytes, 0),
                         dev.bytes.begin() + fat_fixture::fat_offset(dev.bytes, 0) + bytes,
                         dev.bytes.begin() + second));
}

TEST(Damage, TruncatedImageIsRefused) {
  Bytes b = sample_volume();
  // The boot sector, both FATs and the files lie in the half that is kept; what no longer fits is
  // the sector count, still 8192 for an image of 4096 sectors.
  b.resize(b.size() / 2);
  MemoryDevice dev(b);
  Volume v;
  std::string error;
  EXPECT_FALSE(dos::fat::mount(dev, v, error));
  EXPECT_EQ(error, "its boot sector gives a volume larger than the image");
}

}  // namespace
