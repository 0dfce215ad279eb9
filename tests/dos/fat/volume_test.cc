// The FAT engine over an in-memory medium: a table of operations on FAT12, FAT16 and
// FAT32, each checked by reading the medium back through a fresh mount and by the
// volume's own invariants; refusals change no byte.
#include "dos/fat/volume.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>

#include "fat_fixture.h"

namespace {

using dos::fat::Entry;
using dos::fat::MemoryDevice;
using dos::fat::Stamp;
using dos::fat::Volume;

using Bytes = std::vector<uint8_t>;
using Model = std::map<std::string, std::string>;  // "\DIR\FILE.EXT" -> content; folders end in "\"

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Gives content in which a misplaced or repeated block shows. The term i * 7 alone repeats after
// 256 bytes, and i / 251 shifts each repeat. With seed 'a', byte 0 is 'a', byte 1 is 'h' and byte
// 256 is 'b' (97 + 1792 + 1 = 1890, which is 98 modulo 256).
std::string pattern(size_t n, char seed) {
  std::string s(n, 0);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7 + i / 251);
  return s;
}

// Everything a fresh mount of the medium shows: every file with its content, every folder.
Model read_back(MemoryDevice& dev) {
  Volume v;
  std::string error;
  Model m;
  if (!dos::fat::mount(dev, v, error)) {
    // A failed mount becomes an entry of its own, so the comparison with the expected model fails
    // and prints the error instead of passing for an empty medium.
    m["mount failed"] = error;
    return m;
  }
  // The walk calls itself for subfolders, hence a std::function captured by reference. Folders are
  // entered by index, 0 being the root, and the prefix ends in a backslash: X.FNT in FONTS gets
  // the key "\FONTS\X.FNT". The map sorts its keys, so the order of entries on the medium does not
  // matter.
  std::function<void(size_t, const std::string&)> walk = [&](size_t dir, const std::string& prefix) {
    for (const Entry& e : dos::fat::list_directory(v, dir)) {
      if (e.attrib & dos::fat::kAttrDirectory) {
        m[prefix + e.name + "\\"] = "";
        walk(dos::fat::directory_of(v, e), prefix + e.name + "\\");
      } else {
        Bytes data;
        EXPECT_TRUE(dos::fat::read_file(v, e, data)) << prefix + e.name;
        m[prefix + e.name] = std::string(data.begin(), data.end());
      }
    }
  };
  walk(0, "\\");
  return m;
}

// The directory holding a path's last component, and that component.
size_t folder_of(Volume& v, const std::string& path, std::string& name) {
  // Starting at 1 skips the leading backslash. For "\FONTS\DEEP\X.FNT" the cuts fall at 6 and 11,
  // giving "FONTS" and "DEEP", and the rest from 12 is the name. "\WIN.INI" has no further
  // backslash, so the loop does not run and the root is returned.
  size_t dir = 0, start = 1;
  for (size_t cut; (cut = path.find('\\', start)) != std::string::npos; start = cut + 1) {
    Entry e;
    // SIZE_MAX means that a folder on the way is missing; the name is then left unset, so callers
    // must test the index first.
    if (!dos::fat::find_entry(v, dir, path.substr(start, cut - start), e)) return SIZE_MAX;
    dir = dos::fat::directory_of(v, e);
  }
  name = path.substr(start);
  return dir;
}

// One operation of the table: what it does to the volume and to the model.
struct Op {
  std::string what;  // create, rewrite, replace, rename, remove, mkdir
  std::string path;
  std::string arg;   // content, or the other name
  int expected;      // 0 or the errno value
};

