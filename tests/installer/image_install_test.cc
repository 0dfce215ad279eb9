// Whole installations into a FAT disk image (FAT12 and FAT16 alone, FAT32 in an MBR
// partition at sector 63), against the same installation into a folder: every file is
// byte-equal (read back with mtools), the console and the log are the same, and
// fsck.fat -n finds nothing. Damaged images are refused and left as they were; an
// installation stopped at any write (failed, or the process killed) leaves at worst
// lost clusters and win.ini old or new.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "tests/support/test_support.h"

namespace {

namespace ts = testing_support;

const char* const kFonts[] = {"4X6.SFP", "CO100RPN.USP", "HV120RPN.USP", "TR100BPN.USP", "TR100RPN.USP"};

ts::RunResult run_tool(const std::string& name, const std::vector<std::string>& args) {
  ts::RunOptions o;
  o.env["MTOOLS_SKIP_CHECK"] = "1";
  return ts::run_program(ts::system_program(name), args, o);
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Every file below a host folder: upper-case relative path -> bytes.
void read_tree(const std::string& folder, const std::string& prefix, std::map<std::string, std::string>& out) {
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    struct stat st;
    std::string path = folder + "/" + n;
    if (stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) read_tree(path, prefix + upper(n) + "/", out);
    else out[prefix + upper(n)] = ts::read_file(path);
  }
  closedir(d);
}

struct Kind {
  const char* name;
  int fat_bits;
  int kib;
  bool partitioned;
};

constexpr long kPartitionOffset = 63 * 512;

const char kProfile[] =
    "Action: Install\nFont Directory: C:\\FONTS\nWindows Directory: C:\\WINDOWS\n"
    "Kern Tables: AUTO\nLandscape: OFF\nScreen Fonts: ON\nMin point size: 10\n"
    "Max point size: 36\nHorizontal Resolution: 96\nVertical Resolution: 96\n"
    "Printer: HP+\nWindows Version: 2\nPrinter Index: 0\n";

class ImageInstall : public ::testing::TestWithParam<Kind> {
 protected:
  ts::ScratchDir scratch;
  std::string image = scratch / "disk.img";

  void SetUp() override {
    ts::make_dirs(scratch / "folder/FONTS");
    for (const char* font : kFonts) ts::copy_host_file(ts::test_data(font), scratch / "folder/FONTS/" + font);
    ts::copy_example_windows(scratch / "folder/WINDOWS");
    ts::make_dirs(scratch / "work");
    ts::write_file(scratch / "work/ZUL.PRO", ts::dos_text(kProfile));
    ts::write_file(scratch / "folder/ZUL.PRO", ts::dos_text(kProfile));
    make_image();
  }

  std::string mtools_image() const {
    return GetParam().partitioned ? image + "@@" + std::to_string(kPartitionOffset) : image;
  }

  void make_image() {
    const Kind& k = GetParam();
    std::vector<std::string> args = {"-F", std::to_string(k.fat_bits)};
    if (k.fat_bits == 32) args.insert(args.end(), {"-s", "1"});
    if (k.partitioned) {
      ts::write_file(image, "");
      ASSERT_EQ(truncate(image.c_str(), kPartitionOffset + long(k.kib) * 1024), 0);
      ts::RunOptions o;
      o.input = "start=63, size=" + std::to_string(k.kib * 2) + ", type=0c\n";
      ASSERT_EQ(ts::run_program(ts::system_program("sfdisk"), {"-q", image}, o).status, 0);
      args.insert(args.end(), {"--offset", "63", image, std::to_string(k.kib)});
    } else {
      args.insert(args.end(), {"-C", image, std::to_string(k.kib)});
    }
    ts::RunResult r = run_tool("mkfs.fat", args);
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_tool("mcopy", {"-s", "-i", mtools_image(), scratch / "folder/FONTS", scratch / "folder/WINDOWS", "::/"});
    ASSERT_EQ(r.status, 0) << r.err;
  }

  // zul on the image (C:), from the working folder D:.
  ts::RunResult zul_on_image(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
    ts::RunOptions o;
    o.cwd = scratch / "work";
    o.stdin_closed = true;
    o.env = env;
    o.env["DOSDRIVES"] = "C=" + image + ";D=" + scratch / "work";
    o.env["PATH"] = PRODUCT_DIR;
    return ts::run_program(ts::product_program("zul"), args, o);
  }
  ts::RunResult zul_on_folder(const std::vector<std::string>& args) {
    return ts::run_on_drive_c(ts::product_program("zul"), scratch / "folder", args, PRODUCT_DIR);
  }

