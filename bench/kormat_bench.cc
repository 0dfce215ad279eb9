// KORMAT throughput: converts a large synthetic soft font (256 characters of large
// bitmaps, some split into continuation blocks) and sets the time against `cp` of the
// file it writes (the cost of writing that much) and `xxd -p` turning the same raster
// bytes into hexadecimal (the practical limit for a hexadecimal copy).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_run.h"
#include "softfont/soft_font.h"

namespace {

long size_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// The font program the converter wrote into `dir` (its name in either case).
std::string output_of(const std::string& dir) {
  for (const char* name : {"/BIG.PSB", "/BIG.psb"})
    if (size_of(dir + name) >= 0) return dir + name;
  return dir + "/BIG.PSB";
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
  h.trailing_data.assign(notice, notice + sizeof notice);
  h.trailing_data_len = sizeof notice - 1;
  h.extra_descriptor.assign(1, 0);
  write_soft_font_header(font, h);
  SoftFontWriter w;
  w.rules = SoftFontRules::converter;
  std::vector<uint8_t> bitmap;
  uint32_t seed = 12345;
  for (int code = 0; code < 256; ++code) {
    CharDescriptor cd;
    cd.format = 4;
    cd.descriptor_size = 14;
    cd.char_class = 1;
    bool big = code % 8 == 0;  // every eighth character needs continuation blocks
    cd.char_width = big ? 800 : 480;
    cd.char_height = big ? 800 : 480;
    cd.left_offset = 10;
    cd.top_offset = 450;
    cd.delta_x = static_cast<int16_t>(4 * (cd.char_width + 20));
    bitmap.resize(raster_size(cd));
    for (uint8_t& b : bitmap) {
      seed = seed * 1103515245u + 12345u;
      b = static_cast<uint8_t>(seed >> 16);
    }
    size_t at = 0;
    int more = write_char_descriptor(font, w, code, cd);
    fwrite(bitmap.data(), 1, w.block_raster, font);
    at += w.block_raster;
    while (more == 1) {
      more = write_continuation_header(font, w, cd);
      fwrite(bitmap.data() + at, 1, w.block_raster, font);
      at += w.block_raster;
    }
    fwrite(bitmap.data(), 1, bitmap.size(), raster);
  }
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
  char dir_template[] = "/tmp/kormat_bench.XXXXXX";
  if (!mkdtemp(dir_template)) return 1;
  std::string dir = dir_template;
  // The scratch folder goes however the benchmark ends.
  struct RemoveDir {
    std::string dir;
    ~RemoveDir() { bench::run({"rm", "-rf", dir}, ""); }
  } remove_dir{dir};
  std::string font = dir + "/BIG.USP", raster = dir + "/raster.bin";
  if (!make_font(font, raster)) {
    fprintf(stderr, "cannot write the benchmark font\n");
    return 1;
  }

  // Medians of paired runs: the converter, a copy of the file it writes, and xxd -p of
  // the raster bytes alone.
  const int rounds = 5;
  bench::Paired copy, xxd;
  bool have_xxd = true;
  for (int i = 0; i < rounds; ++i) {
    // Each round converts as the first time, as cp copies to a new file.
    for (const char* f : {"/BIG.psb", "/BIG.PSB"}) unlink((dir + f).c_str());
    bench::Run k = bench::run({kormat, "-Z", "-FBench", "BIG.USP"}, dir);
    if (k.status != 0) {
      fprintf(stderr, "kormat failed with status %d\n", k.status);
      return 1;
    }
    const std::string output = output_of(dir);
    bench::Run c = bench::run({"cp", output, dir + "/copy.psb"}, "");
    if (c.status != 0) {
      fprintf(stderr, "cp failed with status %d\n", c.status);
      return 1;
    }
    copy.add(k.seconds, c.seconds);
    unlink((dir + "/copy.psb").c_str());
    if (have_xxd) {
      bench::Run x = bench::run({"xxd", "-p", raster}, "", dir + "/raster.hex");
      if (x.status != 0) have_xxd = false;
      else xxd.add(k.seconds, x.seconds);
    }
  }
  double mb = 1024.0 * 1024.0;
  long font_bytes = size_of(font), ps_bytes = size_of(output_of(dir));
  printf("kormat: %.1f MB soft font (%.1f MB of bitmaps, 256 characters, 32 with continuation blocks), "
         "%.1f MB of output; medians of %d paired runs\n",
         font_bytes / mb, size_of(raster) / mb, ps_bytes / mb, rounds);
  bench::print_heading();
  bench::print_paired("kormat vs cp of its output file", copy, "s", 2);
  if (have_xxd) bench::print_paired("kormat vs xxd -p of its raster", xxd, "s", -1);
  else printf("%-54s (xxd not available)\n", "kormat vs xxd -p of its raster");
  return 0;
}
