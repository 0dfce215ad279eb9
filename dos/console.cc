#include "dos/console.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <string>
#include <vector>

#include "dos/codepage.h"
#include "dos/ending_signals.h"
#include "dos/folder_index.h"

namespace dos {

namespace {

// Least time between two looks at the keyboard for a key that interrupts work.
constexpr std::chrono::milliseconds kInterruptPollInterval(5);

FILE* out_sink = nullptr;  // nullptr: standard output
FILE* err_sink = nullptr;  // nullptr: standard error
FILE* key_source = nullptr;  // nullptr: standard input
bool terminal_lines_ended = false;  // read_line met the terminal's end of input
std::string pending;       // bytes read ahead from a terminal

int out_tag = 0;
int err_tag = 0;

// What each live hold keeps, the outermost first.
std::vector<std::string> held;
bool screen_has_terminal = false;

// Output bound for standard output when that is a file or a device other than a terminal
// (/dev/null): nobody watches a line grow there, so whole lines go out together; the bytes
// are the same. A terminal or a pipe gets each write at once.
std::string out_lines;
constexpr size_t kMaxOutLines = 65536;

// Whether standard output goes through out_lines, learned once.
bool out_by_lines() {
  static const bool by_lines = [] {
    struct stat st;
    if (fstat(STDOUT_FILENO, &st) != 0) return false;
    return S_ISREG(st.st_mode) || (S_ISCHR(st.st_mode) && !isatty(STDOUT_FILENO));
  }();
  return by_lines && !out_sink;
}

// Writes out what out_lines holds; false when not all went.
bool flush_out_lines() {
  if (out_lines.empty()) return true;
  size_t put = fwrite(out_lines.data(), 1, out_lines.size(), stdout);
  fflush(stdout);
  bool all = put == out_lines.size();
  out_lines.clear();
  return all;
}

void flush_out_lines_at_exit() { flush_out_lines(); }

// Writes console bytes to the stream's target, translated; false when not all went.
bool write_through(bool error_stream, const char* buf, size_t size) {
  std::string text = cp437_to_utf8(std::string(buf, size));
  if (!error_stream && out_by_lines()) {
    static const bool registered = std::atexit(flush_out_lines_at_exit) == 0;
    (void)registered;
    out_lines += text;
    if (text.find('\n') == std::string::npos && out_lines.size() < kMaxOutLines) return true;
    return flush_out_lines();
  }
  // Standard error may share the file of standard output: what waits goes first.
  if (error_stream) flush_out_lines();
  FILE* target = error_stream ? (err_sink ? err_sink : stderr) : (out_sink ? out_sink : stdout);
  size_t put = fwrite(text.data(), 1, text.size(), target);
  fflush(target);
  return put == text.size();
}

void release_at_exit() {
  if (!screen_has_terminal) con_release_held();
}

ssize_t console_write(void* cookie, const char* buf, size_t size) {
  if (!held.empty()) {
    held.back().append(buf, size);
    return static_cast<ssize_t>(size);
  }
  return write_through(cookie == &err_tag, buf, size) ? static_cast<ssize_t>(size) : -1;
}

// A console stream: unbuffered, so that output appears on a terminal when it is written,
// as on DOS (into a file it goes a line at a time).
FILE* make_console(int* tag) {
  cookie_io_functions_t io{};
  io.write = console_write;
  FILE* f = fopencookie(tag, "w", io);
  if (f) setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

FILE* input() { return key_source ? key_source : stdin; }

int input_terminal() {
  int fd = fileno(input());
  return (fd >= 0 && isatty(fd)) ? fd : -1;
}

// Raw mode of the terminal while one key is read; a signal that ends the program in
// the meantime puts the terminal back first.
struct termios saved_mode;
int raw_fd = -1;

void put_terminal_back() {
  if (raw_fd >= 0) tcsetattr(raw_fd, TCSANOW, &saved_mode);
}

void restore_and_reraise(int sig) {
  put_terminal_back();
  signal(sig, SIG_DFL);
  raise(sig);
}

class RawMode {
 public:
  explicit RawMode(int fd) : fd_(fd) {
    if (tcgetattr(fd, &saved_mode) != 0) return;
    struct termios raw = saved_mode;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // The layer's handler of the ending signals, when in place, puts the terminal back
    // too. Only signals that would end the program get this handler; a signal the program
    // ignores or handles itself keeps its way.
    host::add_ending_cleanup(put_terminal_back);
    catch_if_default(SIGINT, old_int_);
    catch_if_default(SIGQUIT, old_quit_);
    catch_if_default(SIGTERM, old_term_);
    raw_fd = fd;
    tcsetattr(fd, TCSANOW, &raw);
  }
  ~RawMode() {
    if (raw_fd < 0) return;
    tcsetattr(fd_, TCSANOW, &saved_mode);
    raw_fd = -1;
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGQUIT, &old_quit_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
  }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
 private:
  static void catch_if_default(int sig, struct sigaction& old) {
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return;
    struct sigaction sa {};
    sa.sa_handler = restore_and_reraise;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }

  int fd_;
  struct sigaction old_int_ {}, old_quit_ {}, old_term_ {};
};

// One byte from the terminal, waiting at most timeout_ms (-1: as long as it takes);
// -1 at end of input or when the time ran out.
int terminal_byte(int fd, int timeout_ms) {
  if (!pending.empty()) {
    int b = static_cast<unsigned char>(pending[0]);
    pending.erase(0, 1);
    return b;
  }
  if (timeout_ms >= 0) {
    struct pollfd p {fd, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return -1;
  }
  unsigned char b;
  ssize_t n;
  do {
    n = read(fd, &b, 1);
  } while (n < 0 && errno == EINTR);
  return n == 1 ? b : -1;
}

constexpr int kSequenceWait = 50;  // ms within which the rest of a key's bytes arrive

int scan_key(int scan) { return scan * 256; }

// The PC key of a terminal escape sequence after ESC [ or ESC O; 0 when unknown.
int sequence_key(int fd, int introducer) {
  std::string params;
  int final = -1;
  while ((final = terminal_byte(fd, kSequenceWait)) >= 0) {
    if (final >= 0x40 && final <= 0x7E) break;
    params += static_cast<char>(final);
  }
  if (final < 0) return 0;
  if (introducer == 'O') {
    switch (final) {
      case 'P': return scan_key(0x3B);
      case 'Q': return scan_key(0x3C);
      case 'R': return scan_key(0x3D);
      case 'S': return scan_key(0x3E);
    }
  }
  switch (final) {
    case 'A': return scan_key(0x48);
    case 'B': return scan_key(0x50);
    case 'C': return scan_key(0x4D);
    case 'D': return scan_key(0x4B);
    case 'H': return scan_key(0x47);
    case 'F': return scan_key(0x4F);
    case '~': break;
    default: return 0;
  }
  int n = std::atoi(params.c_str());
  switch (n) {
    case 1: case 7: return scan_key(0x47);
    case 2: return scan_key(0x52);
    case 3: return scan_key(0x53);
    case 4: case 8: return scan_key(0x4F);
    case 5: return scan_key(0x49);
    case 6: return scan_key(0x51);
    case 11: case 12: case 13: case 14: case 15: return scan_key(0x3B + n - 11);
    case 17: case 18: case 19: case 20: case 21: return scan_key(0x40 + n - 17);
    case 23: return scan_key(0x85);
    case 24: return scan_key(0x86);
  }
  return 0;
}

// One key from a terminal in raw mode: escape sequences become scan codes, UTF-8
// characters their code page 437 byte, DEL the backspace.
int terminal_key(int fd) {
  for (;;) {
    int b = terminal_byte(fd, -1);
    if (b < 0) return kEndOfInput;
    if (b == 0x1B) {
      int next = terminal_byte(fd, kSequenceWait);
      if (next < 0) return 27;
      if (next == '[' || next == 'O') {
        int key = sequence_key(fd, next);
        if (key != 0) return key;
        continue;  // a key the PC does not have
      }
      pending.insert(pending.begin(), static_cast<char>(next));
      return 27;
    }
    if (b == 0x7F) return 8;
    if (b == '\n') return 13;
    if (b >= 0xC0) {
      std::string seq(1, static_cast<char>(b));
      int len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
      while (static_cast<int>(seq.size()) < len) {
        int c = terminal_byte(fd, kSequenceWait);
        if (c < 0) break;
        seq += static_cast<char>(c);
      }
      std::string cp = utf8_to_cp437(seq);
      return cp.size() == 1 ? static_cast<unsigned char>(cp[0]) : '?';
    }
    return b;
  }
}

// One key from scripted input: the next byte. A line end is Enter (CR LF counts once);
// a 0 byte introduces an extended key, whose scan code is the next byte.
int scripted_key(FILE* in) {
  int c = getc(in);
  if (c == EOF) return kEndOfInput;
  if (c == 0) {
    int scan = getc(in);
    return scan == EOF ? kEndOfInput : scan * 256;
  }
  if (c == '\r') {
    int next = getc(in);
    if (next != '\n' && next != EOF) ungetc(next, in);
    return 13;
  }
  if (c == '\n') return 13;
  return c;
}

}  // namespace

FILE* con() {
  static FILE* stream = make_console(&out_tag);
  return stream;
}

FILE* con_err() {
  static FILE* stream = make_console(&err_tag);
  return stream;
}

ConsoleHold::ConsoleHold() {
  static const bool registered = std::atexit(release_at_exit) == 0;
  (void)registered;
  con_flush();
  depth_ = held.size();
  held.emplace_back();
}

ConsoleHold::~ConsoleHold() {
  con_flush();
  if (held.size() != depth_ + 1) return;  // released at the end of the program
  std::string text;
  text.swap(held.back());
  held.pop_back();
  if (!held.empty()) held.back() += text;
  else if (!text.empty()) write_through(false, text.data(), text.size());
}

std::string ConsoleHold::take() {
  con_flush();
  std::string text;
  if (depth_ < held.size()) text.swap(held[depth_]);
  return text;
}

void con_release_held() {
  con_flush();
  std::string all;
  for (std::string& text : held) {
    all += text;
    text.clear();
  }
  if (!all.empty()) write_through(false, all.data(), all.size());
  flush_out_lines();
}

void con_screen_shown(bool shown) { screen_has_terminal = shown; }

int con_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vfprintf(con(), format, args);
  va_end(args);
  return n;
}

void con_flush() {
  fflush(con());
  fflush(con_err());
  flush_out_lines();
}

void con_bell() {
  fputc('\a', con());
  fflush(con());
}

int get_key(bool echo) {
  con_flush();
  // While the user is asked, anything may change on the disk.
  host::renew_lookup_batch();
  int key;
  int fd = input_terminal();
  if (fd >= 0) {
    RawMode raw(fd);
    key = terminal_key(fd);
  } else {
    key = scripted_key(input());
  }
  if (echo && key > 0 && key < 256) {
    fputc(key, con());
    fflush(con());
  }
  return key;
}

bool key_pressed() {
  con_flush();
  int fd = input_terminal();
  if (fd >= 0) {
    if (!pending.empty()) return true;
    RawMode raw(fd);
    struct pollfd p {fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }
  FILE* in = input();
#ifdef __GLIBC__
  if (in->_IO_read_ptr < in->_IO_read_end) return true;
#endif
  int in_fd = fileno(in);
  if (in_fd < 0 || feof(in)) return true;  // the next read answers at once
  struct pollfd p {in_fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

bool interrupt_key_waiting() {
  FILE* in = input();
  // Scripted input answers from what stdio holds, the same at every call.
#ifdef __GLIBC__
  if (in->_IO_read_ptr < in->_IO_read_end) return true;
#endif
  if (feof(in)) return false;
  // Whether the input is a terminal, learned once for each input stream.
  static FILE* known_input = nullptr;
  static bool terminal = false;
  if (in != known_input) {
    known_input = in;
    terminal = input_terminal() >= 0;
  }
  if (!terminal) return key_pressed();
  if (!pending.empty()) return true;
  static std::chrono::steady_clock::time_point last_look;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_look < kInterruptPollInterval) return false;
  last_look = now;
  return key_pressed();
}

bool read_line(std::string& line, size_t max_len) {
  con_flush();
  host::renew_lookup_batch();
  line.clear();
  std::string raw;
  bool ended = false;  // a line end was read
  int fd = input_terminal();
  if (fd >= 0) {
    // An end of input typed at one question stays the end for the later ones, as a
    // file's end does.
    if (terminal_lines_ended) return false;
    // The terminal edits and echoes the line.
    for (;;) {
      int b = terminal_byte(fd, -1);
      if (b < 0) {
        terminal_lines_ended = true;
        break;
      }
      if (b == '\n') {
        ended = true;
        break;
      }
      raw += static_cast<char>(b);
    }
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    raw = utf8_to_cp437(raw);
  } else {
    FILE* in = input();
    int c;
    while ((c = getc(in)) != EOF) {
      if (c == '\n') {
        ended = true;
        break;
      }
      // What lies beyond the kept characters (and a CR that may end them) is dropped
      // as it is read, so a long input line costs no memory.
      if (raw.size() <= max_len) raw += static_cast<char>(c);
    }
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  }
  if (!ended && raw.empty()) return false;
  line = raw.substr(0, max_len);
  if (fd < 0) {
    // Scripted answers show in the output as typed ones would.
    fwrite(line.data(), 1, line.size(), con());
    fputc('\n', con());
  }
  return true;
}

void set_console_sink(FILE* sink) {
  con_flush();
  out_sink = sink;
}

void set_console_error_sink(FILE* sink) {
  con_flush();
  err_sink = sink;
}

void set_console_source(FILE* source) {
  key_source = source;
  pending.clear();
  terminal_lines_ended = false;
}

}  // namespace dos
