// Installation at library scale: installs 100 and 1000 distinct soft fonts (the example
// fonts copied under distinct 8.3 names), with screen fonts off and on, and removes them
// again; sets the times against each other and against `cp -r` of the same font folder,
// counts the system calls of a one-font installation (with strace, when present) and
// reports the peak memory at both sizes; installs 100 fonts into a drive C: that is a
// FAT16 disk image against the same installation into a folder (with mkfs.fat and mcopy,
// when present). Every time is the median of several runs, each on a fresh copy of the
// drive.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_run.h"

namespace {

const char* const kExamples[] = {"CO100RPN.USP", "HV120RPN.USP", "TR100BPN.USP", "TR100RPN.USP"};
constexpr int kRounds = 3;

struct Drive {
  std::string root;  // host folder of drive C:
};

std::string profile(bool screen_fonts) {
  const char* lines[] = {"Action: Install", "Font Directory: C:\\FONTS", "Windows Directory: C:\\WINDOWS",
                         "Kern Tables: AUTO", "Landscape: OFF", screen_fonts ? "Screen Fonts: ON" : "Screen Fonts: OFF",
                         "Min point size: 10", "Max point size: 36", "Horizontal Resolution: 96",
                         "Vertical Resolution: 96", "Printer: HP+", "Windows Version: 2", "Printer Index: 0"};
  std::string text;
  for (const char* l : lines) text += std::string(l) + "\r\n";
  return text;
}

// A fresh drive C: with the example Windows folder and `fonts` soft fonts: N0000RPN.USP,
// N0001RPN.USP, ... (the name's first five characters differ, so each font gets a PFM of
// its own; the last three tell the style, as the example's do).
bool make_drive(const Drive& d, const std::string& examples, int fonts, bool screen_fonts) {
  if (bench::run({"rm", "-rf", d.root}, "").status != 0) return false;
  if (bench::run({"mkdir", "-p", d.root + "/FONTS"}, "").status != 0) return false;
  if (bench::run({"cp", "-r", examples + "/WINDOWS", d.root + "/WINDOWS"}, "").status != 0) return false;
  std::vector<std::string> bytes;
  for (const char* name : kExamples) bytes.push_back(bench::read_file(examples + "/FONTS/" + name));
  for (int i = 0; i < fonts; ++i) {
    const std::string source = kExamples[i % 4];
    char name[16];
    snprintf(name, sizeof name, "N%04d%s", i, source.substr(5).c_str());
    if (!bench::write_file(d.root + "/FONTS/" + name, bytes[i % 4])) return false;
  }
  return bench::write_file(d.root + "/ZUL.PRO", profile(screen_fonts));
}

// One run of each: copying the fonts' folder, installing the fonts, removing them.
struct Sample {
  double install = 0, remove = 0, copy = 0;
  long peak_kb = 0;
  bool ok = false;
};

Sample measure(const Drive& d, const std::string& examples, int fonts, bool screen_fonts) {
  Sample s;
  if (!make_drive(d, examples, fonts, screen_fonts)) return s;
  bench::Run c = bench::run({"cp", "-r", d.root + "/FONTS", d.root + "/COPY"}, "");
  bench::run({"rm", "-rf", d.root + "/COPY"}, "");
  bench::Run i = bench::run({"zul", "*.USP"}, d.root);
  bench::Run r = bench::run({"zul", "/aX", "*.USP"}, d.root);
  if (i.status != 0 || r.status != 0 || c.status != 0) {
    fprintf(stderr, "a run failed: install %d, removal %d, copy %d\n", i.status, r.status, c.status);
    return s;
  }
  s.install = i.seconds;
  s.remove = r.seconds;
  s.copy = c.seconds;
  s.peak_kb = i.peak_kb;
  s.ok = true;
  return s;
}

// The rows of one screen-font setting, from runs of 100 and of 1000 fonts in turn.
bool measure_setting(const Drive& d, const std::string& examples, bool screen_fonts) {
  bench::Paired install, copy, remove, memory;
  for (int round = 0; round < kRounds; ++round) {
    const Sample small = measure(d, examples, 100, screen_fonts);
    const Sample big = measure(d, examples, 1000, screen_fonts);
    if (!small.ok || !big.ok) return false;
    install.add(big.install, small.install);
    copy.add(big.install, big.copy);
    remove.add(big.remove, small.remove);
    memory.add(big.peak_kb / 1024.0, small.peak_kb / 1024.0);
  }
  const std::string setting = screen_fonts ? "screen fonts on" : "screen fonts off";
  bench::print_paired("install 1000 fonts vs 100, " + setting, install, "s", 11);
  bench::print_paired("install 1000 fonts vs cp -r of them, " + setting, copy, "s", screen_fonts ? -1 : 10);
  bench::print_paired("remove 1000 fonts vs 100, " + setting, remove, "s", 11);
  bench::print_paired("peak memory, 1000 fonts vs 100, " + setting, memory, "MB", 1.5);
  return true;
}

// System calls of installing one font, from strace's summary; -1 without strace.
long one_font_calls(const Drive& d, const std::string& examples, bool screen_fonts) {
  if (bench::run({"strace", "-V"}, "").status != 0) return -1;
  if (!make_drive(d, examples, 1, screen_fonts)) return -1;
  const std::string summary = d.root + "/strace.txt";
  if (bench::run({"strace", "-f", "-c", "-o", summary, "zul", "*.USP"}, d.root).status != 0) return -1;
  std::istringstream lines(bench::read_file(summary));
  std::string line;
  long calls = -1;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.size() >= 5 && w.back() == "total") calls = std::atol(w[3].c_str());
  }
  return calls;
}

