// Streams of the DOS C run-time on host files. A text stream is a stdio cookie over a
// binary host stream: "\n" goes out as CR LF, CR LF comes in as "\n", a lone CR stays,
// Ctrl-Z ends reading. Positions of a text stream count the bytes as the program sees
// them, so ftell and fseek agree with each other and rewind works; a seek finds the
// host position by reading forward from the nearest known pair of positions.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "dos/host.h"

namespace dos {
namespace host {

namespace {

constexpr int kCtrlZ = 0x1A;
constexpr size_t kWriteBuffer = 65536;

struct Stream {
  FILE* raw = nullptr;      // the host stream, binary
  FILE* self = nullptr;     // the stream the program holds
  bool text = true;
  bool append = false;
  long limit = -1;          // bytes that may reach the file, -1 without limit
  long written = 0;         // bytes that reached the file
  off64_t logical = 0;      // position as the program sees it
  off64_t logical_end = 0;  // end as the program sees it (text streams for appending)
  bool at_ctrl_z = false;   // reading stopped at a Ctrl-Z
  enum class Op { kNone, kRead, kWrite } last = Op::kNone;
  std::map<off64_t, off64_t> known;  // program position -> host position (text)
  std::unique_ptr<char[]> out;        // host bytes of the write under way
  size_t out_capacity = 0;
  size_t out_len = 0;
  std::vector<char> host_buffer;      // the host stream's buffer, when it writes
  std::vector<char> own_buffer;       // the buffer of the stream the program holds, when it writes
  Stream* next_open = nullptr;        // the list of open streams
};

// The streams not yet closed. A plain pointer, never destroyed: stdio flushes streams
// left open at exit after static objects are gone, and their cookies must still be
// there then.
Stream* open_streams = nullptr;

// Switching between reading and writing needs a positioning call on the host stream.
void switch_to(Stream& s, Stream::Op op) {
  if (s.last != op && s.last != Stream::Op::kNone) {
    off64_t here = ftello(s.raw);
    if (here >= 0) fseeko(s.raw, here, SEEK_SET);
  }
  s.last = op;
}

void remember(Stream& s) {
  if (!s.text || s.append) return;
  off64_t raw = ftello(s.raw);
  if (raw >= 0) s.known[s.logical] = raw;
}

ssize_t stream_read(void* cookie, char* buf, size_t size) {
  Stream& s = *static_cast<Stream*>(cookie);
  switch_to(s, Stream::Op::kRead);
  if (!s.text) {
    size_t n = fread(buf, 1, size, s.raw);
    s.logical += static_cast<off64_t>(n);
    return (n == 0 && ferror(s.raw)) ? -1 : static_cast<ssize_t>(n);
  }
  if (s.at_ctrl_z) return 0;
  remember(s);
  size_t out = 0;
  while (out < size) {
    int c = getc_unlocked(s.raw);
    if (c == EOF) break;
    if (c == kCtrlZ) {
      ungetc(c, s.raw);
      s.at_ctrl_z = true;
      break;
    }
    if (c == '\r') {
      int next = getc_unlocked(s.raw);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        ungetc(next, s.raw);
      }
    }
    buf[out++] = static_cast<char>(c);
  }
  s.logical += static_cast<off64_t>(out);
  return (out == 0 && ferror(s.raw)) ? -1 : static_cast<ssize_t>(out);
}

// The host bytes of `n` program bytes into `to` (room for 2 * n), each "\n" as CR LF;
// returns their count. Sixteen bytes at a time, 64 bytes a round: the round goes out as
// it is, then from each line end on its bytes go out again one place further on, behind
// a CR. Those copies read and write up to 64 bytes past the round (what lands there is
// written over by the next round), so rounds stop 128 bytes before the end; a round's
// host bytes stay within twice its program bytes, as the room allows.
size_t expand_line_ends(char* to, const char* from, size_t n) {
  char* const start = to;
  size_t i = 0;
#ifdef __SSE2__
  const __m128i line_end = _mm_set1_epi8('\n');
  auto copy64 = [](char* t, const char* f) {
    for (int k = 0; k < 64; k += 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(t + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + k)));
  };
  for (; i + 128 <= n; i += 64) {
    uint64_t ends = 0;
    for (int k = 0; k < 64; k += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + k));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), v);
      ends |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, line_end)))) << k;
    }
    size_t crs = 0;
    for (; ends != 0; ends &= ends - 1) {
      const size_t at = static_cast<size_t>(__builtin_ctzll(ends));
      to[at + crs] = '\r';
      ++crs;
      copy64(to + at + crs, from + i + at);
    }
    to += 64 + crs;
  }
#endif
  for (; i < n; ++i) {
    if (from[i] == '\n') *to++ = '\r';
    *to++ = from[i];
  }
  return static_cast<size_t>(to - start);
}

