// The support files in the product folder: the typeface file's lines, the general
// kerning table, and the DOS part of the font libraries.
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "metrics/typeface_file.h"
#include "metrics_fixtures.h"
#include "test_support.h"

using testing_support::read_file;

namespace {

std::string product_file(const std::string& name) { return std::string(PRODUCT_DIR) + "/" + name; }

// Splits at each CR LF and drops the pair. "a\r\nb\r\n" gives "a" (end 1, next start 3) and "b"
// (end 4, next start 6, which is the size, so the loop stops). Empty input gives no lines. A tail
// without CR LF is recorded as a failure and left out of the result.
std::vector<std::string> dos_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t end = bytes.find("\r\n", at);
    // An ASSERT macro returns without a value and so can't stand in a function that returns a
    // vector; the failure is recorded here and the break below ends the loop.
    EXPECT_NE(end, std::string::npos) << "a line without CR LF at " << at;
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST(SupportFiles, ProductFolderHoldsTheShippedFiles) {
  for (const char* name : {"ZUL.DAT", "AUTO.KRN"}) {
    SCOPED_TRACE(name);
    const std::string shipped = read_file(std::string(SOURCE_DIR) + "/data/" + name);
    // Two empty strings would compare equal, so the source copy must be shown to have content
    // before the comparison means anything.
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(read_file(product_file(name)), shipped);
  }
  EXPECT_EQ(read_file(product_file("ZULFON.HDR")).size(), 1024u);
}

TEST(SupportFiles, TypefaceFileLines) {
  const std::string bytes = read_file(product_file("ZUL.DAT"));
  // The pattern is stricter than the lookup, which also takes lower-case family letters and flags
  // other than 0 and 1. For 5 1 "Times Roman" R the groups are 5, 1, Times Roman and R.
  const std::regex line_form("([0-9]+) ([01]) \"([^\"]*)\" ([RWMSD])");
  std::set<int> codes;
  for (const std::string& line : dos_lines(bytes)) {
    SCOPED_TRACE(line);
    std::smatch m;
    // Has to stop the test on a mismatch: the groups would be empty and std::stoi throws on an
    // empty string.
    ASSERT_TRUE(std::regex_match(line, m, line_form));
    const int code = std::stoi(m[1]);
    EXPECT_LE(code, 255);
    // A lookup uses the first line for a code, so a second line with the same code would have no
    // effect.
    EXPECT_TRUE(codes.insert(code).second) << "code listed twice";
    const std::string face = m[3];
    EXPECT_FALSE(face.empty());
    EXPECT_LE(face.size(), 29u) << "longer than a font list's face field";
    if (m[4] == "S" || m[4] == "M") {
      EXPECT_EQ(m[2], "0") << "script and fixed-pitch faces are not kerned";
    }
  }
  // An empty file would pass the loop without one check; this bound catches that.
  EXPECT_GT(codes.size(), 100u);
}

TEST(SupportFiles, EveryAbbreviatedTypefaceIsListed) {
  ASSERT_TRUE(open_typeface_file(metrics_test::dos_name(product_file("ZUL.DAT"))));
  for (const TypefaceAbbreviation& entry : typeface_abbrev_codes()) {
    SCOPED_TRACE(entry.abbreviation);
    std::string face;
    // Neither starting value is a valid answer (kernable is 0 or 1, families start at 16), so an
    // output left unwritten shows up in the comparisons with the known faces below.
    int kernable = -1, family = 0;
    EXPECT_EQ(find_typeface(entry.code, &kernable, &face, &family), 1);
  }
  // Family numbers go with the letters in the file: 16 for R, 32 for W, 48 for M, 64 for S and 80
  // for D.
  const struct {
    int code;
    const char* face;
    int kernable;
    int family;
  } known[] = {{3, "Courier", 0, 48},      {4, "Helvetica", 1, 32}, {5, "Times Roman", 1, 16},
               {7, "Script", 0, 64},       {45, "Zapf Dingbats", 0, 80},
               {157, "Code 39 Bar Code", 0, 80}, {220, "Symbol", 0, 80}};
  for (const auto& k : known) {
    SCOPED_TRACE(k.face);
    std::string face;
    int kernable = -1, family = 0;
    ASSERT_EQ(find_typeface(k.code, &kernable, &face, &family), 1);
    EXPECT_EQ(face, k.face);
    EXPECT_EQ(kernable, k.kernable);
    EXPECT_EQ(family, k.family);
  }
  // The open typeface file is state shared by the whole process, so it is closed here rather than
  // left for the next test.
  close_typeface_file();
}

TEST(SupportFiles, FontLibraryHeaderIsADosProgramPointingAtTheWindowsPart) {
  const std::string b = read_file(product_file("ZULFON.HDR"));
  // The fixed offsets read below, up to 0x3C and the four bytes there, are in range only if the
  // size is right, hence ASSERT.
  ASSERT_EQ(b.size(), 1024u);
  using metrics_test::le16;
  using metrics_test::le32;
  EXPECT_EQ(b.substr(0, 2), "MZ");
  // The field at 4 counts 512-byte pages, the last one included, and the field at 2 gives the
  // bytes used in that last page, with 0 meaning a full page. Two pages and 0 give (2 - 1) * 512 +
  // 512 = 1024.
  EXPECT_EQ((le16(b, 4) - 1) * 512 + (le16(b, 2) ? le16(b, 2) : 512), 1024) << "DOS image size";
  EXPECT_EQ(le16(b, 6), 0) << "relocations";
  // The header size is stored in 16-byte paragraphs, so 64 bytes are stored as 4.
  const size_t header = le16(b, 8) * 16u;
  EXPECT_EQ(header, 64u);
  EXPECT_GE(le16(b, 0x18), 0x40) << "relocation offset marks a new-format executable";
  // 0x400 is 1024, the size of this file: the Windows part has to follow the template directly,
  // with no gap.
  EXPECT_EQ(le32(b, 0x3C), 0x400u) << "new-header offset";
  // The entry point and the stack lie in the loaded image (plus its extra paragraphs).
  const size_t entry = header + le16(b, 0x16) * 16u + le16(b, 0x14);
  // The loader leaves out the header, so 1024 - 64 = 960 file bytes reach memory, plus the minimum
  // extra paragraphs from the field at 0x0A. The stack may lie in that extra part, but the entry
  // point must lie within the file's own bytes.
  const size_t image = b.size() - header + le16(b, 0x0A) * 16u;
  EXPECT_LT(entry, b.size());
  EXPECT_LE(le16(b, 0x0E) * 16u + le16(b, 0x10), image);
  // With a stack pointer of 0 the first push would wrap round to the top of the segment.
  EXPECT_GT(le16(b, 0x10), 0);
  // The stub: DS = CS, DX at a '$'-terminated message, DOS function 09h, exit 4C01h.
  const std::string code = b.substr(entry, 14);
  EXPECT_EQ(code.substr(0, 3), std::string("\x0e\x1f\xba", 3));
  // Bytes 3 and 4 of the stub are the operand of the DX load, so the fixed code resumes at byte 5.
  // The operand counts from the start of the loaded image, and adding the header size turns it
  // into a file offset.
  const size_t message = header + le16(b, entry + 3);
  EXPECT_EQ(code.substr(5), std::string("\xb4\x09\xcd\x21\xb8\x01\x4c\xcd\x21", 9));
  const size_t dollar = b.find('$', message);
  ASSERT_NE(dollar, std::string::npos);
  const std::string text = b.substr(message, dollar - message);
  EXPECT_NE(text.find("Windows"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(b.find_first_not_of('\0', dollar + 1), std::string::npos) << "zero-filled to 1024";
}

TEST(SupportFiles, StubDisassemblesToTheDosCalls) {
  if (!testing_support::file_present("/usr/bin/objdump")) GTEST_SKIP() << "objdump not installed";
  // The file is read as raw 16-bit code, and the range covers just the 14 stub bytes after the
  // 64-byte header (0x40 + 14 = 0x4e). Without the stop address the message text would be decoded
  // as instructions too.
  const auto r = testing_support::run_program(
      "/usr/bin/objdump", {"-D", "-b", "binary", "-m", "i8086", "--start-address=0x40",
                           "--stop-address=0x4e", product_file("ZULFON.HDR")});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* instruction : {"push   %cs", "pop    %ds", "mov    $0xe,%dx", "mov    $0x9,%ah",
                                  "int    $0x21", "mov    $0x4c01,%ax"}) {
    EXPECT_NE(r.out.find(instruction), std::string::npos) << instruction << "\n" << r.out;
  }
}

// Start-up looks for the support files in the current directory and along PATH (and
// beside the program, so the program runs from a folder of its own); a missing typeface
// file or header template ends the run with the list of what is missing and the status
// of the stop, a missing converter only warns.
TEST(SupportFiles, StartUpStopsWithoutTheRequiredFiles) {
  const std::string kNoDat = "***\a Can't find ZUL.DAT in the current PATH\n";
  const std::string kNoHdr = "***\a Can't find ZULFON.HDR in the current PATH\n";
  const std::string kNoKormat =
      "*** Warning: Can't find Kormat.exe in path.\n"
      "You won't be able to install PostScript fonts.\n";
  const std::string kStop = "***\a Can't run program without the proper files.\n";
  // Each row lacks at least one required file. The messages are expected in a fixed order:
  // typeface file, header template, converter, then the stop line.
  const struct {
    bool dat, hdr, kormat;
    std::string text;
  } cases[] = {
      {false, true, true, kNoDat + kStop},
      {true, false, true, kNoHdr + kStop},
      {true, false, false, kNoHdr + kNoKormat + kStop},
      {false, false, false, kNoDat + kNoHdr + kNoKormat + kStop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("dat ") + (c.dat ? "1" : "0") + " hdr " + (c.hdr ? "1" : "0") +
                 " kormat " + (c.kormat ? "1" : "0"));
    testing_support::ScratchDir scratch;
    testing_support::make_dirs(scratch / "PROD");
    testing_support::make_dirs(scratch / "WORK");
    testing_support::make_dirs(scratch / "BIN");
    // The program runs from a folder that holds nothing else, because support files beside it
    // would be found even where the row leaves them out.
    testing_support::copy_host_file(testing_support::product_program("zul"), scratch / "BIN/zul");
    chmod((scratch / "BIN/zul").c_str(), 0755);
    if (c.dat) testing_support::copy_host_file(product_file("ZUL.DAT"), scratch / "PROD/ZUL.DAT");
    if (c.hdr) {
      testing_support::copy_host_file(product_file("ZULFON.HDR"), scratch / "PROD/ZULFON.HDR");
    }
    // An empty file is enough, as only the converter's presence matters here.
    if (c.kormat) testing_support::write_file(scratch / "PROD/KORMAT.EXE", "");
    testing_support::RunOptions options;
    options.cwd = scratch / "WORK";
    options.stdin_closed = true;
    options.env["PATH"] = scratch / "PROD";
    options.env["DOSDRIVES"] = "";
    const auto r = testing_support::run_program(scratch / "BIN/zul", {"/aI", "TR100RPN.USP"}, options);
    // The exit status is the length of the stop message, 49, counting the bell and the newline as
    // one character each.
    EXPECT_EQ(r.status, static_cast<int>(kStop.size()));
    // The banner ends at the first blank line. Skipping its two newlines leaves the messages,
    // which must match in full, so extra output fails as well.
    const size_t banner_end = r.out.find("\n\n");
    ASSERT_NE(banner_end, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(banner_end + 2), c.text);
    EXPECT_FALSE(testing_support::file_present(scratch / "WORK/ZUL.LOG"));
  }
}

}  // namespace

namespace {

// A program in a folder of its own finds the support files beside it, or in share/zul
// beside its bin folder, with neither on PATH: the run gets past start-up.
TEST(SupportFiles, FoundBesideTheProgramOrInTheInstallationsShareFolder) {
  for (const char* layout : {"beside", "share"}) {
    SCOPED_TRACE(layout);
    testing_support::ScratchDir scratch;
    testing_support::make_dirs(scratch / "P/bin");
    testing_support::make_dirs(scratch / "P/share/zul");
    testing_support::make_dirs(scratch / "WORK");
    testing_support::copy_host_file(testing_support::product_program("zul"), scratch / "P/bin/zul");
    chmod((scratch / "P/bin/zul").c_str(), 0755);
    // Both folders exist in either round but only one is filled, so each place is tested by
    // itself. The trailing slash lets the file name be appended directly.
    const std::string folder = std::string(layout) == "beside" ? scratch / "P/bin/" : scratch / "P/share/zul/";
    for (const char* file : {"ZUL.DAT", "ZULFON.HDR", "AUTO.KRN"})
      testing_support::copy_host_file(product_file(file), folder + file);
    testing_support::RunOptions options;
    options.cwd = scratch / "WORK";
    options.stdin_closed = true;
    options.env["PATH"] = "/usr/bin:/bin";
    options.env["DOSDRIVES"] = "";
    // The Windows directory named here does not exist, so a run that gets past start-up stops soon
    // after with a message of its own.
    const auto r = testing_support::run_program(scratch / "P/bin/zul", {"/wC:\\NOWHERE"}, options);
    EXPECT_FALSE(testing_support::contains(r.out, "Can't find ZUL.DAT")) << r.out;
    EXPECT_FALSE(testing_support::contains(r.out, "Can't find ZULFON.HDR")) << r.out;
    EXPECT_FALSE(testing_support::contains(r.out, "Can't run program without the proper files")) << r.out;
    // The three checks above would also pass for a program that printed nothing; this message
    // proves that start-up was completed.
    EXPECT_TRUE(testing_support::contains(r.out, "Can't access Windows directory: C:\\NOWHERE.")) << r.out;
  }
}

}  // namespace