// 100 fonts installed, screen fonts on, into a drive C: that is a folder and into one that
// is a FAT16 image made from the same folder; zul runs from a folder of its own (D:), as
// the current directory is always a host folder. -1 when a tool or a run failed.
bool image_sample(const Drive& d, const std::string& examples, double& folder, double& image) {
  if (!make_drive(d, examples, 100, true)) return false;
  const std::string disk = d.root + ".img", work = d.root + ".work";
  bench::run({"rm", "-rf", disk, work}, "");
  if (bench::run({"mkdir", "-p", work}, "").status != 0) return false;
  if (!bench::write_file(work + "/ZUL.PRO", profile(true))) return false;
  if (bench::run({"mkfs.fat", "-C", "-F", "16", disk, "65536"}, "").status != 0) return false;
  setenv("MTOOLS_SKIP_CHECK", "1", 1);
  if (bench::run({"mcopy", "-s", "-i", disk, d.root + "/FONTS", d.root + "/WINDOWS", "::/"}, "").status != 0)
    return false;
  bench::Run on_folder = bench::run({"zul", "*.USP"}, d.root);
  setenv("DOSDRIVES", ("C=" + disk + ";D=" + work).c_str(), 1);
  bench::Run on_image = bench::run({"zul", "*.USP"}, work);
  setenv("DOSDRIVES", ("C=" + d.root).c_str(), 1);
  bench::run({"rm", "-rf", disk, work}, "");
  if (on_folder.status != 0 || on_image.status != 0) {
    fprintf(stderr, "a run failed: folder %d, image %d\n", on_folder.status, on_image.status);
    return false;
  }
  folder = on_folder.seconds;
  image = on_image.seconds;
  return true;
}

// The row of the image drive; nothing when mkfs.fat or mcopy is missing.
bool measure_image(const Drive& d, const std::string& examples) {
  const std::string what = "install 100 fonts into a FAT16 image vs a folder";
  if (bench::run({"mkfs.fat", "--help"}, "").status != 0 || bench::run({"mcopy", "-V"}, "").status != 0) {
    printf("%-54s (mkfs.fat or mcopy not available)\n", what.c_str());
    return true;
  }
  bench::Paired runs;
  for (int round = 0; round < kRounds; ++round) {
    double folder = 0, image = 0;
    if (!image_sample(d, examples, folder, image)) return false;
    runs.add(image, folder);
  }
  bench::print_paired(what, runs, "s", 1.5);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: install_bench <builddir>\n");
    return 2;
  }
  const std::string product = std::string(argv[1]) + "/zul";
  const std::string examples = EXAMPLES_DIR;
  char dir_template[] = "/tmp/install_bench.XXXXXX";
  if (!mkdtemp(dir_template)) return 1;
  const Drive d{std::string(dir_template) + "/c"};
  setenv("DOSDRIVES", ("C=" + d.root).c_str(), 1);
  const char* path = getenv("PATH");
  setenv("PATH", (product + (path ? std::string(":") + path : "") + ":/usr/sbin:/sbin").c_str(), 1);

  printf("install: distinct fonts made from the example fonts, HP LaserJet+, kerning AUTO; medians of %d paired runs\n",
         kRounds);
  bench::print_heading();
  bool ok = measure_setting(d, examples, false) && measure_setting(d, examples, true) && measure_image(d, examples);
  for (bool screen : {false, true}) {
    long calls = one_font_calls(d, examples, screen);
    std::string what = std::string("system calls installing one font, screen fonts ") + (screen ? "on" : "off");
    if (calls < 0) printf("%-54s (strace not available)\n", what.c_str());
    else bench::print_row(what, static_cast<double>(calls), 0, -1, "calls", 500);
  }
  bench::run({"rm", "-rf", dir_template}, "");
  return ok ? 0 : 1;
}
