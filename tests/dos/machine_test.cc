/*
 * Checks the machine calls against what the host or the calls themselves can tell: local time
 * against the C library, free memory against a fixed figure, and ticks against earlier ticks.
 */
#include <time.h>

#include <gtest/gtest.h>

#include "dos/machine.h"

namespace {

bool same(const dos::LocalTime& t, time_t when) {
  // struct tm counts years from 1900 and months from 0, while LocalTime holds the full year and
  // months from 1.
  struct tm tm {};
  localtime_r(&when, &tm);
  return t.year == tm.tm_year + 1900 && t.month == tm.tm_mon + 1 && t.day == tm.tm_mday &&
         t.hour == tm.tm_hour && t.minute == tm.tm_min && t.second == tm.tm_sec &&
         t.weekday == tm.tm_wday;
}

TEST(Machine, LocalTimeIsTheHostsLocalTime) {
  // The second may change between the calls, so the time is bracketed and may match either side.
  time_t before = time(nullptr);
  dos::LocalTime t = dos::local_time();
  time_t after = time(nullptr);
  EXPECT_TRUE(same(t, before) || same(t, after))
      << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute << ":"
      << t.second << " weekday " << t.weekday;
}

TEST(Machine, MemoryProbeReportsTheMostDosCan) {
  // 0FFFEh paragraphs: a request of 0FFFFh is always refused.
  EXPECT_EQ(dos::largest_free_block(), 0xFFFEu * 16u);
}

TEST(Machine, TicksNeverGoBack) {
  uint32_t last = dos::bios_ticks();
  for (int i = 0; i < 1000; ++i) {
    uint32_t now = dos::bios_ticks();
    // Equal values are fine, since many calls fit into one tick.
    ASSERT_GE(now, last);
    last = now;
  }
}

}  // namespace
