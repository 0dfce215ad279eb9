#include "softfont/soft_font.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "dos/console.h"
#include "dos/files.h"

namespace {

// Sequential reads of a stream of `length` bytes through a buffer of its own: a step
// forward that lands in what was read needs no seek on the stream, and no read asks for
// bytes past the end (each such ask costs a system call that finds nothing). get() gives
// a byte or EOF; unget() takes back the byte just got.
class Source {
 public:
  Source(FILE* in, long length) : in_(in), buf_(32768), length_(length) {}
  int get() { return at_ < end_ || fill() ? buf_[at_++] : EOF; }
  void unget(int) { --at_; }
  long tell() const { return base_ + static_cast<long>(at_); }
  bool seek(long pos) {
    // A step forward a little (less than a page) beyond what was read reads on to it; a
    // longer one, over a bitmap, costs less as a seek than as a read of what it skips.
    while (pos > base_ + static_cast<long>(end_) && pos - (base_ + static_cast<long>(end_)) < kReadOn &&
           fill()) {
    }
    if (pos >= base_ && pos <= base_ + static_cast<long>(end_)) {
      at_ = static_cast<size_t>(pos - base_);
      return true;
    }
    if (fseek(in_, pos, SEEK_SET) != 0) return false;
    base_ = pos;
    at_ = end_ = 0;
    // What follows a jump is mostly the next block's few header bytes.
    want_ = kFirstRead;
    return true;
  }
  // Bytes into `out`; the count read (short at the end of the file).
  size_t read(uint8_t* out, size_t n) {
    size_t got = 0;
    while (got < n && (at_ < end_ || fill())) {
      const size_t take = std::min(n - got, end_ - at_);
      std::copy(buf_.begin() + static_cast<long>(at_), buf_.begin() + static_cast<long>(at_ + take),
                out + got);
      at_ += take;
      got += take;
    }
    return got;
  }

 private:
  bool fill() {
    base_ += static_cast<long>(end_);
    at_ = 0;
    end_ = 0;
    if (base_ >= length_) return false;
    end_ = fread(buf_.data(), 1, std::min(want_, static_cast<size_t>(length_ - base_)), in_);
    want_ = std::min(buf_.size(), want_ * 2);
    return end_ > 0;
  }

  static constexpr size_t kFirstRead = 512;
  static constexpr long kReadOn = 4096;

