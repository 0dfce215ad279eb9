// Scaler benchmark: a synthetic 72-point soft font of 256 characters at 300 dpi is
// scaled to 96 x 72, 96 x 96 and 150 x 150 dpi. Prints the source megapixels per second
// of each run, the work area the scaler needs, and the process's peak memory.
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dos/console.h"
#include "screenfont/scaler.h"
#include "screenfont/screen_source.h"
#include "softfont/soft_font.h"

namespace {

constexpr int kCellHeight = 300;  // 72 points at 300 dpi

// Appends the high byte first, the order of soft font fields: 300 becomes 0x01 0x2C.
void put_be16(std::string& s, int v) {
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
  s.push_back(static_cast<char>(v & 0xFF));
}

// A character of `width` x kCellHeight pixels: a ring, a bar and a diagonal that move
// with the code, so no two characters are alike.
std::string character(int code, int width) {
  // Rows are padded to whole bytes: 160 pixels take 20 bytes, 161 take 21.
  const int row_bytes = (width + 7) / 8;
  std::string raster(static_cast<size_t>(row_bytes) * kCellHeight, '\0');
  const double cx = width / 2.0, cy = kCellHeight / 2.0;
  const double rx = width * 0.42, ry = kCellHeight * 0.4;
  const double thickness = 0.1 + (code % 7) * 0.02;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < width; ++x) {
      // Distance from the centre scaled so that 1.0 lies on the ellipse; the ring is the band
      // within `thickness` of it, from 0.10 to 0.22 depending on the code.
      const double d = std::hypot((x - cx) / rx, (y - cy) / ry);
      bool ink = std::fabs(d - 1.0) < thickness;
      // The bar starts below row 0, 50, 100, 150 or 200 and covers 23 rows, as both comparisons
      // are strict: 101 to 123 when code % 5 is 2.
      ink = ink || (y > kCellHeight * (code % 5) / 6 && y < kCellHeight * (code % 5) / 6 + 24);
      // The diagonal's column wraps round at the width. For code 10, width 200 and row 150 it is
      // 100 + 10 = 110, which inks columns 97 to 123.
      ink = ink || std::abs(x - (y * width / kCellHeight + code) % width) < 14;
      // The leftmost pixel is the top bit: x = 10 sets 0x20 in the row's second byte.
      if (ink) raster[static_cast<size_t>(y * row_bytes + x / 8)] |= static_cast<char>(0x80 >> (x % 8));
    }
  }
  return raster;
}

std::string synthetic_font(long& source_pixels) {
  std::string d;
  put_be16(d, 64);
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  d += std::string("\x00\x02", 2);
  put_be16(d, 0);
  put_be16(d, 240);   // baseline
  put_be16(d, 280);   // cell width
  put_be16(d, kCellHeight);
  d += std::string("\x00\x01", 2);  // portrait, proportional
  put_be16(d, 277);
  put_be16(d, 480);   // pitch
  put_be16(d, 1200);  // height: 72 points
  while (d.size() < 48) d.push_back('\0');
  // Exactly 16 characters after 48 bytes make the 64 that both the first field and the escape
  // sequence below announce; a name of another length would put the reader out of step.
  d += "BENCH 72 POINT  ";
  std::string font = "\x1b)s64W" + d;
  source_pixels = 0;
  for (int code = 0; code < 256; ++code) {
    // Widths run from 160 to 259, which keeps every character below the cell width of 280.
    const int width = 160 + (code * 37) % 100;
    const std::string raster = character(code, width);
    // These six bytes and the five 16-bit values after them form the 16-byte descriptor that is
    // added to the raster size in the block length below.
    std::string cd = std::string("\x04\x00\x0e\x01\x00\x00", 6);
    put_be16(cd, 4);
    put_be16(cd, 240);
    put_be16(cd, width);
    put_be16(cd, kCellHeight);
    put_be16(cd, (width + 10) * 4);
    font += "\x1b*c" + std::to_string(code) + "E";
    font += "\x1b(s" + std::to_string(16 + raster.size()) + "W" + cd + raster;
    source_pixels += static_cast<long>(width) * kCellHeight;
  }
  return font;
}

}  // namespace

int main() {
  char dir_template[] = "/tmp/screenfont_bench.XXXXXX";
  if (!mkdtemp(dir_template)) return 1;
  const std::string dir = dir_template;
  const std::string input = dir + "/BENCH72.USP";
  const std::string output = dir + "/temp$$$$.anp";
  long source_pixels = 0;
  {
    const std::string font = synthetic_font(source_pixels);
    FILE* f = fopen(input.c_str(), "wb");
    if (!f) return 1;
    fwrite(font.data(), 1, font.size(), f);
    fclose(f);
  }
  // Progress lines go nowhere; no key ever waits.
  FILE* quiet = fopen("/dev/null", "w");
  FILE* keys = tmpfile();
  dos::set_console_sink(quiet);
  dos::set_console_source(keys);

  size_t work_area = 0;
  {
    HpScaleState state;
    // The scale factors and the font header must be set before reserve_hp_work_area is called with
    // them. If opening, reading or reserving fails, work_area stays 0 and the benchmark goes on.
    state.x = state.y = screen_scale_factor(96);
    FILE* in = fopen(input.c_str(), "rb");
    SoftFontHeader header;
    if (in && read_soft_font_header(in, header, SoftFontRules::installer) > 0 &&
        reserve_hp_work_area(in, header, state))
      work_area = state.grid.area.size() + state.row.size();
    if (in) fclose(in);
  }

  std::printf("source: 256 characters, %.2f megapixels\n", source_pixels / 1e6);
  struct Run {
    int h, v;
  } runs[] = {{96, 72}, {96, 96}, {150, 150}};
  int status = 0;
  for (const Run& r : runs) {
    const double x = screen_scale_factor(r.h), y = screen_scale_factor(r.v);
    const int rounds = 3;
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
      const auto start = std::chrono::steady_clock::now();
      // A failure is kept for the exit code, but the remaining rounds and resolutions still run.
      if (reduce_font(input, output, x, y) != 0) status = 1;
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      best = std::min(best, took.count());
    }
    // The rate counts source pixels, so the three resolutions are compared on equal input: 16
    // megapixels in 0.5 s give 32.
    std::printf("%3d x %3d dpi: %8.1f source megapixels per second (%.3f s)\n", r.h, r.v,
                source_pixels / 1e6 / best, best);
  }
  // The console must let go of both streams before they are closed below.
  dos::set_console_sink(nullptr);
  dos::set_console_source(nullptr);
  struct rusage usage;
  // The peak covers the whole life of the process, so building the synthetic font counts too;
  // Linux gives it in kilobytes.
  getrusage(RUSAGE_SELF, &usage);
  std::printf("work area for one font: %zu bytes; peak resident memory: %ld kilobytes\n", work_area,
              usage.ru_maxrss);
  remove(output.c_str());
  remove(input.c_str());
  rmdir(dir.c_str());
  fclose(quiet);
  fclose(keys);
  return status;
}
