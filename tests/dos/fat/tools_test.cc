// The engine against independent FAT implementations: volumes made by mkfs.fat (alone or
// in a partition made by sfdisk at sector 63) and filled by mtools are read right, and
// what the engine writes passes fsck.fat -n and reads back equal with mtools.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "dos/fat/disk_image.h"
#include "dos/fat/volume.h"
#include "dos/fat/volume_internal.h"
#include "tests/support/test_support.h"

namespace {

namespace ts = testing_support;
using dos::fat::Entry;
using dos::fat::Volume;
using Bytes = std::vector<uint8_t>;

// Leaves the judgement of the exit status to the caller, since some tests expect a tool to fail.
// MTOOLS_SKIP_CHECK keeps mtools from rejecting volumes over its own geometry checks.
ts::RunResult run(const std::string& name, const std::vector<std::string>& args, const std::string& input = "") {
  ts::RunOptions o;
  o.input = input;
  o.env["MTOOLS_SKIP_CHECK"] = "1";
  o.env["MTOOLS_NO_VFAT"] = "";
  return ts::run_program(ts::system_program(name), args, o);
}

// ASSERT_EQ returns from this function alone: the calling test is marked as failed but runs on.
void must(const std::string& name, const std::vector<std::string>& args, const std::string& input = "") {
  ts::RunResult r = run(name, args, input);
  ASSERT_EQ(r.status, 0) << name << ": " << r.out << r.err;
}

std::string content(size_t n, char seed) {
  std::string s(n, 0);
  // The pattern repeats after 71 bytes, which does not divide a sector, so neighbouring sectors
  // differ: byte 0 is the seed and byte 512 is seed + 53. Clusters read in the wrong order
  // therefore show up, and different seeds tell files apart.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + (i * 13) % 71);
  return s;
}

struct Kind {
  const char* name;
  int fat_bits;
  int kib;           // volume size
  int cluster_sectors;
  bool partitioned;  // in an MBR partition at sector 63
};

constexpr uint64_t kPartitionOffset = 63 * 512;

// Runs each TEST_P below once per Kind, with a scratch directory of its own. A test calls
// make_image first, since the other helpers work on the file it leaves.
class WithTools : public ::testing::TestWithParam<Kind> {
 protected:
  ts::ScratchDir dir;
  // Built from dir, so it has to be declared after it.
  std::string image = dir / "disk.img";

  // mtools' name of the image (with the partition's offset).
  std::string mtools_image() const {
    // mtools takes the offset in bytes after @@, here 32256.
    return GetParam().partitioned ? image + "@@" + std::to_string(kPartitionOffset) : image;
  }

  void make_image() {
    const Kind& k = GetParam();
    std::vector<std::string> args = {"-F", std::to_string(k.fat_bits), "-s", std::to_string(k.cluster_sectors)};
    if (k.partitioned) {
      ts::write_file(image, "");
      // The file ends exactly where the partition does, which volume_file relies on when it cuts
      // from the offset to the end.
      ASSERT_EQ(truncate(image.c_str(), kPartitionOffset + uint64_t(k.kib) * 1024), 0);
      const char* type = k.fat_bits == 32 ? "0c" : k.fat_bits == 16 ? "06" : "01";
      // sfdisk counts in sectors, so the KiB are doubled: 4000 KiB become size=8000.
      must("sfdisk", {"-q", image},
           "start=63, size=" + std::to_string(k.kib * 2) + ", type=" + type + "\n");
      // For mkfs.fat the offset is in sectors but the volume size in KiB. The file already exists
      // here, while in the other branch -C creates it.
      args.insert(args.end(), {"--offset", "63", image, std::to_string(k.kib)});
    } else {
      args.insert(args.end(), {"-C", image, std::to_string(k.kib)});
    }
    must("mkfs.fat", args);
  }

  // The volume alone, as fsck.fat takes it.
  std::string volume_file() {
    if (!GetParam().partitioned) return image;
    // The copy is a snapshot, taken anew at each call so that fsck.fat sees the latest writes.
    std::string all = ts::read_file(image);
    std::string alone = dir / "volume.img";
    ts::write_file(alone, all.substr(kPartitionOffset));
    return alone;
  }

