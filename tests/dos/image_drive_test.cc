// Drives on FAT disk images, through the same calls as folder drives: lookups without
// case, streams, listings, renames, free space, the read-only attribute and read-only
// images, locks, damaged images, and the image let go of while another program runs.
// What the layer writes is read back with mtools and checked with fsck.fat.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <functional>

#include "dos/file_handle.h"
#include "dos/file_stamp.h"
#include "dos/process.h"
#include "tests/dos/dos_fixture.h"

namespace {

namespace ts = testing_support;

// Every host tool in these tests is run through here with its arguments as a list, so image paths
// need no quoting. MTOOLS_SKIP_CHECK has mtools leave out sanity checks that could turn down a
// plain image file; mkfs.fat and fsck.fat take no notice of it.
ts::RunResult run(const std::string& name, const std::vector<std::string>& args) {
  ts::RunOptions o;
  o.env["MTOOLS_SKIP_CHECK"] = "1";
  return ts::run_program(ts::system_program(name), args, o);
}

// Gives each test a new image as drive E beside the folder c as drive C. The tests change files
// through the dos:: calls and then compare with what mtools and fsck.fat see, so the layer has to
// release the image before those tools read it.
class ImageDrive : public DosTest {
 protected:
  std::string image;

  // The image is filled by host tools before map_drives makes it drive E, so the layer has nothing
  // of it in memory yet. The size 8192 is in KiB: 16384 sectors at two per cluster give about 8000
  // clusters, which is within the range FAT16 needs.
  void SetUp() override {
    DosTest::SetUp();
    enter("c");
    image = at("disk.img");
    ASSERT_EQ(run("mkfs.fat", {"-C", "-F", "16", "-s", "2", image, "8192"}).status, 0);
    ASSERT_EQ(run("mmd", {"-i", image, "::/WINDOWS"}).status, 0);
    put("win.ini", "[windows]\r\nload=\r\n", "/WINDOWS/WIN.INI");
    put("long.txt", "long\r\n", "/WINDOWS/A Long Name.txt");
    put("zeta.fon", "z", "/WINDOWS/ZETA.FON");
    put("alpha.fon", "a", "/WINDOWS/alpha.fon");
    map_drives("C=" + at("c") + ";E=" + image);
  }

