// Where a soft-font character's first block must end: before the escapes that start the
// next character ("\x1b*c#E" and "\x1b(s#W"), found by reading back from the next
// character's descriptor, so a bitmap whose block is short is never read from the next
// character's bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "softfont/soft_font.h"

namespace tools {

// The descriptor positions of the defined characters, in file order, each once.
inline std::vector<int32_t> descriptor_positions(const SoftFontHeader& header) {
  std::vector<int32_t> positions;
  for (int32_t pos : header.char_pos)
    if (pos != 0) positions.push_back(pos);
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  return positions;
}

namespace detail {

// Bytes read back from a descriptor: enough for both escapes with their numbers.
using Window = std::array<uint8_t, 32>;

// The start of an escape "\x1b<a><b><digits><end>" that ends just before `at` in
// `bytes`, or -1 when none ends there.
inline long escape_start(const Window& bytes, long at, char a, char b, char end) {
  long i = at - 1;
  if (i < 0 || (bytes[static_cast<size_t>(i)] != static_cast<uint8_t>(end) &&
                bytes[static_cast<size_t>(i)] != static_cast<uint8_t>(std::tolower(end))))
    return -1;
  long digits = 0;
  while (i - 1 >= 0 && std::isdigit(bytes[static_cast<size_t>(i - 1)])) --i, ++digits;
  if (digits == 0 || i < 3) return -1;
  if (bytes[static_cast<size_t>(i - 1)] != static_cast<uint8_t>(b) ||
      bytes[static_cast<size_t>(i - 2)] != static_cast<uint8_t>(a) || bytes[static_cast<size_t>(i - 3)] != 0x1b)
    return -1;
  return i - 3;
}

}  // namespace detail

// True when the character whose descriptor is at `pos`, with `size` bitmap bytes, has
// them in its first block up to their first-block share: that share ends before the next
// character's block escape (at least 5 bytes before its descriptor) and before the code
// escape just ahead of it, when there is one. The last character is the reader's to hold
// to the end of the file. Leaves the stream's position anywhere.
inline bool first_block_fits(FILE* in, const std::vector<int32_t>& positions, int32_t pos,
                             uint32_t size) {
  const auto next = std::upper_bound(positions.begin(), positions.end(), pos);
  if (next == positions.end()) return true;
  const int64_t end = static_cast<int64_t>(pos) + 16 + std::min<uint32_t>(size, kMaxFirstRaster);
  const long from = std::max<long>(pos, static_cast<long>(*next) - static_cast<long>(detail::Window().size()));
  const size_t count = static_cast<size_t>(*next - from);
  detail::Window bytes{};
  int64_t limit = static_cast<int64_t>(*next) - 5;
  if (fseek(in, from, SEEK_SET) == 0 && fread(bytes.data(), 1, count, in) == count) {
    const long block = detail::escape_start(bytes, static_cast<long>(count), '(', 's', 'W');
    if (block >= 0) {
      limit = from + block;
      const long code = detail::escape_start(bytes, block, '*', 'c', 'E');
      if (code >= 0) limit = from + code;
    }
  }
  return end <= limit;
}

}  // namespace tools