  void expect_fsck_clean() {
    std::string v = volume_file();
    ts::RunResult r = run("fsck.fat", {"-n", v});
    // A clean volume gives the version line and the summary line only.
    size_t lines = std::count(r.out.begin(), r.out.end(), '\n');
    // Both conditions are needed: an extra line of remarks fails the check even when the status is
    // 0.
    EXPECT_TRUE(r.status == 0 && lines == 2) << r.out << r.err;
  }

  void put(const std::string& host_name, const std::string& bytes, const std::string& dos_path) {
    ts::write_file(dir / host_name, bytes);
    // -D o settles a name clash in advance by overwriting, so mcopy does not stop to ask.
    must("mcopy", {"-D", "o", "-i", mtools_image(), dir / host_name, "::" + dos_path});
  }

  std::string mtools_read(const std::string& dos_path) {
    ts::RunResult r = run("mtype", {"-i", mtools_image(), "::" + dos_path});
    EXPECT_EQ(r.status, 0) << dos_path << ": " << r.err;
    return r.out;
  }
};

// Each member is built on the one before it. Members are destroyed in reverse order, so the volume
// goes before the window and the window before the file; keep them in this order.
struct Mounted {
  std::unique_ptr<dos::fat::HostFileDevice> file;
  std::unique_ptr<dos::fat::WindowDevice> window;
  Volume volume;
};

void mount_image(const std::string& path, bool writable, Mounted& m) {
  m.file = dos::fat::open_host_device(path, writable);
  ASSERT_TRUE(m.file) << path;
  dos::fat::VolumePlace place;
  std::string error;
  // Partition 0 leaves the choice to find_volume, which serves bare volumes and partitioned disks
  // alike. The window then makes the volume start at offset 0 for mount.
  ASSERT_TRUE(dos::fat::find_volume(*m.file, 0, place, error)) << error;
  m.window = std::make_unique<dos::fat::WindowDevice>(*m.file, place.offset, place.length);
  ASSERT_TRUE(dos::fat::mount(*m.window, m.volume, error)) << error;
}

// The entry at a path of short names from the root.
bool lookup(Volume& v, const std::string& path, Entry& e) {
  // Directory 0 is the root, and start 1 skips the leading backslash. For \DEEP\ER the first round
  // cuts at 5 and looks up DEEP; the second finds no backslash and looks up ER in that folder.
  size_t dir = 0, start = 1;
  while (true) {
    size_t cut = path.find('\\', start);
    // When cut is npos the count is still huge, and substr stops at the end of the string, so the
    // last part needs no special case.
    if (!dos::fat::find_entry(v, dir, path.substr(start, cut - start), e)) return false;
    if (cut == std::string::npos) return true;
    dir = dos::fat::directory_of(v, e);
    start = cut + 1;
  }
}

std::string engine_read(Volume& v, const std::string& path) {
  Entry e;
  // Failures come back as text that no test file contains, so the caller's comparison fails
  // without a separate check.
  if (!lookup(v, path, e)) return "<missing " + path + ">";
  Bytes data;
  if (!dos::fat::read_file(v, e, data)) return "<unreadable>";
  return std::string(data.begin(), data.end());
}

TEST_P(WithTools, FilesMadeByMtoolsAreReadRight) {
  make_image();
  const uint32_t cluster = GetParam().cluster_sectors * 512;
  for (const char* folder : {"::/Deep", "::/Deep/Er", "::/Deep/Er/Still", "::/Deep/Er/Still/Deeper"})
    must("mmd", {"-i", mtools_image(), folder});
  put("long.txt", "long name\r\n", "/Long File Name.txt");
  // Three full clusters and 7 bytes: the read must follow a chain of four and stop inside the
  // last.
  put("deep.dat", content(3 * cluster + 7, 'd'), "/Deep/Er/Still/Deeper/deep.dat");
  // Fragmented: six files, every other one deleted, then one that fills the holes.
  for (int i = 1; i <= 6; ++i) put("a" + std::to_string(i), content(2 * cluster, char('0' + i)), "/A" + std::to_string(i));
  // Leaves two separate holes of two clusters, with A3 between them.
  for (int i : {2, 4}) must("mdel", {"-i", mtools_image(), "::/A" + std::to_string(i)});
  if (GetParam().fat_bits == 32) {
    // mtools starts its search for free clusters at FSInfo's hint: back to the start, so
    // that it fills the holes.
    std::string all = ts::read_file(image);
    // FSInfo is the volume's second sector and the hint lies 492 bytes into it, so on a
    // partitioned disk this is 32256 + 512 + 492 = 33260.
    const size_t hint = (GetParam().partitioned ? kPartitionOffset : 0) + 512 + 492;
    // The length 4 is given because the literal holds zero bytes, at which the string would
    // otherwise end.
    all.replace(hint, 4, std::string("\x02\0\0\0", 4));
    ts::write_file(image, all);
  }
  // Needs eight clusters, twice what the two holes offer, so the file must go on elsewhere.
  const std::string big = content(7 * cluster + 100, 'B');
  put("big", big, "/BIG.BIN");

  Mounted m;
  mount_image(image, false, m);
  Volume& v = m.volume;
  // The engine goes by the short alias that was stored beside the long name. EXPECT_TRUE on a
  // comparison, rather than EXPECT_EQ, keeps whole file contents out of a failure message.
  EXPECT_TRUE(engine_read(v, "\\LONGFI~1.TXT") == "long name\r\n") << "\\LONGFI~1.TXT";
  EXPECT_TRUE(engine_read(v, "\\DEEP\\ER\\STILL\\DEEPER\\DEEP.DAT") == content(3 * cluster + 7, 'd')) << "\\DEEP\\ER\\STILL\\DEEPER\\DEEP.DAT";
  // The same file again, to show that lookup ignores case.
  EXPECT_TRUE(engine_read(v, "\\deep\\er\\still\\deeper\\Deep.Dat") == content(3 * cluster + 7, 'd')) << "\\deep\\er\\still\\deeper\\Deep.Dat";
  EXPECT_TRUE(engine_read(v, "\\BIG.BIN") == big) << "\\BIG.BIN";
  for (int i : {1, 3, 5, 6}) EXPECT_TRUE(engine_read(v, "\\A" + std::to_string(i)) == content(2 * cluster, char('0' + i))) << "\\A" + std::to_string(i);
  Entry e;
  EXPECT_FALSE(lookup(v, "\\A2", e));
  ASSERT_TRUE(lookup(v, "\\BIG.BIN", e));
  std::vector<uint32_t> clusters = dos::fat::detail::chain(v, e.first_cluster);
  ASSERT_EQ(clusters.size(), 8u);
  size_t jumps = 0;
  // Counts the places where the next cluster is not the neighbour. From the first hole to the
  // second and from there to the rest makes at least two.
  for (size_t i = 1; i < clusters.size(); ++i) jumps += clusters[i] != clusters[i - 1] + 1;
  EXPECT_GE(jumps, 2u) << "BIG.BIN is meant to lie in the holes left by A2 and A4";
  std::vector<std::string> names;
  for (const Entry& x : dos::fat::list_directory(v, 0)) names.push_back(x.name);
  // Sorted because the order in the directory depends on which deleted slots were used again.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A1", "A3", "A5", "A6", "BIG.BIN", "DEEP", "LONGFI~1.TXT"}));
}

TEST_P(WithTools, WhatTheEngineWritesPassesFsckAndReadsBackWithMtools) {
  make_image();
  const uint32_t cluster = GetParam().cluster_sectors * 512;
  must("mmd", {"-i", mtools_image(), "::/WINDOWS"});
  put("win.ini", "[windows]\r\nload=\r\n", "/WINDOWS/WIN.INI");
  put("long.txt", "a long name\r\n", "/WINDOWS/A Long Name.txt");
  put("keep.txt", "kept with its long name\r\n", "/WINDOWS/Kept Long Name.txt");
  // A baseline before the engine touches the image, so that a later complaint can be laid to the
  // engine's writes.
  expect_fsck_clean();
  // Maps the path as mtools takes it to the bytes the file must hold at the end; each change below
  // is entered here too.
  std::map<std::string, std::string> expected;
  {
    // Lives in its own block so that the host file is closed before fsck.fat and mtools open the
    // image.
    Mounted m;
    mount_image(image, true, m);
    Volume& v = m.volume;
    Entry windows, e;
    ASSERT_TRUE(lookup(v, "\\WINDOWS", windows));
    const size_t wdir = dos::fat::directory_of(v, windows);
    const dos::fat::Stamp stamp{0x5A24, 0x8000};
    // A working file beside win.ini put in its place.
    const std::string ini = "[windows]\r\nload=\r\n[HP LaserJet,LPT1]\r\nsoftfonts=1\r\n" + content(cluster, 'i');
    ASSERT_EQ(dos::fat::create_file(v, wdir, "WIN.$$$", Bytes(ini.begin(), ini.end()), stamp), 0);
    ASSERT_TRUE(lookup(v, "\\WINDOWS\\WIN.$$$", e));
    // The old WIN.INI gives way to the working file, so just the new content is expected under
    // that name.
    ASSERT_EQ(dos::fat::replace_file(v, e, "WIN.INI"), 0);
    expected["/WINDOWS/WIN.INI"] = ini;
    // New files of several sizes, in a new folder too.
    ASSERT_EQ(dos::fat::make_directory(v, 0, "PCLFONTS", stamp), 0);
    ASSERT_TRUE(lookup(v, "\\PCLFONTS", e));
    const size_t fonts = dos::fat::directory_of(v, e);
    for (int i = 0; i < 40; ++i) {
      // Sizes run from 1 byte (i = 0) past cluster boundaries: i = 3 gives one cluster and a byte,
      // i = 39 thirteen clusters and a byte. Forty entries with . and .. take 1344 bytes, so the
      // folder itself has to grow where a cluster is 512 or 1024 bytes.
      std::string name = "TMS" + std::to_string(i) + ".PCL", body = content(i * cluster / 3 + 1, char('a' + i % 20));
      ASSERT_EQ(dos::fat::create_file(v, fonts, name, Bytes(body.begin(), body.end()), stamp), 0) << name;
      expected["/PCLFONTS/" + name] = body;
    }
    // A file without data, which has no cluster chain to allocate.
    ASSERT_EQ(dos::fat::create_file(v, wdir, "EMPTY.FNT", {}, stamp), 0);
    expected["/WINDOWS/EMPTY.FNT"] = "";
    // Rewritten larger, a long-named file deleted, another renamed.
    ASSERT_TRUE(lookup(v, "\\PCLFONTS\\TMS3.PCL", e));
    // TMS3.PCL was one cluster and a byte, two clusters in all; now it needs six.
    const std::string grown = content(5 * cluster + 11, 'G');
    ASSERT_EQ(dos::fat::rewrite_file(v, e, Bytes(grown.begin(), grown.end()), stamp), 0);
    expected["/PCLFONTS/TMS3.PCL"] = grown;
    // The short alias of "A Long Name.txt". Removing the file has to take its long-name entries
    // along, or fsck.fat would report orphaned ones.
    ASSERT_TRUE(lookup(v, "\\WINDOWS\\ALONGN~1.TXT", e));
    ASSERT_EQ(dos::fat::remove_file(v, e), 0);
    ASSERT_TRUE(lookup(v, "\\PCLFONTS\\TMS5.PCL", e));
    ASSERT_EQ(dos::fat::rename_entry(v, e, "HELV5.PCL"), 0);
    // Copied before the old key is erased, since the renamed file keeps its bytes.
    expected["/PCLFONTS/HELV5.PCL"] = expected["/PCLFONTS/TMS5.PCL"];
    expected.erase("/PCLFONTS/TMS5.PCL");
    // Must come before the block ends and the devices go away, and its result is checked like that
    // of a write.
    ASSERT_EQ(dos::fat::sync_volume(v), 0);
  }
  expect_fsck_clean();
  for (const auto& [path, bytes] : expected) EXPECT_TRUE(mtools_read(path) == bytes) << path;
  // Read by its long name: the changes made around it in the same folder must have left its
  // long-name entries whole.
  EXPECT_EQ(mtools_read("/WINDOWS/Kept Long Name.txt"), "kept with its long name\r\n");
  EXPECT_NE(run("mtype", {"-i", mtools_image(), "::/WINDOWS/A Long Name.txt"}).status, 0);
  EXPECT_NE(run("mtype", {"-i", mtools_image(), "::/PCLFONTS/TMS5.PCL"}).status, 0);
}

// Sizes and cluster sizes are paired to give a cluster count that fits the type: 4000 KiB in 1 KiB
// clusters stays under FAT12's limit of 4085, and 40000 KiB in 512-byte clusters stays above the
// 65525 that FAT32 needs. The names become part of the test names, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(Images, WithTools,
                         ::testing::Values(Kind{"Fat12", 12, 1440, 1, false}, Kind{"Fat16", 16, 16384, 4, false},
                                           Kind{"Fat32", 32, 40000, 1, false}, Kind{"Fat12Mbr", 12, 4000, 2, true},
                                           Kind{"Fat16Mbr", 16, 20000, 2, true}, Kind{"Fat32Mbr", 32, 40000, 1, true}),
                         [](const ::testing::TestParamInfo<Kind>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// An empty string means success. The device is closed on return, and the caller keeps just the
// offset and length in place.
std::string find_in(const std::string& path, int partition, dos::fat::VolumePlace& place) {
  auto dev = dos::fat::open_host_device(path, false);
  if (!dev) return "cannot open";
  std::string error;
  return dos::fat::find_volume(*dev, partition, place, error) ? "" : error;
}

std::string vhd_footer(uint32_t disk_type) {
  std::string f(512, '\0');
  f.replace(0, 8, "conectix");
  f[60] = 0;
  f[61] = 0;
  f[62] = 0;
  // The type is a big-endian 32-bit field at 60, so a small value goes in its last byte.
  f[63] = static_cast<char>(disk_type);
  return f;
}

TEST(Containers, FixedVhdIsItsRawDiskAndOtherContainersAreRefused) {
  ts::ScratchDir dir;
  const std::string raw = dir / "floppy.img";
  must("mkfs.fat", {"-C", raw, "1440"});
  ts::write_file(dir / "a.txt", "in the vhd\r\n");
  must("mcopy", {"-i", raw, dir / "a.txt", "::/A.TXT"});
  const std::string floppy = ts::read_file(raw);

  // A fixed VHD is the raw disk with a 512-byte footer behind it. The length expected below is
  // that of the floppy alone, so the footer must not count as part of the volume.
  ts::write_file(dir / "fixed.vhd", floppy + vhd_footer(2));
  dos::fat::VolumePlace place;
  EXPECT_EQ(find_in(dir / "fixed.vhd", 0, place), "");
  EXPECT_EQ(place.offset, 0u);
  EXPECT_EQ(place.length, floppy.size());
  Mounted m;
  mount_image(dir / "fixed.vhd", false, m);
  EXPECT_EQ(engine_read(m.volume, "\\A.TXT"), "in the vhd\r\n");

  const std::string convert = ": convert it to a raw image first (for example with qemu-img convert -O raw)";
  // Each image carries just the signature that gives its format away, padded with zeros: the
  // dynamic VHD has a footer copy in front as well, and the VDI's signature follows 64 bytes of
  // text.
  struct Case { const char* name; std::string bytes; std::string error; } cases[] = {
      {"dynamic.vhd", vhd_footer(3) + std::string(4096, '\0') + vhd_footer(3), "it is a dynamic or differencing VHD" + convert},
      {"disk.qcow2", "QFI\xfb" + std::string(4096, '\0'), "it is a qcow2 image" + convert},
      {"disk.vmdk", "KDMV" + std::string(4096, '\0'), "it is a VMDK image" + convert},
      {"disk.vdi", std::string(64, '<') + std::string("\x7f\x10\xda\xbe", 4) + std::string(4096, '\0'), "it is a VDI image" + convert},
      {"zeros.img", std::string(8192, '\0'), "it holds neither a FAT volume nor a partition table"},
      {"short.img", "tiny", "it is too short for a disk image"},
  };
  for (const Case& c : cases) {
    ts::write_file(dir / c.name, c.bytes);
    EXPECT_EQ(find_in(dir / c.name, 0, place), c.error) << c.name;
  }
}

TEST(Containers, PartitionsAreChosenByNumberAndOnlyFatOnesTaken) {
  ts::ScratchDir dir;
  const std::string disk = dir / "disk.img";
  ts::write_file(disk, "");
  ASSERT_EQ(truncate(disk.c_str(), 12 * 1024 * 1024), 0);
  // 1: Linux, 2: FAT16 at sector 4096, 3: FAT12 at 12288.
  must("sfdisk", {"-q", disk}, "start=63, size=4000, type=83\nstart=4096, size=8192, type=06\nstart=12288, size=8192, type=01\n");
  must("mkfs.fat", {"-F", "16", "-s", "1", "--offset", "4096", disk, "4096"});
  must("mkfs.fat", {"-F", "12", "--offset", "12288", disk, "4096"});
  ts::write_file(dir / "p3.txt", "third\r\n");
  must("mcopy", {"-i", disk + "@@" + std::to_string(12288 * 512), dir / "p3.txt", "::/P3.TXT"});
  dos::fat::VolumePlace place;
  // With 0 the first FAT partition is taken: number 1 is passed over for its type and number 2 is
  // found.
  EXPECT_EQ(find_in(disk, 0, place), "");
  EXPECT_EQ(place.offset, 4096u * 512);
  EXPECT_EQ(place.length, 8192u * 512);
  EXPECT_EQ(find_in(disk, 3, place), "");
  EXPECT_EQ(place.offset, 12288u * 512);
  EXPECT_EQ(find_in(disk, 1, place), "its partition 1 is no FAT partition");
  // An unused slot gets the same answer as a partition of another type.
  EXPECT_EQ(find_in(disk, 4, place), "its partition 4 is no FAT partition");
  auto dev = dos::fat::open_host_device(disk, false);
  dos::fat::WindowDevice window(*dev, 12288u * 512, 8192u * 512);
  Volume v;
  std::string error;
  ASSERT_TRUE(dos::fat::mount(window, v, error)) << error;
  EXPECT_EQ(engine_read(v, "\\P3.TXT"), "third\r\n");

  std::string file;
  EXPECT_EQ(dos::fat::partition_suffix("/x/disk.img@3", file), 3);
  EXPECT_EQ(file, "/x/disk.img");
  // Without a suffix the result is -1 and file still receives the whole path.
  EXPECT_EQ(dos::fat::partition_suffix("/x/disk.img", file), -1);
  EXPECT_EQ(file, "/x/disk.img");
  // Numbers out of range are suffixes still, so that the drive can say what is wrong.
  EXPECT_EQ(dos::fat::partition_suffix("/x/disk.img@5", file), 5);
  EXPECT_EQ(file, "/x/disk.img");
  EXPECT_EQ(dos::fat::partition_suffix("/x/disk.img@0", file), 0);
  EXPECT_EQ(dos::fat::partition_suffix("/x/disk.img@123", file), 123);
  // Three digits are taken as a number, four are not, and the @ then stays part of the file name.
  EXPECT_EQ(dos::fat::partition_suffix("/x/disk.img@1234", file), -1);
  EXPECT_EQ(file, "/x/disk.img@1234");
  EXPECT_EQ(dos::fat::partition_suffix("/x/disk.img@", file), -1);
  EXPECT_EQ(dos::fat::partition_suffix("/x/d@x", file), -1);
  EXPECT_EQ(dos::fat::partition_suffix("/x/d@1x", file), -1);

  // 8 MiB are 16384 sectors, which cuts into partition 3 but leaves partition 2, ending at 12288,
  // whole.
  ASSERT_EQ(truncate(disk.c_str(), 8 * 1024 * 1024), 0);
  EXPECT_EQ(find_in(disk, 3, place), "its partition table gives a partition beyond the end of the image");
  // Empties slot 2 without renumbering, so asking for 2 finds no partition there, and the overrun
  // of partition 3 does not get in the way.
  must("sfdisk", {"-q", "--delete", disk, "2"});
  EXPECT_EQ(find_in(disk, 2, place), "its partition 2 is no FAT partition");
}

}  // namespace