// Looks the path up afresh for each operation, so no entry is carried over from an earlier row of
// the table. The result is 0 or an errno value, to be compared with Op::expected.
int apply(Volume& v, const Op& op) {
  std::string name;
  size_t dir = folder_of(v, op.path, name);
  if (dir == SIZE_MAX) return ENOENT;
  Stamp stamp{0x5A21, 0x6000};
  Entry e;
  bool found = dos::fat::find_entry(v, dir, name, e);
  // create and mkdir come before the test of found, because a missing name is their normal case;
  // when the name exists, the volume itself has to answer EEXIST.
  if (op.what == "create") return dos::fat::create_file(v, dir, name, bytes_of(op.arg), stamp);
  if (op.what == "mkdir") return dos::fat::make_directory(v, dir, name, stamp);
  if (!found) return ENOENT;
  if (op.what == "rewrite") return dos::fat::rewrite_file(v, e, bytes_of(op.arg), stamp);
  if (op.what == "replace") return dos::fat::replace_file(v, e, op.arg);
  if (op.what == "rename") return dos::fat::rename_entry(v, e, op.arg);
  if (op.what == "remove") return dos::fat::remove_file(v, e);
  // No row expects -1, so a misspelt operation on an existing entry fails the test instead of
  // being skipped.
  return -1;
}

// What the operation does to the model when it succeeds.
void expect_in_model(Model& m, const Op& op) {
  // The folder part keeps its final backslash, so that a new name can be appended directly:
  // "\FONTS\" + "TMSRMN.PCL".
  std::string folder = op.path.substr(0, op.path.rfind('\\') + 1);
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  // The last component as the entry holds it (cut to 8.3).
  std::string key = upper(op.path);
  dos::fat::RawName raw;
  std::string why;
  if (dos::fat::make_short_name(key.substr(key.rfind('\\') + 1), raw, why))
    key = key.substr(0, key.rfind('\\') + 1) + dos::fat::shown_name(raw);
  // Rewriting and creating are the same to the model: the content under the key is set, whatever
  // was there before.
  if (op.what == "create" || op.what == "rewrite") m[key] = op.arg;
  if (op.what == "mkdir") m[key + "\\"] = "";
  if (op.what == "remove") m.erase(key);
  // A replace differs from a rename only in that its target may exist; here the assignment to the
  // target key covers both. The new name is put in upper case but not cut, so the table must give
  // names that fit 8.3.
  if (op.what == "replace" || op.what == "rename") {
    std::string to = upper(folder + op.arg);
    // A folder is known by its key with the final backslash. Renaming it must move everything
    // below it too, as the model holds full paths.
    if (m.count(key + "\\")) {
      Model moved;
      for (auto it = m.begin(); it != m.end();) {
        // The prefix includes the backslash, so "\FONTS2" would not count as part of "\FONTS". The
        // part after the old name is kept: "\FONTS\DEEP\X.FNT" becomes "\PCLFONTS" +
        // "\DEEP\X.FNT".
        if (it->first.compare(0, key.size() + 1, key + "\\") == 0) {
          moved[to + it->first.substr(key.size())] = it->second;
          it = m.erase(it);
        } else {
          ++it;
        }
      }
      m.insert(moved.begin(), moved.end());
    } else {
      // The content is taken out before the erase, because in a case-only rename both keys are the
      // same and the entry is put back under it.
      std::string content = m[key];
      m.erase(key);
      m[to] = content;
    }
  }
}

// One medium layout to run the suite on. The name becomes the end of the test's name, so it must
// be unique and hold only letters, digits and underscores.
struct Geometry {
  const char* name;
  fat_fixture::Format format;
};

class Operations : public ::testing::TestWithParam<Geometry> {};