// The host bytes of a write into s.out, run by run between line ends (each "\n" of a
// text stream goes out as CR LF), as many as the stream's limit lets through. Returns
// the program bytes they stand for.
size_t translate(Stream& s, const char* buf, size_t size) {
  // At most two host bytes a program byte: room for all of them, kept from write to write.
  if (s.out_capacity < 2 * size) {
    s.out_capacity = std::max(2 * size, s.out_capacity * 2);
    s.out = std::make_unique<char[]>(s.out_capacity);
  }
  const bool limited = s.limit >= 0;
  if (s.text && !limited) {
    s.out_len = expand_line_ends(s.out.get(), buf, size);
    return size;
  }
  const size_t budget = limited ? static_cast<size_t>(std::max(0L, s.limit - s.written)) : 2 * size;
  char* out = s.out.get();
  size_t len = 0, used = 0;
  while (used < size) {
    const char* from = buf + used;
    const void* nl = s.text ? std::memchr(from, '\n', size - used) : nullptr;
    size_t run = nl ? static_cast<size_t>(static_cast<const char*>(nl) - from) : size - used;
    run = std::min(run, budget - len);
    std::memcpy(out + len, from, run);
    len += run;
    used += run;
    if (used == size || buf[used] != '\n') break;  // all taken, or the limit reached
    if (len + 2 > budget) break;
    out[len++] = '\r';
    out[len++] = '\n';
    ++used;
  }
  s.out_len = len;
  return used;
}

ssize_t stream_write(void* cookie, const char* buf, size_t size) {
  Stream& s = *static_cast<Stream*>(cookie);
  switch_to(s, Stream::Op::kWrite);
  s.at_ctrl_z = false;
  if (s.text && !s.append) {
    // What follows the write point may change; later pairs no longer hold.
    s.known.erase(s.known.upper_bound(s.logical), s.known.end());
    remember(s);
  }
  size_t used = translate(s, buf, size);
  size_t put = fwrite(s.out.get(), 1, s.out_len, s.raw);
  s.written += static_cast<long>(put);
  if (put < s.out_len) {
    // Count only the program bytes whose host bytes all went out.
    size_t raw = 0, done = 0;
    while (done < used) {
      size_t unit = (s.text && buf[done] == '\n') ? 2 : 1;
      if (raw + unit > put) break;
      raw += unit;
      ++done;
    }
    used = done;
  }
  if (!s.text) {
    s.logical = ftello(s.raw);
  } else if (s.append) {
    // Appended bytes land at the end, and so does the position.
    s.logical_end += static_cast<off64_t>(used);
    s.logical = s.logical_end;
  } else {
    s.logical += static_cast<off64_t>(used);
  }
  if (used == 0 && size > 0) {
    errno = ENOSPC;
    return -1;
  }
  return static_cast<ssize_t>(used);
}

// Reads forward from the host position that matches s.logical until the program
// position `target` (or the end of the file); returns the position reached.
off64_t scan_to(Stream& s, off64_t target) {
  off64_t pos = s.logical;
  while (pos < target) {
    int c = getc_unlocked(s.raw);
    if (c == EOF) break;
    if (c == '\r') {
      int next = getc_unlocked(s.raw);
      if (next != '\n' && next != EOF) ungetc(next, s.raw);
    }
    ++pos;
  }
  s.logical = pos;
  return pos;
}

// Puts the host stream on the nearest position known to match a program position at or
// before `logical` (the start of the file when none is), ready to read forward from
// there. 0, or -1 when the host stream cannot seek.
int go_to_known_before(Stream& s, off64_t logical) {
  auto it = s.known.upper_bound(logical);
  off64_t from_logical = 0, from_raw = 0;
  if (it != s.known.begin()) {
    --it;
    from_logical = it->first;
    from_raw = it->second;
  }
  if (fseeko(s.raw, from_raw, SEEK_SET) != 0) return -1;
  s.logical = from_logical;
  return 0;
}

int stream_seek(void* cookie, off64_t* offset, int whence) {
  Stream& s = *static_cast<Stream*>(cookie);
  if (!s.text) {
    if (fseeko(s.raw, *offset, whence) != 0) return -1;
    s.logical = *offset = ftello(s.raw);
    s.last = Stream::Op::kNone;
    return 0;
  }
  if (whence == SEEK_CUR && *offset == 0) {
    *offset = s.logical;
    return 0;
  }
  if (fflush(s.raw) != 0) return -1;
  off64_t target;
  if (whence == SEEK_SET) {
    target = *offset;
  } else if (whence == SEEK_CUR) {
    target = s.logical + *offset;
  } else if (s.append) {
    target = s.logical_end + *offset;
  } else {
    // The end as the program sees it: read forward from the nearest known position.
    if (go_to_known_before(s, s.logical) != 0) return -1;
    target = scan_to(s, INT64_MAX) + *offset;
  }
  if (target < 0) {
    errno = EINVAL;
    return -1;
  }
  if (go_to_known_before(s, target) != 0) return -1;
  off64_t reached = scan_to(s, target);
  if (reached < target) {
    // Beyond the end: as far past it as asked.
    if (fseeko(s.raw, target - reached, SEEK_END) != 0) return -1;
  } else {
    // Settle the host stream on the position found (drops any byte pushed back).
    off64_t here = ftello(s.raw);
    fseeko(s.raw, here, SEEK_SET);
  }
  s.logical = target;
  s.at_ctrl_z = false;
  s.last = Stream::Op::kNone;
  *offset = target;
  return 0;
}

