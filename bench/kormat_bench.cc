// KORMAT throughput: converts a large synthetic soft font (256 characters of large
// bitmaps, some split into continuation blocks) and reports megabytes of font program
// written per second, beside `xxd -p` turning the same raster bytes into hexadecimal in
// the same run: the practical limit for a hexadecimal copy.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "softfont/soft_font.h"

namespace {

struct Timed {
  // Stays -1 when the child did not exit by itself, for example when a signal ended it. run's
  // child exits with 126 when it cannot change directory and with 127 when the program cannot be
  // started.
  int status = -1;
  double seconds = 0;
};

// Runs a program with its standard output sent to `out_path` (or /dev/null).
Timed run(const std::vector<std::string>& argv, const std::string& cwd, const std::string& out_path) {
  Timed t;
  // The clock starts before the fork, so the measured time includes starting the process as well
  // as its work.
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    // _exit leaves without flushing the stdio buffers that the child copied from its parent, which
    // would otherwise be written twice.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    int fd = open(out_path.empty() ? "/dev/null" : out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, 1);
    // The pointers borrow the strings of argv, which outlive the exec; execvp needs a null pointer
    // after the last argument.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  t.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return t;
}

long size_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Writes the font with the converter's writer and the raster bytes alone beside it.
bool make_font(const std::string& font_path, const std::string& raster_path) {
  FILE* font = fopen(font_path.c_str(), "wb");
  FILE* raster = fopen(raster_path.c_str(), "wb");
  if (!font || !raster) return false;
  SoftFontHeader h;
  h.font_type = 2;
  h.baseline = 500;
  h.cell_width = 900;
  h.cell_height = 700;
  h.spacing = 1;
  h.height = 800;
  h.pitch = 1200;
  const char notice[] = "Synthetic benchmark font";
  // sizeof counts the closing zero: 25 bytes are stored, while the length field below says 24.
  h.trailing_data.assign(notice, notice + sizeof notice);
  h.trailing_data_len = sizeof notice - 1;
  h.extra_descriptor.assign(1, 0);
  write_soft_font_header(font, h);
  SoftFontWriter w;
  w.rules = SoftFontRules::converter;
  std::vector<uint8_t> bitmap;
  // A fixed seed gives the same raster bytes in every run, so results can be compared between
  // builds.
  uint32_t seed = 12345;
  for (int code = 0; code < 256; ++code) {
    CharDescriptor cd;
    cd.format = 4;
    cd.descriptor_size = 14;
    cd.char_class = 1;
    // Codes 0, 8, ... 248 are big, 32 in all; the summary line in main states that number as fixed
    // text and must change with this rule.
    bool big = code % 8 == 0;  // every eighth character needs continuation blocks
    cd.char_width = big ? 800 : 400;
    cd.char_height = big ? 600 : 400;
    cd.left_offset = 10;
    cd.top_offset = 450;
    // Gives 3280 for the big characters and 1680 for the others, both within int16_t.
    cd.delta_x = static_cast<int16_t>(4 * (cd.char_width + 20));
    bitmap.resize(raster_size(cd));
    for (uint8_t& b : bitmap) {
      seed = seed * 1103515245u + 12345u;
      // The low bits of this kind of generator repeat after short periods, so the byte is taken
      // from bits 16 to 23.
      b = static_cast<uint8_t>(seed >> 16);
    }
    size_t at = 0;
    // Each header call is followed at once by w.block_raster bytes of bitmap, the length being
    // read again after every call. A result of 1 means another block follows, and `at` is the
    // offset of the first raster byte not yet written.
    int more = write_char_descriptor(font, w, code, cd);
    fwrite(bitmap.data(), 1, w.block_raster, font);
    at += w.block_raster;
    while (more == 1) {
      more = write_continuation_header(font, w, cd);
      fwrite(bitmap.data() + at, 1, w.block_raster, font);
      at += w.block_raster;
    }
    // The same bitmap in one piece and without headers, so that xxd converts raster bytes alone.
    fwrite(bitmap.data(), 1, bitmap.size(), raster);
  }
  // Closing flushes the buffers and so reports late write errors. The result is kept in `ok` so
  // that the raster file is closed even when closing the font failed.
  bool ok = fclose(font) == 0;
  return fclose(raster) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: kormat_bench <builddir>\n");
    return 2;
  }
  std::string kormat = std::string(argv[1]) + "/zul/kormat";
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char dir_template[] = "/tmp/kormat_bench.XXXXXX";
  if (!mkdtemp(dir_template)) return 1;
  std::string dir = dir_template;
  std::string font = dir + "/BIG.USP", raster = dir + "/raster.bin";
  if (!make_font(font, raster)) {
    fprintf(stderr, "cannot write the benchmark font\n");
    return 1;
  }

  const int rounds = 5;
  // Start values far above any expected time, so the first round replaces them. The fastest round
  // is the one least disturbed by other load on the machine.
  double best_kormat = 1e9, best_xxd = 1e9;
  bool have_xxd = true;
  for (int i = 0; i < rounds; ++i) {
    Timed k = run({kormat, "-Z", "-FBench", "BIG.USP"}, dir, "");
    if (k.status != 0) {
      fprintf(stderr, "kormat failed with status %d\n", k.status);
      return 1;
    }
    best_kormat = std::min(best_kormat, k.seconds);
    // One failure, such as 127 when xxd is not installed, ends the comparison for the remaining
    // rounds but not the benchmark.
    if (have_xxd) {
      Timed x = run({"xxd", "-p", raster}, "", dir + "/raster.hex");
      if (x.status != 0) have_xxd = false;
      else best_xxd = std::min(best_xxd, x.seconds);
    }
  }
  double mb = 1024.0 * 1024.0;
  long font_bytes = size_of(font), ps_bytes = size_of(dir + "/BIG.psb");
  printf("font: %.1f MB soft font, %.1f MB of bitmaps, 256 characters, 32 with continuation blocks\n",
         font_bytes / mb, size_of(raster) / mb);
  // The rate counts bytes written, not bytes read: 10 MB of output in 0.5 s is 20 MB/s. The xxd
  // rate below is formed the same way, which makes their quotient meaningful.
  double kormat_rate = ps_bytes / mb / best_kormat;
  printf("kormat:  %.1f MB of font program in %.3f s: %.1f MB/s (best of %d)\n", ps_bytes / mb, best_kormat,
         kormat_rate, rounds);
  if (have_xxd) {
    long hex_bytes = size_of(dir + "/raster.hex");
    double xxd_rate = hex_bytes / mb / best_xxd;
    printf("xxd -p:  %.1f MB of hexadecimal in %.3f s: %.1f MB/s (best of %d)\n", hex_bytes / mb, best_xxd,
           xxd_rate, rounds);
    printf("kormat / xxd -p: %.2f (goal: at least 0.50)\n", kormat_rate / xxd_rate);
  } else {
    printf("xxd -p: not available\n");
  }
  // rmdir needs an empty directory, so the files go first; raster.hex may be missing, and the
  // result of unlink is ignored.
  for (const char* f : {"/BIG.USP", "/BIG.psb", "/raster.bin", "/raster.hex"}) unlink((dir + f).c_str());
  rmdir(dir.c_str());
  return 0;
}