TEST_P(Operations, TableReadsBackAndKeepsTheInvariants) {
  const uint32_t cluster = GetParam().format.bytes_per_sector * GetParam().format.sectors_per_cluster;
  // The rows run in order on one volume and build on each other, so moving one changes what later
  // rows find. Sizes follow the cluster: with 512 bytes, 3 * cluster + 5 is 1541 bytes and needs
  // four clusters, 2 * cluster ends exactly on a boundary, and cluster + 1 spills one byte into a
  // second.
  const std::vector<Op> ops = {
      {"create", "\\WIN.INI", "[windows]\r\n", 0},
      {"create", "\\EMPTY.TXT", "", 0},
      {"create", "\\win.ini", "other", EEXIST},
      {"rewrite", "\\WIN.INI", pattern(3 * cluster + 5, 'a'), 0},   // grows across clusters
      {"rewrite", "\\WIN.INI", "short again", 0},                   // truncated
      {"create", "\\bad name", "x", EINVAL},
      {"create", "\\A.B.C", "x", EINVAL},
      {"create", "\\LONGFILENAME.TEXT", "cut", 0},                  // LONGFILE.TEX
      {"rename", "\\LONGFILE.TEX", "NOTES.TXT", 0},
      {"rename", "\\NOTES.TXT", "notes.txt", 0},                    // case only
      {"rename", "\\NOTES.TXT", "WIN.INI", EEXIST},
      {"mkdir", "\\FONTS", "", 0},
      {"mkdir", "\\fonts", "", EEXIST},
      {"create", "\\FONTS\\TMSRMN.PCL", pattern(2 * cluster, 'p'), 0},
      {"create", "\\FONTS\\$ZUL0.TMP", pattern(cluster + 1, 'n'), 0},
      {"replace", "\\FONTS\\$ZUL0.TMP", "TMSRMN.PCL", 0},           // working file put in place
      {"replace", "\\NOTES.TXT", "MOVED.TXT", 0},                   // no target: a rename
      {"remove", "\\EMPTY.TXT", "", 0},
      {"remove", "\\EMPTY.TXT", "", ENOENT},
      {"mkdir", "\\FONTS\\DEEP", "", 0},
      {"create", "\\FONTS\\DEEP\\X.FNT", "deep", 0},
      {"rename", "\\FONTS", "PCLFONTS", 0},
      {"remove", "\\PCLFONTS", "", EACCES},
  };
  Bytes image = fat_fixture::format_volume(GetParam().format);
  MemoryDevice dev(image);
  Volume v;
  std::string error;
  ASSERT_TRUE(dos::fat::mount(dev, v, error)) << error;
  Model model;
  for (const Op& op : ops) {
    // The copy is compared before the sync below, so it measures what the refused operation itself
    // wrote.
    Bytes before = dev.bytes;
    int got = apply(v, op);
    ASSERT_EQ(got, op.expected) << op.what << " " << op.path;
    if (got == 0) expect_in_model(model, op);
    else EXPECT_TRUE(dev.bytes == before) << op.what << " " << op.path << " refused but changed the medium";
    ASSERT_EQ(dos::fat::sync_volume(v), 0);
    ASSERT_EQ(dos::fat::check_volume(v), "") << "after " << op.what << " " << op.path;
    ASSERT_EQ(read_back(dev), model) << "after " << op.what << " " << op.path;
  }
}

TEST_P(Operations, FolderGrowsPastItsCluster) {
  MemoryDevice dev(fat_fixture::format_volume(GetParam().format));
  Volume v;
  std::string error;
  ASSERT_TRUE(dos::fat::mount(dev, v, error)) << error;
  ASSERT_EQ(dos::fat::make_directory(v, 0, "MANY", Stamp{}), 0);
  Entry folder;
  ASSERT_TRUE(dos::fat::find_entry(v, 0, "MANY", folder));
  Model model{{"\\MANY\\", ""}};
  // A directory entry takes 32 bytes, so a 512-byte cluster holds 16. Then 2 * 16 + 3 = 35 files
  // plus "." and ".." make 37 entries, which need three clusters.
  const uint32_t per_cluster = GetParam().format.bytes_per_sector * GetParam().format.sectors_per_cluster / 32;
  for (uint32_t i = 0; i < per_cluster * 2 + 3; ++i) {
    std::string name = "F" + std::to_string(i) + ".DAT";
    ASSERT_EQ(dos::fat::create_file(v, dos::fat::directory_of(v, folder), name, bytes_of(name), Stamp{}), 0) << name;
    model["\\MANY\\" + name] = name;
  }
  EXPECT_EQ(v.dirs[dos::fat::directory_of(v, folder)].clusters.size(), 3u);
  ASSERT_EQ(dos::fat::sync_volume(v), 0);
  EXPECT_EQ(dos::fat::check_volume(v), "");
  EXPECT_EQ(read_back(dev), model);
}

