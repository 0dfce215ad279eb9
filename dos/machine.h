// The machine: local time, the BIOS tick count, the PC speaker and the memory probe.
#pragma once

#include <cstdint>

namespace dos {

struct LocalTime {
  int year = 0;     // e.g. 2026
  int month = 0;    // 1-12
  int day = 0;      // 1-31
  int hour = 0;     // 0-23
  int minute = 0;
  int second = 0;
  int weekday = 0;  // 0 = Sunday
};
LocalTime local_time();

// BIOS clock ticks (18.2 per second) from a steady clock.
uint32_t bios_ticks();

// Sounds a tone: silent on the host; returns at once.
void speaker_tone(int frequency, int ticks);

// Size of the largest free memory block, bytes; the host always has room.
uint32_t largest_free_block();

}  // namespace dos
