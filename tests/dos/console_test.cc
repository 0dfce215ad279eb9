#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <signal.h>
#include <sys/wait.h>

#include <set>
#include <thread>

#include "dos/codepage.h"
#include "tests/dos/dos_fixture.h"

namespace {

// A memory stream that collects what the console writes.
class Capture {
 public:
  Capture() : f_(open_memstream(&buf_, &len_)) {}
  ~Capture() {
    if (f_) fclose(f_);
    free(buf_);
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  FILE* stream() { return f_; }
  std::string text() {
    fflush(f_);
    return std::string(buf_, len_);
  }

 private:
  char* buf_ = nullptr;
  size_t len_ = 0;
  FILE* f_;
};

// Input bytes as a stream without a terminal.
class Script {
 public:
  explicit Script(const std::string& bytes) : bytes_(bytes) {
    f_ = bytes_.empty() ? fopen("/dev/null", "r") : fmemopen(&bytes_[0], bytes_.size(), "r");
  }
  ~Script() {
    if (f_) fclose(f_);
  }
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;
  FILE* stream() { return f_; }

 private:
  std::string bytes_;
  FILE* f_;
};

using ConsoleTest = DosTest;

TEST_F(ConsoleTest, CodePage437AsUtf8) {
  struct Case {
    std::string cp437;
    std::string utf8;
  };
  const Case cases[] = {
      {"\x82", "\xc3\xa9"},             // é
      {"\xc4", "\xe2\x94\x80"},         // ─
      {"\xc9\xcd\xbb", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"},  // ╔═╗
      {"\x80", "\xc3\x87"},             // Ç
      {"\x9e", "\xe2\x82\xa7"},         // ₧
      {"\xe1", "\xc3\x9f"},             // ß
      {"\xfb", "\xe2\x88\x9a"},         // √
      {"\xff", "\xc2\xa0"},             // no-break space
      {"***\a Can't open X.\n", "***\a Can't open X.\n"},
      {"a\r\nb\tc\x1b", "a\r\nb\tc\x1b"},
      {std::string("\x01\x7f", 2), std::string("\x01\x7f", 2)},
  };
  for (const Case& c : cases) {
    Capture out;
    dos::set_console_sink(out.stream());
    fwrite(c.cp437.data(), 1, c.cp437.size(), dos::con());
    dos::set_console_sink(nullptr);
    EXPECT_EQ(out.text(), c.utf8) << c.cp437;
  }
  Capture out, err;
  dos::set_console_sink(out.stream());
  dos::set_console_error_sink(err.stream());
  dos::con_printf("%s %d\n", "\x82t\x82", 7);
  fputs("\xc4\xc4", dos::con_err());
  dos::con_bell();
  EXPECT_EQ(out.text(), "\xc3\xa9t\xc3\xa9 7\n\a");
  EXPECT_EQ(err.text(), "\xe2\x94\x80\xe2\x94\x80");
}

TEST_F(ConsoleTest, CodePageTableIsOneToOne) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    char32_t u = dos::cp437_to_unicode(static_cast<uint8_t>(b));
    EXPECT_TRUE(seen.insert(u).second) << "byte " << b << " shares its character";
    EXPECT_EQ(dos::unicode_to_cp437(u), b);
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(dos::utf8_to_cp437(dos::cp437_to_utf8(one)), one) << "byte " << b;
  }
  EXPECT_EQ(dos::unicode_to_cp437(0x20AC), -1);  // € is not in the code page
  EXPECT_EQ(dos::utf8_to_cp437("\xe2\x82\xac!"), "?!");
  EXPECT_EQ(dos::utf8_to_cp437("\xff\xc3"), "\xff\xc3");  // not UTF-8: bytes kept
}

// A hold keeps both streams' output in code page 437 and writes nothing; an inner hold
// keeps what comes during it and hands what it was not asked for to the outer one; the
// outermost writes what is left when it ends. Releasing writes every hold's text, the
// outermost's first, and the holds go on keeping.
TEST_F(ConsoleTest, HeldOutput) {
  Capture out, err;
  dos::set_console_sink(out.stream());
  dos::set_console_error_sink(err.stream());
  {
    dos::ConsoleHold outer;
    dos::con_printf("one \x82\n");
    fputs("two\n", dos::con_err());
    {
      dos::ConsoleHold inner;
      dos::con_printf("three\n");
      EXPECT_EQ(inner.take(), "three\n");
      dos::con_printf("four\n");
    }
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(outer.take(), "one \x82\ntwo\nfour\n");
    dos::con_printf("five\n");
  }
  EXPECT_EQ(out.text(), "five\n");
  dos::con_printf("six\n");
  EXPECT_EQ(out.text(), "five\nsix\n") << "written again once no hold is left";

  Capture released;
  dos::set_console_sink(released.stream());
  {
    dos::ConsoleHold outer;
    dos::con_printf("\xc4 a\n");
    dos::ConsoleHold inner;
    dos::con_printf("b\n");
    dos::con_release_held();
    EXPECT_EQ(released.text(), "\xe2\x94\x80 a\nb\n");
    dos::con_printf("c\n");
    EXPECT_EQ(inner.take(), "c\n");
    EXPECT_EQ(outer.take(), "");
  }
  EXPECT_EQ(released.text(), "\xe2\x94\x80 a\nb\n");
  EXPECT_EQ(err.text(), "");
}

// A program that ends inside a hold (a failure that ends it at once) still writes what the
// hold kept, once.
TEST_F(ConsoleTest, HeldOutputComesOutWhenTheProgramEnds) {
  const std::string path = at("out.txt");
  std::fflush(nullptr);  // the child's end writes its own output only
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FILE* out = fopen(path.c_str(), "w");
    if (!out) _exit(126);
    dos::set_console_sink(out);
    dos::ConsoleHold hold;
    dos::con_printf("***\a Can't open C:\\WIN.INI, Exiting the program.\n");
    std::exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(testing_support::read_file(path), "***\a Can't open C:\\WIN.INI, Exiting the program.\n");
}

TEST_F(ConsoleTest, ScriptedKeys) {
  Script in(std::string("y\nq\r\nZ\0H\0", 9));
  Capture out;
  dos::set_console_source(in.stream());
  dos::set_console_sink(out.stream());
  const int expected[] = {'y', 13, 'q', 13, 'Z', 0x48 * 256, dos::kEndOfInput, dos::kEndOfInput};
  for (int key : expected) {
    EXPECT_TRUE(dos::key_pressed());
    EXPECT_EQ(dos::get_key(false), key);
  }
  EXPECT_EQ(out.text(), "");
}

TEST_F(ConsoleTest, ScriptedKeysWithEcho) {
  Script in("n\x82");
  Capture out;
  dos::set_console_source(in.stream());
  dos::set_console_sink(out.stream());
  EXPECT_EQ(dos::get_key(true), 'n');
  EXPECT_EQ(dos::get_key(true), 0x82);
  EXPECT_EQ(dos::get_key(true), dos::kEndOfInput);
  EXPECT_EQ(out.text(), "n\xc3\xa9");
}

TEST_F(ConsoleTest, ScriptedLines) {
  Script in("first line\r\nsecond line that is long\n\nlast");
  Capture out;
  dos::set_console_source(in.stream());
  dos::set_console_sink(out.stream());
  std::string line;
  struct Case {
    size_t max_len;
    const char* line;
  };
  const Case cases[] = {{10, "first line"}, {6, "second"}, {10, ""}, {10, "last"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(dos::read_line(line, c.max_len)) << c.line;
    EXPECT_EQ(line, c.line);
  }
  EXPECT_FALSE(dos::read_line(line, 10));
  EXPECT_EQ(line, "");
  EXPECT_FALSE(dos::read_line(line, 10));
  EXPECT_EQ(out.text(), "first line\nsecond\n\nlast\n");
}

TEST_F(ConsoleTest, ScriptedLinesLongerThanKept) {
  const std::string huge(1 << 20, 'x');
  Script in("abc\r\n" "abcd\r\n" "ab\rcd\n" "abc\rdef\r\n" + huge + "\r\nnext\n" + huge);
  Capture out;
  dos::set_console_source(in.stream());
  dos::set_console_sink(out.stream());
  const char* const expected[] = {"abc", "abc", "ab\r", "abc", "xxx", "nex", "xxx"};
  std::string line;
  for (const char* want : expected) {
    ASSERT_TRUE(dos::read_line(line, 3)) << want;
    EXPECT_EQ(line, want);
  }
  EXPECT_FALSE(dos::read_line(line, 3));
}

TEST_F(ConsoleTest, EndOfInputAtOnce) {
  Script in("");
  dos::set_console_source(in.stream());
  std::string line = "old";
  EXPECT_TRUE(dos::key_pressed());
  EXPECT_EQ(dos::get_key(true), dos::kEndOfInput);
  EXPECT_FALSE(dos::read_line(line, 80));
  EXPECT_EQ(line, "");
}

// A pseudo-terminal as the console's input: keys come through the terminal's raw mode.
class TerminalTest : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    in_ = fdopen(slave_, "r");
    ASSERT_NE(in_, nullptr);
    dos::set_console_source(in_);
    dos::set_console_sink(out_.stream());
  }
  void TearDown() override {
    dos::set_console_source(nullptr);
    if (in_) fclose(in_);
    if (master_ >= 0) close(master_);
    DosTest::TearDown();
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  bool canonical() {
    struct termios t;
    return tcgetattr(slave_, &t) == 0 && (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
  }
  // Interrupts `child` once it has the terminal in raw mode (waiting boundedly for it to
  // get there); the child must end by the interrupt and the terminal be back in its
  // cooked mode.
  void interrupt_raw_key_read(pid_t child) {
    for (int i = 0; i < 500 && canonical(); ++i) usleep(10000);
    EXPECT_FALSE(canonical()) << "the child never switched to raw mode";
    kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    EXPECT_TRUE(canonical());
  }
  // The terminal's line discipline treats keys by the mode in force when they arrive;
  // keys typed while get_key waits arrive in raw mode, which this sets up beforehand.
  void arrive_raw() {
    struct termios t;
    ASSERT_EQ(tcgetattr(slave_, &t), 0);
    t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    t.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR));
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &t), 0);
  }
  tcflag_t local_flags() {
    struct termios t;
    return tcgetattr(slave_, &t) == 0 ? t.c_lflag : 0;
  }
  int master_ = -1, slave_ = -1;
  FILE* in_ = nullptr;
  Capture out_;
};

