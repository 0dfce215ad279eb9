// Test helper: write_late WORKING LATE makes the DOS file WORKING marked for deletion on an
// ending signal (as the helper programs mark their working files) with its pid in it, waits
// three seconds, then writes the DOS file LATE and ends with status 0.
#include <unistd.h>

#include <cstdio>

#include "dos/files.h"

int main(int argc, char** argv) {
  if (argc < 3) return 99;
  int mark = -1;
  FILE* working = dos::create_new_marked_file(argv[1], "wb", mark);
  if (!working) return 98;
  std::fprintf(working, "%ld\n", static_cast<long>(getpid()));
  std::fflush(working);
  sleep(3);
  FILE* late = dos::open_file(argv[2], "wb");
  if (!late) return 97;
  std::fputs("late\n", late);
  std::fclose(late);
  std::fclose(working);
  dos::unmark_on_signal(mark);
  return 0;
}
