/*
 * Keeps the process's one log stream in g_log: opening again closes the old stream first, and
 * flushing or closing without one does nothing.
 */
#include "installer/log_file.h"

#include "dos/files.h"

namespace installer {

namespace {
FILE* g_log = nullptr;
}

bool open_log_file() {
  close_log_file();
  g_log = dos::open_file("zul.log", "w");
  return g_log != nullptr;
}

FILE* log_file() { return g_log; }

void flush_log_file() {
  if (g_log) dos::flush_file(g_log);
}

void close_log_file() {
  if (!g_log) return;
  std::fclose(g_log);
  g_log = nullptr;
}

}  // namespace installer