TEST_F(TerminalTest, KeysAndEscapeSequences) {
  struct Case {
    std::string typed;
    int key;
  };
  const Case cases[] = {
      {"a", 'a'},
      {"\r", 13},
      {"\x7f", 8},
      {"\x1b[A", 0x48 * 256},
      {"\x1b[B", 0x50 * 256},
      {"\x1b[D", 0x4B * 256},
      {"\x1b[C", 0x4D * 256},
      {"\x1b[H", 0x47 * 256},
      {"\x1b[4~", 0x4F * 256},
      {"\x1b[5~", 0x49 * 256},
      {"\x1b[6~", 0x51 * 256},
      {"\x1b[3~", 0x53 * 256},
      {"\x1bOP", 0x3B * 256},
      {"\x1b[21~", 0x44 * 256},
      {"\x1b[1;5C", 0x4D * 256},
      {"\xc3\xa9", 0x82},
      {"\xe2\x94\x80", 0xC4},
      {"\xe2\x82\xac", '?'},
  };
  arrive_raw();
  tcflag_t before = local_flags();
  for (const Case& c : cases) {
    type(c.typed);
    EXPECT_EQ(dos::get_key(false), c.key) << c.typed;
    EXPECT_EQ(local_flags(), before) << "terminal mode not put back after " << c.typed;
  }
  // Esc alone, then a key right behind it.
  type("\x1b");
  EXPECT_EQ(dos::get_key(false), 27);
  type("\x1bx");
  EXPECT_EQ(dos::get_key(false), 27);
  EXPECT_EQ(dos::get_key(false), 'x');
  EXPECT_EQ(out_.text(), "");
}