  void put(const std::string& host_name, const std::string& bytes, const std::string& dos_path) {
    ts::write_file(at(host_name), bytes);
    // The option -D o has mcopy overwrite a file of the same name instead of stopping to ask.
    ts::RunResult r = run("mcopy", {"-D", "o", "-i", image, at(host_name), "::" + dos_path});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // Gives the bytes as stored, CR LF included. A failing mtype gives "<missing>", so that an
  // absent file differs from an empty one, which gives "".
  std::string mtools_read(const std::string& dos_path) {
    ts::RunResult r = run("mtype", {"-i", image, "::" + dos_path});
    return r.status == 0 ? r.out : "<missing>";
  }
  // Lets go of the image (as before another program runs) and checks it with fsck.fat.
  void expect_clean_image() {
    dos::reload_drives();
    ts::RunResult r = run("fsck.fat", {"-n", image});
    // Status 0 alone is not enough: fsck.fat prints two lines when it has nothing to report, so a
    // third line fails the check and the whole output is shown.
    EXPECT_TRUE(r.status == 0 && std::count(r.out.begin(), r.out.end(), '\n') == 2) << r.out;
  }
  // Runs `what` with the console output going to memory and returns that text. Since `what` is a
  // plain lambda, the EXPECT checks inside it still count for the test.
  std::string captured_console(const std::function<void()>& what) {
    char* text = nullptr;
    size_t length = 0;
    FILE* sink = open_memstream(&text, &length);
    dos::set_console_sink(sink);
    what();
    // Flushed while the sink is still set, so that text the console layer holds back lands in the
    // capture and not on the next sink.
    dos::con_flush();
    dos::set_console_sink(nullptr);
    // open_memstream brings `text` and `length` up to date only on a flush or close, so the string
    // is built after this; the buffer is then the caller's to free.
    fclose(sink);
    std::string out(text, length);
    free(text);
    return out;
  }
};

std::string read_all(FILE* f) {
  std::string out;
  // `c` is an int so that a byte 0xFF is not taken for EOF.
  for (int c; (c = fgetc(f)) != EOF;) out += static_cast<char>(c);
  return out;
}

TEST_F(ImageDrive, LookupsAndReadsAsOnAFolder) {
  EXPECT_TRUE(dos::drive_exists('E'));
  EXPECT_TRUE(dos::directory_exists("E:\\"));
  EXPECT_TRUE(dos::directory_exists("e:/windows"));
  EXPECT_TRUE(dos::file_exists("E:\\Windows\\Win.Ini"));
  EXPECT_TRUE(dos::file_exists("E:\\WINDOWS\\..\\WINDOWS\\.\\ALPHA.FON"));
  // The short name made for "A Long Name.txt": blanks dropped, the first six letters kept and ~1
  // added, so ALONGN~1.TXT.
  EXPECT_TRUE(dos::file_exists("E:\\WINDOWS\\ALONGN~1.TXT"));
  EXPECT_FALSE(dos::file_exists("E:\\WINDOWS\\A Long Name.txt"));  // long names are not seen
  EXPECT_FALSE(dos::file_exists("E:\\WINDOWS"));
  EXPECT_FALSE(dos::directory_exists("E:\\NOWHERE"));
  // "[windows]" and its CR LF are 11 bytes, "load=" and its CR LF 7: 18 as stored, even though a
  // text stream gives fewer characters.
  EXPECT_EQ(dos::file_length("E:\\WINDOWS\\WIN.INI"), 18);
  EXPECT_EQ(dos::file_length("E:\\WINDOWS\\NONE.INI"), -1);
  dos::File text(dos::open_file("E:\\WINDOWS\\WIN.INI", "r"));
  ASSERT_TRUE(text);
  EXPECT_EQ(read_all(text.get()), "[windows]\nload=\n");
  dos::File binary(dos::open_file("E:\\WINDOWS\\WIN.INI", "rb"));
  ASSERT_TRUE(binary);
  EXPECT_EQ(read_all(binary.get()), "[windows]\r\nload=\r\n");
  // Each entry reads NAME:size. The names come in name order, though SetUp stored WIN.INI first,
  // and alpha.fon shows in capitals.
  EXPECT_EQ(found("E:\\WINDOWS\\*.*", 0), (std::vector<std::string>{"ALONGN~1.TXT:6", "ALPHA.FON:1", "WIN.INI:18", "ZETA.FON:1"}));
  EXPECT_EQ(found("E:\\WINDOWS\\*.FON", 0), (std::vector<std::string>{"ALPHA.FON:1", "ZETA.FON:1"}));
  // A FAT16 root directory has no . and .. entries, so WINDOWS stands alone here; a subdirectory
  // does have them, as the next check shows.
  EXPECT_EQ(found("E:\\*.*", dos::kAttrDirectory), (std::vector<std::string>{"WINDOWS/:0"}));
  EXPECT_EQ(found("E:\\WINDOWS\\*", dos::kAttrDirectory), (std::vector<std::string>{"./:0", "../:0"}));
  EXPECT_TRUE(dos::same_file("E:\\WINDOWS\\WIN.INI", "e:\\windows\\win.ini"));
  EXPECT_FALSE(dos::same_file("E:\\WINDOWS\\WIN.INI", "E:\\WINDOWS\\ZETA.FON"));
  // Neither NEW.FON exists: same_path has to answer from the names alone.
  EXPECT_TRUE(dos::same_path("E:\\WINDOWS\\NEW.FON", "e:\\windows\\new.fon"));
  EXPECT_FALSE(dos::same_path("E:\\WINDOWS\\NEW.FON", "C:\\NEW.FON"));
  // Free space as mtools counts it ("  8 333 312 bytes free").
  ts::RunResult mdir = run("mdir", {"-i", image, "::/"});
  // Finds the start of the line that holds the count. The loop below keeps only its digits, so "8
  // 333 312" becomes "8333312".
  const size_t line = mdir.out.rfind('\n', mdir.out.find(" bytes free"));
  std::string digits;
  for (size_t i = line + 1; i < mdir.out.find(" bytes free"); ++i)
    if (std::isdigit(static_cast<unsigned char>(mdir.out[i]))) digits += mdir.out[i];
  // Drives count from A as 1, so 5 is E.
  EXPECT_EQ(std::to_string(dos::disk_free(5)), digits) << mdir.out;
}

TEST_F(ImageDrive, WritesReachTheImageAsAFolderWouldHoldThem) {
  {
    dos::File f(dos::open_file("E:\\WINDOWS\\NEW.TXT", "w"));
    ASSERT_TRUE(f);
    fputs("one\ntwo\n", f.get());
  }
  // Eight characters were written and each of the two newlines became CR LF, hence 10. The block
  // above has closed the stream by now.
  EXPECT_EQ(dos::file_length("E:\\WINDOWS\\NEW.TXT"), 10);
  {
    dos::File f(dos::open_file("E:\\WINDOWS\\NEW.TXT", "a"));
    ASSERT_TRUE(f);
    fputs("three\n", f.get());
  }
  errno = 0;
  // The existing file is WIN.INI, so the refusal must not depend on case. errno is cleared first
  // so that an old value cannot pass for EEXIST.
  EXPECT_EQ(dos::create_new_file("E:\\WINDOWS\\win.ini", "w"), nullptr);
  EXPECT_EQ(errno, EEXIST);
  {
    int mark = -1;
    dos::File working(dos::create_new_marked_file("E:\\WINDOWS\\WIN.$$$", "wb", mark));
    ASSERT_TRUE(working);
    dos::SignalMarkGuard guard{mark};
    EXPECT_TRUE(dos::file_exists("E:\\WINDOWS\\WIN.$$$")) << "a file being made has its name";
    EXPECT_EQ(dos::create_new_file("E:\\WINDOWS\\WIN.$$$", "w"), nullptr);
    fputs("[windows]\r\nload=new\r\n", working.get());
    EXPECT_EQ(dos::sync_file(working.get()), 0);
  }
  // replace_file takes the place of an existing target, which rename_file refuses to do further
  // down.
  EXPECT_EQ(dos::replace_file("E:\\WINDOWS\\WIN.$$$", "E:\\WINDOWS\\WIN.INI"), 0);
  EXPECT_FALSE(dos::file_exists("E:\\WINDOWS\\WIN.$$$"));
  EXPECT_EQ(dos::make_directory("E:\\PCLFONTS"), 0);
  EXPECT_EQ(dos::make_directory("E:\\pclfonts"), -1);
  {
    dos::File f(dos::open_file("E:\\pclfonts\\LongFontName.pcl", "wb"));
    ASSERT_TRUE(f);
    fputs("font", f.get());
  }
  // LongFontName is cut to its first eight letters, with no ~1 tail, unlike the short name mcopy
  // made.
  EXPECT_TRUE(dos::file_exists("E:\\PCLFONTS\\LONGFONT.PCL"));
  // Each refused name prints a line of its own, in the order of the calls; for a rename it is the
  // new name that is reported.
  const std::string refused = captured_console([&] {
    EXPECT_EQ(dos::open_file("E:\\PCLFONTS\\A+B.PCL", "wb"), nullptr);
    EXPECT_EQ(dos::make_directory("E:\\A.B.C"), -1);
    EXPECT_EQ(dos::rename_file("E:\\WINDOWS\\ZETA.FON", "E:\\WINDOWS\\Z;1.FON"), -1);
  });
  EXPECT_EQ(refused, "Can't make A+B.PCL on drive E: a character DOS does not allow in a name.\n"
                     "Can't make A.B.C on drive E: more than one dot in a DOS name.\n"
                     "Can't make Z;1.FON on drive E: a character DOS does not allow in a name.\n");
  EXPECT_EQ(dos::rename_file("E:\\WINDOWS\\ZETA.FON", "E:\\WINDOWS\\ALPHA.FON"), -1);
  EXPECT_EQ(dos::rename_file("E:\\WINDOWS\\ZETA.FON", "E:\\WINDOWS\\OMEGA.FON"), 0);
  // A change of case only: source and target are the same file, so the target's existence is no
  // reason to refuse.
  EXPECT_EQ(dos::rename_file("E:\\WINDOWS\\OMEGA.FON", "E:\\WINDOWS\\omega.fon"), 0);
  // Removed by its short name, yet its long name entries have to go as well: the fsck.fat check
  // and the lookup by long name at the end cover that.
  EXPECT_EQ(dos::remove_file("E:\\WINDOWS\\ALONGN~1.TXT"), 0);
  EXPECT_EQ(dos::remove_file("E:\\WINDOWS\\ALONGN~1.TXT"), -1);
  EXPECT_EQ(dos::remove_file("E:\\PCLFONTS"), -1);
  // Comes before the mtools reads because it also makes the layer release the image; read earlier,
  // the image could lack changes still held in memory.
  expect_clean_image();
  EXPECT_EQ(mtools_read("/WINDOWS/NEW.TXT"), "one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(mtools_read("/WINDOWS/WIN.INI"), "[windows]\r\nload=new\r\n");
  EXPECT_EQ(mtools_read("/PCLFONTS/LONGFONT.PCL"), "font");
  EXPECT_EQ(mtools_read("/WINDOWS/OMEGA.FON"), "z");
  EXPECT_EQ(mtools_read("/WINDOWS/ZETA.FON"), "<missing>");
  EXPECT_EQ(mtools_read("/WINDOWS/A Long Name.txt"), "<missing>");
  EXPECT_EQ(mtools_read("/WINDOWS/WIN.$$$"), "<missing>");
}

// Whether the image file holds `path` as written so far (read by mtools from a copy, so
// that the lock on the image does not matter).
bool on_image(const std::string& image, const std::string& path, const std::string& copy) {
  // The copy stays in place after the call, so a test can go on reading that same snapshot.
  ts::write_file(copy, ts::read_file(image));
  return run("mtype", {"-i", copy, "::" + path}).status == 0;
}

// Follows three marked files: one put in place, one kept by unmarking it, one removed while
// marked. Lookups through the layer see a marked file at once, while on_image shows what the image
// really holds.
TEST_F(ImageDrive, AWorkingFileReachesTheImageOnlyWhenPutInPlace) {
  const std::string copy = at("copy.img");
  int mark = -1;
  FILE* f = dos::create_new_marked_file("E:\\WINDOWS\\WIN.$$$", "wb", mark);
  ASSERT_TRUE(f);
  fputs("[windows]\r\nload=working\r\n", f);
  EXPECT_EQ(dos::sync_file(f), 0);
  fclose(f);
  EXPECT_TRUE(dos::file_exists("E:\\WINDOWS\\WIN.$$$"));
  // 11 bytes for the first line and 14 for "load=working" with its CR LF make 25.
  EXPECT_EQ(dos::file_length("E:\\WINDOWS\\WIN.$$$"), 25);
  EXPECT_EQ(found("E:\\WINDOWS\\WIN.*", 0), (std::vector<std::string>{"WIN.$$$:25", "WIN.INI:18"}));
  dos::File again(dos::open_file("E:\\WINDOWS\\WIN.$$$", "rb"));
  ASSERT_TRUE(again);
  EXPECT_EQ(read_all(again.get()), "[windows]\r\nload=working\r\n");
  again.reset();
  EXPECT_FALSE(on_image(image, "/WINDOWS/WIN.$$$", copy)) << "a marked working file is kept off the image";
  EXPECT_EQ(dos::replace_file("E:\\WINDOWS\\WIN.$$$", "E:\\WINDOWS\\WIN.INI"), 0);
  // The mark is dropped only once the file is in place. Unmarked earlier, it would count as a file
  // to keep, as the second part of this test shows.
  dos::unmark_on_signal(mark);
  EXPECT_FALSE(dos::file_exists("E:\\WINDOWS\\WIN.$$$"));
  EXPECT_FALSE(on_image(image, "/WINDOWS/WIN.$$$", copy));
  // Reads the copy that the on_image call just above has made, not the image.
  EXPECT_EQ(run("mtype", {"-i", copy, "::/WINDOWS/WIN.INI"}).out, "[windows]\r\nload=working\r\n");

  // A marked file that is kept (unmarked, not put in place) reaches the image then.
  f = dos::create_new_marked_file("E:\\WINDOWS\\TR100RPS.FNT", "wb", mark);
  ASSERT_TRUE(f);
  fputs("fnt", f);
  fclose(f);
  EXPECT_FALSE(on_image(image, "/WINDOWS/TR100RPS.FNT", copy));
  dos::unmark_on_signal(mark);
  // A new file's entry reaches the image at the next write-out: here the one made before a
  // child program starts.
  ASSERT_EQ(dos::run_command("true"), 0);
  EXPECT_TRUE(on_image(image, "/WINDOWS/TR100RPS.FNT", copy));
  // One abandoned (removed while marked) never does.
  f = dos::create_new_marked_file("E:\\WINDOWS\\WIN.$$1", "wb", mark);
  ASSERT_TRUE(f);
  fclose(f);
  // Removed before it is unmarked; in the other order it would be a kept file for a moment.
  EXPECT_EQ(dos::remove_file("E:\\WINDOWS\\WIN.$$1"), 0);
  dos::unmark_on_signal(mark);
  EXPECT_FALSE(dos::file_exists("E:\\WINDOWS\\WIN.$$1"));
  // The same write-out that carried TR100RPS.FNT to the image has to carry nothing of WIN.$$1.
  ASSERT_EQ(dos::run_command("true"), 0);
  expect_clean_image();
  EXPECT_EQ(mtools_read("/WINDOWS/WIN.$$1"), "<missing>");
}

TEST_F(ImageDrive, ASignalLeavesNoWorkingFileOnTheImage) {
  dos::reload_drives();  // the child takes the image
  pid_t child = fork();
  if (child == 0) {
    int mark = -1;
    FILE* f = dos::create_new_marked_file("E:\\WINDOWS\\WIN.$$$", "wb", mark);
    // Exit code 3 means the file could not be made, 4 that the signal did not end the child;
    // either fails WIFSIGNALED below. _exit keeps the child from running the test program's own
    // exit steps.
    if (!f) _exit(3);
    fputs("half", f);
    dos::sync_file(f);
    fclose(f);
    // The bytes are synced and the stream closed by now, so only the mark tells this file from a
    // finished one.
    raise(SIGTERM);
    _exit(4);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(mtools_read("/WINDOWS/WIN.$$$"), "<missing>");
  EXPECT_EQ(mtools_read("/WINDOWS/WIN.INI"), "[windows]\r\nload=\r\n");
  expect_clean_image();
}

TEST_F(ImageDrive, StreamsLeftOpenAtTheEndAreWrittenOut) {
  dos::reload_drives();  // the program takes the image
  ts::RunOptions o;
  o.cwd = at("c");
  o.env["DOSDRIVES"] = "C=" + at("c") + ";E=" + image;
  ts::RunResult r = ts::run_program(LEAVE_OPEN, {"E:\\WINDOWS\\OUT.TXT", "E:\\WINDOWS\\WIN.INI"}, o);
  // 97 also shows that both files opened: the helper ends with 98 if one did not and with 99 if
  // arguments are lacking.
  EXPECT_EQ(r.status, 97);  // WIN.INI starts with '['
  EXPECT_EQ(mtools_read("/WINDOWS/OUT.TXT"), "left open\r\n");
  expect_clean_image();
}

// Writes blocks until one fails, then checks that the error, the file length and the free space
// agree.
TEST_F(ImageDrive, FullVolumeFailsTheWriteAsAFullDisk) {
  const uint32_t free = dos::disk_free(5);
  ASSERT_GT(free, 0u);
  dos::File f(dos::open_file("E:\\BIG.DAT", "wb"));
  ASSERT_TRUE(f);
  std::vector<char> block(4096, 'x');
  size_t written = 0;
  int error = 0;
  // With <= the loop tries at least one block more than can fit, so the volume must run full, yet
  // the loop still ends if no error comes.
  while (written <= free) {
    // Flushed after each block; otherwise the C library's buffer could hide the error until a
    // later write or the close.
    if (fwrite(block.data(), 1, block.size(), f.get()) != block.size() || fflush(f.get()) != 0) {
      error = errno;
      break;
    }
    written += block.size();
  }
  EXPECT_EQ(error, ENOSPC);
  EXPECT_LE(written, free);
  f.reset();
  // What fitted is there.
  EXPECT_EQ(dos::file_length("E:\\BIG.DAT"), static_cast<long>(written));
  // What is left is smaller than one block, so the write did not fail early.
  EXPECT_LT(dos::disk_free(5), block.size());
  EXPECT_EQ(dos::remove_file("E:\\BIG.DAT"), 0);
  // The root directory of FAT16 has a fixed size, so the new entry used no cluster and all the
  // space comes back.
  EXPECT_EQ(dos::disk_free(5), free);
  expect_clean_image();
}

TEST_F(ImageDrive, ASuffixPicksThePartitionOfADisk) {
  const std::string disk = at("disk2.img");
  ts::write_file(disk, "");
  ASSERT_EQ(truncate(disk.c_str(), 8 * 1024 * 1024), 0);
  ts::RunOptions o;
  // Counted in sectors of 512 bytes: the first partition ends before sector 4063, the second runs
  // from 4096 to 12288, both within the 16384 sectors of the 8 MiB file.
  o.input = "start=63, size=4000, type=01\nstart=4096, size=8192, type=06\n";
  ASSERT_EQ(ts::run_program(ts::system_program("sfdisk"), {"-q", disk}, o).status, 0);
  ASSERT_EQ(run("mkfs.fat", {"-F", "12", "--offset", "63", disk, "2000"}).status, 0);
  ASSERT_EQ(run("mkfs.fat", {"-F", "16", "-s", "1", "--offset", "4096", disk, "4096"}).status, 0);
  ts::write_file(at("two.txt"), "second partition\r\n");
  // mkfs.fat takes its offset in sectors, but mtools takes the one after @@ in bytes, hence 4096 *
  // 512 = 2097152.
  ASSERT_EQ(run("mcopy", {"-i", disk + "@@" + std::to_string(4096 * 512), at("two.txt"), "::/TWO.TXT"}).status, 0);
  // F has no suffix and must get the first partition, which is empty; G asks for the second, the
  // only one with TWO.TXT.
  map_drives("C=" + at("c") + ";F=" + disk + ";G=" + disk + "@2");
  EXPECT_TRUE(dos::directory_exists("F:\\"));
  EXPECT_FALSE(dos::file_exists("F:\\TWO.TXT"));
  EXPECT_TRUE(dos::file_exists("G:\\TWO.TXT"));
  EXPECT_EQ(dos::file_length("G:\\TWO.TXT"), 18);
}

TEST_F(ImageDrive, APartitionNumberOutOfRangeIsRefusedWithTheImageNamed) {
  const std::string before = ts::read_file(image);
  // One below the range, one above it, and a two-digit number that would pass as 1 if only its
  // first digit were read.
  for (const std::string number : {"0", "5", "12"}) {
    map_drives("C=" + at("c") + ";F=" + image + "@" + number);
    const std::string said = captured_console([&] {
      EXPECT_FALSE(dos::directory_exists("F:\\"));
      EXPECT_FALSE(dos::file_exists("F:\\WINDOWS\\WIN.INI"));
      EXPECT_EQ(dos::open_file("F:\\NEW.TXT", "w"), nullptr);
    });
    // Three calls failed but the message is expected once for each mapping.
    EXPECT_EQ(said, "Can't use disk image " + image + ": it has no partition " + number +
                        " (partitions are numbered 1 to 4).\n");
  }
  dos::reload_drives();
  EXPECT_TRUE(ts::read_file(image) == before);
}

TEST_F(ImageDrive, FullRootDirectoryRefusesANewFileAtOnce) {
  // The root directory gets 16 entries, and the volume itself has plenty of room, so ENOSPC below
  // can come only from the directory.
  ASSERT_EQ(run("mkfs.fat", {"-C", "-F", "12", "-r", "16", at("small.img"), "720"}).status, 0);
  map_drives("C=" + at("c") + ";F=" + at("small.img"));
  // F0.TXT to F15.TXT are plain short names that take one entry each, which fills the directory
  // exactly.
  for (int i = 0; i < 16; ++i) {
    dos::File f(dos::open_file("F:\\F" + std::to_string(i) + ".TXT", "wb"));
    ASSERT_TRUE(f) << i;
  }
  errno = 0;
  // The failure has to come from the open itself, not from a later write or close.
  EXPECT_EQ(dos::open_file("F:\\ONE.MOR", "wb"), nullptr);
  EXPECT_EQ(errno, ENOSPC);
  errno = 0;
  EXPECT_EQ(dos::create_new_file("F:\\ONE.MOR", "wb"), nullptr);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(dos::make_directory("F:\\SUB"), -1);
  // Frees one entry, which the next open must be able to use.
  EXPECT_EQ(dos::remove_file("F:\\F3.TXT"), 0);
  dos::File f(dos::open_file("F:\\ONE.MOR", "wb"));
  EXPECT_TRUE(f);
}

TEST_F(ImageDrive, ReadOnlyFilesAndReadOnlyImages) {
  ASSERT_EQ(run("mattrib", {"-i", image, "+r", "::/WINDOWS/ZETA.FON"}).status, 0);
  // Has the layer read the image afresh, with the attribute mattrib has just set.
  dos::reload_drives();
  EXPECT_FALSE(dos::may_write_file("E:\\WINDOWS\\ZETA.FON"));
  EXPECT_TRUE(dos::may_write_file("E:\\WINDOWS\\WIN.INI"));
  // A name that does not exist yet may be written; an existing directory, checked next, may not.
  EXPECT_TRUE(dos::may_write_file("E:\\WINDOWS\\NEW.INI"));
  EXPECT_FALSE(dos::may_write_file("E:\\WINDOWS"));
  EXPECT_EQ(dos::open_file("E:\\WINDOWS\\ZETA.FON", "wb"), nullptr);
  EXPECT_EQ(dos::remove_file("E:\\WINDOWS\\ZETA.FON"), -1);

  const std::string before = ts::read_file(image);
  ASSERT_EQ(chmod(image.c_str(), 0444), 0);
  dos::reload_drives();
  EXPECT_TRUE(dos::file_exists("E:\\WINDOWS\\WIN.INI"));
  dos::File in(dos::open_file("E:\\WINDOWS\\WIN.INI", "rb"));
  EXPECT_TRUE(in);
  const std::string said = captured_console([&] {
    EXPECT_EQ(dos::open_file("E:\\WINDOWS\\NEW.INI", "w"), nullptr);
    EXPECT_EQ(errno, EROFS);
    EXPECT_EQ(dos::remove_file("E:\\WINDOWS\\WIN.INI"), -1);
    EXPECT_EQ(dos::make_directory("E:\\NEW"), -1);
  });
  // Three refused changes, one message.
  EXPECT_EQ(said, "Can't write to drive E: the disk image " + image + " is read-only.\n");
  // The stream is closed before the drives are let go of, so nothing still reads from the image.
  in.reset();
  dos::reload_drives();
  EXPECT_TRUE(ts::read_file(image) == before);
}

// The lock is taken in a child because fcntl locks belong to a process and never conflict within
// one. The `ready` pipe tells the parent that the lock is held; the `done` pipe keeps the child
// alive, and so the lock in force, until the parent has tried the drive.
TEST_F(ImageDrive, LockedImageIsRefusedAtOnceWithItsName) {
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  if (child == 0) {
    int fd = open(image.c_str(), O_RDWR);
    // The braces zero l_start and l_len; a length of 0 locks the whole file.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    char c = fcntl(fd, F_SETLK, &fl) == 0 ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1) _exit(1);
    if (read(done[0], &c, 1) < 0) _exit(1);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  const std::string said = captured_console([&] { EXPECT_FALSE(dos::file_exists("E:\\WINDOWS\\WIN.INI")); });
  EXPECT_EQ(said, "Can't use disk image " + image +
                      ": another program is using it (stop the emulator before using its disk).\n");
  EXPECT_EQ(write(done[1], "x", 1), 1);
  int status = 0;
  // The lock ends with the child, so the parent waits for that before it tries again;
  // reload_drives then clears the earlier refusal.
  waitpid(child, &status, 0);
  dos::reload_drives();
  EXPECT_TRUE(dos::file_exists("E:\\WINDOWS\\WIN.INI"));
}

TEST_F(ImageDrive, DamagedImagesAreRefusedWithTheirFaultAndLeftAsTheyWere) {
  struct Case { std::string bytes; std::string fault; } cases[] = {
      {"QFI\xfb" + std::string(4096, '\0'), "it is a qcow2 image: convert it to a raw image first (for example with qemu-img convert -O raw)"},
      {std::string(4096, '\0'), "it holds neither a FAT volume nor a partition table"},
  };
  for (const Case& c : cases) {
    ts::write_file(image, c.bytes);
    // Needed in each round, as the bytes of the image have been swapped under the same drive
    // letter.
    dos::reload_drives();
    const std::string said = captured_console([&] {
      EXPECT_FALSE(dos::file_exists("E:\\WINDOWS\\WIN.INI"));
      EXPECT_EQ(dos::open_file("E:\\NEW.TXT", "w"), nullptr);
      EXPECT_EQ(dos::disk_free(5), 0u);
    });
    EXPECT_EQ(said, "Can't use disk image " + image + ": " + c.fault + ".\n");
    dos::reload_drives();
    EXPECT_TRUE(ts::read_file(image) == c.bytes);
  }
}

// The question a program asks before it asks the user for another directory: the image
// is tried at that moment, its refusal printed once, and the answer stays.
TEST_F(ImageDrive, DriveRefusedTellsAnImageThatCannotBeUsedFromAGoodOneAndAFolder) {
  ts::write_file(at("zero.img"), std::string(4096, '\0'));
  map_drives("C=" + at("c") + ";E=" + image + ";F=" + at("zero.img"));
  const std::string said = captured_console([&] {
    // The folder is missing but the image is good: only an unusable image counts as refused.
    EXPECT_FALSE(dos::drive_refused("E:\\NOWHERE"));
    EXPECT_FALSE(dos::drive_refused("C:\\WINDOWS"));
    // A path without a drive letter goes by the current drive, here the folder drive C.
    EXPECT_FALSE(dos::drive_refused("WINDOWS"));
    EXPECT_TRUE(dos::drive_refused("f:\\WINDOWS"));
    // The first call on F has already printed the refusal; this one and the lookup after it must
    // add nothing.
    EXPECT_TRUE(dos::drive_refused("F:"));
    EXPECT_FALSE(dos::directory_exists("F:\\"));
  });
  EXPECT_EQ(said, "Can't use disk image " + at("zero.img") + ": it holds neither a FAT volume nor a partition table.\n");
}

TEST_F(ImageDrive, AnotherProgramUsesTheImageWhileItRunsAndItsChangesAreSeenAfter) {
  EXPECT_TRUE(dos::file_exists("E:\\WINDOWS\\WIN.INI"));  // mounted and locked
  ts::write_file(at("c/added.txt"), "added by the child\r\n");
  // The script sets MTOOLS_SKIP_CHECK itself, since dos::run_command starts it without the helper
  // `run`.
  ts::write_script(at("c/addfile"), "MTOOLS_SKIP_CHECK=1 exec " + ts::system_program("mcopy") + " -i '" + image + "' '" +
                                        at("c/added.txt") + "' ::/WINDOWS/ADDED.TXT\n");
  // The image was in use by this process until now; status 0 shows that mcopy could write to it.
  EXPECT_EQ(dos::run_command("C:\\ADDFILE"), 0);
  EXPECT_TRUE(dos::file_exists("E:\\WINDOWS\\ADDED.TXT"));
  dos::File f(dos::open_file("E:\\WINDOWS\\ADDED.TXT", "rb"));
  ASSERT_TRUE(f);
  EXPECT_EQ(read_all(f.get()), "added by the child\r\n");
  const dos::FileStamp stamp = dos::file_stamp("E:\\WINDOWS\\ADDED.TXT");
  EXPECT_TRUE(stamp.present);
  EXPECT_EQ(stamp.size, 20);
  // The stamp was taken from the file as it is, so an unchanged file does not count as made since.
  EXPECT_FALSE(dos::made_since("E:\\WINDOWS\\ADDED.TXT", stamp));
}

}  // namespace
