// Installing 100 fonts into a FAT disk image against installing them into a folder: the
// same run of zul (screen fonts on, the HP printer of the example Windows) on a drive C:
// that is a folder, then one that is a FAT16 image holding the same files. Prints both
// times and their ratio; the image should take at most 1.5 times the folder's time.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kFonts[] = {"CO100RPN.USP", "HV120RPN.USP", "TR100BPN.USP", "TR100RPN.USP", "4X6.SFP"};

// Runs a program with the given environment additions and working folder; the seconds
// it took, or -1 when it failed.
double run(const std::vector<std::string>& argv, const std::string& cwd, const std::vector<std::string>& env) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    FILE* null_in = freopen("/dev/null", "r", stdin);
    FILE* null_out = freopen("/dev/null", "w", stdout);
    (void)null_in;
    (void)null_out;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void spit(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

const char kProfile[] =
    "Action: Install\r\nFont Directory: C:\\FONTS\r\nWindows Directory: C:\\WINDOWS\r\n"
    "Kern Tables: AUTO\r\nLandscape: OFF\r\nScreen Fonts: ON\r\nMin point size: 10\r\n"
    "Max point size: 36\r\nHorizontal Resolution: 96\r\nVertical Resolution: 96\r\n"
    "Printer: HP+\r\nWindows Version: 2\r\nPrinter Index: 0\r\n";

// A drive folder with the example Windows and 100 fonts (the five test fonts under 20
// names each).
bool make_folder(const std::string& source, const std::string& c) {
  if (run({"cp", "-r", source + "/examples/WINDOWS", c + "/WINDOWS"}, "", {}) < 0) return false;
  mkdir((c + "/FONTS").c_str(), 0777);
  for (int copy = 0; copy < 20; ++copy)
    for (int f = 0; f < 5; ++f) {
      const std::string font = kFonts[f];
      char name[16];
      std::snprintf(name, sizeof name, "F%02d%d", copy, f);
      spit(c + "/FONTS/" + name + font.substr(font.find('.')), slurp(source + "/tests/data/" + font));
    }
  spit(c + "/ZUL.PRO", kProfile);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: image_install_bench <builddir>\n");
    return 2;
  }
  char* real = realpath(argv[1], nullptr);
  const std::string build = real ? real : argv[1], source = SOURCE_DIR;
  free(real);
  char scratch_template[] = "/tmp/zul-image-bench-XXXXXX";
  if (!mkdtemp(scratch_template)) return 1;
  const std::string scratch = scratch_template, folder = scratch + "/c", work = scratch + "/work",
                    image = scratch + "/disk.img";
  mkdir(folder.c_str(), 0777);
  mkdir(work.c_str(), 0777);
  const std::string path = "PATH=" + build + "/zul:" + getenv("PATH");
  const std::string tools_path = "PATH=/usr/sbin:/sbin:" + std::string(getenv("PATH"));
  bool ok = make_folder(source, folder) &&
            run({"mkfs.fat", "-C", "-F", "16", image, "65536"}, "", {tools_path}) >= 0 &&
            run({"mcopy", "-s", "-i", image, folder + "/FONTS", folder + "/WINDOWS", "::/"}, "", {"MTOOLS_SKIP_CHECK=1"}) >= 0;
  if (!ok) std::printf("image_install: the drive or the image could not be made\n");
  spit(work + "/ZUL.PRO", kProfile);
  const std::string zul = build + "/zul/zul";
  double on_folder = ok ? run({zul, "*.*"}, folder, {"DOSDRIVES=C=" + folder, path}) : -1;
  double on_image = ok ? run({zul, "*.*"}, work, {"DOSDRIVES=C=" + image + ";D=" + work, path}) : -1;
  run({"rm", "-rf", scratch}, "", {});
  if (on_folder <= 0 || on_image <= 0) {
    std::printf("image_install: a run failed (folder %.3f, image %.3f)\n", on_folder, on_image);
    return 1;
  }
  std::printf("install 100 fonts into a folder      %8.3f s\n", on_folder);
  std::printf("install 100 fonts into a FAT16 image %8.3f s   (%.2f x the folder; target <= 1.5 x)\n", on_image,
              on_image / on_folder);
  return 0;
}