TEST_F(TerminalTest, ModePutBackAfterAKey) {
  ASSERT_TRUE(canonical());
  type("a");
  EXPECT_EQ(dos::get_key(false), 'a');
  EXPECT_TRUE(canonical());
}

TEST_F(TerminalTest, InterruptWhileWaitingPutsTheModeBack) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dos::get_key(false);
    _exit(0);
  }
  interrupt_raw_key_read(child);
}

// A working file marked and put in place before a key is read leaves the console's own
// care of the terminal in force: an interrupt while the key is awaited puts it back.
TEST_F(TerminalTest, InterruptAfterAWorkingFileWasPutInPlacePutsTheModeBack) {
  const std::string work = at("WORK.$$$");
  testing_support::write_file(work, "w");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dos::unmark_on_signal(dos::delete_on_signal(on_z(work)));
    dos::get_key(false);
    _exit(0);
  }
  interrupt_raw_key_read(child);
  EXPECT_EQ(testing_support::read_file(work), "w");
}

// A file marked while a key is awaited in raw mode (by a second thread): an interrupt
// deletes it and the console still puts the terminal back.
TEST_F(TerminalTest, InterruptWithAFileMarkedDuringTheKeyReadDeletesItAndPutsTheModeBack) {
  const std::string work = at("WORK.$$$");
  testing_support::write_file(work, "w");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    const std::string dos_work = on_z(work);
    std::thread marker([&] {
      for (int i = 0; i < 500 && canonical(); ++i) usleep(10000);
      char c = dos::delete_on_signal(dos_work) >= 0 ? 'm' : 'x';
      if (write(ready[1], &c, 1) != 1) _exit(123);
    });
    marker.detach();
    dos::get_key(false);
    _exit(0);
  }
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  EXPECT_EQ(c, 'm');
  interrupt_raw_key_read(child);
  EXPECT_FALSE(testing_support::file_present(work));
}

