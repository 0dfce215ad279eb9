// Little-endian byte images for the Windows file formats (PFM, FNT, FON): appends 8-, 16-
// and 32-bit values to a byte vector, lowest byte first.
#pragma once

#include <cstdint>
#include <vector>

namespace byte_order {

inline void put8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
inline void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

}  // namespace byte_order
