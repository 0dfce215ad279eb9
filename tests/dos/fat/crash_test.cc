// Crash order: every change is tried with a failing write at each of its writes in turn.
// After each failure a fresh mount must find a sound volume (at worst lost clusters:
// no loop, no shared cluster, no entry on free clusters, no size beyond its chain) in
// which the file is its old or its new self.
#include <gtest/gtest.h>

#include <functional>

#include "dos/fat/volume.h"
#include "fat_fixture.h"

namespace {

using dos::fat::Entry;
using dos::fat::MemoryDevice;
using dos::fat::Volume;
using Bytes = std::vector<uint8_t>;

Bytes text(size_t n, char c) { return Bytes(n, static_cast<uint8_t>(c)); }

// \WIN.INI (old content) and \WIN.$$$ (the new one, as a working file beside it), with
// long names on both, on a freshly formatted volume.
Bytes starting_volume(const fat_fixture::Format& f, const Bytes& old_content, const Bytes& new_content) {
  MemoryDevice dev(fat_fixture::format_volume(f));
  Volume v;
  std::string error;
  EXPECT_TRUE(dos::fat::mount(dev, v, error)) << error;
  for (int i = 0; i < 20; ++i)  // so that the two entries lie in different sectors
    EXPECT_EQ(dos::fat::create_file(v, 0, "PAD" + std::to_string(i), text(10, 'p'), {}), 0);
  EXPECT_EQ(dos::fat::create_file(v, 0, "WIN.INI", old_content, {}), 0);
  EXPECT_EQ(dos::fat::create_file(v, 0, "WIN.$$$", new_content, {}), 0);
  EXPECT_EQ(dos::fat::sync_volume(v), 0);
  return dev.bytes;
}

struct Change {
  const char* name;
  std::function<int(Volume&)> run;
};

class Crash : public ::testing::TestWithParam<fat_fixture::Format> {};

TEST_P(Crash, EveryFailedWriteLeavesTheOldOrTheNewFile) {
  const uint32_t cluster = GetParam().bytes_per_sector * GetParam().sectors_per_cluster;
  const Bytes old_content = text(2 * cluster + 3, 'o'), new_content = text(3 * cluster + 9, 'n');
  const Bytes start = starting_volume(GetParam(), old_content, new_content);
  auto entry = [](Volume& v, const char* name) {
    Entry e;
    EXPECT_TRUE(dos::fat::find_entry(v, 0, name, e)) << name;
    return e;
  };
  const Change changes[] = {
      {"replace", [&](Volume& v) { return dos::fat::replace_file(v, entry(v, "WIN.$$$"), "WIN.INI"); }},
      {"rewrite", [&](Volume& v) { return dos::fat::rewrite_file(v, entry(v, "WIN.INI"), new_content, {}); }},
      {"remove", [&](Volume& v) { return dos::fat::remove_file(v, entry(v, "WIN.INI")); }},
      {"create", [&](Volume& v) {
         dos::fat::remove_file(v, entry(v, "WIN.INI"));
         return dos::fat::create_file(v, 0, "WIN.INI", new_content, {});
       }},
      {"mkdir", [&](Volume& v) { return dos::fat::make_directory(v, 0, "NEWDIR", {}); }},
  };
  for (const Change& change : changes) {
    for (int k = 1;; ++k) {
      MemoryDevice dev(start);
      Volume v;
      std::string error;
      ASSERT_TRUE(dos::fat::mount(dev, v, error)) << error;
      dev.fail_write = k;
      int status = change.run(v);
      if (status == 0) status = dos::fat::sync_volume(v);
      const bool reached = dev.failing;
      MemoryDevice after(dev.bytes);
      Volume w;
      ASSERT_TRUE(dos::fat::mount(after, w, error)) << change.name << ", write " << k << " failed: " << error;
      Entry win;
      if (dos::fat::find_entry(w, 0, "WIN.INI", win)) {
        Bytes got;
        ASSERT_TRUE(dos::fat::read_file(w, win, got));
        EXPECT_TRUE(got == old_content || got == new_content) << change.name << ", write " << k;
      } else {
        EXPECT_TRUE(std::string(change.name) == "remove" || std::string(change.name) == "create")
            << change.name << ", write " << k << ": WIN.INI is gone";
      }
      if (!reached) {
        EXPECT_EQ(status, 0) << change.name;
        EXPECT_EQ(dos::fat::check_volume(v), "") << change.name;
        break;
      }
      EXPECT_EQ(status, EIO) << change.name << ", write " << k;
      EXPECT_EQ(dos::fat::create_file(v, 0, "LATER.TXT", text(1, 'l'), {}), EIO) << "a failed volume takes no change";
      ASSERT_LT(k, 100) << change.name << " never finished";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fat, Crash,
                         ::testing::Values(fat_fixture::fat12(), fat_fixture::fat16(), fat_fixture::fat32()));

}  // namespace
