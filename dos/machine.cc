#include "dos/machine.h"

#include <time.h>

#include <chrono>

namespace dos {

LocalTime local_time() {
  LocalTime t;
  time_t now = time(nullptr);
  struct tm tm {};
  if (!localtime_r(&now, &tm)) return t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  t.weekday = tm.tm_wday;
  return t;
}

uint32_t bios_ticks() {
  // The PC's timer ticks 1193182 / 65536 times a second; counted from the first call.
  using namespace std::chrono;
  static const steady_clock::time_point start = steady_clock::now();
  long long us = duration_cast<microseconds>(steady_clock::now() - start).count();
  return static_cast<uint32_t>(us * 1193182LL / 65536LL / 1000000LL);
}

void speaker_tone(int /*frequency*/, int /*ticks*/) {}

uint32_t largest_free_block() {
  // The most DOS can report: a request of 0FFFFh paragraphs is always refused.
  return 0xFFFEu * 16u;
}

}  // namespace dos
