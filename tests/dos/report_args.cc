// Test helper: report_args OUT STATUS ARGS... writes ARGS one per line, then its working
// directory and DOSDRIVES, to the file OUT and exits with STATUS.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) return 99;
  FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 98;
  for (int i = 3; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
  std::vector<char> cwd(4096);
  std::fprintf(out, "cwd=%s\n", getcwd(cwd.data(), cwd.size()) ? cwd.data() : "?");
  const char* drives = std::getenv("DOSDRIVES");
  std::fprintf(out, "DOSDRIVES=%s\n", drives ? drives : "(unset)");
  std::fclose(out);
  return std::atoi(argv[2]);
}