  FILE* in_;
  std::vector<uint8_t> buf_;
  size_t want_ = kFirstRead;  // bytes the next fill reads: more while reading on in order
  size_t at_ = 0, end_ = 0;
  long base_ = 0;  // file position of buf_[0]
  long length_;    // bytes in the stream
};

// A stream read byte by byte through stdio.
struct StreamSource {
  FILE* in;
  int get() { return getc(in); }
  void unget(int ch) { ungetc(ch, in); }
};

// Reads bytes up to and including the next `wanted`; false at end of file.
template <class In>
bool skip_past(In& in, int wanted) {
  int ch;
  while ((ch = in.get()) != EOF) {
    if (ch == wanted) return true;
  }
  return false;
}

// A formatted decimal read: leading white space, an optional sign, digits. The value is
// held to the 16-bit signed range. False (nothing but blanks and the sign consumed) when
// no digit follows.
template <class In>
bool read_decimal(In& in, int& value) {
  int ch = in.get();
  while (ch != EOF && isspace(ch)) ch = in.get();
  bool negative = false;
  if (ch == '+' || ch == '-') {
    negative = ch == '-';
    ch = in.get();
  }
  if (ch == EOF || !isdigit(ch)) {
    if (ch != EOF) in.unget(ch);
    value = 0;
    return false;
  }
  long magnitude = 0;
  while (ch != EOF && isdigit(ch)) {
    if (magnitude < 100000) magnitude = magnitude * 10 + (ch - '0');
    ch = in.get();
  }
  if (ch != EOF) in.unget(ch);
  long v = negative ? -magnitude : magnitude;
  value = static_cast<int>(std::clamp(v, -32768L, 32767L));
  return true;
}

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void put_be16(FILE* out, uint16_t v) {
  putc(v >> 8, out);
  putc(v & 0xFF, out);
}

void reject_file() { fputs("Not a proper Soft font file\n", dos::con_err()); }

// Fills the 31 descriptor fields from the 64 bytes of the descriptor.
void unpack_descriptor(const uint8_t* d, SoftFontHeader& h) {
  h.descriptor_size = be16(d + 0);
  h.header_format = d[2];
  h.font_type = d[3];
  h.reserved_4 = be16(d + 4);
  h.baseline = be16(d + 6);
  h.cell_width = be16(d + 8);
  h.cell_height = be16(d + 10);
  h.orientation = d[12];
  h.spacing = d[13];
  h.symbol_set = be16(d + 14);
  h.pitch = static_cast<int16_t>(be16(d + 16));
  h.height = static_cast<int16_t>(be16(d + 18));
  h.x_height = be16(d + 20);
  h.width_type = static_cast<int8_t>(d[22]);
  h.style = d[23];
  h.stroke_weight = static_cast<int8_t>(d[24]);
  h.typeface = d[25];
  h.reserved_26 = d[26];
  h.serif_style = d[27];
  h.reserved_28 = be16(d + 28);
  h.underline_distance = static_cast<int8_t>(d[30]);
  h.underline_height = d[31];
  h.text_height = be16(d + 32);
  h.text_width = be16(d + 34);
  h.reserved_36 = be16(d + 36);
  h.reserved_38 = be16(d + 38);
  h.pitch_extended = d[40];
  h.height_extended = d[41];
  h.reserved_42 = be16(d + 42);
  h.reserved_44 = be16(d + 44);
  h.reserved_46 = be16(d + 46);
  std::copy(d + 48, d + 64, h.font_name.begin());
}

void write_descriptor(FILE* out, const SoftFontHeader& h) {
  put_be16(out, h.descriptor_size);
  putc(h.header_format, out);
  putc(h.font_type, out);
  put_be16(out, h.reserved_4);
  put_be16(out, h.baseline);
  put_be16(out, h.cell_width);
  put_be16(out, h.cell_height);
  putc(h.orientation, out);
  putc(h.spacing, out);
  put_be16(out, h.symbol_set);
  put_be16(out, static_cast<uint16_t>(h.pitch));
  put_be16(out, static_cast<uint16_t>(h.height));
  put_be16(out, h.x_height);
  putc(static_cast<uint8_t>(h.width_type), out);
  putc(h.style, out);
  putc(static_cast<uint8_t>(h.stroke_weight), out);
  putc(h.typeface, out);
  putc(h.reserved_26, out);
  putc(h.serif_style, out);
  put_be16(out, h.reserved_28);
  putc(static_cast<uint8_t>(h.underline_distance), out);
  putc(h.underline_height, out);
  put_be16(out, h.text_height);
  put_be16(out, h.text_width);
  put_be16(out, h.reserved_36);
  put_be16(out, h.reserved_38);
  putc(h.pitch_extended, out);
  putc(h.height_extended, out);
  put_be16(out, h.reserved_42);
  put_be16(out, h.reserved_44);
  put_be16(out, h.reserved_46);
  fwrite(h.font_name.data(), 1, h.font_name.size(), out);
}

// After a character block: steps over any continuation blocks that follow it directly
// (ESC ( s n W, then format 4 and continuation 1), so that their bitmap bytes are never
// scanned for escapes. Leaves the stream at the first byte that is not part of one.
// False when the file ends inside a continuation block.
bool skip_continuations(Source& in, long file_len) {
  for (;;) {
    long start = in.tell();
    int value = 0;
    bool is_continuation = in.get() == 27 && in.get() == '(' && in.get() == 's' &&
                           read_decimal(in, value) && in.get() == 'W' && value >= 2 &&
                           in.get() == 4 && in.get() == 1;
    if (!is_continuation) {
      in.seek(start);
      return true;
    }
    long next = in.tell() + (value - 2);
    if (next > file_len) return false;
    in.seek(next);
  }
}

}  // namespace

uint32_t raster_size(const CharDescriptor& cd) {
  return ((static_cast<uint32_t>(cd.char_width) + 7) / 8) * cd.char_height;
}

uint16_t read_be16(FILE* in) {
  int hi = getc(in);
  int lo = getc(in);
  if (hi == EOF) hi = 0;
  if (lo == EOF) lo = 0;
  return static_cast<uint16_t>(hi << 8 | lo);
}

