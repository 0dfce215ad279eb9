/*
 * Checks the streams that dos::open_file returns, above all how text mode maps CR LF pairs on the
 * disk to single LF characters in the program and how positions count after that mapping. The
 * fixture maps drive C to its root, so a test can write or read raw bytes at a host path and go
 * through a DOS name for the translated view. The small tables use the read_as and write_as
 * helpers, while tests of seeking, appending, failing writes and flushing drive a stream directly.
 * Expected positions are in text bytes, which fall behind disk bytes by one for every pair passed.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "tests/dos/dos_fixture.h"

namespace {

using testing_support::read_file;
using testing_support::write_file;

class StreamsTest : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    // The root itself is C:, so the host file in.txt and the DOS name IN.TXT reach the same file,
    // whatever the case of the name.
    map_drives("C=" + root());
    enter(".");
  }
  // Everything a stream gives, read with fgetc.
  static std::string drain(FILE* f) {
    std::string out;
    // An int keeps EOF apart from the byte 0xff, which one of the read cases holds; in a char the
    // two could compare equal and end the loop early.
    int c;
    while ((c = fgetc(f)) != EOF) out += static_cast<char>(c);
    return out;
  }
  // Puts raw bytes on the disk and returns what the program sees in the given mode. A failed open
  // gives "(no stream)", which matches no expected text, so the comparison fails instead of a null
  // stream being read.
  std::string read_as(const std::string& bytes, const char* mode) {
    write_file(at("in.txt"), bytes);
    FILE* f = dos::open_file("IN.TXT", mode);
    if (!f) return "(no stream)";
    std::string out = drain(f);
    fclose(f);
    return out;
  }
  std::string write_as(const std::string& text, const char* mode) {
    FILE* f = dos::open_file("OUT.TXT", mode);
    if (!f) return "(no stream)";
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    // The file is read only after fclose, because until then bytes may still sit in the stream's
    // buffer.
    return read_file(at("OUT.TXT"));
  }
};

struct Translation {
  std::string file;  // bytes on the disk
  std::string text;  // bytes the program sees
};

TEST_F(StreamsTest, TextReadTranslation) {
  // Only a CR directly before an LF goes: "\r\r\n" keeps its first CR and reads as "\r\n". Ctrl-Z
  // (0x1a) ends the text wherever it stands, so "cr\r\x1a\r\n" gives "cr\r". The NUL case passes
  // its length, 10 bytes in and 9 out, since a plain literal would be cut at the NUL.
  const Translation cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"lone\rcr\r", "lone\rcr\r"},
      {"\r\r\n", "\r\n"},
      {"\n\n", "\n\n"},
      {"end\x1a after", "end"},
      {"\x1a", ""},
      {"cr\r\x1a\r\n", "cr\r"},
      {"", ""},
      {std::string("nul\0byte\r\n", 10), std::string("nul\0byte\n", 9)},
      {"\x82\xc4\xff\r\n", "\x82\xc4\xff\n"},
  };
  for (const Translation& c : cases) EXPECT_EQ(read_as(c.file, "r"), c.text) << c.file;
  for (const Translation& c : cases) EXPECT_EQ(read_as(c.file, "rt"), c.text) << c.file;
  // Binary streams give the bytes untouched.
  for (const Translation& c : cases) EXPECT_EQ(read_as(c.file, "rb"), c.file) << c.file;
}

TEST_F(StreamsTest, TextWriteTranslation) {
  // Writing puts a CR before each LF without looking at what precedes it, so "a\r\n" becomes
  // "a\r\r\n". A Ctrl-Z is written like other bytes.
  const Translation cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\r\r\n", "a\r\n"},
      {"\r\n\r\n", "\n\n"},
      {"lone\r", "lone\r"},
      {"\x1a\r\n", "\x1a\n"},
      {"", ""},
  };
  for (const Translation& c : cases) EXPECT_EQ(write_as(c.text, "w"), c.file) << c.text;
  for (const Translation& c : cases) EXPECT_EQ(write_as(c.text, "wb"), c.text) << c.text;
}

TEST_F(StreamsTest, TextWriteLineEndsAtEveryPlace) {
  // Lines of every length from 0 to 40 and some long ones (one, several or no line
  // ends among any 64 bytes, at every place), a CR already before a line end, and runs
  // of line ends;
  // written whole and in pieces of odd sizes, so line ends fall on piece edges too.
  std::string text;
  for (int len = 0; len <= 40; ++len) text += std::string(static_cast<size_t>(len), 'a' + len % 26) + "\n";
  for (int len : {63, 64, 65, 69, 127, 200}) text += std::string(static_cast<size_t>(len), 'z') + "\n";
  text += "cr\r\n\n\n\n" + std::string(33, '-') + "\r" + std::string(70, '\n') + "end";
  std::string file;
  // The expected bytes are built one character at a time, with no regard to neighbours, as a plain
  // model to hold the stream's output against.
  for (char c : text) file += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& t : {text, text + text + text}) {
    std::string expected = file;
    // Since each character expands on its own, three copies of the text expand to three copies of
    // the file.
    if (t.size() > text.size()) expected = file + file + file;
    EXPECT_EQ(write_as(t, "w"), expected);
    // The sizes sit at and beside 16, 32, 64 and 128, where code that works in blocks is most
    // likely to slip; 1 sends every character alone.
    for (size_t piece : {1, 7, 15, 16, 17, 31, 33, 64, 127, 128, 129, 200, 1000}) {
      FILE* f = dos::open_file("OUT.TXT", "w");
      ASSERT_NE(f, nullptr);
      for (size_t from = 0; from < t.size(); from += piece) {
        fwrite(t.data() + from, 1, std::min(piece, t.size() - from), f);
        fflush(f);  // each piece reaches the translation by itself
      }
      fclose(f);
      EXPECT_EQ(read_file(at("OUT.TXT")), expected) << "pieces of " << piece;
    }
  }
}

TEST_F(StreamsTest, PrintfAndLongLines) {
  FILE* f = dos::open_file("OUT.TXT", "w");
  ASSERT_NE(f, nullptr);
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    fprintf(f, "SoftFont%d=C:\\FONTS\\TR%03d.PFM\n", i, i);
    // %03d pads to three digits but does not cut longer numbers: 5 gives TR005 and 1234 gives
    // TR1234.
    expected += "SoftFont" + std::to_string(i) + "=C:\\FONTS\\TR" + (i < 10 ? "00" : i < 100 ? "0" : "") +
                std::to_string(i) + ".PFM\r\n";
  }
  fclose(f);
  EXPECT_EQ(read_file(at("OUT.TXT")), expected);
}

TEST_F(StreamsTest, CrLfAcrossBufferBoundaries) {
  // Pairs at every offset against the stream's buffers.
  std::string file, text;
  for (int i = 0; i < 20000; ++i) {
    // Word lengths run from 0 to 6, so seven lines take 35 bytes on the disk. As 35 is odd, buffer
    // edges at a power of two keep falling at other places in the pattern, between CR and LF
    // included.
    std::string word(static_cast<size_t>(i % 7), 'x');
    file += word + "\r\n";
    text += word + "\n";
  }
  EXPECT_EQ(read_as(file, "r"), text);
  write_file(at("in.txt"), file);
  FILE* f = dos::open_file("IN.TXT", "r");
  ASSERT_NE(f, nullptr);
  // Ten bytes more than expected are asked for, so surplus output would show and fread has to meet
  // the end of the file.
  std::string got(text.size() + 10, '\0');
  size_t n = fread(&got[0], 1, got.size(), f);
  fclose(f);
  got.resize(n);
  EXPECT_EQ(got, text);
}

TEST_F(StreamsTest, TellAndSeekBackToLines) {
  std::string file;
  std::vector<std::string> lines;
  for (int i = 0; i < 2000; ++i) {
    // Every third line ends in a bare LF and the rest in CR LF, so a disk position cannot be
    // worked out from the line count alone; the lone CR added to every fifth line must survive.
    std::string line = "line " + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
    if (i % 5 == 0) line = "cr\r" + line;
    file += line;
    lines.push_back(line);
  }
  write_file(at("in.txt"), file);
  FILE* f = dos::open_file("IN.TXT", "r");
  ASSERT_NE(f, nullptr);
  std::vector<long> starts;
  std::vector<std::string> read;
  std::vector<char> buf(200);
  for (;;) {
    // Taken before the read, so it is the start of the line that fgets then returns; the position
    // at the end of the file is not kept.
    long at_line = ftell(f);
    if (!fgets(buf.data(), static_cast<int>(buf.size()), f)) break;
    starts.push_back(at_line);
    read.push_back(buf.data());
  }
  ASSERT_EQ(read.size(), lines.size());
  // Back to every position ftell gave, in a scattered order.
  for (size_t k = 0; k < starts.size(); ++k) {
    // 7919 shares no factor with the 2000 lines, so each index comes up exactly once: 0, 1919,
    // 1838 and so on.
    size_t i = (k * 7919) % starts.size();
    ASSERT_EQ(fseek(f, starts[i], SEEK_SET), 0);
    ASSERT_NE(fgets(buf.data(), static_cast<int>(buf.size()), f), nullptr);
    ASSERT_EQ(std::string(buf.data()), read[i]) << "line " << i;
  }
  rewind(f);
  ASSERT_NE(fgets(buf.data(), static_cast<int>(buf.size()), f), nullptr);
  EXPECT_EQ(std::string(buf.data()), "cr\rline 0\n");
  ASSERT_EQ(fseek(f, 0, SEEK_END), 0);
  EXPECT_EQ(fgetc(f), EOF);
  fclose(f);
}

TEST_F(StreamsTest, SeekOnAFreshStreamAndToTheEnd) {
  std::string file, text;
  std::vector<long> starts;
  for (int i = 0; i < 3000; ++i) {
    // Starts are counted in text bytes, before the line is added, so a CR LF counts as one.
    starts.push_back(static_cast<long>(text.size()));
    std::string line = "entry " + std::to_string(i) + (i % 4 ? "\r\n" : "\rx\n");
    file += line;
    text += i % 4 ? "entry " + std::to_string(i) + "\n" : "entry " + std::to_string(i) + "\rx\n";
  }
  write_file(at("in.txt"), file);
  std::vector<char> buf(100);
  // A stream that has read nothing yet finds the position by reading the file.
  for (size_t i = 0; i < starts.size(); i += 397) {
    FILE* f = dos::open_file("IN.TXT", "r");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fseek(f, starts[i], SEEK_SET), 0);
    ASSERT_NE(fgets(buf.data(), 100, f), nullptr);
    EXPECT_EQ(std::string(buf.data()), text.substr(starts[i], text.find('\n', starts[i]) + 1 - starts[i]));
    ASSERT_EQ(fseek(f, 0, SEEK_END), 0);
    // The end is also given in text bytes: 2250 of the 3000 lines end in CR LF, so the file on the
    // disk is 2250 bytes longer than this.
    EXPECT_EQ(ftell(f), static_cast<long>(text.size()));
    fclose(f);
  }
}

TEST_F(StreamsTest, SeekAfterRewritingTheStart) {
  // Overwriting line ends with plain bytes moves every later position on the disk.
  write_file(at("in.txt"), [] {
    std::string s;
    for (int i = 0; i < 5000; ++i) s += "\r\n";
    return s + std::string(5000, 'x');
  }());
  FILE* f = dos::open_file("IN.TXT", "r+");
  ASSERT_NE(f, nullptr);
  // Reading to the end first means the stream has passed every line end at its old place before
  // the start is rewritten.
  EXPECT_EQ(drain(f), std::string(5000, '\n') + std::string(5000, 'x'));
  rewind(f);
  // The 4000 plain bytes replace 2000 pairs. What remains is 3000 pairs and 5000 x, so the text
  // shrinks less than it was: 4000 + 3000 + 5000 = 12000 positions.
  fputs(std::string(4000, 'y').c_str(), f);
  // The x run now starts at position 7000, so 8192 lies inside it and 12000 - 8192 = 3808
  // characters follow.
  ASSERT_EQ(fseek(f, 8192, SEEK_SET), 0);
  EXPECT_EQ(drain(f), std::string(3808, 'x'));
  ASSERT_EQ(fseek(f, 0, SEEK_END), 0);
  EXPECT_EQ(ftell(f), 12000);
  fclose(f);
}

TEST_F(StreamsTest, UpdateStreamsRewriteAndReadBack) {
  FILE* f = dos::open_file("OUT.TXT", "w+");
  ASSERT_NE(f, nullptr);
  fputs("first\nsecond\n", f);
  long third = ftell(f);
  fputs("third\n", f);
  // C requires a seek or flush between writing and reading on an update stream; the rewind serves
  // as both that and the return to the start.
  rewind(f);
  EXPECT_EQ(drain(f), "first\nsecond\nthird\n");
  ASSERT_EQ(fseek(f, third, SEEK_SET), 0);
  fputs("THIRD\n", f);
  rewind(f);
  EXPECT_EQ(drain(f), "first\nsecond\nTHIRD\n");
  fclose(f);
  EXPECT_EQ(read_file(at("OUT.TXT")), "first\r\nsecond\r\nTHIRD\r\n");

  f = dos::open_file("OUT.TXT", "r+");
  ASSERT_NE(f, nullptr);
  std::vector<char> buf(50);
  ASSERT_NE(fgets(buf.data(), 50, f), nullptr);
  // Moves nowhere, but C requires a positioning call between a read and a following write. The
  // write must land right after "first\r\n", at disk byte 7, even if the stream has buffered
  // further.
  ASSERT_EQ(fseek(f, 0, SEEK_CUR), 0);
  fputs("SECOND", f);
  fclose(f);
  EXPECT_EQ(read_file(at("OUT.TXT")), "first\r\nSECOND\r\nTHIRD\r\n");
}

TEST_F(StreamsTest, SeekWhileOnlyWriting) {
  FILE* f = dos::open_file("OUT.TXT", "w");
  ASSERT_NE(f, nullptr);
  fputs("one\n", f);
  long second = ftell(f);
  // "one\n" takes 5 bytes on the disk but 4 in the text.
  EXPECT_EQ(second, 4);
  for (int i = 0; i < 2000; ++i) fputs("two\n", f);
  // The stream is open for writing only, yet text position 4 must still lead to disk byte 5, or
  // "TWO" would land across the line end.
  ASSERT_EQ(fseek(f, second, SEEK_SET), 0);
  fputs("TWO\n", f);
  EXPECT_EQ(ftell(f), 8);
  ASSERT_EQ(fseek(f, 0, SEEK_END), 0);
  EXPECT_EQ(ftell(f), 4 + 2000 * 4);
  fclose(f);
  std::string expected = "one\r\nTWO\r\n";
  for (int i = 1; i < 2000; ++i) expected += "two\r\n";
  EXPECT_EQ(read_file(at("OUT.TXT")), expected);
}

TEST_F(StreamsTest, Appending) {
  write_file(at("log.txt"), "one\r\n");
  FILE* f = dos::open_file("LOG.TXT", "a");
  ASSERT_NE(f, nullptr);
  // Straight after opening for append the position is already the end of the text, 4, not 0.
  EXPECT_EQ(ftell(f), 4);
  fputs("two\n", f);
  EXPECT_EQ(ftell(f), 8);
  fclose(f);
  EXPECT_EQ(read_file(at("log.txt")), "one\r\ntwo\r\n");
  // Reading and appending: a Ctrl-Z that ends the file goes, as the DOS run-time does.
  write_file(at("log.txt"), "one\r\n\x1a");
  f = dos::open_file("LOG.TXT", "a+");
  ASSERT_NE(f, nullptr);
  fputs("two\n", f);
  rewind(f);
  // Had the Ctrl-Z stayed in front of the new line, reading would stop there and give only
  // "one\n".
  EXPECT_EQ(drain(f), "one\ntwo\n");
  fclose(f);
  EXPECT_EQ(read_file(at("log.txt")), "one\r\ntwo\r\n");
  write_file(at("bin"), "ab");
  f = dos::open_file("BIN", "ab");
  ASSERT_NE(f, nullptr);
  fputs("c\n", f);
  fclose(f);
  EXPECT_EQ(read_file(at("bin")), "abc\n");
}

TEST_F(StreamsTest, InjectedWriteFailureStopsAtTheLimit) {
  struct Case {
    const char* mode;
    long limit;
    std::string text;
    std::string on_disk;
  };
  // The limit counts bytes on the disk after translation: with 5, "ab\ncd\n" stops at "ab\r\nc".
  // With 3 there is room for the CR but not its LF, and the pair is left out whole, giving "ab".
  const Case cases[] = {
      {"wb", 5, "0123456789", "01234"},
      {"w", 5, "ab\ncd\n", "ab\r\nc"},
      {"w", 4, "ab\ncd\n", "ab\r\n"},
      {"w", 3, "ab\ncd\n", "ab"},
      {"wb", 0, "x", ""},
  };
  for (const Case& c : cases) {
    dos::inject_write_failure(c.limit);
    FILE* f = dos::open_file("OUT.TXT", c.mode);
    ASSERT_NE(f, nullptr);
    fwrite(c.text.data(), 1, c.text.size(), f);
    // The text is short enough to wait in the stream's buffer, so the failure is looked for at the
    // flush and not in the result of fwrite.
    EXPECT_NE(fflush(f), 0) << c.mode << " " << c.limit;
    EXPECT_TRUE(ferror(f)) << c.mode << " " << c.limit;
    fclose(f);
    EXPECT_EQ(read_file(at("OUT.TXT")), c.on_disk) << c.mode << " " << c.limit;
  }
  // Within the limit all goes well; -1 turns it off.
  dos::inject_write_failure(100);
  EXPECT_EQ(write_as("fits\n", "w"), "fits\r\n");
  dos::inject_write_failure(-1);
  // These 200 bytes would pass the earlier limit of 100, so they arrive whole only if it is off.
  EXPECT_EQ(write_as(std::string(200, 'x'), "wb"), std::string(200, 'x'));
}

TEST_F(StreamsTest, StreamsLeftOpenAtExitAreFlushed) {
  write_file(at("in.txt"), "read\r\n" + std::string(10000, 'x'));
  // Runs as a separate program, because flushing at exit can be seen only once a process has
  // ended. The input file, over 10000 bytes long, must come through unchanged.
  testing_support::RunResult r =
      testing_support::run_on_drive_c(LEAVE_OPEN, root(), {"OUT.TXT", "IN.TXT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file(at("OUT.TXT")), "left open\r\n");
  EXPECT_EQ(read_file(at("in.txt")), "read\r\n" + std::string(10000, 'x'));
}

TEST_F(StreamsTest, SyncFile) {
  for (const char* mode : {"w", "wb"}) {
    FILE* f = dos::open_file("OUT.TXT", mode);
    ASSERT_NE(f, nullptr);
    fputs("data\n", f);
    // No fflush comes first, so sync_file itself has to move the buffered text out through the
    // translation.
    EXPECT_EQ(dos::sync_file(f), 0) << mode;
    // The bytes are in the file before it is closed.
    EXPECT_EQ(read_file(at("OUT.TXT")), std::string(mode) == "w" ? "data\r\n" : "data\n");
    fclose(f);
  }
  EXPECT_EQ(dos::sync_file(nullptr), -1);
}

}  // namespace
