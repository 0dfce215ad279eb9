// Crash order: every change is tried with a failing write at each of its writes in turn,
// and with a power loss after each sync, when any of the writes since then may or may
// not have reached the medium. After each, a fresh mount must find a sound volume (at
// worst lost clusters: no loop, no shared cluster, no entry on free clusters, no size
// beyond its chain) in which the file is its old or its new self.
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

// A medium that keeps every write and where the syncs fell, so that any state a power
// loss can leave is made again: what was synced, and any part of what came after.
struct RecordingDevice : MemoryDevice {
  struct Write {
    uint64_t offset;
    Bytes data;
  };
  std::vector<Write> log;
  std::vector<size_t> syncs;  // log sizes at each sync

  using MemoryDevice::MemoryDevice;
  bool write(uint64_t offset, const uint8_t* data, size_t length) override {
    if (!MemoryDevice::write(offset, data, length)) return false;
    log.push_back({offset, Bytes(data, data + length)});
    return true;
  }
  bool sync() override {
    syncs.push_back(log.size());
    return true;
  }
  // The medium as `start` plus the writes before `synced`, and those of [synced, end)
  // that `keep` takes.
  Bytes state(const Bytes& start, size_t synced, size_t end, const std::function<bool(size_t)>& keep) const {
    Bytes b = start;
    for (size_t i = 0; i < end; ++i)
      if (i < synced || keep(i)) std::copy(log[i].data.begin(), log[i].data.end(), b.begin() + log[i].offset);
    return b;
  }
};

struct Change {
  const char* name;
  std::function<int(Volume&)> run;
};

// The root folder's entry of `name`, which the test expects to be there.
Entry entry(Volume& v, const char* name) {
  Entry e;
  EXPECT_TRUE(dos::fat::find_entry(v, 0, name, e)) << name;
  return e;
}

class Crash : public ::testing::TestWithParam<fat_fixture::Format> {};