int read_soft_font_header(FILE* file, SoftFontHeader& header, SoftFontRules rules) {
  header = SoftFontHeader{};
  const long file_len = dos::stream_length(file);
  if (file_len < 0 || fseek(file, 0, SEEK_SET) != 0) {
    reject_file();
    return 0;
  }
  header.file_length = file_len;
  Source in(file, file_len);
  // However the reading ends, the stream is left where the reading got to.
  struct LeaveAtReadPosition {
    FILE* file;
    const Source& in;
    ~LeaveAtReadPosition() { fseek(file, in.tell(), SEEK_SET); }
  } leave{file, in};
  int header_count = 0;
  if (!skip_past(in, 's') || !read_decimal(in, header_count) || in.get() != 'W' ||
      header_count < 0) {
    reject_file();
    return 0;
  }

  long p = in.tell();
  uint8_t d[64] = {};
  if (in.read(d, sizeof d) != sizeof d) {
    reject_file();
    return 0;
  }
  unpack_descriptor(d, header);

  // The descriptor bytes the header really holds; bytes beyond the 64th are kept apart,
  // the header's remaining bytes are the trailing data.
  int ds = header.descriptor_size;
  int desc_end = std::min(ds, header_count);
  int extra_len = 0;
  if (desc_end < 64) {
    in.seek(p + desc_end);
  } else {
    extra_len = desc_end - 64;
  }
  int trailing_len = std::max(0, header_count - ds);
  try {
    header.extra_descriptor.assign(static_cast<size_t>(extra_len) + 1, 0);
    header.trailing_data.assign(static_cast<size_t>(trailing_len) + 1, 0);
  } catch (const std::bad_alloc&) {
    fputs("Memory allocation error for Font header\n", dos::con());
    return 0;
  }
  header.extra_descriptor_len = static_cast<uint16_t>(extra_len);
  header.trailing_data_len = static_cast<uint16_t>(trailing_len);
  // A header cut short by the end of the file keeps zeros for the missing bytes.
  if (in.read(header.extra_descriptor.data(), extra_len) == static_cast<size_t>(extra_len))
    in.read(header.trailing_data.data(), trailing_len);

  // The converter indexes only the first of consecutive blocks with the same code;
  // before the first block there is no previous code, so a font starting at code 0
  // keeps that character.
  int count = 0;
  int previous = -1;
  for (;;) {
    if (!skip_past(in, 'c')) break;
    int code = 0;
    bool have_code = read_decimal(in, code);
    if (!skip_past(in, 's')) break;
    int block = 0;
    read_decimal(in, block);
    if (in.get() != 'W') {
      fputs("Can't get widths\n", dos::con());
      fprintf(dos::con(), "Ftell = %lx\n", static_cast<unsigned long>(in.tell()));
      return 0;
    }
    long here = in.tell();
    bool in_range = have_code && code >= 0 && code <= 255;
    if (in_range) {
      if (rules == SoftFontRules::installer) {
        header.char_pos[code] = static_cast<int32_t>(here);
        ++count;
      } else if (code != previous) {
        header.char_pos[code] = static_cast<int32_t>(here);
        ++count;
      }
    }
    previous = have_code ? code : -1;
    long next = here + std::max(block, 0);
    if (next > file_len) break;
    in.seek(next);
    if (!skip_continuations(in, file_len)) break;
  }
  header.descriptor_size = 64;
  return count;
}

namespace {

// Bytes a reader steps over by reading rather than by seeking.
constexpr long kReadAhead = 4096;

// Puts a reading stream at `pos`: bytes just ahead are read past (a seek would cost the
// stream its buffer and a system call); anything else is a seek.
bool go_to(FILE* in, long pos) {
  long here = dos::stream_writing(in) ? -1 : ftell(in);
  if (here == pos) return true;
  if (here < 0 || pos < here || pos - here > kReadAhead) return fseek(in, pos, SEEK_SET) == 0;
  uint8_t skipped[kReadAhead];
  const size_t n = static_cast<size_t>(pos - here);
  return fread(skipped, 1, n, in) == n;
}

// The descriptor of an indexed code and its bitmap size; false when the descriptor or
// the bitmap would run past the end of the file (or the position cannot be reached).
bool load_char_descriptor(FILE* in, long file_len, int32_t pos, CharDescriptor& r,
                          uint32_t& size) {
  if (file_len <= 0) file_len = dos::stream_length(in);
  if (file_len < 0 || pos + 16L > file_len || !go_to(in, pos)) return false;
  uint8_t d[16];
  if (fread(d, 1, sizeof d, in) != sizeof d) return false;
  r.format = d[0];
  r.continuation = d[1];
  r.descriptor_size = d[2];
  r.char_class = d[3];
  r.orientation = d[4];
  r.reserved = d[5];
  r.left_offset = static_cast<int16_t>(be16(d + 6));
  r.top_offset = static_cast<int16_t>(be16(d + 8));
  r.char_width = be16(d + 10);
  r.char_height = be16(d + 12);
  r.delta_x = static_cast<int16_t>(be16(d + 14));
  size = raster_size(r);
  // A bitmap that the rest of the file cannot hold belongs to a damaged file.
  return size <= static_cast<unsigned long>(file_len - (pos + 16L));
}

}  // namespace