TEST_F(TerminalTest, KeyPressedAndEcho) {
  EXPECT_FALSE(dos::key_pressed());
  type("k");
  EXPECT_TRUE(dos::key_pressed());
  EXPECT_EQ(dos::get_key(true), 'k');
  EXPECT_EQ(out_.text(), "k");
  EXPECT_FALSE(dos::key_pressed());
}

// Ctrl-D at a question ends the input for the rest of the run: a line typed later is
// not taken, as it would not be from a file at its end. A new source reads again.
TEST_F(TerminalTest, EndOfInputTypedAtAQuestionStays) {
  std::string line;
  type("\x04");
  EXPECT_FALSE(dos::read_line(line, 80));
  type("later\n");
  EXPECT_FALSE(dos::read_line(line, 80));
  // The line typed later is still there for a new source (a line after it keeps the
  // read from waiting should it have been taken).
  type("again\n");
  dos::set_console_source(in_);
  ASSERT_TRUE(dos::read_line(line, 80));
  EXPECT_EQ(line, "later");
}

TEST_F(TerminalTest, LinesAndHangUp) {
  type("caf\xc3\xa9 au lait\n");
  std::string line;
  ASSERT_TRUE(dos::read_line(line, 80));
  EXPECT_EQ(line, "caf\x82 au lait");
  // The terminal has echoed the line itself; nothing more is written.
  EXPECT_EQ(out_.text(), "");
  close(master_);
  master_ = -1;
  EXPECT_EQ(dos::get_key(false), dos::kEndOfInput);
  EXPECT_FALSE(dos::read_line(line, 80));
}

}  // namespace