TEST_P(Operations, FullVolumeRefusesAndLeavesNothingPartial) {
  MemoryDevice dev(fat_fixture::format_volume(GetParam().format));
  Volume v;
  std::string error;
  ASSERT_TRUE(dos::fat::mount(dev, v, error)) << error;
  // Measured before KEEP.TXT takes its cluster, so a file of this size is one cluster too large
  // afterwards.
  const uint64_t free = dos::fat::free_bytes(v);
  ASSERT_EQ(dos::fat::create_file(v, 0, "KEEP.TXT", bytes_of("keep"), Stamp{}), 0);
  Bytes before = dev.bytes;
  EXPECT_EQ(dos::fat::create_file(v, 0, "BIG.DAT", Bytes(free, 'x'), Stamp{}), ENOSPC);
  EXPECT_TRUE(dev.bytes == before);
  Entry keep;
  ASSERT_TRUE(dos::fat::find_entry(v, 0, "KEEP.TXT", keep));
  // This content would just fit if the file's own cluster were counted as free. The refusal shows
  // that it is not, and that the old content survives.
  EXPECT_EQ(dos::fat::rewrite_file(v, keep, Bytes(free, 'x'), Stamp{}), ENOSPC);
  EXPECT_TRUE(dev.bytes == before);
  // Fills the volume to the last cluster, so that even one byte, or the first cluster of a new
  // folder, no longer fits.
  const uint64_t rest = dos::fat::free_bytes(v);
  ASSERT_EQ(dos::fat::create_file(v, 0, "FILL.DAT", Bytes(rest, 'f'), Stamp{}), 0);
  EXPECT_EQ(dos::fat::free_bytes(v), 0u);
  before = dev.bytes;
  EXPECT_EQ(dos::fat::create_file(v, 0, "ONE.DAT", bytes_of("1"), Stamp{}), ENOSPC);
  EXPECT_EQ(dos::fat::make_directory(v, 0, "SUB", Stamp{}), ENOSPC);
  EXPECT_TRUE(dev.bytes == before);
  ASSERT_EQ(dos::fat::sync_volume(v), 0);
  EXPECT_EQ(dos::fat::check_volume(v), "");
  Model m = read_back(dev);
  // The size is checked before the lookup below, since operator[] would add a missing key. Two
  // entries mean that BIG.DAT, ONE.DAT and SUB left nothing behind.
  EXPECT_EQ(m.size(), 2u);
  EXPECT_EQ(m["\\FILL.DAT"], std::string(rest, 'f'));
}

INSTANTIATE_TEST_SUITE_P(Fat, Operations,
                         ::testing::Values(Geometry{"FAT12", fat_fixture::fat12()},
                                           Geometry{"FAT16", fat_fixture::fat16()},
                                           Geometry{"FAT32", fat_fixture::fat32()},
                                           Geometry{"FAT12_2048", {12, 2100, 2048, 1, 128, 2, -1}}),
                         [](const ::testing::TestParamInfo<Geometry>& i) { return std::string(i.param.name); });

TEST(RootDirectory, FixedRootFullIsRefusedAsAFullDisk) {
  fat_fixture::Format f = fat_fixture::fat16();
  // A FAT16 root has a fixed size and cannot grow by a cluster, so 16 files use up its slots.
  f.root_entries = 16;
  MemoryDevice dev(fat_fixture::format_volume(f));
  Volume v;
  std::string error;
  ASSERT_TRUE(dos::fat::mount(dev, v, error)) << error;
  for (int i = 0; i < 16; ++i)
    ASSERT_EQ(dos::fat::create_file(v, 0, "F" + std::to_string(i), bytes_of("x"), Stamp{}), 0);
  Bytes before = dev.bytes;
  EXPECT_EQ(dos::fat::create_file(v, 0, "ONE.MOR", bytes_of("x"), Stamp{}), ENOSPC);
  EXPECT_EQ(dos::fat::make_directory(v, 0, "SUB", Stamp{}), ENOSPC);
  EXPECT_TRUE(dev.bytes == before);
  Entry e;
  ASSERT_TRUE(dos::fat::find_entry(v, 0, "F3", e));
  // Removing one file frees a slot, and the name refused above can then be created.
  ASSERT_EQ(dos::fat::remove_file(v, e), 0);
  EXPECT_EQ(dos::fat::create_file(v, 0, "ONE.MOR", bytes_of("x"), Stamp{}), 0);
  EXPECT_EQ(dos::fat::check_volume(v), "");
}