uint32_t read_char_descriptor(FILE* in, int code, const SoftFontHeader& header,
                              CharDescriptor& cd) {
  cd = CharDescriptor{};
  if (code < 0 || code > 255) return 0;
  int32_t pos = header.char_pos[code];
  if (pos == 0) return 0;
  CharDescriptor r;
  uint32_t size = 0;
  if (!load_char_descriptor(in, header.file_length, pos, r, size)) return 0;
  cd = r;
  return size;
}

bool char_cut_short(FILE* in, int code, const SoftFontHeader& header) {
  if (code < 0 || code > 255 || header.char_pos[code] == 0) return false;
  CharDescriptor r;
  uint32_t size = 0;
  return !load_char_descriptor(in, header.file_length, header.char_pos[code], r, size);
}

int32_t read_continuation_header(FILE* file) {
  StreamSource in{file};
  if (!skip_past(in, 's')) return 0;
  int n = 0;
  if (!read_decimal(in, n)) return 0;
  if (in.get() != 'W' || in.get() != 4 || in.get() != 1) return 0;
  return n > 2 ? n - 2 : 0;
}

void write_soft_font_header(FILE* out, SoftFontHeader& header) {
  header.descriptor_size = 64;
  fprintf(out, "\x1b)s%dW", 64 + header.extra_descriptor_len + header.trailing_data_len);
  write_descriptor(out, header);
  fwrite(header.extra_descriptor.data(), 1,
         std::min<size_t>(header.extra_descriptor_len, header.extra_descriptor.size()), out);
  fwrite(header.trailing_data.data(), 1,
         std::min<size_t>(header.trailing_data_len, header.trailing_data.size()), out);
}

int write_char_descriptor(FILE* out, SoftFontWriter& writer, int code, CharDescriptor& cd) {
  int64_t total = static_cast<int64_t>(raster_size(cd)) + 16;
  int32_t block;
  int flag = 0;
  if (writer.rules == SoftFontRules::converter) {
    if (total <= kMaxBlock) {
      writer.pending_raster = 0;
      block = static_cast<int32_t>(total);
    } else {
      writer.pending_raster = static_cast<int32_t>(total - kMaxBlock);
      block = kMaxBlock;
      flag = 1;
    }
  } else {
    if (total > kMaxBlock) return -1;
    writer.pending_raster = 0;
    block = static_cast<int32_t>(total);
  }
  writer.block_raster = block - 16;
  fprintf(out, "\x1b*c%dE\x1b(s%dW", code, block);
  putc(cd.format, out);
  putc(cd.continuation, out);
  putc(cd.descriptor_size, out);
  putc(cd.char_class, out);
  putc(cd.orientation, out);
  putc(cd.reserved, out);
  put_be16(out, static_cast<uint16_t>(cd.left_offset));
  put_be16(out, static_cast<uint16_t>(cd.top_offset));
  put_be16(out, cd.char_width);
  put_be16(out, cd.char_height);
  put_be16(out, static_cast<uint16_t>(cd.delta_x));
  if (writer.rules == SoftFontRules::converter) cd.continuation = static_cast<uint8_t>(flag);
  return flag;
}

int write_continuation_header(FILE* out, SoftFontWriter& writer, CharDescriptor& cd) {
  int32_t t = writer.pending_raster + 2;
  int32_t block;
  int flag = 0;
  if (t <= kMaxBlock) {
    writer.pending_raster = 0;
    block = t;
  } else {
    block = kMaxBlock;
    writer.pending_raster -= kMaxBlock - 2;
    flag = 1;
  }
  writer.block_raster = block - 2;
  fprintf(out, "\x1b(s%dW", block);
  putc(cd.format, out);
  putc(cd.continuation, out);
  cd.continuation = static_cast<uint8_t>(flag);
  return flag;
}