TEST_P(Crash, EveryFailedWriteLeavesTheOldOrTheNewFile) {
  const uint32_t cluster = GetParam().bytes_per_sector * GetParam().sectors_per_cluster;
  const Bytes old_content = text(2 * cluster + 3, 'o'), new_content = text(3 * cluster + 9, 'n');
  const Bytes start = starting_volume(GetParam(), old_content, new_content);
  const Change changes[] = {
      {"replace", [&](Volume& v) { return dos::fat::replace_file(v, entry(v, "WIN.$$$"), "WIN.INI"); }},
      {"rewrite", [&](Volume& v) { return dos::fat::rewrite_file(v, entry(v, "WIN.INI"), new_content, {}); }},
      {"remove", [&](Volume& v) { return dos::fat::remove_file(v, entry(v, "WIN.INI")); }},
      {"create", [&](Volume& v) {
         dos::fat::remove_file(v, entry(v, "WIN.INI"));
         return dos::fat::create_file(v, 0, "WIN.INI", new_content, {});
       }},
      {"mkdir", [&](Volume& v) { return dos::fat::make_directory(v, 0, "NEWDIR", {}); }},
      {"new files, then a rewrite", [&](Volume& v) {
         for (const char* name : {"A.FNT", "B.FNT", "C.FNT"})
           if (int e = dos::fat::create_file(v, 0, name, new_content, {})) return e;
         return dos::fat::rewrite_file(v, entry(v, "WIN.INI"), new_content, {});
       }},
  };
  for (const Change& change : changes) {
   // Each change with the new entries written at once, and held for the next change.
   for (bool hold : {false, true}) {
    for (int k = 1;; ++k) {
      MemoryDevice dev(start);
      Volume v;
      std::string error;
      ASSERT_TRUE(dos::fat::mount(dev, v, error)) << error;
      v.hold_new_entries = hold;
      dev.fail_write = k;
      int status = change.run(v);
      if (status == 0) status = dos::fat::sync_volume(v);
      const bool reached = dev.failing;
      MemoryDevice after(dev.bytes);
      Volume w;
      ASSERT_TRUE(dos::fat::mount(after, w, error)) << change.name << (hold ? " (held)" : "") << ", write " << k << " failed: " << error;
      Entry win;
      if (dos::fat::find_entry(w, 0, "WIN.INI", win)) {
        Bytes got;
        ASSERT_TRUE(dos::fat::read_file(w, win, got));
        EXPECT_TRUE(got == old_content || got == new_content) << change.name << ", write " << k;
      } else {
        EXPECT_TRUE(std::string(change.name) == "remove" || std::string(change.name) == "create")
            << change.name << ", write " << k << ": WIN.INI is gone";
      }
      // A new file is there whole or not at all.
      for (const char* name : {"A.FNT", "B.FNT", "C.FNT"}) {
        Entry made;
        const bool made_all = !reached && std::string(change.name) == "new files, then a rewrite";
        if (!dos::fat::find_entry(w, 0, name, made)) {
          EXPECT_FALSE(made_all) << change.name << (hold ? " (held)" : "") << ": " << name << " is missing";
          continue;
        }
        Bytes got;
        ASSERT_TRUE(dos::fat::read_file(w, made, got));
        EXPECT_TRUE(got == new_content) << change.name << ", write " << k << ": " << name;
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
}

TEST_P(Crash, PowerLossAfterAnySyncLeavesTheOldOrTheNewFile) {
  const uint32_t cluster = GetParam().bytes_per_sector * GetParam().sectors_per_cluster;
  const Bytes old_content = text(2 * cluster + 3, 'o'), new_content = text(3 * cluster + 9, 'n');
  const Bytes start = starting_volume(GetParam(), old_content, new_content);
  // Changes in a row, as a run makes them: a new file, the working file put in place, a
  // rewrite, a new folder, a delete; a sync of one covers the writes of those before.
  RecordingDevice dev(start);
  Volume v;
  std::string error;
  ASSERT_TRUE(dos::fat::mount(dev, v, error)) << error;
  ASSERT_EQ(dos::fat::create_file(v, 0, "NEW.PFM", text(cluster + 1, 'f'), {}), 0);
  ASSERT_EQ(dos::fat::replace_file(v, entry(v, "WIN.$$$"), "WIN.INI"), 0);
  ASSERT_EQ(dos::fat::rewrite_file(v, entry(v, "NEW.PFM"), text(2 * cluster, 'g'), {}), 0);
  ASSERT_EQ(dos::fat::make_directory(v, 0, "NEWDIR", {}), 0);
  ASSERT_EQ(dos::fat::remove_file(v, entry(v, "PAD3")), 0);
  ASSERT_EQ(dos::fat::rewrite_file(v, entry(v, "WIN.INI"), old_content, {}), 0);
  ASSERT_EQ(dos::fat::sync_volume(v), 0);
  ASSERT_FALSE(dev.syncs.empty());
  EXPECT_EQ(dev.syncs.back(), dev.log.size()) << "writes left unsynced at the end";

  size_t states = 0;
  size_t synced = 0;
  for (size_t next : dev.syncs) {
    const size_t n = next - synced;
    // Nothing of the writes since the sync, all of them, each alone, all but each one.
    std::vector<std::function<bool(size_t)>> keeps = {[](size_t) { return false; }, [](size_t) { return true; }};
    for (size_t j = synced; j < next && n > 1; ++j) {
      keeps.push_back([j](size_t i) { return i == j; });
      keeps.push_back([j](size_t i) { return i != j; });
    }
    for (const auto& keep : keeps) {
      MemoryDevice after(dev.state(start, synced, next, keep));
      Volume w;
      ASSERT_TRUE(dos::fat::mount(after, w, error)) << "after sync at write " << synced << ": " << error;
      Entry win;
      ASSERT_TRUE(dos::fat::find_entry(w, 0, "WIN.INI", win)) << "after sync at write " << synced;
      Bytes got;
      ASSERT_TRUE(dos::fat::read_file(w, win, got));
      EXPECT_TRUE(got == old_content || got == new_content) << "after sync at write " << synced;
      ++states;
    }
    synced = next;
  }
  EXPECT_GT(states, 2 * dev.syncs.size());
}

INSTANTIATE_TEST_SUITE_P(Fat, Crash,
                         ::testing::Values(fat_fixture::fat12(), fat_fixture::fat16(), fat_fixture::fat32()));

}  // namespace