TEST(Fat32, OnlyTheActiveFatChangesWhenMirroringIsOff) {
  fat_fixture::Format f = fat_fixture::fat32();
  f.active_fat = 1;
  MemoryDevice dev(fat_fixture::format_volume(f));
  // The first copy is taken as the bytes from the start of FAT 0 to the start of FAT 1; its length
  // serves for the second copy as well.
  const uint64_t fat0 = fat_fixture::fat_offset(dev.bytes, 0), fat1 = fat_fixture::fat_offset(dev.bytes, 1);
  const Bytes copy0(dev.bytes.begin() + fat0, dev.bytes.begin() + fat1);
  Volume v;
  std::string error;
  ASSERT_TRUE(dos::fat::mount(dev, v, error)) << error;
  ASSERT_EQ(dos::fat::create_file(v, 0, "A.DAT", Bytes(5000, 'a'), Stamp{}), 0);
  EXPECT_TRUE(Bytes(dev.bytes.begin() + fat0, dev.bytes.begin() + fat1) == copy0);
  // No sync comes before this, so the table in memory must already have reached the active copy
  // when create_file returns.
  EXPECT_TRUE(Bytes(dev.bytes.begin() + fat1, dev.bytes.begin() + fat1 + copy0.size()) == v.fat);
  EXPECT_EQ(dos::fat::check_volume(v), "");
}

TEST(Fat32, FsinfoCountIsUnknownWhileChangingAndRightAfterSync) {
  MemoryDevice dev(fat_fixture::format_volume(fat_fixture::fat32()));
  // Reads the free cluster count, a little-endian 32-bit value at byte 488 of the FSInfo sector,
  // here the second sector. The top byte is widened first, because shifting it by 24 as an int
  // could overflow.
  auto count = [&] { return dev.bytes[512 + 488] | (dev.bytes[513 + 488] << 8) | (dev.bytes[514 + 488] << 16) |
                            (uint32_t{dev.bytes[515 + 488]} << 24); };
  Volume v;
  std::string error;
  ASSERT_TRUE(dos::fat::mount(dev, v, error)) << error;
  const uint32_t at_start = count();
  ASSERT_EQ(dos::fat::create_file(v, 0, "A.DAT", Bytes(1500, 'a'), Stamp{}), 0);
  EXPECT_EQ(count(), 0xFFFFFFFFu);
  ASSERT_EQ(dos::fat::sync_volume(v), 0);
  // 1500 bytes fill two 512-byte clusters and part of a third.
  EXPECT_EQ(count(), at_start - 3);
}

