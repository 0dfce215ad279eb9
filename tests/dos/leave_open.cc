// Test helper: leave_open WRITTEN READ writes a line to the DOS file WRITTEN and reads one
// byte of the DOS file READ through text streams, then ends without closing either.
#include <cstdio>

#include "dos/files.h"

int main(int argc, char** argv) {
  if (argc < 3) return 99;
  FILE* out = dos::open_file(argv[1], "w");
  FILE* in = dos::open_file(argv[2], "r");
  if (!out || !in) return 98;
  std::fputs("left open\n", out);
  return std::fgetc(in) == 'r' ? 0 : 97;
}