int stream_close(void* cookie) {
  std::unique_ptr<Stream> s(static_cast<Stream*>(cookie));
  for (Stream** link = &open_streams; *link; link = &(*link)->next_open) {
    if (*link == s.get()) {
      *link = s->next_open;
      break;
    }
  }
  return fclose(s->raw) == 0 ? 0 : -1;
}

// The DOS run-time drops a Ctrl-Z that ends a file opened for appending and reading.
void drop_final_ctrl_z(FILE* raw) {
  if (fflush(raw) != 0) return;
  struct stat st;
  int fd = fileno(raw);
  if (fstat(fd, &st) != 0 || st.st_size == 0) return;
  unsigned char last = 0;
  if (pread(fd, &last, 1, st.st_size - 1) == 1 && last == kCtrlZ) {
    if (ftruncate(fd, st.st_size - 1) != 0) return;
  }
}

}  // namespace

bool parse_mode(const char* mode, OpenMode& m) {
  if (!mode || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) return false;
  m = OpenMode();
  m.kind = mode[0];
  for (const char* p = mode + 1; *p; ++p) {
    if (*p == '+') m.update = true;
    else if (*p == 'b') m.text = false;
    else if (*p == 't') m.text = true;
    else return false;
  }
  return true;
}

namespace {

// The stdio mode of a stream opened as `m`, always binary ("r+b", "wb"...).
std::string binary_mode(const OpenMode& m) {
  std::string mode(1, m.kind);
  if (m.update) mode += '+';
  return mode + 'b';
}

}  // namespace

FILE* open_stream(const std::string& host_path, const OpenMode& m, long write_limit, const Known& known) {
  if (host_path.empty()) return nullptr;
  // (An exclusive create refuses a folder of that name itself, as taken.)
  if (!m.exclusive) {
    if (known.what == Known::What::kStatus ? S_ISDIR(known.status.st_mode)
                                           : known.what == Known::What::kNothing && is_directory(host_path))
      return nullptr;
  }
  // A text stream reads its own file to find positions, so its host stream can always
  // read; what the program may do is fixed by the stream's own mode.
  std::string raw_mode = binary_mode(m);
  if (m.text && m.kind != 'r') raw_mode = std::string(1, m.kind) + "+b";
  FILE* raw = nullptr;
  if (m.exclusive) {
    if (m.kind != 'w') {
      errno = EINVAL;
      return nullptr;
    }
    // O_EXCL also refuses a symbolic link of that name, dangling or not.
    int fd = open(host_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    raw = fdopen(fd, "w+b");
    if (!raw) {
      int saved = errno;
      close(fd);
      unlink(host_path.c_str());
      errno = saved;
      return nullptr;
    }
  } else {
    raw = fopen(host_path.c_str(), raw_mode.c_str());
  }
  if (!raw) return nullptr;
  FILE* f = wrap_stream(raw, m, write_limit);
  if (!f) {
    fclose(raw);
    if (m.exclusive) unlink(host_path.c_str());  // the file made just now
  }
  return f;
}

FILE* wrap_stream(FILE* raw, const OpenMode& m, long write_limit) {
  if (!m.text && write_limit < 0) return raw;
  const std::string mode = binary_mode(m);

  auto s = std::make_unique<Stream>();
  s->raw = raw;
  const bool writes = m.kind != 'r' || m.update;
  if (writes) {
    // Output reaches the kernel in large writes (the stream owns the buffer, which
    // outlives the host stream: both go in stream_close).
    s->host_buffer.resize(kWriteBuffer);
    setvbuf(raw, s->host_buffer.data(), _IOFBF, s->host_buffer.size());
  }
  s->text = m.text;
  s->append = m.kind == 'a';
  s->limit = write_limit;
  if (s->append) {
    // Appending starts at the end; a text stream learns where that is for the program.
    if (m.text && m.update && fileno(raw) >= 0) drop_final_ctrl_z(raw);
    if (m.text) {
      rewind(raw);
      s->logical_end = scan_to(*s, INT64_MAX);
    } else {
      fseeko(raw, 0, SEEK_END);
      s->logical = ftello(raw);
    }
  }
  cookie_io_functions_t io;
  io.read = stream_read;
  io.write = stream_write;
  io.seek = stream_seek;
  io.close = stream_close;
  FILE* f = fopencookie(s.get(), mode.c_str(), io);
  if (!f) return nullptr;
  if (writes) {
    // Program output reaches the translation in large pieces, whose host bytes then go
    // past the host stream's buffer straight to the kernel.
    s->own_buffer.resize(kWriteBuffer);
    setvbuf(f, s->own_buffer.data(), _IOFBF, s->own_buffer.size());
  }
  s->self = f;
  s->next_open = open_streams;
  open_streams = s.release();  // owned by the stream from now on; freed by stream_close
  return f;
}

FILE* underlying_stream(FILE* stream) {
  for (Stream* s = open_streams; s; s = s->next_open)
    if (s->self == stream) return s->raw;
  return stream;
}

}  // namespace host
}  // namespace dos