TEST(Entries, StampAttributesAndReadOnly) {
  fat_fixture::Format f = fat_fixture::fat12();
  Bytes image = fat_fixture::format_volume(f);
  // 0x21 is read-only (0x01) plus archive (0x20); the name is in its on-disk form, padded to 8 + 3
  // characters without a dot.
  fat_fixture::put_short_entry(image, fat_fixture::root_offset(image), "LOCKED  TXT", 0x21, 0, 0);
  MemoryDevice dev(image);
  Volume v;
  std::string error;
  ASSERT_TRUE(dos::fat::mount(dev, v, error)) << error;
  // The seconds field of 0x7C1F is 31, beyond the 29 of a normal DOS time, so the check below
  // shows that the stamp is stored bit for bit.
  ASSERT_EQ(dos::fat::create_file(v, 0, "NEW.TXT", bytes_of("n"), Stamp{0x5A21, 0x7C1F}), 0);
  Entry e;
  ASSERT_TRUE(dos::fat::find_entry(v, 0, "new.txt", e));
  EXPECT_EQ(e.stamp.date, 0x5A21);
  EXPECT_EQ(e.stamp.time, 0x7C1F);
  EXPECT_EQ(e.attrib, dos::fat::kAttrArchive);
  ASSERT_TRUE(dos::fat::find_entry(v, 0, "Locked.Txt", e));
  Bytes before = dev.bytes;
  EXPECT_EQ(dos::fat::rewrite_file(v, e, bytes_of("x"), Stamp{}), EACCES);
  EXPECT_EQ(dos::fat::remove_file(v, e), EACCES);
  Entry working;
  ASSERT_TRUE(dos::fat::find_entry(v, 0, "NEW.TXT", working));
  // The read-only attribute of the target counts here, although the working file itself may be
  // changed.
  EXPECT_EQ(dos::fat::replace_file(v, working, "LOCKED.TXT"), EACCES);
  EXPECT_TRUE(dev.bytes == before);
  v.read_only = true;
  EXPECT_EQ(dos::fat::create_file(v, 0, "RO.TXT", bytes_of("n"), Stamp{}), EROFS);
}

// Long names: invisible to lookups, kept while the file is left alone, gone with it.
TEST(Entries, LongNamesStayWhileLeftAloneAndGoWithTheirFile) {
  Bytes image = fat_fixture::format_volume(fat_fixture::fat16());
  const uint64_t root = fat_fixture::root_offset(image);
  // Four slots of 32 bytes: a long entry at 0 and 64, each directly before its short entry at 32
  // and 96.
  fat_fixture::put_long_entry(image, root, "Program.ini", "PROGRAM INI");
  fat_fixture::put_short_entry(image, root + 32, "PROGRAM INI", 0x20, 0, 0);
  fat_fixture::put_long_entry(image, root + 64, "Other.ini", "OTHER   INI");
  fat_fixture::put_short_entry(image, root + 96, "OTHER   INI", 0x20, 0, 0);
  image[root + 96 + 12] = 0x18;  // lower-case flags of later systems: shown upper case all the same
  MemoryDevice dev(image);
  Volume v;
  std::string error;
  ASSERT_TRUE(dos::fat::mount(dev, v, error)) << error;
  std::vector<std::string> names;
  for (const Entry& e : dos::fat::list_directory(v, 0)) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"PROGRAM.INI", "OTHER.INI"}));
  Entry program, other;
  EXPECT_FALSE(dos::fat::find_entry(v, 0, "Program.ini.x", program));
  ASSERT_TRUE(dos::fat::find_entry(v, 0, "PROGRAM.INI", program));
  ASSERT_TRUE(dos::fat::find_entry(v, 0, "OTHER.INI", other));
  ASSERT_EQ(dos::fat::create_file(v, 0, "NEW.INI", bytes_of("n"), Stamp{}), 0);
  // 0x41 marks the single, and therefore last, long entry of a name (0x40 plus sequence number 1);
  // 0xE5 marks a deleted slot.
  EXPECT_EQ(dev.bytes[root], 0x41) << "a file left alone keeps its long name";
  EXPECT_EQ(dev.bytes[root + 64], 0x41);
  ASSERT_EQ(dos::fat::rewrite_file(v, program, bytes_of("p"), Stamp{}), 0);
  EXPECT_EQ(dev.bytes[root], 0xE5) << "a replaced file loses its long name";
  EXPECT_EQ(dev.bytes[root + 32], 'P');
  ASSERT_EQ(dos::fat::remove_file(v, other), 0);
  EXPECT_EQ(dev.bytes[root + 64], 0xE5);
  EXPECT_EQ(dev.bytes[root + 96], 0xE5);
  EXPECT_EQ(dos::fat::check_volume(v), "");
}

}  // namespace