  std::map<std::string, std::string> image_files() {
    const std::string out = scratch / "out";
    run_tool("rm", {"-rf", out});
    ts::make_dirs(out);
    ts::RunResult r = run_tool("mcopy", {"-s", "-n", "-i", mtools_image(), "::/FONTS", "::/WINDOWS", out});
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> files;
    read_tree(out, "", files);
    return files;
  }

  std::string volume_alone() {
    if (!GetParam().partitioned) return image;
    ts::write_file(scratch / "volume.img", ts::read_file(image).substr(kPartitionOffset));
    return scratch / "volume.img";
  }
  // fsck.fat -n's findings (the lines between its version line and its summary).
  std::string fsck_findings() {
    ts::RunResult r = run_tool("fsck.fat", {"-n", volume_alone()});
    std::string out = r.out;
    size_t first = out.find('\n');
    size_t last = out.rfind('\n', out.size() - 2);
    return first == last ? "" : out.substr(first + 1, last - first);
  }
};

TEST_P(ImageInstall, SameFilesAsInAFolderAndNothingForFsck) {
  const std::vector<std::vector<std::string>> runs = {{"/l+"}, {"TR100RPN.USP", "HV120RPN.USP", "/pp", "/s-", "/l+"}};
  for (const auto& args : runs) {
    ts::RunResult on_folder = zul_on_folder(args);
    ts::RunResult on_image = zul_on_image(args);
    EXPECT_EQ(on_image.status, on_folder.status);
    EXPECT_EQ(on_image.out, on_folder.out);
    EXPECT_TRUE(ts::contains(on_image.out, "Installation of ")) << on_image.out;
    EXPECT_EQ(ts::log_with_stamp_hidden(scratch / "work/zul.log"), ts::log_with_stamp_hidden(scratch / "folder/zul.log"));
  }
  std::map<std::string, std::string> folder_files;
  read_tree(scratch / "folder/FONTS", "FONTS/", folder_files);
  read_tree(scratch / "folder/WINDOWS", "WINDOWS/", folder_files);
  std::map<std::string, std::string> on_image = image_files();
  std::vector<std::string> folder_names, image_names;
  for (const auto& f : folder_files) folder_names.push_back(f.first);
  for (const auto& f : on_image) image_names.push_back(f.first);
  ASSERT_EQ(image_names, folder_names);
  for (const auto& f : folder_files) EXPECT_TRUE(on_image[f.first] == f.second) << f.first << " differs";
  EXPECT_EQ(fsck_findings(), "");
}

TEST_P(ImageInstall, StoppedAtAnyWriteLeavesAtWorstLostClustersAndWinIniOldOrNew) {
  const std::string old_ini = ts::read_file(scratch / "folder/WINDOWS/WIN.INI");
  zul_on_folder({"/l+"});
  const std::string new_ini = ts::read_file(scratch / "folder/WINDOWS/WIN.INI");
  const std::string start = ts::read_file(image);
  // Every third write of zul itself (its child programs write as usual), failed or killed.
  for (const char* seam : {"DOSIMAGE_FAIL_WRITE", "DOSIMAGE_KILL_WRITE"}) {
    for (int k = 1; k < 1000; k += 3) {
      ts::write_file(image, start);
      // A killed run leaves its working files in the current folder (a host folder).
      run_tool("rm", {"-rf", scratch / "work"});
      ts::make_dirs(scratch / "work");
      ts::write_file(scratch / "work/ZUL.PRO", ts::dos_text(kProfile));
      ts::RunResult r = zul_on_image({"/l+"}, {{seam, std::to_string(k)}});
      const std::string findings = fsck_findings();
      // Lost clusters are allowed, with what fsck says around them (the FAT copies
      // differing while one was written, the FAT32 free count not yet known); nothing else.
      std::string rest;
      for (size_t at = 0; at < findings.size();) {
        size_t end = findings.find('\n', at);
        if (end == std::string::npos) end = findings.size();
        const std::string line = findings.substr(at, end - at);
        at = end + 1;
        bool allowed = line.empty();
        for (const char* start : {"Reclaimed ", "Leaving filesystem unchanged.", "FATs differ but appear to be intact.",
                                  "  Using first FAT.", "Free cluster summary uninitialized"})
          allowed = allowed || line.compare(0, std::strlen(start), start) == 0;
        // A FAT32 count written by a later program of the run counts the lost clusters
        // as used; once fsck reclaims them it differs by as many.
        const bool reclaimed = ts::contains(findings, "Reclaimed ");
        for (const char* start : {"Free cluster summary wrong", "  Auto-correcting."})
          allowed = allowed || (reclaimed && line.compare(0, std::strlen(start), start) == 0);
        if (!allowed) rest += line + "\n";
      }
      EXPECT_EQ(rest, "") << seam << "=" << k << ":\n" << findings;
      ts::RunResult ini = run_tool("mtype", {"-i", mtools_image(), "::/WINDOWS/WIN.INI"});
      EXPECT_TRUE(ini.out == old_ini || ini.out == new_ini) << seam << "=" << k;
      if (r.status == 0 && ini.out == new_ini && findings.empty()) break;  // the run went through
    }
  }
}

using DamagedImage = ImageInstall;

TEST_P(DamagedImage, IsRefusedWithItsFaultAndLeftAsItWas) {
  // The FAT entry of a file's first cluster made to point at itself: a chain that loops.
  std::string bytes = ts::read_file(image);
  ts::RunResult r = run_tool("mdir", {"-i", mtools_image(), "::/"});
  ASSERT_EQ(r.status, 0);
  const long volume = GetParam().partitioned ? kPartitionOffset : 0;
  const uint32_t bps = static_cast<uint8_t>(bytes[volume + 11]) | (static_cast<uint8_t>(bytes[volume + 12]) << 8);
  const uint32_t reserved = static_cast<uint8_t>(bytes[volume + 14]) | (static_cast<uint8_t>(bytes[volume + 15]) << 8);
  const long fat = volume + long(reserved) * bps;
  // \FONTS is the root's first entry made by mcopy: cluster 2; its FAT16 entry -> 2.
  bytes[fat + 4] = 2;
  bytes[fat + 5] = 0;
  const long fat_sectors = static_cast<uint8_t>(bytes[volume + 22]) | (static_cast<uint8_t>(bytes[volume + 23]) << 8);
  bytes[fat + fat_sectors * bps + 4] = 2;
  bytes[fat + fat_sectors * bps + 5] = 0;
  ts::write_file(image, bytes);
  ts::RunResult run = zul_on_image({"/l+"});
  EXPECT_TRUE(ts::contains(run.out, "Can't use disk image " + image + ": a cluster chain loops in \\FONTS.\n")) << run.out;
  EXPECT_NE(run.status, 0);
  EXPECT_TRUE(ts::read_file(image) == bytes);
}

using ReadOnlyImage = ImageInstall;

TEST_P(ReadOnlyImage, KormatReadsFromItAndTheInstallerRefusesToWrite) {
  ASSERT_EQ(chmod(image.c_str(), 0444), 0);
  const std::string before = ts::read_file(image);
  ts::RunOptions o;
  o.cwd = scratch / "work";
  o.stdin_closed = true;
  o.env["DOSDRIVES"] = "C=" + image + ";D=" + scratch / "work";
  ts::RunResult k = ts::run_program(ts::product_program("kormat"), {"C:\\FONTS\\TR100RPN.USP", "D:\\TR100RPN"}, o);
  EXPECT_EQ(k.status, 0) << k.out;
  EXPECT_TRUE(ts::contains(ts::read_file(scratch / "work/TR100RPN.PSB"), " definefont"));
  ts::RunResult z = zul_on_image({"/l+"});
  EXPECT_TRUE(ts::contains(z.out, "Can't write to drive C: the disk image " + image + " is read-only.\n")) << z.out;
  EXPECT_TRUE(ts::read_file(image) == before);
}

INSTANTIATE_TEST_SUITE_P(Fat16, ReadOnlyImage, ::testing::Values(Kind{"Fat16", 16, 16384, false}),
                         [](const ::testing::TestParamInfo<Kind>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Images, ImageInstall,
                         ::testing::Values(Kind{"Fat12", 12, 1440, false}, Kind{"Fat16", 16, 16384, false},
                                           Kind{"Fat32Mbr", 32, 40000, true}),
                         [](const ::testing::TestParamInfo<Kind>& i) { return std::string(i.param.name); });
// The loop is poked into a FAT16 volume's two FATs.
INSTANTIATE_TEST_SUITE_P(Fat16, DamagedImage, ::testing::Values(Kind{"Fat16", 16, 16384, false}),
                         [](const ::testing::TestParamInfo<Kind>& i) { return std::string(i.param.name); });

}  // namespace
